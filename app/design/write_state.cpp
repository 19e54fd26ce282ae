#include "app/design/write_state.h"

#include "client/transport/api_error.h"
#include "core/async/outcome.h"
#include "core/async/work.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace tolvane {

namespace {

// Every state's attempts in the order they began, so that states hearing one store agree on
// which began first.
quint64 attemptsBegun = 0;

} // namespace

WriteState::WriteState(QObject *parent) : QObject(parent) { }

// One save in flight: the state is busy from its start until its frame ends, however it ends,
// and never touched once the state died. A step that ends by escaping leaves no interim words.
struct WriteState::Running {
    explicit Running(WriteState *state, const Offer &offer)
        : state_(state), attempt_(++attemptsBegun)
    {
        if (state->inFlight_++ == 0)
            state->failedWhileBusy_ = false;
        state->underWay_.append(UnderWay{attempt_, offer});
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
        step = [work = std::move(work)]() -> QCoro::Task<std::optional<stores::WriteFailure>> {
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
        step = [work = std::move(work)]() -> QCoro::Task<std::optional<stores::WriteFailure>> {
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
    const Running running(this, offer);
    std::optional<Failed> failed;
    if (work) {
        std::optional<stores::WriteFailure> failure = co_await work();
        if (failure)
            failed = Failed{std::move(*failure), std::move(offer), false, running.attempt_};
    }
    if (!self)
        co_return; // the screen went away meanwhile
    // Its write and the read after it are over: a later unknown outcome is another attempt's,
    // and its own outcome takes the place of the words told at the deadline.
    stepEnded(running.attempt_);
    const bool wasInterim = dropInterim(running.attempt_);
    QCoro::Task<> settling = settle(self, std::move(failed), std::move(then), wasInterim);
    co_await std::move(settling);
}

QCoro::Task<> WriteState::settle(
    QPointer<WriteState> self, std::optional<Failed> failure, Work then, bool wasInterim)
{
    if (failure) {
        setError(failure);
        failedWhileBusy_ = true;
        setSaved(false);
        co_return;
    }
    // A save that overlapped a failed one does not hide that failure.
    if (!failedWhileBusy_) {
        setError(std::nullopt);
        // Saved once no other attempt's outcome is still in doubt.
        setSaved(!interim());
    } else if (wasInterim) {
        tell();
    }
    // The follow-up runs while the state is still busy.
    if (then && self) {
        QCoro::Task<> following = then();
        co_await std::move(following);
    }
}

void WriteState::unknownNow(const stores::WriteFailure &failure)
{
    const auto untold = std::find_if(
        underWay_.begin(), underWay_.end(), [](const UnderWay &attempt) { return !attempt.told; });
    if (untold == underWay_.end())
        return; // no save of this screen's is under way: another screen's write
    untold->told = true;
    Failed shown{failure, untold->offer, true, untold->attempt};
    // Nothing is found yet: the read after the write has only begun.
    if (!shown.failure.unsure)
        shown.failure.unsure = stores::Unsure{stores::Unsure::Found::unread, true, {}};
    setError(shown);
}

std::optional<quint64> WriteState::firstUntold() const
{
    for (const UnderWay &attempt : underWay_) {
        if (!attempt.told)
            return attempt.attempt;
    }
    return std::nullopt;
}

WriteStateHearing::WriteStateHearing(QObject *store) : QObject(store) { }

void WriteStateHearing::add(WriteState *state)
{
    states_.removeIf([state](const QPointer<WriteState> &each) { return !each || each == state; });
    states_.append(state);
}

void WriteStateHearing::told(const stores::WriteFailure &failure)
{
    WriteState *first = nullptr;
    std::optional<quint64> began;
    for (const QPointer<WriteState> &state : std::as_const(states_)) {
        const std::optional<quint64> untold = state ? state->firstUntold() : std::nullopt;
        if (untold && (!began || *untold < *began)) {
            first = state;
            began = untold;
        }
    }
    if (first)
        first->unknownNow(failure);
}

void WriteState::stepEnded(quint64 attempt)
{
    underWay_.removeIf([attempt](const UnderWay &each) { return each.attempt == attempt; });
}

bool WriteState::dropInterim(quint64 attempt)
{
    return failures_.removeIf([attempt](const Failed &each) {
        return each.interim && each.attempt == attempt;
    }) > 0;
}

void WriteState::setError(const std::optional<Failed> &failure)
{
    // A failure is told at the end of every attempt that failed, equal to the last or not; a
    // success that clears nothing (or leaves only words told at a deadline) tells nothing.
    const bool onlyInterim = std::all_of(
        failures_.cbegin(), failures_.cend(), [](const Failed &each) { return each.interim; });
    if (!failure && onlyInterim
        && error_
            == (failures_.isEmpty() ? std::nullopt
                                    : std::optional(failures_.constLast().failure.error)))
        return;
    // The failures of writes that overlapped stand together, each with its own offer; one that
    // failed before this busy spell began is the past attempt's, and goes. Words told at a
    // deadline stay while their attempt runs: only its own end takes them away.
    if (!failure || !failedWhileBusy_)
        failures_.removeIf([](const Failed &each) { return !each.interim; });
    if (failure) {
        // The same control's earlier attempt is over: this one's words replace it.
        if (!failure->offer.control.isEmpty())
            failures_.removeIf([&](const Failed &earlier) {
                return !earlier.interim && earlier.offer.control == failure->offer.control;
            });
        failures_.append(*failure);
    }
    tell();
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
