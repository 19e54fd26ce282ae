#pragma once

// The texts of the settings and administration pages, under one translation context:
// `SettingsText::tr("English")`. Mark English written away from its lookup with
// QT_TRANSLATE_NOOP("Settings", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

struct SettingsText {
    Q_DECLARE_TR_FUNCTIONS(Settings)
};

} // namespace tolvane
