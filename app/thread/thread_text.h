#pragma once

// The texts of the conversation: toolbar, drafts and composer, under one translation context:
// `ThreadText::tr("English")`. Mark English written away from its lookup with
// QT_TRANSLATE_NOOP("Thread", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

struct ThreadText {
    Q_DECLARE_TR_FUNCTIONS(Thread)
};

} // namespace tolvane
