// What a screen reader learns of the controls the project draws itself: role, name, state,
// actions and key bindings through QAccessible, and failures announced as alerts.

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/segmented.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/design_fixture.h"
#include "tests/support/wait.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {
namespace accessibility_test {

// A painted row as screens write them: a button class without a meta-object of its own.
class PaintedRow : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent *) override { }
};

class Accessibility : public test::DesignTest { };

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
    EXPECT_TRUE(log.alerts().isEmpty()) << "nothing is said of a hidden failure";
    failure->show();
    EXPECT_EQ(log.alerts(), QStringList{"That code is not right."});
    EXPECT_EQ(QAccessible::queryAccessibleInterface(failure)->role(), QAccessible::AlertMessage);

    // The same text written again (a screen refreshing) says nothing; a new one is said.
    log.clear();
    TLAccessible::announce(failure, QStringLiteral("That code is not right."));
    EXPECT_TRUE(log.alerts().isEmpty());
    TLAccessible::announce(failure, QStringLiteral("Too many tries. Wait a minute."));
    EXPECT_EQ(log.alerts(), QStringList{"Too many tries. Wait a minute."});

    // Shown again later, it is said again.
    log.clear();
    failure->hide();
    failure->show();
    EXPECT_EQ(log.alerts(), QStringList{"Too many tries. Wait a minute."});
}

} // namespace accessibility_test
} // namespace tolvane
