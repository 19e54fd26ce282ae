/*
 * Shows a symbol over a centred caption whose height depends on the width it is given. Sizing and
 * painting both go through `caption()`, which picks a font, breaks the text into lines and keeps
 * the result for one width, so the height asked for and the rows painted come from the same
 * layout. The text has no setter, which is why the width alone can serve as the key of that kept
 * result.
 */
#include "app/signin/feature_chip.h"

#include "app/design/card.h"
#include "app/design/font.h"
#include "app/design/intro_motion.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>

#include <cmath>

namespace tolvane {

namespace {

constexpr qreal chipPaddingV = 12;
constexpr qreal chipPaddingH = 6;
constexpr qreal chipGap = 6;
constexpr qreal chipRadius = 14;
constexpr qreal chipIconSize = 15;
constexpr qreal chipCaptionSize = 11.5;
constexpr qreal chipSmallestScale = 0.85;
constexpr int chipMaxLines = 2;

// The caption laid out in `width`: its lines' widths, or more lines than allowed.
QList<QTextLine> chipLayout(QTextLayout &layout, qreal width)
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QTextLine> lines;
    layout.beginLayout();
    qreal y = 0;
    // `createLine()` returns an invalid line once the text is used up, which ends the loop. Each
    // line needs its width set before its height is read and before the next line is created,
    // because the width decides where the text breaks.
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.append(line);
    }
    layout.endLayout();
    return lines;
}

int chipLineCount(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    return int(chipLayout(layout, width).size());
}

// Whether a word would have to break inside itself at `width`.
bool chipBreaksWords(const QString &text, const QFont &font, qreal width)
{
    // The wrap mode lets a word too long for the row break anywhere, so a line count alone would
    // accept a split word. Measuring each space-separated word on its own catches that.
    const QFontMetricsF metrics(font);
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (metrics.horizontalAdvance(word) > width)
            return true;
    }
    return false;
}

} // namespace

FeatureChip::FeatureChip(const TLSymbol &icon, QString text, QWidget *parent)
    : QWidget(parent), icon_(icon), text_(std::move(text))
{
    setAccessibleName(text_);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // As tall as its caption needs at the width it gets: a fixed height would be the one its
    // size hint's width needs, which may be a line short.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Without this flag a layout would not consult `heightForWidth()` and would go by the size
    // hint's height.
    policy.setHeightForWidth(true);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
}

QFont FeatureChip::captionFont(int width) const
{
    TLScaledFont font = TLFont::font(chipCaptionSize, QFont::Medium);
    const qreal room = width - 2 * chipPaddingH;
    const int natural = font.pixelSize();
    // Rounding up keeps the font from going below the allowed scale: a natural size of 12 gives
    // 10.2, hence 11, so 12 and 11 are tried.
    const int smallest = int(std::ceil(natural * chipSmallestScale));
    for (int size = natural; size >= smallest; --size) {
        font.setPixelSize(size);
        if (chipLineCount(text_, font, room) <= chipMaxLines && !chipBreaksWords(text_, font, room))
            return font;
    }
    // No size fitted; the font still has the last size tried, the smallest, and `caption()` elides
    // what runs over.
    return font;
}

const FeatureChip::Caption &FeatureChip::caption(int width) const
{
    // The initial width of -1 makes the first real request lay out. The returned reference points
    // at the one kept result, so a call with another width overwrites what an earlier caller
    // holds.
    if (caption_.width == width)
        return caption_;
    caption_.width = width;
    caption_.font = captionFont(width);
    caption_.lines.clear();
    const qreal room = width - 2 * chipPaddingH;
    // The lines are handles into this layout, so it must outlive the loop that reads them.
    QTextLayout layout(text_, caption_.font);
    const QList<QTextLine> lines = chipLayout(layout, room);
    const QFontMetricsF metrics(caption_.font);
    for (int i = 0; i < std::min(int(lines.size()), chipMaxLines); ++i) {
        const QTextLine &line = lines[i];
        QString text = text_.mid(line.textStart(), line.textLength()).trimmed();
        // When the text needs more rows than allowed, the last row takes everything from its start
        // to the end of the text, not just its own line, so that the ellipsis stands for all that
        // is cut.
        if (i == chipMaxLines - 1 && lines.size() > chipMaxLines)
            text = metrics.elidedText(text_.mid(line.textStart()).trimmed(), Qt::ElideRight, room);
        caption_.lines.append(text);
    }
    return caption_;
}

int FeatureChip::heightForWidth(int width) const
{
    const Caption &laid = caption(width);
    // At least one row is counted, here and in `paintFace()`, even if there are no lines.
    const qreal text = QFontMetricsF(laid.font).lineSpacing() * std::max(int(laid.lines.size()), 1);
    return int(std::ceil(2 * chipPaddingV + TLIcon::side(chipIconSize) + chipGap + text));
}

QSize FeatureChip::sizeHint() const
{
    const TLScaledFont font = TLFont::font(chipCaptionSize, QFont::Medium);
    // Half the one-line width aims at two rows: a caption 120 wide asks for 60 + 12 = 72. An
    // uneven break may need more, which the shrinking in `captionFont()` then absorbs.
    const int width
        = int(std::ceil(QFontMetricsF(font).horizontalAdvance(text_) / 2 + 2 * chipPaddingH));
    return {width, heightForWidth(width)};
}

QSize FeatureChip::minimumSizeHint() const
{
    const int width = 60;
    return {width, heightForWidth(width)};
}

void FeatureChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(QPointF(),
        face_.picture(size(), devicePixelRatioF(), [this](QPainter &face) { paintFace(face); }));
}

void FeatureChip::paintFace(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.fillPath(tlRoundedRect(box, chipRadius), TL::brand::at(TL::brand::light, 0.05));
    // A pen 1 wide straddles its path, so the outline is inset by half to stay inside the box, and
    // the radius shrinks with it to keep the corners parallel.
    painter.strokePath(tlRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), chipRadius - 0.5),
        QPen(TL::brand::at(TL::brand::light, 0.09), 1));

    const Caption &laid = caption(width());
    const QFontMetricsF metrics(laid.font);
    const qreal iconSide = TLIcon::side(chipIconSize);
    // The same sum as in `heightForWidth()` without the vertical padding; at exactly that height
    // `y` starts at about 12, and extra height is split evenly above and below.
    const qreal content
        = iconSide + chipGap + metrics.lineSpacing() * std::max(int(laid.lines.size()), 1);
    qreal y = (height() - content) / 2;
    const qreal ratio = devicePixelRatioF();
    const QPixmap symbol = TLIcon::pixmap(icon_, QSize(int(iconSide), int(iconSide)),
        TL::brand::at(TL::brand::lavender), ratio, TLIcon::Weight::bold);
    painter.drawPixmap(QPointF((width() - iconSide) / 2, y), symbol);
    y += iconSide + chipGap;
    painter.setPen(TL::brand::at(TL::brand::light, 0.75));
    painter.setFont(laid.font);
    // The rows are already broken and elided, so each is drawn by itself, one line spacing apart,
    // without wrapping again.
    for (int i = 0; i < laid.lines.size(); ++i) {
        const QRectF row(chipPaddingH, y + i * metrics.lineSpacing(), width() - 2 * chipPaddingH,
            metrics.lineSpacing());
        painter.drawText(row, Qt::AlignHCenter | Qt::AlignVCenter, laid.lines[i]);
    }
}

} // namespace tolvane
