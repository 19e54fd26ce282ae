/*
 * Drives an InboxStore against a scripted service, a disk cache in a temporary directory and
 * settings held in memory. Replies are queued in the order in which the store will ask for them,
 * then the store is built, an operation is started and awaited, and the rows, request queries,
 * cached rows and stored cursor are compared with what is expected. The cache and the settings
 * outlive a single store, so a test that builds several stores has to put them back to a known
 * state first. Where a change hands back nothing to await, the test polls the loading flag
 * instead.
 */
#include "core/stores/inbox_store.h"

#include "tests/support/client_fixture.h"
#include "tests/support/wait.h"

#include <QtTest/QSignalSpy>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <stdexcept>
#include <utility>

namespace tolvane {
namespace inbox_store_test {

using test::FakeService;
using Reply = FakeService::Reply;

// A ticket as the service sends it. `at` is the last message time; empty leaves it out.
QByteArray ticketJson(qint64 id, const char *status = "active", const char *at = "",
    std::optional<bool> spam = std::nullopt, const char *updated = "")
{
    // The text is joined by hand so that an optional field can be missing altogether rather than
    // sent empty. Nothing is escaped, so status and times must be plain text without quotes.
    QByteArray json = "{\"id\":" + QByteArray::number(id) + ",\"subject\":\"t"
        + QByteArray::number(id) + "\",\"status\":\"" + status + "\"";
    // Looks at the first character, so an empty string leaves the key out; the pointer must not be
    // null.
    if (*at)
        json += ",\"lastMessageAt\":\"" + QByteArray(at) + "\"";
    if (*updated)
        json += ",\"updatedAt\":\"" + QByteArray(updated) + "\"";
    // Three states matter here: no value omits the key, while an explicit false is sent, which
    // lets a test cover a ticket that is expressly not spam.
    if (spam)
        json += *spam ? ",\"spam\":true" : ",\"spam\":false";
    return json + "}";
}

// Goes through JSON text and the decoder instead of filling in fields, so a ticket built here has
// the same shape as one decoded from ticketJson in a reply.
Ticket ticket(qint64 id, const char *status = "active", const char *at = "",
    std::optional<bool> spam = std::nullopt, const char *updated = "")
{
    return json::decode<Ticket>(json::parse(ticketJson(id, status, at, spam, updated)));
}

// Keeps the order and any repeats of the ids, which the paging test relies on; an empty list gives
// "[]".
QByteArray idsJson(const QList<qint64> &ids, const char *status = "active")
{
    QByteArrayList items;
    for (qint64 id : ids)
        items.append(ticketJson(id, status));
    return "[" + items.join(',') + "]";
}

// The total assumes that the other pages are as long as this one: two ids with totalPages 2 give a
// totalDocs of 4, and an empty page gives 0.
Reply pageReply(
    const QList<qint64> &ids, qint64 page = 1, qint64 totalPages = 1, const char *status = "active")
{
    return Reply::json("{\"data\":" + idsJson(ids, status) + ",\"page\":" + QByteArray::number(page)
        + ",\"totalPages\":" + QByteArray::number(totalPages)
        + ",\"totalDocs\":" + QByteArray::number(ids.size() * totalPages) + "}");
}

// Order is kept, so comparing the result checks the sorting of the rows as well as which ones are
// there.
QList<qint64> idsOf(const QList<Ticket> &tickets)
{
    QList<qint64> ids;
    for (const Ticket &t : tickets)
        ids.append(t.id);
    return ids;
}

const QString ticketsPath = QStringLiteral("/api/v1/app/tickets");
const QString changesPath = QStringLiteral("/api/v1/changes");

// GoogleTest builds a new fixture for each test, so the directory, cache and settings start out
// empty and nothing carries over between tests.
class InboxStoreTest : public test::ClientFixture {
protected:
    // The cache is created in the body because it needs the path of dir, which exists once the
    // members have been constructed.
    InboxStoreTest() { cache.emplace(dir.path()); }

    // Each store made here shares the fixture's client, cache and settings, so a later store sees
    // what an earlier one saved.
    std::unique_ptr<InboxStore> makeStore()
    {
        return std::make_unique<InboxStore>(*client, *cache, defaults);
    }
    // An id of -1 stands for "nothing could be read", which keeps a missing cache entry apart from
    // a cached empty list.
    QList<qint64> cachedIds() const
    {
        const auto cached = cache->read<QList<Ticket>>(QStringLiteral("inbox"));
        return cached ? idsOf(*cached) : QList<qint64>{-1};
    }
    // The reply has to be queued before the load starts, since the request takes the next one in
    // line. Passing true asks for a reset, that is, the first page again.
    void loadFirst(InboxStore &store, const QList<qint64> &ids, qint64 totalPages = 1)
    {
        service.enqueue(pageReply(ids, 1, totalPages));
        test::await(store.load(true));
    }

    // Declared before the cache, so it is destroyed after it and the directory is still there for
    // as long as the cache lives.
    QTemporaryDir dir;
    std::optional<DiskCache> cache;
    Defaults defaults = Defaults::inMemory();
};

// Cached rows are shown at once, but they say nothing about pages: both page numbers stay 0 and no
// next page is offered until the service has been read.
TEST_F(InboxStoreTest, StartsFromTheCacheAndTheStoredCursorWithoutACall)
{
    cache->write(QList<Ticket>{ticket(4), ticket(2)}, QStringLiteral("inbox"));
    defaults.setText("changesCursor", "c-9");
    auto store = makeStore();
    EXPECT_EQ(idsOf(store->tickets()), (QList<qint64>{4, 2}));
    EXPECT_EQ(store->page(), 0);
    EXPECT_EQ(store->totalPages(), 0);
    EXPECT_FALSE(store->canLoadMore());
    EXPECT_TRUE(service.requests().isEmpty());

    service.enqueue(
        Reply::data(R"({"cursor":"c-10","tickets":[],"more":false,"pendingDrafts":0})"));
    test::await(store->refreshChanges());
    // The stored cursor is not visible from outside, so it is proved by the first feed request,
    // which must continue from c-9.
    EXPECT_EQ(service.last().query, "since=c-9");
}

TEST_F(InboxStoreTest, AMalformedCacheStartsEmptyWithoutError)
{
    // The text is valid JSON but the id has the wrong type, so it is the decoding into tickets
    // that fails, not the parsing.
    QFile file(cache->filePath("inbox"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"id":"not a number"}])");
    file.close();
    auto store = makeStore();
    EXPECT_TRUE(store->tickets().isEmpty());
    EXPECT_FALSE(store->error().has_value());
}

// The second page overlaps the first and repeats itself: {3, 4, 4, 5} added to {1, 2, 3} must give
// {1, 2, 3, 4, 5}. This matters because tickets can shift between pages while a user scrolls.
TEST_F(InboxStoreTest, PagesAppendOnlyNewTicketsAndStopAtTheLastPage)
{
    auto store = makeStore();
    loadFirst(*store, {1, 2, 3}, 2);
    EXPECT_EQ(service.last().query, "page=1&status=active");
    EXPECT_TRUE(store->canLoadMore());
    EXPECT_EQ(cachedIds(), (QList<qint64>{1, 2, 3}));

    service.enqueue(pageReply({3, 4, 4, 5}, 2, 2));
    test::await(store->loadMore());
    EXPECT_EQ(service.last().query, "page=2&status=active");
    EXPECT_EQ(idsOf(store->tickets()), (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(store->page(), 2);
    EXPECT_FALSE(store->canLoadMore());
    EXPECT_EQ(cachedIds(), (QList<qint64>{1, 2, 3})); // only a reset writes the cache

    // Page 2 of 2 has been read, so this call must end without a request; the count below stays at
    // 2.
    test::await(store->loadMore());
    EXPECT_EQ(service.requests().size(), 2);
}

// Three resets are asked for, but the two made during the running load merge into one follow-up: 1
// + 1 = 2 requests, and the rows of the follow-up win.
TEST_F(InboxStoreTest, ResetsAskedForDuringALoadRunOnceAfterIt)
{
    auto store = makeStore();
    // The delay keeps the first load running while the later calls are made. Its 3 pages would
    // allow a next page, so the dropped load(false) is dropped because of the running load and not
    // for want of pages.
    service.enqueue(pageReply({1}, 1, 3).after(100));
    service.enqueue(pageReply({7, 8}));
    auto first = store->load(true);
    EXPECT_TRUE(store->isLoading());
    test::await(store->load(true));
    test::await(store->load(true));
    test::await(store->load(false)); // a next page during a load is dropped
    test::await(std::move(first));
    // The merged reset runs after the first load, so awaiting that load is not enough; the flag
    // has to come down as well.
    ASSERT_TRUE(test::waitUntil([&] { return !store->isLoading(); }));
    EXPECT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.last().query, "page=1&status=active");
    EXPECT_EQ(idsOf(store->tickets()), (QList<qint64>{7, 8}));
}

// A failed reset sets the error but leaves the rows and the page count as they were, so paging can
// go on from the old list. The flag must come down too, or the next load would be held back.
TEST_F(InboxStoreTest, AFailedResetKeepsTheListAndTheNextLoadClearsTheError)
{
    auto store = makeStore();
    loadFirst(*store, {1, 2}, 2);
    service.enqueue(Reply::error(500, "boom", "Server trouble"));
    test::await(store->load(true));
    EXPECT_EQ(store->error(), APIError::server(500, "Server trouble"));
    EXPECT_EQ(idsOf(store->tickets()), (QList<qint64>{1, 2}));
    EXPECT_EQ(store->totalPages(), 2);
    EXPECT_FALSE(store->isLoading());
    loadFirst(*store, {3});
    EXPECT_FALSE(store->error().has_value());
}

// A tab whose first read failed shows its failure, never the rows of the tab shown before it; a
// failed read again of the same tab keeps its rows.
TEST_F(InboxStoreTest, ATabWhoseReadFailedListsNoRowsOfAnother)
{
    auto store = makeStore();
    loadFirst(*store, {1, 2}, 2);
    service.enqueue(Reply::error(500, "boom", "Server trouble"));
    store->setFilter(InboxStore::Filter::Spam);
    // setFilter gives nothing to await. Waiting for the error together with the lowered flag makes
    // sure the failed reply has been handled before the list is checked.
    ASSERT_TRUE(test::waitUntil([&] { return store->error().has_value() && !store->isLoading(); }));
    EXPECT_EQ(idsOf(store->tickets()), QList<qint64>());
    // The 2 pages belonged to the open tab and go with its rows, so no paging is offered on
    // figures from another tab.
    EXPECT_EQ(store->totalPages(), 0);
    EXPECT_FALSE(store->isKnown());
    // The open tab's rows stay its own: the cache still holds them.
    EXPECT_EQ(cachedIds(), (QList<qint64>{1, 2}));

    service.enqueue(pageReply({7}));
    test::await(store->load(true));
    EXPECT_EQ(idsOf(store->tickets()), QList<qint64>{7});
    // The same failure now meets a tab that has been read before, and its row 7 must stay.
    service.enqueue(Reply::error(500, "boom", "Server trouble"));
    test::await(store->load(true));
    EXPECT_EQ(idsOf(store->tickets()), QList<qint64>{7});
}

// One store goes through the steps in order, so each step starts from the filter and priority the
// one before left behind. Adding or moving a step changes what the later ones must expect.
TEST_F(InboxStoreTest, FilterSwitches)
{
    struct Step {
        const char *what;
        std::function<void(InboxStore &)> change;
        int requests;      // made by the change
        // A step that makes no request repeats the query of the request before it.
        const char *query; // of the last request
        QList<qint64> cachedAfter;
    };
    auto store = makeStore();
    loadFirst(*store, {1, 2});
    // Setting a value that is already set asks for nothing. The cache keeps {1, 2} through the
    // closed, priority and spam pages and becomes {9} when the open tab without a priority is read
    // again.
    const Step steps[] = {
        {"same filter", [](InboxStore &s) { s.setFilter(InboxStore::Filter::Active); }, 0,
            "page=1&status=active", {1, 2}},
        {"closed", [](InboxStore &s) { s.setFilter(InboxStore::Filter::Closed); }, 1,
            "page=1&status=closed", {1, 2}},
        {"priority", [](InboxStore &s) { s.setPriority(QStringLiteral("high")); }, 1,
            "page=1&status=closed&priority=high", {1, 2}},
        {"same priority", [](InboxStore &s) { s.setPriority(QStringLiteral("high")); }, 0,
            "page=1&status=closed&priority=high", {1, 2}},
        {"spam", [](InboxStore &s) { s.setFilter(InboxStore::Filter::Spam); }, 1,
            "page=1&status=spam&priority=high", {1, 2}},
        {"any priority", [](InboxStore &s) { s.setPriority(std::nullopt); }, 1,
            "page=1&status=spam", {1, 2}},
        {"open again", [](InboxStore &s) { s.setFilter(InboxStore::Filter::Active); }, 1,
            "page=1&status=active", {9}},
    };
    for (const Step &step : steps) {
        const qsizetype before = service.requests().size();
        const QList<qint64> shown = idsOf(store->tickets());
        // A reply is queued only when the step will use it; a spare one would answer the next
        // step's request. The delay leaves time to see the old list still in place.
        if (step.requests)
            service.enqueue(pageReply({9}).after(30));
        step.change(*store);
        // The old list stays until the reply replaces it.
        EXPECT_EQ(idsOf(store->tickets()), shown) << step.what;
        ASSERT_TRUE(test::waitUntil([&] { return !store->isLoading(); }));
        // Gives an unwanted request up to 50 ms to appear, so a step expecting none is not passed
        // too early. The result is ignored because the count below decides.
        test::waitUntil([&] { return service.requests().size() > before; }, 50);
        EXPECT_EQ(service.requests().size() - before, step.requests) << step.what;
        EXPECT_EQ(service.last().query, step.query) << step.what;
        EXPECT_EQ(cachedIds(), step.cachedAfter) << step.what;
    }
}

// The reply for the open tab arrives after the closed tab was chosen. Rows 20 and 21 must reach
// neither the list nor the cache, although the request itself succeeded.
TEST_F(InboxStoreTest, APageOfAFilterNoLongerShownIsDropped)
{
    auto store = makeStore();
    loadFirst(*store, {1});
    service.enqueue(pageReply({20, 21}, 1, 1, "active").after(150)); // the open page, late
    service.enqueue(pageReply({30}, 1, 1, "closed"));
    auto openLoad = store->load(true);
    store->setFilter(InboxStore::Filter::Closed); // queued behind the running load
    test::await(std::move(openLoad));
    ASSERT_TRUE(test::waitUntil([&] { return !store->isLoading(); }));
    // The first load, the late open page and the queued closed page make three requests.
    ASSERT_EQ(service.requests().size(), 3);
    EXPECT_EQ(service.last().query, "page=1&status=closed");
    EXPECT_EQ(idsOf(store->tickets()), (QList<qint64>{30}));
    EXPECT_EQ(cachedIds(), (QList<qint64>{1})); // the late open page was never cached
}

TEST_F(InboxStoreTest, AResetThatFailsUnexpectedlyClearsItsLoadingFlag)
{
    auto store = makeStore();
    loadFirst(*store, {1});
    // A screen's handler that throws stands for any failure other than the service's.
    bool thrown = false;
    const auto connection = QObject::connect(store.get(), &InboxStore::ticketsChanged, [&] {
        // The exchange returns the old value, so the handler throws on the first signal only and
        // the later load can finish normally.
        if (!std::exchange(thrown, true))
            throw std::runtime_error("handler failed");
    });
    service.enqueue(pageReply({30}, 1, 1, "closed"));
    store->setFilter(InboxStore::Filter::Closed); // a reset nobody awaits
    // The exception must have been thrown before the flag is looked at, otherwise the check could
    // pass on a store that had not failed yet.
    ASSERT_TRUE(test::waitUntil([&] { return thrown; }));
    EXPECT_TRUE(test::waitUntil([&] { return !store->isLoading(); }));
    // The handler refers to a local variable that is destroyed before the store, so it must not
    // stay connected.
    QObject::disconnect(connection);

    // Loads are not held back by a flag left up.
    loadFirst(*store, {31});
    EXPECT_EQ(service.requests().size(), 3);
    EXPECT_EQ(idsOf(store->tickets()), (QList<qint64>{31}));
}

// apply is given changed tickets without a read of the list. It decides for each one whether it
// belongs to the filter shown, then puts it in its place by time or takes it out.
TEST_F(InboxStoreTest, ApplyDecidesMembershipByFilterAndOrdersByActivity)
{
    struct Case {
        const char *what;
        InboxStore::Filter filter;
        Ticket changed;
        QList<qint64> expected;
    };
    // These cover the three ways to order: ticket 1 by its last message, ticket 2 by its update
    // time as it has no message, and ticket 3, with no time at all, last.
    const QList<Ticket> listed = {ticket(1, "active", "2024-03-03T00:00:00Z"),
        ticket(2, "active", "", std::nullopt, "2024-03-02T00:00:00Z"), ticket(3, "active")};
    // The times place each ticket: 5, at noon on 2 March, falls between 1 on 3 March and 2 at
    // midnight on 2 March. Ticket 6 is older than both but still goes ahead of 3, which has no
    // time. A pending ticket counts as open, and spam overrules an active status.
    const Case cases[] = {
        {"new open ticket goes first", InboxStore::Filter::Active,
            ticket(4, "active", "2024-03-04T00:00:00Z"), {4, 1, 2, 3}},
        {"moved by a newer message", InboxStore::Filter::Active,
            ticket(2, "pending", "2024-03-05T00:00:00Z"), {2, 1, 3}},
        {"closed leaves the open list", InboxStore::Filter::Active,
            ticket(1, "closed", "2024-03-06T00:00:00Z"), {2, 3}},
        {"spam leaves the open list", InboxStore::Filter::Active,
            ticket(2, "active", "2024-03-06T00:00:00Z", true), {1, 3}},
        {"not spam stays", InboxStore::Filter::Active, ticket(3, "active", "", false), {1, 2, 3}},
        {"closed joins the closed list", InboxStore::Filter::Closed,
            ticket(5, "closed", "2024-03-02T12:00:00Z"), {1, 5, 2, 3}},
        {"spam joins the spam list whatever its status", InboxStore::Filter::Spam,
            ticket(6, "closed", "2024-01-01T00:00:00Z", true), {1, 2, 6, 3}},
        {"reopened leaves the spam list", InboxStore::Filter::Spam,
            ticket(1, "active", "2024-03-07T00:00:00Z", false), {2, 3}},
    };
    // Switching the filter starts a read, and an empty page leaves the list to be filled by apply
    // alone.
    service.setFallback(Reply::json(R"({"data":[],"page":1,"totalPages":1,"totalDocs":0})"));
    for (const Case &c : cases) {
        // The case before may have saved its rows, and a new store would start with them.
        cache->remove(QStringLiteral("inbox"));
        auto store = makeStore();
        store->setFilter(c.filter);
        ASSERT_TRUE(test::waitUntil([&] { return !store->isLoading(); }));
        // The three listed tickets, shaped to belong to the filter shown.
        QList<Ticket> seeded = listed;
        // A ticket that does not match the filter would be left out by apply, so status or spam is
        // set to suit the tab before seeding.
        for (Ticket &t : seeded) {
            if (c.filter == InboxStore::Filter::Closed)
                t.status = "closed";
            if (c.filter == InboxStore::Filter::Spam)
                t.spam = true;
        }
        store->apply(seeded);
        // Confirms the starting order, so that a wrong result below can be put down to the one
        // changed ticket.
        ASSERT_EQ(idsOf(store->tickets()), (QList<qint64>{1, 2, 3})) << c.what;
        store->apply({c.changed});
        EXPECT_EQ(idsOf(store->tickets()), c.expected) << c.what;
        // On the open tab apply also saves the list, unlike a next page, which leaves the cache as
        // it was.
        if (c.filter == InboxStore::Filter::Active) {
            EXPECT_EQ(cachedIds(), c.expected) << c.what;
        }
    }
}

TEST_F(InboxStoreTest, RemoveTellsObserversEvenWhenNothingWasListed)
{
    auto store = makeStore();
    loadFirst(*store, {1, 2});
    // Attached after the load so that only the signals of the two removals are counted: one for
    // the listed ticket 1 and one for 42, which is not in the list.
    QSignalSpy changed(store.get(), &InboxStore::ticketsChanged);
    store->remove(1);
    store->remove(42);
    EXPECT_EQ(idsOf(store->tickets()), (QList<qint64>{2}));
    EXPECT_EQ(changed.size(), 2);
}

// The feed names tickets by id alone, so the store has to fetch them before it can tell whether
// they join, move or leave.
QByteArray changesReply(const char *cursor, const QList<qint64> &ids, bool more, int pending)
{
    QByteArrayList items;
    for (qint64 id : ids)
        items.append("{\"id\":" + QByteArray::number(id) + "}");
    return "{\"cursor\":\"" + QByteArray(cursor) + "\",\"tickets\":[" + items.join(',')
        + "],\"more\":" + (more ? "true" : "false")
        + ",\"pendingDrafts\":" + QByteArray::number(pending) + "}";
}

// A pass asks the feed first, then fetches the changed tickets by id, and reads the first page
// again when the feed has more or names too many ids for one fetch. The new cursor is stored only
// if the fetch succeeds.
TEST_F(InboxStoreTest, ChangeFeedScenarios)
{
    struct Case {
        const char *what;
        QList<Reply> replies;    // feed, fetch, reset page, in order
        QList<qint64> returned;  // the ids answered
        QList<qint64> listAfter; // the list after the pass
        QString cursorAfter;     // stored under "changesCursor"
        qint64 pendingAfter;     // drafts waiting
        QStringList queries;     // of the requests after the feed's
    };
    // 150 ids, 100 to 249, go over the hundred that one fetch may carry; the expected query names
    // 100 to 199.
    QList<qint64> many;
    for (qint64 id = 100; id < 250; ++id)
        many.append(id);
    QStringList firstHundred;
    for (qint64 id = 100; id < 200; ++id)
        firstHundred.append(QString::number(id));

    // When the fetch fails, the drafts count still becomes 4, since it came with the feed, while
    // the cursor stays at c-1 so that ticket 5 is reported again. In the last case all 150 ids are
    // returned although 100 were fetched, and the first page then makes up the list.
    const Case cases[] = {
        {"new ticket joins, cursor moves",
            {Reply::data(changesReply("c-2", {5}, false, 3)),
                Reply::json(R"({"data":[)" + ticketJson(5, "active", "2024-05-01T00:00:00Z")
                    + R"(],"page":1,"totalPages":1,"totalDocs":1})")},
            {5}, {5, 1, 2}, "c-2", 3, {"page=1&ids=5"}},
        {"closed ticket leaves",
            {Reply::data(changesReply("c-2", {1}, false, 0)),
                Reply::json(R"({"data":[)" + ticketJson(1, "closed")
                    + R"(],"page":1,"totalPages":1,"totalDocs":1})")},
            {1}, {2}, "c-2", 0, {"page=1&ids=1"}},
        {"spam ticket leaves",
            {Reply::data(changesReply("c-2", {2}, false, 0)),
                Reply::json(R"({"data":[)" + ticketJson(2, "active", "", true)
                    + R"(],"page":1,"totalPages":1,"totalDocs":1})")},
            {2}, {1}, "c-2", 0, {"page=1&ids=2"}},
        {"feed fails: nothing moves", {Reply::error(500, "x", "down")}, {}, {1, 2}, "c-1", 0, {}},
        {"fetch fails: the cursor stays, so nothing is skipped",
            {Reply::data(changesReply("c-2", {5}, false, 4)), Reply::error(500, "x", "down")}, {},
            {1, 2}, "c-1", 4, {"page=1&ids=5"}},
        {"nothing changed but more: first page again",
            {Reply::data(changesReply("c-2", {}, true, 0)), pageReply({8})}, {}, {8}, "c-2", 0,
            {"page=1&status=active"}},
        {"more ids than one fetch: first hundred, then the first page",
            {Reply::data(changesReply("c-2", many, false, 0)), pageReply({}), pageReply({9})}, many,
            {9}, "c-2", 0, {"page=1&ids=" + firstHundred.join("%2C"), "page=1&status=active"}},
    };
    for (const Case &c : cases) {
        service.clear();
        // Set again before each store is built, because the case before may have moved it to c-2.
        defaults.setText("changesCursor", "c-1");
        auto store = makeStore();
        service.enqueue(pageReply({1, 2}));
        test::await(store->load(true));
        // Forgets the request of the first load, so the feed's request is at index 0 in the checks
        // below.
        service.clear();
        for (const Reply &reply : c.replies)
            service.enqueue(reply);

        const auto returned = test::await(store->refreshChanges());
        // A failed feed or fetch does not show in this result: it is still ok and has no ids.
        ASSERT_TRUE(returned.ok()) << c.what;
        EXPECT_EQ(*returned.value, c.returned) << c.what;
        EXPECT_EQ(idsOf(store->tickets()), c.listAfter) << c.what;
        EXPECT_EQ(defaults.text("changesCursor"), c.cursorAfter) << c.what;
        EXPECT_EQ(store->pendingApprovals(), c.pendingAfter) << c.what;
        ASSERT_GE(service.requests().size(), 1) << c.what;
        EXPECT_EQ(service.requests().first().path, changesPath) << c.what;
        EXPECT_EQ(service.requests().first().query, "since=c-1") << c.what;
        QStringList queries;
        for (qsizetype i = 1; i < service.requests().size(); ++i)
            queries.append(QString::fromLatin1(service.requests().at(i).query));
        EXPECT_EQ(queries, c.queries) << c.what;
    }
}

// "N open" is the service's count of the tab, read with a page; each change the feed brings in
// moves it as it moves the rows: a ticket a teammate closed leaves it, a new one from a customer
// joins it. A ticket the list does not show was counted only if it stood on a page not read yet:
// while the list holds every page, that cannot be, and with pages unread the count is read again.
TEST_F(InboxStoreTest, TheCountFollowsEveryChangeTheFeedBrings)
{
    // Takes off the closing brace, adds the field and closes the object again, so it needs a
    // complete JSON object.
    const auto withPriority = [](QByteArray ticket, const char *priority) {
        ticket.chop(1);
        return ticket + ",\"priority\":\"" + priority + "\"}";
    };
    struct Case {
        const char *what;
        qint64 totalPages;               // of the list read first: {1, 2}, 2 tickets a page
        std::optional<QString> priority; // the tab's
        QByteArrayList changed;          // as the fetch of the changed ids answers
        QList<qint64> listAfter;
        qint64 totalAfter;
        QStringList reads; // after the feed's pass
    };
    const QStringList none;
    const QString firstPage = QStringLiteral("page=1&status=active");
    // With one page the count follows the rows: closing 1 and adding 5 and 6 gives 2 - 1 + 2 = 3.
    // With two pages it starts at 4; closing listed ticket 1 gives 3 without a read, but ticket 5
    // might already be counted on page 2, so the figure is asked for.
    const Case cases[] = {
        {"a teammate closed a listed ticket", 1, {}, {ticketJson(1, "closed")}, {2}, 1, none},
        {"a new ticket from a customer", 1, {}, {ticketJson(5, "active", "2024-05-01T00:00:00Z")},
            {5, 1, 2}, 3, none},
        {"a listed ticket moved, still open", 1, {},
            {ticketJson(2, "active", "2024-05-01T00:00:00Z")}, {2, 1}, 2, none},
        {"a closed ticket not listed changed", 1, {}, {ticketJson(7, "closed")}, {1, 2}, 2, none},
        {"one closed and two new in one pass", 1, {},
            {ticketJson(1, "closed"), ticketJson(5, "active", "2024-05-01T00:00:00Z"),
                ticketJson(6, "active", "2024-05-02T00:00:00Z")},
            {6, 5, 2}, 3, none},
        {"marked spam", 1, {}, {ticketJson(2, "active", "", true)}, {1}, 1, none},
        {"a tab of one priority: another priority's ticket stays out", 1, QStringLiteral("high"),
            {withPriority(ticketJson(5, "active", "2024-05-01T00:00:00Z"), "low")}, {1, 2}, 2,
            none},
        {"pages unread: a listed ticket closed", 2, {}, {ticketJson(1, "closed")}, {2}, 3, none},
        {"pages unread: a ticket not listed joins, the count is read again", 2, {},
            {ticketJson(5, "active", "2024-05-01T00:00:00Z")}, {5, 1, 2}, 5, {firstPage}},
        {"pages unread: a ticket not listed closed, the count is read again", 2, {},
            {ticketJson(3, "closed")}, {1, 2}, 3, {firstPage}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        service.clear();
        defaults.setText("changesCursor", "c-1");
        auto store = makeStore();
        // setPriority starts its own read, answered here by the fallback. Afterwards the fallback
        // becomes an error again, so that a request the case did not plan for gets no usable page.
        if (c.priority) {
            service.setFallback(pageReply({1, 2}, 1, c.totalPages));
            store->setPriority(c.priority);
            ASSERT_TRUE(test::waitUntil([&] { return store->hasLoaded() && !store->isLoading(); }));
            service.setFallback(Reply::error(500, "x", "unexpected"));
        } else {
            loadFirst(*store, {1, 2}, c.totalPages);
        }
        ASSERT_EQ(store->totalDocs(), 2 * c.totalPages);
        service.clear();
        // The ids are taken from the changed tickets themselves, so the feed and the fetch that
        // follows agree.
        QList<qint64> ids;
        for (const QByteArray &ticket : c.changed)
            ids.append(json::decode<Ticket>(json::parse(ticket)).id);
        // Queued in the order of use: feed, fetch, then the count. The third reply is left unused
        // in the cases that need no read.
        service.enqueue(Reply::data(changesReply("c-2", ids, false, 0)));
        service.enqueue(Reply::json("{\"data\":[" + c.changed.join(',')
            + "],\"page\":1,\"totalPages\":1,\"totalDocs\":" + QByteArray::number(c.changed.size())
            + "}"));
        // What the service counts by then, for a read of the count.
        service.enqueue(Reply::json(R"({"data":[],"page":1,"totalPages":3,"totalDocs":)"
            + QByteArray::number(c.totalAfter) + "}"));

        QSignalSpy counted(store.get(), &InboxStore::totalDocsChanged);
        test::await(store->refreshChanges());
        // The count may be read late, so the figures and the request list are compared once the
        // requests have settled.
        ASSERT_TRUE(requestsSettled());
        // The reply to a read of the count holds no rows, yet the list must stay as the feed left
        // it: such a read may change the count only.
        EXPECT_EQ(idsOf(store->tickets()), c.listAfter);
        EXPECT_EQ(store->totalDocs(), c.totalAfter);
        // The signal must come exactly when the count differs from the starting one; a listed
        // ticket that only moves stays at 2 and sends none.
        EXPECT_EQ(counted.isEmpty(), c.totalAfter == 2 * c.totalPages);
        QStringList reads;
        // Requests 0 and 1 are the feed and the fetch, so anything from index 2 on is an extra
        // read.
        for (qsizetype i = 2; i < service.requests().size(); ++i)
            reads.append(QString::fromLatin1(service.requests().at(i).query));
        EXPECT_EQ(reads, c.reads);
    }
}

// With nothing stored the parameter is left out rather than sent empty. The cursor in the reply is
// kept even though no ticket changed, so the next pass has a place to start from.
TEST_F(InboxStoreTest, TheFirstFeedCallCarriesNoCursor)
{
    auto store = makeStore();
    service.enqueue(Reply::data(changesReply("c-1", {}, false, 0)));
    test::await(store->refreshChanges());
    EXPECT_EQ(service.last().path, changesPath);
    EXPECT_TRUE(service.last().query.isEmpty());
    EXPECT_EQ(defaults.text("changesCursor"), QString("c-1"));
}

TEST_F(InboxStoreTest, SearchTrimsAndNeedsTwoCharacters)
{
    auto store = makeStore();
    // The length is counted after trimming and in characters as a reader sees them. Wide and
    // no-break spaces are trimmed at the ends, while the space inside "c d" stays and is sent as
    // %20.
    struct Case {
        const char *query;
        const char *sent; // nullptr: no request
    } cases[] = {
        {"", nullptr}, {" \t a \u00a0", nullptr},
        {"e\u0301", nullptr}, // one character written with two code points
        {"ab", "q=ab"}, {"\u2003 c d \t", "q=c%20d"},
        {"\nab", "q=%0Aab"}, // line breaks are not trimmed
    };
    for (const auto &c : cases) {
        service.clear();
        service.enqueue(Reply::data(R"([{"id":3,"subject":"Hi","status":"active"}])"));
        const auto hits = test::await(store->search(QString::fromUtf8(c.query)));
        // The result has two layers: no inner value means that a newer search took over, while an
        // empty list means that there are no hits. A query that is too short gives the empty list.
        ASSERT_TRUE(hits.ok() && hits.value->has_value()) << c.query;
        if (!c.sent) {
            EXPECT_TRUE(service.requests().isEmpty()) << c.query;
            EXPECT_TRUE((*hits.value)->isEmpty()) << c.query;
        } else {
            ASSERT_EQ(service.requests().size(), 1) << c.query;
            EXPECT_EQ(service.last().path, "/api/v1/app/tickets/search");
            EXPECT_EQ(service.last().query, c.sent);
            EXPECT_EQ((*hits.value)->size(), 1) << c.query;
        }
    }
    service.clear();
    service.enqueue(Reply::error(500, "x", "down"));
    // A failed search also ends as an empty list, and it leaves the store's error unset, so the
    // inbox itself does not show a failure.
    const auto failed = test::await(store->search("abc"));
    EXPECT_TRUE(failed.value->has_value() && (*failed.value)->isEmpty());
    EXPECT_FALSE(store->error().has_value());
}

TEST_F(InboxStoreTest, AnOlderSearchReplyNeverReplacesANewerOne)
{
    auto store = makeStore();
    const QString path = "/api/v1/app/tickets/search";
    // Replies for one path are used in order, so the first search gets the slow one and the second
    // ends before it.
    service.enqueueFor(
        path, Reply::data(R"([{"id":1,"subject":"old","status":"active"}])").after(150));
    service.enqueueFor(path, Reply::data(R"([{"id":2,"subject":"new","status":"active"}])"));
    auto older = store->search("ab");
    auto newer = store->search("abc");
    const auto newHits = test::await(std::move(newer));
    const auto oldHits = test::await(std::move(older));
    ASSERT_TRUE(newHits.value->has_value());
    EXPECT_EQ((*newHits.value)->first().subject, "new");
    EXPECT_FALSE(oldHits.value->has_value()); // superseded: the caller keeps the newer hits

    // Clearing the field supersedes a search in flight too.
    service.enqueueFor(
        path, Reply::data(R"([{"id":1,"subject":"late","status":"active"}])").after(80));
    auto late = store->search("abcd");
    // An empty query sends no request but still counts as the newest search, so the slow reply
    // must come back without a value.
    EXPECT_TRUE(test::await(store->search("")).value->has_value());
    EXPECT_FALSE(test::await(std::move(late)).value->has_value());
}

// The store is destroyed while a page and a feed pass are under way. Both operations must still
// end, and neither may write what it received.
TEST_F(InboxStoreTest, ADroppedStoreLeavesTheCacheAndTheCursorAlone)
{
    cache->write(QList<Ticket>{ticket(1)}, QStringLiteral("inbox"));
    auto store = makeStore();
    service.enqueue(pageReply({7}).after(80));
    auto load = store->load(true);
    // Tied to the feed's path because two requests are open together and each must get its own
    // reply.
    service.enqueueFor(changesPath, Reply::data(changesReply("c-9", {}, false, 0)).after(80));
    auto feed = store->refreshChanges();
    store.reset();
    // Waiting for both operations lets the late replies arrive before the checks; otherwise an
    // unchanged cache would prove nothing.
    test::await(std::move(load));
    test::await(std::move(feed));
    EXPECT_EQ(cachedIds(), (QList<qint64>{1}));
    EXPECT_FALSE(defaults.contains("changesCursor"));
}

// Each filter must survive the way to its raw value and back. The open tab is titled "Open" but
// its raw value is not "open", so that word gives no filter.
TEST(InboxFilter, RawValuesAndTitles)
{
    EXPECT_EQ(InboxStore::allFilters().size(), 3);
    for (const auto filter : InboxStore::allFilters())
        EXPECT_EQ(InboxStore::filterFrom(InboxStore::rawValue(filter)), filter);
    EXPECT_FALSE(InboxStore::filterFrom("open").has_value());
    EXPECT_EQ(InboxStore::title(InboxStore::Filter::Active), "Open");
    EXPECT_EQ(InboxStore::title(InboxStore::Filter::Spam), "Spam");
}

// A new ticket: the list takes it before the operation ends; a refusal comes back with its kind
// and leaves the list and its error alone.
TEST_F(InboxStoreTest, ANewTicketJoinsTheListAndARefusalKeepsItsKind)
{
    auto store = makeStore();
    loadFirst(*store, {4});
    service.clear();
    // The newest open tickets are read before each creation: a new one is told from them.
    service.enqueue(pageReply({4}));
    service.enqueue(Reply::error(400, "invalid", "The address is not valid."));
    // The outer result belongs to the operation and the inner one to the creation, so a refusal is
    // found in the inner one. It is copied out because the awaited result is a temporary.
    const auto refused
        = *test::await(store->createTicket(QStringLiteral("Help"), QStringLiteral("x"),
                           std::nullopt, std::nullopt, std::nullopt))
               .value;
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.failure->error.is<APIError::Invalid>());
    EXPECT_EQ(refused.failure->error.message(), QStringLiteral("The address is not valid."));
    EXPECT_FALSE(store->error().has_value());
    // A refused creation stops after the POST, without the second read of the list that follows a
    // successful one.
    EXPECT_EQ(service.sent(), (QStringList{"GET /api/v1/app/tickets", "POST /api/v1/app/tickets"}));

    service.clear();
    service.enqueue(pageReply({4}));
    // The service answers a creation with the id alone, so the row for ticket 9 has to come from
    // the page read after it, where 9 appears beside the known 4.
    service.enqueue(Reply::data(R"({"ticketId":9})"));
    service.enqueue(pageReply({9, 4}));
    const auto created = *test::await(
        store->createTicket(QStringLiteral("Help"), QStringLiteral("a@example.com"),
            QStringLiteral("Ann"), QStringLiteral("It broke"), QStringLiteral("high")))
                              .value;
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(created.value->ticketId, 9);
    EXPECT_EQ(idsOf(store->tickets()), (QList<qint64>{9, 4}));
    EXPECT_EQ(service.sent(),
        (QStringList{
            "GET /api/v1/app/tickets", "POST /api/v1/app/tickets", "GET /api/v1/app/tickets"}));
}

} // namespace inbox_store_test
} // namespace tolvane
