#include "app/chrome/split_layout.h"

#include "app/chrome/menus.h"
#include "app/chrome/section_intro.h"
#include "app/chrome/sidebar.h"
#include "app/chrome/update_banner.h"
#include "app/design/label.h"
#include "app/design/pane_states.h"
#include "core/stores/approvals_store.h"
#include "core/stores/inbox_store.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/chrome_fixture.h"
#include "tests/support/fit_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace tolvane {
namespace split_layout_test {

class SplitLayoutTest : public test::ChromeFixture {
protected:
    std::unique_ptr<SplitLayout> makeLayout(SectionScreens screens = {})
    {
        auto layout = std::make_unique<SplitLayout>(
            *session, router, *stores, std::move(screens), defaults, TextSize::defaults());
        layout->resize(1180, 760);
        layout->show();
        return layout;
    }
};

TEST_F(SplitLayoutTest, ColumnWidthsFollowTheTextSize)
{
    struct Case {
        std::optional<QString> stored;
        int sidebar;
        int list;
        int reports;
    };
    const Case cases[] = {
        {QStringLiteral("standard"), 256, 340, 250}, {QStringLiteral("large"), 288, 383, 281},
        {std::nullopt, 288, 383, 281}, {QStringLiteral("Large"), 288, 383, 281}, // unknown: large
        {QStringLiteral("extraLarge"), 307, 408, 300},
        {QStringLiteral("huge"), 307, 408, 300}, // capped like extraLarge
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("<none>")).toStdString());
        storeTextSize(c.stored);
        router.setSection(Section::inbox);
        auto layout = makeLayout();
        EXPECT_EQ(layout->sidebarColumn()->width(), c.sidebar);
        EXPECT_EQ(layout->listColumn()->width(), c.list);
        router.setSection(Section::reports);
        EXPECT_EQ(layout->listColumn()->width(), c.reports);
    }
}

// The window's width is the user's: whatever a section's screens need, the columns keep their
// widths and their least width (960 at the standard text size) stays; a detail screen that needs
// more scrolls in its column. Only a list that needs more than its width makes room, the
// sidebar giving way first, down to what it needs.
TEST_F(SplitLayoutTest, ScreensNeverWidenTheColumnsOrTheirMinimum)
{
    storeTextSize(QStringLiteral("standard"));
    int detailNeeds = 0;
    int listNeeds = 0;
    SectionScreens screens;
    screens.list = [&listNeeds](Section) -> QWidget * {
        auto *list = new QWidget;
        list->setMinimumWidth(listNeeds);
        return list;
    };
    screens.detail = [&detailNeeds](Section) -> QWidget * {
        auto *detail = new QWidget;
        detail->setObjectName(QStringLiteral("detail"));
        detail->setMinimumWidth(detailNeeds);
        return detail;
    };
    router.setSection(Section::approvals);
    struct Case {
        int detailNeeds;
        int listNeeds;
        bool detailScrolls;
        bool sidebarGives;
    };
    const Case cases[] = {
        {300, 220, false, false}, // room for all: the widths for the text size
        {380, 220, true, false},  // more than the 362 left: the detail scrolls, nothing moves
        {900, 220, true, false},
        {300, 420, false, true}, // a wider list: the sidebar makes room first
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("detail %1, list %2").arg(c.detailNeeds).arg(c.listNeeds).toStdString());
        detailNeeds = c.detailNeeds;
        listNeeds = c.listNeeds;
        auto layout = makeLayout(screens);
        const auto *columns = qobject_cast<QSplitter *>(layout->sidebarColumn()->parentWidget());
        ASSERT_NE(columns, nullptr);
        EXPECT_EQ(columns->minimumSizeHint(), QSize(960, 600));
        layout->resize(960, 700);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(columns->width(), 960);
        const int sidebar = layout->sidebarColumn()->width();
        const int list = layout->listColumn()->width();
        const int detail = layout->detailColumn()->width();
        EXPECT_EQ(sidebar < 256, c.sidebarGives);
        EXPECT_EQ(list, std::max(340, c.listNeeds));
        // Nothing is lost between the columns.
        EXPECT_EQ(layout->detailColumn()->geometry().right(), columns->width() - 1);
        // The detail screen gets at least what it needs, inside a column that scrolls it.
        QWidget *screen = layout->detailScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_GE(screen->width(), c.detailNeeds);
        EXPECT_EQ(screen->width() > detail, c.detailScrolls);
        const auto *area
            = qobject_cast<QAbstractScrollArea *>(screen->parentWidget()->parentWidget());
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->horizontalScrollBar()->maximum() > 0, c.detailScrolls);
        // The column scrolling across is this case's fallback; a cut is still a fault.
        const test::SidewaysLeftAlone fallback(c.detailScrolls);
        EXPECT_TRUE(test::fitsWithoutCuts(*layout));
        // The widest section leaves the sidebar where it was.
        const int sidebarBefore = sidebar;
        router.setSection(Section::reports);
        router.setSection(Section::approvals);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(layout->sidebarColumn()->width(), sidebarBefore);
        EXPECT_EQ(columns->minimumSizeHint(), QSize(960, 600));
    }
}

TEST_F(SplitLayoutTest, SectionsFillTheirColumns)
{
    QList<Section> madeLists;
    SectionScreens screens;
    screens.list = [&](Section section) -> QWidget * {
        madeLists << section;
        if (section == Section::knowledge)
            return nullptr; // not built yet
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("list-") + rawValue(section));
        return list;
    };
    screens.detail = [](Section section) -> QWidget * {
        if (section != Section::crew)
            return nullptr;
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("crewPage"));
        return page;
    };
    int threads = 0;
    screens.thread = [&](qint64 id) {
        ++threads;
        auto *thread = new QWidget;
        thread->setObjectName(QStringLiteral("thread-%1").arg(id));
        return thread;
    };
    storeTextSize(QStringLiteral("standard"));
    auto layout = makeLayout(screens);

    // The inbox without a ticket: the placeholder.
    EXPECT_EQ(layout->listScreen()->objectName(), "list-inbox");
    auto *placeholder = qobject_cast<EmptyStateView *>(layout->detailScreen());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->titleLine()->accessibleName(), "Choose a conversation");
    test::saveScreenshots(*layout, QStringLiteral("chrome-split-layout"));
    EXPECT_TRUE(test::fitsWithoutCuts(*layout));

    // A ticket, then another: a new thread view each time.
    router.setTicketId(11);
    EXPECT_EQ(layout->detailScreen()->objectName(), "thread-11");
    router.setTicketId(12);
    EXPECT_EQ(layout->detailScreen()->objectName(), "thread-12");
    EXPECT_EQ(threads, 2);

    // Crew: no list column, the page fills the rest.
    router.setSection(Section::crew);
    EXPECT_TRUE(layout->listColumn()->isHidden());
    EXPECT_EQ(layout->detailScreen()->objectName(), "crewPage");
    // A section whose screens are not there yet introduces itself.
    router.setSection(Section::knowledge);
    EXPECT_FALSE(layout->listColumn()->isHidden());
    auto *intro = layout->detailScreen()->findChild<SectionIntro *>();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->summaryLabel()->text(), summary(Section::knowledge));
    EXPECT_LE(intro->width(), SectionIntro::maxWidth);
    test::saveScreenshots(*layout, QStringLiteral("chrome-split-intro"));
    EXPECT_TRUE(test::fitsWithoutCuts(*layout));

    // Back to the inbox: the ticket selected before is shown again.
    router.setSection(Section::inbox);
    EXPECT_EQ(layout->detailScreen()->objectName(), "thread-12");
}

// A column's screen with the slot F5 calls and one control to hold the focus.
class RefreshingScreen : public QWidget {
    Q_OBJECT
public:
    explicit RefreshingScreen(const QString &name)
    {
        setObjectName(name);
        auto *column = new QVBoxLayout(this);
        control = new QPushButton(name);
        control->setObjectName(name + QStringLiteral("-control"));
        column->addWidget(control);
    }
    int refreshes = 0;
    QPushButton *control;

public slots:
    void refresh() { ++refreshes; }
};

TEST_F(SplitLayoutTest, FocusLandsOnNewScreensAndF5RefreshesThemFromAnywhere)
{
    SectionScreens screens;
    screens.list = [](Section section) -> QWidget * {
        return new RefreshingScreen(QStringLiteral("list-") + rawValue(section));
    };
    screens.detail = [](Section section) -> QWidget * {
        return new RefreshingScreen(QStringLiteral("detail-") + rawValue(section));
    };
    screens.thread = [](qint64 id) -> QWidget * {
        return new RefreshingScreen(QStringLiteral("thread-%1").arg(id));
    };
    auto layout = makeLayout(screens);
    layout->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(layout.get()));
    const auto focusName = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                           : QStringLiteral("nothing");
    };

    // Focus on the columns goes to the new section's list, not to the window's first control.
    qobject_cast<RefreshingScreen *>(layout->listScreen())->control->setFocus(Qt::TabFocusReason);
    router.setSection(Section::approvals);
    EXPECT_EQ(focusName(), "list-approvals-control");
    // A ticket opened from the list leaves the focus in the list; focus in the old conversation
    // goes to the new one.
    router.setSection(Section::inbox);
    router.setTicketId(4);
    EXPECT_EQ(focusName(), "list-inbox-control");
    qobject_cast<RefreshingScreen *>(layout->detailScreen())->control->setFocus(Qt::TabFocusReason);
    router.setTicketId(5);
    EXPECT_EQ(focusName(), "thread-5-control");
    // Focus in the sidebar stays there.
    SidebarRow *row = layout->sidebar()->row(Section::approvals);
    row->setFocus(Qt::TabFocusReason);
    router.setSection(Section::approvals);
    EXPECT_EQ(focusName(), row->objectName());

    // F5 from the sidebar: both screens shown refresh, once.
    QTest::keyClick(row, Qt::Key_F5);
    EXPECT_EQ(qobject_cast<RefreshingScreen *>(layout->listScreen())->refreshes, 1);
    EXPECT_EQ(qobject_cast<RefreshingScreen *>(layout->detailScreen())->refreshes, 1);
}

// A focused button disabled while its work runs (a rotation) keeps the keys, once the turn is over
// too: landed on the page's first control instead, the rest of the person's presses would act on
// that control, far from the words its work ends in. A button hidden with its page still hands
// them on.
TEST_F(SplitLayoutTest, AFocusedButtonDisabledWhileItsWorkRunsKeepsTheKeys)
{
    SectionScreens screens;
    screens.list = [](Section section) -> QWidget * {
        return new RefreshingScreen(QStringLiteral("list-") + rawValue(section));
    };
    screens.detail = [](Section section) -> QWidget * {
        auto *screen = new RefreshingScreen(QStringLiteral("detail-") + rawValue(section));
        auto *working = new QPushButton(QStringLiteral("Rotate"));
        working->setObjectName(QStringLiteral("working"));
        screen->layout()->addWidget(working);
        return screen;
    };
    auto layout = makeLayout(screens);
    layout->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(layout.get()));
    router.setSection(Section::settings);
    auto *working = layout->detailScreen()->findChild<QPushButton *>(QStringLiteral("working"));
    ASSERT_NE(working, nullptr);
    working->setFocus(Qt::TabFocusReason);
    working->setEnabled(false);
    test::runQueued();
    EXPECT_EQ(QApplication::focusWidget(), working);
    working->setEnabled(true);
    EXPECT_EQ(QApplication::focusWidget(), working);
    working->hide();
    test::runQueued();
    EXPECT_NE(QApplication::focusWidget(), working);
    EXPECT_TRUE(layout->isAncestorOf(QApplication::focusWidget()));
}

// Entering a section says which it is, with the window it opens in; Reports names the report it
// opens on as well, as opening that report names it. Return on the KELO card says Approvals so.
TEST_F(SplitLayoutTest, EnteringASectionSaysItAndTheReportItOpensOn)
{
    QString openReport;
    SectionScreens screens;
    screens.list = [](Section section) -> QWidget * {
        return new RefreshingScreen(QStringLiteral("list-") + rawValue(section));
    };
    screens.detail = [&openReport](Section section) -> QWidget * {
        auto *screen = new RefreshingScreen(QStringLiteral("detail-") + rawValue(section));
        // As the report page's host, titled by the report it holds.
        if (section == Section::reports)
            screen->setWindowTitle(openReport);
        return screen;
    };
    auto layout = makeLayout(screens);
    layout->setWindowTitle(QStringLiteral("Tolvane"));
    layout->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(layout.get()));
    KeloCardFace *kelo = layout->sidebar()->keloCard();

    struct Case {
        const char *what;
        std::function<void()> enter;
        QString said;
    };
    const Case cases[] = {
        {"Reports with no report open",
            [&] {
                openReport.clear();
                router.setSection(Section::reports);
            },
            QStringLiteral("Reports, Tolvane")},
        {"the inbox", [&] { router.setSection(Section::inbox); }, QStringLiteral("Inbox, Tolvane")},
        {"Reports with a report open",
            [&] {
                openReport = QStringLiteral("Satisfaction");
                router.setSection(Section::reports);
            },
            QStringLiteral("Reports, Tolvane. Satisfaction")},
        {"Approvals by Return on the KELO card",
            [&] {
                kelo->setFocus(Qt::TabFocusReason);
                QTest::keyClick(kelo, Qt::Key_Return);
            },
            QStringLiteral("Approvals, Tolvane")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::AccessibleEventLog events;
        c.enter();
        test::runQueued();
        EXPECT_EQ(events.spoken(), QStringList{c.said});
    }
    EXPECT_EQ(router.section(), Section::approvals);
}

TEST_F(SplitLayoutTest, SidebarToggleIsRemembered)
{
    auto layout = makeLayout();
    EXPECT_TRUE(layout->sidebarShown());
    EXPECT_EQ(layout->sidebarToggle()->text(), "Hide sidebar");
    // Ctrl+Alt+S is the View menu's; the layout's own toggle holds no shortcut.
    EXPECT_TRUE(layout->sidebarToggle()->shortcut().isEmpty());
    EXPECT_EQ(SplitLayout::newest(), layout.get());
    layout->sidebarToggle()->trigger();
    EXPECT_FALSE(layout->sidebarShown());
    EXPECT_EQ(layout->sidebarToggle()->text(), "Show sidebar");
    EXPECT_EQ(layout->sidebarToggle()->toolTip(), "Show the sidebar");
    ASSERT_TRUE(test::waitUntil([&] { return layout->sidebarColumn()->isHidden(); }));
    EXPECT_EQ(TextSize::defaults().boolean(SplitLayout::sidebarShownKey), false);

    // A new window starts as the last one left it.
    layout.reset();
    auto again = makeLayout();
    EXPECT_FALSE(again->sidebarShown());
    EXPECT_TRUE(again->sidebarColumn()->isHidden());
    again->toggleSidebar();
    ASSERT_TRUE(test::waitUntil([&] {
        return again->sidebarColumn()->isVisible() && again->sidebarColumn()->width() == 288;
    }));
}

TEST_F(SplitLayoutTest, GoMenuKeys)
{
    QMainWindow window;
    const InstalledMenus menus = installMenus(&window, &router);
    window.setCentralWidget(new QWidget);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(goMenuInstalled());
    struct Case {
        QKeyCombination keys;
        Section section;
    };
    const Case cases[] = {
        {Qt::CTRL | Qt::Key_3, Section::knowledge},
        {Qt::CTRL | Qt::Key_1, Section::inbox},
        {Qt::CTRL | Qt::Key_2, Section::approvals},
        {Qt::CTRL | Qt::Key_4, Section::reports},
        {Qt::CTRL | Qt::Key_5, Section::crew},
        {Qt::CTRL | Qt::Key_6, Section::replay},
        {Qt::CTRL | Qt::Key_7, Section::vault},
        {Qt::CTRL | Qt::ALT | Qt::Key_1, Section::roadmap},
        {Qt::CTRL | Qt::ALT | Qt::Key_2, Section::changelog},
        {Qt::CTRL | Qt::ALT | Qt::Key_3, Section::surveys},
        {Qt::CTRL | Qt::ALT | Qt::Key_4, Section::signalsView},
        {Qt::CTRL | Qt::Key_8, Section::settings},
    };
    router.setTicketId(4);
    router.setSettingsPage(SettingsPage::team);
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.section).toStdString());
        router.setPendingWorkspace(8);
        QTest::keyClick(&window, c.keys.key(), c.keys.keyboardModifiers());
        EXPECT_EQ(router.section(), c.section);
        // Only the approvals item drops a pending workspace switch.
        EXPECT_EQ(router.pendingWorkspace(),
            c.section == Section::approvals ? std::nullopt : std::optional<qint64>(8));
        EXPECT_EQ(menus.sections.value(c.section)->text().remove(u'&'), title(c.section));
        EXPECT_EQ(menus.sections.value(c.section)->shortcutContext(), Qt::ApplicationShortcut);
    }
    EXPECT_EQ(router.ticketId(), 4);
    EXPECT_EQ(router.settingsPage(), SettingsPage::team);
    // Two dividers: after Vault and after Signals.
    QList<QAction *> items = menus.go->actions();
    EXPECT_EQ(items.size(), 14);
    EXPECT_TRUE(items.at(7)->isSeparator());
    EXPECT_TRUE(items.at(12)->isSeparator());

    // Every menu and item has a mnemonic, one letter of its own within its menu.
    const auto expectMnemonics = [](const QList<QAction *> &actions, const char *where) {
        QSet<QChar> letters;
        for (const QAction *action : actions) {
            if (action->isSeparator())
                continue;
            const QString text = action->text();
            const qsizetype marker = text.indexOf(u'&');
            ASSERT_TRUE(marker >= 0 && marker + 1 < text.size())
                << where << ": " << text.toStdString() << " has no mnemonic";
            const QChar letter = text.at(marker + 1).toLower();
            EXPECT_FALSE(letters.contains(letter)) << where << ": " << text.toStdString()
                                                   << " repeats " << QString(letter).toStdString();
            letters.insert(letter);
        }
    };
    expectMnemonics(window.menuBar()->actions(), "menu bar");
    expectMnemonics(menus.file->actions(), "File");
    expectMnemonics(menus.go->actions(), "Go");

    QSignalSpy sheet(&router, &AppRouter::showNewTicketChanged);
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(router.showNewTicket());
    EXPECT_EQ(router.section(), Section::settings);
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(sheet.count(), 1);
}

TEST_F(SplitLayoutTest, Screenshot)
{
    routeQueue(3, 2);
    test::await(stores->inbox().load(true));
    test::await(stores->approvals().load());
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *banner = new UpdateBanner(
        UpdateManifest{"2.4.0", "https://tolvane.app/download",
            "Faster inbox and a new tray panel.", std::nullopt},
        [] {}, [](const QUrl &) {}, &window);
    column->addWidget(banner);
    column->addWidget(
        new SplitLayout(*session, router, *stores, {}, defaults, TextSize::defaults()), 1);
    window.resize(1180, 760);
    window.show();
    test::saveScreenshots(window, QStringLiteral("chrome-window"));
    EXPECT_TRUE(test::fitsWithoutCuts(window));
}

} // namespace split_layout_test
} // namespace tolvane

#include "split_layout_test.moc"
