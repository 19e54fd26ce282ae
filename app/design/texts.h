#pragma once

// The application's own user-facing texts: one struct per screen family,
// `<Family>Text::tr("English")` (app/<family>/<family>_text.h; the design system's own is
// `DesignText` here), each declaring its family's translation context with
// Q_DECLARE_TR_FUNCTIONS, which is what the translation tools read. The English text is the key
// and the fallback. Mark English written away from its lookup with
// QT_TRANSLATE_NOOP("<Family>", text).
//
// `tr()` asks QCoreApplication::translate, which reads the translators installed in the
// application, from any thread: each program installs the application's catalog
// ("tolvane_app") once in `main`, before it builds a window (`installAppTexts`).

#include "client/i18n/texts.h"

#include <QtCore/QCoreApplication>

namespace tolvane {

struct DesignText {
    Q_DECLARE_TR_FUNCTIONS(Design)
};

// Installs the application's catalog for the current locale; English is shown without one.
inline void installAppTexts()
{
    i18n::install(QStringLiteral("tolvane_app"));
}

} // namespace tolvane
