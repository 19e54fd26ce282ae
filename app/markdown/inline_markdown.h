#pragma once

// The inline markup inside one block of an article: strong and emphasised text, code spans and
// links, read by our own reader and drawn as rich text that we write ourselves.
//
// The reader keeps every character that is not markup exactly as typed, white space and line
// breaks included, and reads no block syntax ("# ", "- ", "> " stay text). There is no raw HTML:
// "<b>" and entities are text. An image ("![alt](src)") is the text "!" and a link, so nothing is
// ever loaded. The rich text escapes every run, so no text can become markup; only links to http
// and https addresses become anchors, anything else shows as its text.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

namespace tolvane {

struct InlineRun {
    QString text;
    bool strong = false;
    bool emphasis = false;
    bool code = false;
    std::optional<QString> link; // the destination as written (escapes removed)

    bool operator==(const InlineRun &) const = default;
};

// The runs of `text`, adjacent runs of one style merged; none when the text cannot be read (it is
// not valid UTF-16), so the caller shows it as plain text.
std::optional<QList<InlineRun>> readInline(const QString &text);

// How the rich text draws the styled runs; colours already resolved for the widget.
struct InlineLook {
    QColor link;
    QColor codeBackground;
    QString codeFamily;
};

// Rich text of the runs: every run escaped, white space kept, strong runs bold, emphasis italic,
// code in `look.codeFamily` on `look.codeBackground`, web links as anchors in `look.link`.
QString inlineHtml(const QList<InlineRun> &runs, const InlineLook &look);

} // namespace tolvane
