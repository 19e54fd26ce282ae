#include "core/stores/approvals_store.h"

#include "client/api_client.h"
#include "core/services/wins.h"
#include "core/stores/store_support.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace tolvane {

ApprovalsStore::ApprovalsStore(APIClient &client, Wins *wins, QObject *parent)
    : QObject(parent), client_(client), wins_(wins)
{ }

void ApprovalsStore::setError(std::optional<QString> error)
{
    stores::setProperty(this, error_, std::move(error), &ApprovalsStore::errorChanged);
}

QCoro::Task<> ApprovalsStore::load()
{
    // An older load that answers last would bring back drafts decided since the newer one began.
    const auto run = loads_.begin(this);
    stores::setProperty(this, isLoading_, drafts_.isEmpty(), &ApprovalsStore::isLoadingChanged);
    QList<PendingDraft> pending;
    std::optional<QString> failure;
    try {
        pending = co_await client_.pendingDrafts();
    } catch (const APIError &error) {
        failure = error.message();
    }
    if (!run)
        co_return;
    if (failure) {
        setError(failure);
        stores::setProperty(this, isLoading_, false, &ApprovalsStore::isLoadingChanged);
        co_return;
    }

    QList<qint64> ids;
    QSet<qint64> seen;
    for (const PendingDraft &draft : std::as_const(pending)) {
        if (draft.ticketId && !seen.contains(*draft.ticketId)) {
            seen.insert(*draft.ticketId);
            ids.append(*draft.ticketId);
        }
    }
    const TicketStates states = co_await lookUp(ids);
    if (!run)
        co_return;
    // The answer was read before the lookups: a decision of this store that landed since still
    // shows in it.
    pending.removeIf([this](const PendingDraft &d) { return decided_.contains(d.id); });

    QList<PendingDraft> live;
    QList<PendingDraft> stale;
    for (const PendingDraft &draft : std::as_const(pending)) {
        const bool isStale = draft.ticketId
            && (states.closed.contains(*draft.ticketId) || states.spam.contains(*draft.ticketId));
        (isStale ? stale : live).append(draft);
    }
    closedTickets_ = states.closed;
    stores::setProperty(this, drafts_, std::move(live), &ApprovalsStore::draftsChanged);
    stores::setProperty(this, stale_, std::move(stale), &ApprovalsStore::staleChanged);
    countStale();
    setError(std::nullopt);
    stores::setProperty(this, isLoading_, false, &ApprovalsStore::isLoadingChanged);
}

QCoro::Task<ApprovalsStore::TicketStates> ApprovalsStore::lookUp(QList<qint64> ids)
{
    // Runs only while the store is alive: its caller checks after every await, and the client
    // is kept by whoever keeps the store.
    const QPointer<ApprovalsStore> self(this);
    TicketStates states;
    for (qsizetype start = 0; start < ids.size(); start += lookupChunk) {
        const QList<qint64> chunk = ids.mid(start, lookupChunk);
        const QSet<qint64> asked(chunk.cbegin(), chunk.cend());
        try {
            const TicketPage page = co_await client_.tickets(1, std::nullopt, std::nullopt, chunk);
            for (const Ticket &ticket : page.data) {
                if (asked.contains(ticket.id) && ticket.status == QLatin1String("closed"))
                    states.closed.insert(ticket.id);
            }
        } catch (const APIError &) {
            // Unknown state: the drafts stay in the queue.
        }
        if (!self)
            co_return states;
        try {
            const TicketPage page
                = co_await client_.tickets(1, QStringLiteral("spam"), std::nullopt, chunk);
            for (const Ticket &ticket : page.data) {
                if (asked.contains(ticket.id))
                    states.spam.insert(ticket.id);
            }
        } catch (const APIError &) { }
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
    stores::setProperty(this, isDiscarding_, true, &ApprovalsStore::isDiscardingChanged);
    const QList<PendingDraft> snapshot = stale_;
    for (const PendingDraft &draft : snapshot) {
        std::optional<QString> failure;
        try {
            co_await client_.reject(draft.id, QString::fromLatin1(staleReason));
        } catch (const APIError &error) {
            failure = error.message();
        }
        if (!self)
            co_return;
        if (failure) {
            setError(failure);
            break;
        }
        decided_.insert(draft.id);
        stale_.removeIf([&](const PendingDraft &d) { return d.id == draft.id; });
        emit staleChanged();
    }
    countStale();
    stores::setProperty(this, isDiscarding_, false, &ApprovalsStore::isDiscardingChanged);
}

QCoro::Task<> ApprovalsStore::approve(qint64 draftId)
{
    // Built before the co_await: g++ 12 mishandles a temporary closure inside one.
    auto call = [this, draftId] { return client_.approve(draftId); };
    const bool decided
        = co_await stores::decideOnce(this, &ApprovalsStore::deciding_, draftId, std::move(call));
    if (!decided)
        co_return;
    removeDraft(draftId);
    if (wins_)
        wins_->record(Win::DraftApproved, QDateTime::currentDateTimeUtc());
}

QCoro::Task<> ApprovalsStore::reject(qint64 draftId, std::optional<QString> reason)
{
    // Built before the co_await: g++ 12 mishandles a temporary closure inside one.
    auto call = [this, draftId, reason] { return client_.reject(draftId, reason); };
    const bool decided
        = co_await stores::decideOnce(this, &ApprovalsStore::deciding_, draftId, std::move(call));
    if (!decided)
        co_return;
    removeDraft(draftId);
}

QCoro::Task<> ApprovalsStore::edit(qint64 draftId, QString body)
{
    const QPointer<ApprovalsStore> self(this);
    try {
        co_await client_.editDraft(draftId, body);
    } catch (const APIError &error) {
        if (self)
            setError(error.message());
        co_return;
    }
    if (self)
        co_await load();
}

void ApprovalsStore::removeDraft(qint64 draftId)
{
    decided_.insert(draftId);
    drafts_.removeIf([draftId](const PendingDraft &d) { return d.id == draftId; });
    emit draftsChanged();
}

void ApprovalsStore::countStale()
{
    const qint64 closed
        = std::count_if(stale_.cbegin(), stale_.cend(), [this](const PendingDraft &d) {
              return d.ticketId && closedTickets_.contains(*d.ticketId);
          });
    stores::setProperty(this, staleClosed_, closed, &ApprovalsStore::staleClosedChanged);
    stores::setProperty(
        this, staleSpam_, stale_.size() - closed, &ApprovalsStore::staleSpamChanged);
}

} // namespace tolvane
