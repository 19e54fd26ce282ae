/*
 * Keeps the crew page's state: each load asks the service for the crew, sorts the answer into
 * crew, no crew or failure, and announces it through `changed`. A crew that arrives is also
 * condensed into a `CrewSnapshot` and written to the cache as JSON. Celebrating a milestone marks
 * it locally, tells the service and ends in the same load.
 */
#include "core/stores/crew_store.h"

#include "client/api_client.h"
#include "core/async/outcome.h"
#include "core/stores/store_support.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTimeZone>

namespace tolvane {

namespace {

// The reference date of the snapshot's time stamps.
const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());

} // namespace

CrewSnapshot CrewSnapshot::of(const Crew &crew, const QDateTime &now)
{
    CrewSnapshot out;
    out.level = crew.level;
    for (const CrewMember &member : crew.active())
        out.memberIds.append(member.id);
    out.atDoorCount = crew.atDoor().size();
    out.updatedAt = now;
    return out;
}

QJsonObject CrewSnapshot::toJson() const
{
    // Dividing by 1000.0 keeps the fraction: 1500 ms after the reference date is written as 1.5,
    // and an earlier time comes out negative.
    const double seconds = static_cast<double>(referenceDate.msecsTo(updatedAt)) / 1000.0;
    return QJsonObject{{QStringLiteral("level"), level},
        {QStringLiteral("memberIds"), QJsonArray::fromStringList(memberIds)},
        {QStringLiteral("atDoorCount"), atDoorCount}, {QStringLiteral("updatedAt"), seconds}};
}

CrewStore::CrewStore(
    APIClient &client, DiskCache cache, std::function<QDateTime()> now, QObject *parent)
    : QObject(parent), client_(client), cache_(std::move(cache)), now_(std::move(now))
{ }

void CrewStore::setError(std::optional<APIError> error)
{
    async::setProperty(this, error_, std::move(error), &CrewStore::changed);
}

bool CrewStore::hasCelebrated(const QString &milestoneId) const
{
    return celebrated_.contains(milestoneId);
}

QCoro::Task<> CrewStore::load()
{
    const auto run = loads_.begin(this);
    const async::Raised loading(this, isLoading_, &CrewStore::changed, !crew_.has_value(), &run);
    auto crew = co_await async::attempt(client_.crew());
    // Tested before any member is touched: an overtaken load must not overwrite what the newer one
    // publishes.
    if (!run)
        co_return;

    if (crew) {
        crew_ = std::move(*crew);
        Q_EMIT changed();
        async::setProperty(this, unavailable_, false, &CrewStore::changed);
        setError(std::nullopt);
        cache_.writeJson(
            CrewSnapshot::of(*crew_, now_()).toJson(), QLatin1String(CrewSnapshot::key));
    } else if (crew.error().is<APIError::NotFound>()) {
        // Not found counts as an answer, so it clears the error. A crew from an earlier load stays
        // in `crew_`.
        async::setProperty(this, unavailable_, true, &CrewStore::changed);
        setError(std::nullopt);
    } else {
        // Any other failure leaves `crew_` and `unavailable_` as the last answer set them.
        setError(crew.failedWith());
    }
}

QCoro::Task<> CrewStore::celebrate(QString milestoneId)
{
    // The store may be destroyed while the service is being told, and `load` needs a living one.
    QPointer<CrewStore> self(this);
    celebrated_.insert(milestoneId);
    Q_EMIT changed();
    // Celebrating is the user's moment; the service learning of it can wait for next time.
    co_await async::attempt(client_.markMilestoneSeen(milestoneId));
    if (!self)
        co_return;
    co_await load();
}

} // namespace tolvane
