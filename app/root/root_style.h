#pragma once

// The frame's pages of its own (waiting pages, the placeholder sheets, the help window), over the
// design's roles.

#include "app/design/metrics.h"

#include <QtCore/QMargins>
#include <QtCore/QSize>

namespace tolvane {

struct RootStyle {
    static constexpr int progressGap = TLSpace::gapY::md; // between a spinner and its label
    static constexpr int pageGap = TLSpace::gapY::sm;     // a centred title over its detail
    static constexpr QMargins sheetInsets{
        TLSpace::padX::xxl, TLSpace::padY::xxl, TLSpace::padX::xxl, TLSpace::padY::xl};
    static constexpr int sheetGap = TLSpace::gapY::md;
    // The help window's size; it has no minimum.
    static constexpr QSize helpWindowSize{980, 680};
};

} // namespace tolvane
