#pragma once

// The keyboard focus ring. One look for every focusable control the design system owns, and for
// rows that screens paint themselves: a ring in TL::focusRing along the control's outline with a
// thin TL::focusHalo inside it, so it stands out from whatever the control is filled with (the
// accent included) and from whatever it sits on.
//
// The ring shows while focus came from the keyboard, as the desktop's own controls do: Tab and
// Shift+Tab, a shortcut, or a window that opened from a key press. A click that focuses a
// control shows none, and a click inside a control that shows one takes it away. The tracker
// that knows this is installed with the style (style.h); without it no ring shows.

#include <QtCore/QRectF>

class QPainter;
class QWidget;

namespace tolvane::TLFocus {

// Starts following how focus moves (an application-wide event filter). Idempotent.
void track();

// Whether `widget` has focus and that focus should show a ring.
bool visible(const QWidget *widget);

// The ring inside `rect`, whose corners have `radius`, in `widget`'s scheme. The ring takes the
// outermost TLControl::focusRingWidth points and the halo the next TLControl::focusHaloWidth;
// paint it after the control's fill and edge.
void paintRing(QPainter &painter, const QRectF &rect, qreal radius, const QWidget *widget);

// Has `ringing` painted again as the focus of `focused` (a text it rings) comes and goes, and as
// whether that focus came from the keys changes: a widget that paints the ring of what it holds.
void ringFollows(QWidget *ringing, QWidget *focused);

// For a widget that paints rows itself (a list delegate, a painted menu): the ring around the
// current row's `rect` when `view` shows keyboard focus.
void paintRowRing(QPainter &painter, const QRectF &rect, qreal radius, const QWidget *view);

} // namespace tolvane::TLFocus
