#pragma once

// Qt's animations on a clock the test moves: while a ManualAnimations lives, every animation of
// the main thread (QVariantAnimation, QPropertyAnimation, the design's transitions) stands still
// between calls to `advance`, which moves them all forward by that much at once. A test shows
// where a motion starts, where it passes and where it ends without waiting on the machine's time.

#include "tests/support/wait.h"

#include <QtCore/QAbstractAnimation>

#include <algorithm>

namespace tolvane::test {

class ManualAnimations : public QAnimationDriver {
public:
    ManualAnimations()
    {
        install();
        // An animation started before stays on the driver it began with; none should run.
        runQueued();
    }
    ~ManualAnimations() override { uninstall(); }
    ManualAnimations(const ManualAnimations &) = delete;
    ManualAnimations &operator=(const ManualAnimations &) = delete;

    // Moves every running animation forward by `milliseconds`, in frames of at most 16 ms as
    // the screen would, then runs what they queued (a deletion when one ends).
    void advance(qint64 milliseconds)
    {
        // A just-started animation joins the timers once the queue runs.
        runQueued();
        while (milliseconds > 0) {
            const qint64 step = std::min<qint64>(milliseconds, frame);
            now_ += step;
            milliseconds -= step;
            QAnimationDriver::advance();
        }
        runQueued();
    }

    qint64 elapsed() const override { return isRunning() ? now_ - startedAt_ : 0; }

protected:
    void start() override
    {
        startedAt_ = now_;
        QAnimationDriver::start();
    }

private:
    static constexpr qint64 frame = 16;
    qint64 now_ = 0;
    qint64 startedAt_ = 0;
};

} // namespace tolvane::test
