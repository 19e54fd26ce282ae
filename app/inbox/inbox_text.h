#pragma once

// The texts of the inbox list and the ticket header, under one translation context:
// `InboxText::tr("English")`. Mark English written away from its lookup with
// QT_TRANSLATE_NOOP("Inbox", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

struct InboxText {
    Q_DECLARE_TR_FUNCTIONS(Inbox)
};

} // namespace tolvane
