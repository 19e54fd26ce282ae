#include "app/settings/settings_view.h"

#include "app/design/button.h"
#include "app/design/label.h"
#include "app/design/pane_states.h"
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

class SettingsViewTest : public test::SettingsFixture {
protected:
    QStringList rowTitles(const SettingsListView &list) const
    {
        QStringList out;
        for (const SettingsRow *row : list.rows())
            out.append(row->titleLabel()->text());
        return out;
    }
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
    QTest::mouseClick(admin.row(SettingsPage::team), Qt::LeftButton);
    EXPECT_EQ(router.settingsPage(), SettingsPage::team);
    test::saveScreenshots(admin, "settings-list-admin");
    EXPECT_TRUE(test::accessibilityFindings(&admin).isEmpty())
        << test::accessibilityFindings(&admin).join("\n").toStdString();

    role_ = "agent";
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
    list.resize(300, 320);
    list.show();
    QApplication::setActiveWindow(&list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    const auto inView = [&](QWidget *row) {
        auto *area = qobject_cast<QScrollArea *>(list.findChild<QScrollArea *>());
        if (!area)
            return false;
        const QRect shown(row->mapTo(area->viewport(), QPoint(0, 0)), row->size());
        return area->viewport()->rect().contains(shown);
    };
    list.row(SettingsPage::devices)->setFocus(Qt::TabFocusReason);
    for (const SettingsPage page : {SettingsPage::account, SettingsPage::notifications,
             SettingsPage::workspace, SettingsPage::team, SettingsPage::install,
             SettingsPage::branding, SettingsPage::domains, SettingsPage::email,
             SettingsPage::integrations, SettingsPage::collections, SettingsPage::agents,
             SettingsPage::apiKeys, SettingsPage::bounties}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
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
    EXPECT_EQ(selectedRows(list), (QStringList{"branding"}));
    EXPECT_EQ(list.row(SettingsPage::account)->titleLabel()->font().weight(), QFont::Normal);

    // Keyboard: Down moves between rows, Space chooses.
    list.row(SettingsPage::devices)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), list.row(SettingsPage::account));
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
            if ((row->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
                names.append(rawValue(row->page()));
        }
        return names;
    };
    EXPECT_EQ(stops(), QStringList{rawValue(list.rows().first()->page())});
    // Away from the list, its stop is the open page's row.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    router.setSettingsPage(SettingsPage::branding);
    EXPECT_EQ(stops(), QStringList{"branding"});
    list.row(SettingsPage::branding)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_NE(QApplication::focusWidget(), list.row(SettingsPage::branding));
    EXPECT_EQ(stops(),
        QStringList{rawValue(qobject_cast<SettingsRow *>(QApplication::focusWidget())->page())});
    // Clicked rows still take the focus.
    EXPECT_NE(list.row(SettingsPage::account)->focusPolicy() & Qt::ClickFocus, 0);
}

TEST_F(SettingsViewTest, HostBuildsAFreshPageOnEveryChange)
{
    QList<std::pair<SettingsPage, std::optional<QString>>> built;
    SettingsEnvironment env = environment();
    // A stand-in for a page of another family, which also shows the title handed down.
    env.parts.page
        = [&built](SettingsPage page, const SettingsEnvironment &environment) -> QWidget * {
        built.append({page, environment.title});
        auto *field = new QLineEdit;
        field->setObjectName("typed");
        field->setAccessibleName("typed");
        return field;
    };
    SettingsDetailHost host(env);
    host.resize(700, 500);
    host.show();
    ASSERT_NE(host.emptyPane(), nullptr);
    EXPECT_EQ(host.pageView(), nullptr);
    EXPECT_NE(host.findChild<EmptyStateView *>(), nullptr);
    test::saveScreenshots(host, "settings-empty");

    router.setSettingsPage(SettingsPage::collections);
    ASSERT_NE(host.pageView(), nullptr);
    EXPECT_EQ(host.emptyPane(), nullptr);
    ASSERT_EQ(built.size(), 1);
    EXPECT_EQ(built[0].second, "Collections");
    EXPECT_EQ(host.pageView()->windowTitle(), "Collections");
    auto *field = host.findChild<QLineEdit *>("typed");
    ASSERT_NE(field, nullptr);
    field->setText("half typed");

    // The same page again keeps what was typed.
    const QPointer<SettingsPageView> first = host.pageView();
    router.setSettingsPage(SettingsPage::collections);
    EXPECT_EQ(host.pageView(), first);
    EXPECT_EQ(built.size(), 1);

    // Another page and back: a fresh page, nothing typed.
    router.setSettingsPage(SettingsPage::install);
    EXPECT_TRUE(deleted(first));
    router.setSettingsPage(SettingsPage::collections);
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

} // namespace settings_view_test
} // namespace tolvane
