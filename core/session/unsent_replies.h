#pragma once

// The replies being written in a signed-in session, each kept by its workspace and ticket while
// the program runs: what a conversation's composer held when the conversation went (another
// ticket chosen, another section, a workspace switch), and the reply sent with no answer that it
// still said may have been sent, so the next conversation of that ticket brings both back. A
// conversation's own store ends with its screen; this outlives it, and the session clears it at
// the person's own sign-out. A session the service ended sets them aside for the person who wrote
// them instead: unreachable until that person signs in again, never shown to anyone else. Memory
// only, never on disk: it is text written to a customer.
//
// Another workspace's ticket of the same id never sees a reply kept here. The conversation's
// store (`ThreadStore`) writes every change of its draft through and follows what is kept from
// elsewhere (a send that ended after its store went); screens reach it only through that store.

#include "client/transport/api_error.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <map>
#include <optional>
#include <utility>

namespace tolvane {

// A reply that went out with no answer and has not shown in the conversation since: it may still
// land, so a press of Send reads the conversation first, and the conversation says so wherever it
// is opened again. Kept with the reply being written, as its conversation's store leaves it.
struct ReplyInDoubt {
    QString text; // the words that went, trimmed
    // The entries the conversation held when it went, by id: a reply among them is not this one.
    QList<qint64> before;
    APIError error;
    // The last press read the conversation first, the read failed, and it said so.
    bool checkFailed = false;
    // Whether `before` was read right before it went (else nothing tells this reply apart).
    bool beforeKnown = true;

    bool operator==(const ReplyInDoubt &) const = default;
};

// One ticket's reply being written.
struct UnsentReply {
    QString text;
    // Where the cursor stands in `text`, and the other end of its selection (the same place
    // without one).
    int cursor = 0;
    int anchor = 0;
    // The last reply went out while its words were being edited, so the text was kept whole.
    bool keptAfterSend = false;
    // The send of this reply that is on its way (`UnsentReplies::beginSend`), 0 when none.
    quint64 sending = 0;
    // The last reply sent whose outcome is unknown, until a read shows it or it is sent again.
    std::optional<ReplyInDoubt> inDoubt;

    bool operator==(const UnsentReply &) const = default;

    // Nothing typed, nothing on its way and nothing in doubt: nothing to keep.
    bool isEmpty() const { return text.isEmpty() && !keptAfterSend && sending == 0 && !inDoubt; }

    // After a reply `sent` went out (the text as pressed, trimmed): what the person typed while it
    // was on its way is their next reply, and the words that went must not go a second time with
    // it. A text that no longer begins with them (edited within them) stays whole, marked
    // `keptAfterSend`: what is theirs and what went cannot be told apart. A text that changes
    // leaves its cursor at its end.
    UnsentReply settled(const QString &sent) const;
};

// Who wrote the replies set aside: the signed-in person as the service named them.
struct ReplyWriter {
    qint64 id = 0;
    QString email;

    bool operator==(const ReplyWriter &) const = default;
};

class UnsentReplies : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The reply kept for the ticket of that workspace; an empty one when none is.
    UnsentReply reply(qint64 workspaceId, qint64 ticketId) const;
    // Keeps `reply` for the ticket, in place of what was kept; an empty one keeps nothing.
    void keep(qint64 workspaceId, qint64 ticketId, UnsentReply reply);

    // A send of the ticket's reply begins: the number it is kept by while on its way.
    quint64 beginSend(qint64 workspaceId, qint64 ticketId);
    // That send ended with no store left to settle it; `sent` the words that went, when they did,
    // or `inDoubt` when they went with no answer. Only while the reply kept still names that
    // send: one cleared since (a sign-out) is never brought back.
    void endSend(qint64 workspaceId, qint64 ticketId, quint64 send,
        const std::optional<QString> &sent, std::optional<ReplyInDoubt> inDoubt = std::nullopt);

    // Forgets every reply (sign-out). What is set aside for someone stays theirs.
    void clear();
    // How many replies hold words, in every workspace: what a sign-out would take with it.
    int beingWritten() const;

    // The service ended `writer`'s session: every reply leaves, to wait for that person. How many
    // of them hold words. A send still on its way settles the reply where it waits.
    int setAside(const ReplyWriter &writer);
    // `writer` signed in: what was set aside for them in those workspaces comes back.
    void takeBack(const ReplyWriter &writer, const QList<qint64> &workspaces);

signals:
    // What is kept for the ticket changed.
    void changed(qint64 workspaceId, qint64 ticketId);

private:
    using Key = std::pair<qint64, qint64>; // workspace, ticket

    std::map<Key, UnsentReply> replies_;
    struct SetAside {
        ReplyWriter writer;
        Key key;
        UnsentReply reply;
    };
    QList<SetAside> setAside_;
    quint64 sends_ = 0;
};

} // namespace tolvane
