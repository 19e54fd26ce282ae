#pragma once

// The texts of the feedback board: roadmap, signals, changelog and surveys, under one translation
// context: `BoardText::tr("English")`. Mark English written away from its lookup with
// QT_TRANSLATE_NOOP("Board", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

struct BoardText {
    Q_DECLARE_TR_FUNCTIONS(Board)
};

} // namespace tolvane
