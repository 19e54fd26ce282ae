// What a screen reader learns of the controls the project draws itself: role, name, state,
// actions and key bindings through QAccessible, and failures announced as alerts.

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/copy_button.h"
#include "app/design/figures/report_table.h"
#include "app/design/form_field.h"
#include "app/design/label.h"
#include "app/design/plain_text.h"
#include "app/design/segmented.h"
#include "core/util/graphemes.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/awkward_texts.h"
#include "tests/support/bus_client.h"
#include "tests/support/design_fixture.h"
#include "tests/support/fake_a11y_status.h"
#include "tests/support/hang_guard.h"
#include "tests/support/long_mail.h"
#include "tests/support/manual_clock.h"
#include "tests/support/reader_on_bus.h"
#include "tests/support/wait.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtDBus/QDBusServiceWatcher>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

namespace tolvane {
namespace accessibility_test {

// A painted row as screens write them: a button class without a meta-object of its own.
class PaintedRow : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent *) override { }
};

class Accessibility : public test::DesignTest {
protected:
    // A field in `window`, shown, with nothing waiting to be said.
    static QLineEdit *shownField(QWidget &window)
    {
        auto *column = new QVBoxLayout(&window);
        auto *field = new QLineEdit;
        column->addWidget(field);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(test::waitUntil([] { return !TLAccessible::repeatPending(); }));
        return field;
    }
    // A burst of events for a reader: the field's cursor moved `events` times.
    static void burst(QLineEdit *field, int events)
    {
        for (int i = 0; i < events; ++i) {
            QAccessibleTextCursorEvent moved(field, i);
            TLAccessible::deliver(&moved);
        }
    }
};

TEST_F(Accessibility, OurControlsSayWhatTheyAreAndWhatTheyDo)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *row = new PaintedRow(&window);
    row->setText(QStringLiteral("&Inbox"));
    column->addWidget(row);
    auto *button = new TLButton(QStringLiteral("Approve and send"));
    column->addWidget(button);
    auto *segments = new TLSegmented;
    segments->setAccessibleName(QStringLiteral("Filter"));
    QAbstractButton *open = segments->addSegment(QStringLiteral("Open"), QStringLiteral("open"));
    segments->addSegment(QStringLiteral("Closed"), QStringLiteral("closed"));
    segments->setCurrentValue(QStringLiteral("open"));
    column->addWidget(segments);
    window.show();

    struct Case {
        QWidget *widget;
        QAccessible::Role role;
        const char *name;
        const char *action;
    };
    const Case cases[] = {
        // A row's own text, without the mnemonic marker; pressed like a button.
        {row, QAccessible::Button, "Inbox", "Press"},
        {button, QAccessible::Button, "Approve and send", "Press"},
        // A segment is one choice of several, toggled.
        {open, QAccessible::RadioButton, "Open", "Toggle"},
        {segments, QAccessible::Grouping, "Filter", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(test::roleName(iface->role()), test::roleName(c.role));
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(c.name));
        QAccessibleActionInterface *actions = iface->actionInterface();
        ASSERT_NE(actions, nullptr);
        if (c.action) {
            EXPECT_TRUE(actions->actionNames().contains(QString::fromLatin1(c.action)))
                << actions->actionNames().join(u',').toStdString();
        }
    }
    // The chosen segment is checked; pressing it through the interface presses the control.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(open)->state().checked);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(test::waitUntil([&] { return !clicked.isEmpty(); }));

    // A role given later counts: properties are read when asked.
    TLAccessible::setRole(row, QAccessible::PageTab);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(row)->role(), QAccessible::PageTab);
}

TEST_F(Accessibility, SelectionAndKeyBindingsAreExposed)
{
    test::AccessibleEventLog log;
    QWidget window;
    auto *row = new PaintedRow(&window);
    row->setText(QStringLiteral("Approvals"));
    auto *approve = new TLButton(QStringLiteral("Approve"), {}, &window);
    window.show();

    QAccessibleInterface *rowFace = QAccessible::queryAccessibleInterface(row);
    EXPECT_FALSE(rowFace->state().selectable) << "only items that can be selected say so";
    TLAccessible::setSelected(row, true);
    EXPECT_TRUE(rowFace->state().selectable);
    EXPECT_TRUE(rowFace->state().selected);
    TLAccessible::setSelected(row, true); // no change, no event
    TLAccessible::setSelected(row, false);
    EXPECT_FALSE(rowFace->state().selected);
    int stateChanges = 0;
    for (const auto &entry : log.entries())
        stateChanges += entry.type == QAccessible::StateChanged && entry.object == row;
    EXPECT_EQ(stateChanges, 2);

    QAccessibleInterface *approveFace = QAccessible::queryAccessibleInterface(approve);
    const QString press = QAccessibleActionInterface::pressAction();
    EXPECT_TRUE(approveFace->actionInterface()->keyBindingsForAction(press).isEmpty());
    TLAccessible::setKeyBinding(approve, QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_EQ(approveFace->actionInterface()->keyBindingsForAction(press),
        QStringList{QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText)});
    EXPECT_EQ(approveFace->text(QAccessible::Accelerator),
        QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText));
    TLAccessible::setKeyBinding(approve, QKeySequence());
    EXPECT_TRUE(approveFace->actionInterface()->keyBindingsForAction(press).isEmpty());
}

TEST_F(Accessibility, FailuresAreAnnouncedOnceEachTimeTheyShowOrChange)
{
    test::AccessibleEventLog log;
    QWidget window;
    auto *failure = new QWidget(&window);
    failure->hide();
    window.show();

    // Named before it shows: announced as it comes on screen, with its own text.
    TLAccessible::announce(failure, QStringLiteral("That code is not right."));
    EXPECT_TRUE(log.spoken().isEmpty()) << "nothing is said of a hidden failure";
    failure->show();
    EXPECT_EQ(log.spoken(), QStringList{"That code is not right."});
    EXPECT_EQ(QAccessible::queryAccessibleInterface(failure)->role(), QAccessible::AlertMessage);

    // The same text written again (a screen refreshing) says nothing; a new one is said.
    log.clear();
    TLAccessible::announce(failure, QStringLiteral("That code is not right."));
    EXPECT_TRUE(log.spoken().isEmpty());
    TLAccessible::announce(failure, QStringLiteral("Too many tries. Wait a minute."));
    EXPECT_EQ(log.spoken(), QStringList{"Too many tries. Wait a minute."});

    // Shown again later, it is said again.
    log.clear();
    failure->hide();
    failure->show();
    EXPECT_EQ(log.spoken(), QStringList{"Too many tries. Wait a minute."});

    // A failure without words is no alert, however it got none: on screen it is heard as nothing
    // (a reader would say an alert with nothing in it as an empty notification), and words of
    // nothing but blanks are never said.
    const auto sayBlank = std::initializer_list<std::pair<const char *, std::function<void()>>>{
        {"announced empty", [&] { TLAccessible::announce(failure, QString()); }},
        {"announced blank", [&] { TLAccessible::announce(failure, QStringLiteral(" \n ")); }},
        {"an empty alert", [&] { TLAccessible::setAlert(failure, QString()); }},
        {"a told alert of nothing", [&] { TLAccessible::setToldAlert(failure, QString()); }},
        {"blank words in the window",
            [&] { TLAccessible::announceInWindow(failure, QStringLiteral("  ")); }},
        {"blank words after a landing",
            [&] { TLAccessible::announceAfterLanding(failure, QStringLiteral("\t")); }},
    };
    for (const auto &[what, blank] : sayBlank) {
        SCOPED_TRACE(what);
        failure->hide();
        log.clear();
        blank();
        failure->show();
        test::runQueued();
        EXPECT_EQ(log.spoken(), QStringList());
        for (const test::AccessibleEventLog::Entry &entry : log.entries())
            EXPECT_FALSE(entry.type == QAccessible::ObjectShow && entry.name.trimmed().isEmpty());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(failure);
        if (iface->text(QAccessible::Name).trimmed().isEmpty()) {
            EXPECT_NE(iface->role(), QAccessible::AlertMessage);
            EXPECT_NE(iface->role(), QAccessible::Notification);
        }
    }
}

TEST_F(Accessibility, ConfirmationsAreSpokenWithoutChangingWhatShowsThem)
{
    test::AccessibleEventLog log;
    test::ManualClock clock;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *copy = new CopyButton(QStringLiteral("AB12"), QStringLiteral("Copy"));
    copy->setClock(clock);
    column->addWidget(copy);
    auto *none = new QLabel(QStringLiteral("No matches"));
    none->hide();
    column->addWidget(none);
    TLAccessible::setStatus(none);
    window.show();

    // "Copied" is said as the button says it, and the button stays a button.
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(log.spoken(), QStringList{"Copied"});
    EXPECT_EQ(QAccessible::queryAccessibleInterface(copy)->role(), QAccessible::Button);
    // A status is said each time it appears, also with the same text as before.
    log.clear();
    none->show();
    none->hide();
    none->show();
    EXPECT_EQ(log.spoken(), (QStringList{"No matches", "No matches"}));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(none)->role(), QAccessible::StaticText);
}

// Words said during a burst of events, which a reader flooded with them would drop, wait until the
// events have quieted down and are said then, once; words said in the quiet, also just before a
// burst, are said at once and never again. Words that wait keep their order.
TEST_F(Accessibility, WordsSaidInABurstOfEventsAreSaidOnceItIsQuiet)
{
    test::AccessibleEventLog log;
    QWidget window;
    QLineEdit *field = shownField(window);
    struct Case {
        const char *name;
        int before;
        int after;
        bool waits;
    };
    for (const Case &c : {Case{"in the quiet", 3, 3, false},
             Case{"just before a burst", 3, 60, false}, Case{"in a burst", 60, 60, true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::waitUntil([] { return !TLAccessible::repeatPending(); }));
        log.clear();
        burst(field, c.before);
        TLAccessible::announceInWindow(field, QStringLiteral("The key was rotated"));
        TLAccessible::announceInWindow(field, QStringLiteral("Its secret is shown"));
        burst(field, c.after);
        EXPECT_EQ(log.spoken().isEmpty(), c.waits);
        ASSERT_TRUE(test::waitUntil([] { return !TLAccessible::repeatPending(); }));
        test::runQueued();
        EXPECT_EQ(log.spoken(), (QStringList{"The key was rotated", "Its secret is shown"}));
    }
}

// A reader takes in a burst's events one by one, asking the program about each, and prunes what
// reached it meanwhile: words said in a burst wait for the quiet and for a reader to have taken
// the burst in (a reject's landing sends 150 events), and are said once.
TEST_F(Accessibility, WordsAfterABurstWaitUntilAReaderTookItIn)
{
    test::AccessibleEventLog log;
    QWidget window;
    QLineEdit *field = shownField(window);
    log.clear();
    QElapsedTimer since;
    since.start();
    constexpr int events = 150;
    burst(field, events);
    TLAccessible::announceInWindow(field, QStringLiteral("Rejected"));
    ASSERT_TRUE(test::waitUntil([&] { return !log.spoken().isEmpty(); }));
    // A reader takes in an event in 3 to 5 ms.
    EXPECT_GE(since.elapsed(), events * 5);
    test::runQueued();
    EXPECT_EQ(log.spoken(), QStringList{"Rejected"});
}

// A painted table reads as a table: a header row, then each row's cells, each with its text and
// place; a value drawn as a bar reads as its value.
TEST_F(Accessibility, PaintedTablesAndValuesReachTheTree)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *table = new ReportTable({{QStringLiteral("Channel")}, {QStringLiteral("Tickets"), true}},
        {{{QStringLiteral("Email")}, {QStringLiteral("12")}},
            {{QStringLiteral("Chat"), TL::accent}, {QString()}}});
    table->setTableName(QStringLiteral("By channel"));
    column->addWidget(table);
    auto *bar = new QWidget;
    bar->setAccessibleName(QStringLiteral("Progress"));
    TLAccessible::setValue(bar, QAccessible::ProgressBar, 2, 0, 5, QStringLiteral("2 of 5 done"));
    column->addWidget(bar);
    window.resize(400, 300);
    window.show();

    QAccessibleInterface *grid = nullptr;
    for (QWidget *widget : table->findChildren<QWidget *>()) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        if (iface && iface->role() == QAccessible::Table)
            grid = iface;
    }
    ASSERT_NE(grid, nullptr) << "the grid is no table";
    QAccessibleTableInterface *cells = grid->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 2);
    EXPECT_EQ(cells->columnCount(), 2);
    EXPECT_EQ(grid->childCount(), 6) << "the header and two rows of two";
    struct Case {
        int row;
        int column;
        QAccessible::Role role;
        const char *text;
    };
    const Case expected[] = {
        {-1, 0, QAccessible::ColumnHeader, "Channel"},
        {-1, 1, QAccessible::ColumnHeader, "Tickets"},
        {0, 0, QAccessible::Cell, "Email"},
        {0, 1, QAccessible::Cell, "12"},
        {1, 0, QAccessible::Cell, "Chat"},
        {1, 1, QAccessible::Cell, ""},
    };
    for (const Case &c : expected) {
        SCOPED_TRACE(c.text);
        QAccessibleInterface *cell = cells->cellAt(c.row, c.column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), c.role);
        EXPECT_EQ(cell->text(QAccessible::Name), QString::fromUtf8(c.text));
        EXPECT_EQ(cell->parent()->object(), grid->object());
        EXPECT_GE(grid->indexOfChild(cell), 0);
        EXPECT_EQ(grid->child(grid->indexOfChild(cell)), cell);
        EXPECT_FALSE(cell->rect().isEmpty()) << "a cell has its place on screen";
        if (c.row >= 0) {
            const QList<QAccessibleInterface *> headers
                = cell->tableCellInterface()->columnHeaderCells();
            ASSERT_EQ(headers.size(), 1);
            EXPECT_EQ(headers.first(), cells->cellAt(-1, c.column));
        }
    }

    QAccessibleInterface *value = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(value->valueInterface(), nullptr);
    EXPECT_EQ(value->role(), QAccessible::ProgressBar);
    EXPECT_EQ(value->valueInterface()->currentValue().toDouble(), 2);
    EXPECT_EQ(value->valueInterface()->maximumValue().toDouble(), 5);
    EXPECT_EQ(value->text(QAccessible::Value), "2 of 5 done");
    EXPECT_EQ(test::accessibilityFindings(&window), QStringList());
}

// A table is one Tab stop that the arrows move within cell by cell, each cell said as the focus
// (the reader says its column's title with it), and its ring drawn there; Tab leaves it, and
// comes back to the cell the keys were on.
TEST_F(Accessibility, ATableIsOneTabStopReadCellByCell)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *before = new QPushButton(QStringLiteral("Before"));
    column->addWidget(before);
    QList<QList<ReportTable::Cell>> rows;
    for (int r = 0; r < 40; ++r)
        rows.append({{QStringLiteral("Day %1").arg(r + 1)}, {QString::number(r * 3)}});
    auto *table = new ReportTable({{QStringLiteral("Date")}, {QStringLiteral("New"), true}}, rows);
    table->setTableName(QStringLiteral("By day"));
    auto *page = new QWidget;
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->addWidget(table);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    column->addWidget(scroll);
    auto *after = new QPushButton(QStringLiteral("After"));
    column->addWidget(after);
    window.resize(360, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QWidget *grid = nullptr;
    for (QWidget *widget : table->findChildren<QWidget *>()) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        if (iface && iface->role() == QAccessible::Table)
            grid = widget;
    }
    ASSERT_NE(grid, nullptr);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("By day"));
    QAccessibleTableInterface *cells = iface->tableInterface();
    ASSERT_NE(cells, nullptr);

    const auto focusedCell = [&]() -> QString {
        for (int r = 0; r < cells->rowCount(); ++r) {
            for (int c = 0; c < cells->columnCount(); ++c) {
                if (cells->cellAt(r, c)->state().focused)
                    return cells->cellAt(r, c)->text(QAccessible::Name);
            }
        }
        return QStringLiteral("(none)");
    };
    test::AccessibleEventLog events;
    // The cell each step says, as the focus event's child of the table.
    const auto saidCell = [&]() -> QString {
        QCoreApplication::processEvents();
        for (auto it = events.delivered().crbegin(); it != events.delivered().crend(); ++it) {
            if (it->type != QAccessible::Focus)
                continue;
            if (it->object != grid || it->child < 0)
                return QStringLiteral("(not a cell)");
            QAccessibleInterface *cell = iface->child(it->child);
            return cell ? cell->text(QAccessible::Name) : QStringLiteral("(no such cell)");
        }
        return QStringLiteral("(nothing)");
    };
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_EQ(saidCell(), QStringLiteral("Day 1"));
    EXPECT_EQ(focusedCell(), QStringLiteral("Day 1"));
    EXPECT_GT(test::focusRingPixels(grid), 0);

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *said;
    };
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, "Day 2"},
        {Qt::Key_Right, Qt::NoModifier, "3"},
        {Qt::Key_Right, Qt::NoModifier, "3"}, // the last column holds
        {Qt::Key_Home, Qt::NoModifier, "Day 2"},
        {Qt::Key_End, Qt::ControlModifier, "117"},
        {Qt::Key_Down, Qt::NoModifier, "117"}, // the last row holds
        {Qt::Key_Home, Qt::ControlModifier, "Day 1"},
        {Qt::Key_Up, Qt::NoModifier, "Day 1"},
        {Qt::Key_End, Qt::ControlModifier, "117"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(QTest::toString(step.key));
        QTest::keyClick(grid, step.key, step.modifiers);
        EXPECT_EQ(focusedCell(), QString::fromUtf8(step.said));
        EXPECT_EQ(saidCell(), QString::fromUtf8(step.said));
    }
    // The last row, far below the page's first screen, was scrolled into view.
    const QRect last = cells->cellAt(39, 1)->rect();
    const QRect viewport(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
    EXPECT_TRUE(viewport.contains(last)) << "the cell the keys are on shows";

    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus()) << "Tab leaves the table whatever cell it is on";
    QTest::keyClick(after, Qt::Key_Backtab);
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_EQ(saidCell(), QStringLiteral("117")) << "back where the keys were";
    EXPECT_EQ(events.orderFindings(), QStringList());
}

// A drop-down list is named for what it chooses, as a reader on this desktop reads it: the name
// given, else its label's; its current item is its value.
TEST_F(Accessibility, ADropDownListIsNamedForWhatItChooses)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *named = new QComboBox;
    named->addItems({QStringLiteral("Billing"), QStringLiteral("Shipping")});
    named->setAccessibleName(QStringLiteral("Category"));
    column->addWidget(named);
    auto *label = new QLabel(QStringLiteral("Default channel"));
    auto *labelled = new QComboBox;
    labelled->addItem(QStringLiteral("#support"));
    label->setBuddy(labelled);
    column->addWidget(label);
    column->addWidget(labelled);
    window.show();

    QAccessibleInterface *first = QAccessible::queryAccessibleInterface(named);
    EXPECT_EQ(first->role(), QAccessible::ComboBox);
    EXPECT_EQ(first->text(QAccessible::Name), "Category");
    EXPECT_EQ(first->text(QAccessible::Value), "Billing");
    named->setCurrentIndex(1);
    EXPECT_EQ(first->text(QAccessible::Value), "Shipping");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(labelled)->text(QAccessible::Name),
        "Default channel");
    EXPECT_EQ(test::accessibilityFindings(&window), QStringList());
}

// A screen reader says a closed drop-down list's new value as the item selected in its list, and
// reads its value on arrival from its text (the toolkit gives it no selection to read): the
// item is the current one from the start, never opened, and follows each change of the keys.
TEST_F(Accessibility, ADropDownListIsReadByItsSelectedItem)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *type = new QComboBox;
    type->addItems({QStringLiteral("CSAT, 1 to 5"), QStringLiteral("NPS, 0 to 10")});
    type->setAccessibleName(QStringLiteral("Type"));
    column->addWidget(type);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(type);
    const auto selectedItems = [&] {
        QStringList names;
        QAccessibleInterface *list = iface->child(0);
        for (int row = 0; list && row < list->childCount(); ++row) {
            if (list->child(row)->state().selected)
                names.append(list->child(row)->text(QAccessible::Name));
        }
        return names;
    };
    EXPECT_EQ(selectedItems(), QStringList{QStringLiteral("CSAT, 1 to 5")});
    EXPECT_EQ(test::accessibilityFindings(&window), QStringList());

    type->setFocus();
    test::AccessibleEventLog events;
    QTest::keyClick(type, Qt::Key_Down);
    ASSERT_EQ(type->currentIndex(), 1);
    EXPECT_EQ(events.spoken(), QStringList{QStringLiteral("NPS, 0 to 10")})
        << "a change the keys make in a closed list is heard";
    EXPECT_FALSE(type->view()->isVisible()) << "Down changes a closed list in place";
    EXPECT_EQ(selectedItems(), QStringList{QStringLiteral("NPS, 0 to 10")});
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("NPS, 0 to 10"));
    ASSERT_NE(iface->textInterface(), nullptr) << "where a reader finds no selected item";
    EXPECT_EQ(iface->textInterface()->text(0, -1), QStringLiteral("NPS, 0 to 10"));
    type->clearFocus();
    type->setCurrentIndex(0);
    EXPECT_EQ(events.spoken(), QStringList{QStringLiteral("NPS, 0 to 10")})
        << "a list nobody is in changes unsaid";
    type->setCurrentIndex(-1);
    EXPECT_EQ(selectedItems(), QStringList());
    EXPECT_EQ(test::accessibilityFindings(&window), QStringList());
}

// A value chosen from the open list is chosen and heard once: the reader says the list's item as
// the keys move in it (reading the list moves them nowhere) and the combo box with its value as
// the list closes and the keys come back, so nothing more is said of it. Changed in place, the
// list closed, it is said.
TEST_F(Accessibility, AValueChosenFromTheOpenListIsChosenAndSaidOnce)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *role = new QComboBox;
    role->addItems({QStringLiteral("Agent"), QStringLiteral("Admin"), QStringLiteral("Owner")});
    role->setAccessibleName(QStringLiteral("Role"));
    column->addWidget(role);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QAccessible::queryAccessibleInterface(role);

    role->setFocus();
    {
        test::AccessibleEventLog events;
        QTest::keyClick(role, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView *list = role->view();
        ASSERT_TRUE(test::waitUntil([&] { return list->isVisible(); }));
        QTest::keyClick(list, Qt::Key_Down);
        // A reader reads the list through the combo box as the keys move in it.
        QAccessibleInterface *combo = QAccessible::queryAccessibleInterface(role);
        ASSERT_NE(combo->child(0), nullptr);
        EXPECT_EQ(list->currentIndex().row(), 1) << "the keys stay on the item they moved to";
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return !list->isVisible(); }));
        ASSERT_EQ(role->currentText(), QStringLiteral("Admin"));
        ASSERT_TRUE(role->hasFocus());
        QCoreApplication::processEvents();
        EXPECT_EQ(events.spoken(), QStringList()) << "the value is read with the combo box's focus";
    }

    // The test's window system keeps the closed list as the active window.
    QApplication::setActiveWindow(&window);
    role->setFocus();
    ASSERT_TRUE(role->hasFocus());
    test::AccessibleEventLog events;
    QTest::keyClick(role, Qt::Key_Down);
    EXPECT_EQ(events.spoken(), QStringList{QStringLiteral("Owner")})
        << "a change the keys make in the closed list is said";
}

// A drop-down list's open list is named for what it chooses, as its combo box is, and the reader
// is told the focus is on its current item as it opens, so the list and the item are said; reading
// it chooses nothing.
TEST_F(Accessibility, AnOpenListIsNamedAsItsComboBoxAndOpensOnItsItem)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *role = new QComboBox;
    role->addItems({QStringLiteral("Agent"), QStringLiteral("Admin"), QStringLiteral("Owner")});
    role->setAccessibleName(QStringLiteral("Role"));
    role->setCurrentIndex(1);
    column->addWidget(role);
    auto *label = new QLabel(QStringLiteral("Default channel"));
    auto *labelled = new QComboBox;
    labelled->addItems({QStringLiteral("#support"), QStringLiteral("#sales")});
    label->setBuddy(labelled);
    column->addWidget(label);
    column->addWidget(labelled);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const struct {
        QComboBox *combo;
        QString name;
        QString item;
    } cases[] = {
        {role, QStringLiteral("Role"), QStringLiteral("Admin")},
        {labelled, QStringLiteral("Default channel"), QStringLiteral("#support")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QApplication::setActiveWindow(&window);
        QAccessible::queryAccessibleInterface(c.combo);
        c.combo->setFocus();
        ASSERT_TRUE(c.combo->hasFocus());
        test::AccessibleEventLog events;
        QTest::keyClick(c.combo, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView *list = c.combo->view();
        ASSERT_TRUE(test::waitUntil([&] { return list->isVisible(); }));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        // The focus, told once the turn is over, is on the item the list opened on.
        const auto listFocus = [&]() -> const test::AccessibleEventLog::Delivered * {
            const auto &delivered = events.delivered();
            for (auto it = delivered.crbegin(); it != delivered.crend(); ++it) {
                if (it->type == QAccessible::Focus)
                    return it->object == list ? &*it : nullptr;
            }
            return nullptr;
        };
        ASSERT_TRUE(test::waitUntil([&] { return listFocus() != nullptr; }));
        const int child = listFocus()->child;
        ASSERT_GE(child, 0) << "the list is said without its item";
        ASSERT_NE(iface->child(child), nullptr);
        EXPECT_EQ(iface->child(child)->text(QAccessible::Name), c.item);
        EXPECT_EQ(c.combo->currentText(), c.item) << "reading the list chose nothing";
        EXPECT_EQ(test::accessibilityFindingsInWindows(), QStringList());
        QTest::keyClick(list, Qt::Key_Escape);
        ASSERT_TRUE(test::waitUntil([&] { return !list->isVisible(); }));
        EXPECT_EQ(c.combo->currentText(), c.item);
    }
}

// Return chooses a segment as Space does, and is heard as Space is: a reader says a choice's new
// state only when Space made it.
TEST_F(Accessibility, ASegmentChosenByReturnIsSaid)
{
    test::AccessibleEventLog events;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *sizes = new TLSegmented;
    sizes->setAccessibleName(QStringLiteral("Text size"));
    sizes->addSegment(QStringLiteral("Default"), QStringLiteral("default"));
    QAbstractButton *large = sizes->addSegment(QStringLiteral("Large"), QStringLiteral("large"));
    sizes->setCurrentValue(QStringLiteral("default"));
    column->addWidget(sizes);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    large->setFocus(Qt::TabFocusReason);
    QTest::keyClick(large, Qt::Key_Return);
    ASSERT_EQ(sizes->currentValue(), QStringLiteral("large"));
    QTest::keyClick(large, Qt::Key_Return); // already chosen: nothing changes, nothing is said
    EXPECT_EQ(events.spoken(), QStringList{QStringLiteral("selected")});
}

// A stack of pages holds the page shown and says nothing itself: its role, said as the focus
// enters it, would be heard on the way into every screen.
TEST_F(Accessibility, APageStackIsNotSaid)
{
    QStackedWidget stack;
    stack.addWidget(new QLabel(QStringLiteral("Inbox")));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&stack);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Client);
    EXPECT_EQ(iface->childCount(), 1);
}

// A text field is said to be focused before its caret or selection moves, however the two come:
// Tab into a field with text (Qt selects it on the way in), or a screen that places the caret and
// then focuses the field. The reader otherwise takes the field as focused and says nothing.
TEST_F(Accessibility, AFieldIsSaidFocusedBeforeItsCaretMoves)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *start = new QPushButton(QStringLiteral("Start"));
    column->addWidget(start);
    auto *line = new QLineEdit(QStringLiteral("refund"));
    line->setAccessibleName(QStringLiteral("Search"));
    column->addWidget(line);
    auto *reply = new QPlainTextEdit(QStringLiteral("Thanks for writing"));
    reply->setAccessibleName(QStringLiteral("Reply to the customer"));
    reply->setTabChangesFocus(true);
    column->addWidget(reply);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Case {
        const char *what;
        QWidget *field;
        std::function<void()> step;
    };
    const Case cases[] = {
        {"Tab into a field with text", line, [&] { QTest::keyClick(start, Qt::Key_Tab); }},
        {"the caret placed, then the field focused", line,
            [&] {
                line->setCursorPosition(2);
                line->setFocus(Qt::OtherFocusReason);
            }},
        {"a text's caret placed at its end, then focused", reply,
            [&] {
                reply->moveCursor(QTextCursor::End);
                reply->setFocus(Qt::OtherFocusReason);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        start->setFocus();
        reply->moveCursor(QTextCursor::Start);
        test::AccessibleEventLog events;
        c.step();
        QCoreApplication::processEvents(); // the loop turns: nothing is left waiting
        ASSERT_TRUE(c.field->hasFocus());
        EXPECT_EQ(events.orderFindings(), QStringList());
        QList<QAccessible::Event> told;
        for (const auto &event : events.delivered()) {
            if (event.object == c.field)
                told.append(event.type);
        }
        ASSERT_GE(told.size(), 2) << "the focus and the caret or selection";
        EXPECT_EQ(told.first(), QAccessible::Focus);
    }

    // Typing in the focused field tells of the caret at once.
    line->setFocus();
    test::AccessibleEventLog events;
    QTest::keyClick(line, Qt::Key_Home);
    ASSERT_FALSE(events.delivered().isEmpty());
    EXPECT_EQ(events.delivered().last().type, QAccessible::TextCaretMoved);

    // A text set up while another control has the focus, and focused a turn later (a reply field
    // cleared as its conversation loads, then given the focus): what it told meanwhile never
    // reaches the reader, which would take it as focused already.
    start->setFocus();
    QCoreApplication::processEvents();
    test::AccessibleEventLog later;
    QAccessibleTextCursorEvent setUp(reply, 0);
    TLAccessible::deliver(&setUp);
    QCoreApplication::processEvents();
    reply->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(later.orderFindings(), QStringList());
    QList<QAccessible::Event> told;
    for (const auto &event : later.delivered()) {
        if (event.object == reply)
            told.append(event.type);
    }
    EXPECT_EQ(told, QList<QAccessible::Event>{QAccessible::Focus});
}

// A change of screen passes the focus through controls on their way out before it lands: the
// reader hears only where it lands, never a control deleted or hidden meanwhile.
TEST_F(Accessibility, TheFocusIsSaidOnlyWhereItLands)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *remove = new QPushButton(QStringLiteral("Remove"));
    column->addWidget(remove);
    QPointer<QPushButton> doomed = new QPushButton(QStringLiteral("Role"));
    column->addWidget(doomed);
    auto *hidden = new QPushButton(QStringLiteral("Approve"));
    column->addWidget(hidden);
    auto *landing = new QPushButton(QStringLiteral("Invite"));
    column->addWidget(landing);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    remove->setFocus();
    QObject::connect(remove, &QPushButton::clicked, &window, [&] {
        doomed->setFocus();
        hidden->setFocus();
        landing->setFocus();
        hidden->hide();
        doomed->deleteLater();
    });

    test::AccessibleEventLog events;
    QTest::keyClick(remove, Qt::Key_Space);
    const auto focused = [&] {
        QStringList where;
        for (const auto &event : events.delivered()) {
            if (event.type == QAccessible::Focus)
                where.append(event.where);
        }
        return where;
    };
    ASSERT_TRUE(test::waitUntil([&] { return !focused().isEmpty(); }));
    EXPECT_TRUE(doomed.isNull());
    ASSERT_TRUE(landing->hasFocus());
    ASSERT_EQ(focused().size(), 1) << focused().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(focused().constFirst().contains(QStringLiteral("\"Invite\"")))
        << focused().constFirst().toStdString();

    // Later focus moves are told as they come, each once.
    events.clear();
    remove->setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return !focused().isEmpty(); }));
    EXPECT_EQ(focused().size(), 1);
    EXPECT_TRUE(focused().constFirst().contains(QStringLiteral("\"Remove\"")));
    EXPECT_EQ(events.orderFindings(), QStringList());

    // What no turn can know: the program moves the focus to a control in one turn and removes it
    // in a later one, with no key or click between. The check names what was said on its way out.
    QPointer<QPushButton> passing = new QPushButton(QStringLiteral("Passing"));
    column->addWidget(passing);
    passing->show();
    QCoreApplication::processEvents();
    events.clear();
    passing->setFocus();
    QCoreApplication::processEvents();
    delete passing.data();
    landing->setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return focused().size() == 2; }));
    const QStringList findings = events.orderFindings();
    ASSERT_EQ(findings.size(), 1) << focused().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(findings.constFirst().contains(QStringLiteral("\"Passing\"")));
}

// What is said is said through the window's spoken line, presented as the screen reader needs it
// to speak: a notification inside the window, showing, named with the text; brought on screen
// again for each thing said, the same text twice included. It is never an alert: a window with
// an alert among its children is read as "1 unfocused dialog".
TEST_F(Accessibility, WhatIsSaidIsANotificationComingOnScreenInTheWindow)
{
    test::AccessibleEventLog log;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *deep = new QWidget;
    column->addWidget(deep);
    auto *failure = new QLabel(QStringLiteral("Could not save"));
    failure->hide();
    column->addWidget(failure);
    TLAccessible::setAlert(failure, failure->text());
    window.show();

    const QString deleted = QStringLiteral("Deleted \u201CDark mode\u201D");
    TLAccessible::announceInWindow(deep, deleted);
    TLAccessible::announceInWindow(deep, deleted);
    failure->show();
    EXPECT_EQ(log.spoken(), (QStringList{deleted, deleted, failure->text()}));

    QWidget *said = nullptr;
    for (const auto &entry : log.entries()) {
        if (entry.spoken)
            said = qobject_cast<QWidget *>(entry.object);
    }
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->parentWidget(), &window);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(said);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Notification);
    EXPECT_FALSE(iface->state().invisible);
    EXPECT_FALSE(iface->state().focusable);
    EXPECT_EQ(iface->text(QAccessible::Name), failure->text());
    EXPECT_TRUE(said->isVisible());
    EXPECT_FALSE(said->size().isEmpty()) << "an object of no size is not showing";
    EXPECT_EQ(iface->parent(), QAccessible::queryAccessibleInterface(qApp))
        << "a reader says a notification with what it sits in: a dialog's title and texts first";

    QAccessibleInterface *top = QAccessible::queryAccessibleInterface(&window);
    for (int i = 0; i < top->childCount(); ++i)
        EXPECT_NE(top->child(i)->role(), QAccessible::AlertMessage) << i;
    // Nothing is said in a window that is not shown.
    log.clear();
    window.hide();
    TLAccessible::announceInWindow(deep, deleted);
    EXPECT_TRUE(log.spoken().isEmpty());
}

// A label's links are links to a screen reader: children named by their words, the one the
// keyboard is on focused (and announced as it takes the focus), pressed as the label would be.
TEST_F(Accessibility, LinksInATextAreLinksOfTheirOwn)
{
    test::AccessibleEventLog log;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *text
        = new QLabel(QStringLiteral("Read <a href=\"https://a.example/guide\">the guide</a> or <a "
                                    "href=\"https://a.example/terms\">the terms</a>."));
    text->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    column->addWidget(text);
    const QString shown = QStringLiteral("Read the guide or the terms.");
    TLAccessible::setLinks(text, shown,
        {{5, 9, QStringLiteral("the guide"), QStringLiteral("https://a.example/guide")},
            {18, 9, QStringLiteral("the terms"), QStringLiteral("https://a.example/terms")}});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(text);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), shown);
    ASSERT_EQ(iface->childCount(), 2);
    QAccessibleInterface *terms = iface->child(1);
    EXPECT_EQ(terms->role(), QAccessible::Link);
    EXPECT_EQ(terms->text(QAccessible::Name), QStringLiteral("the terms"));
    EXPECT_EQ(terms->text(QAccessible::Value), QStringLiteral("https://a.example/terms"));
    EXPECT_EQ(iface->indexOfChild(terms), 1);
    EXPECT_EQ(terms->parent(), iface);
    EXPECT_TRUE(terms->state().focusable);
    EXPECT_FALSE(terms->state().focused);

    text->setFocus();
    TLAccessible::setFocusedLink(text, 1);
    EXPECT_TRUE(terms->state().focused);
    EXPECT_FALSE(iface->state().focused) << "the link is what has the focus";
    EXPECT_EQ(iface->focusChild(), terms);
    ASSERT_FALSE(log.entries().isEmpty());
    EXPECT_EQ(log.entries().last().type, QAccessible::Focus);
    EXPECT_EQ(log.entries().last().name, QStringLiteral("the terms"));

    QSignalSpy activated(text, &QLabel::linkActivated);
    terms->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.first().first().toString(), QStringLiteral("https://a.example/terms"));
    EXPECT_EQ(test::accessibilityFindings(&window), QStringList());
}

// What the check finds: one fixture per fault a screen reader's user meets, each found, and the
// sound form of it passing.
TEST_F(Accessibility, TheCheckFindsWhatAScreenReaderCannotRead)
{
    struct Case {
        const char *what;
        std::function<QWidget *()> make;
        const char *finding; // empty: the sound form, no finding
    };
    const Case cases[] = {
        {"a field without a name", [] { return new QLineEdit; }, "has no name"},
        {"a named field",
            [] {
                auto *field = new QLineEdit;
                field->setAccessibleName(QStringLiteral("Subject"));
                return field;
            },
            ""},
        {"a drop-down list without a name",
            [] {
                auto *combo = new QComboBox;
                combo->addItem(QStringLiteral("#support"));
                return combo;
            },
            "has no name"},
        {"a table without cells",
            [] {
                auto *table = new QWidget;
                TLAccessible::setRole(table, QAccessible::Table);
                return table;
            },
            "a table without cells"},
        {"a progress bar without a value",
            [] {
                auto *bar = new QWidget;
                bar->setAccessibleName(QStringLiteral("Progress"));
                TLAccessible::setRole(bar, QAccessible::ProgressBar);
                return bar;
            },
            "a progress bar with no value"},
        {"a drawn mark without text",
            [] {
                auto *mark = new QWidget;
                TLAccessible::setRole(mark, QAccessible::Graphic);
                return mark;
            },
            "with no text or value"},
        {"a drawn mark with its text",
            [] {
                auto *mark = new QWidget;
                TLAccessible::setRole(mark, QAccessible::Graphic);
                mark->setAccessibleName(QStringLiteral("Done"));
                return mark;
            },
            ""},
        {"a description that is markup",
            [] {
                auto *button = new QPushButton(QStringLiteral("Docs"));
                button->setToolTip(plainToolTip(QStringLiteral("https://tolvane.app/docs/api")));
                return button;
            },
            "its description is markup"},
        {"a plain description",
            [] {
                auto *button = new QPushButton(QStringLiteral("Docs"));
                setPlainToolTip(button, QStringLiteral("https://tolvane.app/docs/api"));
                return button;
            },
            ""},
        {"a field described by its placeholder",
            [] {
                auto *field = new QLineEdit;
                field->setAccessibleName(QStringLiteral("Email"));
                field->setPlaceholderText(QStringLiteral("jane@example.com"));
                field->setAccessibleDescription(field->placeholderText());
                return field;
            },
            "its description is its placeholder"},
        {"an editor described by its placeholder",
            [] {
                auto *editor = new QPlainTextEdit;
                editor->setTabChangesFocus(true);
                editor->setAccessibleName(QStringLiteral("Reply"));
                editor->setPlaceholderText(QStringLiteral("Write a reply"));
                editor->setToolTip(editor->placeholderText());
                return editor;
            },
            "its description is its placeholder"},
        {"a field with only its placeholder",
            [] {
                auto *field = new QLineEdit;
                field->setAccessibleName(QStringLiteral("Email"));
                field->setPlaceholderText(QStringLiteral("jane@example.com"));
                return field;
            },
            ""},
        {"a group of choices with a Tab stop each",
            [] {
                auto *group = new QWidget;
                group->setAccessibleName(QStringLiteral("Mode"));
                auto *row = new QHBoxLayout(group);
                for (const char *title : {"Review", "Auto"}) {
                    auto *choice = new PaintedRow;
                    choice->setText(QLatin1String(title));
                    TLAccessible::setRole(choice, QAccessible::RadioButton);
                    row->addWidget(choice);
                }
                return group;
            },
            "a group of choices with 2 Tab stops"},
        {"a segmented choice",
            [] {
                auto *group = new TLSegmented;
                group->setAccessibleName(QStringLiteral("Mode"));
                group->addSegment(QStringLiteral("Review"), QStringLiteral("review"));
                group->addSegment(QStringLiteral("Auto"), QStringLiteral("auto"));
                group->addSegment(QStringLiteral("Off"), QStringLiteral("off"));
                return group;
            },
            ""},
        {"the same switch in two unnamed groups",
            [] {
                auto *page = new QWidget;
                auto *cards = new QVBoxLayout(page);
                for (int i = 0; i < 2; ++i) {
                    auto *card = new QWidget;
                    auto *line = new QVBoxLayout(card);
                    line->addWidget(new QCheckBox(QStringLiteral("New ticket")));
                    cards->addWidget(card);
                }
                return page;
            },
            "with nothing to tell them apart"},
        {"the same switch in two named groups",
            [] {
                auto *page = new QWidget;
                auto *cards = new QVBoxLayout(page);
                for (const char *name : {"Push and email to you", "Whole workspace"}) {
                    auto *card = new QWidget;
                    card->setAccessibleName(QString::fromLatin1(name));
                    TLAccessible::setRole(card, QAccessible::Grouping);
                    auto *line = new QVBoxLayout(card);
                    line->addWidget(new QCheckBox(QStringLiteral("New ticket")));
                    cards->addWidget(card);
                }
                return page;
            },
            ""},
        {"a link in a label that is no link to a screen reader",
            [] {
                auto *text = new QLabel(
                    QStringLiteral("See <a href=\"https://tolvane.app/docs\">the docs</a>."));
                text->setTextInteractionFlags(
                    Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
                return text;
            },
            "links drawn in its text: 1, links to a screen reader: 0"},
        {"a drop-down list whose current item cannot be selected in its list",
            [] {
                auto *combo = new QComboBox;
                combo->setAccessibleName(QStringLiteral("Category"));
                combo->addItems({QStringLiteral("None"), QStringLiteral("Billing")});
                qobject_cast<QStandardItemModel *>(combo->model())->item(0)->setSelectable(false);
                return combo;
            },
            "is not the item selected in its list"},
        {"a value whose text is no percent",
            [] {
                auto *bar = new QWidget;
                bar->setAccessibleName(QStringLiteral("Onboarding"));
                TLAccessible::setValue(
                    bar, QAccessible::ProgressBar, 2, 0, 5, QStringLiteral("2 of 5 done"));
                return bar;
            },
            ""},
        {"a holder claiming the focus of its field",
            [] {
                auto *holder = new QWidget;
                auto *field = new QPlainTextEdit(holder);
                field->setAccessibleName(QStringLiteral("Message"));
                field->setTabChangesFocus(true);
                holder->setFocusProxy(field);
                return holder;
            },
            ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        QWidget *widget = c.make();
        widget->setMinimumSize(40, 20);
        column->addWidget(widget);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (QWidget *proxy = widget->focusProxy())
            proxy->setFocus();
        else if (widget->focusPolicy() != Qt::NoFocus)
            widget->setFocus();
        const QStringList findings = test::accessibilityFindings(&window);
        if (QLatin1String(c.finding).isEmpty()) {
            EXPECT_EQ(findings, QStringList());
        } else {
            ASSERT_EQ(findings.size(), 1) << findings.join(u'\n').toStdString();
            EXPECT_TRUE(findings.first().contains(QLatin1String(c.finding)))
                << findings.first().toStdString();
        }
    }
}

// A placeholder is a hint, given only while the field is empty; it is never the description, which
// a reader says after the value ("Email text. jane@example.com." sounds filled).
TEST_F(Accessibility, AFieldsPlaceholderIsItsHintNeverItsDescription)
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *input = new TLTextInput(QStringLiteral("jane@example.com"));
    auto *form = new TLFormField(QStringLiteral("Email"), input);
    auto *labelled = new TLLabelledField(QStringLiteral("Brand colour"), QStringLiteral("#6366F1"));
    layout->addWidget(form);
    layout->addWidget(labelled);
    page.show();

    for (QLineEdit *field : {input->edit(), labelled->lineEdit()}) {
        SCOPED_TRACE(field->accessibleName().toStdString());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::EditableText);
        EXPECT_TRUE(iface->state().editable);
        EXPECT_EQ(iface->text(QAccessible::Description), QString());
        EXPECT_EQ(iface->text(QAccessible::Value), QString());
        EXPECT_EQ(iface->text(QAccessible::Help), field->placeholderText());
        EXPECT_EQ(field->placeholderText().isEmpty(), false) << "the placeholder still shows";

        field->setText(QStringLiteral("2F6B4"));
        EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("2F6B4"));
        EXPECT_EQ(iface->text(QAccessible::Description), QString());
        EXPECT_EQ(iface->text(QAccessible::Help), QString());
        QAccessibleTextInterface *text = iface->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->characterCount(), 5);
        EXPECT_EQ(test::saidText(text, 0, 5), QStringLiteral("2F6B4"));
        text->setSelection(0, 1, 3);
        int start = 0;
        int end = 0;
        text->selection(0, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(1, 3));
        ASSERT_NE(iface->editableTextInterface(), nullptr);
        iface->editableTextInterface()->replaceText(0, 2, QStringLiteral("#A"));
        EXPECT_EQ(field->text(), QStringLiteral("#A6B4"));
    }
    EXPECT_EQ(test::accessibilityFindings(&page), QStringList());
}

// `message` as a text read whole in `window`, a scroll area narrower and shorter than it, shown.
TLLabel *readWholeIn(QScrollArea &window, const QString &message)
{
    window.setWidgetResizable(true);
    auto *label = new TLLabel(message, TLFont::body());
    label->setWordWrap(true);
    label->setReadsWhole(true);
    window.setWidget(label);
    window.resize(420, 500);
    window.show();
    return label;
}

// A long message read whole, to a listener: a line at a time through its text interface, each
// the line drawn, in order, to its last; the line before and after one; a word and a character;
// the caret where the reader puts it; and where a character is drawn, what a point there finds.
TEST_F(Accessibility, AListenerReadsALongMessageLineByLineToItsEnd)
{
    QString lines;
    for (int i = 0; i < 450; ++i)
        lines += i % 2 ? QStringLiteral("Please keep this mail.\n")
                       : QStringLiteral("Your order left the depot today.\n");
    const QString last = QStringLiteral("Kind regards, the courier");
    for (const QString &message : {lines + last, test::longMail(last)}) {
        SCOPED_TRACE(message.size());
        QScrollArea window;
        TLLabel *label = readWholeIn(window, message);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(iface, nullptr);
        QAccessibleTextInterface *read = iface->textInterface();
        ASSERT_NE(read, nullptr) << "no text interface: read in one breath or not at all";
        EXPECT_EQ(read->characterCount(), message.size());

        QStringList heard;
        for (int offset = 0; offset < read->characterCount();) {
            int start = -1;
            int end = -1;
            const QString line
                = read->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
            ASSERT_EQ(start, offset);
            ASSERT_GT(end, start);
            ASSERT_EQ(test::saidText(read, start, end), line) << "said short of its end";
            heard.append(line);
            offset = end;
        }
        EXPECT_EQ(heard.join(QString()), message) << "lines left out, doubled or out of order";
        ASSERT_EQ(heard.size(), label->readLineCount());
        EXPECT_GT(heard.size(), message.count(u'\n')) << "the long lines drawn wrapped";
        EXPECT_TRUE(heard.last().endsWith(last));
        for (int i = 0; i < heard.size(); i += 97) {
            const TLWordLines::LineSpan drawn = label->readLine(i);
            // The line as drawn, then at most the paragraph's break it ends.
            EXPECT_EQ(heard[i].left(drawn.length), message.mid(drawn.start, drawn.length)) << i;
            EXPECT_TRUE(
                heard[i].size() == drawn.length || heard[i].mid(drawn.length).trimmed().isEmpty())
                << i;
        }

        // Around the line at 200: the one before it and the one after.
        const TLWordLines::LineSpan middle = label->readLine(200);
        int start = 0;
        int end = 0;
        EXPECT_EQ(
            read->textBeforeOffset(int(middle.start), QAccessible::LineBoundary, &start, &end),
            heard[199]);
        EXPECT_EQ(read->textAfterOffset(int(middle.start), QAccessible::LineBoundary, &start, &end),
            heard[201]);
        EXPECT_EQ(read->textAtOffset(int(middle.start), QAccessible::CharBoundary, &start, &end),
            message.mid(middle.start, 1));
        const int depot = int(message.indexOf(QStringLiteral("depot"))) + 2;
        EXPECT_EQ(read->textAtOffset(depot, QAccessible::WordBoundary, &start, &end).trimmed(),
            QStringLiteral("depot"));

        read->setCursorPosition(int(middle.start));
        EXPECT_EQ(read->cursorPosition(), int(middle.start));
        const QRect character = read->characterRect(int(middle.start) + 1);
        const QRect drawnLine(label->mapToGlobal(middle.rect.toAlignedRect().topLeft()),
            middle.rect.toAlignedRect().size());
        EXPECT_TRUE(drawnLine.contains(character.center()));
        EXPECT_EQ(read->offsetAtPoint(character.center()), int(middle.start) + 1);
        int selectionStart = 0;
        int selectionEnd = 0;
        read->selection(0, &selectionStart, &selectionEnd);
        EXPECT_EQ(read->selectionCount(), 0);
    }
}

// A listener is a screen reader that runs, never the accessibility bus being on, which a keyboard
// or a magnifier turns on too: told by what a client of the bridge asks (a reader asks names and
// texts; a keyboard or a magnifier only where the focus and caret are), never by what the program
// asks itself, also while answering a client; and by the desktop's screen reader setting where it
// is on. A reader known by its questions (from a client whose name is not known) stays known
// until the bus goes off or that setting does.
TEST_F(Accessibility, AListenerIsAScreenReaderThatRunsNeverTheBusBeingOn)
{
    // The desktop's setting is served on the session bus; the questions need none.
    test::FakeA11yStatus desktop;
    const bool sessionBus = QDBusConnection::sessionBus().isConnected();
    if (sessionBus) {
        ASSERT_TRUE(desktop.start());
    }
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *button = new TLButton(QStringLiteral("Approve and send"));
    column->addWidget(button);
    auto *text = new TLLabel(
        QStringLiteral("Order #4821 ships today.\nIt leaves the depot at noon."), TLFont::body());
    text->setWordWrap(true);
    text->setReadsWhole(true);
    column->addWidget(text);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    button->setFocus(Qt::TabFocusReason);
    QAccessibleInterface *named = QAccessible::queryAccessibleInterface(button);
    QAccessibleTextInterface *said = QAccessible::queryAccessibleInterface(text)->textInterface();
    ASSERT_TRUE(named && said);

    // The bus off: no one listens, whatever is asked.
    test::askAsReader(text);
    EXPECT_FALSE(TLAccessible::bridgeOn());
    EXPECT_FALSE(TLAccessible::readerListens());

    {
        // On for a keyboard or a magnifier, which asks where the focus and caret are.
        test::AccessibleEventLog bus(test::AccessibleEventLog::Reader::bridgeOnly);
        EXPECT_TRUE(TLAccessible::bridgeOn());
        test::askAsKeyboard(text);
        EXPECT_FALSE(TLAccessible::readerListens());
        // The program's own questions (the press rule, the checks) are no client's, nor those it
        // asks while it answers one.
        EXPECT_EQ(named->text(QAccessible::Name), QStringLiteral("Approve and send"));
        ASSERT_TRUE(test::readLineByLine(text));
        test::askAsClient([&] {
            const TLAccessible::AskedBy own(TLAccessible::Asker::program);
            named->text(QAccessible::Name);
            said->text(0, -1);
        });
        EXPECT_FALSE(TLAccessible::readerListens());
    }

    struct Asked {
        const char *what;
        std::function<void()> ask;
    };
    int start = 0;
    int end = 0;
    const Asked asked[] = {
        {"a control's name", [&] { named->text(QAccessible::Name); }},
        {"a control's description", [&] { named->text(QAccessible::Description); }},
        {"a text's line", [&] { said->textAtOffset(0, QAccessible::LineBoundary, &start, &end); }},
        {"a text's characters", [&] { said->text(0, 5); }},
    };
    for (const Asked &each : asked) {
        SCOPED_TRACE(each.what);
        test::AccessibleEventLog bus(test::AccessibleEventLog::Reader::bridgeOnly);
        test::askAsClient(each.ask);
        EXPECT_TRUE(TLAccessible::readerListens());
        test::askAsKeyboard(text);
        EXPECT_TRUE(TLAccessible::readerListens()) << "a reader known is known on";
    }
    // Gone with the bus.
    EXPECT_FALSE(TLAccessible::readerListens());
    test::AccessibleEventLog bus(test::AccessibleEventLog::Reader::bridgeOnly);
    EXPECT_FALSE(TLAccessible::readerListens());

    if (!sessionBus)
        GTEST_SKIP() << "no session bus: the desktop's screen reader setting is followed only "
                        "where one runs";
    // The desktop's screen reader turned on: a listener before any question.
    desktop.setScreenReaderEnabled(true);
    ASSERT_TRUE(test::waitUntil([] { return TLAccessible::readerListens(); }));
    // Turned off: the reader that asked meanwhile went with it, until it asks again.
    test::askAsReader(text);
    desktop.setScreenReaderEnabled(false);
    ASSERT_TRUE(test::waitUntil([] { return !TLAccessible::readerListens(); }));
    test::askAsReader(text);
    EXPECT_TRUE(TLAccessible::readerListens());
}

// A reader known by its questions is the client that asked them, for as long as it stays on the
// bus: one that quits (a reader started by hand, then quit; a script that read the buttons' names
// once and ended) leaves no listener behind, also where it ended before its question was
// answered; one still there, or another that asked too, keeps the person a listener.
TEST_F(Accessibility, AReaderKnownByItsQuestionsListensWhileItsClientStaysOnTheBus)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus: a client is followed on a bus only where one runs";
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *button = new TLButton(QStringLiteral("Approve and send"));
    column->addWidget(button);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface *named = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(named, nullptr);
    const auto askName = [named] { named->text(QAccessible::Name); };
    struct Case {
        const char *what;
        int clients;    // that asked a name, in turn
        int leaving;    // of them, the first ones quit
        bool goneFirst; // the leaving ones ended before their questions were answered
        bool listens;   // once the bus said who has gone
    };
    const Case cases[] = {
        {"the one that asked quits", 1, 1, false, false},
        {"the one that asked ended before its question was answered", 1, 1, true, false},
        {"the one that asked stays", 1, 0, false, true},
        {"one of two that asked quits", 2, 1, false, true},
        {"both that asked quit", 2, 2, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::AccessibleEventLog bus(test::AccessibleEventLog::Reader::bridgeOnly);
        std::vector<std::unique_ptr<test::BusClient>> clients;
        // The bus's word that a client has gone, as the program is told it on the same connection.
        QDBusServiceWatcher gone(
            QString(), QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration);
        int left = 0;
        QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, [&] { ++left; });
        for (int i = 0; i < c.clients; ++i) {
            clients.push_back(std::make_unique<test::BusClient>());
            ASSERT_TRUE(clients.back()->connected());
            if (i < c.leaving)
                gone.addWatchedService(clients.back()->name());
        }
        for (int i = 0; i < c.clients; ++i) {
            const bool leaves = i < c.leaving;
            if (leaves && c.goneFirst)
                clients[i]->leave();
            clients[i]->ask(askName);
            if (leaves && !c.goneFirst) {
                EXPECT_TRUE(TLAccessible::readerListens());
                clients[i]->leave();
            }
        }
        ASSERT_TRUE(test::waitUntil([&] { return left == c.leaving; }));
        if (c.listens) {
            test::runQueued();
            EXPECT_TRUE(TLAccessible::readerListens());
        } else {
            EXPECT_TRUE(test::waitUntil([] { return !TLAccessible::readerListens(); }));
        }
    }
}

// A screen reader asks to see the piece of a text it is about to say (say-all asks it of every
// piece, over the bus, as it hands the piece to speech), which Qt's bridge cannot answer: the
// program answers it, so the view follows what is being said. A piece far below what shows, then
// one far above it, comes into view, and the reader is told it did.
TEST_F(Accessibility, APieceAReaderAsksToSeeComesIntoView)
{
    test::ReaderOnBus reader;
    if (!reader.connected())
        GTEST_SKIP() << "no session bus: a reader asks over a bus only where one runs";
    QString message;
    for (int i = 0; i < 300; ++i)
        message += QStringLiteral("Line %1: your order left the depot today.\n").arg(i);
    QScrollArea window;
    TLLabel *label = readWholeIn(window, message);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(label)->textInterface();
    ASSERT_NE(text, nullptr);
    QWidget *viewport = window.viewport();
    for (const int line : {250, 20}) {
        SCOPED_TRACE(line);
        const int start = int(message.indexOf(QStringLiteral("Line %1:").arg(line)));
        const int before = window.verticalScrollBar()->value();
        EXPECT_TRUE(reader.askToSee(label, start, start + 40)) << "the reader was told no";
        EXPECT_NE(window.verticalScrollBar()->value(), before);
        const QRect drawn = text->characterRect(start);
        EXPECT_TRUE(viewport->rect().contains(
            QRect(viewport->mapFromGlobal(drawn.topLeft()), drawn.size())))
            << "line " << line << " is out of view";
    }
}

// Every question a reader asks of a text, by character, word, sentence, paragraph and line, at,
// before and after each offset, is answered: a message read whole, a field and a drop-down list,
// whatever the text starts with (an emoji, a quote marker, a dash, spaces, a right-to-left word,
// a lone mark or broken surrogates), empty or one character long. What answers holds the offset,
// the pieces before and after border it, and each is the text between its ends; an offset outside
// the text answers nothing. A question that never returns ends the run, naming it.
TEST_F(Accessibility, EveryPieceAReaderAsksOfATextIsAnswered)
{
    const QAccessible::TextBoundaryType boundaries[]
        = {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
            QAccessible::ParagraphBoundary, QAccessible::LineBoundary};
    test::HangGuard guard(std::chrono::seconds(20));
    for (const test::AwkwardText &each : test::awkwardTexts()) {
        SCOPED_TRACE(each.what);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *label = new TLLabel(each.text, TLFont::body());
        label->setWordWrap(true);
        label->setReadsWhole(true);
        column->addWidget(label);
        auto *field = new QLineEdit(each.text);
        column->addWidget(field);
        auto *combo = new QComboBox;
        combo->addItem(each.text);
        column->addWidget(combo);
        window.resize(240, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (QWidget *widget : {static_cast<QWidget *>(label), static_cast<QWidget *>(field),
                 static_cast<QWidget *>(combo)}) {
            SCOPED_TRACE(widget->metaObject()->className());
            QAccessibleTextInterface *text
                = QAccessible::queryAccessibleInterface(widget)->textInterface();
            ASSERT_NE(text, nullptr);
            const int count = text->characterCount();
            for (const QAccessible::TextBoundaryType boundary : boundaries) {
                for (int offset = -1; offset <= count + 1; ++offset) {
                    const std::string where = std::string(each.what) + ", "
                        + widget->metaObject()->className() + ", boundary "
                        + std::to_string(int(boundary)) + ", offset " + std::to_string(offset);
                    SCOPED_TRACE(where);
                    struct Answer {
                        QString said;
                        int start = 0;
                        int end = 0;
                    };
                    Answer at;
                    Answer before;
                    Answer after;
                    guard.step(where + ", at");
                    at.said = text->textAtOffset(offset, boundary, &at.start, &at.end);
                    guard.step(where + ", before");
                    before.said
                        = text->textBeforeOffset(offset, boundary, &before.start, &before.end);
                    guard.step(where + ", after");
                    after.said = text->textAfterOffset(offset, boundary, &after.start, &after.end);
                    for (const Answer &answer : {at, before, after}) {
                        if (answer.start < 0) {
                            EXPECT_EQ(answer.end, -1);
                            EXPECT_EQ(answer.said, QString());
                            continue;
                        }
                        EXPECT_LE(answer.start, answer.end);
                        EXPECT_LE(answer.end, count);
                        EXPECT_EQ(answer.said, text->text(answer.start, answer.end));
                    }
                    if (offset < 0 || offset > count) {
                        EXPECT_EQ(at.start, -1);
                        continue;
                    }
                    if (offset < count) {
                        EXPECT_LE(at.start, offset);
                        EXPECT_GT(at.end, offset);
                    }
                    if (at.start < 0)
                        continue;
                    EXPECT_LE(at.start, offset);
                    EXPECT_GE(at.end, offset);
                    if (before.start >= 0) {
                        EXPECT_EQ(before.end, at.start);
                    }
                    if (after.start >= 0) {
                        EXPECT_EQ(after.start, at.end);
                    }
                }
            }
        }
    }
}

// Where a reader is told each character is drawn is where it is drawn: on a right-to-left line
// the first character at the right, each next one to the left of the one before it, each over its
// own ink; after a tab, which Qt draws to its tab stop, the character under a point is the one
// drawn there. Alike for a short message Qt draws, one past a label's bound and one past what a
// selection takes in part (each laid out its own way).
TEST_F(Accessibility, ATextsCharactersAreWhereTheyAreDrawn)
{
    const QString hebrew = QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD "
                                              u"\u05D8\u05D5\u05D1");
    const QString tabbed = QStringLiteral("Name:\tAva");
    struct Case {
        const char *what;
        QString first;
        QString filler; // a paragraph repeated after it
        int fillers;
    };
    const Case cases[] = {
        {"right to left, short", hebrew, hebrew, 0},
        {"right to left, past a label's bound", hebrew, hebrew, 300},
        {"right to left, past a selection's bound", hebrew, hebrew, 2'000},
        {"a tab, short", tabbed, QStringLiteral("Order 4821 left the depot today."), 0},
        {"a tab, past a label's bound", tabbed, QStringLiteral("Order 4821 left the depot."), 100},
        {"a tab, past a selection's bound", tabbed, QStringLiteral("Order 4821 left."), 1'500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = c.first + (u'\n' + c.filler).repeated(c.fillers);
        // As tall as its lines, as a message's text stands in its bubble.
        QScrollArea window;
        window.setWidgetResizable(true);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *label = new TLLabel(text, TLFont::body());
        label->setWordWrap(true);
        label->setReadsWhole(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
        column->addStretch(1);
        window.setWidget(content);
        window.resize(420, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QAccessibleTextInterface *read
            = QAccessible::queryAccessibleInterface(label)->textInterface();
        ASSERT_NE(read, nullptr);

        // The first line as drawn, and the columns where it has ink.
        const QRect line = label->readLine(0).rect.toAlignedRect();
        const QImage drawn = label->grab(QRect(0, line.top(), label->width(), line.height()))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const bool rightToLeft = c.first == hebrew;
        const QRgb blank = drawn.pixel(rightToLeft ? 0 : drawn.width() - 1, drawn.height() / 2);
        const auto inkAt = [&](int x) {
            for (int y = 0; x >= 0 && x < drawn.width() && y < drawn.height(); ++y) {
                if (drawn.pixel(x, y) != blank)
                    return true;
            }
            return false;
        };
        const auto local = [&](int offset) {
            const QRect global = read->characterRect(offset);
            return QRect(label->mapFromGlobal(global.topLeft()), global.size());
        };
        const auto inkIn = [&](const QRect &rect) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (inkAt(x))
                    return true;
            }
            return false;
        };

        if (rightToLeft) {
            int rightmost = drawn.width() - 1;
            while (rightmost > 0 && !inkAt(rightmost))
                --rightmost;
            EXPECT_LE(std::abs(local(0).right() - rightmost), 2)
                << "the first character drawn at " << local(0).right() << ", ink ends at "
                << rightmost;
            for (int i = 0; i < c.first.size(); ++i) {
                SCOPED_TRACE(i);
                const QRect character = local(i);
                EXPECT_GE(character.top(), line.top() - 1);
                if (c.first.at(i).isSpace())
                    continue;
                EXPECT_TRUE(inkIn(character)) << "nothing drawn where a reader is told it is";
                if (i + 1 < c.first.size() && !c.first.at(i + 1).isSpace()) {
                    EXPECT_GT(character.center().x(), local(i + 1).center().x())
                        << "drawn left to right";
                }
            }
            continue;
        }
        // "Name:", the gap the tab leaves, then "Ava" from where the tab stops.
        int x = 0;
        while (x < drawn.width() && !inkAt(x))
            ++x;
        int gap = 0;
        for (; x < drawn.width() && gap < 12; ++x)
            gap = inkAt(x) ? 0 : gap + 1;
        while (x < drawn.width() && !inkAt(x))
            ++x;
        ASSERT_LT(x, drawn.width()) << "no ink after the tab";
        const int ava = int(tabbed.indexOf(u'A'));
        const QPoint onA = label->mapToGlobal(QPoint(x + 1, line.center().y()));
        EXPECT_EQ(read->offsetAtPoint(onA), ava);
        EXPECT_TRUE(local(ava).contains(QPoint(x + 1, line.center().y())))
            << local(ava).left() << " to " << local(ava).right() << ", ink from " << x;
        EXPECT_LE(std::abs(local(ava - 1).right() + 1 - local(ava).left()), 1)
            << "the tab reaches where the next character is drawn";
    }
}

// Counts the key presses that reach it: what a text left to what holds it.
class PassedOn : public QObject {
public:
    int keys = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        keys += event->type() == QEvent::KeyPress;
        return false;
    }
};

// The caret of a text read whole, moved by the keys as its lines are drawn: by character (a
// right-to-left line's Left goes on in the text), by word, to either end of a line and of the
// text, by line and by a view's height; Up on the first line leaves it for what holds the text.
// It is drawn while the text has the focus, and where a reader is told it is; the text is a
// read-only text box to the reader.
TEST_F(Accessibility, TheKeysMoveATextsCaretAsItsLinesAreDrawn)
{
    const QString first = QStringLiteral("Order 4821 left the depot today.");
    const QString second = QStringLiteral("It reaches you on Friday.");
    const QString hebrew = QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD");
    // Past a label's bound (one layout of it), and past what a selection takes in part (its
    // lines laid out as far as they are asked for).
    for (const int fillers : {60, 500}) {
        SCOPED_TRACE(fillers);
        const QString text = first + u'\n' + second + u'\n' + hebrew
            + QStringLiteral("\nPlease keep this mail.").repeated(fillers);
        QScrollArea window;
        window.setWidgetResizable(true);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *label = new TLLabel(text, TLFont::body());
        label->setWordWrap(true);
        label->setReadsWhole(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(label);
        column->addStretch(1);
        window.setWidget(content);
        window.resize(420, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        label->setFocus(Qt::TabFocusReason);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(label);
        QAccessibleTextInterface *read = iface->textInterface();
        ASSERT_NE(read, nullptr);
        // To a reader a read-only text box, which it says by the line at its caret as the keys
        // land on it (a label it says whole).
        EXPECT_EQ(test::roleName(iface->role()), test::roleName(QAccessible::EditableText));
        EXPECT_TRUE(iface->state().readOnly);
        EXPECT_FALSE(iface->state().editable);
        const int secondAt = int(first.size()) + 1;
        const int hebrewAt = secondAt + int(second.size()) + 1;
        PassedOn passedOn;
        content->installEventFilter(&passedOn);
        const auto lineOf = [&](int offset) {
            int start = 0;
            int end = 0;
            read->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
            return start;
        };

        struct Case {
            const char *what;
            int from;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int to; // -1: checked below
        };
        const Case cases[] = {
            {"Right", 0, Qt::Key_Right, Qt::NoModifier, 1},
            {"Left", 1, Qt::Key_Left, Qt::NoModifier, 0},
            {"Ctrl+Right to the next word", 0, Qt::Key_Right, Qt::ControlModifier, 6},
            {"Ctrl+Left to the word's start", 8, Qt::Key_Left, Qt::ControlModifier, 6},
            {"End of the line", 3, Qt::Key_End, Qt::NoModifier, int(first.size())},
            {"Home of the line", secondAt + 4, Qt::Key_Home, Qt::NoModifier, secondAt},
            {"Left on a right-to-left line goes on", hebrewAt, Qt::Key_Left, Qt::NoModifier,
                hebrewAt + 1},
            {"Right on a right-to-left line goes back", hebrewAt + 1, Qt::Key_Right, Qt::NoModifier,
                hebrewAt},
            {"Ctrl+End", 0, Qt::Key_End, Qt::ControlModifier, int(text.size())},
            {"Ctrl+Home", int(text.size()), Qt::Key_Home, Qt::ControlModifier, 0},
            {"Down to the next line", 3, Qt::Key_Down, Qt::NoModifier, -1},
            {"Up on the first line", 3, Qt::Key_Up, Qt::NoModifier, 3},
            {"Page Down", 0, Qt::Key_PageDown, Qt::NoModifier, -1},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            read->setCursorPosition(c.from);
            ASSERT_EQ(read->cursorPosition(), c.from);
            QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
            QApplication::sendEvent(label, &press);
            const int to = read->cursorPosition();
            if (c.to >= 0) {
                EXPECT_EQ(to, c.to);
            } else if (c.key == Qt::Key_Down) {
                EXPECT_EQ(lineOf(to), secondAt);
            } else {
                // A view's height on, less a line: the line reached was in view before.
                const int moved = read->characterRect(to).top() - read->characterRect(c.from).top();
                const int view = window.viewport()->height();
                const int line = read->characterRect(c.from).height();
                EXPECT_LE(moved, view);
                EXPECT_GE(moved, view - 2 * line);
            }
            // Moved, it is the text's; Up on the first line is left to what holds the text.
            EXPECT_EQ(passedOn.keys, c.from == c.to ? 1 : 0);
            passedOn.keys = 0;
            // Where it is, in view.
            const QRect caret = read->characterRect(to);
            EXPECT_TRUE(window.viewport()->rect().contains(
                window.viewport()->mapFromGlobal(caret.topLeft())));
        }

        // Drawn while the text has the focus, at the place a reader is told.
        read->setCursorPosition(secondAt + 2);
        const QRect caret(label->mapFromGlobal(read->characterRect(secondAt + 2).topLeft()),
            QSize(1, read->characterRect(secondAt + 2).height()));
        const QImage focused = label->grab(caret).toImage();
        window.setFocus();
        const QImage unfocused = label->grab(caret).toImage();
        EXPECT_NE(focused, unfocused) << "no caret drawn";
    }
}

// The caret stands only between characters as they are drawn, whatever moves it: never between
// the halves of a surrogate pair (the end of a wrapped line of emoji), a letter and its mark, or
// the "\r" and "\n" of a line break, by any key, a reader placing it or a click. Short texts,
// texts past a label's bound (one layout) and past what a selection takes in part (lines laid out
// as far as asked).
TEST_F(Accessibility, TheCaretStandsOnlyBetweenCharacters)
{
    const QString texts[] = {
        QString::fromUtf16(u"\U0001F44D").repeated(300),
        QString::fromUtf16(u"e\u0301").repeated(600),
        QStringLiteral("Thanks for the reply\r\n").repeated(30),
        QStringLiteral("Reply line\r\n").repeated(300),
        QString::fromUtf16(u"> quoted \U0001F44D line cafe\u0301\r\n").repeated(1000),
        // Qt's finder splits what has no script of its own after Devanagari or Thai.
        QString::fromUtf16(u"\u0927\u0928\u094D\u092F\u0935\u093E\u0926 \U0001F44D\U0001F44D "
                           u"\u0E23\u0E31\u0E1A\r\n\U0001F3F3\uFE0F ")
            .repeated(100),
    };
    const Qt::Key keys[] = {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home,
        Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
    QRandomGenerator random(116);
    for (const QString &text : texts) {
        SCOPED_TRACE(text.size());
        const QList<qsizetype> characters = Graphemes::boundaries(text);
        QScrollArea window;
        window.setWidgetResizable(true);
        auto *label = new TLLabel(text, TLFont::body());
        label->setWordWrap(true);
        label->setReadsWhole(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setFocusPolicy(Qt::StrongFocus);
        window.setWidget(label);
        window.resize(260, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        label->setFocus(Qt::TabFocusReason);
        QAccessibleTextInterface *read
            = QAccessible::queryAccessibleInterface(label)->textInterface();
        ASSERT_NE(read, nullptr);
        for (int i = 0; i < 600; ++i) {
            QString how;
            if (i % 25 == 24) {
                const int offset = random.bounded(int(text.size()) + 1);
                how = QStringLiteral("placed by a reader at %1").arg(offset);
                read->setCursorPosition(offset);
            } else if (i % 25 == 12) {
                const QPoint at(random.bounded(label->width()),
                    label->mapFrom(window.viewport(), QPoint(0, 0)).y()
                        + random.bounded(window.viewport()->height()));
                how = QStringLiteral("clicked at %1,%2").arg(at.x()).arg(at.y());
                QTest::mouseClick(label, Qt::LeftButton, {}, at);
            } else {
                const Qt::Key key = keys[random.bounded(int(std::size(keys)))];
                const bool control = random.bounded(4) == 0
                    && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home
                        || key == Qt::Key_End);
                how = QStringLiteral("key %1%2").arg(control ? "Ctrl+" : "").arg(int(key), 0, 16);
                QTest::keyClick(label, key, control ? Qt::ControlModifier : Qt::NoModifier);
            }
            const int caret = read->cursorPosition();
            ASSERT_TRUE(characters.contains(caret))
                << caret << " after " << how.toStdString() << " (step " << i << ")";
            ASSERT_FALSE(test::insideACharacter(text, caret))
                << caret << " after " << how.toStdString() << " (step " << i << ")";
        }
    }
}

} // namespace accessibility_test
} // namespace tolvane
