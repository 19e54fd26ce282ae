#pragma once

// The shared keyboard rules on a clock the test moves: while one lives, a draft has been in front
// of the person, and a decision's focus has stood, only as long as the test says, never by the
// machine's time.

#include "app/design/keyboard.h"
#include "tests/support/manual_clock.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>

namespace tolvane::test {

class KeyboardClock : public ManualClock {
public:
    KeyboardClock()
    {
        TLKeyboard::useClock([this] { return now(); });
    }
    ~KeyboardClock() override { TLKeyboard::useClock({}); }
    KeyboardClock(const KeyboardClock &) = delete;
    KeyboardClock &operator=(const KeyboardClock &) = delete;

    // The person has looked at what shows long enough for it to take a decision.
    void look() { advance(TLKeyboard::seenMs); }

    // What follows a first press on `button` before anything new beside it could be read: the
    // rest of a double click (at 80 and 150 ms) and Ctrl+S pressed twice in `keys`.
    void pressAgainAtOnce(QAbstractButton *button, QWidget *keys)
    {
        advance(80);
        QTest::mouseClick(button, Qt::LeftButton);
        advance(70);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier);
    }
};

} // namespace tolvane::test
