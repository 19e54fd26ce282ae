#include "app/design/text_units.h"

#include "core/util/graphemes.h"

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

// Whether a paragraph starts at `at`, or the text ends there: a place every unit ends a piece at
// whatever stands around it.
bool paragraphEdge(QStringView text, qsizetype at)
{
    // A break of one ends there; a "\r" whose "\n" comes after it does not.
    return at <= 0 || at >= text.size() || paragraphBreak(text, at - 1) == 1;
}

// How far a window is first read around the place asked, and how far inside its cut edges a
// boundary it finds may still be one the cut made: the finders' rules look a few characters
// around a place (a letter's marks, an emoji's joiners, what ends a sentence), and Thai words are
// found by a dictionary over the run they stand in, which settles within a word or two of where
// it starts. A sentence is longer than a word: its window starts wider.
qsizetype firstReach(Unit unit)
{
    return unit == Unit::character ? 64 : unit == Unit::word ? 192 : 512;
}

qsizetype margin(Unit unit)
{
    return unit == Unit::character ? 32 : unit == Unit::paragraph ? 1 : 64;
}

// Where the pieces of `unit` start from `from` to `to`, both included: paragraphs that start
// there, each starting a piece. A piece starts only where a character does.
std::vector<qsizetype> boundaries(QStringView text, qsizetype from, qsizetype to, Unit unit)
{
    std::vector<qsizetype> found{from};
    for (qsizetype at = from + 1; at < to; ++at) {
        if (paragraphEdge(text, at))
            found.push_back(at);
    }
    found.push_back(to);
    if (unit == Unit::paragraph)
        return found;
    const QStringView window = text.sliced(from, to - from);
    const QList<qsizetype> characters = Graphemes::boundaries(window);
    if (unit == Unit::character) {
        for (const qsizetype at : characters)
            found.push_back(from + at);
    } else {
        QTextBoundaryFinder finder(
            unit == Unit::word ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence,
            window.constData(), window.size());
        for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
            // Between two words, whatever stands there is one piece.
            if (unit == Unit::word
                && !(finder.boundaryReasons()
                    & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)))
                continue;
            if (std::binary_search(characters.cbegin(), characters.cend(), at))
                found.push_back(from + at);
        }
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
    return around(text, offset, Unit::character, 0).start;
}

Piece around(QStringView text, qsizetype offset, Unit unit, int step)
{
    const qsizetype size = text.size();
    if (size == 0 || offset < 0 || offset > size || step < -1 || step > 1)
        return {};
    const bool atEnd = offset == size;
    // At the end, the last character's piece; for characters the end stands past it.
    const qsizetype at = atEnd ? size - 1 : offset;
    const std::ptrdiff_t past = atEnd && unit == Unit::character ? 1 : 0;
    // The finders read a window around the place, widened until the pieces asked for stand far
    // enough inside it that no cut edge could have made their ends, never further than they
    // need: a question costs its pieces and a little around them, however long the paragraph.
    for (qsizetype reach = firstReach(unit);; reach *= 4) {
        const qsizetype from = std::max<qsizetype>(0, at - reach);
        const qsizetype to = std::min<qsizetype>(size, at + 1 + reach);
        const std::vector<qsizetype> bounds = boundaries(text, from, to, unit);
        // A paragraph's start is certain; so is a place far enough inside the window from
        // each cut edge, or with a paragraph's start between it and the edge.
        qsizetype sure = paragraphEdge(text, from) ? from : from + margin(unit);
        qsizetype sureTo = paragraphEdge(text, to) ? to : to - margin(unit);
        for (const qsizetype bound : bounds) {
            if (bound > from && bound < to && paragraphEdge(text, bound)) {
                sure = std::min(sure, bound);
                sureTo = std::max(sureTo, bound);
            }
        }
        const auto certain = [&](qsizetype bound) {
            return paragraphEdge(text, bound)
                || (bound > from && bound < to && bound >= sure && bound <= sureTo);
        };
        const std::ptrdiff_t first = std::upper_bound(bounds.cbegin(), bounds.cend(), at)
            - bounds.cbegin() - 1 + past + step;
        if (first < 0) {
            if (from == 0)
                return {};
        } else if (first + 1 >= std::ptrdiff_t(bounds.size())) {
            if (to == size)
                return {};
        } else {
            const qsizetype start = bounds[std::size_t(first)];
            const qsizetype end = bounds[std::size_t(first) + 1];
            if (certain(start) && certain(end))
                return {start, end};
        }
    }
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
