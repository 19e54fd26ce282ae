#pragma once

// The texts of the crew and replay pages, under one translation context: `CrewText::tr("English")`.
// Mark English written away from its lookup with QT_TRANSLATE_NOOP("Crew", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

struct CrewText {
    Q_DECLARE_TR_FUNCTIONS(Crew)
};

} // namespace tolvane
