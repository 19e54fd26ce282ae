/*
 * Keeps changelog entries and surveys as JSON in memory and serves them as fake replies, so a
 * screen under test sees its own writes on the next read. addEntry and addSurvey fill the maps and
 * their order lists, whether called by a test, by seed() or for a create request. handle() answers
 * from those maps and edits them in place. A test adds its records before the screen asks for
 * them, then acts with click() and checks writes().
 */
#pragma once

// What the changelog and survey screens' tests share: `BoardScreenFixture` with a handler that
// keeps a small changelog and a few surveys with their results and answers their calls the way the
// service does. Writes are recorded as "METHOD path?query body".

#include "tests/app/board/board_screen_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QMap>
#include <QtWidgets/QAbstractButton>

namespace tolvane::test {

// Each order list must name the same ids as its map: handle() walks the list and looks up the map,
// so an id left behind in a list would come back as a row without an id.
class ChangelogSurveyFixture : public BoardScreenFixture {
protected:
    // A date `days` before now, as the service writes it.
    static QString daysAgo(int days)
    {
        return QDateTime::currentDateTimeUtc().addDays(-days).toString(Qt::ISODateWithMs);
    }

    // An id added twice replaces the record but is listed twice, so ids have to be unique.
    void addEntry(const QString &id, const QString &title, const QString &status,
        std::optional<QString> publishedAt, const QString &updatedAt, const QString &body)
    {
        QJsonObject entry{{"id", id}, {"title", title}, {"status", status},
            {"updatedAt", updatedAt}, {"body", body}};
        if (publishedAt)
            entry.insert("publishedAt", *publishedAt);
        entries.insert(id, entry);
        entryOrder.append(id);
    }

    // Results are stored apart from the survey, so a plain read of it does not carry them. A
    // survey without questions has a questionCount of 0 and no questions key.
    void addSurvey(const QString &id, const QString &name, const QString &type,
        const QString &status, const QString &pattern, QJsonArray questions = {},
        std::optional<QString> followUp = std::nullopt, QJsonValue results = QJsonObject{})
    {
        QJsonObject survey{{"id", id}, {"name", name}, {"type", type}, {"status", status},
            {"urlPattern", pattern}, {"updatedAt", "2026-03-01T10:00:00Z"},
            {"questionCount", questions.size()}, {"question", "How did we do?"}};
        if (followUp)
            survey.insert("followUp", *followUp);
        if (!questions.isEmpty())
            survey.insert("questions", questions);
        surveys.insert(id, survey);
        surveyOrder.append(id);
        surveyResults.insert(id, results);
    }

    // The usual world: a draft and two published entries; a live, a draft and an archived survey.
    void seed()
    {
        // Forty days is longer than any month, so c-2 falls in an earlier calendar month than
        // today, whatever day the tests run.
        addEntry("c-1", "Gift wrapping is here", "published", daysAgo(2), daysAgo(2),
            "## Wrap any order\n\nPick **Gift wrap** at checkout.\n\n- Recycled paper\n- A card");
        addEntry("c-2", "Faster delivery", "published", daysAgo(40), daysAgo(40),
            "Parcels now take three days.");
        addEntry("c-3", "Pause your subscription", "draft", std::nullopt, daysAgo(1),
            "Soon you can skip a month.");
        // The distribution adds up to the 48 responses (2 + 0 + 4 + 15 + 27). The comment with
        // tags in it would look bold if a screen drew it as rich text.
        addSurvey("s-1", "After-chat rating", "csat", "active", "", {}, "What could be better?",
            QJsonObject{{"responses", 48}, {"average", 4.3},
                {"distribution", QJsonObject{{"1", 2}, {"2", 0}, {"3", 4}, {"4", 15}, {"5", 27}}},
                {"comments", QJsonArray{"Quick and friendly.", "<b>Not bold</b>"}}});
        addSurvey("s-2", "Subscription feedback", "open", "draft", "/account/*",
            QJsonArray{QJsonObject{{"prompt", "Which box?"}, {"kind", "choice"},
                           {"options", QJsonArray{"Green", "Black"}}, {"required", true}},
                QJsonObject{{"prompt", "Value?"}, {"kind", "rating"}}});
        addSurvey("s-3", "Spring NPS", "nps", "archived", "/pricing*");
    }

    // Exact paths are matched before the prefixes that carry an id. On a collection, a method
    // other than GET creates; on a single record, one other than GET or DELETE updates. An unknown
    // path gives nullopt.
    std::optional<FakeService::Reply> handle(const FakeService::Request &request) override
    {
        using Reply = FakeService::Reply;
        const QString path = request.path;
        const QString changelogPath = QStringLiteral("/api/v1/app/changelog");
        const QString surveysPath = QStringLiteral("/api/v1/app/surveys");
        const QJsonObject body = request.json().toObject();
        // The board's settings, which hold the public board's address.
        if (path == "/api/v1/app/roadmap")
            return Reply::data("[]");
        if (path == "/api/v1/app/feedback-config")
            return Reply::data(R"({"boardUrl":"https://tolvane.test/b/harbor-tea","totalIssues":0,)"
                               R"("openIssues":0})");
        if (path == changelogPath) {
            if (request.method == "GET") {
                QJsonArray list;
                for (const QString &id : std::as_const(entryOrder)) {
                    // A copy, so taking the body out of the row leaves the stored entry whole.
                    QJsonObject row = entries.value(id);
                    row.insert("bodyPreview", row.take("body").toString().left(80));
                    list.append(row);
                }
                return Reply::data(compact(list));
            }
            // The counter is shared by both kinds and starts at 100, clear of the seeded ids: a
            // new entry and then a new survey become c-100 and s-101.
            const QString id = QStringLiteral("c-%1").arg(nextId++);
            addEntry(id, body.value("title").toString(), "draft", std::nullopt, daysAgo(0),
                body.value("body").toString());
            return Reply::data(compact(QJsonObject{{"id", id}}));
        }
        if (path.startsWith(changelogPath + "/")) {
            const QString id
                = QUrl::fromPercentEncoding(path.mid(changelogPath.size() + 1).toUtf8());
            // Checked first because operator[] below would quietly add an empty entry for an
            // unknown id.
            if (!entries.contains(id))
                return Reply::error(404, "not_found", "No such entry");
            QJsonObject &entry = entries[id];
            if (request.method == "GET")
                return Reply::data(compact(entry));
            if (request.method == "DELETE") {
                // This destroys the object `entry` refers to, so the branch returns without
                // touching it again.
                entries.remove(id);
                entryOrder.removeAll(id);
                return Reply::data(R"({"ok":true})");
            }
            for (auto it = body.begin(); it != body.end(); ++it)
                entry.insert(it.key(), it.value());
            // The publish date is set after the merge, so it replaces one sent in the body.
            if (body.value("status") == "published")
                entry.insert("publishedAt", daysAgo(0));
            return Reply::data(R"({"ok":true})");
        }
        if (path == surveysPath) {
            if (request.method == "GET") {
                QJsonArray list;
                for (const QString &id : std::as_const(surveyOrder)) {
                    QJsonObject row = surveys.value(id);
                    for (const char *key : {"question", "followUp", "questions"})
                        row.remove(key);
                    list.append(row);
                }
                return Reply::data(compact(list));
            }
            const QString id = QStringLiteral("s-%1").arg(nextId++);
            // addSurvey fills in a default question, which the insert below replaces. If the body
            // has no question, the key goes away, since inserting an undefined value into a
            // QJsonObject removes it.
            addSurvey(id, body.value("name").toString(), body.value("type").toString(), "draft",
                body.value("urlPattern").toString(), body.value("questions").toArray());
            // The service keeps the question sent, as a read of the survey shows.
            surveys[id].insert("question", body.value("question"));
            return Reply::data(compact(QJsonObject{{"id", id}}));
        }
        if (path.startsWith(surveysPath + "/")) {
            QString rest = QUrl::fromPercentEncoding(path.mid(surveysPath.size() + 1).toUtf8());
            // A results path is the survey's path plus 8 more characters: "s-1/results" is cut to
            // "s-1", and both forms then share the lookup.
            const bool results = rest.endsWith("/results");
            if (results)
                rest.chop(8);
            if (!surveys.contains(rest))
                return Reply::error(404, "not_found", "No such survey");
            QJsonObject &survey = surveys[rest];
            if (results)
                return Reply::data(compact(surveyResults.value(rest)));
            if (request.method == "GET")
                return Reply::data(compact(survey));
            if (request.method == "DELETE") {
                surveys.remove(rest);
                surveyOrder.removeAll(rest);
                return Reply::data(R"({"ok":true})");
            }
            // A body with a name counts as the whole form, so optional fields it omits are cleared
            // first. A body with just a status leaves the pattern and questions alone.
            if (body.contains("name")) {
                for (const char *key : {"followUp", "urlPattern", "questions"})
                    survey.remove(key);
                survey.insert("urlPattern", "");
            }
            for (auto it = body.begin(); it != body.end(); ++it)
                survey.insert(it.key(), it.value());
            survey.insert("questionCount", survey.value("questions").toArray().size());
            return Reply::data(R"({"ok":true})");
        }
        return std::nullopt;
    }

    // Clicks `name` under `in` once it is laid out and shown (a page builds its buttons when its
    // record arrives, and lays them out on the next turn of the event loop).
    static bool click(QWidget *in, const char *name)
    {
        QAbstractButton *button = nullptr;
        // The button is looked up anew at each poll, since it may not exist yet or may still have
        // no size to click on.
        const bool ready = waitUntil([&] {
            button = in->findChild<QAbstractButton *>(QString::fromLatin1(name));
            return button && button->isVisible() && !button->rect().isEmpty();
        });
        if (!ready)
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    // The requests that changed something, as "METHOD path[?query] body".
    QStringList writes() const
    {
        QStringList out;
        for (const auto &request : service.requests()) {
            if (request.method == "GET")
                continue;
            QString line = request.method + u' ' + request.path;
            if (!request.query.isEmpty())
                line += u'?' + QString::fromUtf8(request.query);
            // The space is added even when the body is empty, so a delete of c-1 without a body
            // gives "DELETE /api/v1/app/changelog/c-1 " with a space at the end.
            out.append(line + u' ' + QString::fromUtf8(request.body));
        }
        return out;
    }

    // QMap sorts by key, so "c-100" would come before "c-2"; the order lists keep the order of
    // adding.
    QMap<QString, QJsonObject> entries;
    QStringList entryOrder;
    QMap<QString, QJsonObject> surveys;
    QMap<QString, QJsonValue> surveyResults;
    QStringList surveyOrder;
    int nextId = 100;
};

} // namespace tolvane::test
