/*
 * Draws what a pane shows in place of its content: fading placeholder rows while it loads, or a
 * centred tile, texts and optional button when there is nothing to list. The skeleton's hints and
 * painting share the same row geometry helpers, so a change to a constant moves both. The empty
 * state is put together once, in its constructor, from the content it is given. Its texts lay
 * themselves out afresh for each measurement and each paint through one routine, which keeps the
 * height they ask for equal to the height they draw.
 */
#include "app/design/pane_states.h"

#include "app/design/button.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/metrics.h"
#include "app/design/painting.h"
#include "app/design/texts.h"

#include <QtCore/QtMath>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <array>

namespace tolvane {

namespace {

// Skeleton rows: a dot and two bars, 10 points of padding, 4 points between rows, 6 around.
constexpr std::array<qreal, 6> skeletonWidthFactors{0.78, 0.64, 0.86, 0.58, 0.72, 0.66};
constexpr qreal skeletonBarMax = 280;
constexpr qreal skeletonOuter = 6;
constexpr qreal skeletonRowPadding = 10;
constexpr qreal skeletonRowGap = 4;
constexpr qreal skeletonDot = 8;
constexpr qreal skeletonDotTop = 4;
constexpr qreal skeletonDotGap = 10;
constexpr qreal skeletonFirstBarHeight = 11;
constexpr qreal skeletonBarGap = 6;
constexpr qreal skeletonSecondBarWidth = 120;
constexpr qreal skeletonSecondBarHeight = 9;
constexpr qreal skeletonSecondBarOpacity = 0.7;
constexpr qreal skeletonBarRadius = 4;
constexpr qreal skeletonFade = 0.13;
// 20 + max(4 + 8, 11 + 6 + 9) = 46: the two bars set the height, not the dot.
constexpr qreal skeletonRowHeight = 2 * skeletonRowPadding
    + std::max(skeletonDotTop + skeletonDot,
        skeletonFirstBarHeight + skeletonBarGap + skeletonSecondBarHeight);

// Rows start 50 points apart, 46 of row and 4 of gap: 6, 56, 106 and so on.
qreal skeletonRowTop(int index)
{
    return skeletonOuter + index * (skeletonRowHeight + skeletonRowGap);
}

// 6 + 10 + 8 + 10 = 34, the left edge of both bars.
qreal skeletonBarLeft()
{
    return skeletonOuter + skeletonRowPadding + skeletonDot + skeletonDotGap;
}

} // namespace

// A negative row count becomes 0, which leaves only the outer padding. The fixed vertical policy
// keeps the height at the hint, while the width follows the pane and firstBarRect fits its bar to
// it.
SkeletonList::SkeletonList(int rows, QWidget *parent) : QWidget(parent), rows_(std::max(0, rows))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(DesignText::tr("Loading"));
}

// Falls by 0.13 a row: 1, 0.87, 0.74, down to 0.09 at index 7. Index 8 would give -0.04 and is
// held at 0, so at most eight rows show.
qreal SkeletonList::rowOpacity(int index)
{
    return std::max(0.0, 1 - skeletonFade * index);
}

qreal SkeletonList::firstBarWidth(int index)
{
    // The factors repeat after six rows: index 0 and index 6 both give 0.78 × 280 = 218.4.
    return skeletonBarMax * skeletonWidthFactors[static_cast<std::size_t>(index) % 6];
}

QRectF SkeletonList::firstBarRect(int index) const
{
    const qreal left = skeletonBarLeft();
    // In a widget 200 wide the room is 200 - 34 - 10 - 6 = 150, so the first row's bar is 150
    // instead of 218.4. The room stops at 0, as a narrower widget would otherwise give a negative
    // width.
    const qreal room = std::max(0.0, width() - left - skeletonRowPadding - skeletonOuter);
    return QRectF(left, skeletonRowTop(index) + skeletonRowPadding,
        std::min(firstBarWidth(index), room), skeletonFirstBarHeight);
}

QRectF SkeletonList::secondBarRect(int index) const
{
    return QRectF(skeletonBarLeft(),
        skeletonRowTop(index) + skeletonRowPadding + skeletonFirstBarHeight + skeletonBarGap,
        skeletonSecondBarWidth, skeletonSecondBarHeight);
}

QSize SkeletonList::sizeHint() const
{
    // The longest bar is 0.86 × 280 = 240.8, which makes the hint 34 + 240.8 + 10 + 6 = 290.8,
    // rounded up to 291.
    const qreal widest = *std::max_element(skeletonWidthFactors.begin(), skeletonWidthFactors.end())
        * skeletonBarMax;
    // There is one gap fewer than rows, and none must be counted for an empty list. Six rows take
    // 6 × 46 + 5 × 4 = 296, or 308 with the outer padding. Rows too faint to be drawn still take
    // their space.
    const qreal rowsHeight
        = rows_ > 0 ? rows_ * skeletonRowHeight + (rows_ - 1) * skeletonRowGap : 0;
    return QSize(qCeil(skeletonBarLeft() + widest + skeletonRowPadding + skeletonOuter),
        qCeil(2 * skeletonOuter + rowsHeight));
}

QSize SkeletonList::minimumSizeHint() const
{
    // The width may shrink to nothing, since the first bars shorten with it; the height may not.
    return QSize(0, sizeHint().height());
}

void SkeletonList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor fill = TL::skeleton.resolve(this);
    QColor faded = fill;
    // The painter's opacity multiplies this alpha, so the second row's lower bar is drawn at 0.87
    // × 0.7 ≈ 0.61 of the fill's own.
    faded.setAlphaF(fill.alphaF() * skeletonSecondBarOpacity);
    for (int i = 0; i < rows_; ++i) {
        const qreal opacity = rowOpacity(i);
        if (opacity <= 0)
            break; // every later row is invisible too
        painter.setOpacity(opacity);
        const qreal top = skeletonRowTop(i) + skeletonRowPadding;
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(
            skeletonOuter + skeletonRowPadding, top + skeletonDotTop, skeletonDot, skeletonDot));
        painter.drawRoundedRect(firstBarRect(i), skeletonBarRadius, skeletonBarRadius);
        painter.setBrush(faded);
        painter.drawRoundedRect(secondBarRect(i), skeletonBarRadius, skeletonBarRadius);
    }
}

namespace {

constexpr int tileSide = 64;
constexpr qreal tileRadius = 18;
constexpr qreal tileSymbolSize = 26;
constexpr qreal tileAccentFill = 0.12;
constexpr qreal tileAccentBorder = 0.28;

} // namespace

SymbolTile::SymbolTile(const TLSymbol &symbol, const TLColor &tint, bool accent, QWidget *parent)
    : QWidget(parent), symbol_(symbol), tint_(tint), accent_(accent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SymbolTile::sizeHint() const
{
    return QSize(tileSide, tileSide);
}

QRectF SymbolTile::symbolRect() const
{
    // The symbol's square never exceeds the tile. It is centred by the widget's size while the
    // tile is painted from the corner at 64 by 64; the fixed size policy is what keeps the two
    // aligned.
    const qreal side = std::min(TLIcon::side(tileSymbolSize), tileSide);
    return QRectF((width() - side) / 2, (height() - side) / 2, side, side);
}

void SymbolTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF tile(0, 0, tileSide, tileSide);
    if (accent_) {
        tlOutlined(painter, tile, tileRadius, TL::accent.resolve(this, tileAccentFill),
            TL::accent.resolve(this, tileAccentBorder));
    } else {
        tlOutlined(
            painter, tile, tileRadius, TL::controlFill.resolve(this), TL::hairline.resolve(this));
    }
    // An accent tile ignores `tint_`: its symbol takes the accent text colour.
    TLIcon::paint(painter, symbolRect(), symbol_, (accent_ ? TL::accentText : tint_).resolve(this),
        TLIcon::Weight::light);
}

namespace {

constexpr int emptyStateGap = TLSpace::s8;
constexpr int emptyStateArtPadding = 6;
constexpr int emptyStateButtonPadding = 6;
constexpr int emptyStateMessageWidth = 260;
constexpr qreal emptyStateLineSpacing = 5;
// A width so large that lines end only at the text's own breaks.
constexpr int emptyStateUnwrapped = 100000;

// Plain text in centred lines, `lineSpacing` apart, wrapped within `maxWidth`: its height
// follows its width, so a long text is never cut off.
class EmptyStateText : public QWidget {
public:
    EmptyStateText(const QString &text, const TLScaledFont &font, const TLColor &color,
        qreal lineSpacing, int maxWidth)
        : text_(text), color_(color), lineSpacing_(lineSpacing), maxWidth_(maxWidth)
    {
        // Our line breaks become line separators; nothing in the text is read as markup.
        text_.replace(u'\n', QChar::LineSeparator);
        TLFont::set(this, font);
        // Takes the text as it was passed in, with its ordinary line breaks rather than the
        // separators put into `text_` for QTextLayout, which does not break a line at a newline.
        setAccessibleName(text);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override
    {
        // A short text asks for just its own width and a long one for `maxWidth_`, with the height
        // that width leads to.
        const int width = std::min(maxWidth_, naturalWidth());
        return QSize(width, heightForWidth(width));
    }
    // Narrower panes wrap the text rather than grow.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Clamped as in paintEvent, so the height answered is that of the lines drawn: at a width
        // of 400 a message still wraps at 260.
        QTextLayout layout;
        return qCeil(lay(layout, std::min(width, maxWidth_)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(color_.resolve(this));
        QTextLayout layout;
        const int width = std::min(this->width(), maxWidth_);
        lay(layout, width);
        // The block of lines is centred in the widget: a 260 wide message in a 400 wide widget
        // starts at 70. Within the block the text option centres each line.
        layout.draw(&painter, QPointF((this->width() - width) / 2.0, 0));
    }

private:
    int naturalWidth() const
    {
        QTextLayout layout;
        // Unbounded in effect; text layout widths overflow long before QWIDGETSIZE_MAX.
        lay(layout, emptyStateUnwrapped);
        qreal widest = 0;
        for (int i = 0; i < layout.lineCount(); ++i)
            widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
        // Rounded up, because a width short by a fraction would wrap the longest line.
        return qCeil(widest);
    }
    // Lays the text out in `width` and answers its height.
    qreal lay(QTextLayout &layout, int width) const
    {
        layout.setText(text_);
        // Read from the widget at each layout, so a changed font is measured and drawn alike.
        layout.setFont(font());
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        const qreal y = tlLayLines(layout, option, width, lineSpacing_);
        // tlLayLines adds the spacing after the last line too, so it is taken off here: three
        // lines of 16 points, 5 apart, come back as 63 and give 58. Without lines there is nothing
        // to take off.
        return layout.lineCount() > 0 ? y - lineSpacing_ : 0;
    }

    QString text_;
    TLColor color_;
    qreal lineSpacing_;
    int maxWidth_;
};

} // namespace

EmptyStateView::EmptyStateView(EmptyState content, SymbolTile *art, QWidget *parent)
    : QWidget(parent), art_(art)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(TLSpace::s24, TLSpace::s24, TLSpace::s24, TLSpace::s24);
    outer->setSpacing(0);
    // This stretch and the one after the column share the spare height, which keeps the content in
    // the middle.
    outer->addStretch();

    // Gaps are written out: the stack's 8 points, plus the art's and the button's own padding.
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(art_, 0, Qt::AlignHCenter);
    // 6 + 8 = 14 points below the art, whether a prompt or the title comes next.
    column->addSpacing(emptyStateArtPadding + emptyStateGap);
    if (content.prompt) {
        prompt_ = new PromptLabel(*content.prompt, TL::accentText, true);
        column->addWidget(prompt_, 0, Qt::AlignHCenter);
        column->addSpacing(emptyStateGap);
    }
    // The title has no wrapping width of its own, unlike the message, and wraps only when the
    // widget is narrower than its text.
    title_ = new EmptyStateText(
        content.title, TLFont::font(16, QFont::DemiBold), TL::textPrimary, 0, emptyStateUnwrapped);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    column->addSpacing(emptyStateGap);
    message_ = new EmptyStateText(content.message, TLFont::font(13.5), TL::textSecondary,
        emptyStateLineSpacing, emptyStateMessageWidth);
    column->addWidget(message_, 0, Qt::AlignHCenter);
    // Both are needed: a title without an action, or an action without a title, gives no button.
    if (content.actionTitle && content.action) {
        const TLButtonStyle style{
            content.primaryAction ? TLButtonStyle::Kind::primary : TLButtonStyle::Kind::secondary,
            TLButtonStyle::Size::regular};
        auto *button = new TLButton(*content.actionTitle, style);
        button->setObjectName(QStringLiteral("emptyStateAction"));
        // The action is moved out of `content`, so nothing below may use it. The connection keeps
        // it from here on, and ends when the view or the button goes.
        connect(button, &QAbstractButton::clicked, this,
            [action = std::move(content.action)] { action(); });
        button_ = button;
        column->addSpacing(emptyStateGap + emptyStateButtonPadding);
        column->addWidget(button_, 0, Qt::AlignHCenter);
    }
    // The column had no parent until now. Adding it to the view's layout makes the art, the texts
    // and the button children of the view, which then deletes them.
    outer->addLayout(column);
    outer->addStretch();
}

} // namespace tolvane
