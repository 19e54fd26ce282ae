#pragma once

// Animations: an easing curve and a duration. Apply one with `TLMotion::apply`. Screens that
// have a still variant check TLAppearance::reduceMotion() and skip the animation when it is on.

#include <QtCore/QEasingCurve>

#include <functional>

class QVariantAnimation;

namespace tolvane {

struct TLAnimation {
    QEasingCurve curve;
    int durationMs = 0;
};

namespace TLMotion {
// Press and hover feedback of buttons and rows: bézier (0.2, 0.6), (0.2, 1.0) over 110 ms.
const TLAnimation &fast();
// Selection and highlight changes in lists: the same curve over 170 ms.
const TLAnimation &quick();
// Content transitions (steps, pages, expanding sections): (0.16, 1.0), (0.3, 1.0), 240 ms.
const TLAnimation &standard();
// Layout changes (the sidebar, switching a window's root content): the same curve, 360 ms.
const TLAnimation &slow();
// Moving draft cards: a spring of response 0.36 s and damping fraction 0.72, run until it
// settles within a thousandth of its target; it overshoots slightly, as springs do.
const TLAnimation &spring();

// Sets `animation`'s curve and duration.
void apply(QVariantAnimation &animation, const TLAnimation &motion);

// Makes `change` one animated change: while it runs, `ofChange` answers `motion`, so what
// follows the change on screen (a stage that gives way to the next one) moves with it.
void animated(const TLAnimation &motion, const std::function<void()> &change);
// The motion of the change being made now, else `otherwise`.
const TLAnimation &ofChange(const TLAnimation &otherwise);
} // namespace TLMotion

} // namespace tolvane
