#include "core/stores/inbox_store.h"

#include "client/api_client.h"
#include "core/async/outcome.h"
#include "core/stores/store_support.h"
#include "core/util/graphemes.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <algorithm>

namespace tolvane {

namespace {

const char *const inboxContext = "InboxStore";

// Spaces of every kind and tabs; line breaks stay.
bool isTrimmable(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimSearch(const QString &query)
{
    qsizetype start = 0;
    qsizetype end = query.size();
    while (start < end && isTrimmable(query.at(start)))
        ++start;
    while (end > start && isTrimmable(query.at(end - 1)))
        --end;
    return query.mid(start, end - start);
}

// The latest activity, as ISO-8601 text: its text order is time order.
QString activityKey(const Ticket &ticket)
{
    return ticket.lastMessageAt.value_or(ticket.updatedAt.value_or(QString()));
}

} // namespace

QList<InboxStore::Filter> InboxStore::allFilters()
{
    return {Filter::Active, Filter::Closed, Filter::Spam};
}

QString InboxStore::rawValue(Filter filter)
{
    switch (filter) {
    case Filter::Active:
        return QStringLiteral("active");
    case Filter::Closed:
        return QStringLiteral("closed");
    case Filter::Spam:
        return QStringLiteral("spam");
    }
    return {};
}

std::optional<InboxStore::Filter> InboxStore::filterFrom(const QString &raw)
{
    for (const Filter filter : allFilters()) {
        if (rawValue(filter) == raw)
            return filter;
    }
    return std::nullopt;
}

QString InboxStore::title(Filter filter)
{
    switch (filter) {
    case Filter::Active:
        return stores::text(inboxContext, "Open");
    case Filter::Closed:
        return stores::text(inboxContext, "Closed");
    case Filter::Spam:
        return stores::text(inboxContext, "Spam");
    }
    return {};
}

InboxStore::InboxStore(APIClient &client, DiskCache cache, Defaults defaults, QObject *parent)
    : QObject(parent), client_(client), cache_(std::move(cache)), defaults_(std::move(defaults))
{
    cursor_ = defaults_.text(QString::fromLatin1(cursorKey));
    if (auto cached = cache_.read<QList<Ticket>>(QString::fromLatin1(cacheKey)))
        tickets_ = std::move(*cached);
    toldKnown_ = {loaded_, isKnown()};
}

void InboxStore::setError(std::optional<APIError> error)
{
    async::setProperty(this, error_, std::move(error), &InboxStore::errorChanged);
    syncKnown();
}

void InboxStore::syncKnown()
{
    const std::pair<bool, bool> now{loaded_, isKnown()};
    if (now == toldKnown_)
        return;
    toldKnown_ = now;
    emit knownChanged();
}

void InboxStore::setFilter(Filter filter)
{
    if (!async::setProperty(this, filter_, filter, &InboxStore::filterChanged))
        return;
    pages_.supersede();
    startReset();
}

void InboxStore::setPriority(std::optional<QString> priority)
{
    if (!async::setProperty(this, priority_, std::move(priority), &InboxStore::priorityChanged))
        return;
    pages_.supersede();
    startReset();
}

void InboxStore::startReset()
{
    // A reset that fails unexpectedly must not leave the flag up: it would hold every later load.
    async::detach(this)(load(true), "inbox reset load",
        [this] { async::setProperty(this, isLoading_, false, &InboxStore::isLoadingChanged); });
}

QCoro::Task<> InboxStore::load(bool reset)
{
    if (isLoading_) {
        if (reset)
            resetQueued_ = true;
        co_return;
    }
    const QPointer<InboxStore> self(this);
    const auto run = pages_.begin(this);
    // Lowered by any run, also a superseded one: a superseded run queued the reset that follows.
    async::Raised loading(this, isLoading_, &InboxStore::isLoadingChanged);
    const qint64 wanted = reset ? 1 : page_ + 1;
    auto reply = co_await async::attempt(
        client_.tickets(wanted, rawValue(filter_), priority_, std::nullopt));
    if (!self)
        co_return;

    // A page asked for under other filters would show the wrong tickets (and, for the open
    // filter, be cached as such): it is dropped, and the reset its filter change queued follows.
    if (run) {
        if (reply) {
            QList<Ticket> list;
            if (reset) {
                list = std::move(reply->data);
            } else {
                list = tickets_;
                QSet<qint64> listed;
                for (const Ticket &ticket : std::as_const(list))
                    listed.insert(ticket.id);
                for (Ticket &ticket : reply->data) {
                    if (!listed.contains(ticket.id)) {
                        listed.insert(ticket.id);
                        list.append(std::move(ticket));
                    }
                }
            }
            loaded_ = true;
            listedUnder_ = {filter_, priority_};
            setTickets(std::move(list));
            setCounters(*reply);
            setError(std::nullopt);
            if (reset && filter_ == Filter::Active)
                writeCache();
        } else {
            // The rows of another tab are no rows of this one: a tab whose first read failed
            // shows its failure alone.
            if (reset && listedUnder_ != std::pair(filter_, priority_)) {
                listedUnder_ = {filter_, priority_};
                setTickets({});
                setCounters({});
            }
            setError(reply.failedWith());
        }
    }

    loading.lower();
    if (resetQueued_) {
        resetQueued_ = false;
        startReset();
    }
}

QCoro::Task<> InboxStore::loadMore()
{
    if (page_ < totalPages_)
        co_await load(false);
}

QCoro::Task<QList<qint64>> InboxStore::refreshChanges()
{
    const QPointer<InboxStore> self(this);
    const auto changes = co_await async::attempt(client_.changes(cursor_));
    if (!changes || !self)
        co_return {};
    async::setProperty(
        this, pendingApprovals_, changes->pendingDrafts, &InboxStore::pendingApprovalsChanged);

    QList<qint64> ids;
    ids.reserve(changes->tickets.size());
    for (const ChangedTicket &changed : std::as_const(changes->tickets))
        ids.append(changed.id);

    bool reloadFirstPage = changes->more;
    if (!ids.isEmpty()) {
        const auto fetched = co_await async::attempt(
            client_.tickets(1, std::nullopt, std::nullopt, ids.mid(0, changedFetchLimit)));
        // The cursor stays where it was, so the next pass announces these changes again.
        if (!fetched || !self)
            co_return {};
        apply(fetched->data);
        // Those the list shows went out with it; the others (closed by a teammate, or of another
        // tab than the one shown) are told on their own.
        QList<Ticket> unlisted = fetched->data;
        unlisted.removeIf([this](const Ticket &ticket) {
            return std::any_of(tickets_.cbegin(), tickets_.cend(),
                [&ticket](const Ticket &listed) { return listed.id == ticket.id; });
        });
        if (!unlisted.isEmpty())
            emit changedTicketsUnlisted(unlisted);
        if (!self)
            co_return {};
        // Changes beyond one fetch reach the list through the first page, as for "more".
        if (ids.size() > changedFetchLimit)
            reloadFirstPage = true;
    }

    // Only now are the announced changes in the list: the cursor may move past them.
    cursor_ = changes->cursor;
    defaults_.setText(QString::fromLatin1(cursorKey), changes->cursor);

    if (reloadFirstPage)
        co_await load(true);
    co_return ids;
}

bool InboxStore::belongs(const Ticket &ticket) const
{
    // A tab of one priority lists only that priority, as the service's page of it does.
    if (priority_ && ticket.priority != priority_)
        return false;
    const bool spam = ticket.spam.value_or(false);
    switch (filter_) {
    case Filter::Active:
        return !ticket.isClosed() && !spam;
    case Filter::Closed:
        return ticket.isClosed();
    case Filter::Spam:
        return spam;
    }
    return false;
}

void InboxStore::apply(const QList<Ticket> &changed)
{
    QList<qint64> order;
    QHash<qint64, Ticket> byId;
    for (const Ticket &ticket : std::as_const(tickets_)) {
        if (!byId.contains(ticket.id)) {
            order.append(ticket.id);
            byId.insert(ticket.id, ticket);
        }
    }
    QSet<qint64> ordered(order.cbegin(), order.cend());
    // The total is the service's count of the tab, read with a page: it follows each change the
    // list takes. A ticket the list shows was counted; one it does not show was not, but only
    // while the list holds every page of the tab; with pages unread, it may have been counted on
    // one of them, and the count is read again.
    const bool counted = loaded_ && listedUnder_ == std::pair(filter_, priority_);
    const bool everyPageListed = counted && page_ >= totalPages_;
    qint64 total = totalDocs_;
    bool untold = false;
    for (const Ticket &ticket : changed) {
        const bool listed = byId.contains(ticket.id);
        if (belongs(ticket)) {
            if (!ordered.contains(ticket.id)) {
                ordered.insert(ticket.id);
                order.append(ticket.id);
            }
            byId.insert(ticket.id, ticket);
            if (!listed && everyPageListed)
                total += 1;
            else if (!listed)
                untold = true;
        } else {
            byId.remove(ticket.id);
            if (listed)
                total -= 1;
            else if (!everyPageListed)
                untold = true;
        }
    }

    QList<Ticket> merged;
    merged.reserve(byId.size());
    for (const qint64 id : std::as_const(order)) {
        if (const auto it = byId.constFind(id); it != byId.cend())
            merged.append(*it);
    }
    std::stable_sort(merged.begin(), merged.end(),
        [](const Ticket &a, const Ticket &b) { return activityKey(b) < activityKey(a); });
    setTickets(std::move(merged));
    // Before a page of this tab was read the total is no count of it: that read brings it.
    if (counted) {
        async::setProperty(this, totalDocs_, std::max<qint64>(total, tickets_.size()),
            &InboxStore::totalDocsChanged);
        if (untold)
            recount();
    }
    if (filter_ == Filter::Active)
        writeCache();
}

void InboxStore::recount()
{
    // On the next turn: a change that reloads the list (the conversation's own, a feed with more
    // than it carries) has started that read by then, and it brings the count with the rows.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isLoading_)
                async::detach(this)(readCount(), "inbox count after a change");
        },
        Qt::QueuedConnection);
}

QCoro::Task<> InboxStore::readCount()
{
    const auto run = counts_.begin(this);
    // A page read started meanwhile, or a filter changed, has the newer count.
    const quint64 pages = pages_.newest();
    auto reply
        = co_await async::attempt(client_.tickets(1, rawValue(filter_), priority_, std::nullopt));
    if (!run || pages_.newest() != pages || !reply)
        co_return;
    async::setProperty(this, totalPages_, reply->totalPages, &InboxStore::totalPagesChanged);
    async::setProperty(this, totalDocs_, reply->totalDocs, &InboxStore::totalDocsChanged);
}

void InboxStore::remove(qint64 ticketId)
{
    // Observers are told even when nothing matched.
    tickets_.removeIf([ticketId](const Ticket &ticket) { return ticket.id == ticketId; });
    emit ticketsChanged();
}

QCoro::Task<std::optional<QList<TicketHit>>> InboxStore::search(QString query)
{
    const auto run = searches_.begin(this);
    const QString trimmed = trimSearch(query);
    if (Graphemes::count(trimmed) < 2)
        co_return QList<TicketHit>();
    // A failed search finds nothing.
    const auto hits = co_await async::attempt(client_.searchTickets(trimmed));
    if (!run)
        co_return std::nullopt;
    co_return hits ? *hits : QList<TicketHit>();
}

void InboxStore::setTickets(QList<Ticket> tickets)
{
    async::setProperty(this, tickets_, std::move(tickets), &InboxStore::ticketsChanged);
    syncKnown();
}

void InboxStore::setCounters(const TicketPage &reply)
{
    async::setProperty(this, page_, reply.page, &InboxStore::pageChanged);
    async::setProperty(this, totalPages_, reply.totalPages, &InboxStore::totalPagesChanged);
    async::setProperty(this, totalDocs_, reply.totalDocs, &InboxStore::totalDocsChanged);
}

void InboxStore::writeCache() const
{
    cache_.write(tickets_, QString::fromLatin1(cacheKey));
}

QCoro::Task<InboxStore::Created> InboxStore::createTicket(QString subject, QString customerEmail,
    std::optional<QString> customerName, std::optional<QString> body,
    std::optional<QString> priority, stores::Tell told)
{
    const QPointer<InboxStore> self(this);
    // The new ticket is looked for among the newest open tickets, before as after: the tab shown
    // (closed, spam, a priority) is another list, where a ticket just made never is.
    auto step = stores::creatingRow<CreatedTicket, Ticket>([this] { return newestOpen_; },
        [this]() -> QCoro::Task<bool> {
            // Overtaken by a newer read of the same list, what is held is not what this one
            // found.
            const auto run = newestReads_.begin(this);
            const auto newest = co_await async::attempt(
                client_.tickets(1, rawValue(Filter::Active), std::nullopt, std::nullopt));
            if (!run)
                co_return false;
            if (newest)
                newestOpen_ = newest->data;
            co_return newest.ok();
        },
        ticketDoubts_,
        stores::payloadKey(
            subject.trimmed(), customerEmail.trimmed().toLower(), customerName, body, priority),
        // A ticket is this write's only if it holds all that was sent and the list shows: the
        // subject and address, the priority, the customer's name. It is told apart by what was
        // there right before the write too, and by its first message (below).
        [subject, customerEmail, customerName, priority](const Ticket &ticket) {
            const auto same = [](const QString &shown, const QString &sent) {
                return shown.trimmed() == sent.trimmed();
            };
            return ticket.subject.trimmed() == subject.trimmed() && ticket.customer
                && ticket.customer->email
                && ticket.customer->email->trimmed().compare(
                       customerEmail.trimmed(), Qt::CaseInsensitive)
                == 0
                && stores::holdsSent(
                    ticket.customer->name, customerName, stores::Listed::sometimes, same)
                && stores::holdsSent(ticket.priority, priority, stores::Listed::sometimes, same);
        },
        [this, subject, customerEmail, customerName, body, priority] {
            return client_.createTicket(subject, customerEmail, customerName, body, priority);
        });
    // The list shows no message: a ticket that looks like it is this write's only if its
    // conversation opens with the message sent, as the service keeps it, or, with none sent,
    // opens with no message at all.
    step.confirm = [this, sent = body ? std::optional(body->simplified()) : std::nullopt](
                       const Ticket &ticket) -> QCoro::Task<std::optional<bool>> {
        const auto thread = co_await async::attempt(client_.thread(ticket.id));
        if (!thread)
            co_return std::nullopt;
        std::optional<QString> first;
        for (const TimelineEntry &entry : thread->timeline) {
            if (entry.isCustomer() || entry.isReply()) {
                first = entry.body.simplified();
                break;
            }
        }
        co_return stores::holdsSent(first, sent, stores::Listed::always);
    };
    // A ticket made is read below, into the list shown.
    step.readAfter = false;
    step.unknown = std::move(told);
    Created created = co_await stores::writeOnce(this, std::move(step));
    // Made, as the service said or as the read showed: the list takes it.
    if (self && created.made())
        co_await load(true);
    co_return created;
}

} // namespace tolvane
