/*
 * Tests the help centre window against a fake web service: which article is chosen, what the
 * search lists, what a failure shows, which links open and whether the text fits. The router's
 * slug asks for an article, the model holds the choice and fetches the body, and the view shows
 * the list beside one of its panes; the choice is not written back to the router. Opening the
 * window starts the requests, so slugs and queued replies are set before openWindow(). Replies
 * come later, so the tests wait with showing() or waitUntil(), and with requestsSettled() where
 * they prove that something did not happen.
 */
#include "app/help/help_center_view.h"

#include "app/design/text_size.h"
#include "tests/app/help/help_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace tolvane {
namespace help_center_test {

using test::FakeService;
using test::helpBodyPath;
using test::helpIndexPath;
using test::waitUntil;
using Reply = FakeService::Reply;
using Pane = HelpCenterView::Pane;

// The empty class gives these tests a suite name of their own; the window, model, router and
// service come from HelpFixture.
class HelpCenterTest : public test::HelpFixture { };

// These three are the first, second and third row of the list, in this order. The tests that click
// a row by its index rely on that.
const QString tour = QStringLiteral("11-a-tour-of-your-dashboard");
const QString queue = QStringLiteral("22-the-approval-queue-review-before-send");
const QString writing = QStringLiteral("24-write-kb-articles-the-ai-can-answer-from");

// What the window picks when it opens, and what it does with the router's later changes.
TEST_F(HelpCenterTest, SelectionFollowsTheRouterWhileShown)
{
    struct Case {
        const char *name;
        std::optional<QString> atOpen;     // the router's slug when the window opens
        std::optional<QString> opened;     // what is then chosen
        std::optional<QString> later;      // set while the window is shown
        std::optional<QString> afterwards; // what is then chosen
    } cases[] = {
        {"NothingAskedPicksTheFirst", std::nullopt, tour, std::nullopt, tour},
        {"AListedSlugIsChosen", queue, queue, writing, writing},
        {"ANilChangeLeavesTheChoice", queue, queue, std::nullopt, queue},
        {"AnUnlistedSlugWaits", QStringLiteral("99-gone"), QStringLiteral("99-gone"), tour, tour},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clear();
        // Set before the window opens, because the first choice is made from the slug found at
        // that time.
        router.setHelpSlug(c.atOpen);
        openWindow();
        ASSERT_TRUE(waitUntil([&] { return model->selected() == c.opened; }));
        if (c.opened == QStringLiteral("99-gone")) {
            // The count of zero below means something only once no request is still on its way.
            ASSERT_TRUE(test::requestsSettled(network));
            // The unlisted slug is kept as the choice, but without a listed article there is no
            // body to load, so the pane waits and no row is marked.
            EXPECT_EQ(view()->pane(), Pane::waiting);
            EXPECT_EQ(model->bodyState(), HelpCenterModel::Body::none);
            EXPECT_EQ(service.count("GET", helpBodyPath("99-gone")), 0); // never fetched
            for (HelpArticleRow *row : view()->rows())
                EXPECT_FALSE(row->isSelected());
        } else {
            ASSERT_TRUE(showing(*c.opened));
            EXPECT_EQ(view()->pane(), Pane::article);
        }
        router.setHelpSlug(c.later);
        ASSERT_TRUE(waitUntil([&] { return model->selected() == c.afterwards; }));
        // In the first case, for example, the model has chosen the tour while the router still
        // holds no slug.
        EXPECT_EQ(router.helpSlug(), c.later); // never written back
        // The next case needs a new window, or it would start from this one's choice.
        window.reset();
    }
}

TEST_F(HelpCenterTest, TheSameSlugAgainDoesNotMoveAPickedRow)
{
    router.setHelpSlug(queue);
    openWindow();
    ASSERT_TRUE(showing(queue));
    // Row 2 is the third article, `writing`, so the choice now differs from the slug the router
    // still holds.
    QTest::mouseClick(view()->rows().at(2), Qt::LeftButton);
    ASSERT_TRUE(showing(writing));
    // The router already holds this slug, so setting it again is no change and must not undo the
    // reader's own pick.
    router.setHelpSlug(queue);
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_EQ(model->selected(), writing);

    // Coming back to an article shows it from the cache.
    QTest::mouseClick(view()->rows().at(1), Qt::LeftButton);
    ASSERT_TRUE(showing(queue));
    // The article was shown twice but requested once.
    EXPECT_EQ(bodyRequests(queue), 1);
}

TEST_F(HelpCenterTest, SearchFiltersTheListOnly)
{
    openWindow();
    ASSERT_TRUE(showing(tour));
    QLineEdit *search = view()->searchField();
    // Asks the view for its rows on every call, because each new search text changes them.
    const auto titles = [&] {
        QStringList out;
        for (HelpArticleRow *row : view()->rows())
            out.append(row->text());
        return out;
    };
    // Spaces alone are no search, so all four articles stay listed.
    search->setText("   ");
    EXPECT_EQ(titles().size(), 4);
    // Both words have to be found, in any order and any case: the first title has "queue" before
    // "review", the second has them the other way round.
    search->setText("review QUEUE");
    EXPECT_EQ(titles(),
        (QStringList{"The approval queue: review before send", "Review your queue daily"}));
    search->setText("zebra");
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_TRUE(view()->findChild<QWidget *>("noArticleMatches")->isVisibleTo(view()));
    // The detail keeps the chosen article although the filter hides it.
    EXPECT_EQ(view()->pane(), Pane::article);
    EXPECT_EQ(model->selected(), tour);
}

// From the search field the keys reach what it found: Down the list (at the chosen article
// where it is listed, else the first result), Return opens the first result.
TEST_F(HelpCenterTest, DownAndReturnGoFromTheSearchToItsResults)
{
    openWindow();
    ASSERT_TRUE(showing(tour));
    // Qt reports a focus widget only for the active window, so without this line focusWidget()
    // could be null and the focus checks would fail.
    QApplication::setActiveWindow(view()->window());
    QLineEdit *search = view()->searchField();
    const auto focusedSlug = [] {
        // qobject_cast passes null through, so neither a missing focus nor another kind of widget
        // is dereferenced. The text returned instead makes a failed comparison readable.
        auto *row = qobject_cast<HelpArticleRow *>(QApplication::focusWidget());
        return row ? row->slug() : QStringLiteral("<not a row>");
    };
    struct Case {
        const char *typed;
        Qt::Key key;
        QString focused;
        QString chosen;
    };
    // The cases build on each other: Down in the second must leave the tour chosen, and only
    // Return in the third opens the queue. Another order would change the expected choices.
    const Case cases[] = {
        {"", Qt::Key_Down, tour, tour},              // the chosen article is listed
        {"review QUEUE", Qt::Key_Down, queue, tour}, // it is not: the first result, not opened
        {"review QUEUE", Qt::Key_Return, queue, queue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        search->setText(QString::fromLatin1(c.typed));
        // The case before has moved the focus to a row, so it is brought back to the field each
        // time.
        search->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(search, c.key);
        EXPECT_EQ(focusedSlug(), c.focused);
        EXPECT_EQ(model->selected(), c.chosen);
    }
    // Nothing found: the keys stay with the field.
    search->setText("zebra");
    search->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), search);
}

// The store keeps why the index failed; the window words it.
TEST(HelpCenterView, EachIndexFailureReadsAsItsText)
{
    struct Case {
        const char *name;
        HelpStore::IndexFailure failure;
        QString text;
    };
    // A missing article list gets one fixed sentence, while a failed transfer shows the message it
    // carries, word for word.
    const Case cases[] = {
        {"no articles", HelpStore::NoArticles(), "The help centre could not be read."},
        {"too large", HelpStore::TransferFailed{"The server's reply is too large."},
            "The server's reply is too large."},
        {"unreachable", HelpStore::TransferFailed{"Connection refused"}, "Connection refused"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HelpCenterView::failureText(c.failure), c.text);
    }
}

TEST_F(HelpCenterTest, AnIndexThatCannotBeReadShowsItsFailure)
{
    struct Case {
        const char *name;
        Reply reply;
        QString text;
    } cases[] = {
        {"NoArticleLinks", Reply{200, "<p>Maintenance</p>", {}},
            "The help centre could not be read."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The queued reply answers the next request for the index in place of the usual one. Its
        // status is 200, so it is the lack of article links that makes it a failure.
        service.enqueueFor(helpIndexPath, c.reply);
        openWindow();
        ASSERT_TRUE(waitUntil([&] { return view()->pane() == Pane::failure; }));
        EXPECT_EQ(view()->findChild<QLabel *>("helpFailureText")->text(), c.text);
        EXPECT_TRUE(view()->rows().isEmpty());
        // The list is empty because nothing was read, and this must not look like a search without
        // results.
        EXPECT_FALSE(view()->findChild<QWidget *>("noArticleMatches")->isVisibleTo(view()));
        QTest::mouseClick(view()->findChild<QAbstractButton *>("openHelpCentre"), Qt::LeftButton);
        // last() on an empty list is undefined, so the test stops here if nothing was opened.
        ASSERT_FALSE(opened.isEmpty());
        EXPECT_EQ(opened.last(), service.baseURL().resolved(QUrl(helpIndexPath)));
        window.reset();
    }
}

// The body of an article left behind arrives after the new one: it is dropped.
TEST_F(HelpCenterTest, ALateBodyIsDroppedAndAFailedOneCanBeTriedAgain)
{
    // Queued before the window opens, because opening chooses the tour and asks for its body at
    // once. The 300 ms leave time to choose another article first.
    service.enqueueFor(helpBodyPath(tour), Reply{200, "## Late", {}}.after(300));
    openWindow();
    // Waits for the choice only: the body is still under way, and showing() would wait for the
    // late one.
    ASSERT_TRUE(waitUntil([&] { return model->selected() == tour; }));
    model->select(queue);
    ASSERT_TRUE(showing(queue));
    // By now the late reply has come in as well, so the checks below can tell whether it replaced
    // the newer article.
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_EQ(model->selected(), queue);
    EXPECT_EQ(model->body(), "## The approval queue: review before send\n\nAbout " + queue + ".");

    // Only one error is queued, so the retry gets the usual reply and succeeds.
    service.enqueueFor(helpBodyPath(writing), Reply::error(500, "x", "Down"));
    model->select(writing);
    ASSERT_TRUE(waitUntil([&] { return model->bodyState() == HelpCenterModel::Body::failed; }));
    auto *retry = view()->findChild<QAbstractButton *>("helpBodyRetry");
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(showing(writing));
    // One request failed and one came from the retry; a failed body is not kept as an answer.
    EXPECT_EQ(bodyRequests(writing), 2);
}

TEST_F(HelpCenterTest, LinksOpenOnlyOnTheWeb)
{
    openWindow();
    ASSERT_TRUE(showing(tour));
    QTest::mouseClick(view()->findChild<QAbstractButton *>("openInBrowser"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toString(), service.baseURL().toString() + helpIndexPath + "/" + tour);
    // None of these schemes may reach the opener, so the count stays at the one page opened above;
    // the https address afterwards raises it to 2.
    for (const char *link :
        {"file:///etc/passwd", "javascript:alert(1)", "tolvane://x", "mailto:a@b"})
        model->open(QUrl(QString::fromLatin1(link)), nullptr);
    EXPECT_EQ(opened.size(), 1);
    model->open(QUrl("https://tolvane.app/board/tolvane"), nullptr);
    EXPECT_EQ(opened.size(), 2);
}

// Closing the window forgets the choice: a new showing starts from the router or the first.
TEST_F(HelpCenterTest, AClosedWindowStartsAfresh)
{
    router.setHelpSlug(queue);
    openWindow();
    ASSERT_TRUE(showing(queue));
    view()->searchField()->setText("tour");
    // close() hides the window without destroying it, so the same object can be shown again below.
    window->close();
    EXPECT_EQ(model->selected(), std::nullopt);
    // With the slug still set, the new showing would choose the queue again, and a forgotten
    // choice could not be told from a kept one.
    router.setHelpSlug(std::nullopt);
    window->show();
    ASSERT_TRUE(showing(tour));
    EXPECT_EQ(view()->searchField()->text(), "");
    // One index request covers both showings, although the choice and the search text were
    // dropped.
    EXPECT_EQ(service.count("GET", helpIndexPath), 1); // the index is kept
}

TEST_F(HelpCenterTest, ATextSizeChangeKeepsTheChoiceAndTheSearch)
{
    openWindow();
    ASSERT_TRUE(showing(tour));
    model->select(writing);
    ASSERT_TRUE(showing(writing));
    view()->searchField()->setText("write");
    // A QPointer turns null when its object is destroyed. Comparing it with the current view shows
    // that the new size was applied in place, without building another view.
    const QPointer<HelpCenterView> before = view();
    const int sizeBefore = view()->searchField()->font().pixelSize();
    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::huge));
    // The larger font is the sign that the change has reached the view; checked earlier, the lines
    // below would only see the state before it.
    ASSERT_TRUE(waitUntil([&] { return view()->searchField()->font().pixelSize() > sizeBefore; }));
    EXPECT_EQ(view(), before.data());
    EXPECT_EQ(model->selected(), writing);
    EXPECT_EQ(view()->searchField()->text(), "write");
    EXPECT_EQ(view()->rows().size(), 1);
    EXPECT_EQ(view()->pane(), Pane::article);
    // The size is set by a static call and would carry over into later tests, so it does not stay
    // at huge. The queued work then runs while the window still exists.
    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::large));
    test::runQueued();
}

// Nothing in the window is cut at any text size at its own size.
TEST_F(HelpCenterTest, FitsAtEveryTextSize)
{
    router.setHelpSlug(queue);
    openWindow();
    ASSERT_TRUE(showing(queue));
    // The same window goes through all the sizes and is not resized by the test, so each step also
    // covers the change from the size before.
    for (const TextSize::Case value : TextSize::allCases) {
        TLTextSizeRoot::setTextSize(TextSize(value));
        test::runQueued();
        EXPECT_TRUE(test::fitsWithoutCuts(*window, TextSize(value).rawValue()));
    }
    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::large));
    test::runQueued();
}

TEST_F(HelpCenterTest, Screenshots)
{
    // The body mixes a heading, emphasis, a numbered list, a quote and a table, so one picture
    // shows how each of them is drawn.
    service.enqueueFor(helpBodyPath(queue),
        Reply{200,
            "## Review before send\n\nNothing reaches a customer until you **approve** it.\n\n"
            "1. Open *Approvals*\n2. Read the draft beside the customer's message\n3. Approve, "
            "edit "
            "or reject it\n\n> Drafts of closed tickets can be discarded in one step.\n\n"
            "| Key | Does |\n|---|---|\n| Ctrl+Return | Approve |\n| Ctrl+Shift+R | Reject |",
            {}});
    router.setHelpSlug(queue);
    openWindow();
    ASSERT_TRUE(showing(queue));
    test::runQueued();
    test::saveScreenshots(*window, "help-article");
    // Compared with an empty list, and not just tested for emptiness, so that a failure prints the
    // findings.
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());
    // At the smallest the window gets, with the largest text: the article and the list beside it.
    {
        const QPointer<HelpCenterView> before = view();
        const int sizeBefore = view()->searchField()->font().pixelSize();
        TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::huge));
        ASSERT_TRUE(
            waitUntil([&] { return view()->searchField()->font().pixelSize() > sizeBefore; }));
        EXPECT_EQ(view(), before.data());
        ASSERT_TRUE(showing(queue));
        // Qt does not let a widget go below its minimum size, so asking for 1 by 1 gives the
        // smallest window allowed at this text size.
        window->resize(1, 1);
        test::runQueued();
        EXPECT_TRUE(test::fitsWithoutCuts(*window, "help article, minimum, huge"));
        test::saveScreenshots(*window, "help-article-minimum-huge");
        // Read before the size goes back, so that the wait below can see the font become smaller.
        const int hugeSize = view()->searchField()->font().pixelSize();
        TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::standard));
        ASSERT_TRUE(
            waitUntil([&] { return view()->searchField()->font().pixelSize() < hugeSize; }));
        // Undoes the minimum size for the pictures that follow.
        window->resize(980, 680);
    }
    view()->searchField()->setText("review");
    test::runQueued();
    test::saveScreenshots(*window, "help-searching");
    // A window that is only closed keeps its index and would not ask for it again. A new one does,
    // and gets the reply queued on the next line.
    window.reset();
    service.enqueueFor(helpIndexPath, Reply{200, "<p>Maintenance</p>", {}});
    openWindow();
    ASSERT_TRUE(waitUntil([&] { return view()->pane() == Pane::failure; }));
    test::saveScreenshots(*window, "help-failed");
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());
}

} // namespace help_center_test
} // namespace tolvane
