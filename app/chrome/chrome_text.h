#pragma once

// The texts of the window's frame: sidebar, menus, split layout and banners, under one translation
// context: `ChromeText::tr("English")`. Mark English written away from its lookup with
// QT_TRANSLATE_NOOP("Chrome", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

struct ChromeText {
    Q_DECLARE_TR_FUNCTIONS(Chrome)
};

} // namespace tolvane
