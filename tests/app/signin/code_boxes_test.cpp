/*
 * Drives a six-box code entry through the single line edit behind it, by key presses, whole
 * insertions and mouse clicks. The fixture shows it in an active window beside a second line edit,
 * which takes the focus away when a test needs that. Tests then compare the kept code, the change
 * signal and the state of each box.
 */
#include "app/signin/code_boxes.h"

#include "app/design/appearance.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace tolvane {
namespace code_boxes_test {

class CodeBoxesTest : public ::testing::Test {
protected:
    CodeBoxesTest()
    {
        TLAppearance::pinDark(&window);
        // The window owns both widgets as their parent, so the raw pointers are not deleted here.
        boxes = new CodeBoxes(6, &window);
        other = new QLineEdit(&window);
        other->move(0, 80);
        boxes->resize(boxes->sizeHint());
        window.resize(400, 200);
        window.show();
        // Focus checks depend on the window being on screen and active, so both are arranged
        // before a test starts.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
    }

    // Draws one character per box, so a failure shows at a glance which one was active: "...^.."
    // means the fourth.
    QString activeBoxes() const
    {
        QString out;
        for (int i = 0; i < boxes->length(); ++i)
            out += boxes->isActive(i) ? u'^' : u'.';
        return out;
    }

    QWidget window;
    CodeBoxes *boxes;
    QLineEdit *other;
};

TEST_F(CodeBoxesTest, KeepsWhatTheFilterKeepsOfTypingAndPastes)
{
    struct Case {
        const char *name;
        QString typed;
        QString code;
    };
    const QList<Case> cases{
        {"groups with a space", "123 456", "123456"},
        {"groups with a hyphen", "123-456", "123456"},
        {"seven digits", "1234567", "123456"},
        {"letters as they come", "12ab", "12"},
        {"other scripts' digits", "\u0661\u0662\u0663", "123"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Typed key by key (the test tool types ASCII only).
        if (c.typed.toLatin1() == c.typed.toUtf8()) {
            // Reached for ASCII text only, where the Latin-1 and UTF-8 bytes agree. The
            // Arabic-Indic digits differ, so they are tested by insertion alone.
            boxes->setCode(QString());
            boxes->focusField();
            QTest::keyClicks(boxes->field(), c.typed);
            EXPECT_EQ(boxes->code(), c.code);
        }
        // A paste arrives as one change.
        boxes->setCode(QString());
        boxes->field()->insert(c.typed);
        EXPECT_EQ(boxes->code(), c.code);
    }
}

TEST_F(CodeBoxesTest, ReportsEachKeptValueOnce)
{
    QSignalSpy changes(boxes, &CodeBoxes::codeChanged);
    boxes->focusField();
    boxes->field()->insert("12-34");
    // One signal carrying the filtered "1234": the raw "12-34" must not be reported first.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.front().front().toString(), "1234");
    // The caller's value is taken as it is, never written back.
    changes.clear();
    boxes->setCode(QString());
    EXPECT_EQ(boxes->code(), "");
    // Setting the code from outside is reported too, once for the step from "1234" to empty.
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(boxes->boxText(0), "\u00B7");
}

TEST_F(CodeBoxesTest, TheNextBoxIsActiveWhileFocused)
{
    other->setFocus();
    EXPECT_EQ(activeBoxes(), "......");
    boxes->focusField();
    ASSERT_TRUE(boxes->field()->hasFocus());
    EXPECT_EQ(activeBoxes(), "^.....");
    QTest::keyClicks(boxes->field(), "123");
    EXPECT_EQ(activeBoxes(), "...^..");
    EXPECT_TRUE(boxes->isFilled(2));
    EXPECT_FALSE(boxes->isFilled(3));
    EXPECT_EQ(boxes->boxText(2), "3");
    EXPECT_EQ(boxes->boxText(3), "\u00B7");
    QTest::keyClicks(boxes->field(), "456");
    // With six digits there is no next box, so the mark stays on the last one.
    EXPECT_EQ(activeBoxes(), ".....^");
    QTest::keyClick(boxes->field(), Qt::Key_Backspace);
    EXPECT_EQ(boxes->code(), "12345");
    // Without focus no box is active, whatever the code.
    other->setFocus();
    EXPECT_EQ(activeBoxes(), "......");
}

TEST_F(CodeBoxesTest, AClickAnywhereFocusesTheHiddenField)
{
    other->setFocus();
    boxes->setCode("12");
    // Clicks the widget itself near its right edge, well past the two digits, not the field.
    QTest::mouseClick(boxes, Qt::LeftButton, {}, QPoint(boxes->width() - 3, 10));
    EXPECT_TRUE(boxes->field()->hasFocus());
    // Typing goes after the last digit even when the caret was moved.
    QTest::keyClick(boxes->field(), Qt::Key_Home);
    // If the moved caret counted, this would give "312".
    QTest::keyClicks(boxes->field(), "3");
    EXPECT_EQ(boxes->code(), "123");
}

TEST_F(CodeBoxesTest, ScreenReadersSeeOneField)
{
    EXPECT_EQ(boxes->field()->accessibleName(), "Six digit code");
    EXPECT_TRUE(boxes->accessibleName().isEmpty());
    // The boxes are not child widgets: the field is the only one, so assistive tools do not meet
    // six separate parts.
    EXPECT_EQ(boxes->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 1);
}

} // namespace code_boxes_test
} // namespace tolvane
