#pragma once

// The program's window driven by key events alone: keys go to whatever has the focus, as a
// keyboard sends them, and each step asserts where the focus went and that its ring is drawn.

#include "app/chrome/split_layout.h"
#include "app/design/focus.h"
#include "tests/app/program/program_window_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/wait.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <functional>

namespace tolvane::test {

class KeyboardFixture : public ProgramWindowFixture {
protected:
    static QWidget *focus() { return QApplication::focusWidget(); }

    // A key as the keyboard sends it: to the focus widget (or the open popup).
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(static_cast<QWidget *>(nullptr), key, modifiers);
    }
    static void type(const QString &text)
    {
        QTest::keyClicks(static_cast<QWidget *>(nullptr), text);
    }

    static QString describe(const QWidget *widget)
    {
        if (!widget)
            return QStringLiteral("nothing");
        return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
    }

    // Presses `key` until `arrived` holds, at most `limit` times; answers how many it took.
    static int pressUntil(Qt::Key key, Qt::KeyboardModifiers modifiers,
        const std::function<bool()> &arrived, int limit = 80)
    {
        for (int presses = 1; presses <= limit; ++presses) {
            press(key, modifiers);
            if (arrived())
                return presses;
        }
        return -1;
    }

    // The focus is on `expected` (waiting for it a while) and its ring is drawn.
    void expectFocusOn(const std::function<bool(QWidget *)> &expected, const char *step)
    {
        SCOPED_TRACE(step);
        const bool arrived = test::waitUntil([&] { return focus() && expected(focus()); }, 10000);
        ASSERT_TRUE(arrived) << "focus is on " << describe(focus()).toStdString();
        QWidget *focused = focus();
        EXPECT_TRUE(TLFocus::visible(focused)) << describe(focused).toStdString();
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

    // A ring is at least this many pixels of its colour: two sides of a small control.
    static constexpr int minimumRingPixels = 40;
};

} // namespace tolvane::test
