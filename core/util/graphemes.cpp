#include "core/util/graphemes.h"

#include <QtCore/QTextBoundaryFinder>

namespace tolvane::Graphemes {

QList<qsizetype> boundaries(const QString &text)
{
    QList<qsizetype> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype at = 0;
    while ((at = finder.toNextBoundary()) > 0)
        bounds.append(at);
    return bounds;
}

QStringList split(const QString &text)
{
    const QList<qsizetype> bounds = boundaries(text);
    QStringList out;
    out.reserve(bounds.size() - 1);
    for (qsizetype i = 1; i < bounds.size(); ++i)
        out.append(text.mid(bounds.at(i - 1), bounds.at(i) - bounds.at(i - 1)));
    return out;
}

qsizetype count(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString first(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end <= 0 ? QString() : text.left(end);
}

} // namespace tolvane::Graphemes
