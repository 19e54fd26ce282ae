#pragma once

// The texts of the formatting help of the article editor, under one translation context:
// `MarkdownTexts::tr("English")`. Mark English written away from its lookup with
// QT_TRANSLATE_NOOP("Markdown", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

// `MarkdownTexts`: `MarkdownText` is the widget that draws an article's text.
struct MarkdownTexts {
    Q_DECLARE_TR_FUNCTIONS(Markdown)
};

} // namespace tolvane
