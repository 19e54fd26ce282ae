#pragma once

// The texts of the shell (the sections' and settings pages' names and summaries), under one
// translation context: `ShellText::tr("English")`. Mark English written away from its lookup
// with QT_TRANSLATE_NOOP("Shell", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

struct ShellText {
    Q_DECLARE_TR_FUNCTIONS(Shell)
};

} // namespace tolvane
