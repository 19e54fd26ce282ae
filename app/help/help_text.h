#pragma once

// The texts of the help centre, the section help and the get-started card, under one translation
// context: `HelpText::tr("English")`. Mark English written away from its lookup with
// QT_TRANSLATE_NOOP("Help", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

struct HelpText {
    Q_DECLARE_TR_FUNCTIONS(Help)
};

} // namespace tolvane
