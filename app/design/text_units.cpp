#include "app/design/text_units.h"

#include <QtCore/QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace tolvane::TLTextUnits {

qsizetype paragraphBreak(QStringView text, qsizetype at)
{
    switch (text[at].unicode()) {
    case u'\r':
        return at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
    case u'\n':
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return 1;
    default:
        return 0;
    }
}

namespace {

// Where the paragraph holding `offset` starts: after the break before it. The "\n" of a "\r\n"
// belongs to the paragraph that break ends.
qsizetype paragraphStart(QStringView text, qsizetype offset)
{
    for (qsizetype at = offset - 1; at >= 0; --at) {
        const qsizetype length = paragraphBreak(text, at);
        if (length > 0 && at + length <= offset)
            return at + length;
    }
    return 0;
}

// Where the paragraph starting at `start` ends: after its break, else at the end of the text.
qsizetype paragraphEnd(QStringView text, qsizetype start)
{
    for (qsizetype at = start; at < text.size(); ++at) {
        if (const qsizetype length = paragraphBreak(text, at))
            return at + length;
    }
    return text.size();
}

// Where the pieces of `unit` start from `from` to `to`, both included: paragraphs that start
// there, each starting a piece.
std::vector<qsizetype> boundaries(QStringView text, qsizetype from, qsizetype to, Unit unit)
{
    std::vector<qsizetype> found;
    for (qsizetype at = from; at < to; at = paragraphEnd(text, at))
        found.push_back(at);
    found.push_back(to);
    if (unit == Unit::paragraph)
        return found;
    const QTextBoundaryFinder::BoundaryType type = unit == Unit::character
        ? QTextBoundaryFinder::Grapheme
        : unit == Unit::word ? QTextBoundaryFinder::Word
                             : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(type, text.constData() + from, to - from);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        // Between two words, whatever stands there is one piece.
        if (unit == Unit::word
            && !(finder.boundaryReasons()
                & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)))
            continue;
        found.push_back(from + at);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace

qsizetype characterStart(QStringView text, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    if (offset == 0 || offset == text.size())
        return offset;
    // Whether a character starts here is told by the few before and after it; a window cut
    // inside a character far from the offset tells nothing wrong about it.
    constexpr qsizetype reach = 256;
    const qsizetype from = std::max<qsizetype>(0, offset - reach);
    const qsizetype to = std::min<qsizetype>(text.size(), offset + reach);
    QTextBoundaryFinder characters(
        QTextBoundaryFinder::Grapheme, text.constData() + from, to - from);
    characters.setPosition(offset - from);
    if (characters.isAtBoundary())
        return offset;
    const qsizetype found = characters.toPreviousBoundary();
    return found < 0 ? from : from + found;
}

Piece around(QStringView text, qsizetype offset, Unit unit, int step)
{
    const qsizetype size = text.size();
    if (size == 0 || offset < 0 || offset > size || step < -1 || step > 1)
        return {};
    const bool atEnd = offset == size;
    // The paragraph holding the offset (at the end, the last character's) and those beside it:
    // pieces never cross a paragraph's break, so they hold every piece asked for.
    const qsizetype start = paragraphStart(text, atEnd ? size - 1 : offset);
    const qsizetype end = paragraphEnd(text, start);
    const qsizetype from = start > 0 ? paragraphStart(text, start - 1) : 0;
    const qsizetype to = end < size ? paragraphEnd(text, end) : size;
    const std::vector<qsizetype> bounds = boundaries(text, from, to, unit);
    const auto piece = [&bounds](std::ptrdiff_t index) -> Piece {
        if (index < 0 || index + 1 >= std::ptrdiff_t(bounds.size()))
            return {};
        return {bounds[std::size_t(index)], bounds[std::size_t(index) + 1]};
    };
    // At the end, the last piece; for characters, none: the end, past the last.
    const std::ptrdiff_t holding = atEnd
        ? std::ptrdiff_t(bounds.size()) - (unit == Unit::character ? 1 : 2)
        : std::upper_bound(bounds.cbegin(), bounds.cend(), offset) - bounds.cbegin() - 1;
    return piece(holding + step);
}

QString answer(const QString &text, int offset, QAccessible::TextBoundaryType boundary, int step,
    int *start, int *end)
{
    *start = *end = -1;
    Piece piece;
    switch (boundary) {
    case QAccessible::CharBoundary:
        piece = around(text, offset, Unit::character, step);
        break;
    case QAccessible::WordBoundary:
        piece = around(text, offset, Unit::word, step);
        break;
    case QAccessible::SentenceBoundary:
        piece = around(text, offset, Unit::sentence, step);
        break;
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
        piece = around(text, offset, Unit::paragraph, step);
        break;
    case QAccessible::NoBoundary:
        if (step == 0 && !text.isEmpty() && offset >= 0 && offset <= text.size())
            piece = {0, text.size()};
        break;
    }
    if (!piece.found())
        return QString();
    *start = int(piece.start);
    *end = int(piece.end);
    return text.mid(piece.start, piece.end - piece.start);
}

} // namespace tolvane::TLTextUnits
