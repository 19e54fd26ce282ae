#pragma once

// The save model of an editing screen: whether a save runs, whether the last one succeeded and
// the last failure, kept with its kind for the screen's family to word. A screen owns one (as a
// child, so it dies with the screen) and runs each save through `run`, started with the widget
// guard.

#include "client/transport/api_error.h"
#include "core/stores/store_support.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tolvane {

class WriteState : public QObject {
    Q_OBJECT
public:
    using Work = std::function<QCoro::Task<>()>;
    // A save that answers its failure instead of throwing it: a store's operation.
    using Attempt = std::function<QCoro::Task<std::optional<APIError>>()>;
    // A save through a store's write step, answering its failure with what the read after an
    // unknown outcome found.
    using Step = std::function<QCoro::Task<std::optional<stores::WriteFailure>>()>;
    // What a person reads for a failure whose outcome was unknown, with what the read found.
    using UnsureWords = std::function<QString(const APIError &, const stores::Unsure &)>;
    // What one attempt offers when its outcome is unknown, given as it starts and kept with its
    // failure: its own words (what it wrote: the key it rotated, whether a secret existed
    // before) and the control it offers again, by a name its screen gives that control (the
    // key's id). A write that overlaps it and ends later keeps its own: no page member recalls
    // which write was asked last.
    struct Offer {
        UnsureWords words;
        QString control;
    };
    // One failed attempt as it is told: its failure and its offer.
    struct Failed {
        stores::WriteFailure failure;
        Offer offer;
        // Told as the write's deadline passed (`unknownNow`), its attempt still reading what the
        // write changed: the words show, the control is not offered again until the attempt
        // ends and its own outcome takes this one's place.
        bool interim = false;
        quint64 attempt = 0; // the attempt it belongs to (its words are heard once for it)
    };

    explicit WriteState(QObject *parent = nullptr);

    // The last failed save's failure; cleared only by a successful one. Told by `errorChanged`
    // at the end of every save that failed, also one that failed as the last did: the words
    // under a page belong to the last attempt.
    const std::optional<APIError> &error() const { return error_; }
    // With `error`, for a save whose outcome was unknown: what the read again found.
    const std::optional<stores::Unsure> &unsure() const { return unsure_; }
    // The failures of the attempts that overlapped since the state was last idle, in the order
    // they ended (the last is `error`'s), each with its own offer; empty once a save succeeded.
    // Two writes that overlap are told each in its own words.
    const QList<Failed> &failures() const { return failures_; }
    // Whether `error` is an interim failure (Failed::interim): nothing is offered again beside it.
    bool interim() const { return !failures_.isEmpty() && failures_.constLast().interim; }
    // True while any save, or the follow-up of one, is in flight.
    bool isBusy() const { return busy_; }
    // True after a save succeeded, until the next save starts or one fails.
    bool saved() const { return saved_; }

    // Runs `work`, then on success `then` (a reload of the screen, say) with the state still
    // busy. A service failure (APIError) is kept in the three properties; anything else escapes
    // to the launcher, which logs it, and the state is no longer busy. A failure is shown even
    // when a save that overlapped it succeeds afterwards: "saved" and the cleared error mean
    // that every save since the state was last idle went through.
    QCoro::Task<> run(Work work, Work then = {});
    // The same for a save that answers its failure.
    QCoro::Task<> run(Attempt work, Work then = {});
    QCoro::Task<> run(Step work, Work then = {});
    // The same for an attempt that offers something of its own when its outcome is unknown.
    QCoro::Task<> run(Step work, Offer offer, Work then = {});

    // Hears `store`'s `outcomeUnknown` (a write's outcome turned out unknown, told at once,
    // before the read after it ends), once for each screen's state that saves through it: shown
    // here as an interim failure (Failed::interim) of a save under way, in that attempt's words,
    // with nothing found yet. The store cannot say whose write it was: of all the attempts under
    // way in the states that hear it and not told one yet, it goes to the one that began first;
    // a state with none under way shows nothing of another screen's write.
    template <typename Store> void hear(Store *store);
    // Tells the attempt under way here that began first and has not been told one yet.
    void unknownNow(const stores::WriteFailure &failure);
    // That attempt's place in the order every state's attempts began in; none while none.
    std::optional<quint64> firstUntold() const;

signals:
    void errorChanged();
    void busyChanged();
    void savedChanged();

private:
    struct Running;
    // The end of a save: its failure, or its follow-up while still busy.
    QCoro::Task<> settle(
        QPointer<WriteState> self, std::optional<Failed> failure, Work then, bool wasInterim);
    void setError(const std::optional<Failed> &failure);
    // `attempt`'s step is over: an unknown outcome told later is not its own.
    void stepEnded(quint64 attempt);
    // Takes the interim failure of `attempt` away, if it had one; true when it did.
    bool dropInterim(quint64 attempt);
    // Tells the failure last in `failures_` as `error`.
    void tell();
    void setBusy(bool busy);
    void setSaved(bool saved);

    std::optional<APIError> error_;
    std::optional<stores::Unsure> unsure_;
    QList<Failed> failures_;
    bool busy_ = false;
    bool saved_ = false;
    int inFlight_ = 0;
    bool failedWhileBusy_ = false;
    // The attempts whose step runs, in the order they began, and whether each was told an
    // unknown outcome.
    struct UnderWay {
        quint64 attempt;
        Offer offer;
        bool told = false;
    };
    QList<UnderWay> underWay_;
};

// The states that hear one store, asked in turn for the attempt an unknown outcome goes to: one
// for each store, its child.
class WriteStateHearing : public QObject {
    Q_OBJECT
public:
    explicit WriteStateHearing(QObject *store);
    void add(WriteState *state);
    void told(const stores::WriteFailure &failure);

private:
    QList<QPointer<WriteState>> states_;
};

template <typename Store> void WriteState::hear(Store *store)
{
    auto *hearing
        = store->template findChild<WriteStateHearing *>(QString(), Qt::FindDirectChildrenOnly);
    if (!hearing) {
        hearing = new WriteStateHearing(store);
        connect(store, &Store::outcomeUnknown, hearing, &WriteStateHearing::told);
    }
    hearing->add(this);
}

} // namespace tolvane
