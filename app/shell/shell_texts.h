#pragma once

// The shell's user-facing texts: the application's catalog ("tolvane_app"), as the screens'
// `appText` reads it (app/design/texts.h, a floor the shell does not see), the English text as key
// and fallback. Mark the English with QT_TRANSLATE_NOOP(context, text) where it is written.

#include "client/i18n/texts.h"

namespace tolvane {

inline QString shellText(const char *context, const char *english)
{
    return i18n::lookup(QStringLiteral("tolvane_app"), context, english);
}

} // namespace tolvane
