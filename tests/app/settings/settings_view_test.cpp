/*
 * Runs the settings list and the detail pane as real widgets on top of the fixture's router,
 * session and fake service, and checks that they stay in step. The router's chosen page is the
 * state they share: a click or Space on a row writes it, and the list's highlight and the host's
 * page follow it, also when a test sets it directly. The last two tests open a page, leave it and
 * open it again, to see that its blocks begin by loading. Changes of page can be read at once, but
 * loaded values come through the event loop and have to be waited for.
 */
#include "app/settings/settings_view.h"

#include "app/design/button.h"
#include "app/design/label.h"
#include "app/design/pane_states.h"
#include "app/design/spinner.h"
#include "app/settings/bounties_page.h"
#include "app/settings/settings_kit.h"
#include "core/services/format.h"
#include "tests/app/settings/settings_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>

namespace tolvane {
namespace settings_view_test {

using test::waitUntil;

// Adds readers that turn the rows into plain texts. They keep nothing between calls, so they stay
// right after a change of role has rebuilt the list.
class SettingsViewTest : public test::SettingsFixture {
protected:
    // Reads the labels the rows really show and not title(page), so a row with the wrong text is
    // noticed.
    QStringList rowTitles(const SettingsListView &list) const
    {
        QStringList out;
        for (const SettingsRow *row : list.rows())
            out.append(row->titleLabel()->text());
        return out;
    }
    // Returns a list and not a single page, so a test can tell no highlighted row, one, and two at
    // once apart.
    QStringList selectedRows(const SettingsListView &list) const
    {
        QStringList out;
        for (const SettingsRow *row : list.rows()) {
            if (row->isSelected())
                out.append(rawValue(row->page()));
        }
        return out;
    }
};

TEST_F(SettingsViewTest, ListShowsGroupsByRoleAndFollowsIt)
{
    signInAs("agent");
    {
        // The inner block destroys this list before the next sign-in, so only the admin's list is
        // alive when the role changes.
        SettingsListView list(environment());
        list.resize(300, 600);
        list.show();
        EXPECT_EQ(list.groupTitles(), (QStringList{"YOU"}));
        EXPECT_EQ(rowTitles(list), (QStringList{"Devices", "Account", "Notifications"}));
        EXPECT_NE(list.findChild<WorkspaceLabel *>(), nullptr);
        test::saveScreenshots(list, "settings-list-agent");
    }

    // Admins see the workspace and money groups; a change of role redraws the list and leaves
    // the selection alone.
    signInAs("admin");
    SettingsListView admin(environment());
    admin.resize(300, 700);
    admin.show();
    EXPECT_EQ(admin.groupTitles(), (QStringList{"YOU", "WORKSPACE", "MONEY"}));
    EXPECT_EQ(rowTitles(admin),
        (QStringList{"Devices", "Account", "Notifications", "Workspace", "Team", "Install",
            "Branding", "Custom domain", "Email", "Integrations", "Collections", "Agents",
            "API keys", "Bounties"}));
    // Chooses a page that only admins are offered, so that the change of role below takes away the
    // row of the open page.
    QTest::mouseClick(admin.row(SettingsPage::team), Qt::LeftButton);
    EXPECT_EQ(router.settingsPage(), SettingsPage::team);
    test::saveScreenshots(admin, "settings-list-admin");
    EXPECT_TRUE(test::accessibilityFindings(&admin).isEmpty())
        << test::accessibilityFindings(&admin).join("\n").toStdString();

    role_ = "agent";
    // The open list is not rebuilt by the test: reading the user again through the session is what
    // brings the new role to it.
    test::await(session->refreshMe());
    EXPECT_EQ(admin.groupTitles(), (QStringList{"YOU"}));
    EXPECT_EQ(router.settingsPage(), SettingsPage::team);
    EXPECT_TRUE(selectedRows(admin).isEmpty()); // the chosen page has no row now
}

// In a list shorter than its rows, the row the keys reach is scrolled into view, down past
// "API keys" and back up.
TEST_F(SettingsViewTest, TheRowTheKeysReachIsInView)
{
    signInAs("admin");
    SettingsListView list(environment());
    // Too short for the fourteen rows and their group titles, so the list has to scroll.
    list.resize(300, 320);
    list.show();
    QApplication::setActiveWindow(&list);
    // Without an active window QApplication::focusWidget() is null, and the key presses below
    // would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    const auto inView = [&](QWidget *row) {
        auto *area = qobject_cast<QScrollArea *>(list.findChild<QScrollArea *>());
        if (!area)
            return false;
        // The row's rectangle is moved into the viewport's coordinates, and contains() asks for
        // the whole of it. In a viewport 320 high, a row 40 high that starts at 300 ends at 340
        // and does not count as in view.
        const QRect shown(row->mapTo(area->viewport(), QPoint(0, 0)), row->size());
        return area->viewport()->rect().contains(shown);
    };
    list.row(SettingsPage::devices)->setFocus(Qt::TabFocusReason);
    // These are the thirteen rows after Devices in list order, across the group titles. A page
    // added to the list needs its place here and one more step in the loop back up.
    for (const SettingsPage page : {SettingsPage::account, SettingsPage::notifications,
             SettingsPage::workspace, SettingsPage::team, SettingsPage::install,
             SettingsPage::branding, SettingsPage::domains, SettingsPage::email,
             SettingsPage::integrations, SettingsPage::collections, SettingsPage::agents,
             SettingsPage::apiKeys, SettingsPage::bounties}) {
        // The key goes to whichever widget has the focus now, since each press moves it on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Stops at the first miss, because each later comparison would be one row off as well.
        ASSERT_EQ(QApplication::focusWidget(), list.row(page)) << rawValue(page).toStdString();
        EXPECT_TRUE(inView(list.row(page))) << rawValue(page).toStdString();
    }
    for (int step = 0; step < 13; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), list.row(SettingsPage::devices));
    EXPECT_TRUE(inView(list.row(SettingsPage::devices)));
}

TEST_F(SettingsViewTest, RowsWriteTheRouterAndFollowIt)
{
    SettingsListView list(environment());
    list.resize(300, 700);
    list.show();
    QApplication::setActiveWindow(&list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    EXPECT_TRUE(selectedRows(list).isEmpty());

    // Made before the first click, so it counts the changes from both clicks on the account row.
    QSignalSpy changes(&router, &AppRouter::settingsPageChanged);
    QTest::mouseClick(list.row(SettingsPage::account), Qt::LeftButton);
    EXPECT_EQ(router.settingsPage(), SettingsPage::account);
    EXPECT_EQ(selectedRows(list), (QStringList{"account"}));
    EXPECT_EQ(list.row(SettingsPage::account)->titleLabel()->font().weight(), QFont::DemiBold);
    // Pressing the chosen row again changes nothing and tells nobody.
    QTest::mouseClick(list.row(SettingsPage::account), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 1);

    // Another screen choosing a page moves the highlight.
    router.setSettingsPage(SettingsPage::branding);
    // No row was pressed here: the list has to listen to the router and not only to its own
    // clicks. One entry also means that the old highlight is gone.
    EXPECT_EQ(selectedRows(list), (QStringList{"branding"}));
    EXPECT_EQ(list.row(SettingsPage::account)->titleLabel()->font().weight(), QFont::Normal);

    // Keyboard: Down moves between rows, Space chooses.
    list.row(SettingsPage::devices)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), list.row(SettingsPage::account));
    // The router still holds a page from the steps above, and it is not the one expected here:
    // account was replaced by branding. Reading account afterwards therefore shows a new choice
    // and not a leftover of the first click.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(router.settingsPage(), SettingsPage::account);
}

// The list is one Tab stop, as a list view is: the open page's row (the first with none open),
// then the row the arrows reached.
TEST_F(SettingsViewTest, TheListIsOneTabStop)
{
    SettingsListView list(environment());
    list.resize(300, 700);
    list.show();
    QApplication::setActiveWindow(&list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    const auto stops = [&] {
        QStringList names;
        for (SettingsRow *row : list.rows()) {
            // A policy is a set of bits, so it is masked and not compared whole. Qt::StrongFocus
            // contains the TabFocus bit and counts as a stop, while Qt::ClickFocus alone does not.
            if ((row->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
                names.append(rawValue(row->page()));
        }
        return names;
    };
    EXPECT_EQ(stops(), QStringList{rawValue(list.rows().first()->page())});
    // Away from the list, its stop is the open page's row.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    // The focus was taken off the list first, because a row reached by the arrows would otherwise
    // be the stop.
    router.setSettingsPage(SettingsPage::branding);
    EXPECT_EQ(stops(), QStringList{"branding"});
    list.row(SettingsPage::branding)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Makes sure that Down moved at all; if it had not, the comparison below would hold for
    // branding too and prove nothing.
    ASSERT_NE(QApplication::focusWidget(), list.row(SettingsPage::branding));
    EXPECT_EQ(stops(),
        QStringList{rawValue(qobject_cast<SettingsRow *>(QApplication::focusWidget())->page())});
    // Clicked rows still take the focus.
    EXPECT_NE(list.row(SettingsPage::account)->focusPolicy() & Qt::ClickFocus, 0);
}

TEST_F(SettingsViewTest, HostBuildsAFreshPageOnEveryChange)
{
    // Records each call of the builder below, which holds it by reference. It is declared before
    // the host so that it outlives it.
    QList<std::pair<SettingsPage, std::optional<QString>>> built;
    SettingsEnvironment env = environment();
    // A stand-in for a page of another family, which also shows the title handed down.
    env.parts.page
        = [&built](SettingsPage page, const SettingsEnvironment &environment) -> QWidget * {
        built.append({page, environment.title});
        // Made without a parent, so ownership goes to the caller with the returned pointer.
        auto *field = new QLineEdit;
        field->setObjectName("typed");
        field->setAccessibleName("typed");
        return field;
    };
    SettingsDetailHost host(env);
    host.resize(700, 500);
    host.show();
    ASSERT_NE(host.emptyPane(), nullptr);
    // The empty pane and the page view take turns: when one is there, the other is null.
    EXPECT_EQ(host.pageView(), nullptr);
    EXPECT_NE(host.findChild<EmptyStateView *>(), nullptr);
    test::saveScreenshots(host, "settings-empty");

    router.setSettingsPage(SettingsPage::collections);
    // There is no wait before this check, so the host must swap its content while setSettingsPage
    // runs.
    ASSERT_NE(host.pageView(), nullptr);
    EXPECT_EQ(host.emptyPane(), nullptr);
    ASSERT_EQ(built.size(), 1);
    // The title is filled in on the way to the builder, which gets it through the environment and
    // need not look it up.
    EXPECT_EQ(built[0].second, "Collections");
    EXPECT_EQ(host.pageView()->windowTitle(), "Collections");
    auto *field = host.findChild<QLineEdit *>("typed");
    ASSERT_NE(field, nullptr);
    field->setText("half typed");

    // The same page again keeps what was typed.
    const QPointer<SettingsPageView> first = host.pageView();
    router.setSettingsPage(SettingsPage::collections);
    EXPECT_EQ(host.pageView(), first);
    // The builder was not called again, so the page is the same object and not a new one with the
    // text copied over.
    EXPECT_EQ(built.size(), 1);

    // Another page and back: a fresh page, nothing typed.
    router.setSettingsPage(SettingsPage::install);
    EXPECT_TRUE(deleted(first));
    router.setSettingsPage(SettingsPage::collections);
    // The two entries are the two visits to Collections. Install in between added none, because
    // the host builds that page without asking this builder.
    ASSERT_EQ(built.size(), 2);
    EXPECT_EQ(host.findChild<QLineEdit *>("typed")->text(), "");

    // The family's own pages are built by the switch itself.
    router.setSettingsPage(SettingsPage::bounties);
    ASSERT_NE(host.pageView(), nullptr);
    ASSERT_NE(host.pageView()->content(), nullptr);
    EXPECT_EQ(host.pageView()->content()->objectName(), "bountiesPage");

    router.setSettingsPage(std::nullopt);
    EXPECT_NE(host.emptyPane(), nullptr);
}

// Leaving a page and coming back builds it anew, and each of its blocks starts from its progress
// while it loads again, even though the store still holds what the last visit read; the value
// its own load brings is what it shows.
TEST_F(SettingsViewTest, APageShownAgainStartsFromItsProgress)
{
    const QString creditPath = QStringLiteral("/api/v1/app/bounties");
    const QString rulePath = QStringLiteral("/api/v1/app/auto-fund");
    // One arg() call replaces both places of %1, so the total and the balance of the one network
    // agree: credit(80) gives 80 in each.
    const auto credit = [](int usd) {
        return test::FakeService::Reply::data(
            QStringLiteral(R"({"credit":{"balanceUsd":%1,"byNetwork":[{"network":"base",
                "balanceUsd":%1}],"topUpAmounts":[25],"maxBountyUsd":200},
                "deposit":{"addresses":{},"networks":["base"],"confirmations":3}})")
                .arg(usd)
                .toUtf8());
    };
    service.route("GET", creditPath, credit(120));
    service.route("GET", rulePath, test::FakeService::Reply::data(R"({"credit":[]})"));
    SettingsDetailHost host(environment());
    host.resize(700, 900);
    host.show();
    // Asks the host anew each time, because the page object is replaced on every visit. The result
    // is null when no page is open or another kind of page is.
    const auto shown = [&] {
        return qobject_cast<BountiesPage *>(host.pageView() ? host.pageView()->content() : nullptr);
    };

    router.setSettingsPage(SettingsPage::bounties);
    ASSERT_NE(shown(), nullptr);
    ASSERT_TRUE(
        waitUntil([&] { return shown()->credit()->page() && shown()->autoFund()->page(); }));
    // The store belongs to the fixture and not to the page, so what the first visit read is still
    // there after the page is gone.
    MoneySettingsStore &store = settingsStore().money();
    ASSERT_TRUE(store.bounties().value().has_value());

    router.setSettingsPage(SettingsPage::team);
    // From here the service has 80 to give while the store still holds 120, so the number shown at
    // the end tells which of the two was used.
    service.route("GET", creditPath, credit(80));
    // Both holds must be in place before the page is opened again; a reply that came through would
    // end the loading phase before it can be looked at.
    service.hold("GET", creditPath);
    service.hold("GET", rulePath);
    router.setSettingsPage(SettingsPage::bounties);
    BountiesPage *again = shown();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        // The counts run from the start of the test: one request from the first visit and one from
        // this one. Reaching 2 shows that the new page has sent its own.
        return service.count("GET", creditPath) == 2 && service.count("GET", rulePath) == 2;
    }));
    // The two blocks are of different types, and the braced list needs a single one, hence the
    // casts to their common base.
    for (LoaderBase *block : {static_cast<LoaderBase *>(again->credit()),
             static_cast<LoaderBase *>(again->autoFund())}) {
        SCOPED_TRACE(block->objectName().toStdString());
        EXPECT_EQ(block->phase(), LoaderBase::Phase::loading);
        EXPECT_EQ(block->pageWidget(), nullptr);
        const auto *spinner = block->findChild<TLSpinner *>();
        ASSERT_NE(spinner, nullptr);
        // isVisibleTo() asks whether the spinner would show if the block did, so the answer does
        // not depend on whether the block itself is on screen.
        EXPECT_TRUE(spinner->isVisibleTo(block));
    }
    // The store keeps what it read while it reads again.
    EXPECT_TRUE(store.bounties().value().has_value());

    service.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return again->credit()->page() && again->autoFund()->page(); }));
    auto *balance = again->findChild<SettingsValue *>(QStringLiteral("network-base"));
    ASSERT_NE(balance, nullptr);
    // The same formatter makes the expected text, so only the amount is checked here: 80 from this
    // load and not the 120 of the last visit.
    EXPECT_EQ(balance->valueLabel()->text(), Format::usd(80));
}

// Every page made anew starts with each of its blocks at its progress, whatever the store held
// from the last visit: a block shows what its own load brings.
TEST_F(SettingsViewTest, EveryPageShownAgainStartsFromItsProgress)
{
    SettingsDetailHost host(environment());
    host.resize(700, 900);
    host.show();
    // Looks the blocks up again on every call, since those of an earlier visit are destroyed with
    // their page.
    const auto blocks = [&] {
        return host.pageView() ? host.pageView()->findChildren<LoaderBase *>()
                               : QList<LoaderBase *>();
    };
    const auto settled = [&] {
        const QList<LoaderBase *> shown = blocks();
        // none_of is true for an empty list, so a page without blocks counts as settled at once.
        // The counter below keeps that from passing unnoticed.
        return std::none_of(shown.cbegin(), shown.cend(),
            [](const LoaderBase *block) { return block->phase() == LoaderBase::Phase::loading; });
    };
    int pagesWithBlocks = 0;
    for (const SettingsPage page :
        {SettingsPage::workspace, SettingsPage::team, SettingsPage::devices, SettingsPage::install,
            SettingsPage::domains, SettingsPage::email, SettingsPage::apiKeys,
            SettingsPage::bounties, SettingsPage::account, SettingsPage::notifications}) {
        SCOPED_TRACE(rawValue(page).toStdString());
        router.setSettingsPage(page);
        ASSERT_TRUE(waitUntil(settled));
        ASSERT_TRUE(requestsSettled());
        // Going through no page makes the host drop the current one; choosing the same page twice
        // in a row would keep it.
        router.setSettingsPage(std::nullopt);
        router.setSettingsPage(page);
        // Read straight after the choice, before the event loop can bring a reply. That is why no
        // reply has to be held back here, unlike in the test above.
        const QList<LoaderBase *> again = blocks();
        pagesWithBlocks += again.isEmpty() ? 0 : 1;
        for (const LoaderBase *block : again) {
            SCOPED_TRACE(block->objectName().toStdString());
            EXPECT_EQ(block->phase(), LoaderBase::Phase::loading);
            EXPECT_EQ(block->pageWidget(), nullptr);
        }
        ASSERT_TRUE(waitUntil(settled));
        // Lets this page finish before the next one is opened, so its requests do not run into the
        // next round.
        ASSERT_TRUE(requestsSettled());
    }
    // All ten pages in the list must have had at least one block; otherwise the inner loop would
    // have checked nothing for some of them. Change the number together with the list.
    EXPECT_EQ(pagesWithBlocks, 10);
}

} // namespace settings_view_test
} // namespace tolvane
