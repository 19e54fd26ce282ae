#pragma once

// The browser sign-in: the service's sign-in page opened in the default browser with a fresh
// state value and a PKCE challenge (S256); the page sends the browser back to "tolvane://auth"
// with a one-time code, which is exchanged with the verifier for the device credential that the
// session adopts. Before the screen offers that path at all, a probe checks that the sign-in page
// answers directly, without redirects, and says it serves this application.
//
// One flow lives for the whole process, on the main thread. Nothing of it is persisted: a
// callback that arrives after a restart is refused. No state value, verifier, code, callback
// address or credential is ever written to a log.

#include "client/transport/reply_limits.h"
#include "core/async/work.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace tolvane {

class Session;

class SignInFlow : public QObject {
    Q_OBJECT

public:
    // Where the browser sign-in stands.
    class State {
    public:
        enum class Kind { idle, waiting, failed };

        static State idle() { return State(Kind::idle, {}); }
        static State waiting() { return State(Kind::waiting, {}); }
        static State failed(QString text) { return State(Kind::failed, std::move(text)); }

        Kind kind() const { return kind_; }
        bool isIdle() const { return kind_ == Kind::idle; }
        bool isWaiting() const { return kind_ == Kind::waiting; }
        bool isFailed() const { return kind_ == Kind::failed; }
        // The user-facing reason of a failure; empty otherwise.
        const QString &text() const { return text_; }

        bool operator==(const State &) const = default;

    private:
        State(Kind kind, QString text) : kind_(kind), text_(std::move(text)) { }
        Kind kind_;
        QString text_;
    };

    // Opens an address in a browser. Unset, the desktop's, a failure said beside the button that
    // asked.
    using Opener = std::function<void(const QUrl &)>;
    // The name this device signs in with.
    using DeviceNameSource = std::function<QCoro::Task<QString>()>;

    static constexpr std::chrono::milliseconds probeTimeout{6000};
    // The sign-in page is small and answers at once: a larger page, or one still arriving at the
    // deadline, does not count as usable.
    static constexpr ReplyLimits probeLimits{
        .maxBytes = 2 * 1024 * 1024, .deadline = std::chrono::seconds(15)};

    // The texts of the flow's failures.
    static QString linkRefusedText();
    static QString rateLimitedText();
    static QString unfinishedText();

    // `web` is the origin the sign-in page lives under: the build's own service host, never the
    // configurable service address. The defaults open addresses with the desktop and name the
    // device by its pretty host name.
    explicit SignInFlow(Session &session, QUrl web = defaultWeb(), QObject *parent = nullptr);
    ~SignInFlow() override;

    static QUrl defaultWeb();

    // Seams for tests and for the application's start-up.
    void setOpener(Opener opener);
    void setDeviceNameSource(DeviceNameSource source);
    void setProbeTimeout(std::chrono::milliseconds timeout);
    void setProbeLimits(ReplyLimits limits);

    const State &state() const { return state_; }
    bool browserAvailable() const { return browserAvailable_; }
    // True from the start of the newest probe until it has stored its answer.
    bool isProbing() const { return probing_; }
    const QUrl &web() const { return web_; }
    const std::optional<QString> &expected() const { return expected_; }
    const std::optional<QString> &verifier() const { return verifier_; }
    const std::optional<QUrl> &lastURL() const { return lastURL_; }
    Session &session() const { return session_; }
    // The name this device signs in with, from the source set (the pretty host name by default).
    QCoro::Task<QString> deviceName() const;

    // Asks the sign-in page, on a network session of its own, whether it is usable, and stores
    // the answer in `browserAvailable`. Never fails. Of overlapping probes, the one started last
    // decides.
    QCoro::Task<> probe();
    // A fresh state value and verifier, and the sign-in page opened in the browser.
    void begin();
    // The last sign-in page opened again; `begin()` when there is none.
    void reopen();
    // The sign-in screen's Cancel: forgets the sign-in in progress.
    void cancel();
    // True when `link` (the text the application was handed) is a sign-in callback, whether or
    // not it is accepted; scheme "tolvane" and host "auth" must be written exactly so. A
    // callback without the state of the sign-in in progress changes nothing. An accepted
    // callback starts the exchange and returns at once.
    bool handle(const QString &link);

signals:
    void stateChanged();
    void browserAvailableChanged();
    void expectedChanged();
    void verifierChanged();
    void lastURLChanged();
    void changed(); // with each of the above

private:
    void setState(State state);
    void setBrowserAvailable(bool available);
    void setExpected(std::optional<QString> value);
    void setVerifier(std::optional<QString> value);
    void setLastURL(std::optional<QUrl> value);
    void open(const QUrl &url) const;
    QCoro::Task<> exchange(QString code, QString verifier);

    Session &session_;
    const QUrl web_;
    State state_ = State::idle();
    bool browserAvailable_ = false;
    bool probing_ = false;
    std::optional<QString> expected_;
    std::optional<QString> verifier_;
    std::optional<QUrl> lastURL_;

    Opener opener_;
    DeviceNameSource deviceName_;
    std::chrono::milliseconds probeTimeout_ = probeTimeout;
    ReplyLimits probeLimits_ = probeLimits;
    async::Generation probes_;
};

} // namespace tolvane
