#pragma once

// The texts of the approval queue, its stage and its sheets, under one translation context:
// `ApprovalsText::tr("English")`. Mark English written away from its lookup with
// QT_TRANSLATE_NOOP("Approvals", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

struct ApprovalsText {
    Q_DECLARE_TR_FUNCTIONS(Approvals)
};

} // namespace tolvane
