#pragma once

// The one way the stores of a workspace tell each other what happened: a store that changed
// something on the service publishes it here, and the stores that show the same records subscribe
// (the bundle connects them, in stores.cpp). Direct connections only: a subscriber hears of a
// change before the publishing operation goes on, so what it does at once (a row merged into the
// inbox) is done when the operation returns. Main thread.

#include "client/conversation/tickets.h"

#include <QtCore/QObject>

#include <optional>

namespace tolvane {

class WorkspaceEvents : public QObject {
    Q_OBJECT
public:
    // What a conversation changed on its ticket. `refreshed` changes nothing on the service: the
    // person asked for the ticket as the service has it now, and the lists follow.
    enum class TicketChange { status, reply, spam, priority, assignee, refreshed };
    Q_ENUM(TicketChange)

    // What became of a draft.
    enum class Decision { approved, rejected, edited };
    Q_ENUM(Decision)

    explicit WorkspaceEvents(QObject *parent = nullptr) : QObject(parent) { }

    // `ticket` is the ticket as the service answered after the change; nothing when that read
    // failed (the change went through all the same).
    void publishTicket(qint64 ticketId, TicketChange change, const std::optional<Ticket> &ticket)
    {
        emit ticketChanged(ticketId, change, ticket);
    }
    // `by` is the store that decided it, which follows its own decision already.
    void publishDraft(qint64 draftId, Decision decision, const QObject *by = nullptr)
    {
        emit draftDecided(draftId, decision, by);
    }
    // An article was created, edited, published or unpublished, or (`removed`) deleted.
    void publishArticle(qint64 articleId, bool removed = false)
    {
        emit articleChanged(articleId, removed);
    }

signals:
    void ticketChanged(qint64 ticketId, tolvane::WorkspaceEvents::TicketChange change,
        const std::optional<tolvane::Ticket> &ticket);
    void draftDecided(
        qint64 draftId, tolvane::WorkspaceEvents::Decision decision, const QObject *by);
    void articleChanged(qint64 articleId, bool removed);
};

} // namespace tolvane
