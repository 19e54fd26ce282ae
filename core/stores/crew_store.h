#pragma once

// The crew page's state: the workspace's crew of AI agents with its level and
// milestones, whether the service has a crew at all, and the milestones
// celebrated while the page is open. Each successful load leaves a small
// summary in the shared cache for other processes.

#include "client/admin/crew.h"
#include "client/transport/api_error.h"
#include "core/async/work.h"
#include "core/storage/disk_cache.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tolvane {

class APIClient;

// What the cache keeps of the crew: the level, the active members and how many
// wait at the door.
struct CrewSnapshot {
    qint64 level = 0;
    QStringList memberIds; // the active members, in the crew's order
    qint64 atDoorCount = 0;
    QDateTime updatedAt;

    static constexpr char key[] = "crew-snapshot";

    static CrewSnapshot of(const Crew &crew, const QDateTime &now);
    // "updatedAt" as seconds since 2001-01-01 00:00:00 UTC, the reference date of
    // the format.
    QJsonObject toJson() const;
};

class CrewStore : public QObject {
    Q_OBJECT

public:
    // How a page gets a fresh store of its workspace, a child of `parent`.
    using Factory = std::function<CrewStore *(QObject *parent)>;

    // The snapshot goes to `cache`; `now` gives its time (injected for tests).
    CrewStore(APIClient &client, DiskCache cache,
        std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc, QObject *parent = nullptr);

    const std::optional<Crew> &crew() const { return crew_; }
    bool isLoading() const { return isLoading_; }
    // The service has no crew for this workspace.
    bool unavailable() const { return unavailable_; }
    // The last load's failure, with its kind: the page words it.
    const std::optional<APIError> &error() const { return error_; }
    void setError(std::optional<APIError> error);

    bool hasCelebrated(const QString &milestoneId) const;

    // When loads overlap, only the one started last publishes.
    QCoro::Task<> load();
    // Remembers the milestone at once, tells the service (failures dropped), then
    // reloads.
    QCoro::Task<> celebrate(QString milestoneId);

Q_SIGNALS:
    void changed();

private:
    APIClient &client_;
    DiskCache cache_;
    std::function<QDateTime()> now_;
    std::optional<Crew> crew_;
    bool isLoading_ = false;
    bool unavailable_ = false;
    std::optional<APIError> error_;
    QSet<QString> celebrated_;
    async::Generation loads_;
};

} // namespace tolvane
