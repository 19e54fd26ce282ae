// The selectable rows, the row column and the refresh the section lists share: keys on a row,
// stepping the focus through a column's sections, focus kept by key across a rebuild, the
// selection fill and title, the refresh button and F5.

#include "app/design/button.h"
#include "app/design/color.h"
#include "app/design/keyboard.h"
#include "app/design/list_row.h"
#include "tests/support/design_fixture.h"
#include "tests/support/wait.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QShortcut>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace tolvane {
namespace list_row_test {

constexpr int inset = 6;

// A row with a title line, as the families' rows have.
class TitledRow : public TLListRow {
public:
    TitledRow(bool selected) : TLListRow(QStringLiteral("t"), selected, inset)
    {
        title = new QLabel(QStringLiteral("Title"), this);
        setTitle(title, 14);
    }
    QLabel *title;
};

class ListRows : public test::DesignTest {
protected:
    static TLListRow *row(const QString &key, bool selected = false)
    {
        auto *made = new TLListRow(key, selected, inset);
        made->setObjectName(QStringLiteral("row-") + key);
        made->setAccessibleName(key);
        made->setMinimumHeight(40);
        return made;
    }

    // Sections "A" (rows 1, 2) and "B" (row 3), shown and active.
    void build(TLRowColumn &column, const QStringList &keys = {"1", "2", "3"})
    {
        column.clear();
        column.addSection(QStringLiteral("A"));
        for (const QString &key : keys) {
            if (key == QStringLiteral("3"))
                column.addSection(QStringLiteral("B"));
            column.addRow(row(key));
        }
        column.finish();
    }

    static void activate(QWidget &window)
    {
        window.resize(300, 300);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    TLRowColumnMetrics metrics{QMargins(), 14, 4, 10, 2};
};

TEST_F(ListRows, UpAndDownAskToStepAndReturnOrSpaceChoose)
{
    struct Case {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QList<int> steps;
        int clicks;
    };
    const Case cases[] = {
        {"Down", Qt::Key_Down, Qt::NoModifier, {1}, 0},
        {"Up", Qt::Key_Up, Qt::NoModifier, {-1}, 0},
        {"Shift+Down selects nothing", Qt::Key_Down, Qt::ShiftModifier, {}, 0},
        {"Return", Qt::Key_Return, Qt::NoModifier, {}, 1},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier, {}, 1},
        {"Space", Qt::Key_Space, Qt::NoModifier, {}, 1},
        {"a letter", Qt::Key_A, Qt::NoModifier, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        TLListRow *subject = row(QStringLiteral("1"));
        column->addWidget(subject);
        activate(window);
        subject->setFocus();
        QSignalSpy steps(subject, &TLListRow::stepRequested);
        QSignalSpy clicks(subject, &QAbstractButton::clicked);
        QTest::keyClick(subject, c.key, c.modifiers);
        QList<int> seen;
        for (const QList<QVariant> &step : std::as_const(steps))
            seen.append(step.at(0).toInt());
        EXPECT_EQ(seen, c.steps);
        EXPECT_EQ(clicks.size(), c.clicks);
    }
}

TEST_F(ListRows, TheColumnStepsThroughItsRowsAcrossSectionsAndStopsAtItsEnds)
{
    TLRowColumn column(metrics, QStringLiteral("eyebrow"));
    build(column);
    activate(column);
    EXPECT_EQ(column.headings(), (QStringList{"A", "B"}));
    ASSERT_EQ(column.rows().size(), 3);
    EXPECT_EQ(column.findChildren<QWidget *>(QStringLiteral("eyebrow")).size(), 2);

    column.rows().at(0)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), column.rows().at(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), column.rows().at(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), column.rows().at(2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), column.rows().at(2));
}

TEST_F(ListRows, ARebuildKeepsTheFocusOnTheRowOfTheSameKeyAndTakesNoneItHadNot)
{
    TLRowColumn column(metrics, QStringLiteral("eyebrow"));
    build(column);
    activate(column);
    column.rows().at(1)->setFocus();

    // Row "2" moved to the end: the focus follows its key, not its place.
    build(column, {"1", "3", "2"});
    ASSERT_EQ(column.rows().size(), 3);
    // The new rows show from the event loop, and take the focus as they do.
    EXPECT_TRUE(
        test::waitUntil([&] { return QApplication::focusWidget() == column.rows().at(2); }));
    EXPECT_EQ(column.rows().at(2)->key(), QStringLiteral("2"));

    // Gone (deleted): the row that took its place takes it, here the new last row, so the keys
    // stay in the list instead of falling to the window's first control.
    build(column, {"1", "3"});
    EXPECT_TRUE(
        test::waitUntil([&] { return QApplication::focusWidget() == column.rows().at(1); }));
    EXPECT_FALSE(column.rows().at(0)->hasFocus());
    // In the middle, the next row.
    build(column, {"1", "3", "4"});
    ASSERT_TRUE(test::waitUntil([&] { return column.rows().at(1)->isVisible(); }));
    column.rows().at(1)->setFocus();
    ASSERT_TRUE(column.rows().at(1)->hasFocus());
    build(column, {"1", "4"});
    EXPECT_TRUE(test::waitUntil([&] {
        return QApplication::focusWidget() == column.rows().at(1)
            && column.rows().at(1)->key() == QLatin1String("4");
    }));

    // Nothing in the column had it: a rebuild takes none.
    column.setFocus();
    build(column);
    test::runQueued();
    for (TLListRow *each : column.rows())
        EXPECT_FALSE(each->hasFocus()) << qPrintable(each->key());
}

// Tab in the order of the widget tree, as the program's window takes it.
class TreeOrderWindow : public QWidget {
protected:
    bool focusNextPrevChild(bool next) override
    {
        QWidget *target = TLKeyboard::nextInOrder(this, next);
        if (target)
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return target;
    }
};

// The column is one Tab stop, as a list view is: Tab comes in at the open item's row, or at the
// row the keys were on; Up and Down go through the rows, and Tab from any of them leaves.
TEST_F(ListRows, TheColumnIsOneTabStopAtTheOpenRowOrWhereTheKeysWere)
{
    TreeOrderWindow window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit;
    before->setObjectName(QStringLiteral("before"));
    layout->addWidget(before);
    auto *column = new TLRowColumn(metrics, QStringLiteral("eyebrow"));
    layout->addWidget(column);
    auto *after = new QLineEdit;
    after->setObjectName(QStringLiteral("after"));
    layout->addWidget(after);
    const auto rebuild = [&](const QString &open) {
        column->clear();
        for (const QString &key : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
            column->addRow(row(key, key == open));
        column->finish();
    };
    rebuild(QStringLiteral("2"));
    activate(window);
    if (HasFatalFailure())
        return;
    const auto focusName = [] {
        QWidget *focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    };
    // Each step: a key, then where the focus is.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *lands;
    };
    const auto walk = [&](const char *what, std::initializer_list<Step> steps) {
        SCOPED_TRACE(what);
        for (const Step &step : steps) {
            QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
            EXPECT_EQ(focusName(), QLatin1String(step.lands));
        }
    };
    before->setFocus();
    walk("in at the open row, out at once",
        {{Qt::Key_Tab, Qt::NoModifier, "row-2"}, {Qt::Key_Tab, Qt::NoModifier, "after"},
            {Qt::Key_Tab, Qt::ShiftModifier, "row-2"}, {Qt::Key_Tab, Qt::ShiftModifier, "before"}});
    walk("the arrows move the stop",
        {{Qt::Key_Tab, Qt::NoModifier, "row-2"}, {Qt::Key_Down, Qt::NoModifier, "row-3"},
            {Qt::Key_Down, Qt::NoModifier, "row-3"}, {Qt::Key_Tab, Qt::NoModifier, "after"},
            {Qt::Key_Tab, Qt::ShiftModifier, "row-3"}, {Qt::Key_Up, Qt::NoModifier, "row-2"},
            {Qt::Key_Up, Qt::NoModifier, "row-1"}, {Qt::Key_Tab, Qt::ShiftModifier, "before"}});
    // Another item opened, the rows selected anew or built anew: Tab comes in at its row.
    column->rows().at(1)->setSelected(false);
    column->rows().at(2)->setSelected(true);
    walk("at the row selected since", {{Qt::Key_Tab, Qt::NoModifier, "row-3"}});
    before->setFocus();
    rebuild(QStringLiteral("1"));
    walk("at the open row of the rows built anew", {{Qt::Key_Tab, Qt::NoModifier, "row-1"}});
}

// The open item deleted: its page closes in the same change that rebuilds the list, and the
// focus it held is handed to the list at once. It lands on the row that took the item's place,
// not on the list's first control, although the layout has not shown the new rows yet.
TEST_F(ListRows, FocusHandedOnInTheSameTurnLandsWhereTheDeletedRowWas)
{
    struct Case {
        const char *deleted;
        QStringList after;
        const char *lands; // the key of the row the focus lands on
    };
    const Case cases[] = {
        {"2", {"1", "3"}, "3"}, // the next row
        {"3", {"1", "2"}, "2"}, // the last: the row before it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.deleted);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *column = new TLRowColumn(metrics, QStringLiteral("eyebrow"));
        layout->addWidget(column);
        auto *page = new QPushButton(QStringLiteral("Delete"), &window);
        layout->addWidget(page);
        column->clear();
        for (const QString &key : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
            column->addRow(row(key, key == QLatin1String(c.deleted)));
        column->finish();
        activate(window);
        if (HasFatalFailure())
            return;
        page->setFocus();

        column->clear();
        for (const QString &key : c.after)
            column->addRow(row(key));
        column->finish();
        ASSERT_TRUE(TLKeyboard::land(column));
        auto *focused = qobject_cast<TLListRow *>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->key(), QLatin1String(c.lands));
    }
}

// The button refreshes. F5 is the window's one binding (it calls the refresh of the screens
// shown): a second one in the list would make Qt refuse both.
TEST_F(ListRows, TheRefreshButtonRefreshesAndLeavesF5ToTheWindow)
{
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *list = new QWidget;
    auto *inside = new QLineEdit(list);
    row->addWidget(list);
    int refreshes = 0;
    TLButton *button = tlListRefresh(list, [&] { ++refreshes; });
    activate(window);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Refresh"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Refresh (F5)"));

    button->click();
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(window.findChildren<QShortcut *>().isEmpty());
    inside->setFocus();
    QTest::keyClick(inside, Qt::Key_F5);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(ListRows, TheTitleIsSemiboldExactlyWhileTheRowIsSelected)
{
    for (const bool first : {false, true}) {
        SCOPED_TRACE(first ? "made selected" : "made unselected");
        TitledRow row(first);
        EXPECT_EQ(row.title->font().weight(), first ? QFont::DemiBold : QFont::Normal);
        row.setSelected(!first);
        EXPECT_EQ(row.title->font().weight(), first ? QFont::Normal : QFont::DemiBold);
        row.setSelected(first);
        EXPECT_EQ(row.title->font().weight(), first ? QFont::DemiBold : QFont::Normal);
    }
}

TEST_F(ListRows, TheSelectedRowIsFilledWithTheSelectionColour)
{
    TLListRow *subject = row(QStringLiteral("1"));
    std::unique_ptr<TLListRow> owner(subject);
    subject->resize(200, 40);
    const auto centre = [&] {
        return subject->grab().toImage().pixelColor(subject->width() / 2, subject->height() / 2);
    };
    const QColor unselected = centre();
    EXPECT_NE(unselected, TL::selectionFill.resolve(subject));
    subject->setSelected(true);
    EXPECT_TRUE(subject->isSelected());
    EXPECT_EQ(centre(), TL::selectionFill.resolve(subject));
    subject->setSelected(false);
    EXPECT_EQ(centre(), unselected);
}

} // namespace list_row_test
} // namespace tolvane
