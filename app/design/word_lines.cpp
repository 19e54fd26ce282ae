#include "app/design/word_lines.h"

#include "app/design/text_units.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace tolvane {

namespace {

// Wider than any paragraph a label holds, within what Qt's fixed-point widths reach.
constexpr qreal unbounded = 1e7;

// Lines laid out of a piece at the least, where fewer reach what is asked for: what a likely
// height for the rest is measured from.
constexpr int leastLines = 32;

// The most characters of a piece of a long paragraph: a view at a long text's end lays out the
// pieces it shows whole, and a paragraph of one long word costs Qt about a microsecond a character.
constexpr qsizetype longestPiece = 3'000;

// Showing a long text asks its height at the width of each layout around it, several a pass and
// the same ones again on the next pass: too few kept widths would lay all of it out anew at each.
constexpr std::size_t keptWidths = 12;

// Wider than any window a text is shown in: all the screens side by side, and never narrower than
// a wide screen (a window may be larger than an offscreen one).
double widerThanAnyRoom()
{
    int widest = 4'096;
    for (const QScreen *screen : QGuiApplication::screens())
        widest = std::max(widest, screen->virtualGeometry().width());
    return widest;
}

// The layouts of the chunks drawn last, with their glyphs: a few windows' height of lines.
constexpr std::size_t keptChunks = 48;

// Lines laid out from the end go above those laid out before in the block at the top while it
// holds fewer than this: a walk up a line at a time copies at most this many lines a step, and a
// paint or a search looks through one block in this many.
constexpr std::size_t blockLines = 256;

// A layout kept for paints to come: with its glyphs, or each paint shapes the lines it draws
// again (Qt frees a layout's glyphs once laid out unless told to keep them).
std::unique_ptr<QTextLayout> keptLayout()
{
    auto layout = std::make_unique<QTextLayout>();
    layout->setCacheEnabled(true);
    return layout;
}

// A layout for the next piece: one kept for a paint if `keep`, else `spare` (one laid out before
// and done with), else a new one without its glyphs.
std::unique_ptr<QTextLayout> nextLayout(bool keep, std::unique_ptr<QTextLayout> &spare)
{
    if (keep)
        return keptLayout();
    if (spare)
        return std::move(spare);
    auto layout = std::make_unique<QTextLayout>();
    layout->setCacheEnabled(false);
    return layout;
}

} // namespace

TLWordLines::TLWordLines(QString text, const QFont &font, Qt::Alignment alignment)
    : text_(std::move(text)), font_(font), alignment_(alignment)
{ }

TLWordLines::~TLWordLines() = default;

void TLWordLines::split() const
{
    if (split_)
        return;
    split_ = true;
    const auto addParagraph = [this](qsizetype start, qsizetype end) {
        const bool rightToLeft = QStringView(text_).sliced(start, end - start).isRightToLeft();
        // A long one in pieces, each laid out on its own: one layout of all of it would shape
        // and break all of it at every width, and again at every paint that reaches any line.
        if (end - start > TLWordLines::longestParagraph) {
            while (end - start > longestPiece) {
                const qsizetype to = cutEnd(start, end);
                pieces_.push_back({start, to - start, rightToLeft, {}, true});
                start = to;
            }
        }
        pieces_.push_back({start, end - start, rightToLeft});
    };
    qsizetype start = 0;
    for (qsizetype at = 0; at < text_.size(); ++at) {
        const qsizetype length = TLTextUnits::paragraphBreak(text_, at);
        if (length == 0)
            continue;
        addParagraph(start, at);
        at += length - 1;
        start = at + 1;
    }
    // After a last break, and in an empty text, an empty paragraph: one empty line.
    addParagraph(start, text_.size());
}

qsizetype TLWordLines::cutEnd(qsizetype from, qsizetype end) const
{
    // Where Qt could break a line, else between characters, never inside one; found in a window
    // a little past the cut, so a long paragraph is not read whole for each cut.
    const qsizetype window = std::min(end - from, longestPiece + 64);
    QTextBoundaryFinder lineBreaks(QTextBoundaryFinder::Line, text_.constData() + from, window);
    lineBreaks.setPosition(longestPiece);
    qsizetype to = lineBreaks.isAtBoundary() ? longestPiece : lineBreaks.toPreviousBoundary();
    if (to <= 0) {
        to = TLTextUnits::characterStart(QStringView(text_).sliced(from, window), longestPiece);
    }
    return from + (to > 0 ? to : longestPiece);
}

Qt::Alignment TLWordLines::aligned(const Piece &piece) const
{
    // As a document aligns a paragraph; a layout would align it left whatever its direction.
    Qt::Alignment alignment = alignment_;
    if (piece.rightToLeft && !(alignment & Qt::AlignAbsolute)
        && (alignment & (Qt::AlignLeft | Qt::AlignRight)))
        alignment ^= Qt::AlignLeft | Qt::AlignRight;
    return alignment;
}

void TLWordLines::beginLines(const Piece &piece, QTextLayout &layout) const
{
    QTextOption option(aligned(piece));
    option.setTextDirection(piece.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(text_.sliced(piece.start, piece.length));
    layout.setFont(font_);
    layout.setTextOption(option);
    layout.beginLayout();
}

bool TLWordLines::addLines(QTextLayout &layout, int width, double y, double bottom)
{
    while (y <= bottom) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            layout.endLayout();
            return true;
        }
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        // Its last character laid: no line is left (and a text that asks whether it is whole
        // learns it without a line past the view).
        if (line.textStart() + line.textLength() >= layout.text().size()) {
            layout.endLayout();
            return true;
        }
    }
    return false;
}

void TLWordLines::layOut(const Piece &piece, int width, double y, QTextLayout &layout) const
{
    beginLines(piece, layout);
    addLines(layout, width, y, std::numeric_limits<double>::infinity());
}

const TLWordLines::Laid *TLWordLines::known(int width) const
{
    width = std::max(1, width);
    const auto at = std::find_if(
        laid_.cbegin(), laid_.cend(), [width](const Laid &each) { return each.width == width; });
    return at == laid_.cend() ? nullptr : &*at;
}

void TLWordLines::recallOneLine(Piece &piece) const
{
    OneLine &one = piece.oneLine;
    if (one.naturalWidth >= 0)
        return;
    const auto seen = oneLines_.constFind(QStringView(text_).sliced(piece.start, piece.length));
    if (seen != oneLines_.constEnd() && seen->rightToLeft == piece.rightToLeft)
        one = *seen;
}

TLWordLines::Laid &TLWordLines::laidAt(int width) const
{
    width = std::max(1, width);
    const auto at = std::find_if(
        laid_.begin(), laid_.end(), [width](const Laid &each) { return each.width == width; });
    if (at != laid_.end()) {
        std::rotate(laid_.begin(), at, at + 1);
        return laid_.front();
    }
    split();
    Laid laid;
    laid.width = width;
    laid.tailFrom = pieces_.size();
    if (laid_.size() >= keptWidths)
        laid_.pop_back();
    laid_.insert(laid_.begin(), std::move(laid));
    return laid_.front();
}

const TLWordLines::Laid &TLWordLines::laid(int width) const
{
    return laidTo(width, std::numeric_limits<double>::infinity());
}

qreal TLWordLines::fontHeight() const
{
    if (fontHeight_ < 0)
        fontHeight_ = QFontMetricsF(font_).height();
    return fontHeight_;
}

bool TLWordLines::fits(const OneLine &one, int width) const
{
    // Past a line's natural width by more than any glyph's ink hangs past its advance, Qt keeps
    // the line whole.
    return (one.from > 0 && width >= one.from)
        || (one.naturalWidth >= 0 && one.naturalWidth + fontHeight() <= width);
}

bool TLWordLines::onOneLine(Piece &piece, int width) const
{
    recallOneLine(piece);
    return fits(piece.oneLine, width);
}

void TLWordLines::placeOneLine(const Piece &piece, int width, double y, std::vector<Line> &lines,
    std::vector<Chunk> &chunks) const
{
    const OneLine &one = piece.oneLine;
    const Qt::Alignment alignment = aligned(piece);
    float x = 0;
    if (alignment & Qt::AlignRight)
        x = width - one.naturalWidth;
    else if (alignment & Qt::AlignHCenter)
        x = (width - one.naturalWidth) / 2;
    chunks.push_back({piece.start, piece.length, piece.rightToLeft, lines.size(), 1});
    lines.push_back({piece.start, piece.length, y, x, one.naturalWidth, one.height});
}

void TLWordLines::takeLines(const QTextLayout &layout, const Piece &piece, int from, int to,
    std::vector<Line> &lines, std::vector<Chunk> &chunks)
{
    if (from == 0)
        chunks.push_back({piece.start, piece.length, piece.rightToLeft, lines.size(), 0});
    for (int i = from; i < to; ++i) {
        const QTextLine line = layout.lineAt(i);
        const QRectF natural = line.naturalTextRect();
        lines.push_back({piece.start + line.textStart(), line.textLength(), line.y(),
            float(natural.x()), float(natural.width()), float(line.height())});
    }
    chunks.back().lines += std::size_t(std::max(0, to - from));
}

void TLWordLines::seenOnOneLine(Piece &piece, int width, const Line &line) const
{
    OneLine &one = piece.oneLine;
    one.from = one.from > 0 ? std::min(one.from, width) : width;
    one.naturalWidth = line.width;
    one.height = line.height;
    one.rightToLeft = piece.rightToLeft;
    oneLines_.insert(QStringView(text_).sliced(piece.start, piece.length), one);
}

const TLWordLines::Laid &TLWordLines::laidTo(
    int width, double bottom, double keepFrom, double keepTo) const
{
    Laid &laid = laidAt(width);
    width = laid.width;
    if (laid.complete || laid.height > bottom)
        return laid;
    // The pieces that reach down past `keepFrom` are about to be drawn: their layouts are kept,
    // with their glyphs, for the paint. The others share one layout.
    const bool keeping = keepFrom < std::numeric_limits<double>::infinity();
    std::unique_ptr<QTextLayout> spare;
    const auto done = [&](std::unique_ptr<QTextLayout> layout, const Piece &piece, double top) {
        if (layout->cacheEnabled()) {
            if (keeping && laid.height >= keepFrom && top <= keepTo)
                keepDrawn(width, piece.start, std::move(layout));
        } else {
            spare = std::move(layout);
        }
    };
    const auto least = [&] { return laid.height + leastLines * fontHeight(); };
    const auto grown = [&laid] {
        if (!laid.lines.empty())
            laid.height = laid.lines.back().y + laid.lines.back().height;
    };
    // A piece at a time until the lines reach past `bottom`, or those laid out from the end.
    while (laid.height <= bottom && (laid.open || laid.nextPiece < laid.tailFrom)) {
        if (laid.open) {
            // On down a piece laid out as far as it was asked before.
            const Chunk &chunk = laid.chunks.back();
            const Piece piece{chunk.start, chunk.length, chunk.rightToLeft};
            const double top = laid.lines[chunk.firstLine].y;
            const int before = laid.open->lineCount();
            const bool ended = addLines(*laid.open, width, laid.height, std::max(bottom, least()));
            takeLines(*laid.open, piece, before, laid.open->lineCount(), laid.lines, laid.chunks);
            grown();
            if (ended) {
                done(std::move(laid.open), piece, top);
                ++laid.nextPiece;
            }
            continue;
        }
        Piece &piece = pieces_[laid.nextPiece];
        if (onOneLine(piece, width)) {
            placeOneLine(piece, width, laid.height, laid.lines, laid.chunks);
            grown();
            ++laid.nextPiece;
            continue;
        }
        // Only as many of its lines as reach `bottom`: a text shown with its first lines (a
        // title held to a few, the top of a long message) breaks no more of a piece.
        const double top = laid.height;
        std::unique_ptr<QTextLayout> layout = nextLayout(keeping, spare);
        beginLines(piece, *layout);
        const bool ended = addLines(*layout, width, top, std::max(bottom, least()));
        const int count = layout->lineCount();
        takeLines(*layout, piece, 0, count, laid.lines, laid.chunks);
        grown();
        if (!ended) {
            laid.open = std::move(layout);
            continue;
        }
        ++laid.nextPiece;
        if (count == 1)
            seenOnOneLine(piece, width, laid.lines.back());
        done(std::move(layout), piece, top);
    }
    joinTail(laid);
    return laid;
}

void TLWordLines::layOutTail(Laid &laid, double fromEnd, bool keep) const
{
    const int width = laid.width;
    const std::size_t fromTop = laid.nextPiece + (laid.open ? 1 : 0);
    std::unique_ptr<QTextLayout> spare;
    // The pieces laid out now, the last first, each with its lines from 0; put above those laid
    // out before at once, once all are measured.
    std::vector<Line> lines;
    std::vector<Chunk> chunks;
    struct Above {
        std::size_t firstLine;
        std::size_t lines;
        double height;
    };
    std::vector<Above> above;
    double height = laid.tailHeight;
    while (height < fromEnd && laid.tailFrom > fromTop) {
        Piece &piece = pieces_[laid.tailFrom - 1];
        const std::size_t first = lines.size();
        if (onOneLine(piece, width)) {
            placeOneLine(piece, width, 0, lines, chunks);
        } else {
            std::unique_ptr<QTextLayout> layout = nextLayout(keep, spare);
            layOut(piece, width, 0, *layout);
            takeLines(*layout, piece, 0, layout->lineCount(), lines, chunks);
            if (lines.size() - first == 1)
                seenOnOneLine(piece, width, lines.back());
            if (keep)
                keepDrawn(width, piece.start, std::move(layout));
            else
                spare = std::move(layout);
        }
        const double tall = lines.back().y + lines.back().height;
        above.push_back({first, lines.size() - first, tall});
        height += tall;
        --laid.tailFrom;
    }
    if (!above.empty()) {
        // In the text's order, from the top of the first laid out now: a block above those laid
        // out before, or the top of the block at the top while it is small, those lines below
        // them. No other line laid out before is copied or moved.
        const double added = height - laid.tailHeight;
        Block block;
        Block *top = !laid.tail.empty() && laid.tail.back().lines.size() < blockLines
            ? &laid.tail.back()
            : nullptr;
        block.lines.reserve(lines.size() + (top ? top->lines.size() : 0));
        block.chunks.reserve(chunks.size() + (top ? top->chunks.size() : 0));
        double y = 0;
        for (std::size_t k = above.size(); k-- > 0;) {
            const Above &each = above[k];
            Chunk chunk = chunks[k]; // a piece is one chunk
            chunk.firstLine = block.lines.size();
            block.chunks.push_back(chunk);
            for (std::size_t i = 0; i < each.lines; ++i) {
                Line line = lines[each.firstLine + i];
                line.y += y;
                block.lines.push_back(line);
            }
            y += each.height;
        }
        block.height = added;
        block.fromEnd = height;
        if (top) {
            appendLines(block.lines, block.chunks, top->lines, top->chunks, added);
            block.height += top->height;
            *top = std::move(block);
        } else {
            laid.tail.push_back(std::move(block));
        }
        laid.tailLines += lines.size();
        laid.tailHeight = height;
    }
    joinTail(laid);
}

void TLWordLines::appendLines(std::vector<Line> &lines, std::vector<Chunk> &chunks,
    const std::vector<Line> &more, const std::vector<Chunk> &moreChunks, double shift)
{
    const std::size_t first = lines.size();
    for (Line line : more) {
        line.y += shift;
        lines.push_back(line);
    }
    for (Chunk chunk : moreChunks) {
        chunk.firstLine += first;
        chunks.push_back(chunk);
    }
}

void TLWordLines::joinTail(Laid &laid) const
{
    if (laid.open || laid.nextPiece != laid.tailFrom)
        return;
    const double tailAt = laid.height + laid.tailHeight;
    laid.lines.reserve(laid.lines.size() + laid.tailLines);
    for (auto block = laid.tail.crbegin(); block != laid.tail.crend(); ++block)
        appendLines(laid.lines, laid.chunks, block->lines, block->chunks, tailAt - block->fromEnd);
    laid.height += laid.tailHeight;
    laid.tail.clear();
    laid.tailLines = 0;
    laid.tailHeight = 0;
    laid.nextPiece = pieces_.size();
    laid.tailFrom = pieces_.size();
    laid.complete = true;
}

double TLWordLines::likelyTailTop(const Laid &laid) const
{
    const qsizetype tailStart
        = laid.tailFrom < pieces_.size() ? pieces_[laid.tailFrom].start : text_.size();
    return laid.height + likelyBetween(laid.width, laidEnd(laid), tailStart);
}

double TLWordLines::tailTop(const Laid &laid) const
{
    // At the end of the room it stands in, where that leaves room for the lines from the top.
    if (!laid.tail.empty() && laid.standing - laid.tailHeight >= laid.height)
        return laid.standing - laid.tailHeight;
    return likelyTailTop(laid);
}

qreal TLWordLines::sampledWidth() const
{
    if (sampled_ > 0)
        return sampled_;
    // A few runs of its characters from its start, middle and end, each on one line: a text of
    // marks, joiners or ideographs is far from the font's average character.
    constexpr qsizetype run = 128;
    QTextLayout layout;
    layout.setCacheEnabled(false);
    qreal drawn = 0;
    qsizetype characters = 0;
    for (const qsizetype at : {qsizetype(0), text_.size() / 2, text_.size() - run}) {
        const qsizetype from = std::clamp<qsizetype>(at, 0, text_.size());
        const qsizetype to = std::min(text_.size(), from + run);
        if (to <= from)
            continue;
        layOut({from, to - from, false}, int(unbounded), 0, layout);
        for (int i = 0; i < layout.lineCount(); ++i)
            drawn += layout.lineAt(i).naturalTextWidth();
        characters += to - from;
    }
    sampled_ = characters > 0 && drawn > 0 ? drawn / qreal(characters)
                                           : QFontMetricsF(font_).averageCharWidth();
    return sampled_;
}

void TLWordLines::standsIn(int width, int height) const
{
    laidAt(width).standing = height;
}

const TLWordLines::Laid &TLWordLines::reach(
    int width, double top, double bottom, double keepFrom, double keepTo) const
{
    Laid &laid = laidAt(width);
    // Far below the lines laid out from the top (a long text shown at its end): from the end up
    // as far as it reaches, the rest a likely height.
    if (!laid.complete && top - laid.height > std::max(0.0, bottom - top)) {
        const bool keeping = keepFrom < std::numeric_limits<double>::infinity();
        // Its lines are as tall as they are, the rest as it was likely to be: where the pieces
        // laid out now stand taller than they were likely to, a few more reach the view's top.
        const double tall = laid.standing > 0 ? laid.standing : likelyHeight(laid.width);
        double short_ = tall - top - laid.tailHeight;
        for (int round = 0; round < 4 && short_ > 0 && !laid.complete; ++round) {
            layOutTail(laid, laid.tailHeight + short_, keeping);
            short_ = laid.complete ? 0 : tailTop(laid) - top;
        }
        return laid;
    }
    return laidTo(width, bottom, keepFrom, keepTo);
}

bool TLWordLines::hasWidth(int width) const
{
    const Laid *lines = known(width);
    return lines && lines->complete;
}

bool TLWordLines::laidFromEnd(int width) const
{
    const Laid *lines = known(width);
    return lines && !lines->complete && !lines->tail.empty();
}

void TLWordLines::layOutTo(
    int width, double top, double bottom, double keepTop, double keepBottom) const
{
    reach(width, top, bottom, keepTop, keepBottom);
}

std::vector<LineSpan> TLWordLines::linesTo(int width, double bottom, bool *whole) const
{
    std::vector<LineSpan> spans;
    const Laid *known = this->known(width);
    if (known && !known->complete && !known->tail.empty()) {
        // Those laid out from the end reach the view: what lies between is not laid out.
        const double top = tailTop(*known);
        if (bottom >= top) {
            spans.reserve(known->lines.size() + known->tailLines);
            for (const Line &line : known->lines)
                spans.push_back(spanOf(line));
            const double tailAt = top + known->tailHeight;
            for (auto block = known->tail.crbegin();
                 block != known->tail.crend() && tailAt - block->fromEnd <= bottom; ++block) {
                for (Line line : block->lines) {
                    line.y += tailAt - block->fromEnd;
                    if (line.y > bottom)
                        break;
                    spans.push_back(spanOf(line));
                }
            }
            if (whole)
                *whole = false;
            return spans;
        }
    }
    const Laid &lines = laidTo(width, bottom);
    spans.reserve(lines.lines.size());
    for (const Line &line : lines.lines)
        spans.push_back(spanOf(line));
    if (whole)
        *whole = lines.complete;
    return spans;
}

qsizetype TLWordLines::laidCharacters(int width) const
{
    const Laid *lines = known(width);
    if (!lines)
        return 0;
    const qsizetype fromEnd
        = lines->tailFrom < pieces_.size() ? text_.size() - pieces_[lines->tailFrom].start : 0;
    return laidEnd(*lines) + fromEnd;
}

qsizetype TLWordLines::laidEnd(const Laid &laid) const
{
    if (laid.complete)
        return text_.size();
    if (laid.open)
        return laid.lines.back().start + laid.lines.back().length;
    return pieces_[laid.nextPiece].start;
}

int TLWordLines::lineCount(int width) const
{
    return int(laid(width).lines.size());
}

LineSpan TLWordLines::spanOf(const Line &line) const
{
    return {line.start, line.length, QRectF(line.x, line.y, line.width, line.height)};
}

LineSpan TLWordLines::line(int width, int index) const
{
    const Laid &lines = laid(width);
    if (index < 0 || std::size_t(index) >= lines.lines.size())
        return {text_.size(), 0, QRectF(0, lines.height, 0, 0)};
    return spanOf(lines.lines[std::size_t(index)]);
}

LineSpan TLWordLines::lineAt(int width, qsizetype offset) const
{
    const std::vector<Line> &lines = laid(width).lines;
    // The last line starting at or before it.
    auto after = std::upper_bound(lines.cbegin(), lines.cend(), offset,
        [](qsizetype at, const Line &each) { return at < each.start; });
    if (after != lines.cbegin())
        --after;
    return spanOf(*after);
}

TLWordLines::Near TLWordLines::near(int width, qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, text_.size());
    // The last line starting at or before it, and the chunk that line is of.
    const auto at
        = [offset](const std::vector<Line> &lines, const std::vector<Chunk> &chunks, double shift) {
              const auto after = std::upper_bound(lines.cbegin(), lines.cend(), offset,
                  [](qsizetype each, const Line &line) { return each < line.start; });
              const std::size_t line
                  = after == lines.cbegin() ? 0 : std::size_t(after - lines.cbegin()) - 1;
              const auto chunk = std::upper_bound(chunks.cbegin(), chunks.cend(), line,
                  [](std::size_t each, const Chunk &one) { return each < one.firstLine; });
              return Near{&lines, &*(chunk - 1), line, shift};
          };
    for (;;) {
        Laid &laid = laidAt(width);
        const qsizetype tailStart
            = laid.tailFrom < pieces_.size() ? pieces_[laid.tailFrom].start : text_.size();
        if (laid.complete || (!laid.lines.empty() && offset < laidEnd(laid)))
            return at(laid.lines, laid.chunks, 0);
        if (!laid.tail.empty() && offset >= tailStart) {
            // The block holding it: the last, in the text's order, that starts at or before it.
            const auto after = std::partition_point(laid.tail.crbegin(), laid.tail.crend(),
                [offset](const Block &block) { return block.lines.front().start <= offset; });
            const Block &block = *std::prev(after);
            return at(block.lines, block.chunks, tailTop(laid) + laid.tailHeight - block.fromEnd);
        }
        // Between the two: laid out on from the nearer, by a piece at a time.
        const qsizetype top = laidEnd(laid);
        const std::size_t before = laid.tailFrom;
        const qsizetype laidBefore = laidCharacters(laid.width);
        if (offset - top > tailStart - offset) {
            layOutTail(laid, laid.tailHeight + 1, false);
            if (laidAt(width).tailFrom != before || laidAt(width).complete)
                continue;
        }
        laidTo(width, laidAt(width).height + 1);
        if (laidCharacters(width) == laidBefore && !laidAt(width).complete) {
            // Never expected: nothing more to lay out from either side.
            const Laid &whole = this->laid(width);
            return at(whole.lines, whole.chunks, 0);
        }
    }
}

QTextLine TLWordLines::qtLine(int width, const Near &at) const
{
    const std::vector<Line> &lines = *at.lines;
    const Line &line = lines[at.line];
    // Laid out down to the middle of that line, wherever its chunk was laid out before.
    const QTextLayout &layout
        = drawn(width, *at.chunk, lines[at.chunk->firstLine].y, line.y + line.height / 2);
    if (layout.lineCount() == 0)
        return QTextLine();
    return layout.lineAt(std::clamp(int(at.line - at.chunk->firstLine), 0, layout.lineCount() - 1));
}

LineSpan TLWordLines::lineNear(int width, qsizetype offset) const
{
    const Near at = near(width, offset);
    Line line = (*at.lines)[at.line];
    line.y += at.shift;
    return spanOf(line);
}

qreal TLWordLines::cursorX(int width, qsizetype offset, bool trailing) const
{
    width = std::max(1, width);
    const Near at = near(width, offset);
    const Line &line = (*at.lines)[at.line];
    const QTextLine drawn = qtLine(width, at);
    if (!drawn.isValid())
        return line.x;
    const qsizetype held = std::clamp(offset, line.start, line.start + line.length);
    return tlCursorX(drawn, int(held - at.chunk->start), trailing,
        held < text_.size() && text_.at(held) == u'\t');
}

qsizetype TLWordLines::cursorAt(int width, qsizetype offset, qreal x, bool onCharacter) const
{
    width = std::max(1, width);
    const Near at = near(width, offset);
    const Line &line = (*at.lines)[at.line];
    const QTextLine drawn = qtLine(width, at);
    if (!drawn.isValid())
        return line.start;
    const qsizetype found = at.chunk->start
        + drawn.xToCursor(
            x, onCharacter ? QTextLine::CursorOnCharacter : QTextLine::CursorBetweenCharacters);
    return std::clamp(found, line.start, line.start + line.length);
}

int TLWordLines::height(int width) const
{
    return int(std::ceil(laid(width).height));
}

int TLWordLines::likelyHeight(int width) const
{
    width = std::max(1, width);
    split();
    const Laid *here = known(width);
    if (!here)
        return int(std::ceil(likelyBetween(width, 0, text_.size())));
    if (here->complete)
        return int(std::ceil(here->height));
    // The lines known here, and likely ones between those from the top and those from the end.
    // Lines laid out from the end stand at the end of the room the text was given: it keeps that
    // height while they grow up towards those from the top (what a scroll up shows stays in
    // place), as long as both fit in it.
    if (!here->tail.empty() && here->standing >= here->height + here->tailHeight)
        return int(std::ceil(here->standing));
    return int(std::ceil(likelyTailTop(*here) + here->tailHeight));
}

double TLWordLines::likelyBetween(int width, qsizetype from, qsizetype to) const
{
    if (to <= from)
        return 0;
    const Laid *here = known(width);
    // Lines as tall and characters as wide as those laid out at this width, else at the latest
    // one: a text of one script and size keeps its measures from width to width.
    const auto hasLines
        = [](const Laid &laid) { return !laid.lines.empty() || !laid.tail.empty(); };
    const Laid *basis = here && hasLines(*here) ? here : nullptr;
    for (const Laid &each : laid_) {
        if (!basis && hasLines(each))
            basis = &each;
    }
    qreal perCharacter = sampledWidth();
    qreal lineHeight = fontHeight();
    if (basis) {
        qreal drawn = 0;
        qsizetype characters = 0;
        const auto add = [&drawn, &characters](const std::vector<Line> &lines) {
            for (const Line &line : lines) {
                drawn += line.width;
                characters += line.length;
            }
        };
        add(basis->lines);
        for (const Block &block : basis->tail)
            add(block.lines);
        if (characters > 0 && drawn > 0)
            perCharacter = drawn / qreal(characters);
        lineHeight
            = (basis->height + basis->tailHeight) / qreal(basis->lines.size() + basis->tailLines);
    }
    // Pieces seen whole on one line are as tall as they were; the others' lines are counted
    // from their characters. Only the characters from `from` to `to` count.
    struct Count {
        qreal oneLineHeight = 0;
        qsizetype oneLines = 0;
        qreal others = 0; // likely lines of the rest
    };
    const auto countAt = [&](int room, qsizetype start, qsizetype stop, Count &count) {
        const auto first = std::upper_bound(pieces_.cbegin(), pieces_.cend(), start,
            [](qsizetype offset, const Piece &piece) { return offset < piece.start; });
        for (auto piece = first == pieces_.cbegin() ? first : first - 1;
             piece != pieces_.cend() && piece->start < stop; ++piece) {
            const qsizetype begin = std::max(piece->start, start);
            const qsizetype end = std::min(piece->start + piece->length, stop);
            if (end < begin || (end == begin && piece->length > 0))
                continue;
            const OneLine &one = piece->oneLine;
            const bool whole = begin == piece->start && end == piece->start + piece->length;
            if (whole && fits(one, room)) {
                count.oneLineHeight += one.height;
                ++count.oneLines;
                continue;
            }
            const qreal natural = whole && one.naturalWidth >= 0
                ? one.naturalWidth
                : qreal(end - begin) * perCharacter;
            count.others += std::max<qreal>(1, std::ceil(natural / room));
        }
    };
    Count count;
    countAt(width, from, to, count);
    qreal others = count.others;
    if (others > 0 && basis) {
        // Words wrapped leave room at each line's end: as much, in proportion, as they did where
        // they were laid out.
        Count there;
        countAt(basis->width, 0, laidEnd(*basis), there);
        if (basis->tailFrom < pieces_.size())
            countAt(basis->width, pieces_[basis->tailFrom].start, text_.size(), there);
        const qreal laidThere
            = qreal(basis->lines.size() + basis->tailLines) - qreal(there.oneLines);
        if (there.others > 0 && laidThere > 0)
            others *= laidThere / there.others;
    }
    return count.oneLineHeight + others * lineHeight;
}

int TLWordLines::height(int width, int most) const
{
    if (most <= 0)
        return 0;
    // Laid out only as far as those lines.
    const Laid *laidHere = &laidTo(width, 0);
    while (!laidHere->complete && laidHere->lines.size() <= std::size_t(most))
        laidHere = &laidTo(width, laidHere->height);
    const Laid &lines = *laidHere;
    if (std::size_t(most) >= lines.lines.size())
        return int(std::ceil(lines.height));
    return int(std::ceil(lines.lines[std::size_t(most)].y));
}

int TLWordLines::widest() const
{
    if (widest_ >= 0)
        return widest_;
    split();
    QTextLayout layout;
    layout.setCacheEnabled(false);
    const double room = widerThanAnyRoom();
    double widest = 0;
    double paragraph = 0; // of the pieces of its paragraph so far
    for (Piece &piece : pieces_) {
        // A long paragraph's pieces, each on one line, until it is wider than any room a text is
        // given: past that its width tells nothing, and shaping all of it would cost as much as
        // laying it out.
        if (paragraph < room) {
            recallOneLine(piece); // a text of many lines repeats many of them
            OneLine &one = piece.oneLine;
            if (one.naturalWidth < 0) {
                layOut(piece, int(unbounded), 0, layout);
                one.naturalWidth = float(layout.lineAt(0).naturalTextWidth());
                one.height = float(layout.lineAt(0).height());
                one.rightToLeft = piece.rightToLeft;
                oneLines_.insert(QStringView(text_).sliced(piece.start, piece.length), one);
            }
            paragraph += one.naturalWidth;
            widest = std::max(widest, paragraph);
        }
        if (!piece.goesOn)
            paragraph = 0;
    }
    widest_ = int(std::ceil(widest));
    return widest_;
}

const QTextLayout &TLWordLines::drawn(int width, const Chunk &chunk, double y, double bottom) const
{
    // Whole, or down to `bottom`: a long piece is laid out for a paint only as far as it draws.
    const auto reaches = [&](const QTextLayout &layout) {
        const int count = layout.lineCount();
        if (count == 0)
            return false;
        const QTextLine last = layout.lineAt(count - 1);
        return last.textStart() + last.textLength() >= layout.text().size()
            || last.y() + last.height() - layout.lineAt(0).y() > bottom - y;
    };
    const auto kept = std::find_if(drawn_.begin(), drawn_.end(),
        [&](const Drawn &each) { return each.width == width && each.start == chunk.start; });
    if (kept != drawn_.end()) {
        if (reaches(*kept->layout)) {
            std::rotate(drawn_.begin(), kept, kept + 1);
            return *drawn_.front().layout;
        }
        drawn_.erase(kept);
    }
    auto layout = keptLayout();
    beginLines({chunk.start, chunk.length, chunk.rightToLeft}, *layout);
    if (!addLines(*layout, width, y, bottom))
        layout->endLayout();
    keepDrawn(width, chunk.start, std::move(layout));
    return *drawn_.front().layout;
}

void TLWordLines::keepDrawn(int width, qsizetype start, std::unique_ptr<QTextLayout> layout) const
{
    if (drawn_.size() >= keptChunks)
        drawn_.pop_back();
    drawn_.insert(drawn_.begin(), Drawn{width, start, std::move(layout)});
}

void TLWordLines::draw(QPainter &painter, const QPointF &at, int width, const QRectF &clip,
    const Selected *selected) const
{
    const qreal top = clip.isNull() ? -unbounded : clip.top() - at.y();
    const qreal bottom = clip.isNull() ? unbounded : clip.bottom() - at.y();
    const Laid &lines = reach(width, top, bottom, top, bottom);
    drawLines(painter, at, lines.width, lines.lines, lines.chunks, 0, clip, top, bottom, selected);
    if (lines.complete || lines.tail.empty())
        return;
    // The blocks laid out from the end that reach the clip, from the top down.
    const double tailAt = tailTop(lines) + lines.tailHeight;
    for (auto block = std::partition_point(lines.tail.crbegin(), lines.tail.crend(),
             [&](const Block &each) { return tailAt - each.fromEnd + each.height < top; });
         block != lines.tail.crend() && tailAt - block->fromEnd <= bottom; ++block)
        drawLines(painter, at, lines.width, block->lines, block->chunks, tailAt - block->fromEnd,
            clip, top, bottom, selected);
}

void TLWordLines::drawLines(QPainter &painter, const QPointF &at, int width,
    const std::vector<Line> &lines, const std::vector<Chunk> &chunks, double shift,
    const QRectF &clip, double top, double bottom, const Selected *selected) const
{
    // The first chunk with a line that reaches the clip, then each on until one starts below it.
    auto first = std::upper_bound(chunks.cbegin(), chunks.cend(), top - shift,
        [&lines](qreal y, const Chunk &chunk) { return y < lines[chunk.firstLine].y; });
    if (first != chunks.cbegin())
        --first;
    for (auto chunk = first; chunk != chunks.cend(); ++chunk) {
        if (chunk->lines == 0)
            continue;
        const Line &firstLine = lines[chunk->firstLine];
        if (firstLine.y + shift > bottom)
            break;
        const QTextLayout &layout = drawn(width, *chunk, firstLine.y, bottom - shift);
        // Drawn where its lines stand now, wherever it was laid out.
        const QPointF from = at + QPointF(0, shift + firstLine.y - layout.lineAt(0).y());
        // Without a last line the chunk's end is not laid out yet: only the lines that are.
        const Line &lastLine = lines[chunk->firstLine + chunk->lines - 1];
        QRectF reach
            = clip.isNull() ? QRectF(-unbounded, -unbounded, 2 * unbounded, 2 * unbounded) : clip;
        reach.setBottom(
            std::min(reach.bottom(), at.y() + shift + lastLine.y + lastLine.height - 0.5));
        QList<QTextLayout::FormatRange> selections;
        // What is selected of the chunk, from its start.
        const qsizetype selectedFrom = selected ? std::max(selected->start, chunk->start) : 0;
        const qsizetype selectedTo
            = selected ? std::min(selected->end, chunk->start + chunk->length) : 0;
        if (selectedTo > selectedFrom)
            selections.append({int(selectedFrom - chunk->start), int(selectedTo - selectedFrom),
                *selected->format});
        layout.draw(&painter, from, selections, reach);
    }
}

qreal tlCursorX(const QTextLine &line, int cursor, bool trailing, bool tab)
{
    if (trailing && tab && cursor < line.textStart() + line.textLength()) {
        int after = cursor + 1;
        return line.cursorToX(&after, QTextLine::Leading);
    }
    return line.cursorToX(&cursor, trailing ? QTextLine::Trailing : QTextLine::Leading);
}

} // namespace tolvane
