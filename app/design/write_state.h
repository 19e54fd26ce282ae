#pragma once

// The save model of an editing screen: whether a save runs, whether the last one succeeded and
// the last failure, kept with its kind for the screen's family to word. A screen owns one (as a
// child, so it dies with the screen) and runs each save through `run`, started with the widget
// guard.

#include "client/transport/api_error.h"
#include "core/stores/store_support.h"

#include <QtCore/QHash>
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
    // unknown outcome found. It is handed where to tell, at once, that its own write's outcome
    // turned out unknown (`stores::Tell`, given on to the store's operation): those words reach
    // this attempt and no other.
    using Step = std::function<QCoro::Task<std::optional<stores::WriteFailure>>(stores::Tell)>;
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
        // Told as the write's deadline passed (through the attempt's `stores::Tell`), its
        // attempt still reading what the write changed: the words show, the control is not
        // offered again until the attempt ends and its own outcome takes this one's place.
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
    // The failures told, in the order they came (the last is `error`'s), each with its own
    // offer. An attempt's words stay until its control's next attempt ends (or is told its
    // outcome is unknown): a write of another control, failed or not, leaves them. Of the
    // attempts of one unnamed control, those that overlapped stand together, and a later one's
    // end takes the place of all of them. Two writes that overlap are told each in its own words.
    const QList<Failed> &failures() const { return failures_; }
    // Whether `error` is an interim failure (Failed::interim): nothing is offered again beside it.
    bool interim() const { return !failures_.isEmpty() && failures_.constLast().interim; }
    // True while any save, or the follow-up of one, is in flight.
    bool isBusy() const { return busy_; }
    // True after a save succeeded with no other failure standing, until the next save starts or
    // one fails.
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

signals:
    void errorChanged();
    void busyChanged();
    void savedChanged();

private:
    struct Running;
    // The end of a save: its failure, or its follow-up while still busy.
    QCoro::Task<> settle(QPointer<WriteState> self, std::optional<Failed> failure,
        const Running &running, Work then, bool wasInterim, QString control);
    // `attempt`, offering `offer`, was told its write's outcome is unknown.
    void unknownNow(quint64 attempt, const Offer &offer, const stores::WriteFailure &failure);
    // Takes away the words that `attempt`'s end (or its words at the deadline) puts an end to:
    // its own interim ones, and those of its control's earlier attempts. True when any went.
    bool replace(quint64 attempt, const QString &control);
    // Shows `failure` in the place of what it ends.
    void setError(const Failed &failure);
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
    // Counts the attempts begun (each named by its moment) and the failures told, so an
    // attempt's end knows which words were told before it began.
    quint64 moments_ = 0;
    // The attempts whose step runs: an unknown outcome told through the `Tell` of one that
    // ended is no longer shown.
    QList<quint64> underWay_;
    // When each failure shown was told, by its attempt (one failure an attempt).
    QHash<quint64, quint64> toldAt_;
};

} // namespace tolvane
