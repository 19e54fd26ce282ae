#include "app/design/draft_names.h"
#include "app/design/text_size.h"
#include "app/thread/thread_toolbar.h"
#include "tests/app/thread/thread_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/print_qt.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {
namespace thread_toolbar_test {

const QString ticketPath = QStringLiteral("/api/v1/app/tickets/42");

class ThreadToolbarTest : public test::ThreadTest {
protected:
    QToolButton *item(const char *name) const
    {
        return toolbar->findChild<QToolButton *>(QLatin1String(name));
    }

    // The entries of a menu as a listener hears them: "title", or "title ✓" for one said to be
    // checked, which is the one drawn with the mark.
    static QStringList entries(QMenu *menu)
    {
        QStringList out;
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; list && i < list->childCount(); ++i) {
            QAccessibleInterface *item = list->child(i);
            const bool checked = item->state().checked;
            EXPECT_EQ(checked, menu->actions().value(i)->isChecked());
            out.append(item->text(QAccessible::Name) + (checked ? " \u2713" : ""));
        }
        return out;
    }

    void make()
    {
        toolbar = std::make_unique<ThreadToolbar>(store.get());
        toolbar->resize(1100, 40);
        toolbar->show();
    }

    std::unique_ptr<ThreadToolbar> toolbar;
};

TEST_F(ThreadToolbarTest, ShowsNothingBeforeTheThreadLoads)
{
    make();
    for (const char *name : {"statusButton", "spamButton", "priorityButton", "assignButton",
             "fundButton", "refreshButton"})
        EXPECT_FALSE(item(name)->isVisible()) << name;
}

// The titles follow the ticket, and so does which item of the priority and assign menus is
// current: drawn with its mark and said checked to a listener. "Unassigned" never carries the
// mark, the ticket unassigned or not.
TEST_F(ThreadToolbarTest, TitlesAndCheckmarksFollowTheTicket)
{
    struct TicketCase {
        QByteArray fields;
        QString status;
        QString spam;
        QString priority;
        QStringList priorityEntries;
        QString assign;
        QStringList assignEntries;
    };
    const QStringList normalChecked{"Urgent", "High", "Normal \u2713", "Low"};
    const QStringList noneChecked{"Urgent", "High", "Normal", "Low"};
    const TicketCase cases[] = {
        {",\"status\":\"active\"", "Close", "Spam", "Priority: Normal", normalChecked, "Assign",
            {"Unassigned", "Ann", "Bo"}},
        {",\"status\":\"closed\",\"spam\":true,\"priority\":\"URGENT\",\"assignee\":{\"id\":6,"
         "\"name\":\"Bo\"}",
            "Reopen", "Not spam", "Priority: Urgent", noneChecked, "Assigned: Bo",
            {"Unassigned", "Ann", "Bo \u2713"}},
        {",\"status\":\"pending\",\"spam\":false,\"priority\":\"on "
         "hold\",\"assignee\":{\"id\":9,\"name\":\"Cy\"}",
            "Close", "Spam", "Priority: On Hold", noneChecked, "Assigned: Cy",
            {"Unassigned", "Ann", "Bo"}},
        {",\"priority\":\"high\",\"assignee\":{\"id\":5}", "Close", "Spam", "Priority: High",
            {"Urgent", "High \u2713", "Normal", "Low"}, "Assign",
            {"Unassigned", "Ann \u2713", "Bo"}},
    };
    service.route(QStringLiteral("GET"), ticketPath + QStringLiteral("/assignable"),
        test::Reply::data(
            R"([{"id":5,"name":"Ann","email":"a@x.test"},{"id":6,"name":"Bo","email":"b@x.test"}])"));
    test::await(store->loadAssignable());
    make();
    for (const TicketCase &c : cases) {
        loadThread(test::threadJson(c.fields));
        EXPECT_EQ(item("statusButton")->text(), c.status) << c.fields.toStdString();
        EXPECT_EQ(item("spamButton")->text(), c.spam);
        EXPECT_EQ(item("priorityButton")->text(), c.priority);
        EXPECT_EQ(entries(toolbar->priorityMenu()), c.priorityEntries);
        EXPECT_EQ(item("assignButton")->text(), c.assign);
        EXPECT_EQ(entries(toolbar->assignMenu()), c.assignEntries);
        // Nor is it said as a mark not set.
        EXPECT_FALSE(toolbar->assignMenu()->actions().value(0)->isCheckable());
    }
}

// Every item that writes the ticket (Close or Reopen, Spam or Not spam, the priority, Assign,
// Fund) names to a listener the ticket it writes, as the ticket was last read: a subject changed
// by the service is the one heard after the next read.
TEST_F(ThreadToolbarTest, EveryItemThatWritesNamesItsTicket)
{
    make();
    toolbar->setCanFund(true);
    const QList<test::DecisionObject> table{{QStringLiteral("a toolbar item"),
        [this](QWidget *control) { return toolbar->isAncestorOf(control); },
        [this](QWidget *) {
            return store->ticket() ? QStringList{TLDraftNames::spokenPart(store->ticket()->subject)}
                                   : QStringList();
        }}};
    struct ReadCase {
        QByteArray subject;
        QByteArray fields;
    };
    const ReadCase reads[] = {
        {"Order #4821 arrived damaged", R"("status":"active")"},
        {"Order #4821 arrived damaged (again)",
            R"("status":"closed","spam":true,"assignee":{"id":5,"name":"Ann"})"},
        // A subject as long as a mail: named, not read out whole.
        {QByteArray("Where is my order? ").repeated(2'000), R"("status":"active")"},
    };
    for (const ReadCase &read : reads) {
        SCOPED_TRACE(read.subject.left(40).toStdString());
        loadThread(test::Reply::data(QByteArray(R"({"ticket":{"id":42,"subject":")") + read.subject
            + R"(",)" + read.fields + R"(},"timeline":[],"pendingDrafts":[]})"));
        QStringList walked;
        for (const test::DecisionControl &found : test::decisionControlsInWindows())
            walked.append(found.control->objectName());
        walked.sort();
        EXPECT_EQ(walked,
            QStringList(
                {"assignButton", "fundButton", "priorityButton", "spamButton", "statusButton"}));
        EXPECT_EQ(test::decisionNameFindings(table), QStringList());
        for (const test::DecisionControl &found : test::decisionControlsInWindows())
            EXPECT_LT(found.heard.size(), 4 * TLDraftNames::spokenLength)
                << found.where.toStdString();
    }
}

TEST_F(ThreadToolbarTest, EveryItemSendsItsOwnRequest)
{
    service.route(QStringLiteral("PATCH"), ticketPath, test::okJson());
    service.route(QStringLiteral("POST"), ticketPath + QStringLiteral("/reopen"), test::okJson());
    service.route(QStringLiteral("GET"), ticketPath + QStringLiteral("/assignable"),
        test::Reply::data(R"([{"id":5,"name":"Ann","email":"a@x.test"}])"));
    test::await(store->loadAssignable());
    loadThread(test::threadJson(
        ",\"status\":\"active\",\"priority\":\"high\",\"assignee\":{\"id\":5,\"name\":\"Ann\"}"));
    make();
    const auto trigger = [this](QMenu *menu, const QString &name) {
        menu->findChild<QAction *>(name) ? menu->findChild<QAction *>(name)->trigger()
                                         : ADD_FAILURE() << name.toStdString();
    };
    QTest::mouseClick(item("statusButton"), Qt::LeftButton);
    QTest::mouseClick(item("spamButton"), Qt::LeftButton);
    trigger(toolbar->priorityMenu(), QStringLiteral("priority:high")); // the current value too
    trigger(toolbar->priorityMenu(), QStringLiteral("priority:low"));
    trigger(toolbar->assignMenu(), QStringLiteral("assign:5")); // the current assignee too
    trigger(toolbar->assignMenu(), QStringLiteral("assign:none"));
    ASSERT_TRUE(test::waitUntil([&] { return writes().size() == 6; }));
    QStringList sent = writes();
    std::sort(sent.begin(), sent.end());
    QStringList expected{
        "PATCH /api/v1/app/tickets/42 {\"status\":\"closed\"}",
        "PATCH /api/v1/app/tickets/42 {\"spam\":true}",
        "PATCH /api/v1/app/tickets/42 {\"priority\":\"high\"}",
        "PATCH /api/v1/app/tickets/42 {\"priority\":\"low\"}",
        "PATCH /api/v1/app/tickets/42 {\"assignee\":\"5\"}",
        "PATCH /api/v1/app/tickets/42 {\"assignee\":null}",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sent, expected);

    // A closed ticket offers Reopen, which posts to its own path.
    loadThread(test::threadJson(",\"status\":\"closed\""));
    QTest::mouseClick(item("statusButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return writes().size() == 7; }));
    EXPECT_EQ(writes().last(), QStringLiteral("POST /api/v1/app/tickets/42/reopen"));
}

TEST_F(ThreadToolbarTest, FundIsOfferedOnlyWithCanFundAndTellsTheHost)
{
    loadThread(test::threadJson(",\"status\":\"active\""));
    make();
    EXPECT_FALSE(item("fundButton")->isVisible());
    int funds = 0;
    QObject::connect(toolbar.get(), &ThreadToolbar::fund, [&funds] { ++funds; });
    toolbar->setCanFund(true);
    EXPECT_TRUE(item("fundButton")->isVisible());
    EXPECT_EQ(item("fundButton")->text(), QStringLiteral("Fund"));
    QTest::mouseClick(item("fundButton"), Qt::LeftButton);
    EXPECT_EQ(funds, 1);
    toolbar->setFunded(true);
    EXPECT_EQ(item("fundButton")->text(), QStringLiteral("Funded"));
    EXPECT_FALSE(item("fundButton")->isEnabled());
}

TEST_F(ThreadToolbarTest, RefreshShowsItsProgressThenTheStampThenRefreshAgain)
{
    store->setRefreshStampDuration(200);
    loadThread(test::threadJson(",\"status\":\"active\""));
    make();
    int refreshed = 0;
    QObject::connect(toolbar.get(), &ThreadToolbar::refreshed, [&refreshed] { ++refreshed; });
    service.route(
        QStringLiteral("GET"), ticketPath, test::threadJson(",\"status\":\"active\"").after(100));
    QTest::mouseClick(item("refreshButton"), Qt::LeftButton);
    EXPECT_EQ(item("refreshButton")->text(), QStringLiteral("Refreshing\u2026"));
    EXPECT_FALSE(item("refreshButton")->isEnabled());
    QTest::mouseClick(item("refreshButton"), Qt::LeftButton); // disabled: nothing
    ASSERT_TRUE(test::waitUntil([&] { return refreshed == 1; }));
    EXPECT_EQ(item("refreshButton")->text(), QStringLiteral("Up to date"));
    ASSERT_TRUE(test::waitUntil(
        [&] { return item("refreshButton")->text() == QStringLiteral("Refresh"); }));
    EXPECT_EQ(requestCount(QStringLiteral("GET"), ticketPath), 2);

    // A failed reload goes straight back to "Refresh", and the host still hears of it.
    service.route(QStringLiteral("GET"), ticketPath, test::Reply::error(500, "x", "Down"));
    QTest::mouseClick(item("refreshButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return refreshed == 2; }));
    EXPECT_EQ(item("refreshButton")->text(), QStringLiteral("Refresh"));
}

TEST_F(ThreadToolbarTest, Screenshots)
{
    loadThread(test::threadJson(
        ",\"status\":\"active\",\"priority\":\"urgent\",\"assignee\":{\"id\":5,\"name\":\"Ann\"}"));
    make();
    toolbar->setCanFund(true);
    toolbar->setAutoFillBackground(true);
    toolbar->resize(toolbar->sizeHint());
    test::saveScreenshots(*toolbar, QStringLiteral("thread-toolbar"));
    EXPECT_TRUE(test::fitsWithoutCuts(*toolbar));
}

// The toolbar at the top of a column, as a conversation holds it.
ThreadToolbar *atopColumn(QWidget &holder, ThreadStore *store)
{
    auto *column = new QVBoxLayout(&holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto *toolbar = new ThreadToolbar(store);
    column->addWidget(toolbar);
    column->addStretch(1);
    return toolbar;
}

// A narrow conversation: the items keep their whole titles (a priority, a teammate's name) and
// wrap onto more lines instead of being cut in the middle of a word.
TEST_F(ThreadToolbarTest, ItemsWrapWholeWhereTheConversationIsNarrow)
{
    loadThread(test::threadJson(",\"status\":\"active\",\"priority\":\"normal\","
                                "\"assignee\":{\"id\":5,\"name\":\"Malik Osei\"}"));
    QWidget holder;
    ThreadToolbar *shown = atopColumn(holder, store.get());
    holder.show();
    const auto heightAt = [&](int width) {
        holder.resize(width, 400);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return shown->height();
    };
    for (const int width : {900, 300, 180}) {
        SCOPED_TRACE(width);
        heightAt(width);
        EXPECT_TRUE(test::fitsWithoutCuts(holder));
        // Whole where a line holds it; narrower than the title, it ends in "…" inside the pane.
        auto *assign = shown->findChild<QToolButton *>(QStringLiteral("assignButton"));
        EXPECT_EQ(assign->text(), QStringLiteral("Assigned: Malik Osei"));
        EXPECT_EQ(assign->width() >= assign->sizeHint().width(), width > 180);
        EXPECT_LE(shown->width(), width);
    }
    // One line where there is room, more where there is not.
    const int oneLine = heightAt(900);
    EXPECT_GT(heightAt(180), 2 * oneLine);
    test::saveScreenshots(holder, QStringLiteral("thread-toolbar-narrow"));
}

// A teammate's name longer than any line is cut with "…" in the room its item has: the toolbar
// never holds the conversation wider than its pane, and a reader hears the whole title.
TEST_F(ThreadToolbarTest, ANameLongerThanTheRowIsCutToItsRoom)
{
    const QString name = QStringLiteral("ab").repeated(1'000);
    loadThread(test::threadJson(
        QByteArray(",\"status\":\"active\",\"priority\":\"normal\",\"assignee\":{\"id\":5,"
                   "\"name\":\"")
        + name.toUtf8() + "\"}"));
    QWidget holder;
    ThreadToolbar *shown = atopColumn(holder, store.get());
    holder.resize(360, 300);
    holder.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto *assign = shown->findChild<QToolButton *>(QStringLiteral("assignButton"));
    ASSERT_NE(assign, nullptr);
    EXPECT_EQ(holder.width(), 360);
    EXPECT_LE(shown->width(), 360);
    EXPECT_LE(assign->geometry().right(), shown->width());
    EXPECT_EQ(assign->accessibleName(), QStringLiteral("Assigned: ") + name);
    test::saveScreenshots(holder, QStringLiteral("thread-toolbar-long-name"));
}

// No teammate's name holds the toolbar wider than the conversation's pane, at any text size: in
// the smallest window at Huge the pane is 435 points, and a 49-character name ends in "…" there.
TEST_F(ThreadToolbarTest, NoNameHoldsTheToolbarWiderThanItsPane)
{
    const test::TempHome home; // the text size set here is this test's only
    const QString names[] = {
        QStringLiteral("Maximiliana Aurelias Konstantinopoulou-Wettergren"),
        QStringLiteral("M").repeated(49),
    };
    for (const TextSize::Case size : {TextSize::Case::standard, TextSize::Case::huge}) {
        TextSize::defaults().setText(
            QLatin1String(TextSize::defaultsKey), TextSize(size).rawValue());
        for (const QString &name : names) {
            SCOPED_TRACE((TextSize(size).rawValue() + u' ' + name).toStdString());
            loadThread(test::threadJson(
                QByteArray(",\"status\":\"active\",\"assignee\":{\"id\":5,\"name\":\"")
                + name.toUtf8() + "\"}"));
            QWidget holder;
            ThreadToolbar *shown = atopColumn(holder, store.get());
            holder.resize(435, 300);
            holder.show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_LE(shown->minimumSizeHint().width(), 435);
            EXPECT_EQ(holder.width(), 435);
            EXPECT_LE(shown->width(), 435);
            auto *assign = shown->findChild<QToolButton *>(QStringLiteral("assignButton"));
            ASSERT_NE(assign, nullptr);
            EXPECT_LE(assign->geometry().right(), shown->width());
        }
    }
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

} // namespace thread_toolbar_test
} // namespace tolvane
