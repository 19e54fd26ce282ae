#include "core/stores/knowledge_store.h"

#include "core/services/wins.h"
#include "tests/support/client_fixture.h"
#include "tests/support/wait.h"

#include <QtTest/QSignalSpy>

namespace tolvane {
namespace knowledge_store_test {

using test::FakeService;
using Reply = FakeService::Reply;

const QString articlesPath = QStringLiteral("/api/v1/app/kb/articles");
const QString categoriesPath = QStringLiteral("/api/v1/app/kb/categories");

Reply articlesReply(const QByteArray &titles = R"([{"id":1,"title":"One"},{"id":2,"title":"Two"}])")
{
    return Reply::data(titles);
}
Reply categoriesReply()
{
    return Reply::data(
        R"([{"id":5,"name":"Billing"},{"id":5,"name":"Later"},{"id":6,"name":"X"}])");
}
Reply ok()
{
    return Reply::data(R"({"ok":true})");
}

class KnowledgeStoreTest : public test::ClientFixture {
protected:
    void scriptLoad(Reply articles = articlesReply(), Reply categories = categoriesReply())
    {
        service.enqueueFor(articlesPath, std::move(articles));
        service.enqueueFor(categoriesPath, std::move(categories));
    }
    void loadOnce()
    {
        scriptLoad();
        test::await(store.load());
    }

    Wins wins{Defaults::inMemory()};
    KnowledgeStore store{*client, &wins};
};

TEST_F(KnowledgeStoreTest, OnlyTheNewestOfOverlappingLoadsPublishes)
{
    scriptLoad(
        articlesReply(R"([{"id":1,"title":"Old"}])").after(150), categoriesReply().after(150));
    auto older = store.load();
    ASSERT_TRUE(test::waitUntil([&] { return service.requests().size() == 2; }));
    scriptLoad(articlesReply(R"([{"id":2,"title":"New"}])"));
    test::await(store.load());
    ASSERT_EQ(store.articles().size(), 1);

    test::await(std::move(older)); // answers last, with an older list
    ASSERT_EQ(store.articles().size(), 1);
    EXPECT_EQ(store.articles().first().title, QString("New"));
    EXPECT_FALSE(store.isLoading());
}

TEST_F(KnowledgeStoreTest, LoadsBothListsTogether)
{
    QSignalSpy loading(&store, &KnowledgeStore::isLoadingChanged);
    QSignalSpy articles(&store, &KnowledgeStore::articlesChanged);
    scriptLoad();
    auto first = store.load();
    EXPECT_TRUE(store.isLoading());
    test::await(std::move(first));
    EXPECT_EQ(store.articles().size(), 2);
    EXPECT_EQ(store.categories().size(), 3);
    EXPECT_EQ(loading.size(), 2);
    EXPECT_EQ(store.categoryName(5), QString("Billing")); // the first of a repeated id
    EXPECT_EQ(store.categoryName(9), std::nullopt);
    EXPECT_EQ(store.categoryName(std::nullopt), std::nullopt);

    // Equal lists tell nothing, and a reload over a list keeps the flag down.
    scriptLoad();
    test::await(store.load());
    EXPECT_EQ(articles.size(), 1);
    EXPECT_EQ(loading.size(), 2);

    // Summaries without categories change neither list.
    scriptLoad(
        articlesReply(R"([{"id":3,"title":"Three"}])"), Reply::error(500, "x", "Server trouble"));
    test::await(store.load());
    EXPECT_EQ(store.articles().size(), 2);
    EXPECT_EQ(store.error(), APIError::server(500, "Server trouble"));
    scriptLoad(Reply::error(503, "x", "Unavailable"));
    test::await(store.load());
    EXPECT_EQ(store.error(), APIError::server(503, "Unavailable"));
    EXPECT_EQ(store.categories().size(), 3);
}

TEST_F(KnowledgeStoreTest, CreatePublishAndDelete)
{
    loadOnce();
    // A refused write keeps its text; nothing is read again. (One article in full is the
    // article store's: article_store_test.cpp.)
    service.enqueue(Reply::error(404, "not_found", "No such article"));
    test::await(store.setPublished(9, true));
    EXPECT_EQ(store.error(), APIError::notFound("No such article"));
    EXPECT_EQ(service.requests().size(), 3);

    // Create: the id comes back even when the reload fails; its text is then shown. The lists
    // are read right before it.
    scriptLoad();
    service.enqueueFor(articlesPath, Reply::data(R"({"id":31})"));
    scriptLoad(Reply::error(500, "x", "Reload failed"));
    const auto created = test::await(store.create("Title", "Body", std::nullopt));
    EXPECT_EQ(*created.value, 31);
    EXPECT_EQ(service.requests().at(service.requests().size() - 3).json().toObject(),
        (QJsonObject{{"title", "Title"}, {"body", "Body"}, {"categoryId", QJsonValue::Null}}));
    EXPECT_EQ(store.error(), APIError::server(500, "Reload failed"));

    scriptLoad();
    service.enqueue(Reply::error(422, "invalid", "Title missing"));
    EXPECT_FALSE(test::await(store.create("", "Body", 5)).value->has_value());
    EXPECT_EQ(store.error(), APIError::server(422, "Title missing"));

    service.enqueueFor(articlesPath + "/1", ok());
    scriptLoad();
    EXPECT_TRUE(*test::await(store.update(1, "One!", "b", 5)).value);
    EXPECT_FALSE(store.error().has_value());

    // Publishing counts a win, unpublishing none, a refusal none and no reload.
    struct Step {
        bool published;
        Reply reply;
        qint64 winsAfter;
        const char *status;
    } steps[] = {
        {true, ok(), 1, "published"},
        {false, ok(), 1, "draft"},
        {true, Reply::error(403, "forbidden", "Admins only"), 1, "published"},
        {true, ok(), 2, "published"},
    };
    for (Step &step : steps) {
        service.clear();
        const bool accepted = step.reply.status == 200;
        service.enqueueFor(articlesPath + "/2", step.reply);
        if (accepted)
            scriptLoad();
        test::await(store.setPublished(2, step.published));
        EXPECT_EQ(service.requests().first().method, "PATCH");
        EXPECT_EQ(service.requests().first().json().toObject().value("status"), step.status);
        EXPECT_EQ(service.requests().size(), accepted ? 3 : 1);
        EXPECT_EQ(wins.ledger().published, step.winsAfter);
        EXPECT_EQ(store.error(),
            accepted ? std::nullopt
                     : std::optional(APIError::forbidden("forbidden", "Admins only")));
    }

    // Delete: removed locally without a reload; an unknown id is told too and clears the error.
    QSignalSpy articles(&store, &KnowledgeStore::articlesChanged);
    service.clear();
    service.setFallback(ok());
    EXPECT_TRUE(*test::await(store.remove(1)).value);
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.last().method, "DELETE");
    EXPECT_EQ(store.articles().size(), 1);
    EXPECT_FALSE(store.error().has_value());
    EXPECT_TRUE(*test::await(store.remove(77)).value);
    EXPECT_EQ(articles.size(), 2);
    service.setFallback(Reply::error(500, "x", "Server trouble"));
    EXPECT_FALSE(*test::await(store.remove(2)).value);
    EXPECT_EQ(store.articles().size(), 1);
}

// A load that began before a delete went through answers with the deleted article; it stays gone.
// A load that begins afterwards lists what the service lists.
TEST_F(KnowledgeStoreTest, ADeletedArticleStaysGoneWhenAnOlderLoadAnswers)
{
    loadOnce();
    scriptLoad(articlesReply().after(200), categoriesReply().after(200));
    auto overtaken = store.load();
    ASSERT_TRUE(test::waitUntil([&] { return service.count("GET", articlesPath) == 2; }));
    service.enqueueFor(articlesPath + "/1", ok());
    EXPECT_TRUE(*test::await(store.remove(1)).value);
    test::await(std::move(overtaken));
    ASSERT_EQ(store.articles().size(), 1);
    EXPECT_EQ(store.articles().first().id, 2);

    // The service brings it back (restored on the web, say): a later load shows it again.
    scriptLoad();
    test::await(store.load());
    EXPECT_EQ(store.articles().size(), 2);
}

TEST_F(KnowledgeStoreTest, CategoryCreationReloads)
{
    // The lists were read when the knowledge base showed: a new category is told from them.
    scriptLoad();
    test::await(store.load());
    service.clear();
    // Read right before the write, and again after it.
    scriptLoad();
    service.enqueueFor(categoriesPath, Reply::data(R"({"id":8})"));
    scriptLoad();
    test::await(store.createCategory("Shipping"));
    EXPECT_EQ(service.requests().at(2).json().toObject().value("name"), "Shipping");
    EXPECT_EQ(service.requests().size(), 5);
    EXPECT_EQ(store.categories().size(), 3);
}

// An article or a category made with its answer cut short, or answered by a gateway after the
// service made it: the lists read again show it, and it counts as made. One was made.
TEST_F(KnowledgeStoreTest, ARecordMadeWithoutItsAnswerIsFoundByTheReadAgain)
{
    for (const int gateway : {0, 502}) {
        SCOPED_TRACE(gateway ? "a gateway's 502" : "a 200 cut short");
        service.clear();
        KnowledgeStore made(*client);
        scriptLoad();
        test::await(made.load());
        const auto answerBadly
            = [&](const QString &path) { service.loseAnswer("POST", path, gateway); };
        answerBadly(articlesPath);
        scriptLoad();
        service.enqueueFor(articlesPath, Reply::data(R"({"id":31})"));
        scriptLoad(articlesReply(R"([{"id":31,"title":"Refunds"},{"id":1,"title":"One"}])"));
        EXPECT_EQ(test::await(made.create("Refunds", "B", std::nullopt)).value,
            std::optional<qint64>(31));
        EXPECT_EQ(made.error(), std::nullopt);
        EXPECT_EQ(service.count("POST", articlesPath), 1);

        answerBadly(categoriesPath);
        scriptLoad(articlesReply(R"([{"id":31,"title":"Refunds"},{"id":1,"title":"One"}])"));
        service.enqueueFor(categoriesPath, Reply::data(R"({"id":8})"));
        scriptLoad(articlesReply(),
            Reply::data(R"([{"id":5,"name":"Billing"},{"id":8,"name":"Shipping"}])"));
        test::await(made.createCategory("Shipping"));
        EXPECT_EQ(made.error(), std::nullopt);
        EXPECT_EQ(made.categories().size(), 2);
        EXPECT_EQ(service.count("POST", categoriesPath), 1);
    }
}

// An article's changes a gateway answered for are read again: saved where the article listed
// holds what was sent (the service applied them), else left in doubt with the words of changes
// that may have been saved. Sent once either way.
TEST_F(KnowledgeStoreTest, AnArticleSavedWithoutItsAnswerIsToldByTheReadAgain)
{
    for (const bool applied : {true, false}) {
        SCOPED_TRACE(applied ? "applied" : "never arrived");
        service.clear();
        KnowledgeStore saving(*client);
        scriptLoad();
        test::await(saving.load());
        service.answerAsGateway("PATCH", articlesPath + "/1", 502);
        service.enqueueFor(articlesPath + "/1", ok());
        scriptLoad(applied
                ? articlesReply(R"([{"id":1,"title":"One, again"},{"id":2,"title":"Two"}])")
                : articlesReply());
        const bool saved = *test::await(saving.update(1, "One, again", "Body", std::nullopt)).value;
        EXPECT_EQ(saved, applied);
        EXPECT_EQ(service.count("PATCH", articlesPath + "/1"), 1);
        EXPECT_EQ(service.count("GET", articlesPath), 2);
        if (applied) {
            EXPECT_EQ(saving.error(), std::nullopt);
        } else {
            ASSERT_TRUE(saving.error().has_value());
            EXPECT_TRUE(saving.error()->isOutcomeUnknown());
            ASSERT_TRUE(saving.unsure().has_value());
            EXPECT_EQ(saving.unsure()->found, stores::Unsure::Found::nothing);
            EXPECT_EQ(saving.unsureOf(), KnowledgeStore::Creation::change);
        }
    }
}

// A new article's creation that reaches its deadline unanswered while another article's edit
// stands refused: each attempt keeps its own failure, told at once for the creation, and neither
// is the store's own, which the article pages show.
TEST_F(KnowledgeStoreTest, EachAttemptKeepsItsOwnFailure)
{
    APIClient impatient{context, &network, {.requestTimeout = test::impatientTimeout}};
    KnowledgeStore saving(impatient);
    service.route("GET", articlesPath, articlesReply());
    service.route("GET", categoriesPath, categoriesReply());
    test::await(saving.load());

    const KnowledgeStore::Attempt edit = saving.newAttempt();
    service.enqueueForWrite(
        articlesPath + "/1", Reply::error(422, "invalid", "Another article has this title."));
    EXPECT_FALSE(*test::await(saving.update(1, "Two", "Body", std::nullopt, edit)).value);
    const auto refused = saving.failureOf(edit);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->failure.error.message(), "Another article has this title.");
    EXPECT_EQ(refused->failure.unsure, std::nullopt);

    const KnowledgeStore::Attempt create = saving.newAttempt();
    std::optional<KnowledgeStore::Failure> toldAtDeadline;
    std::optional<KnowledgeStore::Failure> editThen;
    QObject::connect(&saving, &KnowledgeStore::errorChanged, &saving, [&] {
        if (!toldAtDeadline && saving.failureOf(create)) {
            toldAtDeadline = saving.failureOf(create);
            editThen = saving.failureOf(edit);
        }
    });
    service.hold("POST", articlesPath);
    EXPECT_EQ(
        *test::await(saving.create("Exchanges", "Body", std::nullopt, create)).value, std::nullopt);
    ASSERT_TRUE(toldAtDeadline.has_value());
    EXPECT_TRUE(toldAtDeadline->failure.error.isOutcomeUnknown());
    EXPECT_EQ(toldAtDeadline->of, KnowledgeStore::Creation::article);
    EXPECT_EQ(editThen, refused);

    const auto created = saving.failureOf(create);
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->of, KnowledgeStore::Creation::article);
    ASSERT_TRUE(created->failure.unsure.has_value());
    EXPECT_EQ(created->failure.unsure->found, stores::Unsure::Found::nothing);
    EXPECT_EQ(saving.failureOf(edit), refused);
    EXPECT_EQ(saving.error(), std::nullopt) << "no page's words";

    // The editor that made them went: they are kept no longer.
    saving.forget(edit);
    EXPECT_EQ(saving.failureOf(edit), std::nullopt);
    EXPECT_EQ(saving.failureOf(create), created);
    service.dropHeld();
}

// An attempt whose editor went while its write was on its way has nobody to tell: the failure it
// ends in afterwards is kept nowhere, neither as the attempt's nor as the store's own.
TEST_F(KnowledgeStoreTest, AFailureEndingAfterItsEditorWentIsKeptNowhere)
{
    loadOnce();
    const KnowledgeStore::Attempt edit = store.newAttempt();
    service.hold("PATCH", articlesPath + "/1");
    service.enqueueForWrite(articlesPath + "/1", Reply::error(422, "invalid", "Taken."));
    auto updating = store.update(1, "Two", "Body", std::nullopt, edit);
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
    store.forget(edit);
    service.releaseHeld();
    EXPECT_FALSE(*test::await(std::move(updating)).value);
    EXPECT_EQ(store.failureOf(edit), std::nullopt);
    EXPECT_EQ(store.error(), std::nullopt);
}

} // namespace knowledge_store_test
} // namespace tolvane
