// The keyboard rules every screen shares: Return presses the focused button, scroll areas are no
// Tab stops, focus lands on rebuilt content, Tab follows the order things are drawn in, a fit
// hands focus to the twin control, and when the focus ring shows.

#include "app/design/button.h"
#include "app/design/fit.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/into_view.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/press_rule.h"
#include "app/design/scroll.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/design_fixture.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/listening_reader.h"
#include "tests/support/scrolled_column.h"
#include "tests/support/wait.h"

#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtGui/QAccessible>
#include <QtGui/QFocusEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QShortcut>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <optional>

namespace tolvane {
namespace keyboard_test {

class PlainRow : public QAbstractButton {
public:
    explicit PlainRow(const QString &name)
    {
        setObjectName(name);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override { }
};

// A well around a field that draws the field's ring, as the editors' title wells do; it counts
// its whole paints that drew a ring and those that drew none.
class RingWell : public QWidget {
public:
    explicit RingWell(QLineEdit *field) : field_(field)
    {
        (new QHBoxLayout(this))->addWidget(field);
        setFocusProxy(field);
    }
    int ringed = 0;
    int plain = 0;

protected:
    // Only a paint of the whole well reaches the edge the ring is drawn along: one under the
    // field alone (it has no background of its own) does not.
    void paintEvent(QPaintEvent *event) override
    {
        if (event->rect().contains(rect()))
            ++(TLFocus::visible(field_) ? ringed : plain);
    }

private:
    QLineEdit *field_;
};

// As tall as it asks to be; what of it was painted since it was last asked.
class Painted : public QWidget {
public:
    explicit Painted(int height) : height_(height)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    void setHeight(int height)
    {
        height_ = height;
        updateGeometry();
    }
    QSize sizeHint() const override { return {100, height_}; }
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *event) override { painted += event->region(); }

private:
    int height_;
};

class Keyboard : public test::DesignTest {
protected:
    static void activate(QWidget &window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A reply read whole of `count` lines ("Line 1 of the reply.", …).
    static TLLabel *replyOf(int count)
    {
        QStringList lines;
        for (int line = 1; line <= count; ++line)
            lines << QStringLiteral("Line %1 of the reply.").arg(line);
        auto *reply = new TLLabel(lines.join(QLatin1Char('\n')), TLFont::body());
        reply->setWordWrap(true);
        reply->setReadsWhole(true);
        return reply;
    }

    // A card in `column`: a reply of `count` lines (replyOf) above Approve, whose click asks the
    // rule to decide on the card, `decided` counting those it took.
    struct ReplyCard {
        QWidget *card;
        TLLabel *reply;
        TLButton *approve;
    };
    static ReplyCard replyCard(QVBoxLayout *column, int count, int &decided)
    {
        auto *card = new QWidget;
        auto *inside = new QVBoxLayout(card);
        auto *reply = replyOf(count);
        inside->addWidget(reply);
        auto *approve = new TLButton(QStringLiteral("Approve"));
        inside->addWidget(approve);
        column->addWidget(card);
        QObject::connect(approve, &QAbstractButton::clicked, card, [card, approve, &decided] {
            if (TLKeyboard::decide(card, approve))
                ++decided;
        });
        return {card, reply, approve};
    }

    // A field above "Next" in `column`, and Ctrl+Return deciding in `window`, `decided` counting
    // the decisions. Each decision rebuilds where the keys were: the focus leaves and comes to
    // "Next".
    struct LandingKeys {
        QLineEdit *field;
        TLButton *next;
    };
    static LandingKeys landingKeys(QWidget &window, QVBoxLayout *column, int &decided)
    {
        auto *field = new QLineEdit;
        auto *next = new TLButton(QStringLiteral("Next"));
        column->addWidget(field);
        column->addWidget(next);
        auto *decide = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), &window);
        QObject::connect(decide, &QShortcut::activated, &window, [&decided, next] {
            ++decided;
            QApplication::focusWidget()->clearFocus();
            next->setFocus();
        });
        return {field, next};
    }

    // `other`, a reply card placed by hand in `window`, moved so its reply's first line stands
    // just inside the foot of a refusal's words (`note`), the rest of it and its Approve below
    // them.
    static void placeUnderWords(QWidget &window, QWidget *note, const ReplyCard &other)
    {
        const QRect words(note->mapTo(&window, QPoint()), note->size());
        QWidget *holder = other.card->parentWidget();
        holder->adjustSize();
        holder->show();
        const QRectF first = other.reply->readLine(0).rect;
        holder->move(words.left(),
            words.bottom() + 1 - int(first.height()) / 2
                - other.reply->mapTo(holder, first.topLeft().toPoint()).y());
        note->raise();
        test::runQueued();
        const QRect line(
            other.reply->mapTo(&window, first.topLeft().toPoint()), first.size().toSize());
        ASSERT_TRUE(QRect(note->mapTo(&window, QPoint()), note->size()).intersects(line));
        ASSERT_TRUE(window.rect().contains(QRect(holder->pos(), holder->size())));
        ASSERT_FALSE(words.intersects(
            QRect(other.approve->mapTo(&window, QPoint()), other.approve->size())));
    }
};

TEST_F(Keyboard, ReturnPressesTheFocusedButtonOnceAsSpaceDoes)
{
    struct Case {
        const char *what;
        std::function<QAbstractButton *(QWidget *parent)> make;
        bool inDialog;
        int clicks; // of one Return
    };
    const Case cases[] = {
        {"a painted row", [](QWidget *) { return new PlainRow(QStringLiteral("row")); }, false, 1},
        {"a design button", [](QWidget *) { return new TLButton(QStringLiteral("Edit")); }, false,
            1},
        {"a dialog's button that does not answer Return itself",
            [](QWidget *) {
                auto *button = new TLButton(QStringLiteral("Reject"));
                button->setAutoDefault(false);
                return button;
            },
            true, 1},
        // The dialog's own handling presses it; the rule must not press it a second time.
        {"a dialog's auto-default button", [](QWidget *) { return new QPushButton("Save"); }, true,
            1},
        {"a check box keeps the desktop's meaning",
            [](QWidget *) { return new QCheckBox(QStringLiteral("Remember")); }, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on its own: the Ctrl+Return of the one before went in as a decision key,
        // and the focus of a new window would count as moved by it (no Return for a moment).
        TLKeyboard::useClock({});
        std::unique_ptr<QWidget> window(c.inDialog ? new QDialog : new QWidget);
        auto *column = new QVBoxLayout(window.get());
        QAbstractButton *button = c.make(window.get());
        column->addWidget(button);
        activate(*window);
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(clicked.count(), c.clicks);
        // A modifier makes it another key (Ctrl+Return belongs to shortcuts).
        clicked.clear();
        QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
        if (!c.inDialog) {
            EXPECT_EQ(clicked.count(), 0);
        }
    }
}

// A shortcut that asks the rule acts once for a key held down, however the repeats arrive, and
// once for each press after the key was let go, also right after its letter was typed alone:
// also with a screen reader listening, whose bridge holds a release back while the shortcut hears
// the press that came with it.
TEST_F(Keyboard, AShortcutThatAsksActsOnceForAHeldKeyAndAgainForEachPress)
{
    using Through = test::KeyboardClock::Through;
    for (const Through through : {Through::keyboard, Through::reader}) {
        SCOPED_TRACE(through == Through::reader ? "a reader listening" : "the keyboard");
        test::KeyboardClock clock;
        QWidget window;
        auto *field = new QLineEdit(&window);
        (new QVBoxLayout(&window))->addWidget(field);
        auto *save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &window);
        TLKeyboard::setAsksRule(save);
        int saves = 0;
        QObject::connect(save, &QShortcut::activated, &window, [&saves] { ++saves; });
        activate(window);
        field->setFocus();
        clock.hold(
            field, Qt::Key_S, Qt::ControlModifier, 1600, [] {}, through);
        EXPECT_EQ(saves, 1);

        // Let go, then pressed and let go twice more, a hand's quickest apart.
        std::optional<test::ReaderBridge> bridge;
        if (through == Through::reader)
            bridge.emplace(clock);
        for (int again = 0; again < 2; ++again) {
            clock.advance(60);
            test::KeyboardClock::press(field, Qt::Key_S, Qt::ControlModifier,
                static_cast<ulong>(2'000'000 + clock.now()), false);
            if (bridge)
                bridge->answer();
            clock.advance(60);
            test::KeyboardClock::release(
                field, Qt::Key_S, Qt::ControlModifier, static_cast<ulong>(2'000'000 + clock.now()));
            if (bridge)
                bridge->answer();
        }
        EXPECT_EQ(saves, 3);

        // S typed, then pressed with Ctrl within the same few milliseconds, Ctrl going down
        // between: not X's repeat (the key up and down again at one moment, one right after the
        // other) but a press of its own.
        clock.advance(200);
        auto at = static_cast<ulong>(2'000'000 + clock.now());
        test::KeyboardClock::press(field, Qt::Key_S, Qt::NoModifier, at, false);
        test::KeyboardClock::release(field, Qt::Key_S, Qt::NoModifier, ++at);
        test::KeyboardClock::press(field, Qt::Key_Control, Qt::ControlModifier, ++at, false);
        test::KeyboardClock::press(field, Qt::Key_S, Qt::ControlModifier, ++at, false);
        test::KeyboardClock::release(field, Qt::Key_S, Qt::ControlModifier, ++at);
        test::KeyboardClock::release(field, Qt::Key_Control, Qt::NoModifier, ++at);
        if (bridge)
            bridge->answer();
        EXPECT_EQ(saves, 4) << "Ctrl+S right after S";
    }
}

// Every kind of key the rule is asked about acts once for a key held down, its repeats reaching
// nothing, and once for each deliberate press after it was let go: straight from the keyboard,
// and with a screen reader listening whose bridge sends each press and release on late, without
// its time, after the presses and the release that followed it.
TEST_F(Keyboard, EveryKeyThatAsksActsOnceHeldAndOnceForEachPressAfter)
{
    struct Case {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Builds what the key acts on in `window` (a dialog where `sheet`), counting each act in
        // `acts`; answers where the keys go.
        std::function<QWidget *(QWidget &window, int &acts)> make;
        bool sheet = false;
    };
    const auto counting = [](QAbstractButton *button, QWidget &window, int &acts) {
        QObject::connect(button, &QAbstractButton::clicked, &window, [&acts] { ++acts; });
        return button;
    };
    const auto shortcut = [](QKeySequence keys, bool asks) {
        return [keys, asks](QWidget &window, int &acts) -> QWidget * {
            auto *field = new QLineEdit;
            window.layout()->addWidget(field);
            auto *made = new QShortcut(keys, &window);
            if (asks)
                TLKeyboard::setAsksRule(made);
            QObject::connect(made, &QShortcut::activated, &window, [&acts] { ++acts; });
            return field;
        };
    };
    const Case cases[] = {
        {"Ctrl+S of an editor that saves", Qt::Key_S, Qt::ControlModifier,
            shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), true)},
        {"a decision key's shortcut", Qt::Key_Return, Qt::ControlModifier,
            shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), false)},
        {"Return on a button that asks", Qt::Key_Return, Qt::NoModifier,
            [&](QWidget &window, int &acts) -> QWidget * {
                auto *save = new TLButton(QStringLiteral("Save"));
                TLKeyboard::setAsksRule(save);
                window.layout()->addWidget(save);
                return counting(save, window, acts);
            }},
        {"Space on a button that asks", Qt::Key_Space, Qt::NoModifier,
            [&](QWidget &window, int &acts) -> QWidget * {
                auto *save = new TLButton(QStringLiteral("Save"));
                TLKeyboard::setAsksRule(save);
                window.layout()->addWidget(save);
                return counting(save, window, acts);
            }},
        {"Return in a sheet whose default button asks", Qt::Key_Return, Qt::NoModifier,
            [&](QWidget &window, int &acts) -> QWidget * {
                auto *field = new QLineEdit;
                auto *add = new QPushButton(QStringLiteral("Add"));
                TLKeyboard::setAsksRule(add);
                window.layout()->addWidget(field);
                window.layout()->addWidget(add);
                add->setDefault(true);
                counting(add, window, acts);
                return field;
            },
            true},
        {"Return on a decision's control", Qt::Key_Return, Qt::NoModifier,
            [&](QWidget &window, int &acts) -> QWidget * {
                auto *card = new QWidget;
                auto *approve = new TLButton(QStringLiteral("Approve"));
                (new QVBoxLayout(card))->addWidget(approve);
                window.layout()->addWidget(card);
                TLKeyboard::setDecisionItem(card);
                QObject::connect(approve, &QAbstractButton::clicked, &window, [card, &acts] {
                    if (TLKeyboard::decide(card))
                        ++acts;
                });
                return approve;
            }},
        {"Return in a field that sends by key", Qt::Key_Return, Qt::NoModifier,
            [](QWidget &window, int &acts) -> QWidget * {
                auto *reply = new QLineEdit;
                TLKeyboard::setSendsByKey(reply);
                window.layout()->addWidget(reply);
                QObject::connect(reply, &QLineEdit::returnPressed, &window, [&acts] { ++acts; });
                return reply;
            }},
    };
    using Through = test::KeyboardClock::Through;
    for (const Case &c : cases) {
        for (const Through through : {Through::keyboard, Through::reader}) {
            SCOPED_TRACE(std::string(c.what)
                + (through == Through::reader ? ", a reader listening" : ", the keyboard"));
            test::KeyboardClock clock;
            std::unique_ptr<QWidget> window(c.sheet ? new QDialog : new QWidget);
            new QVBoxLayout(window.get());
            int acts = 0;
            QWidget *keys = c.make(*window, acts);
            activate(*window);
            keys->setFocus(Qt::TabFocusReason);
            clock.look();
            clock.hold(
                keys, c.key, c.modifiers, 4000, [] {}, through);
            EXPECT_EQ(acts, 1) << "held down four seconds";

            // Let go; then pressed and let go twice, 1.2 s apart.
            std::optional<test::ReaderBridge> bridge;
            if (through == Through::reader)
                bridge.emplace(clock, test::KeyboardClock::readerAnswerMs);
            const auto at = [&] { return static_cast<ulong>(2'000'000 + clock.now()); };
            for (int again = 0; again < 2; ++again) {
                clock.advance(1200);
                if (bridge)
                    bridge->answerDue();
                test::KeyboardClock::press(keys, c.key, c.modifiers, at(), false);
                clock.advance(90);
                test::KeyboardClock::release(keys, c.key, c.modifiers, at());
            }
            clock.advance(1200);
            if (bridge)
                bridge->answerDue();
            EXPECT_EQ(acts, 3) << "two presses after the key was let go";
        }
    }
}

// A key whose release never came: Return opened a sheet, and its release went to the window the
// sheet covers, where the toolkit drops it. The desktop is asked whether the key is down: let go
// there, the next press acts; held, it does not. Where the desktop cannot tell, a press that can
// only be the person's own (another key went down between, other modifiers, longer after than a
// keyboard waits before repeating) acts in the sheet; one that may be the key still held is lost,
// never doubled, and says why.
TEST_F(Keyboard, AKeyWhoseReleaseNeverCameActsAgainOnlyWhenPressedAnew)
{
    enum class Desktop { silent, letGo, holds };
    struct Case {
        const char *what;
        bool typedBetween;
        int afterMs; // from the first press
        Qt::KeyboardModifiers modifiers;
        Desktop desktop;
        int acts;
    };
    const Case cases[] = {
        {"a letter typed between", true, 300, Qt::NoModifier, Desktop::silent, 1},
        {"pressed again 1.2 s later", false, 1200, Qt::NoModifier, Desktop::silent, 1},
        {"pressed again with Ctrl", false, 700, Qt::ControlModifier, Desktop::silent, 1},
        {"pressed again before a held key would repeat", false, 600, Qt::NoModifier,
            Desktop::silent, 0},
        {"pressed again 600 ms later, the desktop saying it was let go", false, 600, Qt::NoModifier,
            Desktop::letGo, 1},
        {"pressed again 600 ms later, the desktop saying it is held", false, 600, Qt::NoModifier,
            Desktop::holds, 0},
    };
    constexpr quint32 returnCode = 36;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::KeyboardClock clock;
        bool letGo = false;
        int asked = 0;
        TLKeyboard::useKeyboardState([&](quint32 code) -> std::optional<bool> {
            ++asked;
            if (c.desktop == Desktop::silent || code != returnCode)
                return std::nullopt;
            return c.desktop == Desktop::holds || !letGo;
        });
        const auto keyboard = qScopeGuard([] { TLKeyboard::useKeyboardState({}); });
        QWidget window;
        auto *open = new TLButton(QStringLiteral("Create"));
        (new QVBoxLayout(&window))->addWidget(open);
        QDialog sheet(&window);
        sheet.setWindowModality(Qt::ApplicationModal);
        auto *field = new QLineEdit;
        auto *add = new QPushButton(QStringLiteral("Add"));
        auto *column = new QVBoxLayout(&sheet);
        column->addWidget(field);
        column->addWidget(add);
        add->setDefault(true);
        TLKeyboard::setAsksRule(add);
        auto *decide = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), &sheet);
        int acts = 0;
        QObject::connect(add, &QAbstractButton::clicked, &sheet, [&acts] { ++acts; });
        QObject::connect(decide, &QShortcut::activated, &sheet, [&acts] { ++acts; });
        QObject::connect(open, &QAbstractButton::clicked, &sheet, [&sheet, field] {
            sheet.show();
            QApplication::setActiveWindow(&sheet);
            field->setFocus(Qt::OtherFocusReason);
        });
        activate(window);
        open->setFocus(Qt::TabFocusReason);
        const auto at = [&] { return static_cast<ulong>(3'000'000 + clock.now()); };
        test::KeyboardClock::press(open, Qt::Key_Return, Qt::NoModifier, at(), false, returnCode);
        ASSERT_TRUE(sheet.isVisible());
        ASSERT_EQ(QApplication::focusWidget(), field);
        if (c.typedBetween) {
            clock.advance(c.afterMs / 2);
            test::KeyboardClock::press(field, Qt::Key_A, Qt::NoModifier, at(), false);
            test::KeyboardClock::release(field, Qt::Key_A, Qt::NoModifier, at());
            clock.advance(c.afterMs - c.afterMs / 2);
        } else {
            clock.advance(c.afterMs);
        }
        // Let go (or not) where the program hears no release; the desktop, asked, tells.
        letGo = true;
        if (c.desktop != Desktop::silent) {
            const int before = asked;
            ASSERT_TRUE(test::waitUntil([&] { return asked > before; }));
        }
        test::AccessibleEventLog heard;
        test::KeyboardClock::press(field, Qt::Key_Return, c.modifiers, at(), false, returnCode);
        clock.advance(90);
        test::KeyboardClock::release(field, Qt::Key_Return, c.modifiers, at(), returnCode);
        EXPECT_EQ(acts, c.acts);
        // Refused where it may have been the person's own press: they hear why, as the desktop
        // tells it, once.
        const QString why = c.acts > 0 ? QString()
            : c.desktop == Desktop::holds
            ? QStringLiteral("Return is still held down. Let go of it and press again.")
            : QStringLiteral("Return may still be held down. Let go of it and press again.");
        // Said once the accessibility events around it are quiet, as a reader is told.
        const QStringList said = why.isEmpty() ? QStringList() : QStringList{why};
        EXPECT_TRUE(test::waitUntil([&] { return heard.spoken() == said; }))
            << heard.spoken().join(u'|').toStdString();
    }
}

// A refused press shows on screen what it says, beside where it was made, while its reason stands
// and until its words had time to be read: a click on a decision shown a moment ago until the
// moment passed, one on a decision on its way until it came back, a key held down until it is let
// go. Its words go with their control at once: hidden (its card rearranged, its page left), it
// shows nothing to press again. The words name the control by the title it shows, however much
// more a listener hears in its name.
TEST_F(Keyboard, ARefusedPressShowsItsWordsBesideItsControlWhileItsReasonStands)
{
    enum class Press { click, deciding, held, hidden };
    struct Case {
        const char *what;
        Press press;
        QString words;
        QString heardName = {};
    };
    const Case cases[] = {
        {"a click a moment after it came", Press::click,
            QStringLiteral("Approve came into view a moment ago. Press again to decide.")},
        {"a click a moment after it came, on a button heard by a long name", Press::click,
            QStringLiteral("Approve came into view a moment ago. Press again to decide."),
            QStringLiteral("Draft for \u201CDiscount code SPRING not working\u201D: Hi Kim, the "
                           "code was set to end too early. Approve")},
        {"a click while its decision is on its way", Press::deciding,
            QStringLiteral("Approve: already asked of the service. Wait for its answer.")},
        {"a key whose release went unseen", Press::held,
            QStringLiteral("Return may still be held down. Let go of it and press again.")},
        {"a click while its decision is on its way, then the control hides", Press::hidden,
            QStringLiteral("Approve: already asked of the service. Wait for its answer.")},
    };
    constexpr quint32 returnCode = 36;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::KeyboardClock clock;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *item = new QWidget;
        item->setObjectName(QStringLiteral("card"));
        auto *approve = new TLButton(QStringLiteral("Approve"));
        approve->setAccessibleName(c.heardName);
        (new QVBoxLayout(item))->addWidget(approve);
        column->addWidget(item);
        auto *below = new QLabel(QStringLiteral("What follows the card"));
        column->addWidget(below);
        column->addStretch();
        int decided = 0;
        QObject::connect(approve, &QAbstractButton::clicked, &window, [&] {
            if (TLKeyboard::decide(item, approve))
                ++decided;
        });
        TLKeyboard::setAsksRule(approve);
        window.resize(480, 320);
        activate(window);
        TLKeyboard::setDecisionItem(item);
        test::AccessibleEventLog heard;
        if (c.press == Press::held) {
            // Held on Approve as a sheet went, its release never told: pressed again at once.
            clock.look();
            approve->setFocus(Qt::TabFocusReason);
            const auto at = [&] { return static_cast<ulong>(2'000'000 + clock.now()); };
            test::KeyboardClock::press(
                approve, Qt::Key_Return, Qt::NoModifier, at(), false, returnCode);
            QDialog sheet(&window);
            sheet.setWindowModality(Qt::ApplicationModal);
            sheet.show();
            sheet.hide();
            QApplication::setActiveWindow(&window);
            clock.advance(300);
            decided = 0;
            test::KeyboardClock::press(
                approve, Qt::Key_Return, Qt::NoModifier, at(), false, returnCode);
        } else {
            if (c.press == Press::deciding || c.press == Press::hidden) {
                clock.look();
                TLKeyboard::setDeciding(item, true);
            }
            QTest::mouseClick(approve, Qt::LeftButton);
        }
        ASSERT_EQ(decided, 0);
        // Said once the accessibility events around it are quiet, as a reader is told.
        ASSERT_TRUE(test::waitUntil([&] { return heard.spoken() == QStringList{c.words}; }))
            << heard.spoken().join(u'|').toStdString();

        // What a listener heard stands on screen just under the control, over what follows it.
        auto *note = window.findChild<QWidget *>(QStringLiteral("pressRefusal"));
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(note->isVisible());
        EXPECT_EQ(note->findChild<QLabel *>(QStringLiteral("pressRefusalText"))->text(), c.words);
        const QRect control(approve->mapTo(&window, QPoint()), approve->size());
        const QRect shown(note->mapTo(&window, QPoint()), note->size());
        EXPECT_TRUE(window.rect().contains(shown)) << shown.y();
        EXPECT_GE(shown.top(), control.bottom());
        EXPECT_LE(shown.top() - control.bottom(), 12);
        EXPECT_LT(shown.left(), control.right());
        EXPECT_EQ(below->geometry().top(), item->geometry().bottom() + 1 + column->spacing())
            << "the note moved what follows the control";

        // Still there while the reason stands; gone once it went.
        clock.advance(100);
        test::runQueued();
        EXPECT_TRUE(note->isVisible());
        const QPointer<QWidget> watched(note);
        switch (c.press) {
        case Press::click:
            clock.look();
            break;
        case Press::deciding:
            TLKeyboard::setDeciding(item, false);
            break;
        case Press::held:
            test::KeyboardClock::release(approve, Qt::Key_Return, Qt::NoModifier,
                static_cast<ulong>(2'000'000 + clock.now()), returnCode);
            break;
        case Press::hidden:
            approve->hide();
            break;
        }
        // Gone once read (long past the time its words take), with all it kept running.
        if (c.press != Press::hidden)
            clock.advance(10'000);
        EXPECT_TRUE(test::waitUntil([&] { return !watched; }));
    }
}

// Where a pane is too short for the words beside the control, they never hide a control, and never
// what the press asks to be read: refused until the reply is read, the view gives up room for them
// at its foot, moving nothing in its page, the reading starting in view, and takes the room back
// once they go; refused while the decision is on its way, Approve stays whole where it stood (moved
// or hidden, its moment would count again), the words over the reply already read, or over what
// follows the card where the room they would take would bring the scroll bar (the content, laid
// out narrower, would move).
TEST_F(Keyboard, ARefusalsWordsHideNothingTheyAskForInAShortPane)
{
    enum class Press { unread, deciding, fitting };
    for (const Press press : {Press::unread, Press::deciding, Press::fitting}) {
        SCOPED_TRACE(press == Press::unread ? "refused until read"
                : press == Press::deciding  ? "refused while deciding"
                                            : "refused while deciding, the content just fitting");
        test::KeyboardClock clock;
        test::ScrolledColumn page(new TLScrollArea);
        QWidget &window = page.window;
        QScrollArea *pane = page.scroll;
        QWidget *content = page.content;
        QVBoxLayout *rows = page.column;
        auto *card = new QWidget;
        auto *inside = new QVBoxLayout(card);
        auto *reply = replyOf(press == Press::unread ? 30 : 3);
        inside->addWidget(reply);
        // Stacked as on a narrow card: each button the card's width, no room at their side.
        QList<QWidget *> controls;
        for (const QString &name :
            {QStringLiteral("Approve"), QStringLiteral("Edit"), QStringLiteral("Reject")}) {
            auto *button = new TLButton(name);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            inside->addWidget(button);
            controls.append(button);
        }
        auto *approve = static_cast<TLButton *>(controls.first());
        rows->addWidget(card);
        if (press == Press::fitting) {
            auto *follows = new QLabel(QStringLiteral("What follows the card"));
            follows->setObjectName(QStringLiteral("follows"));
            follows->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
            follows->setFixedHeight(160);
            rows->addWidget(follows);
        } else {
            auto *next = new TLButton(QStringLiteral("Next draft"));
            next->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            rows->addWidget(next);
            controls.append(next);
        }
        int decided = 0;
        QObject::connect(approve, &QAbstractButton::clicked, &window, [&] {
            if (TLKeyboard::decide(card, approve))
                ++decided;
        });
        window.resize(360, 240);
        activate(window);
        if (press == Press::deciding) {
            // The view ends just under Approve.
            window.resize(360, approve->mapTo(content, QPoint(0, approve->height())).y() + 2);
            QCoreApplication::processEvents();
        } else if (press == Press::fitting) {
            // The view just holds the content: no scroll bar.
            const auto *last = content->findChild<QLabel *>(QStringLiteral("follows"));
            window.resize(360,
                last->mapTo(content, QPoint(0, last->height())).y()
                    + rows->contentsMargins().bottom());
            QCoreApplication::processEvents();
            ASSERT_FALSE(pane->verticalScrollBar()->isVisible());
        }
        TLKeyboard::setDecisionItem(card, QList<QWidget *>{reply});
        QWidget *view = pane->viewport();
        const int fullHeight = view->height();
        // Approve at the foot of the view, what lies between the reply's first lines and its
        // last never shown where the reply is long.
        clock.look();
        const int approveFoot = approve->mapTo(content, QPoint(0, approve->height())).y();
        if (press == Press::unread)
            pane->verticalScrollBar()->setValue(approveFoot - fullHeight + 2);
        QCoreApplication::processEvents();
        clock.look();
        ASSERT_TRUE(view->rect().contains(QRect(approve->mapTo(view, QPoint()), approve->size())));
        if (press != Press::unread)
            TLKeyboard::setDeciding(card, true);
        // Where everything in the page stands, in the page.
        const auto places = [content] {
            QList<QRect> all;
            for (const QWidget *widget : content->findChildren<QWidget *>())
                all.append(QRect(widget->mapTo(content, QPoint()), widget->size()));
            return all;
        };
        const QList<QRect> placesBefore = places();
        const QPoint approveAt = approve->mapTo(&window, QPoint());
        test::AccessibleEventLog heard;
        QTest::mouseClick(approve, Qt::LeftButton);
        ASSERT_EQ(decided, 0);
        ASSERT_TRUE(test::waitUntil([&] { return heard.spoken().size() == 1; }))
            << heard.spoken().join(u'|').toStdString();
        const QString words = heard.spoken().constFirst();

        // As it shows once the window has laid out what the refusal changed.
        test::runQueued();
        auto *note = window.findChild<QWidget *>(QStringLiteral("pressRefusal"));
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(note->isVisible());
        EXPECT_EQ(note->findChild<QLabel *>(QStringLiteral("pressRefusalText"))->text(), words);
        const QRect shown(note->mapTo(&window, QPoint()), note->size());
        EXPECT_TRUE(pane->geometry().contains(shown));
        const QRect viewShown(view->mapTo(&window, QPoint()), view->size());
        const QList<QWidget *> hidesNone
            = press == Press::unread ? QList<QWidget *>{reply} + controls : controls;
        for (QWidget *kept : hidesNone) {
            const QRect at(kept->mapTo(&window, QPoint()), kept->size());
            const auto *button = qobject_cast<const QAbstractButton *>(kept);
            EXPECT_FALSE((at & viewShown).intersects(shown))
                << (button ? button->text() : QStringLiteral("the reply")).toStdString();
        }
        EXPECT_EQ(places(), placesBefore) << "something moved in its page";
        if (press == Press::unread) {
            EXPECT_LT(view->height(), fullHeight) << "the view gave up room";
            // The reading starts in view: the line the words name.
            const qsizetype at = words.indexOf(QStringLiteral(", line "));
            ASSERT_GE(at, 0) << words.toStdString();
            const int first = words.mid(at + 7).section(QLatin1Char(' '), 0, 0).toInt();
            ASSERT_GT(first, 1);
            QAccessibleTextInterface *text
                = QAccessible::queryAccessibleInterface(reply)->textInterface();
            ASSERT_NE(text, nullptr);
            int start = 0;
            int end = 0;
            for (int line = 1, offset = 0; line <= first; ++line, offset = end)
                text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
            const QRect glyph = text->characterRect(start);
            const QRect inView(view->mapToGlobal(QPoint()), view->size());
            EXPECT_TRUE(inView.contains(glyph))
                << glyph.y() << " in " << inView.y() << "+" << inView.height();
        } else {
            EXPECT_EQ(approve->mapTo(&window, QPoint()), approveAt) << "the control pressed moved";
            EXPECT_EQ(pane->verticalScrollBar()->isVisible(), press == Press::deciding)
                << "the scroll bar came or went";
            EXPECT_TRUE(
                view->rect().contains(QRect(approve->mapTo(view, QPoint()), approve->size())))
                << "the control pressed stays whole in view";
        }

        // The room comes back once the words go: their control hidden, else their reason gone
        // and long past the time they take to read.
        if (press == Press::unread) {
            card->hide();
        } else {
            TLKeyboard::setDeciding(card, false);
            clock.advance(10'000);
        }
        const QPointer<QWidget> watched(note);
        EXPECT_TRUE(test::waitUntil([&] { return !watched || !watched->isVisible(); }));
        EXPECT_TRUE(test::waitUntil([&] { return view->height() == fullHeight; }));
    }
}

// A line counts as read only where it was drawn whole in view: a reply its widget has room for
// only in part (given the height of three of its lines, or three and a half) shows the rest to
// no one, however long the widget stands in view. The decision is refused, the words naming the
// first line not drawn whole.
TEST_F(Keyboard, ALineWithNoRoomToDrawIsNeverSeen)
{
    struct Case {
        const char *what;
        qreal room; // in the reply's lines
    };
    for (const Case &c :
        {Case{"room for three lines", 3}, Case{"room for three and a half", 3.5}}) {
        SCOPED_TRACE(c.what);
        test::KeyboardClock clock;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        int decided = 0;
        const auto [card, reply, approve] = replyCard(column, 20, decided);
        column->addStretch();
        window.resize(480, 640);
        activate(window);
        // As tall as the lines it has room for, as its lines stand at its width.
        const QRectF fourth = reply->readLine(3).rect;
        ASSERT_EQ(reply->readLine(0).rect.height(), fourth.height());
        reply->setFixedHeight(int(fourth.top() + (c.room - 3) * fourth.height()));
        QCoreApplication::processEvents();
        ASSERT_EQ(reply->readLineCount(), 20);
        ASSERT_TRUE(window.rect().contains(QRect(card->mapTo(&window, QPoint()), card->size())));
        TLKeyboard::setDecisionItem(card, QList<QWidget *>{reply});
        clock.look();
        clock.look();
        EXPECT_FALSE(TLKeyboard::takesDecision(card, approve));

        test::AccessibleEventLog heard(test::AccessibleEventLog::Reader::absent);
        QTest::mouseClick(approve, Qt::LeftButton);
        EXPECT_EQ(decided, 0);
        ASSERT_TRUE(test::waitUntil([&] { return heard.spoken().size() == 1; }));
        EXPECT_TRUE(heard.spoken().constFirst().contains(
            QStringLiteral(" 17 lines not yet read, line 4 of 20.")))
            << heard.spoken().constFirst().toStdString();
    }
}

// A line under a refusal's words is not in front of the person: however long it stood so, it
// counts from the moment the words left it. One reply's press, refused until the rest of it is
// read, shows its words; another reply whose first line stands under them is not taken.
TEST_F(Keyboard, ALineUnderARefusalsWordsIsNotSeen)
{
    test::KeyboardClock clock;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    int decided = 0;
    const auto [card, reply, approve] = replyCard(column, 20, decided);
    column->addStretch();
    // Another reply, placed by hand where the words come to stand.
    auto *other = new QWidget(&window);
    int otherDecided = 0;
    const ReplyCard covered = replyCard(new QVBoxLayout(other), 6, otherDecided);
    const auto [otherCard, otherReply, otherApprove] = covered;
    window.resize(640, 720);
    activate(window);
    const QRectF fourth = reply->readLine(3).rect;
    reply->setFixedHeight(int(fourth.top()));
    QCoreApplication::processEvents();
    TLKeyboard::setDecisionItem(card, QList<QWidget *>{reply});
    clock.look();
    test::AccessibleEventLog heard(test::AccessibleEventLog::Reader::absent);
    QTest::mouseClick(approve, Qt::LeftButton);
    ASSERT_EQ(decided, 0);
    ASSERT_TRUE(test::waitUntil([&] { return heard.spoken().size() == 1; }));
    test::runQueued();
    auto *note = window.findChild<QWidget *>(QStringLiteral("pressRefusal"));
    ASSERT_TRUE(note && note->isVisible());
    ASSERT_NO_FATAL_FAILURE(placeUnderWords(window, note, covered));
    TLKeyboard::setDecisionItem(otherCard, QList<QWidget *>{otherReply});
    clock.look();
    clock.advance(10 * TLKeyboard::seenMs);
    EXPECT_FALSE(TLKeyboard::takesDecision(otherCard, otherApprove)) << "a covered line counted";

    note->hide();
    test::runQueued();
    clock.advance(TLKeyboard::seenMs - 1);
    EXPECT_FALSE(TLKeyboard::takesDecision(otherCard, otherApprove));
    clock.advance(1);
    EXPECT_TRUE(TLKeyboard::takesDecision(otherCard, otherApprove));
}

// Words whose reason went by the person's doing leave at that moment, and what they stood over
// counts from then: the keys a decision moved, refused a second press a moment after they landed,
// then put elsewhere by a click or moved on; a reply whose first line stood under the words is
// taken half a second later, not half a second after the words' next look of their own.
TEST_F(Keyboard, WordsWhoseReasonWentUncoverAtOnce)
{
    enum class Then { click, keysMoved };
    for (const Then then : {Then::click, Then::keysMoved}) {
        SCOPED_TRACE(then == Then::click ? "a click in a field" : "the keys moved on");
        test::KeyboardClock clock;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        int decisions = 0;
        const auto [field, next] = landingKeys(window, column, decisions);
        column->addStretch();
        auto *other = new QWidget(&window);
        int decided = 0;
        const ReplyCard covered = replyCard(new QVBoxLayout(other), 6, decided);
        window.resize(640, 720);
        activate(window);
        field->setFocus();
        test::AccessibleEventLog heard(test::AccessibleEventLog::Reader::absent);
        QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
        ASSERT_EQ(decisions, 1);
        ASSERT_TRUE(next->hasFocus());
        clock.advance(100);
        QTest::keyClick(next, Qt::Key_Return, Qt::ControlModifier);
        ASSERT_EQ(decisions, 1);
        const QString words = QStringLiteral("The keys landed on Next a moment ago. Press again "
                                             "to go on.");
        ASSERT_TRUE(test::waitUntil([&] { return heard.spoken() == QStringList{words}; }))
            << heard.spoken().join(u'|').toStdString();
        auto *note = window.findChild<QWidget *>(QStringLiteral("pressRefusal"));
        ASSERT_TRUE(note && note->isVisible());
        ASSERT_NO_FATAL_FAILURE(placeUnderWords(window, note, covered));
        TLKeyboard::setDecisionItem(covered.card, QList<QWidget *>{covered.reply});
        clock.advance(100);
        ASSERT_TRUE(TLKeyboard::focusSettling());
        ASSERT_FALSE(TLKeyboard::takesDecision(covered.card, covered.approve));

        if (then == Then::click)
            QTest::mouseClick(field, Qt::LeftButton);
        else
            field->setFocus(Qt::OtherFocusReason);
        EXPECT_FALSE(note->isVisible()) << "the words stood on with their reason gone";
        clock.advance(TLKeyboard::seenMs - 1);
        EXPECT_FALSE(TLKeyboard::takesDecision(covered.card, covered.approve));
        clock.advance(1);
        EXPECT_TRUE(TLKeyboard::takesDecision(covered.card, covered.approve))
            << "the line the words left counted late";
    }
}

// The words beside a press refused until a long reply is read follow the reading: as the person
// reads on down the pane, they say how many lines are left and where they start now, standing off
// the line they name; shown, not said again (a listener heard them once).
TEST_F(Keyboard, ARefusalsWordsFollowTheReading)
{
    test::KeyboardClock clock;
    test::ScrolledColumn page(new TLScrollArea);
    QWidget &window = page.window;
    QScrollArea *pane = page.scroll;
    constexpr int total = 40;
    int decided = 0;
    const auto [card, reply, approve] = replyCard(page.column, total, decided);
    window.resize(360, 300);
    activate(window);
    TLKeyboard::setDecisionItem(card, QList<QWidget *>{reply});
    QScrollBar *bar = pane->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    clock.look();

    // The first line said is the first not yet read, with how many are left from there.
    const auto said = [](const QString &words) {
        const QRegularExpression count(
            QStringLiteral("(\\d+) lines not yet read, (?:from )?line (\\d+) of 40"));
        const QRegularExpressionMatch match = count.match(words);
        return match.hasMatch() ? std::pair(match.captured(1).toInt(), match.captured(2).toInt())
                                : std::pair(0, 0);
    };
    test::AccessibleEventLog heard(test::AccessibleEventLog::Reader::absent);
    QTest::mouseClick(approve, Qt::LeftButton);
    ASSERT_EQ(decided, 0);
    ASSERT_TRUE(test::waitUntil([&] { return heard.spoken().size() == 1; }));
    const auto [leftFirst, firstLine] = said(heard.spoken().constFirst());
    ASSERT_GT(firstLine, 1) << heard.spoken().constFirst().toStdString();
    EXPECT_EQ(leftFirst, total - firstLine + 1);
    auto *note = window.findChild<QWidget *>(QStringLiteral("pressRefusal"));
    ASSERT_NE(note, nullptr);
    const QPointer<QWidget> watched(note);
    const auto *words = note->findChild<QLabel *>(QStringLiteral("pressRefusalText"));

    // A moment at what shows, then on a few lines at a time, a moment at each.
    int before = firstLine;
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        if (step > 0)
            bar->setValue(bar->value() + 2 * QFontMetrics(reply->font()).lineSpacing());
        QCoreApplication::processEvents();
        clock.look();
        ASSERT_TRUE(test::waitUntil([&] { return watched && said(words->text()).second > before; }))
            << words->text().toStdString();
        const auto [left, first] = said(words->text());
        EXPECT_EQ(left, total - first + 1);
        before = first;
        // Off what shows of the line it names.
        const QRectF line = reply->readLine(first - 1).rect;
        const QRect named(reply->mapTo(&window, line.topLeft().toPoint()), line.size().toSize());
        const QRect shown(note->mapTo(&window, QPoint()), note->size());
        const QRect view(pane->viewport()->mapTo(&window, QPoint()), pane->viewport()->size());
        EXPECT_FALSE(shown.intersects(named & view)) << first;
    }
    EXPECT_GT(before, firstLine);
    EXPECT_EQ(heard.spoken().size(), 1) << heard.spoken().join(u'|').toStdString();
}

// The words of a press refused until a reply is read never stand over that reply, in a pane
// hardly taller than they are, what shows above the reply all controls (a conversation's messages
// and their buttons) and its first line at the view's foot: the view gives up room under it for
// them and scrolls on so that line, and what shows of the reply from there, stay in view above
// them. A wheel over the words scrolls the pane under them.
TEST_F(Keyboard, TheRefusalsWordsLeaveTheReplyInViewAndPassTheWheel)
{
    test::KeyboardClock clock;
    test::ScrolledColumn page(new TLScrollArea);
    QWidget &window = page.window;
    QScrollArea *pane = page.scroll;
    for (int message = 1; message <= 8; ++message) {
        auto *earlier = new TLButton(QStringLiteral("Message %1").arg(message));
        earlier->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        page.column->addWidget(earlier);
    }
    int decided = 0;
    const auto [card, reply, approve] = replyCard(page.column, 6, decided);
    window.resize(360, 220);
    activate(window);
    TLKeyboard::setDecisionItem(card, QList<QWidget *>{reply});
    QWidget *view = pane->viewport();
    QScrollBar *bar = pane->verticalScrollBar();
    // The reply's first line just above the view's foot.
    const QRectF first = reply->readLine(0).rect;
    const int firstFoot = reply->mapTo(page.content, first.bottomLeft().toPoint()).y();
    bar->setValue(firstFoot - view->height() + 4);
    QCoreApplication::processEvents();
    const auto shownOfReply = [&] {
        return QRect(reply->mapTo(&window, QPoint()), reply->size())
            & QRect(view->mapTo(&window, QPoint()), view->size());
    };
    const auto firstLine = [&] {
        const QRectF line = reply->readLine(0).rect;
        return QRect(reply->mapTo(&window, line.topLeft().toPoint()), line.size().toSize());
    };
    ASSERT_TRUE(shownOfReply().contains(firstLine()));

    test::AccessibleEventLog heard(test::AccessibleEventLog::Reader::absent);
    approve->click();
    ASSERT_EQ(decided, 0);
    ASSERT_TRUE(test::waitUntil([&] { return heard.spoken().size() == 1; }));
    EXPECT_TRUE(heard.spoken().constFirst().contains(QStringLiteral("line 1 of 6")))
        << heard.spoken().constFirst().toStdString();
    test::runQueued();
    auto *note = window.findChild<QWidget *>(QStringLiteral("pressRefusal"));
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible());
    const QRect shown(note->mapTo(&window, QPoint()), note->size());
    EXPECT_TRUE(shownOfReply().contains(firstLine())) << "the line the reading starts at left";
    EXPECT_FALSE(shown.intersects(shownOfReply()))
        << "over the reply at " << shown.y() << "+" << shown.height();

    // A notch of the wheel over the words, delivered as the window delivers it: to what is under
    // the pointer that takes the mouse.
    const int before = bar->value();
    const QPoint at = shown.center();
    QWidget *under = window.childAt(at);
    ASSERT_NE(under, nullptr);
    EXPECT_NE(under, note);
    QWheelEvent wheel(under->mapFrom(&window, at), window.mapToGlobal(at), QPoint(),
        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &wheel);
    EXPECT_GT(bar->value(), before) << "the wheel over the words scrolled nothing";
}

// A refusal never makes another decision the next press's target. With a listener, a press refused
// until a warning is read sends the keys into the warning where it takes them; where no key reaches
// it, it is heard with Approve (its description), and the keys go there only where Approve was
// pressed: a press on Reject, however made, leaves them where the person had them. Pressed again
// where they stand, no other decision is taken.
TEST_F(Keyboard, ARefusalNeverHandsTheKeysToAnotherDecision)
{
    enum class Press { click, returnKey, decisionKey };
    struct Case {
        const char *what;
        bool warningTakesKeys;
        const char *pressed;
        Press press;
        const char *keysOn;
    };
    const Case cases[] = {
        {"Reject clicked", false, "Reject", Press::click, "Reject"},
        {"Return on Reject", false, "Reject", Press::returnKey, "Reject"},
        {"Reject's key from elsewhere", false, "Reject", Press::decisionKey, "elsewhere"},
        {"Approve's key from elsewhere", false, "Approve", Press::decisionKey, "Approve"},
        {"Reject clicked, the warning read by keys", true, "Reject", Press::click, "warning"},
        {"Return on Reject, the warning read by keys", true, "Reject", Press::returnKey, "warning"},
        {"Approve's key, the warning read by keys", true, "Approve", Press::decisionKey, "warning"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::KeyboardClock clock;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *elsewhere = new TLButton(QStringLiteral("Elsewhere"));
        elsewhere->setObjectName(QStringLiteral("elsewhere"));
        column->addWidget(elsewhere);
        auto *card = new QWidget;
        auto *inside = new QVBoxLayout(card);
        auto *warning = new TLLabel(QStringLiteral("Approving sends the reply and pays the agent "
                                                   "from this ticket's reward."),
            TLFont::body());
        warning->setObjectName(QStringLiteral("warning"));
        warning->setWordWrap(true);
        warning->setReadsWhole(true);
        if (c.warningTakesKeys)
            warning->setFocusPolicy(Qt::StrongFocus);
        inside->addWidget(warning);
        QMap<QString, int> decided;
        QMap<QString, TLButton *> buttons;
        for (const QString &name : {QStringLiteral("Approve"), QStringLiteral("Reject")}) {
            auto *button = new TLButton(name);
            button->setObjectName(name);
            inside->addWidget(button);
            buttons.insert(name, button);
            QObject::connect(button, &QAbstractButton::clicked, card, [&decided, card, button] {
                if (TLKeyboard::decide(card, button))
                    ++decided[button->text()];
            });
        }
        buttons["Approve"]->setAccessibleDescription(warning->text());
        column->addWidget(card);
        column->addStretch();
        const auto byKey = [&](const QKeySequence &keys, const QString &name) {
            auto *shortcut = new QShortcut(keys, &window);
            QObject::connect(
                shortcut, &QShortcut::activated, card, [&decided, card, &buttons, name] {
                    if (TLKeyboard::decideByKey(card, buttons[name]))
                        ++decided[name];
                });
        };
        byKey(QKeySequence(Qt::CTRL | Qt::Key_Return), QStringLiteral("Approve"));
        byKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), QStringLiteral("Reject"));
        window.resize(480, 400);
        activate(window);
        TLKeyboard::setDecisionItem(card, QList<QWidget *>{warning});
        test::ListeningReader listener;
        TLButton *pressed = buttons[c.pressed];
        (c.press == Press::returnKey ? static_cast<QWidget *>(pressed) : elsewhere)
            ->setFocus(Qt::TabFocusReason);
        clock.look();
        clock.look();
        switch (c.press) {
        case Press::click:
            QTest::mouseClick(pressed, Qt::LeftButton);
            break;
        case Press::returnKey:
            QTest::keyClick(pressed, Qt::Key_Return);
            break;
        case Press::decisionKey:
            QTest::keyClick(QApplication::focusWidget(),
                c.pressed == QLatin1String("Approve") ? Qt::Key_Return : Qt::Key_R,
                c.pressed == QLatin1String("Approve") ? Qt::ControlModifier
                                                      : Qt::ControlModifier | Qt::ShiftModifier);
            break;
        }
        ASSERT_TRUE(test::waitUntil([&] {
            return listener.spoken().join(u' ').contains(QStringLiteral("not yet read"));
        })) << listener.spoken().join(u'|').toStdString();
        ASSERT_TRUE(decided.isEmpty());
        QWidget *keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->objectName(), QLatin1String(c.keysOn));

        // Pressed again where the keys stand, a moment later: no other decision is taken.
        clock.look();
        QTest::keyClick(keys, Qt::Key_Return);
        clock.look();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        for (const QString &name : decided.keys())
            EXPECT_EQ(name, QLatin1String(c.pressed)) << "decided " << name.toStdString();
    }
}

// While a screen reader listens, what it was given of a text is heard, wherever the text then
// stands: a banner laid out above the card after the listener read its reply moves it, and the
// reply stays heard, the card taking a decision once it stood still a moment. The lines only in
// view were never read.
TEST_F(Keyboard, WhatAListenerHeardStaysHeardAsItsCardMoves)
{
    for (const bool readThroughText : {false, true}) {
        SCOPED_TRACE(readThroughText ? "read through its text" : "only on screen");
        test::KeyboardClock clock;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *banner = new QWidget;
        banner->setFixedHeight(0);
        column->addWidget(banner);
        auto *card = new QWidget;
        auto *inside = new QVBoxLayout(card);
        auto *reply = new TLLabel(QStringLiteral("Your parcel left the depot this morning.\n"
                                                 "It reaches you on Friday."),
            TLFont::body());
        reply->setWordWrap(true);
        reply->setReadsWhole(true);
        inside->addWidget(reply);
        auto *approve = new TLButton(QStringLiteral("Approve"));
        inside->addWidget(approve);
        column->addWidget(card);
        column->addStretch();
        window.resize(480, 400);
        activate(window);
        test::AccessibleEventLog heard;
        TLKeyboard::setDecisionItem(card, QList<QWidget *>{reply});
        clock.look();
        if (readThroughText) {
            ASSERT_TRUE(test::readLineByLine(reply));
        }
        banner->setFixedHeight(40);
        column->activate();
        QCoreApplication::processEvents();
        ASSERT_GT(card->y(), 40);
        clock.look();
        EXPECT_EQ(TLKeyboard::takesDecision(card, approve), readThroughText);
    }
}

// The keys reach the press rule before any event filter sees them, a screen reader's bridge among
// them (an application filter, the last installed and so the first to run, which holds keys back
// while a reader listens): the rule knows the key is down before the bridge or anything it lets
// through acts on it, in the tests as in the program.
TEST_F(Keyboard, TheKeysReachThePressRuleBeforeTheReadersBridge)
{
    QWidget window;
    auto *save = new TLButton(QStringLiteral("Save"));
    (new QVBoxLayout(&window))->addWidget(save);
    TLKeyboard::setAsksRule(save);
    int saves = 0;
    QObject::connect(save, &QAbstractButton::clicked, &window, [&saves] { ++saves; });
    activate(window);
    save->setFocus(Qt::TabFocusReason);
    test::KeyboardClock clock;
    clock.look();

    class Bridge : public QObject {
    public:
        QList<bool> knownDown; // at each press the bridge saw, whether the rule knew its key down
    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress)
                knownDown.append(TLKeyboard::keyDown(static_cast<const QKeyEvent *>(event)->key()));
            return false;
        }
    } bridge;
    QCoreApplication::instance()->installEventFilter(&bridge);
    const auto removed
        = qScopeGuard([&bridge] { QCoreApplication::instance()->removeEventFilter(&bridge); });
    for (const bool bySystem : {false, true}) {
        SCOPED_TRACE(bySystem ? "as the desktop sends keys" : "straight to the button");
        bridge.knownDown.clear();
        if (bySystem) {
            QTest::keyPress(save->window()->windowHandle(), Qt::Key_Return);
            QTest::keyRelease(save->window()->windowHandle(), Qt::Key_Return);
        } else {
            const auto at = static_cast<ulong>(7'000'000 + clock.now());
            test::KeyboardClock::press(save, Qt::Key_Return, Qt::NoModifier, at, false);
            test::KeyboardClock::release(save, Qt::Key_Return, Qt::NoModifier, at + 80);
        }
        ASSERT_FALSE(bridge.knownDown.isEmpty());
        EXPECT_FALSE(bridge.knownDown.contains(false));
        EXPECT_FALSE(TLKeyboard::keyDown(Qt::Key_Return)) << "let go";
        clock.look();
    }
    EXPECT_EQ(saves, 2);
}

// The focus a decision moved takes no decision key for half a second from where it landed. Its
// window activated again (a sheet's, once the page under it reloaded) is no new landing; a
// decision that brings the focus back to the same control is one.
TEST_F(Keyboard, TheFocusADecisionMovedCountsFromWhereItLanded)
{
    test::KeyboardClock clock;
    QWidget window;
    int decided = 0;
    const auto [field, next] = landingKeys(window, new QVBoxLayout(&window), decided);
    activate(window);
    field->setFocus();
    const auto press = [&] {
        test::KeyboardClock::press(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier,
            static_cast<ulong>(1'000'000 + clock.now()), false);
        clock.advance(20);
        test::KeyboardClock::release(QApplication::focusWidget(), Qt::Key_Return,
            Qt::ControlModifier, static_cast<ulong>(1'000'000 + clock.now()));
    };
    press();
    ASSERT_EQ(decided, 1);
    ASSERT_TRUE(next->hasFocus());

    clock.advance(300);
    QFocusEvent again(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(next, &again);
    clock.advance(250);
    press();
    EXPECT_EQ(decided, 2) << "half a second after the focus landed, however it came again";

    // The second decision brought the focus back to "Next": a press at once is held.
    clock.advance(40);
    press();
    EXPECT_EQ(decided, 2);
    clock.look();
    press();
    EXPECT_EQ(decided, 3);
}

TEST_F(Keyboard, ScrollAreasAreNoTabStops)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *before = new QLineEdit;
    before->setObjectName(QStringLiteral("before"));
    column->addWidget(before);
    auto *scroll = new QScrollArea;
    auto *inside = new QLineEdit;
    inside->setObjectName(QStringLiteral("inside"));
    scroll->setWidget(inside);
    column->addWidget(scroll);
    activate(window);
    EXPECT_EQ(scroll->focusPolicy(), Qt::NoFocus);
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), inside);
}

// What was brought into view is what the window paints next, also when what stands above it
// changed while a paint was already waiting (a page drawn as its replies come in): the paint shows
// it where it stands now, not the part of the page that passed through the view.
TEST_F(Keyboard, ThePaintAfterWhatIsAboveChangedShowsWhatWasBroughtIntoView)
{
    test::ScrolledColumn page;
    QWidget &window = page.window;
    QScrollArea *scroll = page.scroll;
    auto *above = new Painted(4000);
    page.column->addWidget(above);
    auto *item = new Painted(150);
    page.column->addWidget(item);
    page.column->addStretch();
    window.resize(400, 500);
    activate(window);
    TLKeyboard::bringIntoView(item);
    ASSERT_TRUE(test::waitUntil([&] { return !item->painted.isEmpty(); }));

    for (const int height : {300, 3000, 5000}) {
        SCOPED_TRACE(height);
        above->painted = QRegion();
        item->painted = QRegion();
        above->setHeight(height);
        window.update();
        // The layout moves the item; the paint that was waiting goes before anything the move
        // asked for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        EXPECT_FALSE(item->painted.isEmpty()) << "the window painted without it";
        const QRect shown(item->mapTo(scroll->viewport(), QPoint()), item->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown));
        const QRegion passed = above->painted - above->visibleRegion();
        EXPECT_TRUE(passed.isEmpty())
            << "painted " << passed.boundingRect().top() << ".." << passed.boundingRect().bottom()
            << " of what is above it, out of view";
        QCoreApplication::processEvents();
    }
}

TEST_F(Keyboard, FocusLandsOnTheFirstKindOfPlaceShownThenWhereTabWouldGo)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *toggle = new QPushButton(QStringLiteral("Hide sidebar"));
    auto *search = new QLineEdit;
    auto *list = new PlainRow(QStringLiteral("list"));
    auto *reply = new QLineEdit;
    for (QWidget *widget : {static_cast<QWidget *>(toggle), static_cast<QWidget *>(search),
             static_cast<QWidget *>(list), static_cast<QWidget *>(reply)})
        column->addWidget(widget);
    activate(window);

    // Nothing marked: the first place Tab reaches.
    ASSERT_TRUE(TLKeyboard::land(&window));
    EXPECT_EQ(QApplication::focusWidget(), toggle);

    // Marked: the first kind wins whatever the order; a hidden one does not count.
    TLKeyboard::setLanding(reply, TLKeyboard::Landing::reply);
    TLKeyboard::setLanding(search, TLKeyboard::Landing::search);
    TLKeyboard::setLanding(list, TLKeyboard::Landing::list);
    ASSERT_TRUE(TLKeyboard::land(&window));
    EXPECT_EQ(QApplication::focusWidget(), list);
    list->hide();
    ASSERT_TRUE(TLKeyboard::land(&window));
    EXPECT_EQ(QApplication::focusWidget(), search);

    // A landing stays one until a key or a click comes; then the user owns the focus.
    EXPECT_TRUE(TLKeyboard::holdsLandedFocus(search));
    QTest::keyClick(search, Qt::Key_A);
    EXPECT_FALSE(TLKeyboard::holdsLandedFocus(search));
    EXPECT_TRUE(TLKeyboard::holdsFocus(&window));

    // An area that shows nothing to focus takes nothing.
    auto *empty = new QWidget;
    column->addWidget(empty);
    EXPECT_FALSE(TLKeyboard::land(empty));
}

// A holder marked as a landing place (a window's columns) stands for the controls inside it, so
// focus landing across the whole window goes there rather than to the window's first control;
// a control's own mark still comes first.
TEST_F(Keyboard, AMarkedHolderTakesTheLandingBeforeTheWindowsChrome)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *toggle = new QPushButton(QStringLiteral("Hide sidebar"));
    auto *screens = new QWidget;
    auto *inside = new QVBoxLayout(screens);
    auto *first = new QPushButton(QStringLiteral("Refresh"));
    auto *reply = new QLineEdit;
    inside->addWidget(first);
    inside->addWidget(reply);
    column->addWidget(toggle);
    column->addWidget(screens);
    activate(window);

    TLKeyboard::setLanding(screens, TLKeyboard::Landing::content);
    ASSERT_TRUE(TLKeyboard::land(&window));
    EXPECT_EQ(QApplication::focusWidget(), first);
    TLKeyboard::setLanding(reply, TLKeyboard::Landing::reply);
    ASSERT_TRUE(TLKeyboard::land(&window));
    EXPECT_EQ(QApplication::focusWidget(), reply);
    // Landing inside the holder reads no mark from above it.
    ASSERT_TRUE(TLKeyboard::land(screens));
    EXPECT_EQ(QApplication::focusWidget(), reply);
}

// Content built again keeps the focus: on the control of the same names in the new content, else
// (its row went) on the control now at its place in Tab order, the last when fewer are left.
TEST_F(Keyboard, KeptFocusFindsTheSameControlElseWhatTookItsPlace)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("content"));
    column->addWidget(area);
    QWidget *rows = nullptr;
    const auto build = [&](const QStringList &keys) {
        delete rows;
        rows = new QWidget(area);
        auto *lines = new QVBoxLayout(rows);
        for (const QString &key : keys) {
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("key-") + key);
            auto *line = new QHBoxLayout(row);
            for (const char *name : {"rotate", "revoke"}) {
                auto *button = new QPushButton(QLatin1String(name) + u' ' + key);
                button->setObjectName(QLatin1String(name));
                line->addWidget(button);
            }
            lines->addWidget(row);
        }
        rows->show();
    };
    const auto button = [&](const QString &key, const char *name) {
        QWidget *row = area->findChild<QWidget *>(QStringLiteral("key-") + key);
        return row ? row->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
    };
    // Where the focus waits while the content is built again (the split layout holds it so).
    auto *elsewhere = new QPushButton(QStringLiteral("Elsewhere"));
    column->addWidget(elsewhere);
    area->resize(400, 300);
    activate(window);

    struct Case {
        const char *what;
        QString focused;
        QStringList after;
        QString landsOn; // the text of the button focus goes to
        bool same;       // the same control, found by its names
    };
    const Case cases[] = {
        {"the same key, built again", QStringLiteral("b"), {"a", "b", "c"}, "revoke b", true},
        {"its key removed: the next key's", QStringLiteral("b"), {"a", "c"}, "revoke c", false},
        {"the last key removed: the one before", QStringLiteral("c"), {"a", "b"}, "revoke b",
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        build({"a", "b", "c"});
        QPushButton *before = button(c.focused, "revoke");
        ASSERT_NE(before, nullptr);
        before->setFocus(Qt::TabFocusReason);
        const TLKeyboard::KeptFocus kept = TLKeyboard::keepFocus(area);
        elsewhere->setFocus(Qt::OtherFocusReason);
        build(c.after);
        TLKeyboard::restoreFocus(area, kept);
        ASSERT_TRUE(test::waitUntil([&] { return TLKeyboard::holdsFocus(area); }));
        auto *found = qobject_cast<QPushButton *>(QApplication::focusWidget());
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->text(), c.landsOn);
        EXPECT_EQ(TLKeyboard::keptWidget(area, kept) == found, c.same) << "found by its names";
    }
    // Focus outside the area keeps nothing.
    elsewhere->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(TLKeyboard::keepFocus(area).names, QStringList());
}

TEST_F(Keyboard, TabFollowsTheWidgetTreeNotTheOrderWidgetsWereMade)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *top = new QWidget;
    auto *bottom = new QWidget;
    column->addWidget(top);
    column->addWidget(bottom);
    new QVBoxLayout(top);
    new QVBoxLayout(bottom);
    // Made bottom first, as a screen that rebuilds its upper half later would.
    auto *second = new PlainRow(QStringLiteral("second"));
    bottom->layout()->addWidget(second);
    auto *disabled = new PlainRow(QStringLiteral("disabled"));
    disabled->setEnabled(false);
    bottom->layout()->addWidget(disabled);
    auto *first = new PlainRow(QStringLiteral("first"));
    top->layout()->addWidget(first);
    activate(window);

    first->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(TLKeyboard::nextInOrder(&window, true), second);
    second->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(TLKeyboard::nextInOrder(&window, true), first) << "wraps, skipping what is off";
    EXPECT_EQ(TLKeyboard::nextInOrder(&window, false), first);
    // A part of a control counts as the control.
    auto *field = new QLineEdit;
    top->layout()->addWidget(field);
    field->show();
    field->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(TLKeyboard::nextInOrder(&window, true), second);
    // Focus waiting on a widget that is no stop (a bar whose button is off) goes on from there,
    // either way, not from the window's first or last stop.
    auto *bar = new QWidget;
    bottom->layout()->addWidget(bar);
    auto *after = new PlainRow(QStringLiteral("after"));
    bottom->layout()->addWidget(after);
    bar->show();
    after->show();
    bar->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), bar);
    EXPECT_EQ(TLKeyboard::nextInOrder(&window, true), after);
    EXPECT_EQ(TLKeyboard::nextInOrder(&window, false), second);
}

TEST_F(Keyboard, AFitHandsFocusToTheTwinInTheArrangementThatComes)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *fit = new TLFit;
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        auto *box = new QBoxLayout(
            orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        for (const char *name : {"approveButton", "rejectButton"}) {
            auto *button = new TLButton(QStringLiteral("A rather long title"));
            button->setObjectName(QLatin1String(name));
            box->addWidget(button);
        }
        fit->addCandidate(box);
    }
    column->addWidget(fit);
    window.resize(800, 200);
    activate(window);
    ASSERT_EQ(fit->currentIndex(), 0);
    auto *rowReject = fit->candidate(0)->findChild<QWidget *>(QStringLiteral("rejectButton"));
    rowReject->setFocus(Qt::TabFocusReason);

    window.resize(120, 300);
    ASSERT_TRUE(test::waitUntil([&] { return fit->currentIndex() == 1; }, 2000));
    EXPECT_EQ(QApplication::focusWidget(),
        fit->candidate(1)->findChild<QWidget *>(QStringLiteral("rejectButton")));
}

TEST_F(Keyboard, TheRingShowsOnceKeysAreUsedAndInAWindowOpenedByThem)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *button = new TLButton(QStringLiteral("Edit"));
    column->addWidget(button);
    activate(window);

    // Focus from a click shows no ring; a key for that control shows it.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_FALSE(TLFocus::visible(button));
    QTest::keyClick(button, Qt::Key_Shift);
    EXPECT_FALSE(TLFocus::visible(button)) << "a modifier alone says nothing yet";
    QTest::keyClick(button, Qt::Key_Down);
    EXPECT_TRUE(TLFocus::visible(button));

    // A window a key opened shows the ring on its first focus.
    QDialog sheet(&window);
    auto *field = new QLineEdit(&sheet);
    (new QVBoxLayout(&sheet))->addWidget(field);
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); }, 2000));
    EXPECT_TRUE(TLFocus::visible(field));
    sheet.hide();

    // A window a click opened shows none, though a dialog shown before the desktop makes it
    // active tells its first control that the focus came by Tab.
    activate(window);
    QTest::mouseClick(button, Qt::LeftButton);
    QDialog clicked(&window);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), &clicked);
    (new QVBoxLayout(&clicked))->addWidget(cancel);
    cancel->setFocus();
    QFocusEvent shownByTab(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(cancel, &shownByTab);
    clicked.show();
    clicked.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&clicked));
    ASSERT_TRUE(test::waitUntil([&] { return cancel->hasFocus(); }, 2000));
    EXPECT_FALSE(TLFocus::visible(cancel));
}

// A parent that draws its field's ring is repainted as its window goes and comes back: the ring
// goes with the window and comes back with it, though the field was marked all along (a sheet a
// key opened, drawn before the desktop made it the active window).
TEST_F(Keyboard, AWellDrawsItsFieldsRingAgainWhenItsWindowComesBack)
{
    QWidget window;
    // A window that looks the same whether active or not is not repainted as it comes and goes.
    QPalette same = window.palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        same.setBrush(QPalette::Inactive, r, same.brush(QPalette::Active, r));
    }
    window.setPalette(same);
    auto *column = new QVBoxLayout(&window);
    auto *before = new QPushButton(QStringLiteral("Before"));
    column->addWidget(before);
    auto *field = new QLineEdit;
    auto *well = new RingWell(field);
    column->addWidget(well);
    activate(window);
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(field->hasFocus());
    ASSERT_TRUE(test::waitUntil([&] { return well->ringed > 0; }));

    QWidget other;
    activate(other);
    const int plain = well->plain;
    ASSERT_TRUE(test::waitUntil([&] { return well->plain > plain; }))
        << "the ring stays drawn in a window that is no longer active";
    const int ringed = well->ringed;
    activate(window);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_TRUE(test::waitUntil([&] { return well->ringed > ringed; }))
        << "the ring does not come back with the window";
}

} // namespace keyboard_test
} // namespace tolvane
