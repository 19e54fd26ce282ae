// The feedback board's Roadmap and Signals sections in the program's window against the
// development service: each section shows its list and detail, an idea's change and a group's
// resolve reach the service, and the sidebar's signals count follows the resolve.

#include "app/board/roadmap_issue_page.h"
#include "app/board/roadmap_list.h"
#include "app/board/roadmap_overview.h"
#include "app/board/signal_list.h"
#include "app/board/signal_page.h"
#include "app/board/signals_overview.h"
#include "app/chrome/sidebar.h"
#include "app/chrome/split_layout.h"
#include "app/design/button.h"
#include "core/stores/board_store.h"
#include "tests/app/program/program_window_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMenu>

namespace tolvane {
namespace board_sections_test {

// Each test opens its own window on the development service and walks from router to screens to
// store: setting a section swaps the list and detail in the split layout, a click or triggered
// action sends the change, and the test polls until the answer shows. No test builds on another's
// changes, so the starting numbers (seven ideas, four signal groups) hold in each.
class BoardSectionsTest : public test::ProgramWindowFixture {
protected:
    // Null until the main view has content, so the polls below can call it while the window is
    // still filling and try again.
    SplitLayout *split() const
    {
        MainView *main = mainView();
        return main && main->content() ? main->content()->findChild<SplitLayout *>() : nullptr;
    }
    // Dereferences the main view unchecked, so call it only once waitForWorkspace has succeeded.
    GrowStore &board() const { return mainView()->stores()->grow(); }
    // The button once laid out, where a click lands.
    QAbstractButton *laidOut(QWidget *in, const QString &name)
    {
        // Looked up afresh on each poll, since the button may not exist yet. The height test
        // rejects one that exists but has no geometry. Returns null after ten seconds.
        QAbstractButton *found = nullptr;
        const bool ready = test::waitUntil(
            [&] {
                found = in->findChild<QAbstractButton *>(name);
                return found && found->height() > 0;
            },
            10000);
        return ready ? found : nullptr;
    }
};

TEST_F(BoardSectionsTest, TheRoadmapSectionListsIdeasAndChangesOne)
{
    open(true);
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
    router().setSection(Section::roadmap);
    RoadmapList *list = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // The cast gives null while the slot still holds another section's list, so only a
            // RoadmapList with its rows in place ends the wait.
            list = split() ? qobject_cast<RoadmapList *>(split()->listScreen()) : nullptr;
            return list && list->rows().size() == 7;
        },
        10000));
    auto *detail = qobject_cast<RoadmapDetail *>(split()->detailScreen());
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(detail->overview(), nullptr);
    // The link is waited for apart from the rows, so the accessibility check below sees the
    // overview with its link in place.
    ASSERT_TRUE(test::waitUntil([&] { return detail->overview()->boardLink() != nullptr; }, 10000));
    // Each heading carries its group's size, and the sizes add up to the rows awaited above: 1 + 1
    // + 2 + 1 + 1 + 1 = 7.
    EXPECT_EQ(list->sectionHeadings(),
        QStringList({"In progress \u00B7 1", "Planned \u00B7 1", "Open \u00B7 2",
            "Shipped \u00B7 1", "Declined \u00B7 1", "Duplicate \u00B7 1"}));
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());

    QTest::mouseClick(laidOut(list, QStringLiteral("roadmapRow-r-5")), Qt::LeftButton);
    ASSERT_NE(detail->page(), nullptr);
    // QPointer turns null if the page is destroyed, so the wait below fails cleanly when the
    // status change replaces the page instead of updating it.
    const QPointer<RoadmapIssuePage> page = detail->page();
    // Triggering the action directly runs the change without opening the popup menu.
    page->statusMenu()->findChild<QAction *>(QStringLiteral("status-shipped"))->trigger();
    ASSERT_TRUE(test::waitUntil(
        [&] { return page && detail->page() == page && page->versionField() != nullptr; }, 10000));
    EXPECT_EQ(page->issue().status, QStringLiteral("shipped"));
    EXPECT_TRUE(page->issue().shippedAt.has_value());
    EXPECT_EQ(test::saveScreenshots(*window, "board-program-roadmap").size(), 2);
}

TEST_F(BoardSectionsTest, TheSidebarsSignalsCountFollowsAResolve)
{
    open(true);
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
    router().setSection(Section::signalsView);
    SignalList *list = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            list = split() ? qobject_cast<SignalList *>(split()->listScreen()) : nullptr;
            return list && list->rows().size() == 4;
        },
        10000));
    // The row is taken once, before the resolve, and read again afterwards, so the count has to
    // change on this same row.
    SidebarRow *row = split()->sidebar()->row(Section::signalsView);
    ASSERT_NE(row, nullptr);
    // The count matches the Open heading, not the list's length: one open group out of four rows.
    EXPECT_EQ(row->count(), 1);
    EXPECT_EQ(list->sectionHeadings(), QStringList({"Open \u00B7 1", "Dealt with \u00B7 3"}));
    auto *pane = qobject_cast<SignalDetailPane *>(split()->detailScreen());
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->overview(), nullptr);
    EXPECT_NE(pane->overview()->collectSwitch(), nullptr);

    QTest::mouseClick(laidOut(list, QStringLiteral("signalRow-g-1")), Qt::LeftButton);
    ASSERT_NE(pane->page(), nullptr);
    SignalPage *page = pane->page();
    QTest::mouseClick(laidOut(page, QStringLiteral("resolveButton")), Qt::LeftButton);
    // Resolving the only open group takes the count from 1 to 0, and at zero the badge is hidden
    // rather than showing 0.
    ASSERT_TRUE(test::waitUntil([&] { return row->count() == 0; }, 10000));
    EXPECT_FALSE(row->badge()->isVisible());
    ASSERT_TRUE(test::waitUntil(
        [&] { return page->actionNames().contains(QStringLiteral("reopenButton")); }, 10000));
    // An empty group loses its heading: 1 open and 3 dealt with become 0 and 4, leaving one
    // heading.
    EXPECT_EQ(list->sectionHeadings(), QStringList({"Dealt with \u00B7 4"}));

    // A linked ticket opens in the inbox.
    const SignalDetail::LinkedTicket ticket = page->detail()->tickets.first();
    QTest::mouseClick(
        laidOut(page, QStringLiteral("ticketRow-") + ticket.id.value), Qt::LeftButton);
    EXPECT_EQ(router().section(), Section::inbox);
    EXPECT_EQ(router().ticketId(), ticket.id.toInt());
}

// Every action of the two sections, each answered: the change shows and no error is left.
TEST_F(BoardSectionsTest, EveryBoardActionWorksAgainstTheDevelopmentService)
{
    open(true);
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
    router().setSection(Section::roadmap);
    // Both conditions matter: the roadmap has arrived, and no request is still running when the
    // actions start.
    ASSERT_TRUE(test::waitUntil(
        [&] { return board().isLoaded(GrowStore::Key::roadmap) && !board().isLoading(); }, 10000));
    auto *detail = qobject_cast<RoadmapDetail *>(split()->detailScreen());
    ASSERT_NE(detail, nullptr);
    // Searches the store's present list on each call and returns a copy. The waits below
    // dereference the result, so the idea must exist until it is removed, when nullopt becomes the
    // sign of success.
    const auto idea = [&](const QString &id) -> std::optional<RoadmapIssue> {
        for (const RoadmapIssue &issue : board().roadmap()) {
            if (issue.id.value == id)
                return issue;
        }
        return std::nullopt;
    };
    router().setRoadmapId(QStringLiteral("r-3"));
    RoadmapIssuePage *page = detail->page();
    ASSERT_NE(page, nullptr);
    // Shipped comes last because the version field used below is awaited on a shipped idea, as in
    // the first test.
    for (const QString &status : {QStringLiteral("planned"), QStringLiteral("shipped")}) {
        page->statusMenu()->findChild<QAction *>(QStringLiteral("status-") + status)->trigger();
        ASSERT_TRUE(test::waitUntil([&] { return idea("r-3")->status == status; }, 10000));
    }
    QTest::mouseClick(laidOut(page, QStringLiteral("visibilityButton")), Qt::LeftButton);
    // The button toggles, so this relies on r-3 starting out not public.
    ASSERT_TRUE(test::waitUntil([&] { return idea("r-3")->isPublic; }, 10000));
    ASSERT_TRUE(test::waitUntil([&] { return page->versionField() != nullptr; }, 10000));
    QTest::keyClicks(page->versionField(), QStringLiteral("3.1"));
    // Return submits the typed text; the wait then reads the version from the store, not from the
    // field.
    QTest::keyClick(page->versionField(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return idea("r-3")->version == u"3.1"; }, 10000));
    page->remove();
    // Removal has two effects to wait for: the idea leaves the store and the router drops its
    // selection.
    ASSERT_TRUE(test::waitUntil([&] { return !idea("r-3") && !router().roadmapId(); }, 10000));
    // Seven ideas less the removed one.
    EXPECT_EQ(board().board()->totalIssues, 6);
    EXPECT_EQ(board().error(), std::nullopt);

    router().setSection(Section::signalsView);
    ASSERT_TRUE(test::waitUntil(
        [&] { return board().isLoaded(GrowStore::Key::signalsView) && !board().isLoading(); },
        10000));
    auto *pane = qobject_cast<SignalDetailPane *>(split()->detailScreen());
    ASSERT_NE(pane, nullptr);
    // An unknown id gives an empty string, which equals none of the statuses awaited below.
    const auto status = [&](const QString &id) {
        for (const SignalGroup &group : board().signalsView()->groups) {
            if (group.id.value == id)
                return group.status;
        }
        return QString();
    };
    SignalsOverview *overview = pane->overview();
    ASSERT_NE(overview, nullptr);
    // Collection starts switched on, so the first click must give false and the second true, which
    // also restores the setting.
    for (const bool on : {false, true}) {
        QTest::mouseClick(overview->collectSwitch(), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return board().signalsView()->enabled == on; }, 10000));
        // Fetched again after each answer, so the next click goes to the overview the pane holds
        // now.
        overview = pane->overview();
    }
    router().setSignalId(QStringLiteral("g-3"));
    SignalPage *signal = pane->page();
    ASSERT_NE(signal, nullptr);
    // The order is a chain, each button being pressed in the state the step before left: reopen
    // gives open, mute gives muted, reopen gives open, resolve gives resolved.
    const struct {
        const char *button;
        const char *after;
    } steps[] = {{"reopenButton", "open"}, {"muteButton", "muted"}, {"reopenButton", "open"},
        {"resolveButton", "resolved"}};
    for (const auto &step : steps) {
        // Names the button in a failure message, as all steps share the same assertion.
        SCOPED_TRACE(step.button);
        QTest::mouseClick(laidOut(signal, QString::fromLatin1(step.button)), Qt::LeftButton);
        ASSERT_TRUE(
            test::waitUntil([&] { return status("g-3") == QLatin1String(step.after); }, 10000));
    }
    // Ignoring takes two clicks: this one opens the dialog, and the dialog's own button makes the
    // change. It starts from resolved, where the loop ended.
    QTest::mouseClick(laidOut(signal, QStringLiteral("ignoreButton")), Qt::LeftButton);
    ASSERT_NE(signal->ignoreDialog(), nullptr);
    QTest::mouseClick(signal->ignoreDialog()->ignoreButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return status("g-3") == u"ignored"; }, 10000));
    EXPECT_EQ(board().error(), std::nullopt);
}

} // namespace board_sections_test
} // namespace tolvane
