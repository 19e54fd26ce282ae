#pragma once

// The texts of the reports, under one translation context: `ReportsText::tr("English")`.
// Mark English written away from its lookup with QT_TRANSLATE_NOOP("Reports", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

struct ReportsText {
    Q_DECLARE_TR_FUNCTIONS(Reports)
};

} // namespace tolvane
