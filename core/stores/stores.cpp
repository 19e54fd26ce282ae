#include "core/stores/stores.h"

#include "client/api_client.h"
#include "core/async/wake_once.h"
#include "core/async/work.h"
#include "core/services/widget_snapshot.h"
#include "core/services/wins.h"
#include "core/session/session.h"
#include "core/stores/approvals_store.h"
#include "core/stores/article_store.h"
#include "core/stores/board_store.h"
#include "core/stores/bounty_store.h"
#include "core/stores/crew_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/knowledge_store.h"
#include "core/stores/onboarding_store.h"
#include "core/stores/replay_store.h"
#include "core/stores/reports_store.h"
#include "core/stores/review.h"
#include "core/stores/settings_stores.h"
#include "core/stores/thread_store.h"
#include "core/stores/vault_store.h"
#include "core/stores/workspace_events.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>

namespace tolvane {

namespace {

std::optional<qint64> currentWorkspaceId(const Session &session)
{
    const std::optional<Workspace> &workspace = session.workspace();
    return workspace ? std::optional(workspace->id) : std::nullopt;
}

// What a conversation's change waits for after the merge.
QCoro::Task<> reloadInbox(QPointer<InboxStore> inbox, WorkspaceEvents::TicketChange change)
{
    // A reply moves its row only; the other changes may move the list's counters and order too.
    if (!inbox || change == WorkspaceEvents::TicketChange::reply)
        co_return;
    co_await inbox->load(true);
}

} // namespace

TicketStores::TicketStores(APIClient &client, InboxStore &inbox, WorkspaceEvents &events,
    Wins *wins, UnsentReplies *replies, std::optional<qint64> workspaceId, QObject *parent)
    : QObject(parent),
      client_(client),
      inbox_(inbox),
      events_(events),
      wins_(wins),
      replies_(replies),
      workspaceId_(workspaceId)
{
    using Change = WorkspaceEvents::TicketChange;
    connect(&events, &WorkspaceEvents::ticketChanged, this,
        [this](qint64, Change change, const std::optional<Ticket> &ticket) {
            if (ticket)
                merge(*ticket, change == Change::status || change == Change::spam);
        });
    events.followTickets(this, [inbox = QPointer<InboxStore>(&inbox_)](Change change) {
        return reloadInbox(inbox, change);
    });
    // The inbox's list goes to the events, where an open conversation follows a newer copy of
    // its ticket.
    connect(&inbox_, &InboxStore::ticketsChanged, &events,
        [inbox = &inbox_, hub = &events] { hub->publishListed(inbox->tickets()); });
    // So are the tickets the change feed read that it does not list: a ticket a teammate closed
    // shows so where its conversation is open.
    connect(&inbox_, &InboxStore::changedTicketsUnlisted, &events,
        [hub = &events](const QList<Ticket> &tickets) { hub->publishListed(tickets); });
}

TicketStores::~TicketStores() = default;

ThreadStore *TicketStores::thread(qint64 ticketId, QObject *parent)
{
    auto *store = new ThreadStore(ticketId, client_, wins_, &events_, parent);
    if (replies_ && workspaceId_)
        store->keepDraftIn(*replies_, *workspaceId_);
    return store;
}

BountyStore *TicketStores::bounty(qint64 ticketId, QObject *parent)
{
    return new BountyStore(client_, ticketId, parent);
}

void TicketStores::merge(const Ticket &changedTicket, bool leaving)
{
    // A copy first: what the inbox's signals set off may end the store that holds the original.
    const Ticket ticket = changedTicket;
    const QPointer<TicketStores> self(this);
    inbox_.apply({ticket});
    if (!self || !leaving)
        return;
    for (const Ticket &listed : inbox_.tickets()) {
        if (listed.id == ticket.id)
            return;
    }
    emit leftInbox(ticket.id);
}

Stores::Stores(Session &session, Defaults defaults, Wins *wins, QObject *parent)
    : QObject(parent),
      session_(session),
      client_(session.client()),
      cache_(session.cache()),
      workspaceId_(currentWorkspaceId(session)),
      events_(new WorkspaceEvents(this)),
      inbox_(new InboxStore(client_, cache_, std::move(defaults), this)),
      approvals_(new ApprovalsStore(client_, wins, this)),
      knowledge_(new KnowledgeStore(client_, wins, this)),
      onboarding_(new OnboardingStore(client_, this)),
      grow_(new GrowStore(client_, this)),
      reports_(new ReportsStore(client_, this)),
      settings_(new SettingsStores(client_, *events_, this)),
      tickets_(new TicketStores(
          client_, *inbox_, *events_, wins, &session.unsentReplies(), workspaceId_, this))
{
    knowledge_->setEvents(events_);
    approvals_->setEvents(events_);
    // A renamed workspace or person shows wherever the member record is read.
    SettingsStores::followProfile(*events_, session_);
    connect(events_, &WorkspaceEvents::draftDecided, approvals_,
        [this](qint64 draftId, WorkspaceEvents::Decision decision, const QObject *by) {
            if (by == approvals_)
                return;
            if (decision != WorkspaceEvents::Decision::edited)
                approvals_->drop(draftId);
            async::detach(this)(reloadQueue(), "approval queue reload after a decision");
        });
}

QCoro::Task<> Stores::reloadQueue()
{
    if (queueReload_) {
        const std::shared_ptr<WakeOnce> running = queueReload_;
        co_await running->wait();
        co_return;
    }
    const auto ended = std::make_shared<WakeOnce>();
    queueReload_ = ended;
    const QPointer<Stores> self(this);
    const auto end = qScopeGuard([&self, &ended] {
        if (self && self->queueReload_ == ended)
            self->queueReload_.reset();
        ended->wake();
    });
    co_await approvals_->load();
}

ReportRunStore *Stores::reportRun(const QString &reportId, QObject *parent) const
{
    return new ReportRunStore(client_, reportId, parent);
}

ArticleStore *Stores::article(qint64 articleId, QObject *parent) const
{
    return new ArticleStore(client_, articleId, events_, parent);
}

Stores::Stores(Session &session, QObject *parent)
    : Stores(session, TolvaneDefaults::suite(), &Wins::shared(), parent)
{ }

Stores::~Stores() = default;

VaultStore *Stores::vault(QObject *parent) const
{
    return new VaultStore(client_, parent);
}

CrewStore *Stores::crew(QObject *parent) const
{
    return new CrewStore(client_, cache_, &QDateTime::currentDateTimeUtc, parent);
}

ReplayStore *Stores::replay(std::shared_ptr<ReplayClock> clock, QObject *parent) const
{
    return new ReplayStore(client_, std::move(clock), parent);
}

ReviewContext *Stores::reviewContext(QObject *parent) const
{
    return new ReviewContext(client_, parent);
}

bool Stores::isCurrent() const
{
    return session_.state() == Session::State::signedIn
        && currentWorkspaceId(session_) == workspaceId_;
}

QCoro::Task<> Stores::refresh(QString workspaceName)
{
    const QPointer<Stores> self(this);
    co_await inbox_->refreshChanges();
    // Sign-out clears the cache folder while this waits: a bundle that no longer speaks for the
    // session must not write into it again.
    if (!self || !isCurrent())
        co_return;
    co_await reloadQueue();
    if (!self || !isCurrent())
        co_return;
    // A queue that could not be read counts nothing: its zero would tell the widget that nothing
    // waits. The snapshot written last stays.
    if (!approvals_->isKnown())
        co_return;

    // The widget and the tray panel count and list the open tickets, whatever the inbox lists:
    // while it lists others (another tab, one priority), the open ones are read beside it.
    const auto listsOpen
        = [this] { return inbox_->filter() == InboxStore::Filter::Active && !inbox_->priority(); };
    std::optional<TicketPage> open;
    if (!listsOpen()) {
        QCoro::Task<TicketPage> reading
            = client_.tickets(1, InboxStore::rawValue(InboxStore::Filter::Active));
        auto read = co_await async::attempt(std::move(reading));
        if (!self || !isCurrent())
            co_return;
        if (read)
            open = std::move(*read);
    }
    WidgetSnapshot snapshot;
    snapshot.workspaceName = workspaceName;
    if (open) {
        snapshot.openTickets = open->totalDocs;
        snapshot.recent = WidgetSnapshot::recentFrom(open->data);
    } else if (listsOpen()) {
        // An inbox that could not be read counts nothing either, nor one whose load failed before
        // any page came (its rows, if any, are the cache's; its total is none).
        const bool inboxCounts = inbox_->isKnown() && (inbox_->hasLoaded() || !inbox_->error());
        if (!inboxCounts)
            co_return;
        snapshot.openTickets = inbox_->totalDocs();
        snapshot.recent = WidgetSnapshot::recentFrom(inbox_->tickets());
    } else {
        // Nothing counted the open tickets: the snapshot written before stays, with its age.
        co_return;
    }
    snapshot.pendingApprovals = approvals_->count();
    snapshot.updatedAt = QDateTime::currentDateTimeUtc();
    cache_.write(snapshot, QString::fromLatin1(WidgetSnapshot::key));
    if (widgetReload_)
        widgetReload_();
}

} // namespace tolvane
