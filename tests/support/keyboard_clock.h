#pragma once

// The shared keyboard rules on a clock the test moves: while one lives, a draft has been in front
// of the person, and a decision's focus has stood, only as long as the test says, never by the
// machine's time.

#include "app/design/keyboard.h"
#include "tests/support/manual_clock.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <functional>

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
    // rest of a double click (at 80 and 150 ms) and Ctrl+S pressed twice in `keys`, its window
    // the active one, so its shortcuts hear the keys.
    void pressAgainAtOnce(QAbstractButton *button, QWidget *keys)
    {
        advance(80);
        QTest::mouseClick(button, Qt::LeftButton);
        advance(70);
        QTest::mouseClick(button, Qt::LeftButton);
        activate(keys);
        QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier);
    }

    // `key` held down in `keys` (its window made the active one) for `ms`: pressed, then the
    // keyboard's repeats every 40 ms as this clock moves on, each marked as a repeat or sent as X
    // sends one where the toolkit cannot tell (up and down again at one moment), through the
    // shortcuts first as a real key goes; then let go. `settle` runs after each press (what it
    // set off ends).
    void hold(QWidget *keys, Qt::Key key, Qt::KeyboardModifiers modifiers, int ms,
        const std::function<void()> &settle)
    {
        // Gone once what it pressed closed it.
        const QPointer<QWidget> target(keys);
        activate(keys);
        QTest::keyPress(keys, key, modifiers);
        settle();
        for (int held = 40, count = 0; held <= ms && target; held += 40, ++count) {
            advance(40);
            if (count % 3 == 2) {
                const auto at = static_cast<ulong>(1'000'000 + now());
                QKeyEvent release(QEvent::KeyRelease, key, modifiers);
                release.setTimestamp(at);
                QApplication::sendEvent(keys, &release);
                press(keys, key, modifiers, at, false);
            } else {
                press(keys, key, modifiers, 0, true);
            }
            settle();
        }
        if (target)
            QTest::keyRelease(keys, key, modifiers);
    }

private:
    static void activate(QWidget *keys) { QApplication::setActiveWindow(keys->window()); }

    static void press(
        QWidget *keys, Qt::Key key, Qt::KeyboardModifiers modifiers, ulong at, bool repeat)
    {
        if (qt_sendShortcutOverrideEvent(keys, at, key, modifiers, QString(), repeat))
            return;
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
        event.setTimestamp(at);
        QApplication::sendEvent(keys, &event);
    }
};

} // namespace tolvane::test
