#pragma once

// The replies being written in a signed-in session, each kept by its workspace and ticket while
// the program runs: what a conversation's composer held when the conversation went (another
// ticket chosen, another section, a workspace switch), so the next conversation of that ticket
// brings it back. A conversation's own store ends with its screen; this outlives it, and the
// session clears it at sign-out. Memory only, never on disk: it is text written to a customer.
//
// Another workspace's ticket of the same id never sees a reply kept here. The conversation's
// store (`ThreadStore`) writes every change of its draft through and follows what is kept from
// elsewhere (a send that ended after its store went); screens reach it only through that store.

#include <QtCore/QObject>
#include <QtCore/QString>

#include <map>
#include <optional>
#include <utility>

namespace tolvane {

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

    bool operator==(const UnsentReply &) const = default;

    // Nothing typed and nothing on its way: nothing to keep.
    bool isEmpty() const { return text.isEmpty() && !keptAfterSend && sending == 0; }

    // After a reply `sent` went out (the text as pressed, trimmed): what the person typed while it
    // was on its way is their next reply, and the words that went must not go a second time with
    // it. A text that no longer begins with them (edited within them) stays whole, marked
    // `keptAfterSend`: what is theirs and what went cannot be told apart. A text that changes
    // leaves its cursor at its end.
    UnsentReply settled(const QString &sent) const;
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
    // That send ended with no store left to settle it; `sent` the words that went, when they did.
    // Only while the reply kept still names that send: one cleared since (a sign-out) is never
    // brought back.
    void endSend(
        qint64 workspaceId, qint64 ticketId, quint64 send, const std::optional<QString> &sent);

    // Forgets every reply (sign-out).
    void clear();

signals:
    // What is kept for the ticket changed.
    void changed(qint64 workspaceId, qint64 ticketId);

private:
    std::map<std::pair<qint64, qint64>, UnsentReply> replies_;
    quint64 sends_ = 0;
};

} // namespace tolvane
