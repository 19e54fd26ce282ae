#pragma once

// Content that comes and goes: a widget fades in while it rises into its place, or a picture of
// it fades out over where it stood while it rises a little. Both draw through something that is
// gone once the motion settles (a graphics effect, a picture over the parent), so nothing at
// rest pays for them, and nothing moves under reduced motion.

class QWidget;

namespace tolvane {

struct TLAnimation;

namespace TLTransition {

// `widget` fades in from transparent while it rises `rise` points into its place. Nothing when
// motion is reduced or the widget already draws through an effect of its own.
void riseIn(QWidget *widget, qreal rise, const TLAnimation &motion);

// A picture of `widget` as it is drawn now fades out where it stands while it rises `rise`
// points; the widget itself may be hidden or deleted at once. Nothing when motion is reduced or
// the widget is not shown.
void fadeAway(QWidget *widget, qreal rise, const TLAnimation &motion);

// How many transitions are running now (tests wait for none).
int running();

} // namespace TLTransition

} // namespace tolvane
