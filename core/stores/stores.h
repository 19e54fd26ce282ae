#pragma once

// The shared stores of one signed-in workspace: inbox, approvals, knowledge, the get-started
// checklist, the feedback board, reports and the settings pages' store, with the session's client
// and cache. A new bundle starts from scratch for every sign-in and every workspace; its parent
// is the workspace's owner object, so the bundle and every store in it end with that workspace.
//
// The bundle keeps its stores in step, in this one place: the stores publish what they changed
// to the workspace's events (`events()`, workspace_events.h) and the bundle subscribes the stores
// that must follow. No screen reloads or writes a store it does not show. It also makes the
// per-ticket stores of a conversation (`TicketStores`), and the stores a screen needs fresh for
// each record it shows, connected the same way:
// - a ticket changed in a conversation (status, reply, spam, priority, assignee) is merged into
//   the inbox at once as the service answered it; every change but a reply (and a refresh of the
//   conversation) then reloads the inbox from its first page, and the conversation's action
//   ends only once that reload has;
// - when a status or spam change took the ticket out of the inbox's list,
//   `TicketStores::leftInbox` tells the conversation's screen;
// - a newer copy of the ticket in the inbox reloads the conversation;
// - a draft approved or rejected in a conversation leaves the approval queue at once; every
//   decision (an edit too) reloads the queue;
// - a changed article reloads the article store that shows it;
// - a settings write that changed the workspace's name, colour or logo, or the person's name,
//   has the session read its member record again before the write ends.
//
// It is also the only writer of the widget snapshot: `refresh` brings the inbox and the approval
// queue up to date and writes what the desktop widget and the tray panel show.

#include "core/storage/defaults.h"
#include "core/storage/disk_cache.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace tolvane {

class APIClient;
class ApprovalsStore;
class ArticleStore;
class GrowStore;
class BountyStore;
class CrewStore;
class InboxStore;
class KnowledgeStore;
class OnboardingStore;
class ReplayClock;
class ReplayStore;
class ReportRunStore;
class ReportsStore;
class ReviewContext;
class Session;
class SettingsStores;
class ThreadStore;
class UnsentReplies;
class VaultStore;
class WakeOnce;
class Wins;
class WorkspaceEvents;
struct Ticket;

// The per-ticket stores of one workspace, for a conversation's screen: a fresh pair each time it
// shows a ticket, children of the screen, connected to the workspace's inbox and approval queue.
// A conversation's reply being written is kept in the session's `UnsentReplies` under the
// workspace, so it outlives the conversation's store.
class TicketStores : public QObject {
    Q_OBJECT

public:
    // `client`, `inbox`, `events` belong to the bundle that owns this object; `replies` (none
    // for a bundle without a workspace) is the session's.
    TicketStores(APIClient &client, InboxStore &inbox, WorkspaceEvents &events, Wins *wins,
        UnsentReplies *replies, std::optional<qint64> workspaceId, QObject *parent);
    ~TicketStores() override;

    // A new conversation's store, with no thread: every one reads its ticket afresh, whatever
    // the last one of the same ticket found. Its draft is the one kept for the ticket.
    ThreadStore *thread(qint64 ticketId, QObject *parent);
    BountyStore *bounty(qint64 ticketId, QObject *parent);

signals:
    // A status or spam change confirmed in a conversation took the ticket out of the inbox's
    // list (its filter no longer holds it).
    void leftInbox(qint64 ticketId);

private:
    // Merges a ticket a conversation changed into the inbox; `leaving` tells when it left.
    void merge(const Ticket &ticket, bool leaving);

    APIClient &client_;
    InboxStore &inbox_;
    WorkspaceEvents &events_;
    Wins *wins_;
    QPointer<UnsentReplies> replies_;
    std::optional<qint64> workspaceId_;
};

class Stores : public QObject {
    Q_OBJECT

public:
    // Makes no request: the inbox starts from its cached first page and saved change cursor
    // (read from `defaults`, the application group's shared suite), the other stores empty. The
    // bundle belongs to the session's current workspace at this moment. `session` outlives the
    // bundle. `wins` (optional) counts approvals and publications.
    Stores(Session &session, Defaults defaults, Wins *wins, QObject *parent);
    // The shared suite and the process's ledger of wins.
    Stores(Session &session, QObject *parent);
    ~Stores() override;

    InboxStore &inbox() const { return *inbox_; }
    ApprovalsStore &approvals() const { return *approvals_; }
    KnowledgeStore &knowledge() const { return *knowledge_; }
    OnboardingStore &onboarding() const { return *onboarding_; }
    GrowStore &grow() const { return *grow_; }
    ReportsStore &reports() const { return *reports_; }
    // The settings pages' stores, one per group of pages.
    SettingsStores &settings() const { return *settings_; }
    TicketStores &tickets() const { return *tickets_; }
    // What the workspace's stores publish and subscribe to.
    WorkspaceEvents &events() const { return *events_; }

    // Fresh stores for a screen that shows one record at a time, children of `parent` (the
    // screen), subscribed to the workspace's events while the bundle lives. Their calls go
    // through the bundle's client: a store outliving the bundle is only ever left alone.
    ReportRunStore *reportRun(const QString &reportId, QObject *parent) const;
    ArticleStore *article(qint64 articleId, QObject *parent) const;
    // Fresh stores for a section page that keeps its own, children of `parent` (the page, which
    // ends before the bundle does): the vault's balance and deposits, the crew (its snapshot in
    // the bundle's cache) and the replay of settled rounds, whose playback waits on `clock`.
    VaultStore *vault(QObject *parent) const;
    CrewStore *crew(QObject *parent) const;
    ReplayStore *replay(std::shared_ptr<ReplayClock> clock, QObject *parent) const;
    // The ticket and customer message beside the approval queue's draft under review.
    ReviewContext *reviewContext(QObject *parent) const;
    APIClient &client() const { return client_; }
    const DiskCache &cache() const { return cache_; }
    // The workspace the bundle was made for; nothing when the session had none.
    std::optional<qint64> workspaceId() const { return workspaceId_; }

    // Follows the change feed, then reloads the approval queue, then writes the snapshot (also
    // when either failed: the stores keep their own errors): the open tickets (the service's
    // total, at most five of them in list order) whatever the inbox lists, read from the service
    // while it lists other tickets, and the drafts waiting. Never fails. Writes nothing when,
    // after the awaits, the bundle is gone or no longer the signed-in session's current one (a
    // late refresh never brings back a snapshot that sign-out removed), nor when the open
    // tickets or the queue could not be read (an empty list after a failed read, or an inbox
    // that failed before any page came): the snapshot written last stays rather than counting
    // them as 0.
    QCoro::Task<> refresh(QString workspaceName);

    // Whether the bundle still speaks for the session: signed in, and the session's current
    // workspace is the bundle's.
    bool isCurrent() const;

    // Called after each snapshot written. Nothing by default: the widget watches the file.
    void setWidgetReload(std::function<void()> reload) { widgetReload_ = std::move(reload); }

private:
    // Reloads the approval queue for the bundle (after a decision elsewhere, in a refresh): one
    // asked while another runs ends with it, so a decision and a refresh that meet read the queue
    // once; the answer leaves out what was decided meanwhile.
    QCoro::Task<> reloadQueue();

    Session &session_;
    APIClient &client_;
    DiskCache cache_;
    std::optional<qint64> workspaceId_;
    WorkspaceEvents *events_;
    InboxStore *inbox_;
    ApprovalsStore *approvals_;
    KnowledgeStore *knowledge_;
    OnboardingStore *onboarding_;
    GrowStore *grow_;
    ReportsStore *reports_;
    SettingsStores *settings_;
    TicketStores *tickets_;
    std::function<void()> widgetReload_;
    // Ends when the queue's reload in flight ends; none while none runs.
    std::shared_ptr<WakeOnce> queueReload_;
};

} // namespace tolvane
