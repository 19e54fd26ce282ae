/*
 * Cuts text at its grapheme boundaries without dropping anything, so the pieces joined give the
 * input back; empty text gives an empty list.
 */
#include "app/signin/graphemes.h"

#include <QtCore/QTextBoundaryFinder>

namespace tolvane::Graphemes {

QStringList split(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The end of the text is itself a boundary, so the last piece is appended before -1 stops the
    // loop.
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

} // namespace tolvane::Graphemes
