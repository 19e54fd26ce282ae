#pragma once

// Content that comes and goes: a widget fades in while it rises into its place, or a picture of
// it fades out over where it stood while it rises a little. Both draw through something that is
// gone once the motion settles (a graphics effect, a picture over the parent), so nothing at
// rest pays for them, and nothing moves under reduced motion.

#include <optional>

class QString;
class QWidget;

namespace tolvane {

struct TLAnimation;

namespace TLTransition {

// `widget` fades in from transparent while it rises `rise` points into its place. Nothing when
// motion is reduced or the widget already draws through an effect of its own.
void riseIn(QWidget *widget, qreal rise, const TLAnimation &motion);

// A picture of `widget` as it is drawn now fades out where it stands while it rises `rise`
// points (sinks, when negative); the widget itself may be hidden or deleted at once. The picture
// stands in the widget's parent, or in `over`, an ancestor that keeps its place while the parent
// shrinks or goes. Nothing when motion is reduced or the widget is not shown.
void fadeAway(QWidget *widget, qreal rise, const TLAnimation &motion, QWidget *over = nullptr);

// A draft card that comes into a list fades in rising 8 points (standard); one that goes fades
// out rising 2 (quick), its picture in `over` when given (see fadeAway).
void cardComes(QWidget *card);
void cardGoes(QWidget *card, QWidget *over = nullptr);

// What `widget` shows changed while a rise over it runs (a part came in, or moved): the rise's
// picture is taken again at its next frame. Nothing when no rise stands over it.
void changedWithin(QWidget *widget);

// How many transitions are running now (tests wait for none).
int running();

// How a widget that comes, or a picture of one that went, is drawn now: its opacity and how far
// it stands below its place (above, when negative). Nothing for a widget drawn as it is.
struct Frame {
    qreal opacity = 1;
    qreal shift = 0;
};
std::optional<Frame> frameOf(const QWidget *widget);
// The picture of the widget named `name` that went, standing in `in` now; null when none.
QWidget *pictureOf(const QWidget *in, const QString &name);

} // namespace TLTransition

} // namespace tolvane
