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
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tolvane::dev {

// The requests a test option acts on, written "METHOD:PATH[:ACTION]": a path ending in "*" takes
// every path that begins with the rest, and an action takes only requests whose JSON body's
// "action" is that (several writes share one path).
struct RequestMatch {
    QString method;
    QString path;
    QString action; // empty: any body

    // None when `written` is not of that form.
    static std::optional<RequestMatch> parse(const QString &written);
    bool takes(const QString &requestMethod, const QString &requestPath,
        const QString &requestAction) const;
};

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
    // Requests a gateway in front of the service answers for: the service does the work (a write
    // is applied) and the gateway answers 502 in its place, every time.
    QList<RequestMatch> droppedAnswers;
    // Requests answered this many milliseconds late, their work done at once: a slow service,
    // for pressing something while a request is under way.
    QList<std::pair<RequestMatch, int>> delayedAnswers;
    // A ticket the member creates meets a look-alike: right before the member's write is applied,
    // a teammate's ticket with the same subject, address, priority and first message, and a
    // customer name, is made.
    bool lookAlikeTicket = false;
    // Two more open tickets in the first workspace: a customer e-mail of about 25,000 characters
    // whose lines end in numbers, and its twin whose spaces are all no-break spaces.
    bool longMail = false;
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
