#pragma once

// The save model of an editing screen: whether a save runs, whether the last one succeeded and
// the text of the last failure. A screen owns one (as a child, so it dies with the screen) and
// runs each save through `run`, started with the widget guard.

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace tolvane {

// What the user reads for a caught failure: an APIError's message, another exception's own
// text, or a general sentence when the exception says nothing.
QString failureText(const std::exception_ptr &failure);

class WriteState : public QObject {
    Q_OBJECT
public:
    using Work = std::function<QCoro::Task<>()>;

    explicit WriteState(QObject *parent = nullptr);

    // The text of the last failed save; cleared only by a successful one.
    const std::optional<QString> &error() const { return error_; }
    // True while any save, or the follow-up of one, is in flight.
    bool isBusy() const { return busy_; }
    // True after a save succeeded, until the next save starts or one fails.
    bool saved() const { return saved_; }

    // Runs `work`, then on success `then` (a reload of the screen, say) with the state still
    // busy. Never throws; the outcome is left in the three properties. A failure is shown even
    // when a save that overlapped it succeeds afterwards: "saved" and the cleared error mean
    // that every save since the state was last idle went through.
    QCoro::Task<> run(Work work, Work then = {});

signals:
    void errorChanged();
    void busyChanged();
    void savedChanged();

private:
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
