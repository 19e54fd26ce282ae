#pragma once

// The shared stores of one signed-in workspace: inbox, approvals, knowledge, the get-started
// checklist and the feedback board, with the session's client and cache. A new bundle starts from
// scratch for every sign-in and every workspace; its parent is the workspace's owner object, so
// the bundle and every store in it end with that workspace.
//
// It is also the only writer of the widget snapshot: `refresh` brings the inbox and the approval
// queue up to date and writes what the desktop widget and the tray panel show.

#include "core/storage/defaults.h"
#include "core/storage/disk_cache.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tolvane {

class APIClient;
class ApprovalsStore;
class GrowStore;
class InboxStore;
class KnowledgeStore;
class OnboardingStore;
class Session;
class Wins;
struct WidgetSnapshot;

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
    APIClient &client() const { return client_; }
    const DiskCache &cache() const { return cache_; }
    // The workspace the bundle was made for; nothing when the session had none.
    std::optional<qint64> workspaceId() const { return workspaceId_; }

    // The snapshot as the stores hold it now: `openTickets` is the service's total for the open
    // filter and the loaded count for the others; at most five recent tickets in list order.
    WidgetSnapshot snapshot(const QString &workspaceName, const QDateTime &now) const;

    // Follows the change feed, then reloads the approval queue, then writes the snapshot (also
    // when either failed: the stores keep their own errors). Never fails. Writes nothing when,
    // after the awaits, the bundle is gone or no longer the signed-in session's current one: a
    // late refresh never brings back a snapshot that sign-out removed.
    QCoro::Task<> refresh(QString workspaceName);

    // Whether the bundle still speaks for the session: signed in, and the session's current
    // workspace is the bundle's.
    bool isCurrent() const;

    // Called after each snapshot written. Nothing by default: the widget watches the file.
    void setWidgetReload(std::function<void()> reload) { widgetReload_ = std::move(reload); }

private:
    Session &session_;
    APIClient &client_;
    DiskCache cache_;
    std::optional<qint64> workspaceId_;
    InboxStore *inbox_;
    ApprovalsStore *approvals_;
    KnowledgeStore *knowledge_;
    OnboardingStore *onboarding_;
    GrowStore *grow_;
    std::function<void()> widgetReload_;
};

} // namespace tolvane
