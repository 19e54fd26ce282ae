#pragma once

// The inbox: the tickets of one status filter and an optional priority, loaded page by page, with
// the service's paging counters; the change feed merged into the list from a cursor kept in the
// shared defaults; the open tickets kept in the disk cache so the list shows at once on the next
// start; and ticket searches for the search field. Main thread.

#include "client/conversation/tickets.h"
#include "core/async/outcome.h"
#include "core/async/work.h"
#include "core/storage/defaults.h"
#include "core/storage/disk_cache.h"
#include "core/stores/store_support.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <utility>

namespace tolvane {

class APIClient;

class InboxStore : public QObject {
    Q_OBJECT
public:
    enum class Filter { Active, Closed, Spam };
    static QList<Filter> allFilters();
    static QString rawValue(Filter filter); // "active", "closed", "spam"
    static std::optional<Filter> filterFrom(const QString &raw);
    static QString title(Filter filter); // "Open", "Closed", "Spam", localized

    static constexpr char cacheKey[] = "inbox";
    static constexpr char cursorKey[] = "changesCursor";
    // Changed tickets fetched by id in one request.
    static constexpr qsizetype changedFetchLimit = 100;

    // Reads the stored cursor and the cached list; calls nothing. `client` outlives the store.
    InboxStore(APIClient &client, DiskCache cache, Defaults defaults, QObject *parent = nullptr);

    const QList<Ticket> &tickets() const { return tickets_; }
    qint64 page() const { return page_; }
    qint64 totalPages() const { return totalPages_; }
    qint64 totalDocs() const { return totalDocs_; }
    bool isLoading() const { return isLoading_; }
    qint64 pendingApprovals() const { return pendingApprovals_; }
    // The last load's failure, with its kind: the screen words it.
    const std::optional<APIError> &error() const { return error_; }
    // A page of the list was read from the service since the store was made: `totalDocs` is the
    // service's count, not a start value.
    bool hasLoaded() const { return loaded_; }
    // False for an empty list whose latest load failed: that is no empty inbox, and what is
    // counted from it says nothing while this is false.
    bool isKnown() const { return !tickets_.isEmpty() || !error_; }
    Filter filter() const { return filter_; }
    const std::optional<QString> &priority() const { return priority_; }
    bool canLoadMore() const { return page_ < totalPages_; }

    void setError(std::optional<APIError> error);
    // A new value starts a reset load (queued while a load runs); the same value starts nothing.
    void setFilter(Filter filter);
    void setPriority(std::optional<QString> priority);

    // The first page (`reset`) or the next one. A reset asked for during a load runs once after
    // it; a next page asked for during a load is dropped. Failures go to `error`.
    QCoro::Task<> load(bool reset);
    QCoro::Task<> loadMore();
    // Follows the change feed once; the ids of the changed tickets, empty on any failure.
    QCoro::Task<QList<qint64>> refreshChanges();
    // Merges changed tickets: those of the status filter (and priority) replace or join, the
    // others leave; the list is then ordered by latest activity. The total follows: one less for
    // a listed ticket that leaves, one more for one that joins; where the list cannot tell (pages
    // of the tab unread, a ticket it does not show), the count is read again.
    void apply(const QList<Ticket> &changed);
    void remove(qint64 ticketId);
    // Creates a ticket through the store's one write step (store_support.h): a creation whose
    // outcome is unknown reads the newest open tickets again, and one of that subject and address
    // not among those the store held before is the new ticket; a press while that is in doubt
    // reads first. Once made, the list reloads from its first page before this returns. The
    // failure is the sheet's to word (`error` is left alone).
    using Created = stores::Written<CreatedTicket, Ticket>;
    // `told`: the attempt told at once when the outcome turns out unknown.
    QCoro::Task<Created> createTicket(QString subject, QString customerEmail,
        std::optional<QString> customerName, std::optional<QString> body,
        std::optional<QString> priority, stores::Tell told = {});
    // The hits for a query of at least two characters after trimming blanks (empty otherwise or
    // on failure); nothing when a newer search began before this one's reply, so a late reply
    // never replaces newer hits.
    QCoro::Task<std::optional<QList<TicketHit>>> search(QString query);

signals:
    void ticketsChanged();
    // Tickets the change feed read as the service has them now that the list does not show: one
    // that left it (closed by a teammate), or one of another tab than the one shown.
    void changedTicketsUnlisted(const QList<tolvane::Ticket> &tickets);
    void pageChanged();
    void totalPagesChanged();
    void totalDocsChanged();
    void isLoadingChanged();
    void pendingApprovalsChanged();
    void errorChanged();
    // `hasLoaded` or `isKnown` changed.
    void knownChanged();
    void filterChanged();
    void priorityChanged();

private:
    bool belongs(const Ticket &ticket) const;
    void setTickets(QList<Ticket> tickets);
    void setCounters(const TicketPage &page);
    void writeCache() const;
    // Reads the tab's count again, on the next turn, unless a page read is under way.
    void recount();
    QCoro::Task<> readCount();
    // Tells of a change of `hasLoaded` or `isKnown` since they were last told.
    void syncKnown();
    // A reset load nobody awaits; what escapes it is logged and its loading flag cleared.
    void startReset();

    APIClient &client_;
    DiskCache cache_;
    Defaults defaults_;

    QList<Ticket> tickets_;
    qint64 page_ = 0;
    qint64 totalPages_ = 0;
    qint64 totalDocs_ = 0;
    bool isLoading_ = false;
    bool loaded_ = false;
    std::pair<bool, bool> toldKnown_{false, false};
    qint64 pendingApprovals_ = 0;
    std::optional<APIError> error_;
    Filter filter_ = Filter::Active;
    std::optional<QString> priority_;
    // The filters the listed tickets were read under (the cache's are the open tab's).
    std::pair<Filter, std::optional<QString>> listedUnder_{Filter::Active, std::nullopt};
    std::optional<QString> cursor_;
    bool resetQueued_ = false;
    // The first page of open tickets as a creation last read it, right before its write and
    // after an unknown outcome, whatever tab is shown: where a new ticket is looked for.
    std::optional<QList<Ticket>> newestOpen_;
    // The reads of `newestOpen_`: only the newest started publishes.
    async::Generation newestReads_;
    stores::Doubts<QList<Ticket>> ticketDoubts_;
    // Superseded by every filter or priority change: a page asked for under older filters is
    // dropped.
    async::Generation pages_;
    async::Generation searches_;
    async::Generation counts_;
};

} // namespace tolvane
