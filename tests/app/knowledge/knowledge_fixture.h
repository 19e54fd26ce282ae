/*
 * Keeps a small knowledge base in memory behind the fake service, so that stores under test read
 * back what they wrote. Tests seed it with addCategory and addArticle; handle() answers from those
 * same members, so an article created, changed or deleted by a request shows in the next GET.
 * SetUp installs the handler, signs in and only then builds the store, which needs the session's
 * client; TearDown drops the store before the base's own TearDown.
 */
#pragma once

// What the knowledge screens' tests share: a session signed in to the fake service (an
// administrator unless told otherwise), the workspace's knowledge store over its client, a router,
// and a handler that keeps a small knowledge base and answers the article and category calls the
// way the service does.

#include "app/knowledge/article_detail.h"
#include "app/shell/app_router.h"
#include "client/api_client.h"
#include "core/session/session.h"
#include "core/stores/article_store.h"
#include "core/stores/knowledge_store.h"
#include "core/stores/workspace_events.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/temp_home.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtTest/QTest>

#include <memory>

namespace tolvane::test {

class KnowledgeFixture : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        service.setHandler([this](const FakeService::Request &request) { return handle(request); });
        signIn();
        store = std::make_unique<KnowledgeStore>(session->client());
        store->setEvents(&events);
    }
    void TearDown() override
    {
        store.reset();
        ScreenFixture::TearDown();
    }

    // Signs in again as a member whose role is `role`, with a store over the new session.
    void signInAs(const QString &role)
    {
        ScreenFixture::signInAs(role);
        // The client is read only after the base has signed in again. The events were set on the
        // store being replaced, so the new one needs them too.
        store = std::make_unique<KnowledgeStore>(session->client());
        store->setEvents(&events);
    }

    void addCategory(qint64 id, const QString &name)
    {
        categories.append(QJsonObject{{"id", id}, {"name", name}});
    }
    // A status, category or preview of nullopt leaves its key out of the JSON, which is not the
    // same as an empty string. Each id must be new: a repeated one replaces the article in the map
    // but is listed twice through order.
    void addArticle(qint64 id, const QString &title, std::optional<QString> status,
        std::optional<qint64> category, const QString &body = QStringLiteral("Body"),
        std::optional<QString> preview = std::nullopt)
    {
        QJsonObject article{
            {"id", id}, {"title", title}, {"body", body}, {"updatedAt", "2024-05-01T10:00:00Z"}};
        if (status)
            article.insert("status", *status);
        if (category)
            article.insert("categoryId", *category);
        if (preview)
            article.insert("bodyPreview", *preview);
        articles.insert(id, article);
        order.append(id);
    }

    std::optional<FakeService::Reply> handle(const FakeService::Request &request)
    {
        using Reply = FakeService::Reply;
        const QString path = request.path;
        const QString articlesPath = QStringLiteral("/api/v1/app/kb/articles");
        if (request.method == "GET" && path == articlesPath) {
            QJsonArray list;
            for (const qint64 id : std::as_const(order)) {
                // value() gives a copy, so removing the body here leaves the stored article whole
                // for its own GET.
                QJsonObject summary = articles.value(id);
                summary.remove("body");
                list.append(summary);
            }
            return Reply::data(compact(list));
        }
        if (request.method == "GET" && path == "/api/v1/app/kb/categories")
            return Reply::data(compact(categories));
        if (request.method == "POST" && path == "/api/v1/app/kb/categories") {
            const qint64 id = nextId++;
            addCategory(id, request.json().toObject().value("name").toString());
            return Reply::data(compact(QJsonObject{{"id", id}}));
        }
        if (request.method == "POST" && path == articlesPath) {
            const QJsonObject body = request.json().toObject();
            const qint64 id = nextId++;
            addArticle(id, body.value("title").toString(), QStringLiteral("draft"),
                body.value("categoryId").isNull()
                    ? std::nullopt
                    : std::optional<qint64>(body.value("categoryId").toInteger()),
                body.value("body").toString());
            return Reply::data(compact(QJsonObject{{"id", id}}));
        }
        if (path.startsWith(articlesPath + "/")) {
            // The leading slash makes section 0 empty and "articles" section 5, so
            // "/api/v1/app/kb/articles/7" gives 7. Text that is no number gives 0.
            const qint64 id = path.section('/', 6, 6).toLongLong();
            if (!articles.contains(id))
                return Reply::error(404, "not_found", "No such article");
            // A reference, so that PATCH edits the stored article. operator[] would insert an
            // empty article for an unknown id, hence the check before it.
            QJsonObject &article = articles[id];
            if (request.method == "GET")
                return Reply::data(compact(article));
            if (request.method == "PATCH") {
                const QJsonObject body = request.json().toObject();
                for (auto it = body.begin(); it != body.end(); ++it) {
                    if (it.value().isNull())
                        article.remove(it.key());
                    else
                        article.insert(it.key(), it.value());
                }
                return Reply::data(R"({"ok":true})");
            }
            if (request.method == "DELETE") {
                // The reference above ends here. The id must leave order as well, or the list
                // would carry an empty summary for it.
                articles.remove(id);
                order.removeAll(id);
                return Reply::data(R"({"ok":true})");
            }
        }
        return std::nullopt;
    }

    TempHome home_; // the standard preferences (text size, sidebar) of this test only
    QMap<qint64, QJsonObject> articles;
    QList<qint64> order;
    QJsonArray categories;
    // Shared by created articles and categories. Keep seeded ids below 100 so that a created one
    // cannot replace them.
    qint64 nextId = 100;
    AppRouter router;
    // The workspace's events, as its bundle holds them: the knowledge store publishes its writes,
    // each article page's store follows.
    WorkspaceEvents events;
    std::unique_ptr<KnowledgeStore> store;
    // Reads the session's client at each call, so it still fits after signInAs. The QObject parent
    // owns the new store.
    ArticleStoreFactory articleStores = [this](qint64 id, QObject *parent) {
        return new ArticleStore(session->client(), id, &events, parent);
    };
};

} // namespace tolvane::test
