#pragma once

// A small stateful stand-in of the hosted service for running the application and its tests
// against: the fake service of the tests with a handler that keeps an invented world (two
// workspaces, a team, tickets with conversations, drafts and bounties, a board). It answers every
// call the built screens make: the signed-in member, the inbox and its conversations (replies,
// contact requests, status, priority, assignee, spam, new tickets), approvals, a ticket's bounty
// (credit, badges, funding, withdrawing), knowledge, the get-started checklist and the board.
// Changes land in its world, so the change feed moves and a reload shows them. The calls are
// answered by area (dev_calls.h).
//
// One bearer credential is accepted; anything else is refused with 401. Every request is
// described on one log line: method, path, workspace header and whether a bearer came, never
// the credential itself.

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tolvane::dev {

struct Options {
    // The one credential the service accepts.
    QString token = QStringLiteral("dev-token");
    // 0: any free port.
    quint16 port = 0;
    // The e-mailed code the sign-in accepts for the member's address.
    QString signInCode = QStringLiteral("123456");
    // Receives one line per request; none: nothing is logged.
    std::function<void(const QString &line)> log;
    // The moment the invented times count back from; invalid: now.
    QDateTime now;
    // Every free-text string of the replies (names, titles, bodies, labels, subjects, messages
    // and the like; not ids, kinds, times, addresses, keys or secrets) replaced by this, for
    // checking what every screen makes of any text. Its lone surrogates (U+D800 to U+DFFF, each
    // on its own) go out as JSON escapes. None: the world's own words.
    std::optional<QString> freeText;
};

class DevService {
public:
    // Listens on 127.0.0.1. Throws std::runtime_error when it cannot.
    explicit DevService(Options options);
    ~DevService();
    DevService(const DevService &) = delete;
    DevService &operator=(const DevService &) = delete;

    quint16 port() const;
    // The address of the seeded member who signs in with the e-mailed code.
    QString memberEmail() const;
    QUrl baseURL() const;

    // The next request to `method` `path` changes the world at once, but its answer waits for
    // `releaseHeld()` (a service that hangs after taking a write); see FakeService::hold.
    void hold(const QString &method, const QString &path);
    void releaseHeld();
    int heldCount() const;

    // Page size of the ticket list.
    static constexpr int pageSize = 10;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tolvane::dev
