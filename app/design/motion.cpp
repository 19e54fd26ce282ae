/*
 * Builds each shared motion once, in a function-local static, and hands it out by reference.
 * Beside them a plain pointer, shared by every caller, names the motion of the change being made:
 * animated sets it, runs the change and puts the previous one back, and ofChange reads it.
 */
#include "app/design/motion.h"

#include <QtCore/QPointF>
#include <QtCore/QVariantAnimation>

#include <cmath>
#include <numbers>

namespace tolvane::TLMotion {

namespace {

QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

// A damped spring released from 0 towards 1 at rest: angular frequency 2π / response,
// damping ratio 0.72 (underdamped).
constexpr double springResponse = 0.36;
constexpr double springDamping = 0.72;

double springOmega()
{
    return 2 * std::numbers::pi / springResponse;
}

// Time until the envelope falls under a thousandth.
double springSettleSeconds()
{
    // The envelope is e^(-decay · t) with decay 0.72 × 17.45 ≈ 12.57, so it reaches 1/1000 at
    // ln(1000) / 12.57 ≈ 0.55 s.
    return std::log(1000.0) / (springDamping * springOmega());
}

qreal springProgress(qreal progress)
{
    // The formula is still a fraction off 1 when the time runs out, so the end is answered
    // exactly.
    if (progress >= 1)
        return 1;
    const double omega = springOmega();
    const double decay = springDamping * omega;
    const double damped = omega * std::sqrt(1 - springDamping * springDamping);
    // Progress is turned back into seconds: 0.5 is about 0.275 s, where the result is near 1.037,
    // already past the target.
    const double t = progress * springSettleSeconds();
    return 1
        - std::exp(-decay * t) * (std::cos(damped * t) + decay / damped * std::sin(damped * t));
}

TLAnimation makeSpring()
{
    QEasingCurve curve;
    curve.setCustomType(&springProgress);
    // 549.7 ms rounds to 550, the same span springProgress spreads over progress 0 to 1; a
    // duration of another length would change the spring's response.
    return {curve, static_cast<int>(std::lround(springSettleSeconds() * 1000))};
}

} // namespace

const TLAnimation &fast()
{
    static const TLAnimation motion{bezier(0.2, 0.6, 0.2, 1.0), 110};
    return motion;
}

const TLAnimation &quick()
{
    static const TLAnimation motion{bezier(0.2, 0.6, 0.2, 1.0), 170};
    return motion;
}

const TLAnimation &standard()
{
    static const TLAnimation motion{bezier(0.16, 1.0, 0.3, 1.0), 240};
    return motion;
}

const TLAnimation &slow()
{
    static const TLAnimation motion{bezier(0.16, 1.0, 0.3, 1.0), 360};
    return motion;
}

const TLAnimation &spring()
{
    static const TLAnimation motion = makeSpring();
    return motion;
}

void apply(QVariantAnimation &animation, const TLAnimation &motion)
{
    animation.setEasingCurve(motion.curve);
    animation.setDuration(motion.durationMs);
}

namespace {
// Null while no change is running. Answered by reference, so the one static can be both read and
// set.
const TLAnimation *&changeMotion()
{
    static const TLAnimation *motion = nullptr;
    return motion;
}
} // namespace

void animated(const TLAnimation &motion, const std::function<void()> &change)
{
    const TLAnimation *outer = changeMotion();
    // The address is kept, not a copy, so `motion` must outlive `change`. In a nested call the
    // inner motion holds until that call returns, then the outer one again.
    changeMotion() = &motion;
    // Restored also when the change throws: a later change must not inherit this one's motion.
    struct Restore {
        const TLAnimation *outer;
        ~Restore() { changeMotion() = outer; }
    } restore{outer};
    change();
}

// Work that a change puts off until after it returns gets `otherwise`. That comes back by
// reference too, so it must live as long as the result is used.
const TLAnimation &ofChange(const TLAnimation &otherwise)
{
    const TLAnimation *motion = changeMotion();
    return motion ? *motion : otherwise;
}

} // namespace tolvane::TLMotion
