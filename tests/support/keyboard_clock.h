#pragma once

// The shared keyboard rules on a clock the test moves: while one lives, a draft has been in front
// of the person, and a decision's focus has stood, only as long as the test says, never by the
// machine's time.

#include "app/design/accessibility.h"
#include "app/design/keyboard.h"
#include "tests/support/manual_clock.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <functional>
#include <optional>

namespace tolvane::test {

// What the toolkit's bridge to a screen reader does with keys: it takes every press and
// release first, asks the reader, and posts the window a copy without its time once the reader
// let it pass, there to go through the shortcuts again. Put in front of the keyboard rules, as the
// bridge is while it is on (a reader started it, or a keyboard or magnifier did). The reader answers when the test says: `answer`, each
// event `answerMs` after the last on `clock` (a release's copy and its press's come apart,
// however close the keys were); or `answerDue`, those the reader answered by now, taking them in
// turn, `answerMs` each, as a busy reader does: copies come late, further behind the faster the
// keys come, between the presses and releases that followed them.
class ReaderBridge : public QObject {
public:
    explicit ReaderBridge(ManualClock &clock, qint64 answerMs = 35)
        : clock_(clock), answerMs_(answerMs)
    {
        TLAccessible::setDeliveryWatcher([](QObject *, QAccessible::Event, int) {});
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ReaderBridge() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        TLAccessible::setDeliveryWatcher({});
        for (const Held &held : std::as_const(held_))
            delete held.copy;
    }
    ReaderBridge(const ReaderBridge &) = delete;
    ReaderBridge &operator=(const ReaderBridge &) = delete;

    // The reader lets each key it was asked about pass, in turn.
    void answer()
    {
        while (!held_.isEmpty()) {
            const Held held = held_.takeFirst();
            clock_.advance(answerMs_);
            if (!held.to) {
                delete held.copy;
                continue;
            }
            QCoreApplication::postEvent(held.to, held.copy);
            QCoreApplication::sendPostedEvents();
        }
    }

    // Posts the copies of the keys the reader answered by now, in the order they were held.
    void answerDue()
    {
        while (!held_.isEmpty() && held_.constFirst().answered <= clock_.now()) {
            const Held held = held_.takeFirst();
            if (!held.to) {
                delete held.copy;
                continue;
            }
            QCoreApplication::postEvent(held.to, held.copy);
            QCoreApplication::sendPostedEvents();
        }
    }

    bool holds() const { return !held_.isEmpty(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        // Only what the keyboard sent, with its time: a copy, and the window's passing it on to
        // the focus, go through.
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->timestamp() == 0)
            return false;
        // The bridge sees a key first at the window, and its copy goes there.
        const auto *widget = qobject_cast<QWidget *>(watched);
        QWindow *window = widget ? widget->window()->windowHandle() : nullptr;
        answering_ = std::max(answering_, clock_.now()) + answerMs_;
        held_.append({answering_, window ? static_cast<QObject *>(window) : watched,
            new QKeyEvent(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                key->count())});
        return true;
    }

private:
    struct Held {
        qint64 answered;
        QPointer<QObject> to;
        QKeyEvent *copy;
    };

    ManualClock &clock_;
    qint64 answerMs_;
    // When the reader is done with the keys it was asked about so far.
    qint64 answering_ = 0;
    QList<Held> held_;
};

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

    // How a held key's presses reach the window.
    enum class Through {
        // Straight from the keyboard: each repeat marked as one, or sent as X sends one where the
        // toolkit cannot tell (up and down again at one moment).
        keyboard,
        // With a screen reader listening: every repeat sent as X sends it, and the toolkit's
        // bridge to the reader holding each press and release back, posting a copy without its
        // time once the reader, taking `readerAnswerMs` over each key in turn, answered: more
        // than the keyboard's repeats leave it, so the copies fall ever further behind, a release's
        // apart from its press's, and come after the release at the end. The shortcuts hear the
        // press at once.
        reader,
    };
    static constexpr qint64 readerAnswerMs = 25;

    // `key` held down in `keys` (its window made the active one) for `ms`: pressed, then the
    // keyboard's repeats every 40 ms as this clock moves on, each to the focus as a real key's,
    // through the shortcuts first; then let go. `settle` runs after each press (what it set off
    // ends).
    void hold(QWidget *keys, Qt::Key key, Qt::KeyboardModifiers modifiers, int ms,
        const std::function<void()> &settle, Through through = Through::keyboard)
    {
        // Each press and release goes where the keyboard sends it: to the focus, wherever the
        // key moved it (a sheet's next pane, the window behind a sheet it closed); to `keys`
        // while nothing has it.
        const QPointer<QWidget> first(keys);
        const auto to = [&first]() -> QWidget * {
            if (QWidget *focus = QApplication::focusWidget())
                return focus;
            return first;
        };
        activate(keys);
        std::optional<ReaderBridge> bridge;
        if (through == Through::reader)
            bridge.emplace(*this, readerAnswerMs);
        const auto at = [this] { return static_cast<ulong>(1'000'000 + now()); };
        const auto answer = [&] {
            if (bridge)
                bridge->answerDue();
        };
        press(keys, key, modifiers, at(), false);
        settle();
        for (int held = 40, count = 0; held <= ms && to(); held += 40, ++count) {
            advance(40);
            answer();
            QWidget *target = to();
            if (!target)
                break;
            if (bridge || count % 3 == 2) {
                release(target, key, modifiers, at());
                press(target, key, modifiers, at(), false);
            } else {
                press(target, key, modifiers, at(), true);
            }
            settle();
        }
        if (QWidget *target = to())
            release(target, key, modifiers, at());
        while (bridge && bridge->holds()) {
            advance(40);
            answer();
            settle();
        }
    }

    // A press of `key` at `at` (the events' milliseconds; 0 for none), through the shortcuts first
    // as a real key goes; and its release. `scanCode` is the desktop's code of the key, where the
    // test gives one (the keyboard state it hands the rules tells that key's state).
    static void press(QWidget *keys, Qt::Key key, Qt::KeyboardModifiers modifiers, ulong at,
        bool repeat, quint32 scanCode = 0)
    {
        if (qt_sendShortcutOverrideEvent(keys, at, key, modifiers, QString(), repeat))
            return;
        QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, QString(), repeat);
        event.setTimestamp(at);
        QApplication::sendEvent(keys, &event);
    }
    static void release(
        QWidget *keys, Qt::Key key, Qt::KeyboardModifiers modifiers, ulong at, quint32 scanCode = 0)
    {
        QKeyEvent event(QEvent::KeyRelease, key, modifiers, scanCode, 0, 0);
        event.setTimestamp(at);
        QApplication::sendEvent(keys, &event);
    }

private:
    static void activate(QWidget *keys) { QApplication::setActiveWindow(keys->window()); }
};

} // namespace tolvane::test
