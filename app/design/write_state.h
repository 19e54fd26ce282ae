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

signals:
    void errorChanged();
    void busyChanged();
    void savedChanged();

private:
    struct Running;
    // The end of a save: its failure, or its follow-up while still busy.
    QCoro::Task<> settle(QPointer<WriteState> self, std::optional<Failed> failure, Work then);
    void setError(const std::optional<Failed> &failure);
    void setBusy(bool busy);
    void setSaved(bool saved);

    std::optional<APIError> error_;
    std::optional<stores::Unsure> unsure_;
    QList<Failed> failures_;
    bool busy_ = false;
    bool saved_ = false;
    int inFlight_ = 0;
    bool failedWhileBusy_ = false;
};

} // namespace tolvane
