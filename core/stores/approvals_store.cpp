#include "core/stores/approvals_store.h"

#include "client/api_client.h"
#include "core/services/wins.h"
#include "core/stores/store_support.h"

#include <QtCore/QPointer>

namespace tolvane {

ApprovalsStore::ApprovalsStore(APIClient &client, Wins *wins, QObject *parent)
    : QObject(parent), client_(client), wins_(wins)
{ }

void ApprovalsStore::setError(std::optional<QString> error)
{
    if (stores::assign(error_, std::move(error)))
        emit errorChanged();
}

QCoro::Task<> ApprovalsStore::load()
{
    const QPointer<ApprovalsStore> self(this);
    setIsLoading(drafts_.isEmpty());
    QList<PendingDraft> pending;
    try {
        pending = co_await client_.pendingDrafts();
    } catch (const APIError &error) {
        if (self) {
            setError(error.message());
            setIsLoading(false);
        }
        co_return;
    }
    if (!self)
        co_return;

    QList<qint64> ids;
    QSet<qint64> seen;
    for (const PendingDraft &draft : std::as_const(pending)) {
        if (draft.ticketId && !seen.contains(*draft.ticketId)) {
            seen.insert(*draft.ticketId);
            ids.append(*draft.ticketId);
        }
    }
    const TicketStates states = co_await lookUp(ids);
    if (!self)
        co_return;

    QList<PendingDraft> live;
    QList<PendingDraft> stale;
    qint64 closed = 0;
    for (const PendingDraft &draft : std::as_const(pending)) {
        const bool isClosed = draft.ticketId && states.closed.contains(*draft.ticketId);
        const bool isSpam = draft.ticketId && states.spam.contains(*draft.ticketId);
        if (isClosed || isSpam) {
            stale.append(draft);
            closed += isClosed ? 1 : 0;
        } else {
            live.append(draft);
        }
    }
    const qint64 staleCount = stale.size();
    setDrafts(std::move(live));
    setStale(std::move(stale));
    setStaleCounts(closed, staleCount - closed);
    setError(std::nullopt);
    setIsLoading(false);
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
    const QPointer<ApprovalsStore> self(this);
    setDiscarding(true);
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
        QList<PendingDraft> left = stale_;
        left.removeIf([&](const PendingDraft &d) { return d.id == draft.id; });
        stale_ = std::move(left);
        emit staleChanged();
    }
    // After a refusal midway the split is an estimate: what is left counts as closed first.
    const qint64 remaining = stale_.size();
    const qint64 closed = std::min(staleClosed_, remaining);
    setStaleCounts(closed, remaining - closed);
    setDiscarding(false);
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
    drafts_.removeIf([draftId](const PendingDraft &d) { return d.id == draftId; });
    emit draftsChanged();
}

void ApprovalsStore::setDrafts(QList<PendingDraft> drafts)
{
    if (stores::assign(drafts_, std::move(drafts)))
        emit draftsChanged();
}

void ApprovalsStore::setStale(QList<PendingDraft> stale)
{
    if (stores::assign(stale_, std::move(stale)))
        emit staleChanged();
}

void ApprovalsStore::setStaleCounts(qint64 closed, qint64 spam)
{
    if (stores::assign(staleClosed_, closed))
        emit staleClosedChanged();
    if (stores::assign(staleSpam_, spam))
        emit staleSpamChanged();
}

void ApprovalsStore::setDiscarding(bool value)
{
    if (stores::assign(discarding_, value))
        emit discardingChanged();
}

void ApprovalsStore::setIsLoading(bool value)
{
    if (stores::assign(isLoading_, value))
        emit isLoadingChanged();
}

} // namespace tolvane
