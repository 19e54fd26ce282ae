#include "app/design/write_state.h"

#include "client/transport/api_error.h"
#include "core/async/outcome.h"
#include "core/async/work.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace tolvane {

WriteState::WriteState(QObject *parent) : QObject(parent) { }

// One save in flight: the state is busy from its start until its frame ends, however it ends,
// and never touched once the state died. A step that ends by escaping leaves no interim words.
struct WriteState::Running {
    explicit Running(WriteState *state) : state_(state), attempt_(++state->moments_)
    {
        ++state->inFlight_;
        state->underWay_.append(attempt_);
        state->setBusy(true);
        state->setSaved(false);
    }
    ~Running()
    {
        if (!state_)
            return;
        state_->stepEnded(attempt_);
        if (state_->dropInterim(attempt_))
            state_->tell();
        state_->setBusy(--state_->inFlight_ > 0);
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

    QPointer<WriteState> state_;
    const quint64 attempt_;
};

// Every save runs as a step that answers its failure (run(Step)), the one place a save is busy,
// fails and settles: a save that throws its failure, or answers it alone, is read as one.
QCoro::Task<> WriteState::run(Work work, Work then)
{
    Step step;
    if (work) {
        step = [work = std::move(work)](
                   stores::Tell) -> QCoro::Task<std::optional<stores::WriteFailure>> {
            QCoro::Task<> working = work();
            const async::Outcome<void> done = co_await async::attempt(std::move(working));
            if (done)
                co_return std::nullopt;
            co_return stores::WriteFailure{done.error(), std::nullopt};
        };
    }
    return run(std::move(step), std::move(then));
}

QCoro::Task<> WriteState::run(Attempt work, Work then)
{
    Step step;
    if (work) {
        step = [work = std::move(work)](
                   stores::Tell) -> QCoro::Task<std::optional<stores::WriteFailure>> {
            std::optional<APIError> error = co_await work();
            if (!error)
                co_return std::nullopt;
            co_return stores::WriteFailure{std::move(*error), std::nullopt};
        };
    }
    return run(std::move(step), std::move(then));
}

QCoro::Task<> WriteState::run(Step work, Work then)
{
    return run(std::move(work), Offer{}, std::move(then));
}

QCoro::Task<> WriteState::run(Step work, Offer offer, Work then)
{
    const QPointer<WriteState> self(this);
    const Running running(this);
    std::optional<Failed> failed;
    if (work) {
        // Where this attempt's write tells that its outcome turned out unknown: to this attempt
        // alone, while its step runs.
        stores::Tell tell
            = [self, attempt = running.attempt_, offer](const stores::WriteFailure &failure) {
                  if (self)
                      self->unknownNow(attempt, offer, failure);
              };
        std::optional<stores::WriteFailure> failure = co_await work(std::move(tell));
        if (failure)
            failed = Failed{std::move(*failure), offer, false, running.attempt_};
    }
    if (!self)
        co_return; // the screen went away meanwhile
    // Its write and the read after it are over: its own outcome takes the place of the words
    // told at the deadline.
    stepEnded(running.attempt_);
    const bool wasInterim = dropInterim(running.attempt_);
    QCoro::Task<> settling
        = settle(self, std::move(failed), running, std::move(then), wasInterim, offer.control);
    co_await std::move(settling);
}

QCoro::Task<> WriteState::settle(QPointer<WriteState> self, std::optional<Failed> failure,
    const Running &running, Work then, bool wasInterim, QString control)
{
    if (failure) {
        setError(*failure);
        setSaved(false);
        co_return;
    }
    // A success ends the words of its control's earlier attempts, never another control's, nor
    // those of an attempt that overlapped it: "saved" means no failure stands.
    if (replace(running.attempt_, control) || wasInterim)
        tell();
    setSaved(failures_.isEmpty());
    // The follow-up runs while the state is still busy.
    if (then && self) {
        QCoro::Task<> following = then();
        co_await std::move(following);
    }
}

void WriteState::unknownNow(
    quint64 attempt, const Offer &offer, const stores::WriteFailure &failure)
{
    if (!underWay_.contains(attempt))
        return; // its step ended: its own outcome was told
    Failed shown{failure, offer, true, attempt};
    // Nothing is found yet: the read after the write has only begun.
    if (!shown.failure.unsure)
        shown.failure.unsure = stores::Unsure{stores::Unsure::Found::unread, true, {}};
    setError(shown);
}

bool WriteState::replace(quint64 attempt, const QString &control)
{
    const qsizetype gone = failures_.removeIf([&](const Failed &each) {
        if (each.attempt == attempt)
            return true;
        if (each.interim || each.offer.control != control)
            return false;
        // A named control's earlier attempt is over; of the page's unnamed writes, one told
        // while this attempt ran overlapped it and stands beside it.
        return !control.isEmpty() || toldAt_.value(each.attempt) < attempt;
    });
    for (auto told = toldAt_.begin(); told != toldAt_.end();) {
        const quint64 of = told.key();
        const bool shown = std::any_of(failures_.cbegin(), failures_.cend(),
            [of](const Failed &each) { return each.attempt == of; });
        told = shown ? std::next(told) : toldAt_.erase(told);
    }
    return gone > 0;
}

void WriteState::setError(const Failed &failure)
{
    // A failure is told at the end of every attempt that failed, equal to the last or not.
    replace(failure.attempt, failure.offer.control);
    failures_.append(failure);
    toldAt_.insert(failure.attempt, ++moments_);
    tell();
}

void WriteState::stepEnded(quint64 attempt)
{
    underWay_.removeAll(attempt);
}

bool WriteState::dropInterim(quint64 attempt)
{
    return failures_.removeIf([attempt](const Failed &each) {
        return each.interim && each.attempt == attempt;
    }) > 0;
}

void WriteState::tell()
{
    const Failed *last = failures_.isEmpty() ? nullptr : &failures_.constLast();
    error_ = last ? std::optional(last->failure.error) : std::nullopt;
    unsure_ = last ? last->failure.unsure : std::nullopt;
    emit errorChanged();
}

void WriteState::setBusy(bool busy)
{
    async::setProperty(this, busy_, busy, &WriteState::busyChanged);
}

void WriteState::setSaved(bool saved)
{
    async::setProperty(this, saved_, saved, &WriteState::savedChanged);
}

} // namespace tolvane
