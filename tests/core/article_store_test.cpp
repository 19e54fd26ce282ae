/*
 * Checks the store behind an article page, obtained from Stores for one article id and owned by
 * the page. It covers three paths: overlapping reads, where the newest decides; writes made
 * through the knowledge store, which reach this store as workspace events and make it read again;
 * and a reply that arrives once page and stores are gone.
 */
#include "core/stores/article_store.h"

#include "core/stores/knowledge_store.h"
#include "core/stores/stores.h"
#include "core/stores/workspace_events.h"
#include "tests/support/session_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>

namespace tolvane {
namespace article_store_test {

using test::FakeService;
using Reply = FakeService::Reply;

// The 4 has to match the id in `article()` and the one SetUp asks Stores for.
const QString articlePath = QStringLiteral("/api/v1/app/kb/articles/4");

// Title and status are pasted in unescaped, so they must not contain quotes or backslashes.
Reply article(const char *title, const char *status = "draft")
{
    return Reply::data(QByteArray(R"({"id":4,"title":")") + title + R"(","body":"Text","status":")"
        + status + R"("})");
}

// `store` is a plain pointer to an object owned by `page` and dangles once the page is reset.
// Members are destroyed in reverse order: the page with its store first, then `stores`, and
// `owner`, which was handed to `stores`, last.
class ArticleStoreTest : public test::SignedInFixture {
protected:
    void SetUp() override
    {
        signIn();
        // Clears whatever signing in left in the service, so that the tests count their own
        // requests.
        service.clear();
        stores = std::make_unique<Stores>(*session, defaults, nullptr, &owner);
        page = std::make_unique<QObject>();
        store = stores->article(4, page.get());
    }

    QObject owner;
    std::unique_ptr<Stores> stores;
    std::unique_ptr<QObject> page;
    ArticleStore *store = nullptr;
};

TEST_F(ArticleStoreTest, ReadsTheArticleTheNewestReadDecidesAndAFailureEmptiesIt)
{
    EXPECT_EQ(store->parent(), page.get());
    // Replies for one path are handed out in order, so the first read gets the slow answer and the
    // second the quick one.
    service.enqueueFor(articlePath, article("Older").after(150));
    service.enqueueFor(articlePath, article("Newer"));
    auto older = store->load();
    auto newer = store->load();
    EXPECT_TRUE(store->isLoading());
    // The newer read finishes first. The older answer arrives afterwards and must not replace its
    // title.
    test::await(std::move(newer));
    test::await(std::move(older));
    ASSERT_TRUE(store->article().has_value());
    EXPECT_EQ(store->article()->title, QStringLiteral("Newer"));
    EXPECT_FALSE(store->isLoading());

    // A failed read removes the article shown before, with a single change signal, and the error
    // stays until it is cleared.
    QSignalSpy changed(store, &ArticleStore::articleChanged);
    service.enqueueFor(articlePath, Reply::error(404, "not_found", "Not found"));
    test::await(store->load());
    EXPECT_FALSE(store->article().has_value());
    ASSERT_TRUE(store->error().has_value());
    EXPECT_TRUE(store->error()->is<APIError::NotFound>());
    EXPECT_EQ(changed.size(), 1);
    store->clearError();
    EXPECT_FALSE(store->error().has_value());
}

// The knowledge store writes; the page's store follows through the workspace's events.
TEST_F(ArticleStoreTest, AWriteElsewhereInTheWorkspaceReadsTheArticleAgain)
{
    service.enqueueFor(articlePath, article("Draft"));
    test::await(store->load());
    // Answers for the knowledge store's own list reads; called again after each `service.clear()`.
    const auto lists = [this] {
        service.route("GET", QStringLiteral("/api/v1/app/kb/articles"), Reply::data("[]"));
        service.route("GET", QStringLiteral("/api/v1/app/kb/categories"), Reply::data("[]"));
    };

    struct Case {
        const char *name;
        std::function<QCoro::Task<>(KnowledgeStore &)> write;
        Reply reply;
        bool readAgain;
    };
    // Only an accepted write to article 4 leads to a new read: a write to 5 concerns another page,
    // and a refused one changed nothing.
    const Case cases[] = {
        {"published", [](KnowledgeStore &k) { return k.setPublished(4, true); },
            Reply::data(R"({"ok":true})"), true},
        {"another article", [](KnowledgeStore &k) { return k.setPublished(5, true); },
            Reply::data(R"({"ok":true})"), false},
        {"refused", [](KnowledgeStore &k) { return k.setPublished(4, false); },
            Reply::error(403, "forbidden", "Admins only"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clear();
        lists();
        // Both articles get the same reply, so the id the case writes to makes the difference.
        for (const char *written : {"/api/v1/app/kb/articles/4", "/api/v1/app/kb/articles/5"})
            service.route("PATCH", QString::fromLatin1(written), c.reply);
        // The case's name serves as the new title, which shows that the article came from this
        // round's read.
        service.route("GET", articlePath, article(c.name, "published"));
        test::await(c.write(stores->knowledge()));
        if (c.readAgain) {
            // The read is started by an event and is not part of the awaited write, so its result
            // has to be polled for.
            EXPECT_TRUE(test::waitUntil([&] { return store->article()->title == c.name; }));
        }
        // The knowledge list's reload, after which the article's read would have been sent.
        EXPECT_EQ(service.count("GET", articlePath), c.readAgain ? 1 : 0);
    }

    // A deleted article is not asked for again.
    service.clear();
    lists();
    service.route("DELETE", articlePath, Reply::data(R"({"ok":true})"));
    ASSERT_TRUE(*test::await(stores->knowledge().remove(4)).value);
    // Waiting for a whole list load gives a stray article read time to show up before the count is
    // taken.
    test::await(stores->knowledge().load());
    EXPECT_EQ(service.count("GET", articlePath), 0);
}

TEST_F(ArticleStoreTest, AReplyArrivingAfterTheWorkspaceEndedTouchesNothing)
{
    // A QPointer turns null when its object is destroyed, which proves that the page took the
    // store with it.
    const QPointer<ArticleStore> doomed = store;
    service.enqueueFor(articlePath, article("Late").after(100));
    auto reading = store->load();
    // Both go while the reply is still 100 ms away. The read's task has to finish all the same,
    // without touching the destroyed store.
    page.reset();
    stores.reset();
    EXPECT_TRUE(doomed.isNull());
    test::await(std::move(reading));
    // Waits for the late reply to be read, so that any handler for it has had its chance to run
    // before the test ends.
    EXPECT_TRUE(test::waitUntil([&] { return repliesRead(); }));
    EXPECT_EQ(service.count("GET", articlePath), 1);
}

} // namespace article_store_test
} // namespace tolvane
