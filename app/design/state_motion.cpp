/*
 * Keeps one number between two looks and moves it when the state changes. setOn() records the new
 * state and either jumps to its end or starts the animation from the present value, so a reversal
 * midway has no jump. Both ways store the value, ask for a repaint and then emit `stepped`.
 */
#include "app/design/state_motion.h"

#include "app/design/appearance.h"
#include "app/design/motion.h"

#include <QtCore/QVariantAnimation>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace tolvane {

TLStateMotion::TLStateMotion(QWidget *widget, const TLAnimation &motion, bool on)
    : QObject(widget),
      widget_(widget),
      animation_(new QVariantAnimation(this)),
      on_(on),
      value_(on ? 1.0 : 0.0)
{
    TLMotion::apply(*animation_, motion);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        value_ = value.toReal();
        widget_->update();
        emit stepped();
    });
}

void TLStateMotion::setOn(bool on, bool animate)
{
    // Already on its way there, or there.
    if (on == on_ && (animate || !isRunning()))
        return;
    on_ = on;
    const qreal target = on ? 1.0 : 0.0;
    // Stopped first, so that no further step of the old run overwrites the value set below.
    animation_->stop();
    if (!animate || TLAppearance::reduceMotion() || !widget_->isVisible()) {
        value_ = target;
        widget_->update();
        emit stepped();
        return;
    }
    animation_->setStartValue(value_);
    animation_->setEndValue(target);
    animation_->start();
}

qreal TLStateMotion::amount() const
{
    return std::clamp(value_, 0.0, 1.0);
}

bool TLStateMotion::isRunning() const
{
    return animation_->state() == QAbstractAnimation::Running;
}

QColor TLStateMotion::blend(const QColor &off, const QColor &on) const
{
    // Mixed premultiplied, so a clear end fades the other's colour rather than greying it.
    const float t = float(amount());
    const auto mix = [t](float a, float b) { return a + (b - a) * t; };
    const float alpha = mix(off.alphaF(), on.alphaF());
    if (alpha <= 0)
        return QColor(Qt::transparent);
    // Divided by the mixed alpha to undo the premultiplying: halfway from clear to opaque red, 0.5
    // / 0.5 keeps red at 1 while alpha is 0.5.
    const auto channel = [&](float a, float b) {
        return std::clamp(mix(a * off.alphaF(), b * on.alphaF()) / alpha, 0.0f, 1.0f);
    };
    return QColor::fromRgbF(channel(off.redF(), on.redF()), channel(off.greenF(), on.greenF()),
        channel(off.blueF(), on.blueF()), alpha);
}

} // namespace tolvane
