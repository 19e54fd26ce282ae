#include "app/signin/entrance_step.h"

#include "app/design/intro_motion.h"

#include <QtCore/QEvent>
#include <QtWidgets/QGraphicsOpacityEffect>

namespace tolvane {

namespace {

constexpr qreal entranceResponse = 0.7;
constexpr qreal entranceDamping = 0.85;

} // namespace

EntranceStep::EntranceStep(QWidget *block, qreal delay, QWidget *parent)
    : QWidget(parent),
      block_(block),
      delay_(delay),
      fade_(new QGraphicsOpacityEffect(this)),
      ticker_(new IntroTicker(this))
{
    block_->setParent(this);
    setSizePolicy(block_->sizePolicy());
    setGraphicsEffect(fade_);
    connect(ticker_, &IntroTicker::tick, this, &EntranceStep::apply);
    apply();
}

EntranceStep::Frame EntranceStep::frame(bool shown, qreal t, qreal delay, bool still)
{
    if (!shown)
        return {0, still ? 0 : rise};
    // Once settled exactly in place: a block left a hair short of full opacity would be drawn
    // through its fade, off screen, on every frame of whatever moves inside or behind it.
    if (still || introSpringSettled(t - delay, entranceResponse, entranceDamping))
        return {1, 0};
    const qreal p = introSpring(t - delay, entranceResponse, entranceDamping);
    return {std::clamp(p, qreal(0), qreal(1)), (1 - p) * rise};
}

EntranceStep::Frame EntranceStep::currentFrame() const
{
    return frame(shown_, IntroClock::now() - shownAt_, delay_, still_);
}

void EntranceStep::setShown(bool shown)
{
    if (shown_ == shown)
        return;
    shown_ = shown;
    shownAt_ = IntroClock::now();
    apply();
}

void EntranceStep::setStill(bool still)
{
    if (still_ == still)
        return;
    still_ = still;
    apply();
}

void EntranceStep::apply()
{
    const Frame f = currentFrame();
    const bool moving = shown_ && !still_
        && !introSpringSettled(
            IntroClock::now() - shownAt_ - delay_, entranceResponse, entranceDamping);
    ticker_->setRunning(moving && isVisible());
    // Drawn through the effect only while it is partly transparent.
    fade_->setOpacity(f.opacity);
    fade_->setEnabled(f.opacity < 1);
    block_->setGeometry(QRect(QPoint(0, qRound(f.offset)), size()));
    // A block that is not there yet takes no clicks and no focus.
    block_->setEnabled(shown_);
    emit frameChanged();
}

QSize EntranceStep::sizeHint() const
{
    return block_->sizeHint();
}

QSize EntranceStep::minimumSizeHint() const
{
    return block_->minimumSizeHint();
}

bool EntranceStep::hasHeightForWidth() const
{
    return block_->hasHeightForWidth();
}

int EntranceStep::heightForWidth(int width) const
{
    return block_->heightForWidth(width);
}

void EntranceStep::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    apply();
}

bool EntranceStep::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        apply();
        break;
    case QEvent::LayoutRequest:
        // The block's size needs changed: the step's own hints follow it.
        updateGeometry();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace tolvane
