#include "app/chrome/sidebar.h"

#include "app/chrome/brand_mark.h"
#include "app/chrome/chrome_style.h"
#include "app/chrome/menus.h"
#include "app/chrome/split_layout.h"
#include "app/design/appearance.h"
#include "app/design/button.h"
#include "app/design/confirm_dialog.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/marks.h"
#include "app/design/text_size.h"
#include "core/stores/approvals_store.h"
#include "core/stores/board_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/onboarding_store.h"
#include "tests/support/chrome_fixture.h"
#include "tests/support/fit_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTranslator>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace tolvane {
namespace sidebar_test {

using test::FakeService;
using Reply = FakeService::Reply;

class SidebarTest : public test::ChromeFixture {
protected:
    std::unique_ptr<Sidebar> makeSidebar()
    {
        auto sidebar = std::make_unique<Sidebar>(*session, router, *stores, defaults);
        sidebar->resize(288, 760);
        sidebar->show();
        return sidebar;
    }

    void loadQueue(int tickets, int drafts)
    {
        routeQueue(tickets, drafts);
        test::await(stores->inbox().load(true));
        test::await(stores->approvals().load());
    }

    // The checklist's facts with the team step open: the Get started card shows.
    void showGetStarted()
    {
        service.route("GET", "/api/v1/app/team",
            Reply::data(R"([{"id":1,"name":"A","email":"a@x.test","role":"admin"}])"));
        test::await(stores->onboarding().load(false, false));
    }

    // Three signal groups, one muted.
    void loadSignals()
    {
        service.route(
            "GET", "/api/v1/app/signals", Reply::data(R"({"enabled":true,"canManage":true,"groups":[
              {"id":"a","title":"TypeError","kind":"client","status":"open","occurrenceCount":3,"affectedUserCount":1},
              {"id":"b","title":"Timeout","kind":"server","status":"muted","occurrenceCount":1,"affectedUserCount":1},
              {"id":"c","title":"500","kind":"server","status":"new","occurrenceCount":9,"affectedUserCount":1}]})"));
        test::await(stores->grow().refresh(GrowStore::Key::signalsView));
    }
};

TEST_F(SidebarTest, RowsCountsAndCards)
{
    loadQueue(3, 2);
    loadSignals();
    auto sidebar = makeSidebar();

    QStringList order;
    for (SidebarRow *row : sidebar->rows())
        order << rawValue(row->section());
    EXPECT_EQ(order,
        QStringList({"inbox", "approvals", "knowledge", "reports", "crew", "replay", "vault",
            "roadmap", "changelog", "surveys", "signals", "settings"}));

    SidebarRow *inbox = sidebar->row(Section::inbox);
    EXPECT_TRUE(inbox->isSelected());
    EXPECT_EQ(inbox->symbolName(), "tray.full.fill");
    EXPECT_EQ(inbox->count(), 0); // never a badge, however many tickets
    EXPECT_FALSE(inbox->badge()->isVisible());
    EXPECT_EQ(inbox->toolTip(), summary(Section::inbox));
    EXPECT_EQ(inbox->accessibleDescription(), subtitle(Section::inbox));

    // To a screen reader the rows are the window's pages, the shown one selected, with what
    // waits in their names.
    QAccessibleInterface *inboxFace = QAccessible::queryAccessibleInterface(inbox);
    EXPECT_EQ(inboxFace->role(), QAccessible::PageTab);
    EXPECT_TRUE(inboxFace->state().selected);
    EXPECT_EQ(inboxFace->text(QAccessible::Name), "Inbox");

    SidebarRow *approvals = sidebar->row(Section::approvals);
    EXPECT_FALSE(approvals->isSelected());
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(approvals)->state().selected);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(approvals)->text(QAccessible::Name),
        "Approvals, 2 waiting");
    EXPECT_EQ(approvals->symbolName(), "checkmark.seal");
    EXPECT_TRUE(approvals->badge()->isVisible());
    EXPECT_EQ(approvals->badge()->count(), 2);
    EXPECT_EQ(approvals->accessibleValue(), "2 waiting");
    EXPECT_EQ(sidebar->row(Section::signalsView)->count(), 2); // the muted group is not open
    EXPECT_EQ(sidebar->row(Section::knowledge)->accessibleValue(), "");

    EXPECT_EQ(sidebar->keloCard()->headline(), "KELO is attentive");
    EXPECT_EQ(sidebar->keloCard()->waitingLine(), "2 drafts waiting on you");
    // Before the checklist's facts are loaded there is no progress card.
    EXPECT_FALSE(sidebar->getStartedCard()->isVisible());
    // Dark whatever the desktop says: the cards are near-black in both schemes.
    EXPECT_EQ(TLAppearance::schemeOf(sidebar.get()), Scheme::dark);
    EXPECT_EQ(TLAppearance::schemeOf(sidebar->keloCard()), Scheme::dark);
}

TEST_F(SidebarTest, RowsAndCardsMoveTheRouter)
{
    auto sidebar = makeSidebar();
    QSignalSpy sections(&router, &AppRouter::sectionChanged);
    QTest::mouseClick(sidebar->row(Section::knowledge), Qt::LeftButton);
    EXPECT_EQ(router.section(), Section::knowledge);
    EXPECT_TRUE(sidebar->row(Section::knowledge)->isSelected());
    EXPECT_EQ(sidebar->row(Section::knowledge)->symbolName(), "book.fill");
    EXPECT_FALSE(sidebar->row(Section::inbox)->isSelected());
    QTest::mouseClick(sidebar->row(Section::knowledge), Qt::LeftButton);
    EXPECT_EQ(sections.count(), 1); // the row already shown notifies nobody

    router.setPendingWorkspace(8);
    router.setTicketId(5);
    QTest::mouseClick(sidebar->keloCard(), Qt::LeftButton);
    EXPECT_EQ(router.section(), Section::approvals);
    EXPECT_EQ(router.pendingWorkspace(), std::nullopt);
    EXPECT_EQ(router.ticketId(), 5);

    sidebar->openChecklist();
    EXPECT_EQ(router.section(), Section::inbox);
    EXPECT_EQ(router.ticketId(), std::nullopt);
}

// A window too short for all twelve rows: the list scrolls. A section chosen by its key comes
// whole into view, and the list comes to rest with nothing cut at its top edge; at the list's end
// too, at any height of the window.
TEST_F(SidebarTest, GoKeysScrollTheChosenSectionIntoView)
{
    QMainWindow window;
    installMenus(&window, &router);
    auto *sidebar = new Sidebar(*session, router, *stores, defaults);
    window.setCentralWidget(sidebar);
    window.resize(288, 360);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *sections = sidebar->findChild<QScrollArea *>("sidebarSections");
    ASSERT_NE(sections, nullptr);
    QWidget *view = sections->viewport();
    const auto placed
        = [&](const QWidget *item) { return QRect(item->mapTo(view, QPoint(0, 0)), item->size()); };
    const auto inView
        = [&](Section section) { return view->rect().contains(placed(sidebar->row(section))); };
    // The rows, the "GROW" heading and the hairline above Settings: each wholly above the view's
    // top or starting within it. The first one cut, else empty.
    const auto cutAtTop = [&]() -> std::string {
        const auto items = sections->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (const QWidget *item : items) {
            const QRect rect = placed(item);
            if (item->isVisible() && rect.top() < 0 && rect.bottom() >= 0)
                return QStringLiteral("%1 %2 from %3 to %4")
                    .arg(QLatin1String(item->metaObject()->className()), item->objectName())
                    .arg(rect.top())
                    .arg(rect.bottom())
                    .toStdString();
        }
        return {};
    };
    ASSERT_TRUE(inView(Section::inbox));
    ASSERT_FALSE(inView(Section::settings));
    ASSERT_FALSE(inView(Section::signalsView));

    struct Case {
        QKeyCombination keys;
        Section section;
    };
    const Case cases[] = {
        {Qt::CTRL | Qt::Key_8, Section::settings},
        {Qt::CTRL | Qt::Key_1, Section::inbox},
        {Qt::CTRL | Qt::ALT | Qt::Key_2, Section::changelog},
        {Qt::CTRL | Qt::ALT | Qt::Key_4, Section::signalsView},
        {Qt::CTRL | Qt::Key_7, Section::vault},
        {Qt::CTRL | Qt::Key_2, Section::approvals},
        {Qt::CTRL | Qt::Key_8, Section::settings},
    };
    for (const int height : {360, 333, 451, 640}) {
        window.resize(288, height);
        test::runQueued();
        for (const Case &c : cases) {
            SCOPED_TRACE(
                testing::Message() << rawValue(c.section).toStdString() << " at " << height);
            QTest::keyClick(&window, c.keys.key(), c.keys.keyboardModifiers());
            test::runQueued();
            ASSERT_EQ(router.section(), c.section);
            EXPECT_TRUE(sidebar->row(c.section)->isSelected());
            // Brought into view once the list has its new geometry.
            EXPECT_TRUE(test::waitUntil([&] { return inView(c.section); }));
            EXPECT_EQ(cutAtTop(), "")
                << "the list resting at " << sections->verticalScrollBar()->value();
        }
    }
}

// The cards stay at the bottom while the rows scroll, in a short window as in a tall one: Get
// started, then KELO, then Sign out, each below the list's view and never moved by its scrolling.
// The list starts right under the heading's padding, with no line drawn between them, also while
// rows are scrolled under the heading.
TEST_F(SidebarTest, TheCardsStayAtTheBottomAndNoLineLiesUnderTheHeading)
{
    showGetStarted();
    auto sidebar = makeSidebar();
    ASSERT_TRUE(sidebar->getStartedCard()->isVisible());
    auto *sections = sidebar->findChild<QScrollArea *>("sidebarSections");
    ASSERT_NE(sections, nullptr);
    QScrollBar *bar = sections->verticalScrollBar();
    const auto placed = [&](const QWidget *widget) {
        return QRect(widget->mapTo(sidebar.get(), QPoint()), widget->size());
    };
    const QColor background = TL::sidebarBackground.resolve(sidebar.get());
    for (const int height : {sidebar->minimumSizeHint().height(), 360, 480, 760}) {
        SCOPED_TRACE(testing::Message() << "at " << height);
        sidebar->resize(288, height);
        router.setSection(Section::inbox);
        test::runQueued();
        const QRect view = placed(sections->viewport());
        const QRect heading = placed(sidebar->heading());
        EXPECT_EQ(view.top(), heading.bottom() + 1 + ChromeStyle::headingInsets.bottom());

        const QRect getStarted = placed(sidebar->getStartedCard());
        const QRect kelo = placed(sidebar->keloCard());
        const QRect signOut = placed(sidebar->signOutButton());
        EXPECT_EQ(getStarted.top(), view.bottom() + 1);
        EXPECT_EQ(kelo.top(), getStarted.bottom() + 1 + ChromeStyle::getStartedInsets.bottom());
        EXPECT_EQ(signOut.bottom() + 1 + ChromeStyle::footerInsets.bottom(), sidebar->height());
        EXPECT_LT(kelo.bottom(), signOut.top());

        // Scrolled to Settings at the end of the list: the cards stay where they stood, and
        // nothing is drawn between the heading and the rows under it.
        router.setSection(Section::settings);
        test::runQueued();
        EXPECT_TRUE(test::waitUntil(
            [&] { return view.contains(placed(sidebar->row(Section::settings))); }));
        EXPECT_EQ(placed(sidebar->getStartedCard()), getStarted);
        EXPECT_EQ(placed(sidebar->keloCard()), kelo);
        EXPECT_EQ(placed(sections->viewport()), view);
        if (height <= 480) {
            ASSERT_GT(bar->value(), 0);
        }
        const QImage image = test::render(*sidebar, Scheme::dark);
        const qreal ratio = image.devicePixelRatio();
        // From under the heading's text to the gap above the first row in view, across the rows.
        const int firstRow = view.top() + ChromeStyle::listGap;
        for (int y = heading.bottom() + 1; y < firstRow; ++y) {
            for (int x = view.left() + ChromeStyle::listInsets.left();
                 x < view.right() - ChromeStyle::listInsets.right(); ++x) {
                const QColor pixel = image.pixelColor((QPointF(x, y) * ratio).toPoint());
                ASSERT_EQ(pixel.name(), background.name()) << "at " << x << ", " << y;
            }
        }
        if (height == 360)
            test::saveScreenshots(*sidebar, QStringLiteral("chrome-sidebar-short"));
        if (height == 760)
            test::saveScreenshots(*sidebar, QStringLiteral("chrome-sidebar-default"));
    }
}

// In the main window, at its minimum for each text size and at the default window: the cards
// stay at the bottom of the column, the rows scroll between them and the heading, and nothing is
// cut, at the top of the list or at its end.
TEST_F(SidebarTest, TheSidebarFitsTheWindowAtEveryTextSize)
{
    struct Case {
        TextSize::Case text;
        QSize window;
        const char *shot;
    };
    const Case cases[] = {
        {TextSize::Case::standard, QSize(1180, 760), "chrome-sidebar-window-default"},
        {TextSize::Case::standard, QSize(960, 600), nullptr},
        {TextSize::Case::large, QSize(960, 600), nullptr},
        {TextSize::Case::extraLarge, QSize(960, 600), nullptr},
        {TextSize::Case::huge, QSize(960, 600), "chrome-sidebar-window-minimum-huge"},
        {TextSize::Case::huge, QSize(1180, 760), "chrome-sidebar-window-default-huge"},
    };
    showGetStarted();
    for (const Case &c : cases) {
        const QString size = TextSize(c.text).rawValue();
        SCOPED_TRACE(testing::Message()
            << size.toStdString() << " " << c.window.width() << "×" << c.window.height());
        storeTextSize(size);
        SplitLayout window(*session, router, *stores, {}, defaults, TextSize::defaults());
        window.resize(c.window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Sidebar *sidebar = window.sidebar();
        ASSERT_NE(sidebar, nullptr);
        auto *sections = sidebar->findChild<QScrollArea *>("sidebarSections");
        ASSERT_NE(sections, nullptr);
        const auto placed = [&](const QWidget *widget) {
            return QRect(widget->mapTo(sidebar, QPoint()), widget->size());
        };
        for (const Section section : {Section::inbox, Section::settings, Section::vault}) {
            SCOPED_TRACE(rawValue(section).toStdString());
            router.setSection(section);
            test::runQueued();
            const QRect view = placed(sections->viewport());
            EXPECT_TRUE(
                test::waitUntil([&] { return view.contains(placed(sidebar->row(section))); }));
            ASSERT_TRUE(sidebar->getStartedCard()->isVisible());
            EXPECT_EQ(placed(sidebar->getStartedCard()).top(), view.bottom() + 1);
            EXPECT_LT(placed(sidebar->keloCard()).bottom(), placed(sidebar->signOutButton()).top());
            EXPECT_LE(placed(sidebar->signOutButton()).bottom(), sidebar->height() - 1);
            EXPECT_TRUE(test::fitsWithoutCuts(*sidebar));
            if (c.shot && section == Section::settings)
                test::saveScreenshots(window, QLatin1String(c.shot));
        }
    }
}

// "WORK" stays over the list however far it is scrolled; "GROW" is an item of the list, above the
// board's rows, and scrolls with them. At Huge in the smallest window, where the list scrolls.
TEST_F(SidebarTest, WorkStaysOverTheListAndGrowScrollsWithTheBoardsRows)
{
    storeTextSize(TextSize(TextSize::Case::huge).rawValue());
    SplitLayout window(*session, router, *stores, {}, defaults, TextSize::defaults());
    window.resize(window.minimumSizeHint());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Sidebar *sidebar = window.sidebar();
    ASSERT_NE(sidebar, nullptr);
    auto *sections = sidebar->findChild<QScrollArea *>("sidebarSections");
    ASSERT_NE(sections, nullptr);
    QScrollBar *bar = sections->verticalScrollBar();
    QWidget *list = sections->widget();
    QWidget *view = sections->viewport();
    PromptLabel *grow = sidebar->growHeading();
    ASSERT_TRUE(list->isAncestorOf(grow));
    ASSERT_EQ(list->findChildren<PromptLabel *>(), QList<PromptLabel *>{grow});
    ASSERT_FALSE(list->isAncestorOf(sidebar->heading()));
    const auto inList = [&](const QWidget *widget) {
        return QRect(widget->mapTo(list, QPoint()), widget->size());
    };
    const QRect growPlaced = inList(grow);
    // Just above the heading's box, as the list rests there.
    const int growPlace = grow->parentWidget()->y() - ChromeStyle::listGap;
    ASSERT_GT(bar->maximum(), growPlace) << "the list does not scroll to the board's rows";
    ASSERT_LT(sidebar->row(Section::vault)->geometry().bottom(), growPlace)
        << "a work row would still show under the heading";

    QList<int> values{0, growPlace};
    for (Section section : Sidebar::boardSections())
        values << std::min(bar->maximum(), sidebar->row(section)->y() - ChromeStyle::listGap);
    values << bar->maximum() << growPlace;
    for (const int value : values) {
        bar->setValue(value);
        test::runQueued();
        SCOPED_TRACE(testing::Message() << "scrolled to " << value);
        EXPECT_EQ(bar->value(), value);
        PromptLabel *heading = sidebar->heading();
        EXPECT_TRUE(heading->isVisible());
        EXPECT_EQ(heading->text(), "WORK");
        EXPECT_EQ(QAccessible::queryAccessibleInterface(heading)->text(QAccessible::Name), "WORK");
        // "GROW" stays where it is in the list and is drawn wherever the view reaches it.
        EXPECT_TRUE(grow->isVisible());
        EXPECT_EQ(grow->text(), "GROW");
        EXPECT_EQ(inList(grow), growPlaced);
        if (value == growPlace) {
            EXPECT_TRUE(view->rect().contains(QRect(grow->mapTo(view, QPoint()), grow->size())));
        }
    }
    ASSERT_EQ(bar->value(), growPlace);
    EXPECT_TRUE(test::fitsWithoutCuts(*sidebar));
    test::saveScreenshots(*sidebar, QStringLiteral("chrome-sidebar-grow-huge"));

    // Chosen from the Go menu, a board row is brought into view with "WORK" still over the list.
    router.setSection(Section::signalsView);
    test::runQueued();
    ASSERT_TRUE(test::waitUntil([&] {
        return view->rect().contains(
            QRect(sidebar->row(Section::signalsView)->mapTo(view, QPoint()),
                sidebar->row(Section::signalsView)->size()));
    }));
    EXPECT_EQ(sidebar->heading()->text(), "WORK");
}

// The workspace's name and plan and the KELO card's two lines are one line each at every text
// size: at Huge in the smallest window a longer one ends in "…" after whole letters, the sidebar
// is not widened for it, and each is read whole.
TEST_F(SidebarTest, TheWorkspaceLineAndTheKeloLinesAreOneLineEach)
{
    const QString longName
        = QStringLiteral("The Harbor Tea and Coffee Trading Company of the North Coast");
    service.enqueueFor(QStringLiteral("/api/v1/me"),
        Reply::data(QStringLiteral(
            R"({"agent":{"id":1,"email":"a@example.com","name":"Ann","role":"agent"},
            "workspaces":[{"id":7,"slug":"harbor","name":"%1","plan":"agency"},
            {"id":8,"slug":"eight","name":"Eight","plan":"free"}],"currentWorkspace":7})")
                        .arg(longName)
                        .toUtf8()));
    test::await(session->refreshMe());
    loadQueue(1, 2);
    storeTextSize(TextSize(TextSize::Case::huge).rawValue());
    SplitLayout window(*session, router, *stores, {}, defaults, TextSize::defaults());
    window.resize(window.minimumSizeHint());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::runQueued();
    Sidebar *sidebar = window.sidebar();
    ASSERT_NE(sidebar, nullptr);
    EXPECT_LE(sidebar->width(), SplitLayout::sidebarWidth());
    WorkspaceLine *line = sidebar->picker()->line();
    KeloCardFace *kelo = sidebar->keloCard();

    struct Case {
        const char *what;
        TLLabel *label;
        QString whole;
        bool cut; // too long for its line here
    };
    const Case cases[] = {
        {"name", line->findChild<TLLabel *>("workspaceName"), longName, true},
        {"plan", line->findChild<TLLabel *>("workspacePlan"), "Agency", false},
        {"headline", kelo->findChild<TLLabel *>("keloHeadline"), "KELO is attentive", true},
        {"waiting", kelo->findChild<TLLabel *>("keloWaiting"), "2 drafts waiting on you", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.label, nullptr);
        EXPECT_EQ(c.label->text(), c.whole);
        const QString shown = c.label->shownText();
        const QFontMetrics metrics = c.label->fontMetrics();
        // One line, its letters whole, inside the sidebar.
        EXPECT_LT(c.label->height(), 2 * metrics.lineSpacing());
        EXPECT_LE(metrics.horizontalAdvance(shown), c.label->contentsRect().width())
            << shown.toStdString();
        EXPECT_LE(QRect(c.label->mapTo(sidebar, QPoint()), c.label->size()).right(),
            sidebar->width() - 1);
        if (c.cut) {
            EXPECT_TRUE(shown.endsWith(u'\u2026')) << shown.toStdString();
            EXPECT_GT(shown.size(), 1);
            EXPECT_TRUE(c.whole.startsWith(shown.chopped(1))) << shown.toStdString();
        } else {
            EXPECT_EQ(shown, c.whole);
        }
        EXPECT_EQ(QAccessible::queryAccessibleInterface(c.label)->text(QAccessible::Name), c.whole);
    }
    EXPECT_EQ(kelo->shownHeadline(), cases[2].label->shownText());
    EXPECT_EQ(kelo->shownWaitingLine(), cases[3].label->shownText());
    // The picker and the card are read whole.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(sidebar->picker())->text(QAccessible::Name),
        longName);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(kelo)->text(QAccessible::Name),
        "KELO is attentive 2 drafts waiting on you");
    EXPECT_TRUE(test::fitsWithoutCuts(*sidebar));
    test::saveScreenshots(*sidebar, QStringLiteral("chrome-sidebar-one-line-huge"));
}

// A row's title has no line limit: a long one wraps onto as many lines as it takes, chosen
// (semibold) or not, and the row grows to hold them; nothing of it ends in "…".
TEST_F(SidebarTest, ALongTitleWraps)
{
    const QString longTitle = QStringLiteral("Knowledge base, saved replies and help articles");
    class LongTitle : public QTranslator {
    public:
        explicit LongTitle(QString title) : title_(std::move(title)) { }
        bool isEmpty() const override { return false; }
        QString translate(const char *context, const char *source, const char *, int) const override
        {
            if (qstrcmp(context, "Shell") == 0 && qstrcmp(source, "Knowledge") == 0)
                return title_;
            return {};
        }

    private:
        QString title_;
    };
    LongTitle translator(longTitle);
    QCoreApplication::installTranslator(&translator);
    const auto uninstall
        = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    ASSERT_EQ(title(Section::knowledge), longTitle);

    auto sidebar = makeSidebar();
    SidebarRow *row = sidebar->row(Section::knowledge);
    const SidebarRow *oneLine = sidebar->row(Section::reports);
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "chosen" : "not chosen");
        router.setSection(chosen ? Section::knowledge : Section::inbox);
        test::runQueued();
        const QStringList lines = row->titleLines();
        EXPECT_GE(lines.size(), 2);
        EXPECT_EQ(lines.join(u' '), longTitle);
        EXPECT_EQ(row->accessibleName(), longTitle);
        EXPECT_GE(row->height(), row->heightForWidth(row->width()));
        // The title does not widen the sidebar, nor its list.
        EXPECT_EQ(sidebar->width(), 288);
        EXPECT_LE(QRect(row->mapTo(sidebar.get(), QPoint()), row->size()).right(), 288 - 1);
        EXPECT_GE(row->height() - oneLine->height(),
            (lines.size() - 1) * QFontMetrics(TLFont::of(ChromeStyle::rowTitle)).height());
        EXPECT_TRUE(test::fitsWithoutCuts(*sidebar));
    }
    test::saveScreenshots(*sidebar, QStringLiteral("chrome-sidebar-long-title"));
}

TEST(SidebarMood, WordsAtTheBoundaries)
{
    struct Case {
        qint64 tickets;
        qint64 drafts;
        int hour;
        const char *word;
    };
    const Case cases[] = {
        {0, 0, 6, "idle"},
        {0, 0, 19, "idle"},
        {0, 0, 20, "winding down"},
        {0, 0, 5, "winding down"},
        {0, 0, 0, "winding down"},
        {1, 0, 12, "attentive"},
        {0, 1, 23, "attentive"},
        {19, 7, 12, "attentive"},
        {20, 0, 12, "flat out"},
        {0, 8, 3, "flat out"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tickets << " " << c.drafts << " " << c.hour);
        EXPECT_EQ(Sidebar::moodWord(moodFrom(c.tickets, c.drafts, c.hour)), c.word);
    }
    EXPECT_EQ(Sidebar::waitingLine(0), "Nothing waiting on you");
    EXPECT_EQ(Sidebar::waitingLine(1), "1 drafts waiting on you");
    EXPECT_EQ(Sidebar::waitingLine(12), "12 drafts waiting on you");
}

// Tab goes down the sidebar as it is drawn, also after the cards moved out of the scrolling
// list and back (a short window grown tall): the sections are one stop, at the open one, and Up
// and Down go through them; the cards come before "Sign out" under them.
TEST_F(SidebarTest, TabGoesDownTheSidebarAsItIsDrawn)
{
    auto sidebar = makeSidebar();
    sidebar->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sidebar.get()));
    router.setSection(Section::knowledge);
    for (const int height : {300, 760}) {
        sidebar->resize(288, height);
        test::runQueued();
    }
    sidebar->picker()->setFocus(Qt::TabFocusReason);
    QList<QWidget *> stops{sidebar->picker()};
    for (QWidget *stop = TLKeyboard::nextInOrder(sidebar.get(), true);
         stop && !stops.contains(stop); stop = TLKeyboard::nextInOrder(sidebar.get(), true)) {
        stops.append(stop);
        stop->setFocus(Qt::TabFocusReason);
    }
    QStringList order;
    for (QWidget *stop : std::as_const(stops)) {
        if (stop == sidebar->picker())
            order << "picker";
        else if (auto *row = qobject_cast<SidebarRow *>(stop))
            order << rawValue(row->section());
        else if (stop == sidebar->keloCard())
            order << "kelo";
        else if (stop == sidebar->signOutButton())
            order << "sign out";
        else
            order << stop->objectName();
    }
    EXPECT_EQ(order, QStringList({"picker", "knowledge", "kelo", "sign out"}));

    SidebarRow *knowledge = sidebar->row(Section::knowledge);
    knowledge->setFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        Section lands;
    };
    for (const Step step : {Step{Qt::Key_Down, Section::reports},
             Step{Qt::Key_Up, Section::knowledge}, Step{Qt::Key_Up, Section::approvals},
             Step{Qt::Key_Up, Section::inbox}, Step{Qt::Key_Up, Section::inbox}}) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(QApplication::focusWidget(), sidebar->row(step.lands))
            << rawValue(step.lands).toStdString();
    }
    // The row the keys are on is the stop Tab comes back to; the section is still Knowledge.
    EXPECT_EQ(router.section(), Section::knowledge);
    EXPECT_EQ(TLKeyboard::nextInOrder(sidebar.get(), false), sidebar->picker());
    sidebar->picker()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(TLKeyboard::nextInOrder(sidebar.get(), true), sidebar->row(Section::inbox));
}

TEST_F(SidebarTest, MoodReadsTheClock)
{
    auto sidebar = makeSidebar();
    sidebar->setClock([] { return QDateTime(QDate(2024, 5, 1), QTime(21, 0)); });
    EXPECT_EQ(sidebar->keloCard()->headline(), "KELO is winding down");
    EXPECT_EQ(sidebar->keloCard()->waitingLine(), "Nothing waiting on you");
    sidebar->setClock([] { return QDateTime(QDate(2024, 5, 1), QTime(9, 0)); });
    EXPECT_EQ(sidebar->keloCard()->headline(), "KELO is idle");
}

// Lists that could not load count nothing (the service gone or failing): no mood is read from
// them, no "Nothing waiting on you" is said, and no Get started progress of nothing done shows.
// Once they load, the card speaks again.
TEST_F(SidebarTest, ListsThatCouldNotLoadCountNothing)
{
    auto sidebar = makeSidebar();
    sidebar->setClock([] { return QDateTime(QDate(2024, 5, 1), QTime(9, 0)); });
    service.setFallback(Reply::error(503, "down", "Resting."));
    test::await(stores->inbox().load(true));
    test::await(stores->approvals().load());
    test::await(stores->onboarding().load(false, false));
    EXPECT_EQ(sidebar->keloCard()->headline(), "KELO");
    EXPECT_EQ(sidebar->keloCard()->waitingLine(), "");
    EXPECT_EQ(sidebar->keloCard()->accessibleName(), "KELO");
    EXPECT_FALSE(stores->onboarding().loaded());
    EXPECT_FALSE(sidebar->getStartedCard()->isVisible());

    loadQueue(0, 0);
    EXPECT_EQ(sidebar->keloCard()->headline(), "KELO is idle");
    EXPECT_EQ(sidebar->keloCard()->waitingLine(), "Nothing waiting on you");
}

TEST_F(SidebarTest, SignOutAsksFirst)
{
    auto sidebar = makeSidebar();
    QTest::mouseClick(sidebar->signOutButton(), Qt::LeftButton);
    TLConfirmDialog *dialog = sidebar->signOutDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->question(), "Sign out of Tolvane?");
    EXPECT_EQ(dialog->detail(), "You will need an emailed code to sign back in.");
    EXPECT_EQ(dialog->role(), TLConfirmDialog::Role::destructive);
    EXPECT_EQ(dialog->confirmButton()->text(), "Sign out");
    EXPECT_TRUE(dialog->cancelButton()->isDefault());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    QTest::mouseClick(dialog->findChild<QPushButton *>("cancelSignOut"), Qt::LeftButton);
    test::waitUntil([] { return false; }, 50);
    EXPECT_EQ(session->state(), Session::State::signedIn);
    EXPECT_TRUE(service.requests().isEmpty());

    // Even a service that cannot be reached does not keep the device signed in.
    service.route("DELETE", "/api/v1/devices/me", Reply::error(503, "down", "Down"));
    QTest::mouseClick(sidebar->signOutButton(), Qt::LeftButton);
    dialog = sidebar->signOutDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton *>("confirmSignOut"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return session->state() == Session::State::signedOut; }));
    EXPECT_EQ(sent(), QStringList({"DELETE /api/v1/devices/me"}));
}

// The sign-out question says what goes with the sign-out: the replies being written, in any
// workspace, only when there are some.
TEST_F(SidebarTest, SignOutSaysWhenRepliesBeingWrittenGoWithIt)
{
    const QString asked = QStringLiteral("You will need an emailed code to sign back in.");
    struct Case {
        const char *name;
        QList<std::pair<qint64, QString>> kept; // workspace and words, each another ticket
        QString detail;
    };
    const Case cases[] = {
        {"none", {}, asked},
        {"only blanks", {{7, QStringLiteral("  \n")}}, asked},
        {"one", {{7, QStringLiteral("Your parcel ships today.")}},
            asked + " The reply you are writing will be discarded."},
        {"two workspaces'", {{7, QStringLiteral("Thanks!")}, {8, QStringLiteral("On its way.")}},
            asked + " The 2 replies you are writing will be discarded."},
    };
    auto sidebar = makeSidebar();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UnsentReplies &writing = session->unsentReplies();
        writing.clear();
        qint64 ticket = 40;
        for (const auto &[workspace, words] : c.kept)
            writing.keep(workspace, ++ticket, UnsentReply{words});
        QTest::mouseClick(sidebar->signOutButton(), Qt::LeftButton);
        TLConfirmDialog *dialog = sidebar->signOutDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->detail(), c.detail);
        QTest::mouseClick(dialog->findChild<QPushButton *>("cancelSignOut"), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return !sidebar->signOutDialog(); }));
    }
    EXPECT_EQ(session->state(), Session::State::signedIn);
}

} // namespace sidebar_test
} // namespace tolvane
