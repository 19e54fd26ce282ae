#pragma once

// Text as the user sees its characters (grapheme clusters: a letter with its combining marks, an
// emoji with its modifiers), not as UTF-16 units. Counting, cutting and animating text go through
// here.

#include <QtCore/QList>
#include <QtCore/QStringList>

namespace tolvane::Graphemes {

// Where each character begins, then the text's end: [0, ..., size]; [0] for an empty text. Never
// inside a surrogate pair or a "\r\n", whatever script stands around them.
QList<qsizetype> boundaries(QStringView text);
// The characters in order.
QStringList split(const QString &text);
qsizetype count(const QString &text);
// The first character; empty for an empty text.
QString first(const QString &text);

} // namespace tolvane::Graphemes
