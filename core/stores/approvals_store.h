#pragma once

// The workspace's queue of AI drafts waiting for a person, with the stale drafts (their ticket
// closed or marked spam since) held apart. Main thread; nothing on disk.

#include "client/conversation/tickets.h"
#include "client/transport/api_error.h"
#include "core/async/work.h"
#include "core/stores/workspace_events.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <qcoro/qcorotask.h>

namespace tolvane {

class APIClient;
class Wins;

class ApprovalsStore : public QObject {
    Q_OBJECT
public:
    static constexpr char staleReason[] = "Ticket closed or marked spam";
    // Ticket ids asked about in one lookup request.
    static constexpr qsizetype lookupChunk = 25;

    // `client` outlives the store; `wins` (optional) counts approved drafts.
    explicit ApprovalsStore(APIClient &client, Wins *wins = nullptr, QObject *parent = nullptr);

    const QList<PendingDraft> &drafts() const { return drafts_; }
    const QList<PendingDraft> &stale() const { return stale_; }
    qint64 staleClosed() const { return staleClosed_; }
    qint64 staleSpam() const { return staleSpam_; }
    bool isDiscarding() const { return isDiscarding_; }
    bool isLoading() const { return isLoading_; }
    // The last failure, with its kind: the screen words it.
    const std::optional<APIError> &error() const { return error_; }
    qsizetype count() const { return drafts_.size(); }
    // False for an empty queue whose latest read failed: that is no empty queue, and `count`
    // says nothing while this is false.
    bool isKnown() const { return !drafts_.isEmpty() || !readFailed_; }
    // An approve or reject of the draft is under way (until the queue was read again, where the
    // service did not answer).
    bool isDeciding(qint64 draftId) const { return deciding_.contains(draftId); }

    void setError(std::optional<APIError> error);
    // Where the queue tells the workspace what it decided: an approved draft's ticket, as the
    // service has it after the reply went out, moves the inbox row as a reply in the
    // conversation does.
    void setEvents(WorkspaceEvents *events);
    // A draft decided elsewhere (in its conversation) leaves the queue at once, before the reload
    // that confirms it, and stays out of loads read before the decision. Announced only when the
    // draft was listed.
    void drop(qint64 draftId);

    // The pending drafts, split by the state of their tickets (looked up 25 ids at a time). When
    // loads overlap, only the one started last publishes.
    QCoro::Task<> load();
    // Rejects every stale draft, one after another, stopping at the first refusal. A discard
    // asked for while one runs does nothing.
    QCoro::Task<> discardStale();
    // A second approve or reject of a draft being decided is ignored until the first returns.
    // One the service may have taken without answering keeps its failure and reads the queue
    // again before the draft can be decided again.
    QCoro::Task<> approve(qint64 draftId);
    QCoro::Task<> reject(qint64 draftId, std::optional<QString> reason);
    QCoro::Task<> edit(qint64 draftId, QString body);

signals:
    void draftsChanged();
    void staleChanged();
    void staleClosedChanged();
    void staleSpamChanged();
    void isDiscardingChanged();
    void isLoadingChanged();
    void errorChanged();
    void knownChanged();
    void decidingChanged();
    // An approval or rejection asked for here went through: sent as the service answered, just
    // before the draft leaves `drafts`, so a screen can say so before the list changes.
    void draftDecided(qint64 draftId, bool approved);

private:
    struct TicketStates {
        QSet<qint64> closed;
        QSet<qint64> spam;
    };
    // `keepsError`: the failure shown stays (the read ends a decision that failed).
    QCoro::Task<> read(bool keepsError);
    QCoro::Task<> decisionFailed(APIError error);
    QCoro::Task<TicketStates> lookUp(QList<qint64> ids);
    // Tells the workspace of a decision taken here (an edit too); after an approval, which sent
    // the draft as a reply, also of its ticket and conversation as the service has them now.
    QCoro::Task<> announce(
        qint64 draftId, std::optional<qint64> ticketId, WorkspaceEvents::Decision decision);
    std::optional<qint64> ticketOf(qint64 draftId) const;
    void removeDraft(qint64 draftId);
    // Counts the stale drafts by the class their ticket had at the last load.
    void countStale();
    // Tells of a change of `isKnown` since it was last told.
    void syncKnown();

    APIClient &client_;
    Wins *wins_;
    QPointer<WorkspaceEvents> events_;
    QList<PendingDraft> drafts_;
    QList<PendingDraft> stale_;
    qint64 staleClosed_ = 0;
    qint64 staleSpam_ = 0;
    bool isDiscarding_ = false;
    bool isLoading_ = false;
    bool readFailed_ = false; // the latest read of the queue
    bool toldKnown_ = true;
    std::optional<APIError> error_;
    // The tickets the last load found closed; every other stale draft is a spam one.
    QSet<qint64> closedTickets_;
    QSet<qint64> deciding_;
    // The drafts this store saw decided, here or in their conversation, each with the number of
    // loads started by then: a load that was in flight at the decision must not bring its draft
    // back; one started later reads the service's answer as it is.
    void markDecided(qint64 draftId);
    QHash<qint64, quint64> decided_;
    quint64 loadsStarted_ = 0;
    async::Generation loads_;
};

} // namespace tolvane
