#pragma once

// The texts of the knowledge base, under one translation context: `KnowledgeText::tr("English")`.
// Mark English written away from its lookup with QT_TRANSLATE_NOOP("Knowledge", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

struct KnowledgeText {
    Q_DECLARE_TR_FUNCTIONS(Knowledge)
};

} // namespace tolvane
