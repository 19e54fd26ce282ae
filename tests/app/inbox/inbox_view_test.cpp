/*
 * Drives the inbox screen against a fake service and checks what it shows for filters, search,
 * paging, failures, selection and the widget tip. The path runs from a click or key in the view to
 * the store, from there to a request, and back through the store to the list model, the subtitle
 * and the pane. The selected ticket lives in the router, which the view both writes and follows.
 * Replies arrive later, so the tests wait on the store or the view before they check; a reply
 * queued with `enqueueFor` has to be in place before the action that asks for it.
 */
#include "app/design/appearance.h"
#include "app/design/error_banner.h"
#include "app/design/metrics.h"
#include "app/design/motion.h"
#include "app/design/pane_states.h"
#include "app/design/segmented.h"
#include "app/design/state_motion.h"
#include "app/inbox/inbox_view.h"
#include "app/inbox/ticket_list.h"
#include "app/inbox/ticket_row_model.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/failure_kinds.h"
#include "tests/support/inbox_fixture.h"
#include "tests/support/manual_animations.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

namespace tolvane {
namespace inbox_view_test {

using test::makeTicket;
using test::waitUntil;

class InboxViewTest : public test::InboxFixture {
protected:
    // The base sets up first, then the world gets its tickets: three active, one closed and one
    // spam. The counts in the tests, such as "3 open" and "1 closed", come from this mix.
    void SetUp() override
    {
        InboxFixture::SetUp();
        world.tickets = {makeTicket(1, "Damaged tins", "active", "urgent"),
            makeTicket(2, "Change flavours", "active", "normal"),
            makeTicket(3, "Duplicate charge", "active", "high"),
            makeTicket(4, "Gift card", "closed", "low"), makeTicket(5, "Prize!!!", "spam")};
    }

    // Views made in one test share the store, the router and the wins ledger, so a second view
    // starts from the state the first one left.
    std::unique_ptr<InboxView> makeView(QSize size = {340, 560})
    {
        auto view = std::make_unique<InboxView>(stores->inbox(), router, *session, &wins);
        view->resize(size);
        view->show();
        return view;
    }

    // Null when no button has that object name.
    QAbstractButton *button(QWidget &view, const char *name)
    {
        return view.findChild<QAbstractButton *>(QString::fromLatin1(name));
    }

    // What a person sees in `view`: the labels' texts and the names of the other shown widgets.
    static QStringList shownTexts(const QWidget &view)
    {
        QStringList out;
        for (const QWidget *widget : view.findChildren<QWidget *>()) {
            // Visibility is taken relative to `view`, so a widget hidden by itself or by a parent
            // inside the view is left out, whatever the state of the view's own window.
            if (!widget->isVisibleTo(&view))
                continue;
            const auto *label = qobject_cast<const QLabel *>(widget);
            const QString text = label ? label->text() : widget->accessibleName();
            if (!text.isEmpty())
                out.append(text);
        }
        return out;
    }

    // Reads through the model in row order, so rows scrolled out of sight are included.
    QStringList rowSubjects(const InboxView &view)
    {
        QStringList out;
        const auto *model = view.listModel();
        for (int row = 0; row < model->rowCount(); ++row)
            out.append(model->data(model->index(row, 0), Qt::DisplayRole).toString());
        return out;
    }
};

TEST_F(InboxViewTest, FiltersAndPriorityGoThroughTheStore)
{
    loadInbox();
    auto view = makeView();
    EXPECT_EQ(
        rowSubjects(*view), QStringList({"Damaged tins", "Change flavours", "Duplicate charge"}));
    EXPECT_EQ(view->subtitle(), "3 open");

    // Forgets the requests of the first load, so that the count below starts at the click.
    service.clear();
    QTest::mouseClick(button(*view, "filter-closed"), Qt::LeftButton);
    // Not loading is also true before a request starts; the request count makes sure that this
    // load has happened.
    ASSERT_TRUE(
        waitUntil([&] { return !inbox().isLoading() && requestsTo("/api/v1/app/tickets") == 1; }));
    EXPECT_EQ(inbox().filter(), InboxStore::Filter::Closed);
    EXPECT_TRUE(service.last().query.contains("status=closed"));
    EXPECT_EQ(rowSubjects(*view), QStringList({"Gift card"}));
    EXPECT_EQ(view->subtitle(), "1 closed");

    QTest::mouseClick(button(*view, "filter-active"), Qt::LeftButton);
    // Waits for the three active tickets to be back, so the priority is chosen over a finished
    // list.
    ASSERT_TRUE(waitUntil([&] { return !inbox().isLoading() && inbox().tickets().size() == 3; }));
    EXPECT_EQ(view->priorityButton()->text(), "Priority");
    service.clear();
    // Triggers the action directly: opening the menu would block the test in the popup's own event
    // loop.
    view->priorityButton()->menu()->findChild<QAction *>("priority-urgent")->trigger();
    ASSERT_TRUE(waitUntil([&] { return !inbox().isLoading() && inbox().tickets().size() == 1; }));
    EXPECT_TRUE(service.last().query.contains("priority=urgent"));
    EXPECT_EQ(view->priorityButton()->text(), "Urgent");
    EXPECT_EQ(rowSubjects(*view), QStringList({"Damaged tins"}));
    EXPECT_EQ(view->subtitle(), "1 open");

    view->priorityButton()->menu()->findChild<QAction *>("priority-any")->trigger();
    ASSERT_TRUE(waitUntil([&] { return !inbox().isLoading() && inbox().tickets().size() == 3; }));
    EXPECT_EQ(view->priorityButton()->text(), "Priority");
    // Any priority is asked for by leaving the parameter out, not by sending an empty or special
    // value.
    EXPECT_FALSE(service.last().query.contains("priority"));
}

TEST_F(InboxViewTest, ScrollingToTheLastRowAsksForTheNextPage)
{
    // Twelve tickets come in pages of five: the list grows to 5, then 10, then 12, and page 3 is
    // the last.
    world.tickets.clear();
    for (int id = 1; id <= 12; ++id)
        world.tickets.append(makeTicket(id, QStringLiteral("Ticket %1").arg(id)));
    loadInbox();
    ASSERT_EQ(inbox().tickets().size(), 5);
    auto view = makeView({360, 400});
    // Runs the queued layout work, so that the row rectangles below are the final ones.
    test::runQueued();
    QListView *list = view->listView();
    // The small view must leave the fifth row out of sight; were it visible, there would be no
    // scrolling to ask for page 2.
    ASSERT_FALSE(
        list->visualRect(view->listModel()->index(4, 0)).intersects(list->viewport()->rect()));
    EXPECT_EQ(requestsTo("/api/v1/app/tickets", "page=2"), 0) << "the last row is not in view yet";

    QScrollBar *bar = view->listView()->verticalScrollBar();
    bar->setValue(bar->maximum());
    // Noted before the next page arrives, to tell later when the range has grown past the first
    // five rows.
    const int fivesEnd = bar->maximum();
    ASSERT_TRUE(waitUntil([&] { return inbox().tickets().size() == 10; }));
    EXPECT_EQ(requestsTo("/api/v1/app/tickets", "page=2"), 1);

    // The list lays its new rows out later; the end to scroll to is the one after that.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > fivesEnd; }));
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return inbox().tickets().size() == 12; }));
    EXPECT_EQ(requestsTo("/api/v1/app/tickets", "page=3"), 1);

    // No page remains: coming back to the last row asks for nothing.
    bar->setValue(0);
    QCoreApplication::processEvents();
    bar->setValue(bar->maximum());
    // A request that must not happen can only be ruled out once the traffic has settled.
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(requestsTo("/api/v1/app/tickets", "page=4"), 0);
    EXPECT_EQ(view->subtitle(), "12 open");
}

TEST_F(InboxViewTest, SearchShowsTheHitsOfTheSearchStartedLast)
{
    loadInbox();
    auto view = makeView();
    const QString searchPath = QStringLiteral("/api/v1/app/tickets/search");
    // "ab" answers late, after "abc" has answered.
    service.enqueueFor(searchPath,
        test::FakeService::Reply::data(R"([{"id":1,"subject":"Old hit","status":"active"}])")
            .after(300));
    service.enqueueFor(searchPath,
        test::FakeService::Reply::data(
            R"([{"id":3,"subject":"New hit","status":"active","customer":"Mei"}])"));

    QTest::keyClick(view->searchField(), Qt::Key_A);
    // A single character already switches the screen to search, with the filters hidden and the
    // results header shown, before anything is sent.
    EXPECT_FALSE(view->filterBar()->isVisible());
    EXPECT_TRUE(view->findChild<QWidget *>("resultsHeader")->isVisible());
    EXPECT_TRUE(view->findChild<QWidget *>("noMatches")->isVisible());
    EXPECT_EQ(requestsTo(searchPath), 0) << "one character sends nothing";

    // The field goes through "ab" and "abc", which makes the two requests counted below.
    QTest::keyClicks(view->searchField(), "bc");
    ASSERT_TRUE(waitUntil([&] { return view->listModel()->hits().size() == 1; }));
    EXPECT_EQ(view->listModel()->hits().first().subject, "New hit");
    ASSERT_TRUE(repliesRead()); // the late reply of "ab" arrives and is dropped
    EXPECT_EQ(requestsTo(searchPath), 2);
    // Checked a second time, after the late reply: without dropping it, "Old hit" would have
    // replaced the newer result.
    ASSERT_EQ(view->listModel()->hits().size(), 1);
    EXPECT_EQ(view->listModel()->hits().first().subject, "New hit");
    EXPECT_FALSE(view->findChild<QWidget *>("noMatches")->isVisible());
    test::saveScreenshots(*view, "inbox-searching");

    // Choosing a hit selects its ticket, as its row would.
    const QRect hitRect = view->listView()->visualRect(view->listModel()->index(0, 0));
    // The click goes to the viewport because item views take their mouse events there, and
    // `visualRect` is in its coordinates.
    QTest::mouseClick(view->listView()->viewport(), Qt::LeftButton, {}, hitRect.center());
    EXPECT_EQ(router.ticketId(), 3);

    view->searchField()->clear();
    EXPECT_TRUE(view->filterBar()->isVisible());
    // The mode switches back at once, while the old hits are cleared a little later and so are
    // waited for.
    EXPECT_EQ(view->listModel()->mode(), TicketListModel::Mode::tickets);
    EXPECT_EQ(rowSubjects(*view).size(), 3);
    ASSERT_TRUE(waitUntil([&] { return view->listModel()->hits().isEmpty(); }));
}

TEST_F(InboxViewTest, RetryAfterAFailureReloadsAndTheBannerGoes)
{
    loadInbox();
    auto view = makeView();
    // One failing reply is queued; the request made by "Retry" then gets its answer from `world`.
    service.enqueueFor("/api/v1/app/tickets",
        test::FakeService::Reply::error(500, "down", "The inbox is resting."));
    view->refresh();
    ASSERT_TRUE(waitUntil([&] { return view->errorBanner() != nullptr; }));
    EXPECT_EQ(view->errorBanner()->text(), "The inbox is resting.");
    EXPECT_EQ(rowSubjects(*view).size(), 3) << "the loaded rows stay under the banner";
    // The banner sits at the lower edge of the list's area, with one pixel allowed for rounding.
    EXPECT_GE(view->errorBanner()->geometry().bottom(),
        view->listView()->parentWidget()->geometry().bottom() - 1);
    test::saveScreenshots(*view, "inbox-failed");

    // A fourth ticket shows that "Retry" fetched new data and did not merely take the banner away.
    world.tickets.append(makeTicket(6, "Late arrival"));
    service.clear();
    QTest::mouseClick(view->errorBanner()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->errorBanner() == nullptr; }));
    EXPECT_EQ(requestsTo("/api/v1/app/tickets", "page=1"), 1);
    EXPECT_EQ(rowSubjects(*view).size(), 4);
}

// An empty list whose load failed is no empty inbox, whatever answered in the service's place:
// the failure and "Retry" stand in the list's place (no banner says it again), the count says
// nothing, and "Retry" loads.
TEST_F(InboxViewTest, AListThatCouldNotLoadShowsItsFailureNotInboxZero)
{
    // No inbox was loaded before this, so there are no rows for a failure to keep.
    auto view = makeView();
    const QString ticketsPath = QStringLiteral("/api/v1/app/tickets");
    // The first reply carries an error in the service's form, the second an HTML page with status
    // 502; the screen has to treat both as a failed load.
    const struct {
        const char *name;
        test::FakeService::Reply reply;
    } cases[] = {
        {"the service failing",
            test::FakeService::Reply::error(503, "down", "The inbox is resting.")},
        {"a gateway in its place", test::FakeService::Reply::json("<html>Bad gateway</html>", 502)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.enqueueFor(ticketsPath, c.reply);
        view->refresh();
        // Both conditions are needed: an error could be left from the previous case, and the end
        // of loading alone does not tell a failure from an empty answer.
        ASSERT_TRUE(waitUntil([&] { return !inbox().isLoading() && inbox().error(); }));
        EXPECT_EQ(view->pane(), InboxView::Pane::failed);
        EXPECT_EQ(view->subtitle(), "");
        EXPECT_EQ(view->errorBanner(), nullptr);
        auto *failure = qobject_cast<EmptyStateView *>(view->failureState());
        ASSERT_NE(failure, nullptr);
        ASSERT_TRUE(failure->isVisible());
        EXPECT_EQ(failure->messageText()->accessibleName(), inbox().error()->message());
        // Goes over the texts of the whole view, so a leftover empty-inbox message is found
        // wherever it stands.
        const QStringList shown = shownTexts(*view);
        EXPECT_FALSE(shown.contains("Inbox zero")) << shown.join(" | ").toStdString();
        EXPECT_FALSE(shown.contains("inbox clear"));
        ASSERT_NE(failure->actionButton(), nullptr);
        EXPECT_EQ(failure->actionButton()->text(), "Retry");
    }
    test::saveScreenshots(*view, "inbox-could-not-load");

    // Clears the failed requests from the count, so that the one for page 1 is the one "Retry"
    // sends.
    service.clear();
    QTest::mouseClick(
        qobject_cast<EmptyStateView *>(view->failureState())->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->pane() == InboxView::Pane::list; }));
    EXPECT_EQ(requestsTo(ticketsPath, "page=1"), 1);
    EXPECT_EQ(rowSubjects(*view).size(), 3);
    EXPECT_EQ(view->subtitle(), "3 open");
    EXPECT_EQ(view->errorBanner(), nullptr);
}

// Rows kept from an earlier visit stay over a failed load, under its banner, but the count of a
// list the service never gave says nothing rather than 0.
TEST_F(InboxViewTest, CachedRowsOverAFailedLoadCountNothing)
{
    loadInbox();
    // New stores on the same file start with the three rows saved there, before any request of
    // their own. The view is made after the swap, so that it gets the new store's inbox.
    stores = std::make_unique<Stores>(
        *session, Defaults::atFile(home.path() + "/shared.json"), &wins, nullptr);
    ASSERT_EQ(inbox().tickets().size(), 3);
    auto view = makeView();
    service.enqueueFor("/api/v1/app/tickets",
        test::FakeService::Reply::error(503, "down", "The inbox is resting."));
    view->refresh();
    ASSERT_TRUE(waitUntil([&] { return view->errorBanner() != nullptr; }));
    EXPECT_EQ(view->pane(), InboxView::Pane::list);
    EXPECT_EQ(rowSubjects(*view).size(), 3);
    EXPECT_EQ(view->subtitle(), "");
}

// The store keeps the failure's kind; the banner words each kind.
TEST_F(InboxViewTest, EachKindOfFailureReadsAsItsText)
{
    loadInbox();
    auto view = makeView();
    for (const test::FailureKind &kind : test::failureKinds()) {
        SCOPED_TRACE(kind.name);
        // Sets the error on the store itself, without a request; the banner has to follow at once,
        // as nothing here waits for it.
        stores->inbox().setError(kind.error);
        ASSERT_NE(view->errorBanner(), nullptr);
        EXPECT_EQ(view->errorBanner()->text(), kind.text);
    }
    stores->inbox().setError(std::nullopt);
    EXPECT_EQ(view->errorBanner(), nullptr);
}

TEST_F(InboxViewTest, SelectionAndTheRouterStayInStep)
{
    loadInbox();
    auto view = makeView();
    QListView *list = view->listView();
    // Row 1 is the second row, and holds ticket 2.
    const QRect second = list->visualRect(view->listModel()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(router.ticketId(), 2);

    // The other direction: ticket 3 set in the router selects row 2, counting from 0.
    router.setTicketId(3);
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 2);

    // A reload keeps the router's ticket; it never writes a selection of its own.
    loadInbox();
    EXPECT_EQ(router.ticketId(), 3);
    EXPECT_EQ(list->selectionModel()->selectedIndexes().first().row(), 2);
    test::saveScreenshots(*view, "inbox-tickets");
}

// Changing the selection fades the rows' fill and border with the quick motion: the new row's
// look comes as the old row's goes. Under reduced motion both are at their end at once.
TEST_F(InboxViewTest, ChangingTheSelectionFadesTheRowsLook)
{
    loadInbox();
    router.setTicketId(1);
    // The passes go opposite ways because the router keeps its ticket: from 1 to 2 with motion,
    // then from 2 back to 1 without.
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        // Set before the view is made, so the setting holds for the whole life of that view.
        TLAppearance::setReduceMotion(reduced);
        auto view = makeView();
        test::runQueued();
        auto *rows = qobject_cast<TicketRowDelegate *>(view->listView()->itemDelegate());
        ASSERT_NE(rows, nullptr);
        // Takes over the clock once the view has settled, so time moves only through `advance`.
        test::ManualAnimations animations;
        const qint64 from = *router.ticketId();
        const qint64 to = from == 1 ? 2 : 1;
        EXPECT_EQ(rows->highlightOf(from), 1);
        router.setTicketId(to);
        if (reduced) {
            EXPECT_EQ(rows->highlightOf(to), 1);
            EXPECT_EQ(rows->highlightOf(from), 0);
            EXPECT_FALSE(rows->selectionMotion()->isRunning());
            continue;
        }
        // Just after the change nothing has moved yet: the old row still has its full look and the
        // new one none.
        EXPECT_EQ(rows->highlightOf(to), 0);
        EXPECT_EQ(rows->highlightOf(from), 1);
        // The fade lasts 170, so 85 is half of it. Half the time is not half the look: the curve
        // gives the value at progress 0.5, and the two rows add up to 1 on the way.
        animations.advance(85);
        const qreal half = TLMotion::quick().curve.valueForProgress(0.5);
        EXPECT_NEAR(rows->highlightOf(to), half, 1e-6);
        EXPECT_NEAR(rows->highlightOf(from), 1 - half, 1e-6);
        // A row that is neither the old nor the new selection takes no part in the fade.
        EXPECT_EQ(rows->highlightOf(3), 0);
        animations.advance(85);
        EXPECT_EQ(rows->highlightOf(to), 1);
        EXPECT_EQ(rows->highlightOf(from), 0);
        EXPECT_FALSE(rows->selectionMotion()->isRunning());
    }
    // The setting is static, so it is put back for the tests that follow.
    TLAppearance::setReduceMotion(false);
}

// The list by keyboard: a row to start from, the ring around it, arrows that open tickets, and
// Return that hands the keys on; each row read as its whole line.
TEST_F(InboxViewTest, TheListByKeyboardAndScreenReader)
{
    loadInbox();
    auto view = makeView();
    // The list can take keyboard focus only in an active window.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QListView *list = view->listView();
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->currentIndex().isValid()) << "the keys have a row to start from";
    EXPECT_EQ(router.ticketId(), std::nullopt) << "focus alone opens nothing";
    EXPECT_GT(test::focusRingPixels(list), 40) << "the current row shows the ring";

    // Focus starts on row 0, so Down goes to row 1 and opens its ticket.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(router.ticketId(), view->listModel()->idAt(1));
    // Made after the arrow key, so it counts only what Return emits.
    QSignalSpy opened(view.get(), &InboxView::ticketOpened);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(router.ticketId(), view->listModel()->idAt(1));

    // The row reads as its line, not as its subject alone; the controls around it are named.
    const Ticket &ticket = inbox().tickets().at(1);
    QAccessibleInterface *row = test::accessibleRow(list, 1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(
        row->text(QAccessible::Name), TicketRowModel::make(ticket, std::nullopt).spokenLine());
    EXPECT_TRUE(row->text(QAccessible::Name).contains(ticket.customer->name.value_or("?")));
    const QStringList findings = test::accessibilityFindings(view.get());
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

TEST_F(InboxViewTest, EmptyAndLoadingStates)
{
    world.tickets.clear();
    auto view = makeView();
    // The delay of 200 leaves time to look at the loading state before the empty page arrives.
    service.enqueueFor("/api/v1/app/tickets",
        test::FakeService::Reply::json(R"({"data":[],"page":1,"totalPages":0,"totalDocs":0})")
            .after(200));
    view->refresh();
    // Holds right after `refresh()`, with no wait: loading starts within the call.
    ASSERT_TRUE(inbox().isLoading());
    EXPECT_EQ(view->pane(), InboxView::Pane::skeleton);
    ASSERT_NE(view->findChild<SkeletonList *>(), nullptr);
    EXPECT_EQ(view->findChild<SkeletonList *>()->rows(), 6);
    // While loading, the count is left blank instead of claiming "0 open"; the zero appears once
    // the service has answered.
    EXPECT_EQ(view->subtitle(), "");
    test::saveScreenshots(*view, "inbox-loading");

    ASSERT_TRUE(waitUntil([&] { return !inbox().isLoading(); }));
    EXPECT_EQ(view->pane(), InboxView::Pane::empty);
    EXPECT_EQ(view->subtitle(), "0 open");
    auto *empty = qobject_cast<EmptyStateView *>(view->emptyState());
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty->actionButton(), nullptr);
    test::saveScreenshots(*view, "inbox-empty");
    QTest::mouseClick(empty->actionButton(), Qt::LeftButton);
    // The empty Active list offers a way on: its button asks the router for a new ticket.
    EXPECT_TRUE(router.showNewTicket());

    QTest::mouseClick(button(*view, "filter-spam"), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return !inbox().isLoading() && view->pane() == InboxView::Pane::empty; }));
    // Asked for again after the filter change, so the test does not lean on the earlier pointer.
    // Spam has no action button, just a prompt line.
    empty = qobject_cast<EmptyStateView *>(view->emptyState());
    EXPECT_EQ(empty->actionButton(), nullptr);
    EXPECT_NE(empty->promptLine(), nullptr);
    EXPECT_EQ(view->subtitle(), "0 spam");
}

TEST_F(InboxViewTest, NewTicketAndTheWidgetTip)
{
    // Recorded before the view is made, so the tip is due from its first layout.
    wins.record(Win::DraftApproved, QDateTime::currentDateTimeUtc());
    loadInbox();
    auto view = makeView();
    QTest::mouseClick(button(*view, "newTicketButton"), Qt::LeftButton);
    EXPECT_TRUE(router.showNewTicket());

    ASSERT_TRUE(view->widgetTip()->isVisible());
    // The list's column is 340 points wide; the screen fits it, tip included.
    EXPECT_LE(view->minimumSizeHint().width(), TLLayout::listWidth);
    test::saveScreenshots(*view, "inbox-widget-tip");
    QTest::mouseClick(button(*view, "widgetTipDismiss"), Qt::LeftButton);
    // The ledger notes the dismissal at once, while the tip itself may take a moment to go and is
    // waited for.
    EXPECT_FALSE(wins.showWidgetTip());
    ASSERT_TRUE(waitUntil([&] { return view->widgetTip()->isHidden(); }, 2000));
    // A new screen over the same ledger has no tip.
    auto again = makeView();
    EXPECT_TRUE(again->widgetTip()->isHidden());
}

// The first approval makes the tip due while the rows are on screen, the conversation beside
// them: the rows stay where they are under the pointer. The tip takes its place when the list is
// laid out anew: the screen shown again, or a search giving the rows back.
TEST_F(InboxViewTest, TheWidgetTipNeverPushesTheRowsOnScreenDown)
{
    loadInbox();
    // Pairs a name for the trace with the step that makes the view lay its list out anew.
    struct Case {
        const char *what;
        std::function<void(InboxView &)> layAnew;
    };
    const Case cases[] = {
        {"shown again",
            [](InboxView &view) {
                view.hide();
                view.show();
            }},
        {"a search ended",
            [](InboxView &view) {
                QTest::keyClicks(view.searchField(), "gift");
                // During a search the tip stays away although it is already due; clearing the
                // field brings it in with the rows.
                EXPECT_TRUE(view.widgetTip()->isHidden());
                view.searchField()->clear();
            }},
    };
    int ledgers = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A ledger file per case, wins-1.json and wins-2.json: with a shared one, the win of the
        // first case would make the tip due from the start of the second. It is declared before
        // the view, which points to it and is destroyed first.
        Wins ledger(Defaults::atFile(home.path() + QStringLiteral("/wins-%1.json").arg(++ledgers)));
        InboxView view(stores->inbox(), router, *session, &ledger);
        view.resize(340, 560);
        view.show();
        ASSERT_TRUE(waitUntil([&] { return view.pane() == InboxView::Pane::list; }));
        // Delivers pending layout requests now, so that the position noted as `before` is a
        // settled one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The list's top edge in the view's own coordinates, whatever widgets lie between the two.
        const auto listTop = [&] { return view.listView()->mapTo(&view, QPoint(0, 0)).y(); };
        const int before = listTop();
        ASSERT_TRUE(view.widgetTip()->isHidden());

        ledger.record(Win::DraftApproved, QDateTime::currentDateTimeUtc());
        // Makes sure the tip is really due; without this, finding it hidden below would prove
        // nothing.
        ASSERT_TRUE(ledger.showWidgetTip());
        test::runQueued();
        // Gives a wrongly shown tip the chance to push the rows, so that an unchanged position
        // means something.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(listTop(), before);
        EXPECT_TRUE(view.widgetTip()->isHidden());

        c.layAnew(view);
        EXPECT_TRUE(view.widgetTip()->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Now the list does start lower, since the tip has taken its place above it.
        EXPECT_GT(listTop(), before);
    }
}

} // namespace inbox_view_test
} // namespace tolvane
