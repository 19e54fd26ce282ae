#include "app/design/word_lines.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

// Wider than any paragraph a label holds, within what Qt's fixed-point widths reach.
constexpr qreal unbounded = 1e7;

// A paragraph longer than this is laid out in pieces of at most this many characters: one
// layout of it would shape and break all of it at every width and again at every paint that
// reaches any of its lines.
constexpr qsizetype longestPiece = 3000;

constexpr std::size_t keptWidths = 4;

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
        const QStringView paragraph = QStringView(text_).sliced(start, end - start);
        const bool rightToLeft = paragraph.isRightToLeft();
        if (paragraph.size() <= longestPiece) {
            pieces_.push_back({start, end - start, rightToLeft});
            return;
        }
        // Split where Qt could break a line, else between characters, never inside one.
        QTextBoundaryFinder lineBreaks(
            QTextBoundaryFinder::Line, text_.constData() + start, paragraph.size());
        QTextBoundaryFinder characters(
            QTextBoundaryFinder::Grapheme, text_.constData() + start, paragraph.size());
        qsizetype from = 0;
        while (paragraph.size() - from > longestPiece) {
            qsizetype to = from + longestPiece;
            lineBreaks.setPosition(to);
            if (!lineBreaks.isAtBoundary())
                to = lineBreaks.toPreviousBoundary();
            if (to <= from) {
                characters.setPosition(from + longestPiece);
                to = characters.isAtBoundary() ? from + longestPiece
                                               : characters.toPreviousBoundary();
            }
            if (to <= from)
                to = from + longestPiece;
            pieces_.push_back({start + from, to - from, rightToLeft});
            from = to;
        }
        pieces_.push_back({start + from, paragraph.size() - from, rightToLeft});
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

Qt::Alignment TLWordLines::aligned(const Piece &piece) const
{
    // As a document aligns a paragraph; a layout would align it left whatever its direction.
    Qt::Alignment alignment = alignment_;
    if (piece.rightToLeft && !(alignment & Qt::AlignAbsolute)
        && (alignment & (Qt::AlignLeft | Qt::AlignRight)))
        alignment ^= Qt::AlignLeft | Qt::AlignRight;
    return alignment;
}

void TLWordLines::layOut(const Piece &piece, int width, double y, QTextLayout &layout) const
{
    QTextOption option(aligned(piece));
    option.setTextDirection(piece.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(text_.sliced(piece.start, piece.length));
    layout.setFont(font_);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

const TLWordLines::Laid &TLWordLines::laid(int width) const
{
    width = std::max(1, width);
    const auto known = std::find_if(
        laid_.begin(), laid_.end(), [width](const Laid &each) { return each.width == width; });
    if (known != laid_.end()) {
        std::rotate(laid_.begin(), known, known + 1);
        return laid_.front();
    }
    split();
    Laid laid{width, {}, {}, 0};
    laid.firstLines.reserve(pieces_.size());
    if (!laid_.empty())
        laid.lines.reserve(laid_.front().lines.size());
    // Past a line's natural width by more than any glyph's ink hangs past its advance, Qt keeps
    // the line whole.
    const qreal slack = QFontMetricsF(font_).height();
    QTextLayout layout;
    layout.setCacheEnabled(false);
    for (Piece &piece : pieces_) {
        laid.firstLines.push_back(laid.lines.size());
        OneLine &one = piece.oneLine;
        const QStringView characters = QStringView(text_).sliced(piece.start, piece.length);
        if (one.naturalWidth < 0) {
            const auto seen = oneLines_.constFind(characters);
            if (seen != oneLines_.constEnd() && seen->rightToLeft == piece.rightToLeft)
                one = *seen;
        }
        if ((one.from > 0 && width >= one.from)
            || (one.naturalWidth >= 0 && one.naturalWidth + slack <= width)) {
            const Qt::Alignment alignment = aligned(piece);
            float x = 0;
            if (alignment & Qt::AlignRight)
                x = width - one.naturalWidth;
            else if (alignment & Qt::AlignHCenter)
                x = (width - one.naturalWidth) / 2;
            laid.lines.push_back(
                {piece.start, piece.length, laid.height, x, one.naturalWidth, one.height});
            laid.height += one.height;
            continue;
        }
        layOut(piece, width, laid.height, layout);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const QRectF natural = line.naturalTextRect();
            laid.lines.push_back({piece.start + line.textStart(), line.textLength(), line.y(),
                float(natural.x()), float(natural.width()), float(line.height())});
            laid.height = line.y() + line.height();
        }
        if (layout.lineCount() == 1) {
            const Line &line = laid.lines.back();
            one.from = one.from > 0 ? std::min(one.from, width) : width;
            one.naturalWidth = line.width;
            one.height = line.height;
            one.rightToLeft = piece.rightToLeft;
            oneLines_.insert(characters, one);
        }
    }
    if (laid_.size() >= keptWidths)
        laid_.pop_back();
    laid_.insert(laid_.begin(), std::move(laid));
    return laid_.front();
}

bool TLWordLines::hasWidth(int width) const
{
    width = std::max(1, width);
    return std::any_of(
        laid_.cbegin(), laid_.cend(), [width](const Laid &each) { return each.width == width; });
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

int TLWordLines::height(int width, int most) const
{
    const Laid &lines = laid(width);
    if (most <= 0)
        return 0;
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
    double widest = 0;
    double paragraph = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece &piece = pieces_[i];
        OneLine &one = piece.oneLine;
        if (one.naturalWidth < 0) {
            layOut(piece, int(unbounded), 0, layout);
            const QTextLine line = layout.lineAt(0);
            one.naturalWidth = float(line.naturalTextWidth());
            one.height = float(line.height());
            one.rightToLeft = piece.rightToLeft;
        }
        paragraph += one.naturalWidth;
        widest = std::max(widest, paragraph);
        // A paragraph's next piece follows on from where this one ends.
        const qsizetype end = piece.start + piece.length;
        if (i + 1 == pieces_.size() || pieces_[i + 1].start != end)
            paragraph = 0;
    }
    widest_ = int(std::ceil(widest));
    return widest_;
}

void TLWordLines::draw(QPainter &painter, const QPointF &at, int width, const QRectF &clip,
    const QTextCharFormat *selected) const
{
    const Laid &lines = laid(width);
    const qreal top = clip.isNull() ? -unbounded : clip.top() - at.y();
    const qreal bottom = clip.isNull() ? unbounded : clip.bottom() - at.y();
    // The first piece with a line that reaches the clip, then each on until one starts below it.
    auto first = std::upper_bound(lines.firstLines.cbegin(), lines.firstLines.cend(), top,
        [&lines](qreal y, std::size_t line) { return y < lines.lines[line].y; });
    if (first != lines.firstLines.cbegin())
        --first;
    QTextLayout layout;
    layout.setCacheEnabled(false);
    for (auto each = first; each != lines.firstLines.cend(); ++each) {
        const Line &line = lines.lines[*each];
        if (line.y > bottom)
            break;
        const Piece &piece = pieces_[std::size_t(each - lines.firstLines.cbegin())];
        layOut(piece, lines.width, line.y, layout);
        QList<QTextLayout::FormatRange> selections;
        if (selected)
            selections.append({0, int(piece.length), *selected});
        layout.draw(&painter, at, selections, clip);
    }
}

} // namespace tolvane
