#pragma once

// A clock the test moves forward: what the code under test schedules runs only inside `advance`,
// at the moment it falls due, in order.

#include "core/async/clock.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

namespace tolvane::test {

class ManualClock : public async::Clock {
public:
    void after(int milliseconds, QObject *context, std::function<void()> action) override
    {
        pending_.append({now_ + milliseconds, next_++, QPointer<QObject>(context),
            context != nullptr, std::move(action)});
    }

    // Moves time forward by `milliseconds`, running each action that falls due on the way
    // (those scheduled meanwhile included) while its context lives.
    void advance(qint64 milliseconds)
    {
        const qint64 until = now_ + milliseconds;
        for (;;) {
            const auto due = std::min_element(
                pending_.begin(), pending_.end(), [](const Entry &a, const Entry &b) {
                    return std::pair(a.at, a.order) < std::pair(b.at, b.order);
                });
            if (due == pending_.end() || due->at > until)
                break;
            Entry entry = std::move(*due);
            pending_.erase(due);
            now_ = entry.at;
            if (!entry.hadContext || entry.context)
                entry.action();
        }
        now_ = until;
    }

    qint64 now() const { return now_; }
    // Actions scheduled and not run yet.
    qsizetype pending() const { return pending_.size(); }

private:
    struct Entry {
        qint64 at;
        quint64 order;
        QPointer<QObject> context;
        bool hadContext;
        std::function<void()> action;
    };
    QList<Entry> pending_;
    qint64 now_ = 0;
    quint64 next_ = 0;
};

} // namespace tolvane::test
