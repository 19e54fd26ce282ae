#include "app/design/button.h"

#include "app/design/elide.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/intro_motion.h"
#include "app/design/metrics.h"
#include "app/design/motion.h"
#include "app/design/painting.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

constexpr qreal buttonBaseSize = 13.5;
// A disabled button is drawn whole at this opacity: it keeps its kind, and reads as off.
constexpr qreal buttonDisabledOpacity = 0.4;
constexpr int buttonSymbolGap = TLSpace::s5;
constexpr int buttonHintGap = TLSpace::s8;
// The glow of a large primary button: the accent at 45%, blurred over 9 points, 6 points down.
constexpr qreal buttonGlowOpacity = 0.45;
constexpr qreal buttonGlowRadius = 9;
constexpr qreal buttonGlowDrop = 6;

// A colour that may be absent, resolved; absent is the other colour made transparent, so a
// fill fading in keeps its hue.
QColor buttonResolve(
    const std::optional<TLColor> &color, const std::optional<TLColor> &other, const QWidget *widget)
{
    if (color)
        return color->resolve(widget);
    if (other) {
        QColor clear = other->resolve(widget);
        clear.setAlpha(0);
        return clear;
    }
    return QColor(Qt::transparent);
}

// The glow behind a large primary button: a soft picture of its shape in the accent, blurred once
// for its size, corner and colour and copied under it at each paint, the button's own picture
// over it. A button's frame (a press, a hover, a transition passing over it) blurs nothing.
class ButtonGlow : public QGraphicsEffect {
public:
    explicit ButtonGlow(TLButton *button) : QGraphicsEffect(button), button_(button) { }

    QRectF boundingRectFor(const QRectF &rect) const override
    {
        // The press drops the button, and its glow with it, by up to a point.
        const qreal reach = blur();
        return rect.united(
            rect.translated(0, buttonGlowDrop + 1).adjusted(-reach, -reach, reach, reach));
    }

protected:
    void draw(QPainter *painter) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1;
        const qreal radius = button_->buttonStyle().radius();
        const QColor color = TL::accent.resolve(button_, buttonGlowOpacity);
        // Past its corners and the blur's reach the glow is the same all along the button: it
        // is blurred once for a button just wider than that, of this height, and stretched by its
        // middle column to each width (a new title, a new text size) without blurring again.
        const int side = 2 * int(blur()) + int(std::ceil(radius));
        const int narrow = 2 * (side - int(blur())) + 1;
        const QPointF at(-blur(), -blur() + buttonGlowDrop + button_->pressProgress());
        if (button_->width() <= narrow) {
            painter->drawPixmap(
                at, introShadow(QSizeF(button_->size()), radius, color, blur(), ratio));
        } else {
            const QPixmap glow
                = introShadow(QSizeF(narrow, button_->height()), radius, color, blur(), ratio);
            painter->save();
            painter->translate(at);
            qDrawBorderPixmap(painter,
                QRect(
                    0, 0, button_->width() + 2 * int(blur()), button_->height() + 2 * int(blur())),
                QMargins(side, 0, side, 0), glow);
            painter->restore();
        }
        // The face from a picture of the button, kept until it changes. Drawn through the
        // source directly, a button inside a widget that is drawn into a picture (a transition's
        // frames) lands as far again from its place as it stands in that widget, and only its
        // glow shows where it stands.
        QPoint offset;
        const QPixmap face = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        painter->drawPixmap(offset, face);
    }

private:
    // The design's glow radius is where the glow has mostly faded; a blur spreads about half as
    // far as it reaches.
    static constexpr qreal blur() { return 2 * buttonGlowRadius; }

    TLButton *button_;
};

} // namespace

int TLButtonStyle::height() const
{
    return size == Size::large ? TLControl::heightLarge : TLControl::height;
}

int TLButtonStyle::horizontalPadding() const
{
    return size == Size::large ? 18 : TLSpace::s14;
}

qreal TLButtonStyle::radius() const
{
    return size == Size::large ? TLRadius::controlLarge : TLRadius::control;
}

QFont::Weight TLButtonStyle::weight() const
{
    return kind == Kind::primary || size == Size::large ? QFont::DemiBold : QFont::Medium;
}

TLScaledFont TLButtonStyle::font() const
{
    return TLFont::font(buttonBaseSize, weight());
}

bool TLButtonStyle::glows() const
{
    return kind == Kind::primary && size == Size::large;
}

TLColor TLButtonStyle::textColor() const
{
    switch (kind) {
    case Kind::primary:
        return TL::onAccent;
    case Kind::secondary:
        return TL::textPrimary;
    case Kind::reject:
        return TL::rejectText;
    case Kind::ghost:
        return TL::textSecondary;
    }
    return TL::textPrimary;
}

std::optional<TLColor> TLButtonStyle::fill(bool pressed) const
{
    switch (kind) {
    case Kind::primary:
        return pressed ? TL::accentStrong : TL::accent;
    case Kind::secondary:
    case Kind::reject:
        return pressed ? TL::controlFillPressed : TL::controlFill;
    case Kind::ghost:
        return pressed ? std::optional<TLColor>(TL::controlFill) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<TLColor> TLButtonStyle::border() const
{
    switch (kind) {
    case Kind::primary:
        return TL::accentStrong;
    case Kind::secondary:
    case Kind::reject:
        return TL::controlEdge;
    case Kind::ghost:
        return std::nullopt;
    }
    return std::nullopt;
}

TLButton::TLButton(const QString &title, TLButtonStyle style, QWidget *parent)
    : QPushButton(title, parent), style_(style), press_(new QVariantAnimation(this))
{
    // Shrinkable down to the minimum, where a key hint gives way; without one that is the hint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    TLFont::set(this, style_.font());
    TLMotion::apply(*press_, TLMotion::fast());
    connect(press_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        pressProgress_ = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animatePress(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePress(false); });
    applyGlow();
}

void TLButton::setButtonStyle(TLButtonStyle style)
{
    if (style_ == style)
        return;
    style_ = style;
    TLFont::set(this, style_.font());
    applyGlow();
    updateGeometry();
    update();
}

void TLButton::setSymbol(const std::optional<TLSymbol> &symbol)
{
    symbol_ = symbol;
    updateGeometry();
    update();
}

void TLButton::setKeyHint(const QString &keys)
{
    keyHint_ = keys;
    // Short of room the hint gives way; the title never does.
    setProperty(TLElide::property, !keyHint_.isEmpty());
    updateGeometry();
    update();
}

void TLButton::setWrapsTitle(bool wraps)
{
    if (wrapsTitle_ == wraps)
        return;
    wrapsTitle_ = wraps;
    // Taller as its lines need: the height follows the width.
    QSizePolicy policy(QSizePolicy::Preferred, wraps ? QSizePolicy::Minimum : QSizePolicy::Fixed);
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

namespace {

// Lays the title out at word boundaries in lines of `width`, each centred; answers the height
// used.
qreal buttonLines(QTextLayout &layout, qreal width)
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    return tlLayLines(layout, option, width);
}

} // namespace

int TLButton::titleRoom(int width) const
{
    const int symbol = symbol_ ? TLIcon::side(buttonBaseSize) + buttonSymbolGap : 0;
    return std::max(1, width - 2 * style_.horizontalPadding() - symbol);
}

int TLButton::titleHeight(int room) const
{
    QTextLayout layout(text(), font());
    return static_cast<int>(std::ceil(buttonLines(layout, room)));
}

bool TLButton::hintBelow(int width) const
{
    return wrapsTitle_ && !keyHint_.isEmpty() && width < sizeHint().width();
}

int TLButton::heightForWidth(int width) const
{
    const int room = titleRoom(width);
    const bool below = hintBelow(width);
    // Where the title fits on one line (as it is drawn) the button is as tall as its size;
    // each further line adds its height, the padding around a single line kept around all.
    if (!wrapsTitle_ || (tlTextWidth(font(), text()) <= room && !below))
        return style_.height();
    const int oneLine = titleHeight(QWIDGETSIZE_MAX);
    const int hint = below ? QFontMetrics(KeyHint::font()).lineSpacing() : 0;
    return std::max(style_.height(), style_.height() - oneLine + titleHeight(room) + hint);
}

void TLButton::animatePress(bool down)
{
    press_->stop();
    press_->setStartValue(pressProgress_);
    press_->setEndValue(down ? 1.0 : 0.0);
    press_->start();
}

void TLButton::applyGlow()
{
    if (!style_.glows() || !isEnabled()) {
        setGraphicsEffect(nullptr);
        return;
    }
    if (!dynamic_cast<ButtonGlow *>(graphicsEffect()))
        setGraphicsEffect(new ButtonGlow(this));
}

QSize TLButton::sizeHint() const
{
    // The title on one line, then the hint beside it.
    int width = tlTextWidth(font(), text());
    if (symbol_)
        width += TLIcon::side(buttonBaseSize) + buttonSymbolGap;
    QSize hint(width + 2 * style_.horizontalPadding(), style_.height());
    if (!keyHint_.isEmpty())
        hint.rwidth() += buttonHintGap + tlTextWidth(KeyHint::font(), keyHint_);
    return hint;
}

QSize TLButton::minimumSizeHint() const
{
    if (!wrapsTitle_) {
        QSize hint = sizeHint();
        if (!keyHint_.isEmpty())
            hint.rwidth() -= buttonHintGap + tlTextWidth(KeyHint::font(), keyHint_);
        return hint;
    }
    // Its widest word on a line of its own, and its key hint on one under the title.
    int width = keyHint_.isEmpty() ? 0 : tlTextWidth(KeyHint::font(), keyHint_);
    for (const QString &word : text().split(u' ', Qt::SkipEmptyParts))
        width = std::max(width, tlTextWidth(font(), word));
    if (symbol_)
        width += TLIcon::side(buttonBaseSize) + buttonSymbolGap;
    // One line high, as a wrapping label's least size is: how many lines it takes is for the
    // width it is given (heightForWidth). The lines of its narrowest width would be kept by
    // every column that holds it, wherever that column is wide enough for one.
    return QSize(width + 2 * style_.horizontalPadding(), style_.height());
}

void TLButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A press that was under way when the button went off ends at rest.
        if (!isEnabled()) {
            press_->stop();
            pressProgress_ = 0;
        }
        applyGlow();
        update();
    }
}

void TLButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(buttonDisabledOpacity);
    painter.translate(0, pressProgress_); // the 1-point drop while pressed

    const QRectF frame(rect());
    const std::optional<TLColor> rest = style_.fill(false);
    const std::optional<TLColor> down = style_.fill(true);
    const QColor fill
        = tlMix(buttonResolve(rest, down, this), buttonResolve(down, rest, this), pressProgress_);
    const std::optional<TLColor> border = style_.border();
    tlOutlined(painter, frame, style_.radius(), fill,
        border ? border->resolve(this) : QColor(Qt::transparent));
    if (isEnabled() && TLFocus::visible(this))
        TLFocus::paintRing(painter, frame, style_.radius(), this);

    // The label: symbol, title, hint, centred together.
    const QFontMetrics metrics(font());
    const int symbolSide = symbol_ ? TLIcon::side(buttonBaseSize) : 0;
    const QFont hintFont = KeyHint::font();
    const bool showsHint = !keyHint_.isEmpty() && width() >= sizeHint().width();
    const int hintWidth = showsHint ? tlTextWidth(hintFont, keyHint_) : 0;
    const int extras = (symbol_ ? symbolSide + buttonSymbolGap : 0)
        + (showsHint ? buttonHintGap + hintWidth : 0);
    const int room = std::max(0, width() - 2 * style_.horizontalPadding() - extras);
    // Elided only when narrower than its size hint.
    const QString title = tlTextWidth(font(), text()) <= room
        ? text()
        : metrics.elidedText(text(), Qt::ElideRight, room);
    const QColor textColor = style_.textColor().resolve(this);
    const bool below = hintBelow(width());
    if (wrapsTitle_ && (tlTextWidth(font(), text()) > room || below)) {
        // On lines of their own, centred, the symbol beside them; the key hint, where it has no
        // room beside the title, on a line of its own under it.
        QTextLayout layout(text(), font());
        const qreal used = buttonLines(layout, room);
        const int belowWidth = below ? tlTextWidth(hintFont, keyHint_) : 0;
        const qreal hintHeight = below ? QFontMetrics(hintFont).lineSpacing() : 0;
        qreal widest = belowWidth;
        for (int i = 0; i < layout.lineCount(); ++i)
            widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
        const qreal symbolRoom = symbol_ ? symbolSide + buttonSymbolGap : 0;
        const qreal left = (width() - symbolRoom - widest) / 2.0;
        if (symbol_) {
            TLIcon::paint(painter,
                QRectF(left, (height() - symbolSide) / 2.0, symbolSide, symbolSide), *symbol_,
                textColor);
        }
        painter.setPen(textColor);
        // The lines are centred in the room; the block sits after the symbol.
        const qreal top = (height() - used - hintHeight) / 2.0;
        layout.draw(&painter, QPointF(left + symbolRoom - (room - widest) / 2.0, top));
        if (below) {
            painter.setFont(hintFont);
            painter.setPen(
                KeyHint::color(style_.kind == TLButtonStyle::Kind::primary).resolve(this));
            painter.drawText(QRectF(left + symbolRoom + (widest - belowWidth) / 2.0, top + used,
                                 belowWidth + 1, hintHeight),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, keyHint_);
        }
        return;
    }
    const int titleWidth = tlTextWidth(font(), title);
    const int content = extras + titleWidth;
    qreal x = (width() - content) / 2.0;

    if (symbol_) {
        TLIcon::paint(painter, QRectF(x, (height() - symbolSide) / 2.0, symbolSide, symbolSide),
            *symbol_, textColor);
        x += symbolSide + buttonSymbolGap;
    }
    painter.setFont(font());
    painter.setPen(textColor);
    painter.drawText(QRectF(x, 0, titleWidth + 1, height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    x += titleWidth;
    if (showsHint) {
        x += buttonHintGap;
        painter.setFont(hintFont);
        painter.setPen(KeyHint::color(style_.kind == TLButtonStyle::Kind::primary).resolve(this));
        painter.drawText(QRectF(x, 0, hintWidth + 1, height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, keyHint_);
    }
}

KeyHint::KeyHint(const QString &keys, bool onAccent, QWidget *parent)
    : TLLabel(keys, font(), color(onAccent), parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

TLScaledFont KeyHint::font()
{
    return TLFont::of(TLText::keyHint);
}

TLColor KeyHint::color(bool onAccent)
{
    return onAccent ? TL::onAccent : TL::textTertiary;
}

QString KeyHint::keys(const QKeySequence &shortcut)
{
    if (shortcut.isEmpty())
        return {};
    const QKeyCombination combination = shortcut[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    QStringList parts;
    if (modifiers & Qt::ControlModifier)
        parts.append(QStringLiteral("Ctrl"));
    if (modifiers & Qt::AltModifier)
        parts.append(QStringLiteral("Alt"));
    if (modifiers & Qt::ShiftModifier)
        parts.append(QStringLiteral("Shift"));
    if (modifiers & Qt::MetaModifier)
        parts.append(QStringLiteral("Meta"));
    const Qt::Key key = combination.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        parts.append(QStringLiteral("↩"));
    else
        parts.append(QKeySequence(key).toString(QKeySequence::PortableText));
    return parts.join(u'+');
}

namespace {

TLScaledFont promptFont()
{
    return TLFont::of(TLText::eyebrow);
}

constexpr int promptCursorGap = 3;
constexpr QSize promptCursorSize{7, 13};

} // namespace

PromptLabel::PromptLabel(const QString &text, const TLColor &color, bool cursor, QWidget *parent)
    : QWidget(parent), text_(text), color_(color), cursor_(cursor)
{
    TLFont::set(this, promptFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Read out as the text alone: the prompt glyphs are decoration.
    setAccessibleName(text_);
}

QString PromptLabel::shownText() const
{
    return QStringLiteral("›_ ") + text_;
}

int PromptLabel::textHeight() const
{
    // The underscore is drawn below the baseline, at some sizes lower than the font's descent
    // reaches: the line is as tall as its ink, so it is never cut at the bottom.
    const QFontMetrics metrics(font());
    const QRect ink = metrics.tightBoundingRect(shownText());
    return std::max(metrics.height(), metrics.ascent() + ink.bottom() + 1);
}

int PromptLabel::baseline() const
{
    return (height() - textHeight()) / 2 + QFontMetrics(font()).ascent();
}

QSize PromptLabel::sizeHint() const
{
    int width = tlTextWidth(font(), shownText());
    if (cursor_)
        width += promptCursorGap + promptCursorSize.width();
    return QSize(width, std::max(textHeight(), promptCursorSize.height()));
}

QRect PromptLabel::cursorRect() const
{
    if (!cursor_)
        return {};
    const int x = tlTextWidth(font(), shownText()) + promptCursorGap;
    return QRect(QPoint(x, (height() - promptCursorSize.height()) / 2), promptCursorSize);
}

void PromptLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = color_.resolve(this);
    painter.setFont(font());
    painter.setPen(color);
    painter.drawText(QPoint(0, baseline()), shownText());
    if (cursor_)
        painter.fillRect(cursorRect(), color);
}

Eyebrow::Eyebrow(const QString &text, const TLColor &color, QWidget *parent)
    : TLLabel(QLocale().toUpper(text), font(), color, parent)
{ }

TLScaledFont Eyebrow::font()
{
    return promptFont();
}

} // namespace tolvane
