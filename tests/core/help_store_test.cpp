/*
 * Checks the help pages from raw HTML and Markdown up to what a reader sees. The first half feeds
 * strings to the HelpCenter functions that find articles in an index page, clean a body, filter
 * titles and build addresses. The second half runs HelpStore against a fake service: loadIndex
 * publishes the articles or an error, body fetches and keeps one text, and show sets the state and
 * text of the chosen article. Reads may overlap, so several tests delay a reply to prove that an
 * older answer does not replace a newer choice.
 */
#include "core/stores/help_store.h"

#include "tests/support/await.h"
#include "tests/support/closed_port.h"
#include "tests/support/wait.h"
#include "tools/fake-service/fake_service.h"

#include <QtTest/QSignalSpy>

#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <ostream>

namespace tolvane {

// GoogleTest finds this through the namespace of HelpArticle, so it has to stay in tolvane and not
// in the test namespace. Without it, a failed comparison would print raw bytes instead of slug and
// title.
void PrintTo(const HelpArticle &article, std::ostream *out)
{
    *out << article.slug.toStdString() << " \"" << article.title.toStdString() << "\"";
}

namespace help_store_test {

using test::FakeService;
using Articles = QList<HelpArticle>;

HelpArticle art(const char *slug, const char *title)
{
    return {QString::fromUtf8(slug), QString::fromUtf8(title)};
}

struct IndexCase {
    // Becomes part of the test's name, so it must be unique in its table and made of letters and
    // digits, without blanks.
    const char *name;
    const char *html;
    Articles expected;
};

// Lets GoogleTest show a row by its name; otherwise it would dump the bytes of the struct.
std::ostream &operator<<(std::ostream &out, const IndexCase &c)
{
    return out << c.name;
}

class IndexParsing : public ::testing::TestWithParam<IndexCase> { };

TEST_P(IndexParsing, FindsTheArticles)
{
    EXPECT_EQ(HelpCenter::parseIndex(QString::fromUtf8(GetParam().html)), GetParam().expected);
}

// A link counts when its double-quoted address is the board's kb path plus a number, a hyphen and
// a lower-case slug, with plain text inside. Titles are trimmed after entities are decoded, so
// "&nbsp;Spaced&nbsp;" gives "Spaced". The first link with a title claims its slug; one with a
// blank title does not, and a later link may still use it.
const IndexCase indexCases[] = {
    {"TwoLinks",
        R"(<a href="/board/tolvane/kb/12-first" class="x">First</a>)"
        R"(<li><a href="/board/tolvane/kb/3-second-one">  Second  </a>)",
        {art("12-first", "First"), art("3-second-one", "Second")}},
    {"RepeatedSlugKeepsTheFirstTitle",
        R"(<a href="/board/tolvane/kb/1-a">One</a><a href="/board/tolvane/kb/1-a">Again</a>)",
        {art("1-a", "One")}},
    {"BlankTitleLeavesTheSlugFree",
        "<a href=\"/board/tolvane/kb/1-a\"> \n </a><a href=\"/board/tolvane/kb/1-a\">Real</a>",
        {art("1-a", "Real")}},
    {"Entities",
        R"(<a href="/board/tolvane/kb/1-a">A &lt;b&gt; &quot;q&quot; &#39;s&#x27; &amp; c</a>)"
        R"(<a href="/board/tolvane/kb/2-b">&nbsp;Spaced&nbsp;</a>)",
        {art("1-a", "A <b> \"q\" 's' & c"), art("2-b", "Spaced")}},
    // An escaped entity is a title that shows the entity's own text: decoded once, not twice.
    {"EscapedEntitiesDecodeOnce",
        R"(<a href="/board/tolvane/kb/1-a">a &amp;lt; b</a>)"
        R"(<a href="/board/tolvane/kb/2-b">&amp;amp; &amp;quot;x&amp;quot; &amp;nbsp;</a>)",
        {art("1-a", "a &lt; b"), art("2-b", "&amp; &quot;x&quot; &nbsp;")}},
    {"NotArticles",
        R"(<a href="/board/tolvane/kb/12-Upper">Upper</a>)"
        R"(<a href="/board/tolvane/kb/no-number">NoNumber</a>)"
        R"(<a href="/board/tolvane/changelog/1-x">Elsewhere</a>)"
        R"(<a href="https://tolvane.app/board/tolvane/kb/1-x">Absolute</a>)"
        R"(<a href="/board/tolvane/kb/2-y"><span>Nested</span></a>)",
        {}},
    {"SingleQuotedHrefIsNoLink", R"(<a href='/board/tolvane/kb/1-a'>One</a>)", {}},
    {"EmptyPage", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Help, IndexParsing, ::testing::ValuesIn(indexCases),
    [](const auto &c) { return std::string(c.param.name); });

struct CleanCase {
    const char *name;
    const char *input;
    const char *expected;
};

std::ostream &operator<<(std::ostream &out, const CleanCase &c)
{
    return out << c.name;
}

class BodyCleaning : public ::testing::TestWithParam<CleanCase> { };

TEST_P(BodyCleaning, GivesTheText)
{
    EXPECT_EQ(HelpCenter::clean(QString::fromUtf8(GetParam().input)),
        QString::fromUtf8(GetParam().expected));
}

// The last line that starts with "Source:" opens the footer. It goes with all that follows, and so
// do the blank lines and the rule just before it; an earlier such line stays as text. Without a
// footer, trailing blank lines are kept. An image goes together with its line when it stands alone
// there, but stays inside a sentence. CR LF becomes LF.
const CleanCase cleanCases[] = {
    {"Footer", "Text\n\n \n---\nSource: https://x\nafter", "Text"},
    {"LastSourceLineCounts", "A\nSource: one\nB\n\nSource: two", "A\nSource: one\nB"},
    {"IndentedSourceIsText", "A\n Source: x", "A\n Source: x"},
    {"ImageLines", "A\n   ![pic](p.png)\nsee ![pic](p.png) here", "A\nsee ![pic](p.png) here"},
    {"CrLfAndLeadingBlankLinesStay", "\r\n\r\nA\r\nB", "\n\nA\nB"},
    {"NoFooterKeepsTrailingBlankLines", "A\n\n", "A\n\n"},
    {"OnlyFooter", "---\nSource: x", ""},
};

INSTANTIATE_TEST_SUITE_P(Help, BodyCleaning, ::testing::ValuesIn(cleanCases),
    [](const auto &c) { return std::string(c.param.name); });

TEST(HelpCenterFilter, MatchesEveryWordOfTheTitleInAnyCase)
{
    // The third article has "approve" in its slug and not in its title, so a filter that looked at
    // slugs would wrongly find it.
    const Articles all = {art("1-a", "Approve Drafts quickly"), art("2-b", "Drafts and tickets"),
        art("3-approve", "Tickets")};
    // The search is split at blanks and each word must occur in the title, in whatever order:
    // "drafts  approve" finds "Approve Drafts quickly", and the doubled blank adds no empty word.
    // A search of blanks alone gives the whole list.
    struct Case {
        const char *search;
        Articles expected;
    } cases[] = {
        {"   ", all},
        {"", all},
        {"DRAFTS", {all[0], all[1]}},
        {"drafts  approve", {all[0]}},
        {"approve", {all[0]}}, // the slug is not searched
        {"nothing", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HelpCenter::filter(all, QString::fromUtf8(c.search)), c.expected) << c.search;
}

TEST(HelpCenterAddresses, AreOnTheWebHost)
{
    EXPECT_EQ(HelpCenter::base().toString(), "https://tolvane.app/board/tolvane/kb");
    EXPECT_EQ(HelpCenter::changelog().toString(), "https://tolvane.app/board/tolvane/changelog");
    EXPECT_EQ(HelpCenter::feedback().toString(), "https://tolvane.app/board/tolvane");
    const HelpArticle article = art("11-a-tour-of-your-dashboard", "Tour");
    EXPECT_EQ(article.webURL().toString(),
        "https://tolvane.app/board/tolvane/kb/11-a-tour-of-your-dashboard");
    EXPECT_EQ(article.markdownURL().toString(),
        "https://tolvane.app/board/tolvane/kb/11-a-tour-of-your-dashboard/index.md");
    // A slug from outside cannot climb or add segments.
    EXPECT_EQ(HelpCenter::articleURL(HelpCenter::base(), "a/b")->toEncoded(),
        "https://tolvane.app/board/tolvane/kb/a%2Fb");
    // Two dots mean the parent folder in a URL path and escaping does not change that, so no
    // address is given at all.
    EXPECT_FALSE(HelpCenter::articleURL(HelpCenter::base(), "..").has_value());
    EXPECT_EQ(HelpCenter::guides().size(), 12);
    EXPECT_EQ(
        HelpCenter::guides().value("inbox"), "12-create-reply-to-and-resolve-your-first-ticket");
    // This key leads to the general getting-started guide and not to one of its own.
    EXPECT_EQ(HelpCenter::guides().value("reports"), QString(HelpCenter::gettingStarted));
}

// Any status can be paired with any body, which lets the tests send an error page that still holds
// links.
FakeService::Reply page(const QByteArray &body, int status = 200)
{
    return FakeService::Reply{status, body, {{"content-type", "text/html"}}};
}

// Two articles in a known order. Its length also serves as the measure in the size cap test.
const QByteArray indexPage = R"(<a href="/board/tolvane/kb/1-start">Start here</a>)"
                             R"(<a href="/board/tolvane/kb/2-drafts">Drafts</a>)";
const QString indexPath = QStringLiteral("/board/tolvane/kb");

class HelpStoreTest : public ::testing::Test {
protected:
    FakeService service;
    QNetworkAccessManager network;
    // Takes the manager's pointer and the service's address, so it is declared after both and
    // destroyed before them.
    HelpStore store{&network, service.baseURL()};
};

TEST_F(HelpStoreTest, ReadsTheIndexOnceAfterASuccess)
{
    service.enqueue(page(indexPage));
    QSignalSpy loading(&store, &HelpStore::isLoadingChanged);
    test::await(store.loadIndex());
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.last().method, "GET");
    EXPECT_EQ(service.last().path, indexPath);
    // The help pages are read without a sign-in, so neither the authorization nor the workspace
    // header may be sent.
    EXPECT_FALSE(service.last().hasHeader("authorization"));
    EXPECT_FALSE(service.last().hasHeader("x-workspace"));
    EXPECT_EQ(
        store.articles(), (Articles{art("1-start", "Start here"), art("2-drafts", "Drafts")}));
    EXPECT_FALSE(store.error().has_value());
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(loading.size(), 2);

    // After a success the next load ends without a request and without touching the loading flag,
    // so both counts stay as they were.
    test::await(store.loadIndex());
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(loading.size(), 2);
    EXPECT_EQ(store.article("2-drafts"), art("2-drafts", "Drafts"));
    EXPECT_FALSE(store.article("9-missing").has_value());
}

// The HTTP status does not decide for the index. What counts is whether articles were found in the
// page, so a 500 with two links is a success.
TEST_F(HelpStoreTest, AnErrorPageWithLinksIsStillAnIndex)
{
    service.enqueue(page(indexPage, 500));
    test::await(store.loadIndex());
    EXPECT_EQ(store.articles().size(), 2);
    EXPECT_FALSE(store.error().has_value());
}

TEST_F(HelpStoreTest, APageWithoutArticlesFailsAndTheNextLoadTriesAgain)
{
    service.enqueue(page("<html>maintenance</html>"));
    test::await(store.loadIndex());
    EXPECT_TRUE(store.articles().isEmpty());
    EXPECT_EQ(store.error(), HelpStore::IndexFailure(HelpStore::NoArticles()));

    // Set up after the first failure, so it counts just what the second load does to the error.
    QSignalSpy errors(&store, &HelpStore::errorChanged);
    // The delay keeps the load open long enough to see the flag up and the old error still in
    // place.
    service.enqueue(page("<html>still</html>").after(100));
    auto second = store.loadIndex();
    EXPECT_TRUE(store.isLoading());
    EXPECT_EQ(store.error(),
        HelpStore::IndexFailure(HelpStore::NoArticles())); // until it ends
    test::await(std::move(second));
    EXPECT_EQ(errors.size(), 0); // the same text again tells nothing

    service.enqueue(page(indexPage));
    test::await(store.loadIndex());
    EXPECT_EQ(store.articles().size(), 2);
    EXPECT_FALSE(store.error().has_value());
    // One request for each load: a failure is not remembered as done, unlike a success.
    EXPECT_EQ(service.requests().size(), 3);
}

TEST_F(HelpStoreTest, OnlyTheNewestOfOverlappingReadsPublishes)
{
    service.enqueue(page(R"(<a href="/board/tolvane/kb/1-old">Old</a>)").after(150));
    auto older = store.loadIndex();
    // Both reads ask for the same path, so the test waits until the first has reached the service
    // and taken the slow reply before it queues the next one.
    ASSERT_TRUE(test::waitUntil([&] { return service.requests().size() == 1; }));
    service.enqueue(page(indexPage));
    // No load has succeeded yet, so this starts a request of its own instead of joining the one
    // under way.
    test::await(store.loadIndex());
    ASSERT_EQ(store.articles().size(), 2);

    test::await(std::move(older)); // answers last, with another index
    EXPECT_EQ(
        store.articles(), (Articles{art("1-start", "Start here"), art("2-drafts", "Drafts")}));
    EXPECT_FALSE(store.isLoading());
}

TEST(HelpStoreTransport, AFailedTransferShowsThePlatformText)
{
    const test::ClosedPort closed;
    QNetworkAccessManager network;
    HelpStore store(&network, closed.url());
    test::await(store.loadIndex());
    ASSERT_TRUE(store.error().has_value());
    // Gives null if the error is the other kind, such as a page without articles, and the check
    // below then stops the test before the text is read.
    const auto *transfer = std::get_if<HelpStore::TransferFailed>(&*store.error());
    ASSERT_NE(transfer, nullptr);
    // The wording comes from the platform and may differ between systems, so it must merely not be
    // empty.
    EXPECT_FALSE(transfer->text.isEmpty());
    EXPECT_TRUE(store.articles().isEmpty());
    EXPECT_FALSE(store.isLoading());
}

TEST_F(HelpStoreTest, BodiesAreCleanedAndKept)
{
    const HelpArticle article = art("2-drafts", "Drafts");
    // The image line and the footer are there to be removed, which shows that the body is cleaned
    // before it is handed out and kept.
    service.enqueueFor("/board/tolvane/kb/2-drafts/index.md",
        page("# Drafts\n![shot](a.png)\nBody\n\n---\nSource: https://x"));
    QSignalSpy bodies(&store, &HelpStore::bodiesChanged);
    const auto first = test::await(store.body(article));
    ASSERT_TRUE(first.ok());
    // There are two layers here: the outcome of the task, and inside it a text that may be
    // missing.
    EXPECT_EQ(first.value->value_or("<none>"), "# Drafts\nBody");
    EXPECT_EQ(store.bodies().value("2-drafts"), "# Drafts\nBody");
    EXPECT_EQ(bodies.size(), 1);

    const auto again = test::await(store.body(article));
    EXPECT_EQ(again.value->value_or("<none>"), "# Drafts\nBody");
    // The second call was answered from the kept bodies, so the service saw a single request.
    EXPECT_EQ(service.requests().size(), 1);
}

TEST_F(HelpStoreTest, AMissingBodyIsNothingAndIsAskedForAgain)
{
    const HelpArticle article = art("3-gone", "Gone");
    service.enqueue(page("not here", 404));
    // A body does depend on the status, unlike the index: the 404 page has text, yet the result is
    // no value. The task itself still ends normally.
    EXPECT_FALSE(test::await(store.body(article)).value->has_value());
    EXPECT_TRUE(store.bodies().isEmpty());
    // A missing body does not set the store's error, which would otherwise look like a failed
    // index.
    EXPECT_FALSE(store.error().has_value());

    service.enqueue(page("Back"));
    EXPECT_EQ(test::await(store.body(article)).value->value_or("<none>"), "Back");
    // The failure was not kept, so asking again went back to the service.
    EXPECT_EQ(service.requests().size(), 2);
}

// The article the reader shows: the body chosen last decides, a failure is its own state, and
// nothing shown drops a body on its way.
TEST_F(HelpStoreTest, TheShownBodyFollowsTheNewestChoice)
{
    const HelpArticle slow = art("1-start", "Start here");
    const HelpArticle quick = art("2-drafts", "Drafts");
    // Arrives about 150 ms later than the quick one, so the article chosen first answers last.
    service.enqueueFor("/board/tolvane/kb/1-start/index.md", page("Slow").after(150));
    service.enqueueFor("/board/tolvane/kb/2-drafts/index.md", page("Quick"));
    auto older = store.show(slow);
    // The state changes before show returns, so a view can show progress at once.
    EXPECT_EQ(store.shownState(), HelpStore::Shown::loading);
    test::await(store.show(quick));
    EXPECT_EQ(store.shownState(), HelpStore::Shown::loaded);
    EXPECT_EQ(store.shownBody(), "Quick");
    test::await(std::move(older));
    EXPECT_EQ(store.shownBody(), "Quick");
    // The late body is still kept for the next time it is chosen.
    EXPECT_EQ(store.bodies().value("1-start"), "Slow");

    const HelpArticle missing = art("3-gone", "Gone");
    service.enqueueFor("/board/tolvane/kb/3-gone/index.md", page("not here", 404));
    test::await(store.show(missing));
    EXPECT_EQ(store.shownState(), HelpStore::Shown::failed);
    // The text of the article shown before must not remain beside a failed state.
    EXPECT_TRUE(store.shownBody().isEmpty());

    service.enqueueFor("/board/tolvane/kb/3-gone/index.md", page("Late").after(100));
    auto late = store.show(missing);
    // Choosing nothing while a body is on its way counts as the newest choice, so the late text
    // must not bring the article back.
    test::await(store.show(std::nullopt));
    test::await(std::move(late));
    EXPECT_EQ(store.shownState(), HelpStore::Shown::none);
    EXPECT_TRUE(store.shownBody().isEmpty());
}

TEST_F(HelpStoreTest, ADroppedStoreIsNotTouchedWhenItsReadEnds)
{
    auto doomed = std::make_unique<HelpStore>(&network, service.baseURL());
    service.enqueueFor(indexPath, page(indexPage).after(50));
    service.enqueueFor("/board/tolvane/kb/2-drafts/index.md", page("Body").after(50));
    // Both reads are started and still waiting when the store is destroyed; each has to notice
    // that and end normally without writing to it.
    auto loading = doomed->loadIndex();
    auto showing = doomed->show(art("2-drafts", "Drafts"));
    doomed.reset();
    EXPECT_TRUE(test::await(std::move(loading)).ok());
    EXPECT_TRUE(test::await(std::move(showing)).ok());
}

TEST_F(HelpStoreTest, ReadsStopAtTheSizeCapAndTheDeadline)
{
    const HelpArticle article = art("2-drafts", "Drafts");
    // Both texts are compared exactly, so a change of wording has to be made here as well.
    const QString tooLarge = QStringLiteral("The server's reply is too large.");
    const QString tooLong = QStringLiteral("Socket operation timed out");

    // One byte less than the page needs. The exact size is allowed, as the last part of this test
    // shows, so the cap is the largest accepted length. Limits not named here take their defaults,
    // so each call sets one limit alone.
    store.setReplyLimits({.maxBytes = indexPage.size() - 1});
    service.enqueue(page(indexPage));
    test::await(store.loadIndex());
    EXPECT_TRUE(store.articles().isEmpty());
    EXPECT_EQ(store.error(), HelpStore::IndexFailure(HelpStore::TransferFailed{tooLarge}));
    // The heading plus as many letters as the index page has goes past the cap too, and a body
    // that is too large counts as missing.
    service.enqueue(page("# Drafts\n" + QByteArray(indexPage.size(), 'x')));
    EXPECT_FALSE(test::await(store.body(article)).value->has_value());

    store.setReplyLimits({.deadline = std::chrono::milliseconds(150)});
    // The reply would come after 1.5 seconds, ten times the deadline, so a slow machine does not
    // blur which of the two ends the read.
    service.enqueue(page(indexPage).after(1'500));
    test::await(store.loadIndex());
    EXPECT_TRUE(store.articles().isEmpty());
    EXPECT_EQ(store.error(), HelpStore::IndexFailure(HelpStore::TransferFailed{tooLong}));
    service.enqueue(page("# Drafts").after(1'500));
    EXPECT_FALSE(test::await(store.body(article)).value->has_value());
    // Neither the oversized nor the late body may be kept, or a later call would be answered with
    // it.
    EXPECT_TRUE(store.bodies().isEmpty());

    // A page that never comes is given up at the request time-out, which reads as a time-out too.
    store.setReplyLimits({.requestTimeout = std::chrono::milliseconds(150)});
    service.hold(QStringLiteral("GET"), indexPath);
    service.enqueue(page(indexPage));
    test::await(store.loadIndex());
    EXPECT_EQ(store.error(), HelpStore::IndexFailure(HelpStore::TransferFailed{tooLong}));

    store.setReplyLimits({.maxBytes = indexPage.size()});
    service.enqueue(page(indexPage));
    test::await(store.loadIndex());
    EXPECT_EQ(store.articles().size(), 2);
    EXPECT_FALSE(store.error().has_value());
}

TEST_F(HelpStoreTest, AReadEndsWhenItsNetworkManagerGoes)
{
    // A manager of its own, so that it can be destroyed in the middle of a read without touching
    // the fixture's.
    auto doomed = std::make_unique<QNetworkAccessManager>();
    HelpStore orphan(doomed.get(), service.baseURL());
    service.enqueue(page(indexPage).after(2'000));
    auto loading = orphan.loadIndex();
    // Makes sure the request has really gone out; otherwise the manager might go before there is a
    // read to end.
    ASSERT_TRUE(test::waitUntil([&] { return !service.requests().isEmpty(); }));
    doomed.reset();
    // The reply is due after 2 seconds and the wait lasts 1.5, so passing proves that the loss of
    // the manager ended the read and not the answer.
    ASSERT_TRUE(test::awaitWithin(std::move(loading), 1'500).has_value()) << "the read never ended";
    EXPECT_FALSE(orphan.isLoading());
    // The broken read counts as a failure and does not end in silence with an empty list.
    EXPECT_TRUE(orphan.error().has_value());
}

} // namespace help_store_test
} // namespace tolvane
