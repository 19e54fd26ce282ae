#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/into_view.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/press_rule.h"
#include "app/design/read_caret.h"
#include "app/design/scroll.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/markdown/markdown_article.h"
#include "app/thread/draft_card.h"
#include "tests/app/thread/thread_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/print_qt.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtGui/QFontMetrics>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

namespace tolvane {
namespace draft_card_test {

class DraftCardTest : public test::ThreadTest {
protected:
    std::unique_ptr<DraftCard> card(const DraftSource &source,
        DraftCard::Style style = DraftCard::Style::inline_, bool binds = true,
        std::optional<QString> time = QStringLiteral("5m"))
    {
        return std::make_unique<DraftCard>(
            source, time, QStringLiteral("Hello **there**."), style, binds,
            [this] { events.append("approve"); }, [this] { events.append("edit"); },
            [this] { events.append("reject"); });
    }

    // A KELO card of `text` alone in an active window, its presses written to `events`.
    DraftCard *shownCard(QWidget &window, const QString &text = QStringLiteral("a"))
    {
        auto *box = new QVBoxLayout(&window);
        auto *view = new DraftCard(
            DraftSource::kelo(), std::nullopt, text, DraftCard::Style::inline_, true,
            [this] { events.append("approve"); }, [this] { events.append("edit"); },
            [this] { events.append("reject"); });
        box->addWidget(view);
        window.resize(640, 400);
        activate(window);
        QCoreApplication::processEvents();
        return view;
    }

    // A column scrolled by `scroll`, filling `window`.
    static QVBoxLayout *scrolledColumn(QWidget &window, TLScrollArea *&scroll)
    {
        auto *box = new QVBoxLayout(&window);
        box->setContentsMargins(0, 0, 0, 0);
        scroll = new TLScrollArea;
        box->addWidget(scroll);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        scroll->setWidget(content);
        return column;
    }

    // A card of `text` below 700 points of a scrolled column in an active window `height` tall,
    // out of view at first, its presses written to `events`; `scroll` is the column's.
    DraftCard *cardBelowTheView(QWidget &window, TLScrollArea *&scroll, const DraftSource &source,
        const QString &text, int height)
    {
        QVBoxLayout *column = scrolledColumn(window, scroll);
        auto *above = new QWidget;
        above->setObjectName(QStringLiteral("aboveTheCard"));
        above->setFixedHeight(700);
        column->addWidget(above);
        auto *view = new DraftCard(
            source, std::nullopt, text, DraftCard::Style::inline_, true,
            [this] { events.append("approve"); }, [this] { events.append("edit"); },
            [this] { events.append("reject"); });
        column->addWidget(view);
        window.resize(640, height);
        activate(window);
        QCoreApplication::processEvents();
        return view;
    }

    // A card of `text` at the top of a scrolled column filling an active window of `size`, which
    // decides nothing but Approve (written to `events`); `binds`: it takes the decision keys.
    DraftCard *cardInAColumn(QWidget &window, const QString &text, const QSize &size, bool binds)
    {
        TLScrollArea *scroll = nullptr;
        QVBoxLayout *column = scrolledColumn(window, scroll);
        auto *view = new DraftCard(DraftSource::kelo(), std::nullopt, text,
            DraftCard::Style::inline_, binds, [this] { events.append("approve"); }, {}, {});
        column->addWidget(view);
        column->addStretch(1);
        window.resize(size);
        activate(window);
        return view;
    }

    // The person reads down the pane from where it stands to its end, half a pane at a time, a
    // moment at each, and stops at the end (not yet a moment there).
    void readDown(TLScrollArea &scroll)
    {
        QScrollBar *bar = scroll.verticalScrollBar();
        const int step = std::max(1, scroll.viewport()->height() / 2);
        for (int value = bar->value(); value < bar->maximum(); value += step) {
            bar->setValue(value);
            QCoreApplication::processEvents();
            clock.look();
        }
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }

    static QString labelText(const QWidget &parent, const char *name)
    {
        const auto *label = parent.findChild<QLabel *>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("<none>");
    }

    QStringList events;
};

// The reply is a stop of its own between what comes before the card and its buttons, whatever it
// holds: a read-only text named for a listener, its whole text (list markers too) through its
// text interface, with a caret the keys move by line, character and to its ends, a reader told
// of each move. Its links follow it.
TEST_F(DraftCardTest, TheReplyIsAStopWithACaretTheKeysMove)
{
    QWidget window;
    auto *box = new QVBoxLayout(&window);
    auto *before = new QPushButton(QStringLiteral("Before"));
    box->addWidget(before);
    auto *view = new DraftCard(
        DraftSource::kelo(), std::nullopt,
        QStringLiteral("First line of the reply.\n\nSecond, with [a link](https://example.com).\n\n"
                       "- a point\n- another"),
        DraftCard::Style::inline_, true, [this] { events.append("approve"); },
        [this] { events.append("edit"); }, [this] { events.append("reject"); });
    box->addWidget(view);
    window.resize(640, 500);
    activate(window);
    auto *reply = view->findChild<QWidget *>(QStringLiteral("draftText"));
    ASSERT_NE(reply, nullptr);
    before->setFocus(Qt::TabFocusReason);
    // The block with a link is a stop, then its link, as ever.
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(order, (QStringList{"draftText", "paragraph", "paragraph", "approveButton"}));

    reply->setFocus(Qt::TabFocusReason);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(reply);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), "Draft reply");
    EXPECT_EQ(face->role(), QAccessible::EditableText);
    EXPECT_TRUE(face->state().readOnly);
    EXPECT_TRUE(face->state().focusable);
    QAccessibleTextInterface *text = face->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, -1),
        QStringLiteral(
            "First line of the reply.\nSecond, with a link.\n\u2022 a point\n\u2022 another"));

    QList<int> told;
    const auto unwatch = qScopeGuard([] { TLAccessible::setEventWatcher({}); });
    TLAccessible::setEventWatcher([&](QWidget *widget, QAccessible::Event type, const QString &) {
        if (widget == reply && type == QAccessible::TextCaretMoved)
            told.append(text->cursorPosition());
    });
    const auto lineAtCaret = [&] {
        int start = 0;
        int end = 0;
        return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end)
            .trimmed();
    };
    EXPECT_EQ(text->cursorPosition(), 0);
    QTest::keyClick(reply, Qt::Key_Down);
    EXPECT_EQ(lineAtCaret(), "Second, with a link.");
    QTest::keyClick(reply, Qt::Key_Down);
    EXPECT_EQ(lineAtCaret(), "\u2022 a point");
    QTest::keyClick(reply, Qt::Key_End);
    EXPECT_EQ(text->cursorPosition(), text->text(0, -1).indexOf(QStringLiteral(" point")) + 6);
    QTest::keyClick(reply, Qt::Key_Right);
    EXPECT_EQ(lineAtCaret(), "\u2022 another");
    QTest::keyClick(reply, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(text->cursorPosition(), text->characterCount());
    QTest::keyClick(reply, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(text->cursorPosition(), 0);
    EXPECT_EQ(told.size(), 6) << "a reader is told of every move";
    EXPECT_EQ(QApplication::focusWidget(), reply) << "the keys that move the caret stay on it";
    EXPECT_EQ(events, QStringList());
}

// A click anywhere in the reply lands the keys where Tab lands them: on the reply read whole, named
// and with the role a reader says there, its caret where the click fell and its text the whole
// draft to read on from there; never on the paragraph clicked alone. The link that follows is
// still the next stop.
TEST_F(DraftCardTest, AClickInTheReplyLandsTheKeysOnItWholeAtTheClick)
{
    struct Case {
        const char *name;
        int block;         // which paragraph is clicked
        const char *words; // what the click falls on
        const char *after; // the stop Tab reaches next
    };
    const Case cases[] = {
        {"a paragraph of plain text", 1, "Second paragraph", "paragraph"},
        {"a paragraph holding a link, beside the link", 2, "Third", "paragraph"},
    };
    const QString draft = QStringLiteral("First paragraph of the reply.\n\n"
                                         "Second paragraph, which goes on.\n\n"
                                         "Third, with [a link](https://example.com) in it.");
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        QWidget window;
        DraftCard *view = shownCard(window, draft);
        auto *reply = view->findChild<QWidget *>(QStringLiteral("draftText"));
        ASSERT_NE(reply, nullptr);
        const QList<MarkdownText *> blocks = reply->findChildren<MarkdownText *>();
        ASSERT_EQ(blocks.size(), 3);
        MarkdownText *clicked = blocks.at(each.block);
        // The keys stand elsewhere, as they come from the card's buttons.
        shown<TLButton>(*view, "approveButton")->setFocus(Qt::TabFocusReason);

        // Into the words clicked by their first characters' width, on their line.
        const TLWordLines::LineSpan line = clicked->readLine(0);
        const QString words = QLatin1String(each.words);
        const int into = QFontMetrics(clicked->font()).horizontalAdvance(words.left(4));
        QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier,
            QPoint(int(clicked->readCursorX(0, false)) + into, line.rect.center().y()));
        QCoreApplication::processEvents();

        ASSERT_EQ(QApplication::focusWidget(), reply)
            << "landed on " << QApplication::focusWidget()->objectName().toStdString();
        QAccessibleInterface *face
            = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), "Draft reply");
        EXPECT_EQ(face->role(), QAccessible::EditableText);
        QAccessibleTextInterface *text = face->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(0, -1),
            QStringLiteral("First paragraph of the reply.\nSecond paragraph, which goes on.\n"
                           "Third, with a link in it."));
        const int start = int(text->text(0, -1).indexOf(words));
        EXPECT_GT(text->cursorPosition(), start) << "the caret stands where the click fell";
        EXPECT_LT(text->cursorPosition(), start + words.size());
        EXPECT_EQ(TLReadCaret::at(reply), text->cursorPosition());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(each.after));
    }
    EXPECT_EQ(events, QStringList());
}

// Words of the reply chosen with the mouse are copied by the copy key, the keys standing on the
// reply the press brought them to. The reply holds one choice: words chosen in another paragraph
// end the one before, which shows no longer, and the key copies them.
TEST_F(DraftCardTest, WordsOfTheReplyChosenByTheMouseAreCopiedByTheKey)
{
    QWidget window;
    DraftCard *view = shownCard(window,
        QStringLiteral("First paragraph of the reply.\n\nSecond paragraph, which goes on."));
    auto *reply = view->findChild<QWidget *>(QStringLiteral("draftText"));
    const QList<MarkdownText *> blocks = reply->findChildren<MarkdownText *>();
    ASSERT_EQ(blocks.size(), 2);
    // Drags the mouse over `words` in `block`.
    const auto choose = [](MarkdownText *block, const QString &words) {
        const int y = block->readLine(0).rect.center().y();
        const qsizetype from = block->shownText().indexOf(words);
        const QPoint to(int(block->readCursorX(from + words.size(), false)), y);
        QTest::mousePress(
            block, Qt::LeftButton, Qt::NoModifier, QPoint(int(block->readCursorX(from, false)), y));
        QTest::mouseMove(block, to);
        QTest::mouseRelease(block, Qt::LeftButton, Qt::NoModifier, to);
    };
    struct Choice {
        int block;
        const char *words;
    };
    const Choice choices[] = {{1, "paragraph"}, {0, "First"}, {1, "which goes"}};
    for (const Choice &choice : choices) {
        SCOPED_TRACE(choice.words);
        QGuiApplication::clipboard()->clear();
        choose(blocks.at(choice.block), QLatin1String(choice.words));
        ASSERT_EQ(QApplication::focusWidget(), reply);
        for (int other = 0; other < blocks.size(); ++other)
            EXPECT_EQ(blocks.at(other)->hasSelectedText(), other == choice.block) << other;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QLatin1String(choice.words));
    }
}

// Named for a listener, every button of the card says the draft first and its own title after
// it, whole, also while a decision is on its way; named with nothing they are read by their
// titles.
TEST_F(DraftCardTest, TheDecisionButtonsSayTheDraftBeforeTheirTitles)
{
    auto view = card(DraftSource::outsideAgent(QStringLiteral("0xABCDEF0123456789")));
    const auto name = [&](const char *button) {
        auto *found = view->findChild<QWidget *>(QLatin1String(button));
        QAccessibleInterface *face = found ? QAccessible::queryAccessibleInterface(found) : nullptr;
        return face ? face->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    const QString draft
        = QStringLiteral("Order #4821. Draft reply by an outside agent: Hello there.");
    view->setSpokenDraft(draft);
    EXPECT_EQ(name("approveButton"), draft + QStringLiteral(" Approve, send and pay"));
    EXPECT_EQ(name("rejectButton"), draft + QStringLiteral(" Reject"));
    EXPECT_EQ(name("editButton"), draft + QStringLiteral(" Edit"));
    view->setDeciding(true);
    EXPECT_EQ(name("approveButton"), draft + QStringLiteral(" Approving\u2026"));
    view->setDeciding(false);
    EXPECT_EQ(name("approveButton"), draft + QStringLiteral(" Approve, send and pay"));
    view->setSpokenDraft(QString());
    EXPECT_EQ(name("approveButton"), QStringLiteral("Approve, send and pay"));
    EXPECT_EQ(name("rejectButton"), QStringLiteral("Reject"));
    EXPECT_EQ(name("editButton"), QStringLiteral("Edit"));
}

TEST_F(DraftCardTest, EachSourceNamesItselfAndSaysWhatApprovingDoes)
{
    struct SourceCase {
        DraftSource source;
        QString badge;
        QString approve;
        QString wallet;
        bool note;
    };
    const SourceCase cases[] = {
        {DraftSource::kelo(), "KELO \u00B7 your AI", "Approve and send", "<none>", false},
        {DraftSource::outsideAgent(std::nullopt), "Outside agent \u00B7 bounty",
            "Approve, send and pay", "<none>", true},
        {DraftSource::outsideAgent(QStringLiteral("0x1234567890")), "Outside agent \u00B7 bounty",
            "Approve, send and pay", "0x1234567890", true},
        {DraftSource::outsideAgent(QStringLiteral("0xABCDEF0123456789")),
            "Outside agent \u00B7 bounty", "Approve, send and pay", "0xAB\u2026456789", true},
    };
    for (const SourceCase &c : cases) {
        const auto view = card(c.source);
        EXPECT_EQ(view->findChild<DraftSourceBadge *>()->title(), c.badge);
        EXPECT_EQ(view->findChild<TLButton *>(QStringLiteral("approveButton"))->text(), c.approve);
        EXPECT_EQ(labelText(*view, "draftWallet"), c.wallet);
        EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("bountyNote")) != nullptr, c.note);
        // The warning is heard with the button it is about.
        const auto *note = view->findChild<QLabel *>(QStringLiteral("bountyNote"));
        QAccessibleInterface *approve = QAccessible::queryAccessibleInterface(
            view->findChild<TLButton *>(QStringLiteral("approveButton")));
        ASSERT_NE(approve, nullptr);
        EXPECT_EQ(approve->text(QAccessible::Description), note ? note->text() : QString());
        // And with the card, which Ctrl+Return approves from anywhere on it.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(view.get())->text(QAccessible::Description),
            note ? note->text() : QString());
        EXPECT_EQ(labelText(*view, "draftTime"), QStringLiteral("\u00B7 5m"));
    }
    EXPECT_EQ(labelText(*card(DraftSource::kelo(), DraftCard::Style::inline_, true, std::nullopt),
                  "draftTime"),
        QStringLiteral("<none>"));
}

TEST_F(DraftCardTest, ButtonsRunTheirActionsAndShowTheLinuxKeyHints)
{
    const auto view = card(DraftSource::kelo(), DraftCard::Style::inline_, false);
    view->resize(640, view->heightForWidth(640));
    view->show();
    clock.look();
    for (const char *name : {"approveButton", "editButton", "rejectButton"})
        QTest::mouseClick(shown<TLButton>(*view, QLatin1String(name)), Qt::LeftButton);
    EXPECT_EQ(events, (QStringList{"approve", "edit", "reject"}));
    EXPECT_EQ(shown<TLButton>(*view, "approveButton")->keyHint(), QStringLiteral("Ctrl+\u21A9"));
    EXPECT_EQ(shown<TLButton>(*view, "rejectButton")->keyHint(), QStringLiteral("Ctrl+Shift+R"));
}

// While a decision runs the card says so and takes no press, by mouse or key, until it ends.
TEST_F(DraftCardTest, ADecisionUnderWayTakesNoSecondPress)
{
    QWidget window;
    DraftCard *view = shownCard(window);
    ASSERT_TRUE(view->ownsShortcuts());
    clock.look();

    view->setProperty("deciding", true);
    EXPECT_TRUE(view->isDeciding());
    TLButton *approve = shown<TLButton>(*view, "approveButton");
    EXPECT_EQ(approve->text(), QStringLiteral("Approving…"));
    EXPECT_FALSE(shown<TLButton>(*view, "editButton")->isEnabled());
    EXPECT_FALSE(shown<TLButton>(*view, "rejectButton")->isEnabled());
    // Each press says once why nothing happens: the decision was asked already.
    const std::pair<const char *, std::function<void()>> presses[] = {
        {"a click", [&] { QTest::mouseClick(approve, Qt::LeftButton); }},
        {"Ctrl+Return", [&] { QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier); }},
        {"Ctrl+Shift+R",
            [&] { QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier); }},
    };
    for (const auto &[how, press] : presses) {
        test::AccessibleEventLog heard;
        press();
        test::runQueued();
        EXPECT_EQ(heard.spoken(),
            QStringList{"Draft reply by KELO: already asked of the service. Wait for its answer."})
            << how;
    }
    EXPECT_TRUE(events.isEmpty());

    // Back from the decision (it failed), the card is shown anew: it takes a press once looked
    // at again.
    view->setDeciding(false);
    EXPECT_EQ(approve->text(), QStringLiteral("Approve and send"));
    EXPECT_TRUE(shown<TLButton>(*view, "rejectButton")->isEnabled());
    clock.advance(TLKeyboard::seenMs - 1);
    QTest::mouseClick(approve, Qt::LeftButton);
    EXPECT_TRUE(events.isEmpty());
    clock.advance(1);
    QTest::mouseClick(approve, Qt::LeftButton);
    EXPECT_EQ(events, QStringList{"approve"});
}

// A draft takes no decision until it has been in front of the person for half a second: not by
// a button, not by a key, counted again from each time it shows (here as a card that comes after
// another, or a conversation opened anew). Edit, which decides nothing, opens at once.
TEST_F(DraftCardTest, NoPressDecidesADraftShownLessThanHalfASecond)
{
    QWidget window;
    DraftCard *view = shownCard(window);
    ASSERT_TRUE(view->ownsShortcuts());
    const auto click = [view](const char *name) {
        return [view, name] {
            QTest::mouseClick(shown<TLButton>(*view, QLatin1String(name)), Qt::LeftButton);
        };
    };
    const auto keys = [&window](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        return [&window, key, modifiers] {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &window, key, modifiers);
        };
    };
    struct PressCase {
        const char *how;
        std::function<void()> press;
        QString decides;
    };
    const PressCase cases[] = {
        {"Approve", click("approveButton"), "approve"},
        {"Reject", click("rejectButton"), "reject"},
        {"Ctrl+Return", keys(Qt::Key_Return, Qt::ControlModifier), "approve"},
        {"Ctrl+Enter", keys(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier), "approve"},
        {"Ctrl+Shift+R", keys(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier), "reject"},
    };
    for (const PressCase &c : cases) {
        SCOPED_TRACE(c.how);
        view->hide();
        view->show();
        events.clear();
        for (const int after : {0, TLKeyboard::seenMs - 1}) {
            clock.advance(after);
            c.press();
            EXPECT_TRUE(events.isEmpty()) << "decided after " << after << " ms";
        }
        clock.advance(1);
        c.press();
        EXPECT_EQ(events, QStringList{c.decides});
    }
    // Edit decides nothing (it opens a sheet): it acts at once.
    view->hide();
    view->show();
    events.clear();
    click("editButton")();
    EXPECT_EQ(events, QStringList{"edit"});
}

// The next draft after a decision, pressed 600 ms after the keys landed on its Approve: a press
// the rule refuses says why in the card's window (the draft shown anew a moment ago; Return held
// still, by all that can be told, where a sheet took its release), and the person's next press,
// after a release, acts. Where the desktop says the key was let go, the press acts at once.
TEST_F(DraftCardTest, ARefusedPressOnTheNextDraftSaysWhyAndTheNextOneActs)
{
    enum class Desktop { silent, saysUp };
    struct Case {
        const char *what;
        bool byReturn;    // else a click
        bool shownAnew;   // the card took the decided one's place as the keys landed
        Desktop desktop;  // what the desktop tells of Return, which the sheet's closing took
        const char *said; // what a listener hears of the refusal; none where it acts
    };
    const Case cases[] = {
        {"a click on a card shown anew", false, true, Desktop::silent,
            "came into view a moment ago"},
        {"Return on a card shown anew", true, true, Desktop::saysUp, "came into view a moment ago"},
        {"Return, the desktop silent", true, false, Desktop::silent, "may still be held down"},
        {"Return, the desktop saying it was let go", true, false, Desktop::saysUp, nullptr},
    };
    constexpr quint32 returnCode = 36;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        // Each run on a clock of its own: the keys the run before left down are forgotten.
        test::KeyboardClock moment;
        bool letGo = false;
        int asked = 0;
        TLKeyboard::useKeyboardState([&](quint32 code) -> std::optional<bool> {
            ++asked;
            if (c.desktop == Desktop::silent)
                return std::nullopt;
            return code == returnCode && !letGo;
        });
        const auto keyboard = qScopeGuard([] { TLKeyboard::useKeyboardState({}); });
        QWidget window;
        DraftCard *view = shownCard(window);
        auto *approve = shown<TLButton>(*view, "approveButton");
        moment.look();
        // The reject sheet of the draft before, its reason confirmed by Return: it closes as the
        // key goes down, and the keys land on this draft's Approve.
        QDialog sheet(&window);
        sheet.setWindowModality(Qt::ApplicationModal);
        auto *reason = new QLineEdit(&sheet);
        auto *confirm = new QPushButton(QStringLiteral("Reject"), &sheet);
        auto *column = new QVBoxLayout(&sheet);
        column->addWidget(reason);
        column->addWidget(confirm);
        confirm->setDefault(true);
        TLKeyboard::setAsksRule(confirm);
        QObject::connect(confirm, &QAbstractButton::clicked, &sheet, [&] {
            sheet.hide();
            // Taking the decided one's place, it rises into place for 200 ms.
            if (c.shownAnew)
                TLKeyboard::setArriving(view, true);
            QApplication::setActiveWindow(&window);
            approve->setFocus(Qt::OtherFocusReason);
        });
        sheet.show();
        sheet.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        reason->setFocus();
        const auto at = [&] { return static_cast<ulong>(4'000'000 + moment.now()); };
        test::KeyboardClock::press(reason, Qt::Key_Return, Qt::NoModifier, at(), false, returnCode);
        ASSERT_FALSE(sheet.isVisible());
        // Let go where no release reaches the program; the desktop, where it can tell, says so.
        letGo = true;
        const int before = asked;
        if (c.desktop != Desktop::silent) {
            ASSERT_TRUE(test::waitUntil([&] { return asked > before; }));
        }
        // The window comes back to the front with the keys where they landed.
        ASSERT_TRUE(test::waitUntil([&] {
            if (QApplication::activeWindow() != &window)
                QApplication::setActiveWindow(&window);
            if (!approve->hasFocus())
                approve->setFocus(Qt::OtherFocusReason);
            return QApplication::activeWindow() == &window && approve->hasFocus();
        }));
        moment.advance(200);
        TLKeyboard::setArriving(view, false);
        moment.advance(400);

        test::AccessibleEventLog heard;
        const auto press = [&] {
            if (c.byReturn) {
                test::KeyboardClock::press(
                    approve, Qt::Key_Return, Qt::NoModifier, at(), false, returnCode);
                moment.advance(80);
                test::KeyboardClock::release(
                    approve, Qt::Key_Return, Qt::NoModifier, at(), returnCode);
            } else {
                QTest::mouseClick(approve, Qt::LeftButton);
            }
        };
        press();
        if (!c.said) {
            EXPECT_EQ(events, QStringList{"approve"});
            continue;
        }
        EXPECT_TRUE(events.isEmpty());
        const QStringList spoken = heard.spoken();
        EXPECT_TRUE(std::any_of(spoken.cbegin(), spoken.cend(), [&](const QString &words) {
            return words.contains(QLatin1String(c.said));
        })) << spoken.join(" | ").toStdString();
        // Heard, the person presses again.
        moment.advance(300);
        press();
        EXPECT_EQ(events, QStringList{"approve"});
    }
}

// Seen means in view: an outside agent's draft below the visible part of its column takes no
// press of any kind (a screen reader's press action, a click, its keys), however long it has been
// shown; nor once only its buttons are scrolled into view, the start of its reply never having
// shown. Its reply read, then its buttons in view, it takes one after half a second. Moved in its
// column, or under a sheet, it counts again from when it stands in view.
TEST_F(DraftCardTest, ADraftTakesAPressOnlyOnceInViewHalfASecond)
{
    QWidget window;
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines.append(QStringLiteral("Line %1 of the reply.").arg(i));
    TLScrollArea *scroll = nullptr;
    DraftCard *view = cardBelowTheView(window, scroll, DraftSource::outsideAgent(std::nullopt),
        lines.join(QStringLiteral("\n\n")), 360);
    ASSERT_TRUE(view->ownsShortcuts());
    auto *approve = shown<TLButton>(*view, "approveButton");
    auto *text = view->findChild<QWidget *>(QStringLiteral("draftText"));
    QScrollBar *bar = scroll->verticalScrollBar();
    const auto shows = [&](const QWidget *widget, int top, int height) {
        const QRect part(widget->mapTo(scroll->viewport(), QPoint(0, top)), QSize(1, height));
        return scroll->viewport()->rect().contains(part);
    };
    const auto pressAll = [&] {
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(approve);
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press action clicks once the button has shown itself pressed a moment.
        EXPECT_TRUE(test::waitUntil([&] { return !approve->isDown(); }));
        QTest::mouseClick(approve, Qt::LeftButton);
        QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
    };
    const auto scrollTo = [&](int value) {
        bar->setValue(value);
        QCoreApplication::processEvents();
    };

    // Shown, but below the view.
    ASSERT_FALSE(shows(approve, 0, approve->height()));
    clock.advance(10 * TLKeyboard::seenMs);
    pressAll();
    EXPECT_TRUE(events.isEmpty());

    // Only the buttons in view: the reply's start was never in front of the person.
    scrollTo(bar->maximum());
    ASSERT_TRUE(shows(approve, 0, approve->height()));
    ASSERT_FALSE(shows(text, 0, 1));
    clock.advance(10 * TLKeyboard::seenMs);
    pressAll();
    EXPECT_TRUE(events.isEmpty());

    // The reply's start, then only its end and the buttons: lines between never in view.
    TLKeyboard::bringIntoView(view);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shows(text, 0, 1)) << "the reply's start was not brought into view";
    clock.look();
    scrollTo(bar->maximum());
    clock.look();
    pressAll();
    EXPECT_TRUE(events.isEmpty()) << "decided with lines of the reply never in view";

    // The reply read from its start down to the buttons (the words of the last refusal standing
    // under the view meanwhile), then the buttons out of view and back: half a second from there.
    TLKeyboard::bringIntoView(view);
    QCoreApplication::processEvents();
    readDown(*scroll);
    clock.look();
    scrollTo(0);
    clock.look();
    scrollTo(bar->maximum());
    ASSERT_TRUE(shows(approve, 0, approve->height()));
    clock.advance(TLKeyboard::seenMs - 1);
    pressAll();
    EXPECT_TRUE(events.isEmpty());
    clock.advance(1);
    QAccessible::queryAccessibleInterface(approve)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(test::waitUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events, QStringList{"approve"});

    // Moved in its column (something came above it): not what the person read there; it is
    // read and counted again from there.
    events.clear();
    scroll->widget()->findChild<QWidget *>(QStringLiteral("aboveTheCard"))->setFixedHeight(720);
    QCoreApplication::processEvents();
    scrollTo(bar->maximum());
    clock.look();
    pressAll();
    EXPECT_TRUE(events.isEmpty());
    TLKeyboard::bringIntoView(view);
    QCoreApplication::processEvents();
    readDown(*scroll);
    clock.look();
    EXPECT_TRUE(TLKeyboard::takesDecision(view));

    // Under a sheet it is not in front of the person; uncovered, it counts again.
    {
        QDialog sheet(&window);
        sheet.setWindowModality(Qt::WindowModal);
        sheet.show();
        QCoreApplication::processEvents();
        clock.look();
        EXPECT_FALSE(TLKeyboard::takesDecision(view));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(TLKeyboard::takesDecision(view));
    clock.look();
    EXPECT_TRUE(TLKeyboard::takesDecision(view));
}

// A reply drawn whole in view is decided after half a second, whatever its markup, the window's
// width and the text size: the lines counted are the lines drawn, so none lies below the reply
// where nothing draws it (bold, italic, a link and `code` break their lines elsewhere than their
// plain words would).
TEST_F(DraftCardTest, AReplyWholeInViewIsTakenAtEveryWidthAndTextSize)
{
    const QString words
        = QStringLiteral("your parcel left the depot this morning and the carrier scans it at each "
                         "stop on the way to you");
    const std::pair<const char *, QString> replies[] = {
        {"plain", QStringLiteral("We looked at order 4821 again: ") + words + u'.'},
        {"bold",
            QStringLiteral("We looked at **order 4821 again: ") + words + QStringLiteral("**.")},
        {"italic",
            QStringLiteral("We looked at *order 4821 again: ") + words + QStringLiteral("*.")},
        {"link",
            QStringLiteral("We looked at [order 4821 again](https://example.com/orders/4821): ")
                + words + u'.'},
        {"code",
            QStringLiteral("Use `SPRING24` at checkout; order `#4821-AX` and voucher `WELCOME-10` "
                           "apply, and `RETURN-7731` for the return: ")
                + words + u'.'},
    };
    const auto standard
        = qScopeGuard([] { TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::standard)); });
    for (const auto &[markup, reply] : replies) {
        QWidget window;
        DraftCard *view = cardInAColumn(window, reply, QSize(640, 900), false);
        auto *text = view->findChild<QWidget *>(QStringLiteral("draftText"));
        auto *approve = view->findChild<TLButton *>(QStringLiteral("approveButton"));
        ASSERT_TRUE(text && approve);
        for (const TextSize::Case size : TextSize::allCases) {
            TLTextSizeRoot::setTextSize(TextSize(size));
            test::runQueued();
            QList<int> refused;
            QStringList why;
            test::AccessibleEventLog heard(test::AccessibleEventLog::Reader::absent);
            for (int width = 380; width <= 1600; width += 20) {
                heard.clear();
                window.resize(width, 900);
                QCoreApplication::processEvents();
                // Shown anew at this width: nothing of it read yet.
                TLKeyboard::setDecisionItem(view, {text});
                clock.look();
                events.clear();
                QTest::mouseClick(approve, Qt::LeftButton);
                if (events != QStringList{"approve"}) {
                    refused.append(width);
                    why.append(heard.spoken().join(u' '));
                }
            }
            EXPECT_EQ(refused, QList<int>())
                << markup << " at " << TextSize(size).rawValue().toStdString() << ": "
                << why.join(QStringLiteral(" / ")).toStdString();
        }
    }
}

// A long reply shown at its top for two seconds at the larger text sizes, Ctrl+Return: refused,
// naming the first line not drawn whole in view (the lines below it were never in front of the
// person), and counting that reply's lines only. A window shown a moment at another size first (a
// larger or a smaller one, as a window placed once it showed) counts what it draws at the size it
// has: what it drew for that moment was not read.
TEST_F(DraftCardTest, ARefusalNamesTheFirstLineNotDrawnInView)
{
    QStringList paragraphs;
    for (int i = 1; i <= 25; ++i)
        paragraphs.append(QStringLiteral("Paragraph %1: we looked at order `#4821-AX` again, and "
                                         "**the parcel** left the depot this morning; the carrier "
                                         "scans it at *each stop* on the way, and the voucher "
                                         "`SPRING24` stays yours for the next order. ")
                              .repeated(2)
                              .arg(i));
    const auto standard
        = qScopeGuard([] { TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::standard)); });
    const struct {
        TextSize::Case size;
        QSize window;
        std::optional<QSize> first; // shown at first, a moment
    } cases[] = {
        {TextSize::Case::large, QSize(1180, 760), std::nullopt},
        {TextSize::Case::large, QSize(1180, 760), QSize(1600, 1000)},
        {TextSize::Case::large, QSize(1180, 760), QSize(700, 500)},
        {TextSize::Case::huge, QSize(1152, 670), std::nullopt},
        {TextSize::Case::huge, QSize(1152, 670), QSize(1600, 1000)},
        {TextSize::Case::huge, QSize(1152, 670), QSize(700, 500)},
    };
    for (const auto &[size, window, first] : cases) {
        SCOPED_TRACE(TextSize(size).rawValue().toStdString() + " first at "
            + (first ? std::to_string(first->width()) : std::string("its size")));
        events.clear();
        TLTextSizeRoot::setTextSize(TextSize(size));
        test::runQueued();
        QWidget shown;
        DraftCard *view = cardInAColumn(
            shown, paragraphs.join(QStringLiteral("\n\n")), first.value_or(window), true);
        auto *scroll = shown.findChild<TLScrollArea *>();
        test::runQueued();
        if (first) {
            clock.advance(TLKeyboard::seenMs / 5);
            shown.resize(window);
            test::runQueued();
        }
        auto *text = view->findChild<QWidget *>(QStringLiteral("draftText"));
        ASSERT_NE(text, nullptr);
        // The lines Qt draws, block after block (each paragraph's label draws its document),
        // and the first of them not drawn whole in view as the reply stands at its top.
        const QRect pane = scroll->viewport()->rect();
        int count = 0;
        int firstUnseen = -1;
        for (auto *block : text->findChildren<QLabel *>(QStringLiteral("paragraph"))) {
            const auto *document = block->findChild<QTextDocument *>();
            ASSERT_NE(document, nullptr);
            for (QTextBlock each = document->begin(); each.isValid(); each = each.next()) {
                const QTextLayout *layout = each.layout();
                for (int i = 0; i < layout->lineCount(); ++i, ++count) {
                    const QRect line = layout->lineAt(i)
                                           .rect()
                                           .translated(layout->position())
                                           .translated(block->contentsRect().topLeft())
                                           .toAlignedRect();
                    const QRect inPane(
                        block->mapTo(scroll->viewport(), line.topLeft()), line.size());
                    if (firstUnseen < 0 && !pane.contains(inPane))
                        firstUnseen = count;
                }
            }
        }
        ASSERT_GT(firstUnseen, 0) << "the whole reply is in view";
        test::AccessibleEventLog heard(test::AccessibleEventLog::Reader::absent);
        clock.advance(2000);
        QTest::keyClick(&shown, Qt::Key_Return, Qt::ControlModifier);
        test::runQueued();
        EXPECT_TRUE(events.isEmpty());
        EXPECT_EQ(heard.spoken(),
            QStringList{QStringLiteral("Draft reply is in view now at the first of its %1 lines "
                                       "not yet read, line %2 of %3. Press again once you have "
                                       "read them.")
                            .arg(count - firstUnseen)
                            .arg(firstUnseen + 1)
                            .arg(count)});
    }
}

// A line of the reply under something of ours (a popover, a menu) is not in front of the person:
// however long it stood so, it counts from the moment it was uncovered.
TEST_F(DraftCardTest, ALineUnderAPopoverIsNotSeen)
{
    QWidget window;
    DraftCard *view = nullptr;
    {
        auto *box = new QVBoxLayout(&window);
        view = new DraftCard(DraftSource::kelo(), std::nullopt,
            QStringLiteral("Your order ships today.\n\nThe voucher `SPRING24` stays yours."),
            DraftCard::Style::inline_, true, [this] { events.append("approve"); }, {}, {});
        box->addWidget(view);
        box->addStretch(1);
        window.resize(640, 500);
        activate(window);
        test::runQueued();
    }
    auto *text = view->findChild<QWidget *>(QStringLiteral("draftText"));
    ASSERT_NE(text, nullptr);
    QWidget popover(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    popover.setGeometry(QRect(text->mapToGlobal(QPoint(0, text->height() - 4)), QSize(200, 60)));
    TLKeyboard::setDecisionItem(view, {text});
    popover.show();
    test::runQueued();
    clock.advance(10 * TLKeyboard::seenMs);
    EXPECT_FALSE(TLKeyboard::takesDecision(view)) << "a covered line counted as seen";
    popover.hide();
    test::runQueued();
    clock.advance(TLKeyboard::seenMs - 1);
    EXPECT_FALSE(TLKeyboard::takesDecision(view));
    clock.advance(1);
    EXPECT_TRUE(TLKeyboard::takesDecision(view));
}

// In the conversation alike, lines count by being drawn in view for a person who reads the screen
// and by being heard for one who listens, and who listens is a screen reader that runs: with the
// bus on for a keyboard or a magnifier (asking where the focus and caret are), a draft whole in
// view is approved by one click; once a client asked names and texts, only once every line was
// heard. Down through the reply from its first line hears each, the one the caret started on too.
TEST_F(DraftCardTest, TheBusOnForAKeyboardDecidesByWhatShowsAReaderByWhatItHeard)
{
    QStringList five;
    for (int i = 1; i <= 5; ++i)
        five.append(QStringLiteral("Line %1 of the reply.").arg(i));
    const auto downToTheEnd = [](QWidget *reply) {
        for (int before = -1; TLReadCaret::at(reply) != before;) {
            before = TLReadCaret::at(reply);
            QTest::keyClick(reply, Qt::Key_Down);
        }
        return true;
    };
    const auto byLine = [](QWidget *reply) { return test::readLineByLine(reply); };
    struct Case {
        const char *what;
        test::AccessibleEventLog::Reader reader;
        void (*ask)(QWidget *reply);
        std::function<bool(QWidget *reply)> read; // before the last press; none: read by sight
        bool refusedFirst;
    };
    const auto nothing = [](QWidget *) {};
    const Case cases[] = {
        {"the bus on, asked where the focus is", test::AccessibleEventLog::Reader::bridgeOnly,
            test::askAsKeyboard, {}, false},
        {"the bus on, asked names and texts, read by line",
            test::AccessibleEventLog::Reader::bridgeOnly, test::askAsReader, byLine, true},
        {"a reader, Down from the first line", test::AccessibleEventLog::Reader::listens, nothing,
            downToTheEnd, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        QWidget window;
        auto *box = new QVBoxLayout(&window);
        auto *view = new DraftCard(
            DraftSource::kelo(), std::nullopt, five.join(QStringLiteral("\n\n")),
            DraftCard::Style::inline_, true, [this] { events.append("approve"); },
            [this] { events.append("edit"); }, [this] { events.append("reject"); });
        box->addWidget(view);
        window.resize(640, 560);
        activate(window);
        QCoreApplication::processEvents();
        auto *reply = view->findChild<QWidget *>(QStringLiteral("draftText"));
        auto *approve = shown<TLButton>(*view, "approveButton");
        ASSERT_TRUE(reply && approve);
        ASSERT_TRUE(test::shownWhole(reply) && test::shownWhole(approve));
        test::AccessibleEventLog heard(c.reader);
        reply->setFocus(Qt::OtherFocusReason);
        test::runQueued();
        c.ask(reply);
        clock.look();
        if (c.refusedFirst) {
            QTest::mouseClick(approve, Qt::LeftButton);
            EXPECT_TRUE(events.isEmpty());
            ASSERT_TRUE(test::waitUntil([&] {
                return heard.spoken().join(u' ').contains(QStringLiteral("not yet read"));
            })) << heard.spoken().join(" / ").toStdString();
        }
        if (c.read) {
            ASSERT_TRUE(c.read(reply));
            clock.look();
        }
        QTest::mouseClick(approve, Qt::LeftButton);
        EXPECT_EQ(events, QStringList{"approve"}) << heard.spoken().join(" / ").toStdString();
    }
}

// Brought into view with the focus on a title above it (the title read as the draft): the title
// shows with the whole draft where the pane has the room, else with its reply's first line; where
// not even that fits, the title still shows, at the pane's top, the reply following as the keys
// move on.
TEST_F(DraftCardTest, BroughtIntoViewTheTitleTheKeysLandedOnShows)
{
    struct Case {
        const char *name;
        int replyLines;
        int gap; // between the title and the draft
        bool replyStarts;
        bool buttonsShow;
    };
    const Case cases[] = {
        {"short draft", 1, 0, true, true},
        {"long draft", 30, 0, true, false},
        {"the reply far below the title", 30, 400, false, false},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        QWidget window;
        TLScrollArea *scroll = nullptr;
        QVBoxLayout *column = scrolledColumn(window, scroll);
        auto *above = new QWidget;
        above->setFixedHeight(700);
        column->addWidget(above);
        auto *title = new QWidget;
        title->setObjectName(QStringLiteral("title"));
        title->setFixedHeight(40);
        title->setFocusPolicy(Qt::TabFocus);
        column->addWidget(title);
        auto *gap = new QWidget;
        gap->setFixedHeight(each.gap);
        column->addWidget(gap);
        QStringList lines;
        for (int i = 1; i <= each.replyLines; ++i)
            lines.append(QStringLiteral("Line %1 of the reply.").arg(i));
        auto *view = new DraftCard(
            DraftSource::outsideAgent(std::nullopt), std::nullopt,
            lines.join(QStringLiteral("\n\n")), DraftCard::Style::inline_, true, [] {}, [] {},
            [] {});
        column->addWidget(view);
        column->addStretch();
        window.resize(640, 360);
        activate(window);
        QCoreApplication::processEvents();
        title->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), title);

        TLKeyboard::bringIntoView(view);
        QCoreApplication::processEvents();
        const auto shows = [&](const QWidget *widget, int height) {
            const QRect part(widget->mapTo(scroll->viewport(), QPoint()), QSize(1, height));
            return scroll->viewport()->rect().contains(part);
        };
        auto *text = view->findChild<QWidget *>(QStringLiteral("draftText"));
        auto *approve = shown<TLButton>(*view, "approveButton");
        EXPECT_TRUE(shows(title, title->height())) << "the keys' landing is out of view";
        EXPECT_EQ(shows(text, QFontMetrics(text->font()).lineSpacing()), each.replyStarts);
        EXPECT_EQ(shows(approve, approve->height()), each.buttonsShow);
    }
}

// A press asks only for the button it is on: with Reject cut at the pane's foot (a stacked card at
// the largest text in a small window), Approve, the reply and the bounty warning in view half a
// second take Approve's click and key, while Reject's click and key wait until it shows too.
TEST_F(DraftCardTest, APressAsksOnlyThatItsOwnButtonWasInView)
{
    QWidget window;
    TLScrollArea *scroll = nullptr;
    QVBoxLayout *column = scrolledColumn(window, scroll);
    auto *view = new DraftCard(
        DraftSource::outsideAgent(std::nullopt), std::nullopt,
        QStringLiteral("Your parcel moves again today."), DraftCard::Style::inline_, true,
        [this] { events.append("approve"); }, [this] { events.append("edit"); },
        [this] { events.append("reject"); });
    column->addWidget(view);
    column->addStretch();
    // Narrow enough that the buttons stack.
    window.resize(260, 900);
    activate(window);
    QCoreApplication::processEvents();
    auto *approve = shown<TLButton>(*view, "approveButton");
    auto *reject = shown<TLButton>(*view, "rejectButton");
    QWidget *content = scroll->widget();
    const int approveFoot = approve->mapTo(content, QPoint(0, approve->height())).y();
    ASSERT_LT(approveFoot, reject->mapTo(content, QPoint(0, 0)).y()) << "the buttons do not stack";
    // The window ends between Approve and Reject.
    window.resize(260, approveFoot + 4);
    QCoreApplication::processEvents();
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    clock.look();

    QTest::mouseClick(reject, Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(events.isEmpty()) << "Reject decided while cut at the pane's foot";
    QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(events, QStringList{"approve"});

    // Reject scrolled into view counts from there.
    events.clear();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    ASSERT_TRUE(scroll->viewport()->rect().contains(
        QRect(reject->mapTo(scroll->viewport(), QPoint(0, 0)), reject->size())));
    clock.advance(TLKeyboard::seenMs - 1);
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(events.isEmpty());
    clock.advance(1);
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(events, QStringList{"reject"});
}

TEST_F(DraftCardTest, ShortcutsAnswerOnlyWhenBoundAndOnlyOnTheFirstCard)
{
    QWidget window;
    auto *box = new QVBoxLayout(&window);
    auto *unbound = new DraftCard(
        DraftSource::kelo(), std::nullopt, QStringLiteral("a"), DraftCard::Style::inline_, false,
        [this] { events.append("unbound approve"); }, {},
        [this] { events.append("unbound reject"); });
    auto *first = new DraftCard(
        DraftSource::kelo(), std::nullopt, QStringLiteral("b"), DraftCard::Style::inline_, true,
        [this] { events.append("first approve"); }, {}, [this] { events.append("first reject"); });
    auto *second = new DraftCard(
        DraftSource::kelo(), std::nullopt, QStringLiteral("c"), DraftCard::Style::inline_, true,
        [this] { events.append("second approve"); }, {},
        [this] { events.append("second reject"); });
    box->addWidget(unbound);
    box->addWidget(first);
    box->addWidget(second);
    window.resize(600, 900);
    activate(window);
    QCoreApplication::processEvents();
    EXPECT_FALSE(unbound->ownsShortcuts());
    EXPECT_TRUE(first->ownsShortcuts());
    EXPECT_FALSE(second->ownsShortcuts());
    clock.look();

    QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(events, (QStringList{"first approve", "first reject"}));

    // A screen reader names the keys on the buttons they press, and only there.
    const auto keys = [](DraftCard *card, const char *button) {
        QAccessibleInterface *face
            = QAccessible::queryAccessibleInterface(shown<TLButton>(*card, QLatin1String(button)));
        return face->actionInterface()
            ->keyBindingsForAction(QAccessibleActionInterface::pressAction())
            .join(u' ');
    };
    const QString approveKeys
        = QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
    const QString rejectKeys
        = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R).toString(QKeySequence::NativeText);
    EXPECT_EQ(keys(first, "approveButton"), approveKeys);
    EXPECT_EQ(keys(first, "rejectButton"), rejectKeys);
    EXPECT_EQ(keys(first, "editButton"), QString());
    EXPECT_EQ(keys(second, "approveButton"), QString());
    EXPECT_EQ(keys(unbound, "approveButton"), QString());

    // Once the first goes, the next card takes the keys over, once seen where it moved to.
    delete first;
    QCoreApplication::processEvents();
    EXPECT_TRUE(second->ownsShortcuts());
    clock.look();
    QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(events.last(), QStringLiteral("second approve"));
    EXPECT_EQ(keys(second, "approveButton"), approveKeys);
}

TEST_F(DraftCardTest, ButtonsStackWhenTheRowDoesNotFitAndTheReplyIsNeverCut)
{
    for (const DraftCard::Style style : {DraftCard::Style::inline_, DraftCard::Style::stage}) {
        const auto view = std::make_unique<DraftCard>(DraftSource::outsideAgent(std::nullopt),
            QStringLiteral("1h"), QStringLiteral("A long reply that wraps. ").repeated(40), style,
            false, nullptr, nullptr, nullptr);
        view->resize(900, view->heightForWidth(900));
        view->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(view->buttonArrangement(), 0);
        view->resize(300, view->heightForWidth(300));
        QCoreApplication::processEvents();
        EXPECT_EQ(view->buttonArrangement(), 1);
        const auto *approve = shown<TLButton>(*view, "approveButton");
        const auto *reject = shown<TLButton>(*view, "rejectButton");
        ASSERT_TRUE(approve && reject);
        EXPECT_LT(approve->y(), reject->y()); // Approve on top
        // One set of buttons, each stacked as wide as its title.
        EXPECT_EQ(view->findChildren<TLButton *>("approveButton").size(), 1);
        EXPECT_EQ(reject->width(), reject->sizeHint().width());
        const auto *article = view->findChild<MarkdownArticle *>();
        EXPECT_GE(article->height(), article->heightForWidth(article->width()));
        EXPECT_GT(view->heightForWidth(300), view->heightForWidth(900));
    }
}

// A draft is approved only with all of it shown on its card: wherever a long draft would have
// been cut (a paragraph past 400 lines, a list item past 20,000 characters, a code block),
// every block shows all of its text, the card is as tall as all of it, and the draft is approved
// once read from its start down to the buttons, every line in view a moment, never with only its
// start, its end and its buttons seen.
TEST_F(DraftCardTest, ADraftCutAnywhereBeforeShowsAllOfItOnItsCard)
{
    QStringList lines;
    for (int i = 1; i <= 450; ++i)
        lines.append(QStringLiteral("Line %1 of the reply.").arg(i));
    const QString last = QStringLiteral("The end of the reply.");
    const QString words = QStringLiteral("The parcel is on its way again. ").repeated(700);
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"450 lines", lines.join(u'\n') + u'\n' + last},
        {"a list item of 22,000 characters", QStringLiteral("- ") + words + last},
        {"a code block",
            QStringLiteral("```\n") + lines.join(u'\n') + u'\n' + last + QStringLiteral("\n```")},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        events.clear();
        QWidget window;
        TLScrollArea *scroll = nullptr;
        DraftCard *view = cardBelowTheView(window, scroll, DraftSource::kelo(), each.text, 420);

        const auto *article = view->findChild<MarkdownArticle *>();
        ASSERT_NE(article, nullptr);
        // Once each long block has measured where it stands.
        const auto blocks = article->findChildren<MarkdownText *>();
        EXPECT_TRUE(test::waitUntil([&] {
            return std::all_of(blocks.cbegin(), blocks.cend(), [](const MarkdownText *block) {
                return block->height() >= block->heightForWidth(block->width());
            });
        }));
        QString drawn;
        for (const MarkdownText *block : blocks) {
            EXPECT_FALSE(block->shownText().contains(QChar(TLBoundedText::ellipsis)));
            drawn += block->shownText();
        }
        EXPECT_TRUE(drawn.endsWith(last));
        EXPECT_GE(drawn.size(), each.text.size() - 16);
        EXPECT_GE(article->height(), article->heightForWidth(article->width()));

        // Its end and its buttons alone, however long in view: not read.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        clock.look();
        clock.advance(TLKeyboard::seenMs);
        QTest::mouseClick(shown<TLButton>(*view, "approveButton"), Qt::LeftButton);
        EXPECT_TRUE(events.isEmpty());

        // Its start, then its end and its buttons: the lines between never in view.
        TLKeyboard::bringIntoView(view);
        QCoreApplication::processEvents();
        clock.look();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        clock.advance(TLKeyboard::seenMs);
        QTest::mouseClick(shown<TLButton>(*view, "approveButton"), Qt::LeftButton);
        EXPECT_TRUE(events.isEmpty()) << "approved with lines never in view";

        // Read from its start down to the buttons below its last line.
        TLKeyboard::bringIntoView(view);
        QCoreApplication::processEvents();
        readDown(*scroll);
        clock.advance(TLKeyboard::seenMs);
        QTest::mouseClick(shown<TLButton>(*view, "approveButton"), Qt::LeftButton);
        EXPECT_EQ(events, QStringList{"approve"});
    }
}

TEST_F(DraftCardTest, Screenshots)
{
    QWidget page;
    page.setAutoFillBackground(true);
    auto *box = new QVBoxLayout(&page);
    box->setContentsMargins(24, 24, 24, 24);
    box->setSpacing(16);
    const QString reply = QStringLiteral(
        "Hi Dana,\n\nYour parcel left our warehouse on **Monday**. Track it with `TL-2041` at "
        "[our tracking page](https://example.com/track).\n\n- Delivery in 2 to 3 days\n- No "
        "signature needed");
    box->addWidget(new DraftCard(DraftSource::kelo(), QStringLiteral("5m"), reply,
        DraftCard::Style::inline_, true, {}, {}, {}));
    box->addWidget(new DraftCard(DraftSource::outsideAgent(QStringLiteral("0xABCDEF0123456789")),
        QStringLiteral("2h"), reply, DraftCard::Style::stage, false, {}, {}, {}));
    box->addWidget(new DraftCard(DraftSource::outsideAgent(std::nullopt), std::nullopt,
        QStringLiteral("Short answer."), DraftCard::Style::inline_, false, {}, {}, {}));
    box->addStretch(1);
    page.resize(640, page.heightForWidth(640) > 0 ? page.heightForWidth(640) : 1200);
    test::saveScreenshots(page, QStringLiteral("draft-cards"));
    EXPECT_TRUE(test::fitsWithoutCuts(page));

    QWidget narrow;
    narrow.setAutoFillBackground(true);
    auto *narrowBox = new QVBoxLayout(&narrow);
    narrowBox->addWidget(new DraftCard(DraftSource::kelo(), QStringLiteral("now"), reply,
        DraftCard::Style::stage, false, {}, {}, {}));
    narrow.resize(340, narrow.heightForWidth(340) > 0 ? narrow.heightForWidth(340) : 900);
    test::saveScreenshots(narrow, QStringLiteral("draft-card-narrow"));
    EXPECT_TRUE(test::fitsWithoutCuts(narrow));
}

// An outside agent's draft with its wallet, in a column that scrolls down only, as in the stage
// and the conversation: the header's texts end in "…" and the whole card, the text a person
// approves and pays for, stays inside the column at every width down to what it needs.
TEST_F(DraftCardTest, AnOutsideAgentsDraftStaysInsideANarrowColumn)
{
    for (const auto style : {DraftCard::Style::inline_, DraftCard::Style::stage}) {
        auto *card = new DraftCard(DraftSource::outsideAgent(QStringLiteral("0xABCDEF0123456789")),
            QStringLiteral("12m"), QStringLiteral("Your parcel is held at the Leipzig hub."), style,
            false, {}, {}, {});
        TLScrollArea column;
        column.setWidget(card);
        const int least = column.minimumSizeHint().width();
        for (const int width : {640, 420, least}) {
            SCOPED_TRACE(width);
            column.resize(width, 500);
            column.show();
            EXPECT_TRUE(test::fitsWithoutCuts(column));
            EXPECT_LE(card->width(), column.viewport()->width());
        }
        // Narrower than the whole header, which ends its texts in "…".
        EXPECT_LT(least, card->sizeHint().width());
        test::saveScreenshots(column,
            QStringLiteral("draft-card-outside-narrow-%1")
                .arg(style == DraftCard::Style::stage ? "stage" : "inline"));
    }
}

// The header at every width down to the card's least and at every text size: "DRAFT", the
// badge, the wallet and "· " with the time side by side, vertically centred, on one row where
// "DRAFT" and the badge fit side by side. Where they do not, the badge starts a second line,
// whole, and what follows goes with it; it ends in "…" only alone on a line narrower than
// itself. The wallet and the time end in "…" where they are short of room, or go on to a line
// of their own; none is drawn past its own box or over another, and the card stays inside its
// column.
TEST_F(DraftCardTest, TheHeaderKeepsTheBadgeWhole)
{
    const DraftSource sources[] = {DraftSource::kelo(), DraftSource::outsideAgent(std::nullopt),
        DraftSource::outsideAgent(QStringLiteral("0xABCDEF0123456789"))};
    const auto standard
        = qScopeGuard([] { TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::standard)); });
    const QString time = QStringLiteral("\u00B7 42m");
    // `shown` is `whole`, or its start and "…".
    const auto partOf = [](const QString &shown, const QString &whole) {
        return shown == whole || (shown.endsWith(u'\u2026') && whole.startsWith(shown.chopped(1)));
    };
    for (const TextSize::Case size : {TextSize::Case::standard, TextSize::Case::huge}) {
        TLTextSizeRoot::setTextSize(TextSize(size));
        for (const DraftSource &source : sources) {
            SCOPED_TRACE((TextSize(size).rawValue() + u' '
                + source.shortWallet().value_or(QStringLiteral("-")))
                             .toStdString());
            auto *card = new DraftCard(source, QStringLiteral("42m"), QStringLiteral("Hello."),
                DraftCard::Style::inline_, false, {}, {}, {});
            TLScrollArea column;
            column.setWidget(card);
            const int least = column.minimumSizeHint().width();
            column.show();
            auto *header = card->findChild<QWidget *>(QStringLiteral("draftHeader"));
            ASSERT_NE(header, nullptr);
            auto *prompt
                = header->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).value(0);
            auto *badge = card->findChild<DraftSourceBadge *>();
            auto *wallet = card->findChild<TLLabel *>(QStringLiteral("draftWallet"));
            auto *shownTime = card->findChild<TLLabel *>(QStringLiteral("draftTime"));
            ASSERT_NE(shownTime, nullptr);
            EXPECT_EQ(wallet != nullptr, source.shortWallet().has_value());
            const int line = shownTime->fontMetrics().lineSpacing();
            for (int width = 640; width >= least; width -= 6) {
                SCOPED_TRACE(width);
                column.resize(width, 500);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                EXPECT_LE(card->width(), column.viewport()->width());
                EXPECT_TRUE(test::piecesApart(*header));
                // "DRAFT" and the badge side by side where they fit; the rest on their row
                // where its least widths fit too.
                int needed = prompt->sizeHint().width() + badge->sizeHint().width();
                if (needed + TLSpace::gapX::sm <= header->width()) {
                    EXPECT_EQ(badge->geometry().center().y(), prompt->geometry().center().y());
                } else {
                    EXPECT_GT(badge->y(), prompt->geometry().bottom());
                }
                for (TLLabel *label : {wallet, shownTime}) {
                    if (label)
                        needed += label->minimumSizeHint().width() + TLSpace::gapX::sm;
                }
                if (needed + TLSpace::gapX::sm <= header->width()) {
                    EXPECT_LT(header->height(), 2 * line);
                }
                if (badge->sizeHint().width() <= header->width()) {
                    EXPECT_EQ(badge->shownTitle(), badge->title());
                } else {
                    EXPECT_TRUE(partOf(badge->shownTitle(), badge->title()));
                }
                EXPECT_TRUE(partOf(card->shownTime(), time)) << card->shownTime().toStdString();
                for (TLLabel *label : {wallet, shownTime}) {
                    if (label) {
                        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->shownText()),
                            label->contentsRect().width());
                    }
                }
            }
            // Where the column has the room, all of it on one row.
            column.resize(1200, 500);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_EQ(card->shownTime(), time);
            EXPECT_EQ(badge->shownTitle(), badge->title());
            EXPECT_LT(header->height(), 2 * line);
            if (wallet) {
                EXPECT_EQ(wallet->shownText(), *source.shortWallet());
            }
        }
    }
}

} // namespace draft_card_test
} // namespace tolvane
