#include "app/design/write_state.h"

#include "client/transport/api_error.h"
#include "core/async/outcome.h"
#include "core/async/work.h"

#include <QtCore/QPointer>

namespace tolvane {

WriteState::WriteState(QObject *parent) : QObject(parent) { }

// One save in flight: the state is busy from its start until its frame ends, however it ends,
// and never touched once the state died.
struct WriteState::Running {
    explicit Running(WriteState *state) : state_(state)
    {
        if (state->inFlight_++ == 0)
            state->failedWhileBusy_ = false;
        state->setBusy(true);
        state->setSaved(false);
    }
    ~Running()
    {
        if (state_)
            state_->setBusy(--state_->inFlight_ > 0);
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

    QPointer<WriteState> state_;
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
    const Running running(this);
    std::optional<Failed> failed;
    if (work) {
        std::optional<stores::WriteFailure> failure = co_await work();
        if (failure)
            failed = Failed{std::move(*failure), std::move(offer)};
    }
    if (!self)
        co_return; // the screen went away meanwhile
    QCoro::Task<> settling = settle(self, std::move(failed), std::move(then));
    co_await std::move(settling);
}

QCoro::Task<> WriteState::settle(
    QPointer<WriteState> self, std::optional<Failed> failure, Work then)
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
        setSaved(true);
    }
    // The follow-up runs while the state is still busy.
    if (then && self) {
        QCoro::Task<> following = then();
        co_await std::move(following);
    }
}

void WriteState::setError(const std::optional<Failed> &failure)
{
    // A failure is told at the end of every attempt that failed, equal to the last or not.
    if (!failure && !error_)
        return;
    error_ = failure ? std::optional(failure->failure.error) : std::nullopt;
    unsure_ = failure ? failure->failure.unsure : std::nullopt;
    // The failures of writes that overlapped stand together, each with its own offer; one that
    // failed before this busy spell began is the past attempt's, and goes.
    if (!failure || !failedWhileBusy_)
        failures_.clear();
    if (failure) {
        // The same control's earlier attempt is over: this one's words replace it.
        if (!failure->offer.control.isEmpty())
            failures_.removeIf([&](const Failed &earlier) {
                return earlier.offer.control == failure->offer.control;
            });
        failures_.append(*failure);
    }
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
