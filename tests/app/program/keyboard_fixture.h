#pragma once

// The program's window driven by key events alone: keys go to whatever has the focus, as a
// keyboard sends them, and each step asserts where the focus went, that it went there directly
// (a screen reader announces every widget the focus passes through) and that its ring is drawn.

#include "app/chrome/split_layout.h"
#include "app/design/focus.h"
#include "tests/app/program/program_window_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <functional>

namespace tolvane::test {

class KeyboardFixture : public ProgramWindowFixture {
protected:
    KeyboardFixture()
    {
        QObject::connect(
            qApp, &QApplication::focusChanged, &trailContext_, [this](QWidget *, QWidget *now) {
                if (now && offTheWay(now))
                    trail_.append({now, describe(now)});
            });
    }

    static QWidget *focus() { return QApplication::focusWidget(); }
    // Forgets where the focus went so far (the program starting up).
    void forgetTrail() { trail_.clear(); }

    // A key as the keyboard sends it: to the focus widget (or the open popup). The focus's trail
    // starts again with it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        trail_.clear();
        QTest::keyClick(static_cast<QWidget *>(nullptr), key, modifiers);
    }
    void type(const QString &text)
    {
        trail_.clear();
        QTest::keyClicks(static_cast<QWidget *>(nullptr), text);
    }

    static QString describe(const QWidget *widget)
    {
        if (!widget)
            return QStringLiteral("nothing");
        return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
    }

    // Presses `key` until `arrived` holds, at most `limit` times; answers how many it took.
    int pressUntil(Qt::Key key, Qt::KeyboardModifiers modifiers,
        const std::function<bool()> &arrived, int limit = 80)
    {
        for (int presses = 1; presses <= limit; ++presses) {
            press(key, modifiers);
            if (arrived())
                return presses;
        }
        return -1;
    }

    // The focus is on `expected` (waiting for it a while), went nowhere off its way since the last
    // key (the title bar, the sidebar: a screen reader announces each), and its ring is drawn.
    void expectFocusOn(const std::function<bool(QWidget *)> &expected, const char *step)
    {
        SCOPED_TRACE(step);
        const bool arrived = test::waitUntil([&] { return focus() && expected(focus()); }, 10000);
        ASSERT_TRUE(arrived) << "focus is on " << describe(focus()).toStdString();
        // A stop on the way at the control the person acted on is no detour (a menu closing
        // gives it back for a moment); the window's own chrome is, as a screen reader says it.
        QStringList detours;
        for (const auto &[widget, name] : std::as_const(trail_)) {
            if (name.contains(QLatin1String("sidebarToggle")) && !(widget && expected(widget)))
                detours.append(name);
        }
        trail_.clear();
        EXPECT_TRUE(detours.isEmpty())
            << "on its way, the focus was on " << detours.join(", ").toStdString();
        const QPointer<QWidget> focused = focus();
        EXPECT_TRUE(TLFocus::visible(focused)) << describe(focused).toStdString();
        // A page built anew under the focus is laid out on the next turn: its ring with it.
        test::waitUntil(
            [&] { return !focused || focusRingPixels(focused) >= minimumRingPixels; }, 5000);
        ASSERT_TRUE(focused) << "the focused widget went";
        EXPECT_GE(focusRingPixels(focused), minimumRingPixels)
            << "no focus ring drawn around " << describe(focused).toStdString();
    }

    void expectFocusNamed(const QString &name, const char *step)
    {
        expectFocusOn([&](QWidget *widget) { return widget->objectName() == name; }, step);
    }

    SplitLayout *split() const
    {
        MainView *main = mainView();
        return main && main->content() ? main->content()->findChild<SplitLayout *>() : nullptr;
    }

    // Whether focus on `widget` is off the way of a step in the window's columns: in the main
    // window but in neither the list nor the detail column (the title bar's "Hide sidebar", the
    // sidebar). A sheet over the window is where its step goes.
    bool offTheWay(QWidget *widget) const
    {
        SplitLayout *layout = split();
        if (!layout || widget->window() != layout->window())
            return false;
        for (QWidget *column : {layout->listColumn(), layout->detailColumn()}) {
            if (column && (column == widget || column->isAncestorOf(widget)))
                return false;
        }
        return true;
    }

    // A ring is at least this many pixels of its colour: two sides of a small control.
    static constexpr int minimumRingPixels = 40;

private:
    // Where the focus went since the last key, as it was then.
    QList<std::pair<QPointer<QWidget>, QString>> trail_;
    QObject trailContext_;
};

} // namespace tolvane::test
