/*
 * Requests enter through handle(), which takes its reply from answer() and adds any planned delay.
 * answer() tries the planned failures first, then routes by path and reads or edits the JSON
 * fields, which tests can fill beforehand. After acting, a test checks the traffic with writes(),
 * writesSince() and reads(), which look at the service's request list and not at the stored data.
 */
#pragma once

// What the kit, roadmap and signals screens' tests share: `BoardScreenFixture` with a handler that
// keeps a small board (ideas, the board's address, error groups with their tickets) and answers its
// calls the way the service does: a write changes what the next read returns. A test may make a
// call fail once with `failNext`.

#include "tests/app/board/board_screen_fixture.h"
#include "tests/support/wait.h"

namespace tolvane::test {

class BoardFixture : public BoardScreenFixture {
protected:
    // The body is derived from the title: "Dark mode" gives "About Dark mode". No shippedAt is
    // set, even for a shipped status; a later PATCH to shipped adds it.
    static QJsonObject idea(const QString &id, const QString &title, const QString &status,
        qint64 votes, bool isPublic = true, const QString &type = QStringLiteral("idea"))
    {
        return QJsonObject{{"id", id}, {"type", type}, {"title", title},
            {"body", QStringLiteral("About ") + title}, {"status", status}, {"votes", votes},
            {"isPublic", isPublic}, {"createdAt", "2024-05-01T10:00:00Z"}};
    }
    // The id may be a JSON number or a string, as answer() compares ids as text.
    static QJsonObject group(const QJsonValue &id, const QString &title, const QString &status,
        qint64 seen = 3, qint64 people = 1)
    {
        return QJsonObject{{"id", id}, {"title", title}, {"kind", "browser"}, {"status", status},
            {"occurrenceCount", seen}, {"affectedUserCount", people},
            {"firstSeenAt", "2024-05-01T10:00:00Z"}, {"lastSeenAt", "2024-05-02T10:00:00Z"}};
    }

    // The next call to `path` with `method` fails with the service's refusal.
    void failNext(const QString &method, const QString &path, const QString &message)
    {
        // Method and path must both match exactly. Each entry serves one call, so queuing the same
        // pair twice fails the next two calls.
        failures.append({method, path, message});
    }

    // The next answer to `path` comes `ms` late.
    void delayNext(const QString &path, int ms) { delays.insert(path, ms); }

    // The answer is computed before the delay is applied, so a delayed write has already changed
    // the data while its reply is pending. Planned failures can be delayed too. A delay stays
    // planned if answer() returns nothing.
    std::optional<FakeService::Reply> handle(const FakeService::Request &request) override
    {
        std::optional<FakeService::Reply> reply = answer(request);
        if (reply && delays.contains(request.path))
            return reply->after(delays.take(request.path));
        return reply;
    }

    std::optional<FakeService::Reply> answer(const FakeService::Request &request)
    {
        using Reply = FakeService::Reply;
        const QString path = request.path;
        // Runs before any routing, so a refused write leaves the stored data untouched. Returning
        // straight after takeAt() means the shifted indexes are never used.
        for (qsizetype i = 0; i < failures.size(); ++i) {
            if (failures.at(i).method == request.method && failures.at(i).path == path) {
                const QString message = failures.takeAt(i).message;
                return Reply::error(422, "invalid", message.toUtf8());
            }
        }
        const QString roadmapPath = QStringLiteral("/api/v1/app/roadmap");
        const QString signalsPath = QStringLiteral("/api/v1/app/signals");
        if (request.method == "GET" && path == roadmapPath)
            return Reply::data(compact(ideas));
        if (request.method == "GET" && path == "/api/v1/app/feedback-config") {
            // An empty boardUrl stands for a workspace without a board, and the read then gives a
            // 404.
            if (!boardUrl)
                return Reply::error(404, "not_found", "No board");
            return Reply::data(compact(QJsonObject{
                {"boardUrl", *boardUrl}, {"totalIssues", ideas.size()}, {"openIssues", 0}}));
        }
        if (path.startsWith(roadmapPath + u'/')) {
            // The extra 1 skips the slash after the prefix. Decoding lets an id hold reserved
            // characters: "a%2Fb" is looked up as "a/b".
            const QString id = QUrl::fromPercentEncoding(path.mid(roadmapPath.size() + 1).toUtf8());
            for (qsizetype i = 0; i < ideas.size(); ++i) {
                // This is a copy, so edits reach the list only through replace() below.
                QJsonObject item = ideas.at(i).toObject();
                if (item.value("id").toString() != id)
                    continue;
                if (request.method == "PATCH") {
                    const QJsonObject body = request.json().toObject();
                    // Keys in the body overwrite or extend the idea and the rest stay: {"votes":5}
                    // leaves the title alone.
                    for (auto it = body.begin(); it != body.end(); ++it)
                        item.insert(it.key(), it.value());
                    // Tested after the merge, so a shippedAt sent in the body or stored earlier is
                    // kept.
                    if (body.value("status") == QStringLiteral("shipped")
                        && !item.contains("shippedAt"))
                        item.insert("shippedAt", "2024-06-01T10:00:00Z");
                    ideas.replace(i, item);
                    return Reply::data(R"({"ok":true})");
                }
                if (request.method == "DELETE") {
                    ideas.removeAt(i);
                    return Reply::data(R"({"ok":true})");
                }
            }
            // Reached for an unknown id, and also for a known id with a method other than PATCH or
            // DELETE.
            return Reply::error(404, "not_found", "No such idea");
        }
        if (request.method == "GET" && path == signalsPath)
            return Reply::data(compact(QJsonObject{
                {"groups", groups}, {"enabled", collecting}, {"canManage", canManage}}));
        if (request.method == "PATCH" && path == signalsPath) {
            // A missing or non-boolean "enabled" reads as false and turns collecting off.
            collecting = request.json().toObject().value("enabled").toBool();
            return Reply::data(R"({"ok":true})");
        }
        if (path.startsWith(signalsPath + u'/')) {
            const QString id = QUrl::fromPercentEncoding(path.mid(signalsPath.size() + 1).toUtf8());
            for (qsizetype i = 0; i < groups.size(); ++i) {
                QJsonObject item = groups.at(i).toObject();
                const QJsonValue itemId = item.value("id");
                // Brings both id kinds to the text form found in the path: the number 7 and the
                // string "7" both match ".../7". The same text is the key into tickets.
                const QString text
                    = itemId.isString() ? itemId.toString() : QString::number(itemId.toInteger());
                if (text != id)
                    continue;
                // A group without an entry in tickets answers with an empty array.
                if (request.method == "GET")
                    return Reply::data(compact(
                        QJsonObject{{"group", item}, {"tickets", tickets.value(text).toArray()}}));
                if (request.method == "POST") {
                    const QString action = request.json().toObject().value("action").toString();
                    // An action other than these three, "reopen" for example, sets the group to
                    // open.
                    const QString status = action == u"resolve" ? QStringLiteral("resolved")
                        : action == u"mute"                     ? QStringLiteral("muted")
                        : action == u"ignore"                   ? QStringLiteral("ignored")
                                                                : QStringLiteral("open");
                    item.insert("status", status);
                    groups.replace(i, item);
                    return Reply::data(R"({"ok":true})");
                }
            }
            return Reply::error(404, "not_found", "No such group");
        }
        return std::nullopt;
    }

    // The requests that changed something, as "METHOD path body".
    QStringList writes() const
    {
        QStringList out;
        for (const auto &request : service.requests()) {
            if (request.method != "GET")
                out.append(
                    request.method + u' ' + request.path + u' ' + QString::fromUtf8(request.body));
        }
        return out;
    }
    // How many reads of `path` the service answered.
    int reads(const QString &path) const
    {
        int count = 0;
        for (const auto &request : service.requests())
            count += request.method == "GET" && request.path == path;
        return count;
    }
    // Waits for `path` to be read `count` times in all and no load to run.
    bool readsReach(const QString &path, int count)
    {
        // The count is a total for the whole test: after two reads, waiting for one more means
        // passing 3. The loading check matters because a request can be counted before the store
        // has handled its answer.
        return waitUntil([&] { return reads(path) >= count && !store->isLoading(); });
    }
    // Pass the size of writes() taken before an action to get only what followed. With two earlier
    // writes, 2 skips both.
    QStringList writesSince(qsizetype from) const { return writes().mid(from); }

    struct Failure {
        QString method;
        QString path;
        QString message;
    };

    QJsonArray ideas;
    std::optional<QString> boardUrl = QStringLiteral("https://board.example/acme");
    QJsonArray groups;
    QJsonObject tickets; // a group's id text: its linked tickets
    bool collecting = true;
    // Only reported in the signals answer; it does not change how writes are handled.
    bool canManage = true;
    QList<Failure> failures;
    // Keyed by path alone, so any method uses up the delay, and planning a second one before that
    // replaces the first.
    QHash<QString, int> delays;
};

} // namespace tolvane::test
