/*
 * Reduces a store's flags to one state; the first test that matches wins.
 */
#include "core/services/screen_state.h"

namespace tolvane {

ScreenState ScreenState::of(bool hasStore, bool isLoading, bool unavailable,
    const std::optional<QString> &error, bool hasContent)
{
    if (unavailable)
        return ScreenState::unavailable();
    if (hasContent)
        return ready();
    // With no store yet the screen counts as loading, even beside an error.
    if (isLoading || !hasStore)
        return loading();
    if (error)
        return failed(*error);
    return nothingToShow();
}

} // namespace tolvane
