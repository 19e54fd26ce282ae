#pragma once

// Qt's animations on a clock the test moves: while a ManualAnimations lives, every animation of
// the main thread (QVariantAnimation, QPropertyAnimation, the design's transitions) stands still
// between calls to `advance`, which moves them all forward by that much at once. A test shows
// where a motion starts, where it passes and where it ends without waiting on the machine's time.

#include "app/design/transitions.h"
#include "tests/support/wait.h"

#include <QtCore/QAbstractAnimation>
#include <QtCore/QtNumeric>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace tolvane::test {

class ManualAnimations : public QAnimationDriver {
public:
    ManualAnimations()
    {
        // What was already queued starts on the machine's clock, before this one takes over.
        runQueued();
        previous_ = qInstallMessageHandler(&quiet);
        install();
        // Kept running while installed: Qt's animation time falls back to the machine's clock
        // whenever the driver stops (no animation left), and that time would leak into the next
        // animation as a jump.
        if (!isRunning())
            start();
        // Qt's animation time is now this clock's: one tick with no time passed sets its last
        // tick here, so the first `advance` moves by what it is asked and no more.
        QAnimationDriver::advance();
    }
    ~ManualAnimations() override
    {
        leaving_ = true;
        uninstall();
        qInstallMessageHandler(previous_);
    }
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

    qint64 elapsed() const override { return now_ - startedAt_; }

protected:
    void start() override
    {
        startedAt_ = now_;
        QAnimationDriver::start();
    }
    // Qt stops the driver when its last animation ends, and counts from zero again when the next
    // one starts: the clock does the same, while it keeps running.
    void stop() override
    {
        if (leaving_)
            QAnimationDriver::stop();
        else
            startedAt_ = now_;
    }

private:
    // Qt says so each time an animation starts while the driver is kept running.
    static void quiet(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (message.startsWith(QLatin1String("QUnifiedTimer::startAnimationDriver")))
            return;
        if (previous_)
            previous_(type, context, message);
    }

    static constexpr qint64 frame = 16;
    static inline QtMessageHandler previous_ = nullptr;
    qint64 now_ = 0;
    qint64 startedAt_ = 0;
    bool leaving_ = false;
};

// How a transition draws `widget` now; a failure, and a frame that equals nothing, when no
// transition draws it.
inline TLTransition::Frame drawn(const QWidget *widget)
{
    const std::optional<TLTransition::Frame> frame = TLTransition::frameOf(widget);
    if (!frame) {
        ADD_FAILURE() << "no transition draws "
                      << (widget ? widget->objectName().toStdString() : std::string("nothing"));
        return {qQNaN(), qQNaN()};
    }
    return *frame;
}

} // namespace tolvane::test
