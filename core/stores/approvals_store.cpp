#include "core/stores/approvals_store.h"

#include "client/api_client.h"
#include "core/async/outcome.h"
#include "core/services/wins.h"
#include "core/stores/store_support.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

namespace tolvane {

ApprovalsStore::ApprovalsStore(APIClient &client, Wins *wins, QObject *parent)
    : QObject(parent), client_(client), wins_(wins)
{ }

void ApprovalsStore::setError(std::optional<APIError> error)
{
    async::setProperty(this, error_, std::move(error), &ApprovalsStore::errorChanged);
}

QCoro::Task<> ApprovalsStore::load()
{
    co_await read(false);
}

QCoro::Task<> ApprovalsStore::read(bool keepsError)
{
    // An older load that answers last would bring back drafts decided since the newer one began.
    const auto run = loads_.begin(this);
    const quint64 started = ++loadsStarted_;
    const async::Raised loading(
        this, isLoading_, &ApprovalsStore::isLoadingChanged, drafts_.isEmpty(), &run);
    auto pending = co_await async::attempt(client_.pendingDrafts());
    if (!run)
        co_return;
    if (!pending) {
        if (!keepsError)
            setError(pending.failedWith());
        readFailed_ = true;
        syncKnown();
        co_return;
    }

    QList<qint64> ids;
    QSet<qint64> seen;
    for (const PendingDraft &draft : std::as_const(*pending)) {
        if (draft.ticketId && !seen.contains(*draft.ticketId)) {
            seen.insert(*draft.ticketId);
            ids.append(*draft.ticketId);
        }
    }
    const TicketStates states = co_await lookUp(ids);
    if (!run)
        co_return;
    // The answer may have been read before a decision that landed while this load ran, here or in
    // the draft's conversation; decisions older than this load are in the answer already.
    pending->removeIf([this, started](const PendingDraft &d) {
        const auto decided = decided_.constFind(d.id);
        return decided != decided_.cend() && *decided >= started;
    });
    decided_.removeIf([started](const auto &decided) { return decided.value() < started; });

    QList<PendingDraft> live;
    QList<PendingDraft> stale;
    for (const PendingDraft &draft : std::as_const(*pending)) {
        const bool isStale = draft.ticketId
            && (states.closed.contains(*draft.ticketId) || states.spam.contains(*draft.ticketId));
        (isStale ? stale : live).append(draft);
    }
    closedTickets_ = states.closed;
    readFailed_ = false;
    async::setProperty(this, drafts_, std::move(live), &ApprovalsStore::draftsChanged);
    async::setProperty(this, stale_, std::move(stale), &ApprovalsStore::staleChanged);
    countStale();
    if (!keepsError)
        setError(std::nullopt);
    syncKnown();
}

void ApprovalsStore::syncKnown()
{
    if (isKnown() == toldKnown_)
        return;
    toldKnown_ = isKnown();
    emit knownChanged();
}

QCoro::Task<ApprovalsStore::TicketStates> ApprovalsStore::lookUp(QList<qint64> ids)
{
    // Runs only while the store is alive: its caller checks after every await, and the client
    // is kept by whoever keeps the store. A failed lookup leaves its drafts' state unknown, so
    // they stay in the queue.
    const QPointer<ApprovalsStore> self(this);
    TicketStates states;
    for (qsizetype start = 0; start < ids.size(); start += lookupChunk) {
        const QList<qint64> chunk = ids.mid(start, lookupChunk);
        const QSet<qint64> asked(chunk.cbegin(), chunk.cend());
        const auto closed
            = co_await async::attempt(client_.tickets(1, std::nullopt, std::nullopt, chunk));
        if (closed) {
            for (const Ticket &ticket : closed->data) {
                if (asked.contains(ticket.id) && ticket.status == QLatin1String("closed"))
                    states.closed.insert(ticket.id);
            }
        }
        if (!self)
            co_return states;
        const auto spam = co_await async::attempt(
            client_.tickets(1, QStringLiteral("spam"), std::nullopt, chunk));
        if (spam) {
            for (const Ticket &ticket : spam->data) {
                if (asked.contains(ticket.id))
                    states.spam.insert(ticket.id);
            }
        }
        if (!self)
            co_return states;
    }
    states.spam.subtract(states.closed);
    co_return states;
}

QCoro::Task<> ApprovalsStore::discardStale()
{
    // A second run would reject every stale draft again.
    if (isDiscarding_)
        co_return;
    const QPointer<ApprovalsStore> self(this);
    const async::Raised discarding(this, isDiscarding_, &ApprovalsStore::isDiscardingChanged);
    const QList<PendingDraft> snapshot = stale_;
    for (const PendingDraft &draft : snapshot) {
        const auto rejected
            = co_await async::attempt(client_.reject(draft.id, QString::fromLatin1(staleReason)));
        if (!self)
            co_return;
        if (!rejected) {
            setError(rejected.failedWith());
            break;
        }
        markDecided(draft.id);
        stale_.removeIf([&](const PendingDraft &d) { return d.id == draft.id; });
        emit staleChanged();
    }
    countStale();
}

QCoro::Task<> ApprovalsStore::approve(qint64 draftId)
{
    // Built before the co_await: g++ 12 mishandles a temporary closure inside one.
    auto call = [this, draftId] { return client_.approve(draftId); };
    auto failed = [this](APIError error) { return decisionFailed(std::move(error)); };
    const bool decided = co_await stores::decideOnce(this, &ApprovalsStore::deciding_,
        &ApprovalsStore::decidingChanged, draftId, std::move(call), std::move(failed));
    if (!decided)
        co_return;
    const std::optional<qint64> ticketId = ticketOf(draftId);
    emit draftDecided(draftId, true);
    removeDraft(draftId);
    if (wins_)
        wins_->record(Win::DraftApproved, QDateTime::currentDateTimeUtc());
    co_await announce(draftId, ticketId, WorkspaceEvents::Decision::approved);
}

QCoro::Task<> ApprovalsStore::reject(qint64 draftId, std::optional<QString> reason)
{
    // Built before the co_await: g++ 12 mishandles a temporary closure inside one.
    auto call = [this, draftId, reason] { return client_.reject(draftId, reason); };
    auto failed = [this](APIError error) { return decisionFailed(std::move(error)); };
    const bool decided = co_await stores::decideOnce(this, &ApprovalsStore::deciding_,
        &ApprovalsStore::decidingChanged, draftId, std::move(call), std::move(failed));
    if (!decided)
        co_return;
    const std::optional<qint64> ticketId = ticketOf(draftId);
    emit draftDecided(draftId, false);
    removeDraft(draftId);
    co_await announce(draftId, ticketId, WorkspaceEvents::Decision::rejected);
}

QCoro::Task<> ApprovalsStore::decisionFailed(APIError error)
{
    const bool unknown = error.isOutcomeUnknown();
    setError(std::move(error));
    // The draft may have been sent: the queue shows whether it still waits before it can be
    // approved again.
    if (unknown)
        co_await read(true);
}

QCoro::Task<> ApprovalsStore::edit(qint64 draftId, QString body)
{
    const QPointer<ApprovalsStore> self(this);
    const auto edited = co_await async::attempt(client_.editDraft(draftId, body));
    if (!self)
        co_return;
    if (!edited) {
        setError(edited.failedWith());
        co_return;
    }
    if (events_)
        events_->publishDraft(draftId, WorkspaceEvents::Decision::edited, this);
    co_await load();
}

void ApprovalsStore::setEvents(WorkspaceEvents *events)
{
    events_ = events;
}

std::optional<qint64> ApprovalsStore::ticketOf(qint64 draftId) const
{
    for (const PendingDraft &draft : drafts_) {
        if (draft.id == draftId)
            return draft.ticketId;
    }
    return std::nullopt;
}

QCoro::Task<> ApprovalsStore::announce(
    qint64 draftId, std::optional<qint64> ticketId, WorkspaceEvents::Decision decision)
{
    if (!events_)
        co_return;
    if (decision != WorkspaceEvents::Decision::approved || !ticketId) {
        events_->publishDraft(draftId, decision, this);
        co_return;
    }
    const QPointer<ApprovalsStore> self(this);
    const auto thread = co_await async::attempt(client_.thread(*ticketId));
    if (!self || !events_)
        co_return;
    // The reply went out either way: a failed read only leaves the row for the inbox's own
    // refresh, and the open conversation reads itself when told of the decision.
    if (!thread) {
        events_->publishDraft(draftId, decision, this);
        co_return;
    }
    // The conversation read goes first, so the open conversation shows it rather than reading it
    // again when told of the decision.
    events_->publishThread(*thread);
    events_->publishDraft(draftId, decision, this);
    QCoro::Task<> told
        = events_->publishTicket(*ticketId, WorkspaceEvents::TicketChange::reply, thread->ticket);
    co_await std::move(told);
}

void ApprovalsStore::drop(qint64 draftId)
{
    markDecided(draftId);
    if (drafts_.removeIf([draftId](const PendingDraft &d) { return d.id == draftId; }) > 0) {
        emit draftsChanged();
        syncKnown();
    }
}

void ApprovalsStore::markDecided(qint64 draftId)
{
    decided_.insert(draftId, loadsStarted_);
}

void ApprovalsStore::removeDraft(qint64 draftId)
{
    markDecided(draftId);
    drafts_.removeIf([draftId](const PendingDraft &d) { return d.id == draftId; });
    emit draftsChanged();
    syncKnown();
}

void ApprovalsStore::countStale()
{
    const qint64 closed
        = std::count_if(stale_.cbegin(), stale_.cend(), [this](const PendingDraft &d) {
              return d.ticketId && closedTickets_.contains(*d.ticketId);
          });
    async::setProperty(this, staleClosed_, closed, &ApprovalsStore::staleClosedChanged);
    async::setProperty(this, staleSpam_, stale_.size() - closed, &ApprovalsStore::staleSpamChanged);
}

} // namespace tolvane
