#include "app/design/word_lines.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvane {

namespace {

// Wider than any paragraph a label holds, within what Qt's fixed-point widths reach.
constexpr qreal unbounded = 1e7;

// A paragraph longer than this is laid out in chunks of at most this many characters: one
// layout of it would shape and break all of it at every width and again at every paint that
// reaches any of its lines.
constexpr qsizetype longestPiece = 3000;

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

// The length of the paragraph break at `at`, 0 where there is none.
qsizetype breakAt(const QString &text, qsizetype at)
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

// A layout kept for paints to come: with its glyphs, or each paint shapes the lines it draws
// again (Qt frees a layout's glyphs once laid out unless told to keep them).
std::unique_ptr<QTextLayout> keptLayout()
{
    auto layout = std::make_unique<QTextLayout>();
    layout->setCacheEnabled(true);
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
        pieces_.push_back(
            {start, end - start, QStringView(text_).sliced(start, end - start).isRightToLeft()});
    };
    qsizetype start = 0;
    for (qsizetype at = 0; at < text_.size(); ++at) {
        const qsizetype length = breakAt(text_, at);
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
        QTextBoundaryFinder characters(
            QTextBoundaryFinder::Grapheme, text_.constData() + from, window);
        characters.setPosition(longestPiece);
        to = characters.isAtBoundary() ? longestPiece : characters.toPreviousBoundary();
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
    if (laid_.size() >= keptWidths)
        laid_.pop_back();
    laid_.insert(laid_.begin(), std::move(laid));
    return laid_.front();
}

const TLWordLines::Laid &TLWordLines::laid(int width) const
{
    return laidTo(width, std::numeric_limits<double>::infinity());
}

const TLWordLines::Laid &TLWordLines::laidTo(
    int width, double bottom, double keepFrom, double keepTo) const
{
    Laid &laid = laidAt(width);
    width = laid.width;
    if (laid.complete || laid.height > bottom)
        return laid;
    // Past a line's natural width by more than any glyph's ink hangs past its advance, Qt keeps
    // the line whole.
    const qreal slack = QFontMetricsF(font_).height();
    // The chunks that reach down past `keepFrom` are about to be drawn: their layouts are kept,
    // with their glyphs, for the paint. The others share one layout.
    const bool keeping = keepFrom < std::numeric_limits<double>::infinity();
    std::unique_ptr<QTextLayout> spare;
    const auto begin = [&](const Piece &chunk) {
        std::unique_ptr<QTextLayout> layout;
        if (keeping) {
            layout = keptLayout();
        } else if (spare) {
            layout = std::move(spare);
        } else {
            layout = std::make_unique<QTextLayout>();
            layout->setCacheEnabled(false);
        }
        beginLines(chunk, *layout);
        return layout;
    };
    const auto done = [&](std::unique_ptr<QTextLayout> layout, const Piece &chunk, double top) {
        if (layout->cacheEnabled()) {
            if (keeping && laid.height >= keepFrom && top <= keepTo)
                keepDrawn(width, chunk.start, std::move(layout));
        } else {
            spare = std::move(layout);
        }
    };
    // Lines `from` on of `layout`, laid out for `chunk`, onto the last chunk's (a new one's when
    // `from` is 0).
    const auto take = [&laid](const QTextLayout &layout, const Piece &chunk, int from, int to) {
        if (from == 0)
            laid.chunks.push_back(
                {chunk.start, chunk.length, chunk.rightToLeft, laid.lines.size(), 0});
        for (int i = from; i < to; ++i) {
            const QTextLine line = layout.lineAt(i);
            const QRectF natural = line.naturalTextRect();
            laid.lines.push_back({chunk.start + line.textStart(), line.textLength(), line.y(),
                float(natural.x()), float(natural.width()), float(line.height())});
            laid.height = line.y() + line.height();
        }
        laid.chunks.back().lines += std::size_t(std::max(0, to - from));
    };
    // A piece at a time, or a chunk of a long one, until the lines reach past `bottom`.
    while (laid.height <= bottom && (laid.open || laid.nextPiece < pieces_.size())) {
        if (laid.open) {
            // On down a paragraph laid out as far as it was asked before.
            const Chunk &chunk = laid.chunks.back();
            const Piece piece{chunk.start, chunk.length, chunk.rightToLeft};
            const double top = laid.lines[chunk.firstLine].y;
            const int before = laid.open->lineCount();
            const bool ended = addLines(*laid.open, width, laid.height, bottom);
            take(*laid.open, piece, before, laid.open->lineCount());
            if (ended) {
                done(std::move(laid.open), piece, top);
                ++laid.nextPiece;
            }
            continue;
        }
        Piece &piece = pieces_[laid.nextPiece];
        if (piece.length > longestPiece) {
            // In chunks, each laid out from the start of the line the one before cut short.
            const qsizetype end = piece.start + piece.length;
            const qsizetype from = laid.resumeFrom >= 0 ? laid.resumeFrom : piece.start;
            const bool last = end - from <= longestPiece;
            const Piece chunk{from, (last ? end : cutEnd(from, end)) - from, piece.rightToLeft};
            const double top = laid.height;
            std::unique_ptr<QTextLayout> layout = begin(chunk);
            addLines(*layout, width, top, std::numeric_limits<double>::infinity());
            const int count = layout->lineCount();
            const int lines = last || count < 2 ? count : count - 1;
            take(*layout, chunk, 0, lines);
            laid.resumeFrom = lines < count ? chunk.start + layout->lineAt(lines).textStart()
                                            : chunk.start + chunk.length;
            done(std::move(layout), chunk, top);
            if (last) {
                laid.resumeFrom = -1;
                ++laid.nextPiece;
            }
            continue;
        }
        recallOneLine(piece);
        OneLine &one = piece.oneLine;
        if ((one.from > 0 && width >= one.from)
            || (one.naturalWidth >= 0 && one.naturalWidth + slack <= width)) {
            const Qt::Alignment alignment = aligned(piece);
            float x = 0;
            if (alignment & Qt::AlignRight)
                x = width - one.naturalWidth;
            else if (alignment & Qt::AlignHCenter)
                x = (width - one.naturalWidth) / 2;
            laid.chunks.push_back(
                {piece.start, piece.length, piece.rightToLeft, laid.lines.size(), 1});
            laid.lines.push_back(
                {piece.start, piece.length, laid.height, x, one.naturalWidth, one.height});
            laid.height += one.height;
            ++laid.nextPiece;
            continue;
        }
        // Only as many of its lines as reach `bottom`: a text shown with its first lines (a
        // title held to a few, the top of a long message) breaks no more of a paragraph.
        const double top = laid.height;
        std::unique_ptr<QTextLayout> layout = begin(piece);
        const bool ended = addLines(*layout, width, top, bottom);
        const int count = layout->lineCount();
        take(*layout, piece, 0, count);
        if (!ended) {
            laid.open = std::move(layout);
            continue;
        }
        ++laid.nextPiece;
        if (count == 1) {
            const Line &line = laid.lines.back();
            one.from = one.from > 0 ? std::min(one.from, width) : width;
            one.naturalWidth = line.width;
            one.height = line.height;
            one.rightToLeft = piece.rightToLeft;
            oneLines_.insert(QStringView(text_).sliced(piece.start, piece.length), one);
        }
        done(std::move(layout), piece, top);
    }
    laid.complete = !laid.open && laid.nextPiece >= pieces_.size();
    return laid;
}

bool TLWordLines::hasWidth(int width) const
{
    const Laid *lines = known(width);
    return lines && lines->complete;
}

void TLWordLines::layOutTo(int width, double bottom, double keepTop, double keepBottom) const
{
    laidTo(width, bottom, keepTop, keepBottom);
}

std::vector<LineSpan> TLWordLines::linesTo(int width, double bottom, bool *whole) const
{
    const Laid &lines = laidTo(width, bottom);
    std::vector<LineSpan> spans;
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
    return lines ? laidEnd(*lines) : 0;
}

qsizetype TLWordLines::laidEnd(const Laid &laid) const
{
    if (laid.complete)
        return text_.size();
    if (laid.open)
        return laid.lines.back().start + laid.lines.back().length;
    if (laid.resumeFrom >= 0)
        return laid.resumeFrom;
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

int TLWordLines::height(int width) const
{
    return int(std::ceil(laid(width).height));
}

int TLWordLines::likelyHeight(int width) const
{
    width = std::max(1, width);
    split();
    const Laid *here = known(width);
    if (here && here->complete)
        return int(std::ceil(here->height));
    const QFontMetricsF metrics(font_);
    const qreal slack = metrics.height();
    // Lines as tall and characters as wide as those laid out at this width, else at the latest
    // one: a text of one script and size keeps its measures from width to width.
    const Laid *basis = here && !here->lines.empty() ? here : nullptr;
    for (const Laid &each : laid_) {
        if (!basis && !each.lines.empty())
            basis = &each;
    }
    qreal perCharacter = metrics.averageCharWidth();
    qreal lineHeight = metrics.height();
    if (basis) {
        qreal drawn = 0;
        qsizetype characters = 0;
        for (const Line &line : basis->lines) {
            drawn += line.width;
            characters += line.length;
        }
        if (characters > 0 && drawn > 0)
            perCharacter = drawn / qreal(characters);
        lineHeight = basis->height / qreal(basis->lines.size());
    }
    // Paragraphs seen whole on one line are as tall as they were; the others' lines are
    // counted from their characters. Only the characters from `from` to `to` count.
    struct Count {
        qreal oneLineHeight = 0;
        qsizetype oneLines = 0;
        qreal others = 0; // likely lines of the rest
    };
    const auto countAt = [&](int room, qsizetype from, qsizetype to) {
        Count count;
        const auto first = std::upper_bound(pieces_.cbegin(), pieces_.cend(), from,
            [](qsizetype offset, const Piece &piece) { return offset < piece.start; });
        for (auto piece = first == pieces_.cbegin() ? first : first - 1;
             piece != pieces_.cend() && piece->start < to; ++piece) {
            const qsizetype start = std::max(piece->start, from);
            const qsizetype end = std::min(piece->start + piece->length, to);
            if (end < start || (end == start && piece->length > 0))
                continue;
            const OneLine &one = piece->oneLine;
            const bool whole = start == piece->start && end == piece->start + piece->length;
            if (whole
                && ((one.from > 0 && room >= one.from)
                    || (one.naturalWidth >= 0 && one.naturalWidth + slack <= room))) {
                count.oneLineHeight += one.height;
                ++count.oneLines;
                continue;
            }
            const qreal natural = whole && one.naturalWidth >= 0
                ? one.naturalWidth
                : qreal(end - start) * perCharacter;
            count.others += std::max<qreal>(1, std::ceil(natural / room));
        }
        return count;
    };
    // The lines known here, and likely ones for the rest.
    const qsizetype from = here ? laidEnd(*here) : 0;
    const Count count = countAt(width, from, text_.size());
    qreal others = count.others;
    if (others > 0 && basis) {
        // Words wrapped leave room at each line's end: as much, in proportion, as they did where
        // they were laid out.
        const Count there = countAt(basis->width, 0, laidEnd(*basis));
        const qreal laidThere = qreal(basis->lines.size()) - qreal(there.oneLines);
        if (there.others > 0 && laidThere > 0)
            others *= laidThere / there.others;
    }
    return int(std::ceil((here ? here->height : 0) + count.oneLineHeight + others * lineHeight));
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
    for (Piece &piece : pieces_) {
        OneLine &one = piece.oneLine;
        const QStringView characters = QStringView(text_).sliced(piece.start, piece.length);
        const bool isShort = piece.length <= longestPiece;
        if (isShort)
            recallOneLine(piece); // a text of many lines repeats many of them
        if (one.naturalWidth < 0) {
            // A long paragraph by pieces, each on one line, until it is wider than any room a
            // text is given: past that its width tells nothing, and shaping all of it would cost
            // as much as laying it out.
            const qsizetype end = piece.start + piece.length;
            double sum = 0;
            qsizetype from = piece.start;
            while (from < end && sum < room) {
                const qsizetype to = end - from <= longestPiece ? end : cutEnd(from, end);
                layOut({from, to - from, piece.rightToLeft}, int(unbounded), 0, layout);
                sum += layout.lineAt(0).naturalTextWidth();
                if (isShort)
                    one.height = float(layout.lineAt(0).height());
                from = to;
            }
            widest = std::max(widest, sum);
            if (from < end)
                continue; // its own width stays unknown
            one.naturalWidth = float(sum);
            one.rightToLeft = piece.rightToLeft;
            if (isShort)
                oneLines_.insert(characters, one);
        }
        widest = std::max(widest, double(one.naturalWidth));
    }
    widest_ = int(std::ceil(widest));
    return widest_;
}

const QTextLayout &TLWordLines::drawn(const Laid &lines, const Chunk &chunk) const
{
    const auto kept = std::find_if(drawn_.begin(), drawn_.end(),
        [&](const Drawn &each) { return each.width == lines.width && each.start == chunk.start; });
    if (kept != drawn_.end()) {
        std::rotate(drawn_.begin(), kept, kept + 1);
        return *drawn_.front().layout;
    }
    auto layout = keptLayout();
    layOut({chunk.start, chunk.length, chunk.rightToLeft}, lines.width,
        lines.lines[chunk.firstLine].y, *layout);
    keepDrawn(lines.width, chunk.start, std::move(layout));
    return *drawn_.front().layout;
}

void TLWordLines::keepDrawn(int width, qsizetype start, std::unique_ptr<QTextLayout> layout) const
{
    if (drawn_.size() >= keptChunks)
        drawn_.pop_back();
    drawn_.insert(drawn_.begin(), Drawn{width, start, std::move(layout)});
}

void TLWordLines::draw(QPainter &painter, const QPointF &at, int width, const QRectF &clip,
    const QTextCharFormat *selected) const
{
    const qreal top = clip.isNull() ? -unbounded : clip.top() - at.y();
    const qreal bottom = clip.isNull() ? unbounded : clip.bottom() - at.y();
    const Laid &lines = laidTo(width, bottom, top, bottom);
    // The first chunk with a line that reaches the clip, then each on until one starts below it.
    auto first = std::upper_bound(lines.chunks.cbegin(), lines.chunks.cend(), top,
        [&lines](qreal y, const Chunk &chunk) { return y < lines.lines[chunk.firstLine].y; });
    if (first != lines.chunks.cbegin())
        --first;
    for (auto chunk = first; chunk != lines.chunks.cend(); ++chunk) {
        if (chunk->lines == 0)
            continue;
        const Line &firstLine = lines.lines[chunk->firstLine];
        if (firstLine.y > bottom)
            break;
        const QTextLayout &layout = drawn(lines, *chunk);
        // Without a last line the chunk's end cut short: the next chunk draws it whole.
        const Line &lastLine = lines.lines[chunk->firstLine + chunk->lines - 1];
        QRectF reach
            = clip.isNull() ? QRectF(-unbounded, -unbounded, 2 * unbounded, 2 * unbounded) : clip;
        reach.setBottom(std::min(reach.bottom(), at.y() + lastLine.y + lastLine.height - 0.5));
        QList<QTextLayout::FormatRange> selections;
        if (selected)
            selections.append({0, int(chunk->length), *selected});
        layout.draw(&painter, at, selections, reach);
    }
}

} // namespace tolvane
