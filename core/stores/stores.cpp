#include "core/stores/stores.h"

#include "core/services/widget_snapshot.h"
#include "core/services/wins.h"
#include "core/session/session.h"
#include "core/stores/approvals_store.h"
#include "core/stores/grow_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/knowledge_store.h"
#include "core/stores/onboarding_store.h"

#include <QtCore/QPointer>

namespace tolvane {

namespace {

std::optional<qint64> currentWorkspaceId(const Session &session)
{
    const std::optional<Workspace> &workspace = session.workspace();
    return workspace ? std::optional(workspace->id) : std::nullopt;
}

} // namespace

Stores::Stores(Session &session, Defaults defaults, Wins *wins, QObject *parent)
    : QObject(parent),
      session_(session),
      client_(session.client()),
      cache_(session.cache()),
      workspaceId_(currentWorkspaceId(session)),
      inbox_(new InboxStore(client_, cache_, std::move(defaults), this)),
      approvals_(new ApprovalsStore(client_, wins, this)),
      knowledge_(new KnowledgeStore(client_, wins, this)),
      onboarding_(new OnboardingStore(client_, this)),
      grow_(new GrowStore(client_, this))
{ }

Stores::Stores(Session &session, QObject *parent)
    : Stores(session, TolvaneDefaults::suite(), &Wins::shared(), parent)
{ }

Stores::~Stores() = default;

bool Stores::isCurrent() const
{
    return session_.state() == Session::State::signedIn
        && currentWorkspaceId(session_) == workspaceId_;
}

WidgetSnapshot Stores::snapshot(const QString &workspaceName, const QDateTime &now) const
{
    WidgetSnapshot snapshot;
    snapshot.workspaceName = workspaceName;
    // The service's total only counts for the open filter; another filter's list is all there is.
    snapshot.openTickets = inbox_->filter() == InboxStore::Filter::Active
        ? inbox_->totalDocs()
        : qint64(inbox_->tickets().size());
    snapshot.pendingApprovals = approvals_->count();
    snapshot.recent = WidgetSnapshot::recentFrom(inbox_->tickets());
    snapshot.updatedAt = now;
    return snapshot;
}

QCoro::Task<> Stores::refresh(QString workspaceName)
{
    const QPointer<Stores> self(this);
    co_await inbox_->refreshChanges();
    // Sign-out clears the cache folder while this waits: a bundle that no longer speaks for the
    // session must not write into it again.
    if (!self || !isCurrent())
        co_return;
    co_await approvals_->load();
    if (!self || !isCurrent())
        co_return;
    cache_.write(snapshot(workspaceName, QDateTime::currentDateTimeUtc()),
        QString::fromLatin1(WidgetSnapshot::key));
    if (widgetReload_)
        widgetReload_();
}

} // namespace tolvane
