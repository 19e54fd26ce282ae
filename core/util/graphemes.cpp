#include "core/util/graphemes.h"

#include <QtCore/QTextBoundaryFinder>

#include <vector>

namespace tolvane::Graphemes {

namespace {

// Characters of no script of their own (spaces, digits, punctuation, emoji, breaks) and marks
// that take their base's: Qt's finder counts them in the script run around them.
bool sharedScript(char32_t code)
{
    return QChar::script(code) <= QChar::Script_Common;
}

// Where the code point at `at` ends.
qsizetype codePointEnd(QStringView text, qsizetype at)
{
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()
        ? at + 2
        : at + 1;
}

char32_t codePointAt(QStringView text, qsizetype at)
{
    return codePointEnd(text, at) == at + 2 ? QChar::surrogateToUcs4(text[at], text[at + 1])
                                            : char32_t(text[at].unicode());
}

// Whether `at` stands inside one character by any rule: between the halves of a surrogate pair
// or the "\r" and "\n" of a break.
bool splitsUnit(QStringView text, qsizetype at)
{
    return (text[at - 1].isHighSurrogate() && text[at].isLowSurrogate())
        || (text[at - 1] == u'\r' && text[at] == u'\n');
}

} // namespace

QList<qsizetype> boundaries(QStringView text)
{
    const qsizetype size = text.size();
    if (size == 0)
        return {0};
    // Qt 6.4's finder tells the syllables of Indic, Thai, Tibetan, Myanmar and Khmer text by
    // rules of their own, which it runs over the whole script run, what stands in it without a
    // script of its own too: there every UTF-16 unit becomes a character (half an emoji, a
    // "\r" without its "\n", a flag without its variation selector). So where both sides of a
    // place have no script of their own, the place is told by the finder over that stretch
    // alone, which the general rules answer.
    std::vector<char> starts(std::size_t(size) + 1, 0);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), size);
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary())
        starts[std::size_t(at)] = 1;
    for (qsizetype at = 0; at < size;) {
        qsizetype end = at;
        while (end < size) {
            if (!sharedScript(codePointAt(text, end)))
                break;
            end = codePointEnd(text, end);
        }
        if (end - at > 1) {
            QTextBoundaryFinder shared(
                QTextBoundaryFinder::Grapheme, text.constData() + at, end - at);
            for (qsizetype inside = at + 1; inside < end; ++inside)
                starts[std::size_t(inside)] = 0;
            for (qsizetype found = shared.toNextBoundary(); found > 0 && at + found < end;
                 found = shared.toNextBoundary())
                starts[std::size_t(at + found)] = 1;
        }
        at = end < size ? codePointEnd(text, end) : size;
    }
    QList<qsizetype> bounds;
    for (qsizetype at = 0; at <= size; ++at) {
        if (starts[std::size_t(at)] && (at == 0 || at == size || !splitsUnit(text, at)))
            bounds.append(at);
    }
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
    return boundaries(text).size() - 1;
}

QString first(const QString &text)
{
    const QList<qsizetype> bounds = boundaries(text);
    return bounds.size() < 2 ? QString() : text.left(bounds.at(1));
}

} // namespace tolvane::Graphemes
