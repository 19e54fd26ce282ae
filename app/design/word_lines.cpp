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

// Wider than any piece of a text a label holds, within what Qt's fixed-point widths reach.
constexpr qreal unbounded = 1e7;

// A word of more characters than this is wider than any line, whatever its script and size.
constexpr qsizetype longWord = 2000;

bool isSpace(QChar c)
{
    return c.isSpace() && c != QChar::LineSeparator;
}

// A line's height as Qt's QTextLine gives it: its ascent and descent, rounded up.
float lineHeight(float ascent, float descent)
{
    return std::ceil(ascent + descent);
}

} // namespace

TLWordLines::TLWordLines(QString text, const QFont &font, Qt::Alignment alignment)
    : text_(std::move(text)), font_(font), alignment_(alignment)
{ }

TLWordLines::Shaped TLWordLines::shape(const QString &piece)
{
    if (piece.isEmpty())
        return empty_;
    const auto known = shaped_.constFind(piece);
    if (known != shaped_.constEnd())
        return *known;
    QTextLayout layout(piece, font_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(unbounded);
    layout.endLayout();
    const Shaped shaped{
        float(line.naturalTextWidth()), float(line.ascent()), float(line.descent())};
    shaped_.insert(piece, shaped);
    return shaped;
}

float TLWordLines::spaces(const QString &piece)
{
    // A layout's line does not count the spaces it ends in: their advance is the font's.
    auto known = spaces_.constFind(piece);
    if (known == spaces_.constEnd())
        known = spaces_.insert(piece, float(QFontMetricsF(font_).horizontalAdvance(piece)));
    return *known;
}

void TLWordLines::measure()
{
    if (measured_)
        return;
    measured_ = true;
    {
        QTextLayout layout(QString(), font_);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        empty_ = {0, float(line.ascent()), float(line.descent())};
    }
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text_);
    qsizetype start = 0;
    bool rightToLeft = false;
    bool paragraphStart = true;
    while (start < text_.size()) {
        if (paragraphStart) {
            qsizetype end = text_.indexOf(QChar::LineSeparator, start);
            if (end < 0)
                end = text_.size();
            rightToLeft = QStringView(text_).sliced(start, end - start).isRightToLeft();
        }
        breaks.setPosition(start);
        qsizetype end = breaks.toNextBoundary();
        if (end <= start)
            end = text_.size();
        const bool paragraphEnd = text_[end - 1] == QChar::LineSeparator;
        qsizetype core = end - (paragraphEnd ? 1 : 0);
        const qsizetype spacesEnd = core;
        while (core > start && isSpace(text_[core - 1]))
            --core;
        Shaped word = empty_;
        if (core - start > longWord) {
            // Wider than any line: it is only ever broken between its characters, so it is
            // measured by them, once, rather than also shaped whole.
            for (const Character &character : characters(start, end - start)) {
                if (character.end > core - start)
                    break;
                word.width += character.shaped.width;
                word.ascent = std::max(word.ascent, character.shaped.ascent);
                word.descent = std::max(word.descent, character.shaped.descent);
            }
        } else {
            word = shape(text_.sliced(start, core - start));
        }
        const float trailing = spacesEnd > core ? spaces(text_.sliced(core, spacesEnd - core)) : 0;
        words_.push_back({start, end - start, word.width, word.width + trailing, word.ascent,
            word.descent, paragraphEnd, rightToLeft});
        paragraphStart = paragraphEnd;
        start = end;
    }
    // The words are measured: only a word longer than a line is shaped again, by its characters.
    shaped_.clear();
}

bool TLWordLines::hasWidth(int width) const
{
    return std::any_of(broken_.cbegin(), broken_.cend(),
        [width](const Broken &each) { return each.width == width; });
}

// Breaking is kept per width, out of sight of the caller: what a const text asks is laid out
// as any width is, on first asking.
int TLWordLines::lineCount(int width) const
{
    return int(const_cast<TLWordLines *>(this)->broken(width).lines.size());
}

TLWordLines::LineSpan TLWordLines::line(int width, int index) const
{
    const std::vector<Line> &lines = const_cast<TLWordLines *>(this)->broken(width).lines;
    if (lines.empty())
        return {};
    const Line &line = lines[std::size_t(std::clamp(index, 0, int(lines.size()) - 1))];
    return {line.start, line.length,
        QRectF(0, line.y, std::max(1, width), lineHeight(line.ascent, line.descent))};
}

TLWordLines::LineSpan TLWordLines::lineAt(int width, qsizetype offset) const
{
    const std::vector<Line> &lines = const_cast<TLWordLines *>(this)->broken(width).lines;
    const auto after = std::upper_bound(lines.cbegin(), lines.cend(), offset,
        [](qsizetype at, const Line &each) { return at < each.start; });
    const int index = after == lines.cbegin() ? 0 : int(after - lines.cbegin()) - 1;
    return line(width, index);
}

int TLWordLines::height(int width)
{
    return broken(width).height;
}

int TLWordLines::height(int width, int most)
{
    const Broken &lines = broken(width);
    if (most <= 0)
        return 0;
    if (std::size_t(most) >= lines.lines.size())
        return lines.height;
    return int(std::ceil(lines.lines[std::size_t(most)].y));
}

int TLWordLines::widest()
{
    measure();
    float widest = 0;
    float line = 0;
    for (const Word &word : words_) {
        // The spaces after a paragraph's last word hang past its end, as on a line.
        widest = std::max(widest, line + word.width);
        line = word.paragraphEnd ? 0 : line + word.advance;
    }
    return int(std::ceil(widest));
}

const std::vector<TLWordLines::Character> &TLWordLines::characters(
    qsizetype start, qsizetype length)
{
    // Each character's advance, so a long word is shaped a character at a time (and each
    // character once), and only summed again at another width.
    auto found = characters_.find(start);
    if (found == characters_.end()) {
        std::vector<Character> each;
        each.reserve(std::size_t(length));
        QTextBoundaryFinder characters(
            QTextBoundaryFinder::Grapheme, text_.constData() + start, length);
        qsizetype from = 0;
        while (from < length) {
            characters.setPosition(from);
            qsizetype to = characters.toNextBoundary();
            if (to <= from)
                to = length;
            const QString piece = text_.sliced(start + from, to - from);
            each.push_back({to,
                isSpace(piece.front()) || piece.front() == QChar::LineSeparator
                    ? Shaped{0, empty_.ascent, empty_.descent}
                    : shape(piece)});
            from = to;
        }
        // Moved in: a long word's characters take megabytes.
        found = characters_.emplace(start, std::move(each));
    }
    return *found;
}

float TLWordLines::breakAnywhere(const Word &word, int width, std::vector<Line> &lines)
{
    qsizetype from = 0;
    float used = 0;
    Line line{word.start, 0, 0, empty_.ascent, empty_.descent, word.rightToLeft};
    for (const Character &character : characters(word.start, word.length)) {
        const Shaped &shaped = character.shaped;
        if (line.length > 0 && used + shaped.width > width) {
            lines.push_back(line);
            line = {word.start + from, 0, 0, empty_.ascent, empty_.descent, word.rightToLeft};
            used = 0;
        }
        line.length += character.end - from;
        line.ascent = std::max(line.ascent, shaped.ascent);
        line.descent = std::max(line.descent, shaped.descent);
        used += shaped.width;
        from = character.end;
    }
    lines.push_back(line);
    return used;
}

const TLWordLines::Broken &TLWordLines::broken(int width)
{
    width = std::max(1, width);
    const auto known = std::find_if(broken_.begin(), broken_.end(),
        [width](const Broken &each) { return each.width == width; });
    if (known != broken_.end()) {
        std::rotate(broken_.begin(), known, known + 1);
        return broken_.front();
    }
    measure();
    std::vector<Line> lines;
    // About as many as at the width before: a text of many short lines has as many at any width.
    if (!broken_.empty())
        lines.reserve(broken_.front().lines.size());
    bool open = false;
    Line line{};
    float used = 0; // the open line's width, with the spaces after its last word
    const auto close = [&] {
        lines.push_back(line);
        open = false;
        used = 0;
    };
    for (const Word &word : words_) {
        if (open && used + word.width > width)
            close();
        if (!open && word.width > width) {
            // Its head in lines of their own, its tail the open line's start.
            used = breakAnywhere(word, width, lines);
            line = lines.back();
            lines.pop_back();
            open = true;
            used += word.advance - word.width;
        } else {
            if (!open) {
                line = {word.start, 0, 0, empty_.ascent, empty_.descent, word.rightToLeft};
                open = true;
            }
            line.length = word.start + word.length - line.start;
            line.ascent = std::max(line.ascent, word.ascent);
            line.descent = std::max(line.descent, word.descent);
            used += word.advance;
        }
        if (word.paragraphEnd)
            close();
    }
    if (open)
        close();
    // After a last line break, and in an empty text, one empty line.
    if (words_.empty() || words_.back().paragraphEnd)
        lines.push_back({text_.size(), 0, 0, empty_.ascent, empty_.descent, false});
    float y = 0;
    for (Line &each : lines) {
        each.y = y;
        y += lineHeight(each.ascent, each.descent);
    }
    constexpr std::size_t kept = 4;
    if (broken_.size() >= kept)
        broken_.pop_back();
    broken_.insert(broken_.begin(), Broken{width, std::move(lines), int(std::ceil(y))});
    return broken_.front();
}

void TLWordLines::draw(QPainter &painter, const QPointF &at, int width, const QRectF &clip,
    const QTextCharFormat *selected)
{
    const std::vector<Line> &lines = broken(width).lines;
    // The first line that reaches the clip, then each on until one starts below it.
    const qreal top = clip.isNull() ? -unbounded : clip.top() - at.y();
    const qreal bottom = clip.isNull() ? unbounded : clip.bottom() - at.y();
    auto line = std::upper_bound(lines.cbegin(), lines.cend(), top, [](qreal y, const Line &each) {
        return y < each.y + lineHeight(each.ascent, each.descent);
    });
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    for (; line != lines.cend() && line->y <= bottom; ++line) {
        Qt::Alignment alignment = alignment_;
        if (line->rightToLeft && !(alignment & Qt::AlignAbsolute)
            && (alignment & (Qt::AlignLeft | Qt::AlignRight)))
            alignment ^= Qt::AlignLeft | Qt::AlignRight;
        option.setAlignment(alignment);
        option.setTextDirection(line->rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // Without the spaces it ends in, which hang past the edge of a wrapped line, so the
        // line aligns on its words.
        qsizetype length = line->length;
        if (length > 0 && text_[line->start + length - 1] == QChar::LineSeparator)
            --length;
        while (length > 0 && isSpace(text_[line->start + length - 1]))
            --length;
        QTextLayout layout(text_.sliced(line->start, length), font_);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine drawn = layout.createLine();
        drawn.setLineWidth(width);
        // On the line's baseline, however tall the line's own words are.
        drawn.setPosition(QPointF(0, line->y + line->ascent - drawn.ascent()));
        layout.endLayout();
        QList<QTextLayout::FormatRange> selections;
        if (selected)
            selections.append({0, int(length), *selected});
        layout.draw(&painter, at, selections);
    }
}

} // namespace tolvane
