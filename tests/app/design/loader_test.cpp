/*
 * Runs a Loader against a scripted fake service and checks which phase, value and page it shows
 * after loads that succeed, fail, overlap or outlive it. The fixture plays the store: it owns the
 * async::Resource, and the loader's load callback fills that resource through the API client. The
 * page callback then records the value in built_ and keeps the reload function it is given, so a
 * test can start later loads as a page would. A reply has to be scripted before the load that is
 * to consume it starts.
 */
#include "app/design/loader.h"

#include "client/conversation/knowledge.h"
#include "core/async/resource.h"
#include "tests/support/client_fixture.h"
#include "tests/support/print_qt.h"
#include "tests/support/wait.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

namespace tolvane {
namespace loader_test {

using test::FakeService;
using Reply = FakeService::Reply;

const QString loaderCategoriesPath = QStringLiteral("/api/v1/app/kb/categories");

// The name goes into the JSON unescaped, so it must hold no quote or backslash. "Billing" gives
// one category with id 1, which loaderCategoryNames turns into the value "Billing".
Reply loaderNames(const QByteArray &name)
{
    return Reply::data("[{\"id\":1,\"name\":\"" + name + "\"}]");
}

// The loaded value: the names of the knowledge-base categories.
QCoro::Task<QString> loaderCategoryNames(APIClient *client)
{
    const QList<KbCategory> categories = co_await client->categories();
    QStringList names;
    for (const KbCategory &category : categories)
        names.append(category.name);
    // A single category gives its bare name without a comma, so the tests compare the value with
    // the scripted name directly.
    co_return names.join(u',');
}

// What a store does for its loader: loads the names into the resource it holds.
QCoro::Task<> loaderLoadNames(async::Resource<QString> *names, APIClient *client)
{
    co_await names->load(loaderCategoryNames(client));
}

// A page that takes later values itself, keeping its own state.
class LoaderTestPage : public QLabel {
public:
    explicit LoaderTestPage(const QString &value) : QLabel(value) { }
    void setValue(const QString &value)
    {
        setText(value);
        ++updates;
    }
    // Counts setValue calls only; the value passed to the constructor is not an update.
    int updates = 0;
};

class LoaderTest : public test::ClientFixture {
protected:
    // Page selects the behaviour under test: the default QWidget has no setValue, so a new value
    // needs a new page, while LoaderTestPage takes it in place.
    template <typename Page = QWidget> std::unique_ptr<Loader<QString, Page>> makeLoader()
    {
        // The load callback captures plain pointers to the client and the resource, so both must
        // outlive the loads it starts, not only the loader.
        APIClient *api = client.get();
        QStringList *built = &built_;
        async::Resource<QString> *names = &names_;
        return std::make_unique<Loader<QString, Page>>(
            names_, [api, names] { return loaderLoadNames(names, api); },
            [built, this](const QString &value, typename Loader<QString, Page>::Reload reload) {
                built->append(value);
                // Each build replaces the stored function, so reload_ is callable only once a
                // first page has been built.
                reload_ = std::move(reload);
                if constexpr (std::is_same_v<Page, QWidget>) {
                    auto *label = new QLabel(value);
                    label->setObjectName(QStringLiteral("page"));
                    return static_cast<QWidget *>(label);
                } else {
                    return new Page(value);
                }
            });
    }
    void script(Reply reply) { service.enqueueFor(loaderCategoriesPath, std::move(reply)); }
    // Empty both when there is no page yet and when the page is not a label, since qobject_cast
    // gives null for either.
    static QString shownText(const LoaderBase &loader)
    {
        auto *label = qobject_cast<QLabel *>(loader.pageWidget());
        return label ? label->text() : QString();
    }
    // Waits until at least this many loads have been applied since countApplied, failures
    // included. The count is cumulative: after a failed load and a retry it is 2. Call
    // countApplied before the load starts, or its signal is missed.
    static bool settle(const LoaderBase &loader, int applied)
    {
        return test::waitUntil([&] { return loader.property("applied").toInt() >= applied; });
    }
    static void countApplied(LoaderBase &loader)
    {
        // The count lives in a dynamic property of the loader, so it goes away with it. An unset
        // property reads as 0, which makes the first signal store 1.
        QObject::connect(&loader, &LoaderBase::loadApplied, &loader,
            [&loader] { loader.setProperty("applied", loader.property("applied").toInt() + 1); });
    }

    // The values pages were built from, in order; a value handed to an existing page through
    // setValue adds nothing here.
    QStringList built_;
    // The store's resource the loaders show; it outlives them.
    async::Resource<QString> names_;
    Loader<QString>::Reload reload_;
};

TEST_F(LoaderTest, FirstShowLoadsAFailureOffersTryAgainAndARetryShowsThePage)
{
    auto loader = makeLoader();
    countApplied(*loader);
    script(Reply::error(500, "x", "Reports are resting").after(50));
    EXPECT_TRUE(service.requests().isEmpty()); // nothing loads before the page is shown
    loader->show();
    EXPECT_EQ(loader->phase(), LoaderBase::Phase::loading);
    ASSERT_TRUE(settle(*loader, 1));
    EXPECT_EQ(loader->phase(), LoaderBase::Phase::failed);
    // The text shown is the last argument of the scripted error, not its code "x".
    EXPECT_EQ(loader->errorText(), QString("Reports are resting"));

    // The pane stays while the retry runs, then the page replaces it.
    script(loaderNames("Billing").after(50));
    auto *tryAgain = loader->findChild<QAbstractButton *>(QStringLiteral("emptyStateAction"));
    ASSERT_NE(tryAgain, nullptr);
    QTest::mouseClick(tryAgain, Qt::LeftButton);
    EXPECT_EQ(loader->phase(), LoaderBase::Phase::failed);
    ASSERT_TRUE(settle(*loader, 2));
    EXPECT_EQ(loader->phase(), LoaderBase::Phase::loaded);
    EXPECT_EQ(loader->error(), std::nullopt);
    EXPECT_EQ(shownText(*loader), "Billing");
    // One request for the first show and one for the retry; replacing the pane with the page
    // starts no further load.
    EXPECT_EQ(service.requests().size(), 2);
}

TEST_F(LoaderTest, AFailedReloadKeepsThePageAndANewValueRebuildsIt)
{
    auto loader = makeLoader();
    script(loaderNames("Billing"));
    test::await(loader->reload());
    QWidget *first = loader->pageWidget();

    script(Reply::error(500, "x", "Gone"));
    test::await(reload_());
    EXPECT_EQ(loader->phase(), LoaderBase::Phase::loaded);
    // The failed reload is not reported through error() either, as the loader still has a value to
    // show.
    EXPECT_EQ(loader->error(), std::nullopt);
    // Comparing the pointer shows the page was kept, not rebuilt with the same text.
    EXPECT_EQ(loader->pageWidget(), first);
    EXPECT_EQ(loader->value(), QString("Billing"));

    script(loaderNames("Shipping"));
    test::await(reload_());
    EXPECT_EQ(built_, (QStringList{"Billing", "Shipping"}));
    EXPECT_EQ(shownText(*loader), "Shipping");
}

TEST_F(LoaderTest, APageWithSetValueIsKept)
{
    auto loader = makeLoader<LoaderTestPage>();
    script(loaderNames("Billing"));
    test::await(loader->reload());
    LoaderTestPage *page = loader->page();
    script(loaderNames("Shipping"));
    test::await(reload_());
    EXPECT_EQ(loader->page(), page);
    EXPECT_EQ(page->updates, 1);
    EXPECT_EQ(page->text(), "Shipping");
    // The builder ran for the first value only; "Shipping" arrived through setValue, hence one
    // update.
    EXPECT_EQ(built_, QStringList{"Billing"});
}

// A loader made anew over a store that still holds a value (its page left and shown again)
// starts empty, at its spinner, and shows the value its own load brings; a failure of that load
// is its failure pane, not the store's old value. The store keeps what it read meanwhile.
TEST_F(LoaderTest, ALoaderMadeAnewStartsEmptyWhateverTheStoreHolds)
{
    {
        auto first = makeLoader();
        script(loaderNames("Billing"));
        test::await(first->reload());
        ASSERT_EQ(shownText(*first), "Billing");
    }
    ASSERT_EQ(names_.value(), QString("Billing"));

    // The order matters: the successful pass leaves "Shipping" in the store, and the failing pass
    // then relies on it as the old value that must not be shown.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "its load fails" : "its load succeeds");
        auto again = makeLoader();
        countApplied(*again);
        script(fails ? Reply::error(500, "x", "Resting").after(50)
                     : loaderNames("Shipping").after(50));
        again->show();
        EXPECT_EQ(again->phase(), LoaderBase::Phase::loading);
        EXPECT_EQ(again->value(), std::nullopt);
        EXPECT_EQ(again->pageWidget(), nullptr);
        EXPECT_EQ(names_.value(), QString(fails ? "Shipping" : "Billing"));
        ASSERT_TRUE(settle(*again, 1));
        if (fails) {
            EXPECT_EQ(again->phase(), LoaderBase::Phase::failed);
            EXPECT_EQ(again->errorText(), QString("Resting"));
            EXPECT_EQ(again->value(), std::nullopt);
            EXPECT_EQ(names_.value(), QString("Shipping"));
        } else {
            EXPECT_EQ(again->phase(), LoaderBase::Phase::loaded);
            EXPECT_EQ(again->value(), QString("Shipping"));
            EXPECT_EQ(shownText(*again), "Shipping");
        }
    }
}

// Only the most recently started load is applied, whichever answers first.
TEST_F(LoaderTest, OverlappingLoadsInBothOrders)
{
    struct Case {
        const char *name;
        Reply older;
        Reply newer;
        QString shown;
    } cases[] = {
        {"older answers last", loaderNames("Old").after(200), loaderNames("New"), "New"},
        {"older answers first", loaderNames("Old").after(100), loaderNames("New").after(250),
            "New"},
        {"newer fails", loaderNames("Old").after(200), Reply::error(500, "x", "Newer failed"), ""},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all cases, so the record of builds and the request log start
        // afresh. The resource is not reset, which a new loader must not mind.
        built_.clear();
        service.clear();
        auto loader = makeLoader();
        script(c.older);
        // The task runs without being awaited, which lets the second load start while this one is
        // still waiting for its reply.
        auto older = loader->reload();
        // The older request must be out before the newer reply is scripted, so that each load gets
        // its own reply.
        ASSERT_TRUE(test::waitUntil([&] { return service.requests().size() == 1; }));
        script(c.newer);
        auto newer = loader->reload();
        test::await(std::move(older));
        test::await(std::move(newer));
        // An empty name stands for the case where nothing is built: the newer load fails first,
        // and the older success that answers later must neither build a page nor clear the
        // failure.
        EXPECT_EQ(built_, c.shown.isEmpty() ? QStringList() : QStringList{c.shown});
        if (c.shown.isEmpty()) {
            EXPECT_EQ(loader->phase(), LoaderBase::Phase::failed);
            EXPECT_EQ(loader->errorText(), QString("Newer failed"));
        }
    }
}

TEST_F(LoaderTest, LoaderDestroyedMidLoadTouchesNothing)
{
    // The first load, and a retry that outlives its loader.
    for (bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "retry" : "first load");
        built_.clear();
        service.clear();
        auto loader = makeLoader();
        if (retry) {
            script(Reply::error(500, "x", "No"));
            test::await(loader->reload());
            script(loaderNames("Late").after(100));
            // Not awaited, so the retry is still running when the loader is destroyed below.
            loader->retry();
        } else {
            script(loaderNames("Late").after(100));
            loader->show();
        }
        // The request must be in flight before the loader goes. In the retry case the failed first
        // load already accounts for one, so the retry's is the second.
        ASSERT_TRUE(test::waitUntil([&] { return service.requests().size() == (retry ? 2 : 1); }));
        loader.reset();
        ASSERT_TRUE(repliesRead()); // the reply arrives after the loader died
        // Holds for the retry too, because its first load failed and built no page.
        EXPECT_TRUE(built_.isEmpty());
    }
}

} // namespace loader_test
} // namespace tolvane
