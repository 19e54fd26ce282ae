/*
 * Shows a code as a row of painted boxes while a nearly transparent QLineEdit holds the text and
 * the keyboard focus. A change of text reaches filterField(), which filters it unless writing_
 * says the code itself wrote it, then updates the boxes and emits codeChanged. A change of focus
 * comes through the event filter instead. Both lead to noteBoxes(), which compares each box with
 * its entry in states_, stamps the ones that differ and starts the ticker; paintEvent() works out
 * the transition from those stamps.
 */
#include "app/signin/code_boxes.h"

#include "app/design/appearance.h"
#include "app/design/card.h"
#include "app/design/color.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/intro_motion.h"
#include "app/design/motion.h"
#include "app/design/painting.h"
#include "app/signin/signin_form.h"
#include "app/signin/signin_text.h"
#include "core/util/graphemes.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLineEdit>

namespace tolvane {

namespace {

constexpr qreal codeBoxWidth = 44;
constexpr qreal codeBoxHeight = 52;
constexpr qreal codeBoxGap = 8;
constexpr qreal codeBoxRadius = 10;
constexpr qreal codeBoxFontSize = 22;

} // namespace

CodeBoxes::CodeBoxes(int length, QWidget *parent)
    : QWidget(parent),
      length_(std::max(length, 1)),
      field_(new QLineEdit(this)),
      ticker_(new IntroTicker(this))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    field_->setObjectName(QStringLiteral("codeField"));
    field_->setAccessibleName(SignInText::tr("Six digit code"));
    field_->setFrame(false);
    field_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
    field_->setContextMenuPolicy(Qt::NoContextMenu);
    // Present and able to take focus, but practically invisible; clicks land on the boxes.
    auto *veil = new QGraphicsOpacityEffect(field_);
    veil->setOpacity(0.01);
    field_->setGraphicsEffect(veil);
    field_->setAttribute(Qt::WA_TransparentForMouseEvents);
    field_->installEventFilter(this);

    connect(field_, &QLineEdit::textChanged, this, &CodeBoxes::filterField);
    // The boxes show no caret: typing always goes after the last digit.
    connect(field_, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
        // Setting the position emits this signal again; the test ends that second round, since the
        // caret is then at the end.
        if (position != field_->text().size())
            field_->setCursorPosition(int(field_->text().size()));
    });
    connect(ticker_, &IntroTicker::tick, this, [this] {
        const qreal now = IntroClock::now();
        const qreal duration = TLMotion::fast().durationMs / 1000.0;
        bool moving = false;
        for (const BoxState &state : states_)
            moving = moving || (state.changedAt >= 0 && now - state.changedAt < duration);
        if (!moving)
            ticker_->setRunning(false);
    });
    // noteBoxes() indexes states_ up to length_, so the list must have its full size first.
    states_.resize(length_);
    noteBoxes();
}

QString CodeBoxes::code() const
{
    return field_->text();
}

// A new value skips the filter because writing_ is set, but still passes through filterField(), so
// codeChanged is emitted for it as well. The value the field already holds emits nothing.
void CodeBoxes::setCode(const QString &code)
{
    if (field_->text() == code)
        return;
    writing_ = true;
    field_->setText(code);
    writing_ = false;
    noteBoxes();
}

// Text that the filter changes is not reported itself. If "12" becomes "12x", the field is set
// back to "12", the nested call sees writing_ and reports "12", and the outer call returns.
// Listeners can therefore get the same code twice in a row.
void CodeBoxes::filterField(const QString &text)
{
    if (!writing_) {
        const QString kept = CodeEntry::filter(text, length_);
        if (kept != text) {
            // Written back once: the change it makes comes here again and is reported then.
            writing_ = true;
            field_->setText(kept);
            writing_ = false;
            return;
        }
    }
    noteBoxes();
    emit codeChanged(text);
}

void CodeBoxes::focusField()
{
    field_->setFocus(Qt::OtherFocusReason);
    field_->setCursorPosition(int(field_->text().size()));
}

// The index must not be negative; one past the entered characters gives the dot.
QString CodeBoxes::boxText(int index) const
{
    const QStringList characters = Graphemes::split(code());
    return index < characters.size() ? characters.at(index) : QStringLiteral("\u00B7");
}

bool CodeBoxes::isFilled(int index) const
{
    return index < CodeEntry::characterCount(code());
}

// With six boxes, two digits make index 2 active. Six digits would give index 6, so the minimum
// holds it at 5, and the last box is then both filled and active.
bool CodeBoxes::isActive(int index) const
{
    return field_->hasFocus() && index == std::min(length_ - 1, CodeEntry::characterCount(code()));
}

void CodeBoxes::noteBoxes()
{
    const qreal now = IntroClock::now();
    const bool animate = !TLAppearance::reduceMotion() && isVisible();
    bool changed = false;
    for (int i = 0; i < length_; ++i) {
        BoxState &state = states_[i];
        const bool active = isActive(i);
        const bool filled = isFilled(i);
        if (state.active == active && state.filled == filled)
            continue;
        state.active = active;
        state.filled = filled;
        // A stamp of -1 means there is no transition to run, and painting takes the box as
        // finished. It is used under Reduce Motion and while the widget is not visible.
        state.changedAt = animate ? now : -1;
        changed = true;
    }
    if (changed && animate)
        ticker_->setRunning(true);
    // Repaints even if no state changed: going from "12" to "13" leaves the same boxes filled and
    // active but shows another digit.
    update();
}

QSize CodeBoxes::sizeHint() const
{
    return {int(length_ * codeBoxWidth + (length_ - 1) * codeBoxGap), int(codeBoxHeight)};
}

// Centres the row in whatever width the widget has. Six boxes take 6 * 44 + 5 * 8 = 304 points, so
// at a width of 324 the row starts at 10 and box 2 at 114.
QRectF CodeBoxes::boxRect(int index) const
{
    const qreal row = length_ * codeBoxWidth + (length_ - 1) * codeBoxGap;
    const qreal left = (width() - row) / 2;
    return {left + index * (codeBoxWidth + codeBoxGap), (height() - codeBoxHeight) / 2,
        codeBoxWidth, codeBoxHeight};
}

void CodeBoxes::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The field covers the whole row but lets mouse events through, so clicks still arrive at
    // mousePressEvent().
    field_->setGeometry(rect());
}

void CodeBoxes::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        focusField();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Focus decides which box is active without any change of text, so the boxes must be checked here
// too. The event is only observed, and the base class's answer is passed on.
bool CodeBoxes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field_
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        noteBoxes();
    return QWidget::eventFilter(watched, event);
}

void CodeBoxes::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    TLScaledFont font = TLFont::font(codeBoxFontSize, QFont::Medium, TLFont::Design::monospaced);
    painter.setFont(font);

    const TLAnimation &fast = TLMotion::fast();
    const qreal now = IntroClock::now();
    // Split once for all the boxes; boxText() would split the code again for each one.
    const QStringList characters = Graphemes::split(code());
    for (int i = 0; i < length_; ++i) {
        const BoxState &state = states_[i];
        // 0 → 1 through the change that made the box what it is now.
        const qreal p = state.changedAt < 0
            ? 1
            : fast.curve.valueForProgress(
                std::clamp((now - state.changedAt) / (fast.durationMs / 1000.0), 0.0, 1.0));
        const QRectF box = boxRect(i);
        painter.fillPath(tlRoundedRect(box, codeBoxRadius), TL::well.resolve(this));

        const QColor accent = TL::accent.resolve(this);
        const QColor hairline = TL::hairline.resolve(this);
        const qreal activeness = state.active ? p : 1 - p;
        const qreal borderWidth = 1 + activeness;
        const QColor border = tlMix(hairline, accent, activeness);
        // A stroke is centred on its path, so moving the path in by half the width keeps the
        // border inside the box. A width of 2 gives an inset of 1 and a radius of 9.
        const qreal inset = borderWidth / 2;
        painter.strokePath(
            tlRoundedRect(box.adjusted(inset, inset, -inset, -inset), codeBoxRadius - inset),
            QPen(border, borderWidth));

        if (state.active && TLFocus::visible(field_))
            TLFocus::paintRing(painter, box, codeBoxRadius, this);

        const QColor filled = TL::textPrimary.resolve(this);
        const QColor empty = TL::textFaint.resolve(this);
        const qreal fullness = state.filled ? p : 1 - p;
        painter.setPen(tlMix(empty, filled, fullness));
        const QString text = i < characters.size() ? characters.at(i) : QStringLiteral("\u00B7");
        painter.drawText(box, Qt::AlignCenter, text);
    }
}

} // namespace tolvane
