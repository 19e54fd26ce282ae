/*
 * Turns the client's calls for board items and changelog entries into HTTP requests, one `send`
 * per call. Each call builds a path, adds a JSON body where there is something to change, and
 * awaits the reply, which `send` reads into the type given as its template argument. Calls that
 * return nothing ask for `OK`, so a caller that wants the new state must fetch it again; nothing
 * is cached here.
 */
#include "client/board/roadmap.h"

#include "client/send.h"

namespace tolvane {

namespace {

const QString roadmapPath = QStringLiteral("/api/v1/app/roadmap");
const QString changelogPath = QStringLiteral("/api/v1/app/changelog");

// Serves both collections. Only the id passes through `pathSegment`; the collection is joined as
// it stands, so it must be a complete path without a trailing slash.
QString itemPath(const QString &collection, const AnyID &id)
{
    return collection + u'/' + pathSegment(id.value);
}

// Holds the one field of the create reply that is used. It is private to this source, so it has no
// extern reader declaration like the header's records.
struct NewEntry {
    AnyID id;
    static auto fields() { return std::tuple{json::field("id", &NewEntry::id)}; }
};

} // namespace

QCoro::Task<QList<RoadmapIssue>> APIClient::roadmap()
{
    co_return co_await send<QList<RoadmapIssue>>(
        QStringLiteral("GET"), roadmapPath, {}, std::nullopt, scoped);
}

QCoro::Task<void> APIClient::updateIssue(AnyID id, std::optional<QString> status,
    std::optional<QString> version, std::optional<bool> isPublic)
{
    // With nothing given the empty object still goes out: the service expects a body.
    RequestBody body;
    // An absent optional leaves its key out, while one holding false or an empty string is still
    // sent. Giving only the status "planned" yields {"status":"planned"}.
    setIfPresent(body, QStringLiteral("status"), status);
    setIfPresent(body, QStringLiteral("version"), version);
    setIfPresent(body, QStringLiteral("isPublic"), isPublic);
    co_await send<OK>(QStringLiteral("PATCH"), itemPath(roadmapPath, id), {}, body, scoped);
}

QCoro::Task<void> APIClient::deleteIssue(AnyID id)
{
    // Passes no body at all, unlike the empty object `updateIssue` can send.
    co_await send<OK>(
        QStringLiteral("DELETE"), itemPath(roadmapPath, id), {}, std::nullopt, scoped);
}

QCoro::Task<FeedbackConfig> APIClient::feedbackConfig()
{
    co_return co_await send<FeedbackConfig>(QStringLiteral("GET"),
        QStringLiteral("/api/v1/app/feedback-config"), {}, std::nullopt, scoped);
}

QCoro::Task<QList<ChangelogRow>> APIClient::changelog()
{
    co_return co_await send<QList<ChangelogRow>>(
        QStringLiteral("GET"), changelogPath, {}, std::nullopt, scoped);
}

QCoro::Task<ChangelogFull> APIClient::changelogEntry(AnyID id)
{
    co_return co_await send<ChangelogFull>(
        QStringLiteral("GET"), itemPath(changelogPath, id), {}, std::nullopt, scoped);
}

QCoro::Task<AnyID> APIClient::createChangelog(QString title, QString body)
{
    const RequestBody payload{{QStringLiteral("title"), title}, {QStringLiteral("body"), body}};
    const NewEntry reply
        = co_await send<NewEntry>(QStringLiteral("POST"), changelogPath, {}, payload, scoped);
    co_return reply.id;
}

// Title and body are plain strings, so both go out every time and an empty one is sent as the new
// text. The status is not part of this request.
QCoro::Task<void> APIClient::updateChangelog(AnyID id, QString title, QString body)
{
    const RequestBody payload{{QStringLiteral("title"), title}, {QStringLiteral("body"), body}};
    co_await send<OK>(QStringLiteral("PATCH"), itemPath(changelogPath, id), {}, payload, scoped);
}

QCoro::Task<void> APIClient::setChangelogStatus(AnyID id, bool published)
{
    // True gives {"status":"published"} and false {"status":"draft"}. The PATCH goes to the same
    // path as `updateChangelog`, but without the texts, so the caller need not hold them.
    const QString status = published ? QStringLiteral("published") : QStringLiteral("draft");
    const RequestBody payload{{QStringLiteral("status"), status}};
    co_await send<OK>(QStringLiteral("PATCH"), itemPath(changelogPath, id), {}, payload, scoped);
}

QCoro::Task<void> APIClient::deleteChangelog(AnyID id)
{
    co_await send<OK>(
        QStringLiteral("DELETE"), itemPath(changelogPath, id), {}, std::nullopt, scoped);
}

} // namespace tolvane
