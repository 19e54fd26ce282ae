#pragma once

// The save model of an editing screen: whether a save runs, whether the last one succeeded and
// the text of the last failure. A screen owns one (as a child, so it dies with the screen) and
// runs each save through `run`, started with the widget guard.

#include "client/transport/api_error.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace tolvane {

// What the user reads for a caught failure: an APIError's message, another exception's own
// text, or a general sentence when the exception says nothing. (Defined beside the loader, the
// one reader of escaped failures in the design system.)
QString failureText(const std::exception_ptr &failure);

class WriteState : public QObject {
    Q_OBJECT
public:
    using Work = std::function<QCoro::Task<>()>;
    // A save that answers its failure instead of throwing it: a store's operation.
    using Attempt = std::function<QCoro::Task<std::optional<APIError>>()>;

    explicit WriteState(QObject *parent = nullptr);

    // The text of the last failed save; cleared only by a successful one.
    const std::optional<QString> &error() const { return error_; }
    // True while any save, or the follow-up of one, is in flight.
    bool isBusy() const { return busy_; }
    // True after a save succeeded, until the next save starts or one fails.
    bool saved() const { return saved_; }

    // Runs `work`, then on success `then` (a reload of the screen, say) with the state still
    // busy. A service failure (APIError) is left in the three properties; anything else escapes
    // to the launcher, which logs it, and the state is no longer busy. A failure is shown even
    // when a save that overlapped it succeeds afterwards: "saved" and the cleared error mean
    // that every save since the state was last idle went through.
    QCoro::Task<> run(Work work, Work then = {});
    // The same for a save that answers its failure; the failure's text is the message of its
    // kind.
    QCoro::Task<> run(Attempt work, Work then = {});

signals:
    void errorChanged();
    void busyChanged();
    void savedChanged();

private:
    struct Running;
    // The end of a save: its failure, or its follow-up while still busy.
    QCoro::Task<> settle(QPointer<WriteState> self, std::optional<QString> failure, Work then);
    void setError(const std::optional<QString> &error);
    void setBusy(bool busy);
    void setSaved(bool saved);

    std::optional<QString> error_;
    bool busy_ = false;
    bool saved_ = false;
    int inFlight_ = 0;
    bool failedWhileBusy_ = false;
};

} // namespace tolvane
