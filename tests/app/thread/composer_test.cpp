#include "app/design/text_size.h"
#include "app/design/transitions.h"
#include "app/thread/composer.h"
#include "app/thread/conversation.h"
#include "app/thread/draft_card.h"
#include "app/thread/thread_draft.h"
#include "app/thread/thread_style.h"
#include "tests/app/thread/thread_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <optional>

namespace tolvane {
namespace composer_test {

const QString replyPath = QStringLiteral("/api/v1/app/tickets/42/reply");

class ComposerTest : public test::ThreadTest {
protected:
    void SetUp() override
    {
        ThreadTest::SetUp();
        loadThread(test::threadJson(",\"status\":\"active\""));
        window = std::make_unique<QWidget>();
        auto *box = new QVBoxLayout(window.get());
        box->setContentsMargins(0, 0, 0, 0);
        composer = new Composer(store.get());
        box->addWidget(composer);
        window->resize(700, 200);
        activate(*window);
        composer->field()->setFocus();
    }

    QPushButton *sendButton() const { return shown<QPushButton>(*composer, "sendButton"); }
    qsizetype sends() const { return requestCount(QStringLiteral("POST"), replyPath); }

    std::unique_ptr<QWidget> window;
    Composer *composer = nullptr;
};

TEST_F(ComposerTest, TheTextIsTheStoresDraftBothWays)
{
    QTest::keyClicks(composer->field(), QStringLiteral("Hi"));
    EXPECT_EQ(store->draft(), QStringLiteral("Hi"));
    store->setDraft(QStringLiteral("From the store"));
    EXPECT_EQ(composer->field()->toPlainText(), QStringLiteral("From the store"));
}

// The reply field says whom the reply goes to and on which ticket, as a listener reaches it, and
// follows the ticket as it is read again.
TEST_F(ComposerTest, TheReplyFieldNamesItsCustomerAndTicket)
{
    struct Case {
        QByteArray fields;
        QString heard;
    };
    for (const Case &c : {
             Case{",\"customer\":{\"name\":\"Ava Lindqvist\",\"email\":\"ava@example.com\"}",
                 "Reply to Ava Lindqvist on \u201CParcel\u201D"},
             Case{",\"customer\":{\"email\":\"ava@example.com\"}",
                 "Reply to ava@example.com on \u201CParcel\u201D"},
             Case{"", "Reply to the customer on \u201CParcel\u201D"},
         }) {
        SCOPED_TRACE(c.heard.toStdString());
        loadThread(test::threadJson(",\"status\":\"active\"" + c.fields));
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(composer->field());
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(QAccessible::Name), c.heard);
    }
}

TEST_F(ComposerTest, ReturnAndCtrlReturnSendTheTrimmedTextShiftReturnNever)
{
    service.route(QStringLiteral("POST"), replyPath, test::okJson());
    struct KeyCase {
        QString typed;
        Qt::KeyboardModifiers modifiers;
        bool sends;
        QString after; // the field's text when nothing was sent
    };
    const KeyCase cases[] = {
        {QStringLiteral("  \n "), Qt::NoModifier, false, QStringLiteral("  \n ")}, // white space
        {QStringLiteral("Shift breaks the line"), Qt::ShiftModifier, false,
            QStringLiteral("Shift breaks the line\n")},
        {QStringLiteral("Not with Ctrl too"), Qt::ShiftModifier | Qt::ControlModifier, false,
            QStringLiteral("Not with Ctrl too")},
        {QStringLiteral("\n\nThanks!\n"), Qt::NoModifier, true, {}},
        {QStringLiteral("By Ctrl+Return"), Qt::ControlModifier, true, {}},
    };
    qsizetype expected = 0;
    for (const KeyCase &c : cases) {
        store->setDraft(c.typed);
        EXPECT_EQ(sendButton()->isEnabled(), !c.typed.trimmed().isEmpty()) << c.typed.toStdString();
        QTest::keyClick(composer->field(), Qt::Key_Return, c.modifiers);
        if (c.sends) {
            ++expected;
            ASSERT_TRUE(
                test::waitUntil([&] { return sends() == expected && !store->isSending(); }));
            EXPECT_EQ(
                service.requests().at(service.requests().size() - 2).json()["body"].toString(),
                c.typed.trimmed());
            EXPECT_TRUE(composer->field()->toPlainText().isEmpty());
        } else {
            ASSERT_TRUE(test::requestsSettled(network));
            EXPECT_EQ(sends(), expected);
            EXPECT_EQ(composer->field()->toPlainText(), c.after);
            EXPECT_EQ(store->draft(), c.after);
        }
    }
}

TEST_F(ComposerTest, AReplyOfTwoLinesIsSentWithItsLineBreak)
{
    service.route(QStringLiteral("POST"), replyPath, test::okJson());
    QTest::keyClicks(composer->field(), QStringLiteral("Hi Dana,"));
    QTest::keyClick(composer->field(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(composer->field(), Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    QTest::keyClicks(composer->field(), QStringLiteral("the parcel left today."));
    EXPECT_EQ(sends(), 0);
    QTest::keyClick(composer->field(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return sends() == 1 && !store->isSending(); }));
    const auto posted = std::find_if(service.requests().cbegin(), service.requests().cend(),
        [](const test::FakeService::Request &request) { return request.path == replyPath; });
    ASSERT_NE(posted, service.requests().cend());
    EXPECT_EQ(posted->json()["body"].toString(), "Hi Dana,\n\nthe parcel left today.");
}

// The field is as tall as its text from 2 to 8 lines, with no scroll bar and its first line at
// the top; past 8 lines it stops growing and scrolls.
TEST_F(ComposerTest, TheFieldGrowsWithItsLinesThenStops)
{
    window->resize(700, 600);
    ComposerField *field = composer->field();
    QScrollBar *bar = field->verticalScrollBar();
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    settle();
    QList<int> heights;
    for (int line = 1; line <= 11; ++line) {
        if (line > 1)
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(field, QStringLiteral("Line %1").arg(line));
        settle();
        heights.append(field->height());
        const std::string at = "after line " + std::to_string(line);
        EXPECT_EQ(field->height(), field->sizeHint().height()) << at;
        if (line <= 8) {
            EXPECT_EQ(bar->value(), 0) << at;
            EXPECT_EQ(bar->maximum(), 0) << at;
            EXPECT_FALSE(bar->isVisible()) << at;
            EXPECT_EQ(field->cursorForPosition(QPoint(2, 2)).blockNumber(), 0) << at;
        } else {
            // The newest line is in view: the field scrolled, and says so.
            EXPECT_GT(bar->value(), 0) << at;
            EXPECT_TRUE(bar->isVisible()) << at;
        }
    }
    const int step = heights.at(2) - heights.at(1);
    EXPECT_GT(step, 0);
    EXPECT_EQ(heights.at(0), heights.at(1)) << "two lines at least";
    for (int line = 3; line <= 8; ++line)
        EXPECT_EQ(heights.at(line - 1) - heights.at(line - 2), step) << line;
    EXPECT_EQ(heights.at(8), heights.at(7)) << "eight lines at most";
    EXPECT_EQ(heights.at(10), heights.at(7));

    // Back under the most, the scroll bar goes and the first line is back at the top.
    store->setDraft(QStringLiteral("One\nTwo\nThree"));
    settle();
    EXPECT_EQ(field->height(), heights.at(2));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(bar->isVisible());
}

// A long paragraph wraps: its wrapped lines count like typed ones, and the first stays in sight.
TEST_F(ComposerTest, WrappedLinesGrowTheFieldToo)
{
    window->resize(420, 600);
    ComposerField *field = composer->field();
    QCoreApplication::processEvents();
    const int empty = field->height();
    QString words;
    for (int i = 0; i < 30; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    QTest::keyClicks(field, words);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_GT(field->height(), empty);
    EXPECT_EQ(field->height(), field->sizeHint().height());
    EXPECT_FALSE(field->isOverflowing());
    EXPECT_EQ(field->verticalScrollBar()->value(), 0);
    EXPECT_EQ(field->cursorForPosition(QPoint(2, 2)).position(), 0);
}

TEST_F(ComposerTest, AFailedSendKeepsTheTextAndASecondSendWaits)
{
    service.route(QStringLiteral("POST"), replyPath,
        test::Reply::error(500, "x", "Server trouble").after(100));
    QTest::keyClicks(composer->field(), QStringLiteral("Keep me"));
    QTest::mouseClick(sendButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return store->isSending(); }));
    EXPECT_FALSE(sendButton()->isEnabled());
    EXPECT_TRUE(shown<QWidget>(*composer, "sendProgress"));
    QTest::keyClick(composer->field(), Qt::Key_Return); // refused by the store while sending
    ASSERT_TRUE(test::waitUntil([&] { return !store->isSending(); }));
    EXPECT_EQ(sends(), 1);
    EXPECT_EQ(store->error(), ThreadStore::Failure(APIError::server(500, "Server trouble")));
    EXPECT_EQ(composer->field()->toPlainText(), QStringLiteral("Keep me"));
    EXPECT_TRUE(sendButton()->isEnabled());
    EXPECT_FALSE(shown<QWidget>(*composer, "sendProgress"));
}

// The longest caption at Huge in the smallest window's conversation pane (435 points): it wraps,
// and neither it nor Send holds the composer wider than the pane.
TEST_F(ComposerTest, TheLongestCaptionWrapsInsideANarrowPaneAtTheLargestText)
{
    const test::TempHome home; // the text size set here is this test's only
    TextSize::defaults().setText(
        QLatin1String(TextSize::defaultsKey), TextSize(TextSize::Case::huge).rawValue());
    QWidget pane;
    auto *box = new QVBoxLayout(&pane);
    box->setContentsMargins(0, 0, 0, 0);
    auto *narrow = new Composer(store.get());
    box->addWidget(narrow);
    pane.resize(435, 300);
    activate(pane);
    service.route(QStringLiteral("POST"), replyPath, test::okJson());
    service.hold(QStringLiteral("POST"), replyPath);
    QTest::keyClicks(narrow->field(), QStringLiteral("FIRST-PART"));
    QTest::keyClick(narrow->field(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
    narrow->field()->selectAll();
    QTest::keyClicks(narrow->field(), QStringLiteral("FIRST-pART SECOND-PART"));
    service.releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return !store->isSending(); }));
    auto *caption = shown<QLabel>(*narrow, "composerCaption");
    ASSERT_NE(caption, nullptr);
    ASSERT_EQ(caption->text(), QStringLiteral("Reply sent. Your changed text is still here."));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_LE(narrow->minimumSizeHint().width(), 435);
    EXPECT_EQ(narrow->width(), 435);
    EXPECT_LE(caption->mapTo(narrow, QPoint(caption->width(), 0)).x(), 435);
    EXPECT_GE(caption->height(), caption->heightForWidth(caption->width()));
    auto *send = shown<QPushButton>(*narrow, "sendButton");
    ASSERT_NE(send, nullptr);
    EXPECT_LE(send->mapTo(narrow, QPoint(send->width(), 0)).x(), 435);
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

// The person goes on typing while Send spins: the reply that goes out is what was there at the
// press. Words typed after it stay and the words that went leave the field, so the next Send
// does not repeat them; a field edited within them stays whole, and the caption says the reply
// went (the field not emptying shows nothing) until the person types again.
TEST_F(ComposerTest, AfterASendOnlyWhatWasTypedSinceStaysInTheField)
{
    service.route(QStringLiteral("POST"), replyPath, test::okJson());
    const QString usual = QStringLiteral("Replying to the customer");
    const QString keptWords = QStringLiteral("Reply sent. Your changed text is still here.");
    struct Case {
        const char *what;
        bool retyped; // the field's text selected and typed over, else typed on at its end
        QString typed;
        QString after;
        bool kept; // kept whole, and the caption says the reply went
    };
    const Case cases[] = {
        {"typed on", false, QStringLiteral(" SECOND-PART"), QStringLiteral("SECOND-PART"), false},
        {"typed on after a line break", false, QStringLiteral("\nSECOND-PART"),
            QStringLiteral("SECOND-PART"), false},
        {"edited within the words that went", true, QStringLiteral("FIRST-pART SECOND-PART"),
            QStringLiteral("FIRST-pART SECOND-PART"), true},
    };
    test::AccessibleEventLog heard;
    auto *caption = shown<QLabel>(*composer, "composerCaption");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype before = sends();
        heard.clear();
        service.hold(QStringLiteral("POST"), replyPath);
        QTest::keyClicks(composer->field(), QStringLiteral("FIRST-PART"));
        QTest::keyClick(composer->field(), Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(
            test::waitUntil([&] { return sends() == before + 1 && service.heldCount() == 1; }));
        EXPECT_TRUE(store->isSending());
        if (c.retyped)
            composer->field()->selectAll();
        else
            composer->field()->moveCursor(QTextCursor::End);
        for (const QChar typed : c.typed) {
            if (typed == u'\n')
                QTest::keyClick(composer->field(), Qt::Key_Return, Qt::ShiftModifier);
            else
                QTest::keyClicks(composer->field(), QString(typed));
        }
        service.releaseHeld();
        ASSERT_TRUE(test::waitUntil([&] { return !store->isSending(); }));
        ASSERT_TRUE(test::requestsSettled(network));
        EXPECT_EQ(sends(), before + 1);
        EXPECT_EQ(service.requests().at(service.requests().size() - 2).json()["body"].toString(),
            QStringLiteral("FIRST-PART"));
        EXPECT_EQ(composer->field()->toPlainText(), c.after);
        EXPECT_EQ(store->draft(), c.after);
        EXPECT_TRUE(sendButton()->isEnabled());
        EXPECT_EQ(caption->text(), c.kept ? keptWords : usual);
        ASSERT_TRUE(test::waitUntil([&] {
            return heard.spoken().contains(c.kept ? keptWords : QStringLiteral("Reply sent"));
        }));
        // The next keystroke is the person's own text again.
        QTest::keyClick(composer->field(), Qt::Key_Period);
        EXPECT_EQ(caption->text(), usual);
        composer->field()->clear();
    }
}

// The reply's answer lost at a gateway and the read after it refused: "this reply may have been
// sent", the text kept and Send offered again, 40-130 ms after the first press. The second half
// of the same double click or double Ctrl+Return lands on it and sends nothing; a press once the
// words have been in front of the person reads the conversation first, and with that read
// refused too sends nothing and says so; only a press made after those words sends.
TEST_F(ComposerTest, SendOfferedAgainTakesOnlyAPressMadeAfterItsWordsWereSeen)
{
    const QString threadPath = QStringLiteral("/api/v1/app/tickets/42");
    service.route(QStringLiteral("POST"), replyPath, test::okJson());
    const auto reads = [&] { return requestCount(QStringLiteral("GET"), threadPath); };
    // Whether the warning says nothing went on this press (the check failed).
    const auto told = [&]() -> std::optional<bool> {
        const auto *unanswered
            = store->error() ? std::get_if<ThreadStore::Unanswered>(&*store->error()) : nullptr;
        if (!unanswered || !unanswered->failure.unsure)
            return std::nullopt;
        return !unanswered->failure.unsure->sent;
    };
    enum class Way { click, ctrlReturn };
    const auto press = [&](Way way) {
        if (way == Way::click)
            QTest::mouseClick(sendButton(), Qt::LeftButton);
        else
            QTest::keyClick(composer->field(), Qt::Key_Return, Qt::ControlModifier);
    };
    struct Case {
        Way way;
        int gapMs;
    };
    const Case cases[] = {{Way::click, 80}, {Way::click, 150}, {Way::ctrlReturn, 100}};
    qint64 entryId = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.way == Way::click ? "click" : "Ctrl+Return")
                                        << " twice, " << c.gapMs << " ms apart");
        const QString text = QStringLiteral("Reply %1").arg(entryId);
        store->setDraft(text);
        // Back in the field by a click, as the person would be.
        QTest::mouseClick(composer->field()->viewport(), Qt::LeftButton);
        const qsizetype postsBefore = sends();
        service.answerAsGateway(QStringLiteral("POST"), replyPath, 502);
        service.enqueueFor(threadPath, test::Reply::error(503, "x", "Down for a moment"));
        press(c.way);
        ASSERT_TRUE(test::waitUntil([&] { return sends() == postsBefore + 1; }));
        ASSERT_TRUE(test::waitUntil([&] { return !store->isSending(); }));
        ASSERT_EQ(told(), false);
        ASSERT_TRUE(sendButton()->isEnabled());
        const qsizetype readsAfterFirst = reads();

        clock.advance(c.gapMs);
        press(c.way);
        ASSERT_TRUE(test::requestsSettled(network));
        EXPECT_EQ(sends(), postsBefore + 1) << "the second half of the double press sent again";
        EXPECT_EQ(reads(), readsAfterFirst);
        EXPECT_FALSE(store->isSending());

        // Seen: the press reads first; refused again, it sends nothing and says the check
        // failed, and those new words take no second half either.
        clock.look();
        service.enqueueFor(threadPath, test::Reply::error(503, "x", "Down for a moment"));
        press(c.way);
        ASSERT_TRUE(test::waitUntil([&] { return reads() == readsAfterFirst + 1; }));
        ASSERT_TRUE(test::waitUntil([&] { return !store->isSending(); }));
        EXPECT_EQ(told(), true);
        clock.advance(c.gapMs);
        press(c.way);
        ASSERT_TRUE(test::requestsSettled(network));
        EXPECT_EQ(sends(), postsBefore + 1);
        EXPECT_EQ(reads(), readsAfterFirst + 1);
        EXPECT_EQ(composer->field()->toPlainText(), text);

        // A press with those words in view sends: the check is refused once more, and the person
        // was told.
        clock.look();
        service.enqueueFor(threadPath, test::Reply::error(503, "x", "Down for a moment"));
        press(c.way);
        ASSERT_TRUE(test::waitUntil([&] { return sends() == postsBefore + 2; }));
        ASSERT_TRUE(test::waitUntil([&] { return !store->isSending(); }));
        ASSERT_TRUE(test::requestsSettled(network));
        EXPECT_EQ(store->error(), std::nullopt);
        EXPECT_FALSE(store->replyInDoubt());
        EXPECT_TRUE(composer->field()->toPlainText().isEmpty());
        ++entryId;
    }
}

TEST_F(ComposerTest, CtrlReturnInTheFieldSendsWhileAPendingDraftHoldsIt)
{
    service.route(QStringLiteral("POST"), replyPath, test::okJson());
    QStringList approved;
    auto *card = new DraftCard(DraftSource::kelo(), std::nullopt, QStringLiteral("Draft"),
        DraftCard::Style::inline_, true, [&approved] { approved.append("approve"); }, {}, {});
    static_cast<QVBoxLayout *>(window->layout())->insertWidget(0, card);
    window->resize(700, 600);
    QCoreApplication::processEvents();
    ASSERT_TRUE(card->ownsShortcuts());

    composer->field()->setFocus();
    store->setDraft(QStringLiteral("Reply"));
    QTest::keyClick(composer->field(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil([&] { return sends() == 1; }));
    EXPECT_TRUE(approved.isEmpty());

    // Elsewhere in the window, once the draft has been looked at, the same keys approve it.
    window->setFocus();
    clock.look();
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(approved, QStringList{"approve"});
}

// Ctrl+Return held down on a draft approves it once: its repeats, marked as such, sent as X sends
// them (up and down at the same moment) or passed on by a screen reader without their time, reach
// neither the next draft nor the reply typed below, where the focus goes. A new press sends it
// once the person has touched the reply.
TEST_F(ComposerTest, AHeldApproveKeyActsOnlyOnTheDraftShown)
{
    service.route(QStringLiteral("POST"), replyPath, test::okJson());
    QStringList approved;
    QPointer<DraftCard> card;
    card = new DraftCard(DraftSource::kelo(), std::nullopt, QStringLiteral("Draft"),
        DraftCard::Style::inline_, true,
        [&] {
            approved.append("approve");
            // As the conversation does: the draft goes, the keys land in the reply.
            card->deleteLater();
            composer->field()->setFocus();
        },
        {}, {});
    static_cast<QVBoxLayout *>(window->layout())->insertWidget(0, card);
    window->resize(700, 600);
    QCoreApplication::processEvents();
    ASSERT_TRUE(card->ownsShortcuts());
    store->setDraft(QStringLiteral("Reply"));
    window->setFocus();
    clock.look();

    QTest::keyPress(window.get(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(approved, QStringList{"approve"});
    ASSERT_TRUE(test::waitUntil([&] { return card.isNull() && composer->field()->hasFocus(); }));
    const auto send = [&](QKeyEvent &&event) {
        QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    // The copies a screen reader passes on come only while one listens: the log stands in.
    std::optional<test::AccessibleEventLog> reader(std::in_place);
    for (int held = 0; held < 3; ++held) {
        send(QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier, QString(), true));
        for (const quint64 at : {quint64(0), quint64(5'000 + held * 40)}) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::ControlModifier);
            release.setTimestamp(at);
            send(std::move(release));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
            press.setTimestamp(at);
            send(std::move(press));
        }
    }
    QTest::keyRelease(composer->field(), Qt::Key_Return, Qt::ControlModifier);
    reader.reset();
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_EQ(sends(), 0) << "the held key sent the reply typed below the draft";
    EXPECT_EQ(approved.size(), 1);
    EXPECT_EQ(composer->field()->toPlainText(), QStringLiteral("Reply"));

    clock.advance(2'000);
    QTest::keyClick(composer->field(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_EQ(sends(), 0) << "a reply the keys were brought to sent without being touched";
    QTest::keyClick(composer->field(), Qt::Key_End);
    QTest::keyClick(composer->field(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(test::waitUntil([&] { return sends() == 1; }));
}

// The conversation as a new user met it: a reply half typed, Shift+Tab onto the waiting draft,
// and its approve key pressed twice. The first press approves; the keys wait on Approve while the
// decision is on its way, then go on to the reply as the card goes. However far apart the two
// presses are, the second never sends the half reply nor approves again: the reply sends by key
// only once the person has touched it again (a key, a click), and by its button at once. Every key
// the field sends by holds alike: Return with Alt, Meta or Ctrl+Alt as well as with Ctrl.
TEST_F(ComposerTest, ASecondApproveKeyNeverSendsTheReplyTheFirstBroughtTheKeysTo)
{
    const QString approvePath = QStringLiteral("/api/v1/app/approvals/3/approve");
    const QString threadPath = QStringLiteral("/api/v1/app/tickets/42");
    const QString halfReply = QStringLiteral("NOT-READY-YET half reply");
    service.route(QStringLiteral("POST"), replyPath, test::okJson());
    service.route(QStringLiteral("POST"), approvePath, test::okJson());
    // The conversation's pieces in its order: the drafts, then the reply.
    QWidget conversation;
    auto *column = new QVBoxLayout(&conversation);
    auto *drafts = new ThreadDraftList(store.get());
    column->addWidget(drafts);
    auto *reply = new Composer(store.get());
    column->addWidget(reply);
    conversation.resize(700, 600);
    activate(conversation);
    ComposerField *field = reply->field();
    const auto approvals = [&] { return requestCount(QStringLiteral("POST"), approvePath); };

    enum class Then { nothing, typed, caretMoved, clicked, sendButton };
    struct PressCase {
        int gapMs;
        // The first answer has not come back when the second press comes.
        bool onItsWay;
        Qt::Key key;
        Then then; // what the person did in the reply before the second press
        bool sends;
        // Held with the second press.
        Qt::KeyboardModifiers second = Qt::ControlModifier;
    };
    const PressCase cases[] = {
        {100, true, Qt::Key_Return, Then::nothing, false},
        {300, true, Qt::Key_Return, Then::nothing, false},
        {300, false, Qt::Key_Enter, Then::nothing, false},
        {600, false, Qt::Key_Return, Then::nothing, false},
        {1'000, false, Qt::Key_Return, Then::nothing, false},
        {1'000, false, Qt::Key_Return, Then::typed, true},
        {100, false, Qt::Key_Return, Then::caretMoved, true},
        {600, false, Qt::Key_Return, Then::clicked, true},
        {100, false, Qt::Key_Return, Then::sendButton, true},
        {600, false, Qt::Key_Return, Then::nothing, false, Qt::AltModifier},
        {1'000, false, Qt::Key_Return, Then::nothing, false, Qt::MetaModifier},
        {600, false, Qt::Key_Enter, Then::nothing, false, Qt::ControlModifier | Qt::AltModifier},
    };
    for (const PressCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.gapMs << " ms, case " << (&c - cases));
        loadThread(
            test::threadJson(",\"status\":\"active\"", {test::draftJson(3, "Draft", "kelo")}));
        DraftCard *card = shown<DraftCard>(*drafts, QStringLiteral("draftCard"));
        ASSERT_NE(card, nullptr);
        // Seen from the end of its arrival.
        ASSERT_TRUE(test::waitUntil([] { return TLTransition::running() == 0; }));
        store->setDraft(QString());
        QTest::mouseClick(field->viewport(), Qt::LeftButton);
        QTest::keyClicks(field, halfReply);
        clock.look();
        QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(card->isAncestorOf(QApplication::focusWidget()));
        const qsizetype approvedBefore = approvals();
        const qsizetype sentBefore = sends();
        // The read after the approval finds the draft gone.
        service.route(
            QStringLiteral("GET"), threadPath, test::threadJson(",\"status\":\"active\""));
        if (c.onItsWay)
            service.hold(QStringLiteral("POST"), approvePath);

        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::ControlModifier);
        ASSERT_TRUE(test::waitUntil([&] { return approvals() == approvedBefore + 1; }));
        if (!c.onItsWay) {
            ASSERT_TRUE(test::waitUntil(
                [&] { return !store->isDeciding(3) && store->thread()->pendingDrafts.isEmpty(); }));
        }
        // While the decision is on its way the keys wait on the card's Approve, which says so;
        // once the card went they are on the reply.
        if (c.onItsWay)
            ASSERT_EQ(QApplication::focusWidget(), card->findChild<QWidget *>("approveButton"))
                << "the keys left the card while its decision runs";
        else
            ASSERT_TRUE(field->hasFocus()) << "the keys did not go on to the reply";
        clock.advance(c.gapMs);
        switch (c.then) {
        case Then::nothing:
        case Then::sendButton:
            break;
        case Then::typed:
            QTest::keyClicks(field, QStringLiteral("!"));
            break;
        case Then::caretMoved:
            QTest::keyClick(field, Qt::Key_Home);
            break;
        case Then::clicked:
            QTest::mouseClick(field->viewport(), Qt::LeftButton);
            break;
        }
        if (c.then == Then::sendButton)
            QTest::mouseClick(shown<QPushButton>(*reply, "sendButton"), Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget(), c.key, c.second);
        service.releaseHeld();
        ASSERT_TRUE(test::waitUntil(
            [&] { return !store->isDeciding(3) && store->thread()->pendingDrafts.isEmpty(); }));
        ASSERT_TRUE(test::requestsSettled(network));
        EXPECT_EQ(approvals(), approvedBefore + 1) << "the draft was approved again";
        EXPECT_EQ(sends(), sentBefore + (c.sends ? 1 : 0));
        if (!c.sends) {
            EXPECT_EQ(field->toPlainText(), halfReply) << "the reply typed was lost";
        }
    }
}

// One set of controls in every arrangement, Send always at the row's right end.
TEST_F(ComposerTest, TheActionRowFallsBackTwiceAsTheWindowNarrows)
{
    const int widths[] = {720, 470, 300};
    QPushButton *send = sendButton();
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(composer->findChildren<QPushButton *>().size(), 2); // Ask and Send
    for (int i = 0; i < 3; ++i) {
        window->resize(widths[i], 240);
        QCoreApplication::processEvents();
        EXPECT_EQ(composer->arrangement(), i) << widths[i];
        EXPECT_EQ(sendButton(), send);
        auto *actions = composer->findChild<QWidget *>("composerActions");
        EXPECT_EQ(send->mapTo(actions, QPoint(send->width(), 0)).x(),
            actions->width() - ThreadStyle::composerActionsInsets.right())
            << widths[i];
    }
}

TEST_F(ComposerTest, AskingForContactDetailsPostsEveryPress)
{
    service.route(QStringLiteral("POST"), QStringLiteral("/api/v1/app/tickets/42/request-contact"),
        test::okJson().after(50));
    auto *ask = shown<QPushButton>(*composer, "askContactButton");
    QTest::mouseClick(ask, Qt::LeftButton);
    QTest::mouseClick(ask, Qt::LeftButton); // not guarded: both go
    ASSERT_TRUE(test::waitUntil([&] {
        return requestCount(
                   QStringLiteral("POST"), QStringLiteral("/api/v1/app/tickets/42/request-contact"))
            == 2;
    }));
}

TEST_F(ComposerTest, Screenshots)
{
    loadThread(test::threadJson(",\"status\":\"active\"",
        {test::draftJson(
            3, "Thanks for waiting! Your refund of **$24.00** is on its way.", "kelo")}));
    QWidget page;
    page.setAutoFillBackground(true);
    auto *box = new QVBoxLayout(&page);
    box->setContentsMargins(0, 16, 0, 0);
    auto *draft = ThreadDraft::forStore(store->thread()->pendingDrafts.first(), store.get());
    auto *holder = new QWidget;
    auto *holderBox = new QVBoxLayout(holder);
    holderBox->setContentsMargins(28, 0, 28, 0);
    holderBox->addWidget(draft);
    box->addWidget(holder);
    box->addStretch(1);
    auto *reply = new Composer(store.get());
    store->setDraft(
        QStringLiteral("Hi Dana, one more thing:\nthe refund shows on your card in a few days."));
    box->addWidget(reply);
    page.resize(720, 460);
    test::saveScreenshots(page, QStringLiteral("thread-draft-composer"));
    EXPECT_TRUE(test::fitsWithoutCuts(page));
    page.resize(380, 620);
    test::saveScreenshots(page, QStringLiteral("thread-draft-composer-narrow"));
    EXPECT_TRUE(test::fitsWithoutCuts(page));
}

} // namespace composer_test
} // namespace tolvane
