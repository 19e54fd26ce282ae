// The program's tasks by keyboard alone, against the development service: every input below is
// a key event sent to whatever has the focus, as a keyboard sends it. After each step the test
// asserts where the focus is and that the focus ring is drawn there.
//
// The tasks and their keys:
//   open a conversation    Down to its row, Return (focus goes to its draft's approve button)
//   reply with two lines   Tab past the draft's buttons, type, Shift+Return, type, Return
//                          ("Reply sent" is announced)
//   approve a draft        Shift+Tab back to Approve, Return (focus goes on to the reply field;
//                          "Approved" is announced)
//   reject with a reason   Ctrl+2 (Approvals; focus lands on the queue), Return on the draft,
//                          Ctrl+Shift+R once it has been on the stage a moment, type the
//                          reason, Tab Tab, Return (focus goes on to the next draft's title)
//   approve the next       Ctrl+Return (focus goes on to the next draft's title); Ctrl+Return
//                          again while it is on its way does nothing
//   create a ticket        Ctrl+N, type, Tab between the fields, Tab to Create, Return
//   switch workspace       Shift+Tab to the workspace picker, Space, Down, Return
//   sign out               Tab to Sign out, Return, Tab to Sign out in the confirmation, Return
//   sign in                Tab to the e-mail code link, Return, type the address, Return, type
//                          the code, Tab to Sign in, Return

#include "app/approvals/approvals_copy.h"
#include "app/approvals/approvals_stage.h"
#include "app/approvals/approvals_view.h"
#include "app/approvals/queue_row.h"
#include "app/chrome/brand_mark.h"
#include "app/chrome/split_layout.h"
#include "app/design/focus.h"
#include "app/design/keyboard.h"
#include "app/design/press_rule.h"
#include "app/inbox/inbox_view.h"
#include "app/inbox/ticket_list.h"
#include "app/signin/signin_view.h"
#include "app/thread/draft_card.h"
#include "app/thread/thread_view.h"
#include "core/stores/review.h"
#include "core/stores/thread_store.h"
#include "tests/app/program/keyboard_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/await.h"
#include "tests/support/entries_drawn.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>
#include <functional>
#include <iterator>

namespace tolvane {
namespace keyboard_scenario_test {

class KeyboardScenarioTest : public test::KeyboardFixture {
protected:
    TicketThreadView *thread() const
    {
        SplitLayout *layout = split();
        return layout ? qobject_cast<TicketThreadView *>(layout->detailScreen()) : nullptr;
    }

    Stores &stores() const { return *mainView()->stores(); }

    // The first listed ticket below the first whose drafts waiting (of those the queue read) `fit`;
    // -1 without one.
    int rowBelowTheFirst(const std::function<bool(const QList<PendingDraft> &)> &fit)
    {
        const QList<Ticket> tickets = stores().inbox().tickets();
        const QList<PendingDraft> drafts = stores().approvals().drafts();
        for (int row = 1; row < tickets.size(); ++row) {
            QList<PendingDraft> its;
            std::copy_if(drafts.begin(), drafts.end(), std::back_inserter(its),
                [&](const PendingDraft &draft) { return draft.ticketId == tickets[row].id; });
            if (fit(its))
                return row;
        }
        return -1;
    }

    // The queue's drafts read, to know which conversation has one waiting.
    bool queueLoaded()
    {
        test::await(stores().approvals().load());
        return test::waitUntil(
            [&] {
                return !stores().approvals().isLoading()
                    && !stores().approvals().drafts().isEmpty();
            },
            10000);
    }
};

TEST_F(KeyboardScenarioTest, EveryTaskByKeyboardAlone)
{
    open();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
    // The queue's drafts, to know which conversation has one from KELO waiting.
    ASSERT_TRUE(queueLoaded());
    // Before any key the ring stays hidden, as after a click; the first key shows it.
    ASSERT_TRUE(test::waitUntil(
        [&] { return focus() && focus()->objectName() == QLatin1String("ticketList"); }, 10000))
        << "focus is on " << describe(focus()).toStdString();
    // Every field the keys arrive in is said to be focused before its caret moves.
    test::AccessibleEventLog events;

    // Open a conversation: the first listed ticket with one KELO draft waiting.
    const QList<Ticket> tickets = stores().inbox().tickets();
    const int target = rowBelowTheFirst([](const QList<PendingDraft> &its) {
        return its.size() == 1 && !DraftSource::of(its.first().author).isOutsideAgent();
    });
    ASSERT_GT(target, 0) << "no ticket with one KELO draft below the first";
    const qint64 ticketId = tickets[target].id;
    for (int step = 0; step < target; ++step)
        press(Qt::Key_Down);
    ASSERT_EQ(router().ticketId(), ticketId);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return thread() && thread()->store() && thread()->store()->thread()
                && thread()->findChild<DraftCard *>();
        },
        10000));
    expectFocusNamed(QStringLiteral("ticketList"), "Down moves through the list");
    press(Qt::Key_Return);
    expectFocusOn(
        [&](QWidget *widget) {
            return widget->objectName() == QLatin1String("approveButton")
                && thread()->isAncestorOf(widget);
        },
        "Return opens the conversation at its draft");
    if (HasFatalFailure())
        return;
    test::saveScreenshots(*window, QStringLiteral("keyboard-conversation-draft"));

    // Reply with two lines.
    for (int step = 0; step < 3; ++step)
        press(Qt::Key_Tab);
    expectFocusNamed(QStringLiteral("replyField"), "Tab goes past the draft's buttons");
    if (HasFatalFailure())
        return;
    test::saveScreenshots(*window, QStringLiteral("keyboard-reply-field"));
    const qsizetype messagesBefore = thread()->store()->thread()->timeline.size();
    type(QStringLiteral("Thanks for writing."));
    press(Qt::Key_Return, Qt::ShiftModifier);
    type(QStringLiteral("A new parcel ships today."));
    test::AccessibleEventLog heard;
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            ThreadStore *store = thread() ? thread()->store() : nullptr;
            return store && store->thread() && store->thread()->timeline.size() > messagesBefore;
        },
        10000));
    // The field emptying is all a sighted person sees: a screen reader hears it.
    EXPECT_TRUE(test::waitUntil(
        [&] { return heard.spoken().contains(QStringLiteral("Reply sent")); }, 10000))
        << heard.spoken().join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(thread()->store()->thread()->timeline.last().body.toStdString(),
        "Thanks for writing.\nA new parcel ships today.");
    expectFocusNamed(QStringLiteral("replyField"), "the reply field keeps the keys after sending");
    EXPECT_TRUE(qobject_cast<QPlainTextEdit *>(focus())->toPlainText().isEmpty());
    {
        SCOPED_TRACE("a reply sent");
        test::expectEntriesInViewDrawn(*thread());
    }

    // Approve the draft, once it has been in front of the person a moment.
    for (int step = 0; step < 3; ++step)
        press(Qt::Key_Tab, Qt::ShiftModifier);
    expectFocusNamed(QStringLiteral("approveButton"), "Shift+Tab goes back to Approve");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(test::waitUntil(
        [&] { return TLKeyboard::takesDecision(thread()->findChild<DraftCard *>()); }));
    heard.clear();
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            ThreadStore *store = thread() ? thread()->store() : nullptr;
            return store && store->thread() && store->thread()->pendingDrafts.isEmpty();
        },
        10000));
    EXPECT_TRUE(
        test::waitUntil([&] { return heard.spoken().contains(QStringLiteral("Approved")); }, 10000))
        << heard.spoken().join(QStringLiteral(", ")).toStdString();
    expectFocusNamed(
        QStringLiteral("replyField"), "the decided draft's focus goes on to the reply field");
    {
        SCOPED_TRACE("a draft approved");
        test::expectEntriesInViewDrawn(*thread());
    }
    // Said after that landing: said before it, the reader's telling of the focus buries it.
    ASSERT_GE(heard.told().size(), 2);
    EXPECT_EQ(heard.told().last(), QStringLiteral("said Approved"))
        << heard.told().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(heard.told().at(heard.told().size() - 2).startsWith(QStringLiteral("focus ")))
        << heard.told().join(QStringLiteral(" / ")).toStdString();

    // Reject a draft with a reason, in the approvals section.
    press(Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(router().section(), Section::approvals);
    expectFocusOn([&](QWidget *widget) { return qobject_cast<QueueRow *>(widget) != nullptr; },
        "Ctrl+2 lands on the queue");
    if (HasFatalFailure())
        return;
    // Return chooses the draft under the focus (the one already chosen, if any, is where the
    // focus lands).
    const qint64 chosen = qobject_cast<QueueRow *>(focus())->draftId();
    press(Qt::Key_Return);
    ASSERT_EQ(router().draftId(), chosen);
    expectFocusOn(
        [&](QWidget *widget) {
            auto *row = qobject_cast<QueueRow *>(widget);
            return row && row->draftId() == chosen;
        },
        "Return chooses the draft and the keys stay on it");
    if (HasFatalFailure())
        return;
    test::saveScreenshots(*window, QStringLiteral("keyboard-queue-row"));
    const qint64 rejected = *router().draftId();
    const qsizetype waiting = stores().approvals().drafts().size();
    ApprovalsStage *stage = split() ? split()->findChild<ApprovalsStage *>() : nullptr;
    ASSERT_NE(stage, nullptr);
    // A listener decides on what they heard: Tab reaches the reply on the stage, which the
    // reader reads to its end through its text interface, and then its Approve, which says the
    // draft and, for an outside agent's, what approving pays. A draft takes its keys once it has
    // been heard, and on the stage a moment.
    const auto onStage = [&](const char *name) {
        return [&, name] {
            return focus() && focus()->objectName() == QLatin1String(name)
                && stage->isAncestorOf(focus());
        };
    };
    const auto hearDraft = [&] {
        ASSERT_GT(pressUntil(Qt::Key_Tab, Qt::NoModifier, onStage("draftText")), 0);
        ASSERT_TRUE(test::readLineByLine(focus()));
        ASSERT_GT(pressUntil(Qt::Key_Tab, Qt::NoModifier, onStage("approveButton")), 0);
        ASSERT_TRUE(test::waitUntil([&] { return stage->draftSeen(); }));
    };
    hearDraft();
    if (HasFatalFailure())
        return;
    press(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    expectFocusNamed(QStringLiteral("reasonField"), "Ctrl+Shift+R opens the reason");
    if (HasFatalFailure())
        return;
    type(QStringLiteral("Wrong order number."));
    press(Qt::Key_Tab);
    expectFocusNamed(QStringLiteral("cancelButton"), "Tab leaves the reason");
    press(Qt::Key_Tab);
    expectFocusNamed(QStringLiteral("confirmRejectButton"), "Tab reaches Reject");
    if (HasFatalFailure())
        return;
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return stores().approvals().drafts().size() == waiting - 1 && router().draftId()
                && *router().draftId() != rejected;
        },
        10000));
    // The title of the draft now on the stage: read as that draft, deciding nothing.
    const auto onNextTitle = [&](QWidget *widget) {
        const std::optional<PendingDraft> shown = stage->currentDraft();
        return widget->objectName() == QLatin1String("stageTitle") && stage->isAncestorOf(widget)
            && shown && shown->id == router().draftId()
            && widget->accessibleName() == ApprovalsCopy::spokenDraft(*shown);
    };
    expectFocusOn(onNextTitle, "the next draft's title takes the keys after the rejection");
    if (HasFatalFailure())
        return;

    // Approve the next one. The service takes it and is slow to answer: a second press meanwhile
    // sends nothing, and the pane stays on the draft, shown as being approved.
    const qint64 approved = *router().draftId();
    const QString approvePath = QStringLiteral("/api/v1/app/approvals/%1/approve").arg(approved);
    const auto approvals = [&] {
        const auto replies = network.findChildren<QNetworkReply *>();
        return std::count_if(replies.cbegin(), replies.cend(),
            [&](const QNetworkReply *reply) { return reply->url().path() == approvePath; });
    };
    service.hold(QStringLiteral("POST"), approvePath);
    // Pressed once the keys have stood on the title a moment (a press at once after the landing
    // the rejection's Return caused would be taken for the rest of that Return, and do nothing)
    // and the draft was heard.
    ASSERT_TRUE(test::waitUntil([&] { return !TLKeyboard::focusSettling(); }));
    hearDraft();
    if (HasFatalFailure())
        return;
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }, 10000));
    EXPECT_EQ(approvals(), 1);
    press(Qt::Key_Return, Qt::ControlModifier);
    test::runQueued();
    EXPECT_EQ(approvals(), 1) << "the second press sent the approval again";
    EXPECT_EQ(router().draftId(), approved);
    ASSERT_TRUE(stage->currentDraft().has_value());
    EXPECT_EQ(stage->currentDraft()->id, approved);
    EXPECT_TRUE(stores().approvals().isDeciding(approved));
    test::saveScreenshots(*window, QStringLiteral("keyboard-approving"));
    service.releaseHeld();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return stores().approvals().drafts().size() == waiting - 2 && router().draftId()
                && *router().draftId() != approved;
        },
        10000));
    expectFocusOn(onNextTitle, "the next draft's title takes the keys after the approval");
    if (HasFatalFailure())
        return;

    // Create a ticket.
    press(Qt::Key_N, Qt::ControlModifier);
    expectFocusNamed(QStringLiteral("email"), "Ctrl+N opens the form at its first field");
    if (HasFatalFailure())
        return;
    type(QStringLiteral("nora.vik@example.com"));
    press(Qt::Key_Tab);
    expectFocusNamed(QStringLiteral("name"), "Tab to the name");
    type(QStringLiteral("Nora Vik"));
    press(Qt::Key_Tab);
    expectFocusNamed(QStringLiteral("subject"), "Tab to the subject");
    type(QStringLiteral("Parcel lost on the way"));
    press(Qt::Key_Tab);
    expectFocusNamed(QStringLiteral("priority"), "Tab to the priority");
    press(Qt::Key_Tab);
    expectFocusNamed(QStringLiteral("firstMessage"), "Tab to the message");
    type(QStringLiteral("We are looking into it."));
    press(Qt::Key_Tab);
    expectFocusNamed(QStringLiteral("cancel"), "Tab leaves the message");
    press(Qt::Key_Tab);
    expectFocusNamed(QStringLiteral("create"), "Tab to Create");
    if (HasFatalFailure())
        return;
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return !mainView()->newTicketSheet() && router().section() == Section::inbox
                && router().ticketId() && thread() && thread()->store()
                && thread()->store()->thread()
                && thread()->store()->thread()->ticket.subject
                == QLatin1String("Parcel lost on the way");
        },
        10000));
    expectFocusNamed(QStringLiteral("ticketList"), "the new ticket's list takes the keys");
    if (HasFatalFailure())
        return;

    // Switch workspace.
    const int toPicker = pressUntil(Qt::Key_Tab, Qt::ShiftModifier,
        [&] { return focus() && focus()->objectName() == QLatin1String("workspacePicker"); });
    ASSERT_GT(toPicker, 0) << "Shift+Tab never reached the workspace picker";
    expectFocusNamed(QStringLiteral("workspacePicker"), "Shift+Tab reaches the picker");
    press(Qt::Key_Space);
    const qint64 harbor = session().workspace()->id;
    expectFocusNamed(
        QStringLiteral("workspaceRow-%1").arg(harbor), "the list opens at the current workspace");
    test::saveScreenshots(*focus()->window(), QStringLiteral("keyboard-workspace-list"));
    press(Qt::Key_Down);
    expectFocusOn(
        [&](QWidget *widget) {
            return widget->objectName().startsWith(QLatin1String("workspaceRow-"))
                && widget->objectName() != QStringLiteral("workspaceRow-%1").arg(harbor);
        },
        "Down moves to the other workspace");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Pinecrest Labs")));
    expectFocusNamed(QStringLiteral("ticketList"), "the new workspace's list takes the keys");
    if (HasFatalFailure())
        return;

    // Sign out.
    const int toSignOut = pressUntil(Qt::Key_Tab, Qt::NoModifier,
        [&] { return focus() && focus()->objectName() == QLatin1String("signOutButton"); });
    ASSERT_GT(toSignOut, 0) << "Tab never reached Sign out";
    expectFocusNamed(QStringLiteral("signOutButton"), "Tab reaches Sign out");
    press(Qt::Key_Return);
    expectFocusNamed(QStringLiteral("cancelSignOut"), "the confirmation opens at Cancel");
    const int toConfirm = pressUntil(
        Qt::Key_Tab, Qt::NoModifier,
        [&] { return focus() && focus()->objectName() == QLatin1String("confirmSignOut"); }, 4);
    ASSERT_GT(toConfirm, 0);
    expectFocusNamed(QStringLiteral("confirmSignOut"), "Tab reaches Sign out in the confirmation");
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return session().state() == Session::State::signedOut
                && qobject_cast<SignInView *>(root()->signInScreen());
        },
        10000));
    expectFocusOn(
        [&](QWidget *widget) {
            return qobject_cast<SignInView *>(root()->signInScreen())->isAncestorOf(widget);
        },
        "the sign-in screen takes the keys");
    if (HasFatalFailure())
        return;

    // Sign in with the e-mailed code, once the screen knows the browser's page answers.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            auto *link = qobject_cast<SignInView *>(root()->signInScreen())
                             ->findChild<QWidget *>(QStringLiteral("useEmailLink"));
            return link && link->isVisible();
        },
        10000));
    const int toCode = pressUntil(
        Qt::Key_Tab, Qt::NoModifier,
        [&] { return focus() && focus()->objectName() == QLatin1String("useEmailLink"); }, 6);
    ASSERT_GT(toCode, 0) << "Tab never reached the e-mail code link";
    expectFocusNamed(QStringLiteral("useEmailLink"), "Tab reaches the e-mail code link");
    press(Qt::Key_Return);
    expectFocusNamed(QStringLiteral("emailField"), "the address field takes the keys");
    type(service.memberEmail());
    press(Qt::Key_Return);
    expectFocusNamed(QStringLiteral("codeField"), "the code takes the keys once it is sent");
    test::saveScreenshots(*window, QStringLiteral("keyboard-code"));
    type(QStringLiteral("123456"));
    press(Qt::Key_Tab);
    expectFocusNamed(QStringLiteral("formPrimaryButton"), "Tab reaches Sign in");
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] { return session().state() == Session::State::signedIn && mainView(); }, 10000));
    expectFocusNamed(QStringLiteral("ticketList"), "signed in, the inbox's list takes the keys");
    EXPECT_EQ(events.orderFindings(), QStringList());
}

// Down in the list opens the next conversation with its draft at once. Ctrl+Return a moment
// later, before the draft has been in front of the person half a second, approves nothing; once
// it has, the same key approves it, once.
TEST_F(KeyboardScenarioTest, DownThenTheApproveKeyDecidesOnlyADraftShownHalfASecond)
{
    test::KeyboardClock clock;
    open();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
    ASSERT_TRUE(queueLoaded());
    ASSERT_TRUE(test::waitUntil(
        [&] { return focus() && focus()->objectName() == QLatin1String("ticketList"); }, 10000));
    const QList<Ticket> tickets = stores().inbox().tickets();
    const int target
        = rowBelowTheFirst([](const QList<PendingDraft> &its) { return !its.isEmpty(); });
    ASSERT_GT(target, 0) << "no ticket with a draft below the first";
    const qint64 ticketId = tickets[target].id;
    for (int step = 0; step < target; ++step)
        press(Qt::Key_Down);
    ASSERT_EQ(router().ticketId(), ticketId);
    DraftCard *card = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            card = thread() && thread()->ticketId() == ticketId ? thread()->findChild<DraftCard *>()
                                                                : nullptr;
            return card && card->isVisible();
        },
        10000));
    const QRegularExpression approvePath(QStringLiteral("^/api/v1/app/approvals/\\d+/approve$"));
    const auto approvals = [&] { return served(QStringLiteral("POST"), approvePath); };
    // What the conversation still loads (its bounty's banner) shows above the draft and moves it
    // down: the person sees the draft where it stands once the conversation is whole.
    ASSERT_TRUE(test::requestsSettled(network));
    const qsizetype before = approvals();
    const qint64 shown = clock.now();

    // Sent to the focus without the machine's time: presses a moment apart by the test's clock
    // alone would read as a key held down.
    const auto approveKey = [&] { QTest::keyClick(focus(), Qt::Key_Return, Qt::ControlModifier); };
    for (const int at : {150, 300, TLKeyboard::seenMs - 1}) {
        SCOPED_TRACE(at);
        clock.advance(shown + at - clock.now());
        approveKey();
        ASSERT_TRUE(test::requestsSettled(network));
        EXPECT_EQ(approvals(), before) << "a draft shown " << at << " ms was approved";
        EXPECT_EQ(focus()->objectName(), QStringLiteral("ticketList"));
    }
    clock.advance(1);
    approveKey();
    ASSERT_TRUE(test::waitUntil([&] { return approvals() == before + 1; }, 10000));
    ASSERT_TRUE(test::waitUntil([&] { return !thread()->findChild<DraftCard *>(); }, 10000));
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_EQ(approvals(), before + 1);
}

// The fields the keys arrive in, each heard as it takes the focus: the inbox's search by
// Shift+Tab, the reply of a conversation opened by Return, the articles' search by the
// first Tab, a new survey question's field by Return on "Add question".
TEST_F(KeyboardScenarioTest, FieldsTheKeysArriveInAreSaidFocused)
{
    open();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
    test::await(stores().approvals().load());
    ASSERT_TRUE(test::waitUntil([&] { return !stores().approvals().isLoading(); }, 10000));
    ASSERT_TRUE(test::waitUntil(
        [&] { return focus() && focus()->objectName() == QLatin1String("ticketList"); }, 10000));
    test::AccessibleEventLog events;

    ASSERT_GT(pressUntil(Qt::Key_Tab, Qt::ShiftModifier,
                  [&] { return focus() && focus()->objectName() == QLatin1String("searchField"); }),
        0);
    EXPECT_EQ(events.orderFindings(), QStringList()) << "the search";
    ASSERT_GT(pressUntil(Qt::Key_Tab, Qt::NoModifier,
                  [&] { return focus() && focus()->objectName() == QLatin1String("ticketList"); }),
        0);

    // A ticket with no draft waiting opens at its reply.
    const QList<Ticket> tickets = stores().inbox().tickets();
    const int target
        = rowBelowTheFirst([](const QList<PendingDraft> &its) { return its.isEmpty(); });
    ASSERT_GT(target, 0) << "no ticket without a draft below the first";
    for (int step = 0; step < target; ++step)
        press(Qt::Key_Down);
    ASSERT_EQ(router().ticketId(), tickets[target].id);
    ASSERT_TRUE(test::waitUntil(
        [&] { return thread() && thread()->store() && thread()->store()->thread(); }, 10000));
    events.clear();
    press(Qt::Key_Return);
    expectFocusNamed(QStringLiteral("replyField"), "Return opens the conversation at its reply");
    EXPECT_EQ(events.orderFindings(), QStringList()) << "the reply";

    press(Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(router().section(), Section::knowledge);
    ASSERT_TRUE(test::waitUntil([&] { return test::requestsSettled(network); }, 10000));
    events.clear();
    const int toSearch = pressUntil(Qt::Key_Tab, Qt::NoModifier,
        [&] { return focus() && focus()->accessibleName() == QLatin1String("Search articles"); });
    ASSERT_GT(toSearch, 0) << "Tab never reached the articles' search";
    EXPECT_EQ(events.orderFindings(), QStringList()) << "the articles' search";

    // A new survey's "Add question": Return puts the keys in the new question's field.
    press(Qt::Key_3, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(test::waitUntil([&] { return test::requestsSettled(network); }, 10000));
    ASSERT_TRUE(test::waitUntil(
        [&] {
            auto *button = qobject_cast<QAbstractButton *>(focus());
            return button && button->text() == QLatin1String("New survey");
        },
        10000))
        << "the surveys open on " << describe(focus()).toStdString();
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] { return focus() && focus()->accessibleName() == QLatin1String("Name"); }, 10000))
        << "the new survey opens on " << describe(focus()).toStdString();
    ASSERT_GT(pressUntil(Qt::Key_Tab, Qt::NoModifier,
                  [&] { return focus() && focus()->objectName() == QLatin1String("addQuestion"); }),
        0);
    events.clear();
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] { return focus() && focus()->accessibleName() == QLatin1String("Your question"); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(events.orderFindings(), QStringList()) << "the new question";
    press(Qt::Key_Escape);
}

} // namespace keyboard_scenario_test
} // namespace tolvane
