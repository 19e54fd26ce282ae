/*
 * Paints the sign-in screen's controls by hand, from the spinner and buttons to the card and the
 * place of the brand mark. What lies outside a widget's own rectangle is left to one further back:
 * the e-mail field only reports focus changes, and the card repaints and draws the ring around it,
 * while the mark block hands out its glow and shadow as pixmaps. The card's face, the glow and the
 * shadow are kept as pictures between paints, so only what moves or follows focus is drawn afresh.
 */
#include "app/signin/signin_widgets.h"

#include "app/design/accessibility.h"
#include "app/design/animated_mark.h"
#include "app/design/card.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/intro_motion.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/symbol_view.h"
#include "app/signin/signin_style.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRadialGradient>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

#include <cmath>

namespace tolvane {

using namespace literals;

namespace {

constexpr qreal signInControlHeight = 46;
constexpr qreal signInControlRadius = 10;

} // namespace

SignInSpinner::SignInSpinner(const TLColor &color, QWidget *parent)
    : QWidget(parent), color_(color), ticker_(new IntroTicker(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SignInSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ticker_->setRunning(true);
}

void SignInSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    ticker_->setRunning(false);
}

void SignInSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // For the 16 by 16 hint, side is 13 and the ring starts at 1.5. The pen is 2 wide and reaches
    // 1 beyond the ring, so the stroke stays 0.5 inside the edge.
    const qreal side = std::min(width(), height()) - 3;
    const QRectF ring((width() - side) / 2, (height() - side) / 2, side, side);
    QColor faint = color_.resolve(this);
    faint.setAlphaF(faint.alphaF() * 0.25);
    painter.setPen(QPen(faint, 2));
    painter.drawEllipse(ring);
    // One turn a second.
    const qreal turn = std::fmod(IntroClock::now(), 1.0);
    // Qt counts arc angles in sixteenths of a degree from three o'clock, anticlockwise when
    // positive, so the minus sign makes the arc turn clockwise. At a clock reading of 2.25, turn
    // is 0.25 and the arc starts at -90 degrees, six o'clock.
    painter.setPen(QPen(color_.resolve(this), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, int(-turn * 360 * 16), 100 * 16);
}

// The colour given matters only to the text kind; a primary button paints itself in the accent
// colours. Only a primary button has a spinner, so spinner_ stays null for the text kind and must
// be checked before use.
SignInButton::SignInButton(Kind kind, const QString &title, const TLColor &color, QWidget *parent)
    : QAbstractButton(parent), kind_(kind), color_(color)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    if (kind_ == Kind::primary) {
        TLFont::set(this, TLFont::of(SignInStyle::primaryButton));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        spinner_ = new SignInSpinner(TL::brand::light, this);
        spinner_->hide();
    } else {
        TLFont::set(this, TLFont::of(SignInStyle::textButton));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
}

// Changes only what is painted: the button can still be clicked unless the caller disables it. A
// text button goes on showing its title while busy.
void SignInButton::setBusy(bool busy)
{
    if (busy_ == busy)
        return;
    busy_ = busy;
    if (spinner_) {
        // Shown before it is centred: a child outside a layout takes its size hint when first
        // shown, and the position is worked out from that size.
        spinner_->setVisible(busy_);
        spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
    }
    update();
}

QSize SignInButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    if (kind_ == Kind::primary)
        return {metrics.horizontalAdvance(text()) + 32, int(signInControlHeight)};
    return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 4};
}

QSize SignInButton::minimumSizeHint() const
{
    return sizeHint();
}

void SignInButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void SignInButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = QRectF(rect());
    if (kind_ == Kind::primary) {
        // The button has no resize handler, so the spinner is centred again on each paint; moving
        // it to where it already is does nothing.
        if (spinner_)
            spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
        const bool on = isEnabled();
        qreal fill = on ? 1.0 : 0.35;
        if (on && isDown())
            fill = 0.85;
        painter.fillPath(tlRoundedRect(box, signInControlRadius), TL::accent.resolve(this, fill));
        // A pen 1 wide covers half a pixel on both sides of its path, so the path is inset by 0.5
        // to keep the border inside the box. The radius drops from 10 to 9.5 so both curves share
        // a centre.
        painter.strokePath(
            tlRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), signInControlRadius - 0.5),
            QPen(TL::accentStrong.resolve(this, on ? 1.0 : 0.30), 1));
        if (on && TLFocus::visible(this))
            TLFocus::paintRing(painter, box, signInControlRadius, this);
        if (!busy_) {
            painter.setPen(TL::brand::light.resolve(this, on ? 1.0 : 0.6));
            painter.setFont(font());
            painter.drawText(box, Qt::AlignCenter, text());
        }
        return;
    }
    QColor color = color_.resolve(this, isEnabled() ? 1.0 : 0.5);
    if (isDown())
        color.setAlphaF(color.alphaF() * 0.7);
    painter.setPen(color);
    QFont drawn = font();
    drawn.setUnderline(underMouse() || hasFocus());
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, box, TLRadius::tag, this);
    painter.setFont(drawn);
    painter.drawText(box, Qt::AlignCenter, text());
}

SignInErrorRow::SignInErrorRow(QWidget *parent)
    : QWidget(parent),
      label_(new TLLabel(QString(), TLFont::of(SignInStyle::error), TL::dangerText))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(SignInStyle::errorGap);
    auto *symbol
        = new TLSymbolView("exclamationmark.circle"_sym, 13, TL::dangerText, TLIcon::Weight::bold);
    // The symbol sits on the first line of the text.
    const int lift = (QFontMetrics(label_->font()).height() - symbol->sizeHint().height()) / 2;
    // If a text line is 19 high and the symbol 13, lift is 3. A symbol taller than the line gives
    // a negative lift, taken as 0. The stretch holds the symbol at the top when the text wraps.
    auto *symbolColumn = new QVBoxLayout;
    symbolColumn->setContentsMargins(0, std::max(lift, 0), 0, 0);
    symbolColumn->addWidget(symbol);
    symbolColumn->addStretch();
    row->addLayout(symbolColumn);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label_, 1);
}

void SignInErrorRow::setText(const QString &text)
{
    label_->setText(text);
    label_->setAccessibleName(text);
    TLAccessible::announce(this, text);
}

QString SignInErrorRow::text() const
{
    return label_->text();
}

SignInEmailField::SignInEmailField(QWidget *parent) : QWidget(parent), edit_(new QLineEdit(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(SignInStyle::emailFieldInsets);
    layout->addWidget(edit_);
    edit_->setFrame(false);
    TLFont::set(edit_, TLFont::of(SignInStyle::emailField));
    edit_->setInputMethodHints(
        Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // The well behind it is this widget's; the edit draws only its text.
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    edit_->setPalette(palette);
    edit_->installEventFilter(this);
}

bool SignInEmailField::hasFocusRing() const
{
    return TLFocus::visible(edit_) && isVisible();
}

// `field` must be in the painter's coordinates. Were the ring 2 wide and the halo 3, the rectangle
// would grow by 5 on each side and the radius from 10 to 15, keeping an even distance round the
// corners.
void SignInEmailField::paintFocusRing(QPainter &painter, const QRectF &field, const QWidget *widget)
{
    // The design's ring, just outside the field's own edge.
    const qreal reach = TLControl::focusRingWidth + TLControl::focusHaloWidth;
    TLFocus::paintRing(
        painter, field.adjusted(-reach, -reach, reach, reach), signInControlRadius + reach, widget);
}

QSize SignInEmailField::sizeHint() const
{
    return {200, int(signInControlHeight)};
}

QSize SignInEmailField::minimumSizeHint() const
{
    return {80, int(signInControlHeight)};
}

bool SignInEmailField::eventFilter(QObject *watched, QEvent *event)
{
    // The keyboard focus goes to the inner edit, so this widget learns of it only through the
    // filter. The event is passed on for the edit to handle.
    if (watched == edit_
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update();
        emit focusChanged();
    }
    return QWidget::eventFilter(watched, event);
}

void SignInEmailField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF field = QRectF(rect());
    painter.fillPath(tlRoundedRect(field, signInControlRadius), TL::well.resolve(this));
    painter.strokePath(
        tlRoundedRect(field.adjusted(0.5, 0.5, -0.5, -0.5), signInControlRadius - 0.5),
        QPen(edit_->hasFocus() ? TL::accent.resolve(this) : TL::hairline.resolve(this), 1));
}

SignInCard::SignInCard(QWidget *parent) : QWidget(parent) { }

// `field` must not be null and must lie within this card at some depth, since paintEvent() uses
// mapTo(), which works only towards an ancestor. The connection is needed because the field's own
// update() can't repaint a ring outside it.
void SignInCard::setRingField(SignInEmailField *field)
{
    ringField_ = field;
    connect(field, &SignInEmailField::focusChanged, this, qOverload<>(&QWidget::update));
}

void SignInCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The face's colours are resolved against this widget, but the picture is asked for by size
    // and pixel ratio alone, so a palette change has to empty it.
    if (event->type() == QEvent::PaletteChange)
        face_.clear();
}

void SignInCard::paintFace(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const QPainterPath shape = tlRoundedRect(box, radius);
    // A stand-in for a frosted material: the raised surface, translucent, then a white veil.
    painter.fillPath(shape, TL::surface.resolve(this, 0.55));
    painter.fillPath(shape, TL::brand::at(TL::brand::light, 0.03));
    QLinearGradient edge(box.topLeft(), box.bottomRight());
    edge.setColorAt(0, TL::brand::at(TL::brand::light, 0.28));
    edge.setColorAt(0.5, TL::brand::at(TL::brand::indigoLight, 0.35));
    edge.setColorAt(1, TL::brand::at(TL::brand::light, 0.05));
    painter.strokePath(
        tlRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5), QPen(QBrush(edge), 1));
}

void SignInCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(QPointF(),
        face_.picture(size(), devicePixelRatioF(), [this](QPainter &face) { paintFace(face); }));
    painter.setRenderHint(QPainter::Antialiasing);
    if (ringField_ && ringField_->hasFocusRing()) {
        const QRectF field(
            QRectF(ringField_->rect()).translated(ringField_->mapTo(this, QPoint(0, 0))));
        SignInEmailField::paintFocusRing(painter, field, this);
    }
}

SignInMarkBlock::SignInMarkBlock(bool large, QWidget *parent)
    : QWidget(parent), large_(large), mark_(new AnimatedMark(large ? 84 : 56, this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize SignInMarkBlock::sizeHint() const
{
    return {mark_->sizeHint().width(), large_ ? 150 : 96};
}

// For the large mark the square is 190, its centre 95 and the gradient's radius 90. The light is
// at full strength up to 4 from the centre, stop 4 / 90 or about 0.04, and gone at 90. Beyond the
// last stop the gradient stays clear, so the circle's edge at 95 doesn't show.
const QPixmap &SignInMarkBlock::glow(qreal devicePixelRatio)
{
    const int side = int(glowDiameter());
    return glow_.picture(QSize(side, side), devicePixelRatio, [this, side](QPainter &layer) {
        layer.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(side / 2.0, side / 2.0);
        QRadialGradient light(centre, glowRadius());
        light.setColorAt(4 / glowRadius(), TL::brand::at(TL::brand::indigoLight, 0.55));
        light.setColorAt(1, TL::brand::at(TL::brand::indigoLight, 0));
        layer.setPen(Qt::NoPen);
        layer.setBrush(light);
        layer.drawEllipse(centre, side / 2.0, side / 2.0);
    });
}

// With a tile of 84, a blur of 20 and a ratio of 2, the pixmap is (84 + 40) * 2 = 248 pixels wide.
// The ratio is compared as well because another blur and ratio can give the same pixel size. The
// returned reference is to shadow_ itself, so a later call with other values changes what it
// shows.
const QPixmap &SignInMarkBlock::shadow(qreal blur, qreal devicePixelRatio)
{
    const qreal side = mark_->tileSize();
    const QSizeF expected = QSizeF(side + 2 * blur, side + 2 * blur) * devicePixelRatio;
    if (shadow_.isNull() || shadow_.devicePixelRatio() != devicePixelRatio
        || shadow_.size() != expected.toSize()) {
        shadow_ = introShadow(QSizeF(side, side), mark_->cornerRadius(),
            TL::brand::at(TL::brand::indigoLight, 0.6), blur, devicePixelRatio);
    }
    return shadow_;
}

void SignInMarkBlock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize side = mark_->sizeHint();
    mark_->setGeometry(
        QRect(QPoint((width() - side.width()) / 2, (height() - side.height()) / 2), side));
}

} // namespace tolvane
