#pragma once

// The replay screen's state: the public feed of settled bounty rounds, the round chosen for
// playback, and the playback itself, which reveals the round's events one by one in real time.
// One playback at a time; stopping it stops every later step.

#include "client/admin/arena.h"
#include "client/transport/api_error.h"
#include "core/async/wake_once.h"
#include "core/async/work.h"
#include "core/replay/replay_script.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tolvane {

class APIClient;

// Tells a running playback to end. Waits watch it, so a cancelled wait ends at once.
class PlaybackCancellation : public QObject {
    Q_OBJECT

public:
    bool isCancelled() const { return cancelled_; }
    void cancel();

Q_SIGNALS:
    void cancelled();

private:
    bool cancelled_ = false;
};

// Where playback waits between events; tests inject a clock they advance by hand.
class ReplayClock {
public:
    virtual ~ReplayClock() = default;
    // Ends after `duration`, or as soon as the playback is cancelled.
    virtual QCoro::Task<> sleep(
        std::chrono::milliseconds duration, std::shared_ptr<PlaybackCancellation> cancellation)
        = 0;

    // Real time, on the event loop's monotonic timers.
    static std::shared_ptr<ReplayClock> timers();
};

class ReplayStore : public QObject {
    Q_OBJECT

public:
    // How a page gets a fresh store of its workspace, a child of `parent`.
    using Factory = std::function<ReplayStore *(QObject *parent)>;

    explicit ReplayStore(APIClient &client, QObject *parent = nullptr);
    ReplayStore(APIClient &client, std::shared_ptr<ReplayClock> clock, QObject *parent = nullptr);
    ~ReplayStore() override;

    const QList<ArenaAnswer> &rounds() const { return rounds_; }
    const std::optional<ArenaAnswer> &round() const { return round_; }
    const QList<StageEvent> &shown() const { return shown_; }
    bool isLoading() const { return isLoading_; }
    bool isEmpty() const { return isEmpty_; }
    bool isPlaying() const { return isPlaying_; }
    // The last load's failure, with its kind: the page words it.
    const std::optional<APIError> &error() const { return error_; }
    void setError(std::optional<APIError> error);

    // Reads the feed and chooses the round with the largest reward. A new choice stops a running
    // playback, so one round's events never show under another round's header. When loads
    // overlap, only the one started last publishes.
    QCoro::Task<> load();
    // Stops any playback and chooses the round.
    void choose(const ArenaAnswer &round);
    // Ends the playback at once: no event of it arrives after this returns.
    void stop();
    // Plays the chosen round from its start; ends when the playback ends, played out or stopped.
    QCoro::Task<> play();

    // The reward that ranks a round: its text as a number, 0 when unreadable.
    static double reward(const ArenaAnswer &round);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> playOut(QPointer<ReplayStore> store, StageEvent::Script script,
        std::shared_ptr<ReplayClock> clock, std::shared_ptr<PlaybackCancellation> cancellation);
    void setRound(std::optional<ArenaAnswer> round);

    APIClient &client_;
    std::shared_ptr<ReplayClock> clock_;
    QList<ArenaAnswer> rounds_;
    std::optional<ArenaAnswer> round_;
    QList<StageEvent> shown_;
    bool isLoading_ = false;
    bool isEmpty_ = false;
    bool isPlaying_ = false;
    std::optional<APIError> error_;
    std::shared_ptr<PlaybackCancellation> playback_; // the current playback, by identity
    async::Generation loads_;
};

} // namespace tolvane
