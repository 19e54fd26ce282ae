#pragma once

// The contract every store, and every other object that awaits service work, keeps:
// - `setProperty`: a property changes, and its signal fires, only on a real change;
// - `Generation`: only the most recently started run of an operation publishes its result;
// - `startDetached`: a task nobody awaits still reports what escapes it and undoes its flags.
// How a call's failure comes back as a value, and busy flags held for an operation's length, are
// in outcome.h.

#include <QtCore/QLoggingCategory>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <utility>

namespace tolvane::async {

// "app.tolvane.desktop.stores": failures of work nobody awaited.
Q_DECLARE_LOGGING_CATEGORY(workLog)

// Stores `value` in `field` and emits `changed` on `owner` when it differed. True on a change.
template <typename Owner, typename T, typename U>
bool setProperty(Owner *owner, T &field, U &&value, void (Owner::*changed)())
{
    if (field == value)
        return false;
    field = std::forward<U>(value);
    emit(owner->*changed)();
    return true;
}

// Counts the runs of one operation. A run takes a `Generation::Run` when it starts and, after
// each await, asks it whether it may still publish: only while its owner lives and no newer run
// has started (or the operation was superseded).
class Generation {
public:
    class Run {
    public:
        // True while the owner lives and this run is the newest one.
        explicit operator bool() const { return owner_ && generation_->current_ == id_; }
        bool current() const { return static_cast<bool>(*this); }

    private:
        friend class Generation;
        Run(QObject *owner, const Generation *generation, quint64 id)
            : owner_(owner), generation_(generation), id_(id)
        { }
        QPointer<QObject> owner_;
        const Generation *generation_; // lives inside the owner, so read only while owner_ lives
        quint64 id_;
    };

    // Starts a run: every earlier run of this operation stops publishing. `owner` holds this
    // generation as a member.
    Run begin(QObject *owner) { return Run(owner, this, ++current_); }
    // Supersedes the runs in flight without starting one (a filter change, a workspace end).
    void supersede() { ++current_; }
    // Which run is the newest: read right after a run began, it names that run, and a later
    // read tells whether a newer one overtook it.
    quint64 newest() const { return current_; }

private:
    quint64 current_ = 0;
};

namespace detail {
QCoro::Task<> runDetached(
    QCoro::Task<> task, QPointer<QObject> owner, const char *what, std::function<void()> undo);
}

// Starts `task` without awaiting it, the guard on `owner` taken before the task was made (a task
// runs as soon as it is made, and may end its owner before its first wait). APIError is the
// stores' own business (they catch it); any other exception that escapes is logged under `what`
// and `undo` runs while `owner` lives, so a flag the task set (a loading flag, say) is never left
// set.
void startDetached(
    QPointer<QObject> owner, QCoro::Task<> task, const char *what, std::function<void()> undo = {});

// The guard on an owner, taken before the task is made, for `startDetached`:
//
//     async::detach(this)(load(), "what", undo);
//
// The first call is made before the second call's argument, the task, so an owner the task ends
// before its first wait is seen gone, never read after it died.
class Detach {
public:
    explicit Detach(QObject *owner) : owner_(owner) { }
    void operator()(QCoro::Task<> task, const char *what, std::function<void()> undo = {}) const
    {
        startDetached(owner_, std::move(task), what, std::move(undo));
    }

private:
    QPointer<QObject> owner_;
};

[[nodiscard]] inline Detach detach(QObject *owner)
{
    return Detach(owner);
}

} // namespace tolvane::async
