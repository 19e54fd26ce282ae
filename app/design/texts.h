#pragma once

// The application's own user-facing texts: translations compiled into the application
// ("tolvane_app"), the English text as key and fallback. Mark the English with
// QT_TRANSLATE_NOOP(context, text) where it is written so the translation tools find it.

#include "client/i18n/texts.h"

namespace tolvane {

inline QString appText(const char *context, const char *english)
{
    return i18n::lookup(QStringLiteral("tolvane_app"), context, english);
}

} // namespace tolvane
