/*
 * Paints a two-state button entirely by hand from its enabled, checked and focus state, and holds
 * no state of its own. The checked flag lives in QAbstractButton, which toggles it on a click and
 * repaints, so each paint just reads it to pick the track colour and the knob's end.
 */
#include "app/design/switch.h"

#include "app/design/accessibility.h"
#include "app/design/card.h"
#include "app/design/color.h"
#include "app/design/focus.h"
#include "app/design/metrics.h"
#include "app/design/painting.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace tolvane {

namespace {

// As a disabled button.
constexpr qreal switchDisabledOpacity = 0.4;

} // namespace

TLSwitch::TLSwitch(QWidget *parent) : QAbstractButton(parent)
{
    // Without this a click would not toggle the button, and isChecked() would stay false.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    TLAccessible::setRole(this, QAccessible::CheckBox);
}

QSize TLSwitch::sizeHint() const
{
    return {TLControl::switchWidth, TLControl::switchHeight};
}

bool TLSwitch::hitButton(const QPoint &position) const
{
    return rect().contains(position);
}

void TLSwitch::paintEvent(QPaintEvent *)
{
    const int inset = TLControl::switchKnobInset;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(switchDisabledOpacity);
    // The half-pixel inset centres the one-pixel edge stroke on whole pixels and keeps it inside
    // the widget.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? TL::accent.resolve(this) : TL::track.resolve(this));
    painter.drawPath(tlRoundedRect(track, radius));
    if (!isChecked()) {
        // Off, the control's edge keeps the switch readable on any card.
        painter.setPen(QPen(TL::controlEdge.resolve(this), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tlRoundedRect(track, radius));
    }
    // The knob's diameter follows from the track, not from the widget. In a 40 by 24 widget with
    // an inset of 2, the track is 23 high and the knob 19, so x is 2.5 when off and 18.5 when on.
    const qreal side = track.height() - 2 * inset;
    const qreal x = isChecked() ? track.right() - inset - side : track.left() + inset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(TL::onAccent.resolve(this));
    painter.drawEllipse(QRectF(x, track.top() + inset, side, side));
    painter.setOpacity(1);
    if (isEnabled() && TLFocus::visible(this))
        TLFocus::paintRing(painter, QRectF(rect()), radius, this);
}

} // namespace tolvane
