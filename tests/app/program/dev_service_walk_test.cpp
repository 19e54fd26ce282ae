// The program's screens against the development service, driven as a person would: every action
// the built screens offer is taken once, and the service must have answered each call the
// screens made (no 404, no server error), with the change showing where the screen shows it.

#include "app/approvals/approvals_stage.h"
#include "app/approvals/approvals_view.h"
#include "app/board/changelog_editor.h"
#include "app/board/changelog_list.h"
#include "app/board/changelog_pages.h"
#include "app/board/survey_editor.h"
#include "app/board/survey_list.h"
#include "app/board/survey_pages.h"
#include "app/design/appearance.h"
#include "app/design/button.h"
#include "app/design/confirm_dialog.h"
#include "app/design/desktop_open.h"
#include "app/design/form_field.h"
#include "app/design/keyboard.h"
#include "app/inbox/inbox_view.h"
#include "app/program/program_screens.h"
#include "app/root/app_context.h"
#include "app/root/main_view.h"
#include "app/root/root_view.h"
#include "app/settings/settings_view.h"
#include "app/settings/settings_workspace.h"
#include "app/shell/app_router.h"
#include "app/thread/composer.h"
#include "app/thread/draft_card.h"
#include "app/thread/message_bubble.h"
#include "app/thread/thread_toolbar.h"
#include "app/thread/thread_view.h"
#include "app/thread/ticket_header.h"
#include "app/vault/vault_rules.h"
#include "app/vault/vault_view.h"
#include "core/session/token_store.h"
#include "core/stores/approvals_store.h"
#include "core/stores/board_store.h"
#include "core/stores/bounty_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/onboarding_store.h"
#include "core/stores/stores.h"
#include "core/stores/thread_store.h"
#include "core/stores/vault_store.h"
#include "tests/support/app_setup.h"
#include "tests/support/await.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/dev-service/dev_service.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace tolvane {
namespace dev_service_walk_test {

// The longest a single wait may take, in milliseconds. A wait ends as soon as its condition holds,
// so only a failing step costs the full 10 seconds.
constexpr int waitMs = 10'000;

// Runs the real program window against a development service owned by the fixture. A test calls
// start(), acts through widgets, menus, the router and at times a store, and waits for stores and
// screens to show the result. The service logs a line per request, and the test ends by reading
// that log, so calls that no screen reported as failed are still caught. The log may be read as
// complete only after requestsSettled().
class DevServiceWalkTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so `log` already exists when options()
    // makes the callback that appends to it. Reduced motion is a static setting, which the
    // destructor turns off again for later tests.
    DevServiceWalkTest() : service(options()) { TLAppearance::setReduceMotion(true); }

    ~DevServiceWalkTest() override
    {
        // The root view was built on the context, so it goes first. Both go while the network
        // manager and the service are still alive, since members are destroyed only after this
        // body.
        root.reset();
        context.reset();
        // Objects given to deleteLater() wait for an event loop, and none runs after this point.
        // Sending their deletions now ends them before the members they may use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TLAppearance::setReduceMotion(false);
    }

    dev::Options options()
    {
        // Each line starts with "METHOD path" and ends with "-> status". callsMade() reads the
        // first two words, and the loops at the end of the tests read what follows the last arrow.
        dev::Options options;
        options.log = [this](const QString &line) { log.append(line); };
        return options;
    }

    // The program signed in as the service's member, with its real screens.
    void start()
    {
        // The token sits in memory, so signing in needs no stored credentials and leaves none
        // behind. restore() below picks up the session from it.
        context = std::make_unique<AppContext>(test::localAppSetup(network, service.baseURL(),
            std::make_shared<InMemoryTokenStore>(QStringLiteral("dev-token"))));
        // This flag and the screens are set before the root view is built on the context, so that
        // they are in place when it first shows something.
        context->suite().setBoolean(QStringLiteral("onboarding.welcomeSeen"), true);
        context->setScreens(programScreens());
        root = std::make_unique<RootView>(*context);
        root->resize(1180, 760);
        root->show();
        // The end of restore() doesn't promise that the main view has been built, so that gets a
        // wait of its own. A failure here leaves only start(); callers check HasFatalFailure()
        // before going on.
        test::await(context->restore());
        ASSERT_TRUE(test::waitUntil([&] { return root->mainView() != nullptr; }, waitMs));
    }

    AppRouter &router() const { return context->router(); }
    // Dereferenced without a check, so it may be used only after start() has succeeded.
    Stores &stores() const { return *context->stores(); }

    // The one widget of this type and name under `parent` (the whole window if none) that is
    // visible and laid out, so a click lands on it.
    template <typename T> T *shown(const QString &name, QWidget *parent = nullptr) const
    {
        // The first match in child order wins. With none the answer is null, which is why callers
        // mostly ask inside a wait, or after one has shown that the widget is there.
        QWidget *within = parent ? parent : root.get();
        for (T *widget : within->findChildren<T *>(name)) {
            if (widget->isVisible() && !widget->size().isEmpty())
                return widget;
        }
        return nullptr;
    }

    // Waits for the window's dialog of this name, open.
    QDialog *dialog(const QString &name) const
    {
        // Set anew at each try, so a dialog that never opens gives null after the full wait.
        // Callers have to check for that.
        QDialog *found = nullptr;
        (void)test::waitUntil(
            [&] {
                found = shown<QDialog>(name);
                return found != nullptr;
            },
            waitMs);
        return found;
    }

    // Opens a ticket's conversation and waits until it and its bounty are loaded.
    TicketThreadView *openTicket(qint64 id)
    {
        router().setSection(Section::inbox);
        router().setTicketId(id);
        TicketThreadView *view = nullptr;
        // The view is looked up at each try because a change of ticket may replace it. Both the
        // view's id and the loaded ticket's id must match, so the conversation shown before can't
        // pass for this one. Assignable people and credit are waited for too, as later steps read
        // them without checking.
        const bool loaded = test::waitUntil(
            [&] {
                view = root->findChild<TicketThreadView *>();
                return view && view->ticketId() == id && view->store() && view->store()->thread()
                    && view->store()->ticket()->id == id && !view->store()->assignable().isEmpty()
                    && view->bountyStore() && view->bountyStore()->credit();
            },
            waitMs);
        // ASSERT can't be used in a function that returns a value. The failure is recorded here
        // and null returned, for the caller to stop on.
        EXPECT_TRUE(loaded) << "ticket " << id;
        return loaded ? view : nullptr;
    }

    qint64 ticketWithSubject(const QString &subject) const
    {
        // Searches only the tickets the store holds now, so the filter in force and the pages
        // loaded decide what can be found. With no match the failure is recorded and 0 returned,
        // and the test runs on until its next check.
        for (const Ticket &ticket : stores().inbox().tickets()) {
            if (ticket.subject == subject)
                return ticket.id;
        }
        ADD_FAILURE() << "no open ticket " << subject.toStdString();
        return 0;
    }

    // Waits until the store has answered whatever `action` started.
    bool until(const std::function<bool()> &done) const { return test::waitUntil(done, waitMs); }
    // The conversation's draft has been in front of the person long enough to take a press.
    static bool seen(const QWidget *conversation)
    {
        // Approving and rejecting wait for this first, because a press that comes sooner isn't
        // taken as a decision.
        return TLKeyboard::takesDecision(conversation->findChild<DraftCard *>());
    }

    // "METHOD path" of each logged request, ids written as {id}.
    QSet<QString> callsMade() const
    {
        // Matches only path parts made wholly of digits: "/tickets/42/reply" becomes
        // "/tickets/{id}/reply", while "/v1" stays. The lookahead leaves the next slash in place,
        // so two ids in a row would both be replaced.
        static const QRegularExpression id(QStringLiteral("/[0-9]+(?=/|$)"));
        QSet<QString> calls;
        for (const QString &line : log)
            calls.insert(line.section(u' ', 0, 1).replace(id, QStringLiteral("/{id}")));
        // A set, so repeated calls count once and their order is lost. It tells that a call was
        // made, not how often or when.
        return calls;
    }

    // The order of these members matters. The log comes before the service that writes to it, and
    // the service and network come before the context and window that use them; destruction runs
    // the other way round.
    QStringList log;
    test::TempHome home;
    dev::DevService service;
    QNetworkAccessManager network;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<RootView> root;
};

// One long session in which steps build on each other: the filters must end on the open tickets
// for later lookups by subject, and the counts of messages, drafts and credit follow from the
// steps before. A step moved or left out can break a later one.
TEST_F(DevServiceWalkTest, EveryActionOfTheBuiltScreensIsAnswered)
{
    start();
    // A failed ASSERT inside start() returns only from start(). Without this check the test would
    // go on and use stores that may not exist.
    ASSERT_FALSE(HasFatalFailure());
    InboxStore &inbox = stores().inbox();
    // Both parts are needed: tickets may be there while a load is still running, and an idle store
    // may not have loaded yet.
    ASSERT_TRUE(until([&] { return !inbox.tickets().isEmpty() && !inbox.isLoading(); }));
    ASSERT_TRUE(until([&] { return stores().onboarding().loaded(); }));

    // The inbox: reload, search, filters, priority, the next page.
    auto *list = root->findChild<InboxView *>();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(
        shown<QAbstractButton>(QStringLiteral("refreshButton"), list), Qt::LeftButton);
    auto *search = shown<QLineEdit>(QStringLiteral("searchField"), list);
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(search, QStringLiteral("parcel"));
    // Waits for the request in the service's log, not for results in the list. The field is
    // cleared only then, so that the search is really sent.
    ASSERT_TRUE(until([&] { return callsMade().contains("GET /api/v1/app/tickets/search"); }));
    search->clear();
    // Active comes last on purpose: it leaves the open tickets in the store, where
    // ticketWithSubject() looks for them.
    for (const InboxStore::Filter filter :
        {InboxStore::Filter::Closed, InboxStore::Filter::Spam, InboxStore::Filter::Active}) {
        inbox.setFilter(filter);
        ASSERT_TRUE(until([&] { return !inbox.isLoading(); }));
    }
    QMenu *priorities = list->findChild<QMenu *>(QStringLiteral("priorityOptions"));
    ASSERT_NE(priorities, nullptr);
    // The actions are triggered without opening the menu. "Any" comes second, so the list is no
    // longer narrowed by priority afterwards.
    for (const char *name : {"priority-urgent", "priority-any"}) {
        priorities->findChild<QAction *>(QString::fromLatin1(name))->trigger();
        ASSERT_TRUE(until([&] { return !inbox.isLoading(); }));
    }
    // Holds only while the service has more open tickets than fit on one page; with fewer, there
    // would be no next page to ask for.
    ASSERT_TRUE(inbox.canLoadMore());
    test::await(inbox.loadMore());

    // A conversation: every toolbar item, the composer, retracting, the draft's edit and approve.
    const qint64 damaged = ticketWithSubject(QStringLiteral("Order #4821 arrived damaged"));
    TicketThreadView *thread = openTicket(damaged);
    ASSERT_NE(thread, nullptr);
    ThreadStore *store = thread->store();
    auto *toolbar = thread->findChild<ThreadToolbar *>();
    ASSERT_NE(toolbar, nullptr);
    toolbar->priorityMenu()->findChild<QAction *>(QStringLiteral("priority:low"))->trigger();
    ASSERT_TRUE(until([&] { return store->ticket()->priority == QStringLiteral("low"); }));
    // The store has the assignable people by now, but the menu's actions may be made later, so the
    // action itself is waited for.
    ASSERT_TRUE(until([&] { return toolbar->assignMenu()->findChild<QAction *>("assign:103"); }));
    toolbar->assignMenu()->findChild<QAction *>(QStringLiteral("assign:103"))->trigger();
    ASSERT_TRUE(until([&] { return store->ticket()->assignee->id == 103; }));
    toolbar->assignMenu()->findChild<QAction *>(QStringLiteral("assign:none"))->trigger();
    // Unassigned means that the ticket has no assignee at all, not one with an id of 0.
    ASSERT_TRUE(until([&] { return !store->ticket()->assignee; }));
    QTest::mouseClick(
        shown<QAbstractButton>(QStringLiteral("refreshButton"), toolbar), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return !store->isRefreshing(); }));

    // Later checks count from here, so they don't depend on how many messages the service starts
    // with. If it is 3, the reply makes 4, the contact request 5, and retracting the reply 4
    // again.
    const qsizetype before = store->thread()->timeline.size();
    auto *field = thread->findChild<ComposerField *>();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("We'll send new tins."));
    // Shift+Return breaks the line and Return alone sends. The one message expected below, with a
    // line break in it, proves both.
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(field, QStringLiteral("They leave today."));
    QTest::keyClick(field, Qt::Key_Return);
    // Count and text are checked together: the count shows that one message was added and not two,
    // the text that it is this one.
    ASSERT_TRUE(until([&] {
        return store->thread()->timeline.size() == before + 1
            && store->thread()->timeline.constLast().body
            == QStringLiteral("We'll send new tins.\nThey leave today.");
    }));
    QTest::mouseClick(
        shown<QAbstractButton>(QStringLiteral("askContactButton"), thread), Qt::LeftButton);
    // The service writes this message's text itself, so it is recognised as a reply and by a few
    // of its words.
    ASSERT_TRUE(until([&] { return store->thread()->timeline.size() == before + 2; }));
    EXPECT_TRUE(store->thread()->timeline.constLast().isReply());
    EXPECT_TRUE(store->thread()->timeline.constLast().body.contains(QStringLiteral("reach you")));

    // The bubble is found by how its text starts, because the contact request now stands last. The
    // wait covers the time the view needs to follow the store.
    ThreadMessage *sent = nullptr;
    ASSERT_TRUE(until([&] {
        for (ThreadMessage *message : thread->messages()) {
            if (message->bubble()->bodyLabel()->text().startsWith("We'll send new tins."))
                sent = message;
        }
        return sent != nullptr;
    }));
    // The first action has to be the one that retracts: the timeline must lose a message, and the
    // retract call must be in the list checked at the end.
    ASSERT_FALSE(sent->menuActions().isEmpty());
    sent->menuActions().constFirst()->trigger();
    ASSERT_TRUE(until([&] { return store->thread()->timeline.size() == before + 1; }));

    ASSERT_EQ(store->thread()->pendingDrafts.size(), 1);
    QTest::mouseClick(shown<QAbstractButton>(QStringLiteral("editButton"), thread), Qt::LeftButton);
    QDialog *editing = dialog(QStringLiteral("editDraftSheet"));
    ASSERT_NE(editing, nullptr);
    editing->findChild<QPlainTextEdit *>(QStringLiteral("draftEditor"))
        ->setPlainText(QStringLiteral("Replacements ship tomorrow, Ava."));
    QTest::mouseClick(
        shown<QAbstractButton>(QStringLiteral("saveButton"), editing), Qt::LeftButton);
    // value(0) gives an empty draft when the list has none, so a try made during a reload simply
    // fails and the wait goes on.
    ASSERT_TRUE(until([&] {
        return store->thread()->pendingDrafts.value(0).body
            == QStringLiteral("Replacements ship tomorrow, Ava.");
    }));
    ASSERT_TRUE(
        until([&] { return shown<QAbstractButton>(QStringLiteral("approveButton"), thread); }));
    // Being visible isn't enough. After the edit the card must also have been in front of the
    // person for a moment before it takes the approval.
    ASSERT_TRUE(until([&] { return seen(thread); }));
    QTest::mouseClick(
        shown<QAbstractButton>(QStringLiteral("approveButton"), thread), Qt::LeftButton);
    // The log goes out with a failure here, to show which requests were made and how the service
    // answered them.
    ASSERT_TRUE(until([&] { return store->thread()->pendingDrafts.isEmpty(); }))
        << log.join(u'\n').toStdString();
    // The approved draft is a muted line above the reply it became, not a second reply.
    ASSERT_TRUE(until([&] { return thread->draftLines().size() == 1; }));

    // Closing takes the ticket out of the open inbox and closes the conversation; reopening it
    // from the conversation brings it back. Spam likewise.
    for (const char *button : {"statusButton", "spamButton"}) {
        // One button works both ways. The first press closes the ticket or marks it as spam, which
        // empties the router's ticket; the second, in the reopened conversation, undoes it.
        QTest::mouseClick(
            shown<QAbstractButton>(QString::fromLatin1(button), toolbar), Qt::LeftButton);
        ASSERT_TRUE(until([&] { return !router().ticketId(); })) << button;
        // Opened by the id kept from before: the ticket has left the open inbox, so looking it up
        // by subject would find nothing.
        thread = openTicket(damaged);
        ASSERT_NE(thread, nullptr);
        // The old conversation is gone with its store and toolbar. Both are fetched from the new
        // view, for the second press and for the next round of the loop.
        store = thread->store();
        toolbar = thread->findChild<ThreadToolbar *>();
        QTest::mouseClick(
            shown<QAbstractButton>(QString::fromLatin1(button), toolbar), Qt::LeftButton);
        // A ticket that carries no spam mark counts as not spam. Waiting for both parts leaves the
        // ticket open and unmarked before the next button is tried.
        ASSERT_TRUE(until([&] {
            return store->ticket()->status == QStringLiteral("active")
                && !store->ticket()->spam.value_or(false);
        })) << button;
    }

    // Rejecting a draft with a reason.
    thread = openTicket(
        ticketWithSubject(QStringLiteral("Can I change my subscription box flavours?")));
    ASSERT_NE(thread, nullptr);
    store = thread->store();
    ASSERT_TRUE(
        until([&] { return shown<QAbstractButton>(QStringLiteral("rejectButton"), thread); }));
    ASSERT_TRUE(until([&] { return seen(thread); }));
    QTest::mouseClick(
        shown<QAbstractButton>(QStringLiteral("rejectButton"), thread), Qt::LeftButton);
    QDialog *rejecting = dialog(QStringLiteral("rejectSheet"));
    ASSERT_NE(rejecting, nullptr);
    rejecting->findChild<QPlainTextEdit *>(QStringLiteral("reasonField"))
        ->setPlainText(QStringLiteral("We don't promise flavours."));
    QTest::mouseClick(
        shown<QAbstractButton>(QStringLiteral("confirmRejectButton"), rejecting), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return store->thread()->pendingDrafts.isEmpty(); }));
    // A rejected draft also leaves one line behind in the conversation, just as the approved one
    // did.
    ASSERT_TRUE(until([&] { return thread->draftLines().size() == 1; }));

    // The ticket's bounty: a seeded one shows; funding and withdrawing change it and the credit.
    thread = openTicket(ticketWithSubject(QStringLiteral("Where is my parcel?")));
    ASSERT_NE(thread, nullptr);
    // openTicket() waits for the credit but not for a bounty, since a ticket may have none. Here
    // one is expected, so it gets its own wait.
    ASSERT_TRUE(until([&] { return thread->bountyStore()->bounty().has_value(); }));
    EXPECT_EQ(thread->bountyStore()->bounty()->amountUsd, 15);
    thread = openTicket(ticketWithSubject(QStringLiteral("Tea arrived without the infuser")));
    ASSERT_NE(thread, nullptr);
    BountyStore *bounty = thread->bountyStore();
    EXPECT_FALSE(bounty->bounty());
    // The balance to measure against: funding 25 must take exactly that off, and withdrawing must
    // bring the whole of it back. From 100 it would go to 75 and then to 100 again.
    const double credit = bounty->credit()->balanceUsd;
    // value(0) gives an empty entry if no network can pay 25, so the check fails cleanly instead
    // of reading past the end.
    ASSERT_EQ(bounty->payable(25).value(0).network, QStringLiteral("base"));
    // Funding and withdrawing are called on the store itself, not through buttons. await() returns
    // once the call is over, so the checks that follow need no waits.
    EXPECT_EQ(*test::await(bounty->fund(25, QStringLiteral("base"),
                               QStringLiteral("  Get the customer an infuser.  ")))
                   .value,
        CallResult::done);
    EXPECT_EQ(bounty->error(), std::nullopt);
    ASSERT_TRUE(bounty->bounty().has_value());
    EXPECT_TRUE(bounty->bounty()->bountyId.has_value());
    EXPECT_EQ(bounty->bounty()->amountUsd, 25);
    EXPECT_EQ(bounty->bounty()->status, QStringLiteral("open"));
    EXPECT_EQ(bounty->credit()->balanceUsd, credit - 25);
    test::await(bounty->withdraw());
    EXPECT_EQ(bounty->error(), std::nullopt);
    EXPECT_FALSE(bounty->bounty());
    EXPECT_EQ(bounty->credit()->balanceUsd, credit);

    // The vault: the credit shows; a card purchase opens the service's page; a USDC deposit is
    // started on a network, its exact amount copied, and claimed by its hash.
    QList<QUrl> opened;
    // Answering true counts as opened, so no notice comes up and no browser starts. The lambda
    // writes to the local list, so the opener is taken out again below, once the purchase page has
    // been handed over.
    TLDesktop::setOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    router().setSection(Section::vault);
    VaultView *vault = nullptr;
    // The view exists before its data does. The balance card and the standing rule must both be on
    // screen before a button is pressed.
    ASSERT_TRUE(until([&] {
        vault = root->findChild<VaultView *>();
        return vault && shown<QWidget>(QStringLiteral("balanceCard"), vault)
            && shown<QWidget>(QStringLiteral("standingRule"), vault);
    }));
    QTest::mouseClick(shown<QAbstractButton>(QStringLiteral("buyButton"), vault), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return !opened.isEmpty(); }));
    TLDesktop::setOpener({});
    QTest::mouseClick(shown<QAbstractButton>(QStringLiteral("methodUsdc"), vault), Qt::LeftButton);
    // The deposit form grows step by step: method, network, amount, then the started deposit. Each
    // part is waited for before it is used, because shown() gives null for what isn't laid out
    // yet.
    ASSERT_TRUE(
        until([&] { return shown<QWidget>(QStringLiteral("depositNetwork_base"), vault); }));
    QTest::mouseClick(
        shown<QAbstractButton>(QStringLiteral("depositNetwork_base"), vault), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return shown<QLineEdit>(QStringLiteral("depositAmount"), vault); }));
    QTest::keyClicks(
        shown<QLineEdit>(QStringLiteral("depositAmount"), vault), QStringLiteral("25"));
    QTest::mouseClick(
        shown<QAbstractButton>(QStringLiteral("startDeposit"), vault), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return shown<QWidget>(QStringLiteral("startedDeposit"), vault); }));
    QTest::keyClicks(shown<QLineEdit>(QStringLiteral("txHash"), vault),
        QStringLiteral("0x5f2a9c0d7e41b3a68c2f0e9d1b7a4c3e5f6a8b9c"));
    // Read after the deposit is started and before it is claimed, so the difference below belongs
    // to the claim alone.
    const double vaultBefore = vault->store()->credit()->balanceUsd;
    QTest::mouseClick(shown<QAbstractButton>(QStringLiteral("claimButton"), vault), Qt::LeftButton);
    // The result alone isn't enough: claiming must also have ended before the new balance is read.
    // With 100 before, it must then be 125.
    ASSERT_TRUE(until([&] {
        const auto &claim = vault->store()->claimResult();
        return claim
            && vault::claimText(*claim, QStringLiteral("base"))
            == QStringLiteral("Credited 25.00 USDC.")
            && !vault->store()->isClaiming();
    }));
    EXPECT_EQ(vault->store()->credit()->balanceUsd, vaultBefore + 25);

    // A new ticket: it is created, lands in the inbox and opens.
    router().setShowNewTicket(true);
    QDialog *sheet = dialog(QStringLiteral("newTicketSheet"));
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("email")),
        QStringLiteral("sam.ortiz@example.com"));
    QTest::keyClicks(
        sheet->findChild<QLineEdit *>(QStringLiteral("name")), QStringLiteral("Sam Ortiz"));
    QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("subject")),
        QStringLiteral("Your replacement infuser"));
    sheet->findChild<QPlainTextEdit *>(QStringLiteral("firstMessage"))
        ->setPlainText(QStringLiteral("Hi Sam, a new infuser is on its way."));
    QTest::mouseClick(shown<QAbstractButton>(QStringLiteral("create"), sheet), Qt::LeftButton);
    // The new ticket has to be first in the inbox, and the router has to point at it, so creating
    // it also opened it.
    ASSERT_TRUE(until([&] {
        return !inbox.tickets().isEmpty()
            && inbox.tickets().constFirst().subject == QStringLiteral("Your replacement infuser")
            && router().ticketId() == inbox.tickets().constFirst().id;
    }));
    // The router already shows this ticket. The call is made for its wait, since the checks below
    // need the conversation loaded.
    thread = openTicket(inbox.tickets().constFirst().id);
    ASSERT_NE(thread, nullptr);
    // The first message is the whole timeline. It counts as an agent's reply because the member
    // wrote it, although the ticket is in the customer's name.
    ASSERT_EQ(thread->store()->thread()->timeline.size(), 1);
    EXPECT_EQ(thread->store()->thread()->timeline.constFirst().type, QStringLiteral("agent_reply"));
    EXPECT_EQ(thread->store()->ticket()->customer->name, QStringLiteral("Sam Ortiz"));

    // The approval queue: the stale drafts discarded, then approve, edit and reject on the stage.
    router().setSection(Section::approvals);
    ApprovalsStore &approvals = stores().approvals();
    ApprovalsView *queue = nullptr;
    ASSERT_TRUE(until([&] {
        queue = root->findChild<ApprovalsView *>();
        return queue && queue->isVisible() && !approvals.isLoading()
            && !approvals.stale().isEmpty();
    }));
    ASSERT_TRUE(until([&] { return queue->staleBanner() && queue->staleBanner()->isVisible(); }));
    QTest::mouseClick(queue->discardButton(), Qt::LeftButton);
    // The confirmation exists only after the press on discard, so each try looks for it again and
    // takes its button only once it is visible.
    QAbstractButton *discard = nullptr;
    ASSERT_TRUE(until([&] {
        discard = queue->discardConfirmation()
            ? shown<QAbstractButton>(QStringLiteral("confirmDiscard"), queue->discardConfirmation())
            : nullptr;
        return discard != nullptr;
    }));
    QTest::mouseClick(discard, Qt::LeftButton);
    // Waits for the discarding to end as well as for the empty list, so that the queue is at rest
    // before drafts are picked and counted.
    ASSERT_TRUE(until([&] { return approvals.stale().isEmpty() && !approvals.isDiscarding(); }))
        << log.join(u'\n').toStdString();

    auto *stage = root->findChild<ApprovalsStage *>();
    ASSERT_NE(stage, nullptr);
    // Finds a button on the stage, but only while the router has a draft chosen. After the full
    // wait it gives null.
    const auto card = [&](const char *button) {
        QAbstractButton *found = nullptr;
        (void)until([&] {
            found = router().draftId() ? shown<QAbstractButton>(QString::fromLatin1(button), stage)
                                       : nullptr;
            return found != nullptr;
        });
        return found;
    };
    // A draft takes a decision once it has been on the stage a moment.
    const auto settled = [&] { return until([&] { return stage->draftSeen(); }); };
    ASSERT_FALSE(approvals.drafts().isEmpty());
    // The draft is chosen through the router, which brings it onto the stage. settled() comes
    // after that, as it asks about the draft the stage shows.
    router().setDraftId(approvals.drafts().constFirst().id);
    // Approving takes one draft away, editing none and rejecting one more. From 5 waiting, the
    // queue goes to 4, stays at 4 and ends at 3, which is the "waiting - 2" below.
    const qsizetype waiting = approvals.drafts().size();
    ASSERT_TRUE(settled());
    QTest::mouseClick(card("approveButton"), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return approvals.drafts().size() == waiting - 1; }));

    // The approved draft has left the queue, so the first one is now another.
    router().setDraftId(approvals.drafts().constFirst().id);
    ASSERT_TRUE(settled());
    QTest::mouseClick(card("editButton"), Qt::LeftButton);
    QDialog *stageEditing = dialog(QStringLiteral("editSheet"));
    ASSERT_NE(stageEditing, nullptr);
    stageEditing->findChild<QPlainTextEdit *>(QStringLiteral("draftEditor"))
        ->setPlainText(QStringLiteral("Edited on the stage."));
    QTest::mouseClick(
        shown<QAbstractButton>(QStringLiteral("saveButton"), stageEditing), Qt::LeftButton);
    // All waiting drafts are searched, as the edited one need not keep its place in the queue.
    ASSERT_TRUE(until([&] {
        return std::any_of(approvals.drafts().cbegin(), approvals.drafts().cend(),
            [](const PendingDraft &d) { return d.body == QStringLiteral("Edited on the stage."); });
    }));

    router().setDraftId(approvals.drafts().constFirst().id);
    ASSERT_TRUE(settled());
    QTest::mouseClick(card("rejectButton"), Qt::LeftButton);
    QDialog *stageRejecting = dialog(QStringLiteral("rejectSheet"));
    ASSERT_NE(stageRejecting, nullptr);
    // No reason is typed this time. Together with the rejection in the conversation, both ways are
    // covered: with a reason and without.
    QTest::mouseClick(shown<QAbstractButton>(QStringLiteral("confirmRejectButton"), stageRejecting),
        Qt::LeftButton);
    ASSERT_TRUE(until([&] { return approvals.drafts().size() == waiting - 2; }));

    // Each of these was asked for, and nothing the screens asked for went unanswered.
    ASSERT_TRUE(test::requestsSettled(network));
    const QSet<QString> made = callsMade();
    // Not every call here belongs to a step above: the crew and the reports, for example, are
    // asked for although the walk never goes to their sections.
    for (const char *call : {"GET /api/v1/me", "GET /api/v1/changes", "GET /api/v1/app/tickets",
             "GET /api/v1/app/tickets/search", "GET /api/v1/app/tickets/{id}",
             "GET /api/v1/app/tickets/{id}/assignable", "PATCH /api/v1/app/tickets/{id}",
             "POST /api/v1/app/tickets/{id}/reply", "POST /api/v1/app/tickets/{id}/request-contact",
             "POST /api/v1/app/tickets/{id}/reopen", "POST /api/v1/app/replies/{id}/retract",
             "POST /api/v1/app/tickets", "GET /api/v1/app/approvals/pending",
             "POST /api/v1/app/approvals/{id}/approve", "POST /api/v1/app/approvals/{id}/reject",
             "POST /api/v1/app/approvals/{id}/edit", "GET /api/v1/app/bounties",
             "GET /api/v1/app/auto-fund", "POST /api/v1/app/bounties",
             "GET /api/v1/app/inbox-forwarding", "GET /api/v1/app/install",
             "GET /api/v1/app/integrations", "GET /api/v1/app/kb/articles", "GET /api/v1/app/crew",
             "GET /api/v1/app/reports", "GET /api/v1/app/team"}) {
        EXPECT_TRUE(made.contains(QString::fromLatin1(call))) << call;
    }
    for (const QString &line : std::as_const(log)) {
        // The number after the last arrow. A line without one gives 0, which is outside 200 to 299
        // and so fails just as an error or a redirect does.
        const int status = line.section(QStringLiteral("-> "), -1).toInt();
        EXPECT_TRUE(status >= 200 && status < 300) << line.toStdString();
    }
}

// The settings pages' actions against the development service: each change shows after its
// reload, and every call is answered.
TEST_F(DevServiceWalkTest, EverySettingsActionIsAnswered)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    router().setSection(Section::settings);
    // The second argument is always null and serves only to name the page's type, since a lambda's
    // template argument can't be written plainly in a call. The page is made after the router
    // changes, so it is waited for; null comes back if it never appears.
    const auto page = [&]<typename Content>(SettingsPage which, Content *) {
        router().setSettingsPage(which);
        Content *content = nullptr;
        EXPECT_TRUE(until([&] { return (content = root->findChild<Content *>()) != nullptr; }))
            << rawValue(which).toStdString();
        return content;
    };
    // Waits for the write to end, then asks how it ended. A failed write stops the wait at once
    // and gives false, without using up the full time.
    const auto settled = [&](WriteState *state) {
        return until([&] { return !state->isBusy(); }) && state->error() == std::nullopt;
    };

    // The workspace: a new name reaches the member's record; the switches save.
    auto *workspace = page(SettingsPage::workspace, static_cast<WorkspaceContent *>(nullptr));
    ASSERT_NE(workspace, nullptr);
    // With the old name selected, the typed text replaces it; otherwise the two would run
    // together.
    workspace->nameField()->lineEdit()->selectAll();
    QTest::keyClicks(workspace->nameField()->lineEdit(), QStringLiteral("Harbor Tea"));
    workspace->saveBar()->button()->click();
    ASSERT_TRUE(settled(workspace->state()));
    // Checked in the session and not on the page: the save must have reached the record that the
    // rest of the program reads.
    ASSERT_TRUE(until([&] {
        return context->session().workspace()
            && context->session().workspace()->name == QStringLiteral("Harbor Tea");
    }));
    workspace->aiDraft()->control()->click();
    ASSERT_TRUE(settled(workspace->switchState()));
    // The public answers are a part of the workspace page that may come later than the rest, so
    // they are waited for before their switch is used.
    ASSERT_TRUE(until([&] { return workspace->findChild<PublicAnswersContent *>() != nullptr; }));
    auto *answers = workspace->findChild<PublicAnswersContent *>();
    answers->toggle()->control()->click();
    ASSERT_TRUE(settled(answers->state()));

    // The team: a role change, an invitation, and removing the member just invited.
    auto *team = page(SettingsPage::team, static_cast<TeamContent *>(nullptr));
    ASSERT_NE(team, nullptr);
    ASSERT_NE(team->roleMenu(102), nullptr);
    team->roleMenu(102)->menu()->findChild<QAction *>(QStringLiteral("makeAdmin"))->trigger();
    ASSERT_TRUE(settled(team->state()));
    // The menu is asked for again at each try, because reloading the team may build the rows anew.
    ASSERT_TRUE(until([&] { return team->roleMenu(102)->text() == QStringLiteral("Admin"); }));
    team->inviteButton()->click();
    InviteSheet *sheet = team->sheet();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->emailField()->lineEdit(), QStringLiteral("rosa@tolvane.test"));
    QTest::keyClicks(sheet->nameField()->lineEdit(), QStringLiteral("Rosa"));
    sheet->addButton()->click();
    // The sheet stays open after the invitation to show that it worked, and accept() closes it.
    // Only then is the count checked: 4 members and the new one make 5, and removing that one
    // makes 4 again.
    ASSERT_TRUE(until([&] { return sheet->isInvited(); }));
    sheet->accept();
    ASSERT_TRUE(until([&] { return team->countLabel()->text() == QStringLiteral("5 members"); }));
    // The member just invited is the last row.
    QToolButton *last = nullptr;
    // The new member's id isn't known here, so the row is found by its place. The loop runs to the
    // end and keeps the last menu.
    for (QToolButton *menu : team->findChildren<QToolButton *>(QStringLiteral("roleMenu")))
        last = menu;
    ASSERT_NE(last, nullptr);
    last->menu()->findChild<QAction *>(QStringLiteral("removeMember"))->trigger();
    ASSERT_TRUE(settled(team->state()));
    ASSERT_TRUE(until([&] { return team->countLabel()->text() == QStringLiteral("4 members"); }));

    // Devices: signing another device out.
    auto *devices = page(SettingsPage::devices, static_cast<DevicesContent *>(nullptr));
    ASSERT_NE(devices, nullptr);
    // Exactly two are expected, and the last is taken as the other device. Signing it out must
    // leave one.
    ASSERT_EQ(devices->shownDevices().size(), 2);
    const qint64 other = devices->shownDevices().last();
    devices->deviceRow(other)
        ->findChild<QAbstractButton *>(QStringLiteral("signOutDevice"))
        ->click();
    ASSERT_TRUE(until([&] {
        // The page is looked up again at each try, because the one held in `devices` may have been
        // replaced after the sign-out.
        auto *fresh = root->findChild<DevicesContent *>();
        return fresh && fresh->shownDevices().size() == 1;
    }));

    // Account and notifications.
    auto *account = page(SettingsPage::account, static_cast<AccountContent *>(nullptr));
    ASSERT_NE(account, nullptr);
    // Typed without selecting first, so the text is added to the name that is there. That makes a
    // change, and so gives the save something to send.
    QTest::keyClicks(account->nameField()->lineEdit(), QStringLiteral(" R."));
    account->saveBar()->button()->click();
    ASSERT_TRUE(settled(account->state()));
    auto *notifications
        = page(SettingsPage::notifications, static_cast<NotificationsContent *>(nullptr));
    ASSERT_NE(notifications, nullptr);
    // Both switches are clicked before the wait, so the second click may come while the first
    // one's save is still under way. The state must end idle and without an error.
    notifications->toggle(QStringLiteral("approvalNeeded"), false)->control()->click();
    notifications->toggle(QStringLiteral("newTicket"), true)->control()->click();
    ASSERT_TRUE(settled(notifications->state()));

    ASSERT_TRUE(test::requestsSettled(network));
    const QSet<QString> made = callsMade();
    // Reads and writes are both listed. A switch that changed only on the screen would leave its
    // PATCH out of the log and fail here.
    for (const char *call :
        {"GET /api/v1/app/branding", "PATCH /api/v1/app/branding", "GET /api/v1/app/public-answers",
            "PATCH /api/v1/app/public-answers", "GET /api/v1/app/team", "POST /api/v1/app/team",
            "PATCH /api/v1/app/team/{id}", "DELETE /api/v1/app/team/{id}",
            "GET /api/v1/app/team/devices", "DELETE /api/v1/app/team/devices/{id}",
            "GET /api/v1/app/account", "PATCH /api/v1/app/account", "GET /api/v1/app/notifications",
            "PATCH /api/v1/app/notifications"}) {
        EXPECT_TRUE(made.contains(QString::fromLatin1(call))) << call;
    }
    for (const QString &line : std::as_const(log)) {
        const int status = line.section(QStringLiteral("-> "), -1).toInt();
        EXPECT_TRUE(status >= 200 && status < 300) << line.toStdString();
    }
}

// The changelog and surveys sections: every action of their pages and editors is answered, and
// each change shows on the page and in the list.
TEST_F(DevServiceWalkTest, TheChangelogAndSurveysActionsAreAnswered)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    // Waits for the button to be visible before clicking. If it never is, the failure is recorded
    // under its name and nothing is clicked, so the step after it fails as well.
    const auto click = [&](const char *name, QWidget *in) {
        QAbstractButton *button = nullptr;
        const bool found = until([&] {
            button = shown<QAbstractButton>(QString::fromLatin1(name), in);
            return button != nullptr;
        });
        EXPECT_TRUE(found) << name;
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
    };
    // Accepts the deletion's question once it is visible. A failed ASSERT leaves only this lambda;
    // the caller then finds that its entry or survey was not deleted.
    const auto confirm = [&](QWidget *page) {
        TLConfirmDialog *asked = nullptr;
        ASSERT_TRUE(until([&] {
            asked = page->findChild<TLConfirmDialog *>(QStringLiteral("deleteConfirmation"));
            return asked && asked->isVisible();
        }));
        QTest::mouseClick(asked->confirmButton(), Qt::LeftButton);
    };

    router().setSection(Section::changelog);
    ChangelogList *changelog = nullptr;
    // The service starts with 6 entries. The walk adds one and deletes it again, so the list must
    // go from 6 to 7 and back to 6.
    ASSERT_TRUE(until([&] {
        changelog = root->findChild<ChangelogList *>();
        return changelog && changelog->entryRows().size() == 6;
    }));
    click("newEntryButton", changelog);
    // Taken right after the click with no wait, so the sheet must exist by the time the press has
    // been handled.
    auto *writing = qobject_cast<ChangelogEditor *>(changelog->editorSheet());
    ASSERT_NE(writing, nullptr);
    writing->titleField()->setText(QStringLiteral("Tea finder, improved"));
    writing->bodyField()->setText(QStringLiteral("## Better\n\nIt learns what you like."));
    QTest::mouseClick(writing->saveButton(), Qt::LeftButton);
    // The editor gives no id back. The save is known to have worked when the router points at the
    // new entry, which also opens its page.
    ASSERT_TRUE(until([&] { return router().changelogId().has_value(); }));
    ChangelogEntryPage *entry = nullptr;
    ASSERT_TRUE(until([&] {
        entry = root->findChild<ChangelogEntryPage *>();
        return entry && entry->isShowingEntry() && changelog->entryRows().size() == 7;
    }));
    // The same button publishes and takes back, so two presses go from draft to published and to
    // draft again. Each status is waited for before the next press.
    for (const char *status : {"published", "draft"}) {
        click("publishEntry", entry);
        ASSERT_TRUE(until([&] { return entry->entry()->status == QLatin1String(status); }));
    }
    click("editEntry", entry);
    ChangelogEditor *editing = entry->editorSheet();
    ASSERT_NE(editing, nullptr);
    editing->titleField()->setText(QStringLiteral("Tea finder, again"));
    QTest::mouseClick(editing->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return entry->entry()->title == u"Tea finder, again"; }));
    click("deleteEntry", entry);
    confirm(entry);
    // Deleting must do two things: clear the router's choice, so the page isn't left on an entry
    // that is gone, and take the row out of the list.
    ASSERT_TRUE(
        until([&] { return !router().changelogId() && changelog->entryRows().size() == 6; }));

    router().setSection(Section::surveys);
    SurveyList *surveys = nullptr;
    ASSERT_TRUE(until([&] {
        surveys = root->findChild<SurveyList *>();
        // The service starts with 3 surveys; the list must show 4 after the new one is saved and 3
        // after it is deleted.
        return surveys && surveys->surveyRows().size() == 3;
    }));
    click("newSurveyButton", surveys);
    auto *asking = qobject_cast<SurveyEditor *>(surveys->editorSheet());
    ASSERT_NE(asking, nullptr);
    asking->fields()->nameField()->setText(QStringLiteral("Packaging"));
    asking->fields()->questionField()->setText(QStringLiteral("How was the box?"));
    // Adds an empty prompt, which is then the first in promptFields(). The survey's main question
    // has its own field and isn't counted with these, so the saved survey must report a question
    // count of 1.
    asking->fields()->addQuestion();
    asking->fields()->promptFields().at(0)->setText(QStringLiteral("Anything broken?"));
    QTest::mouseClick(asking->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return router().surveyId().has_value(); }));
    SurveyPage *survey = nullptr;
    ASSERT_TRUE(until([&] {
        survey = root->findChild<SurveyPage *>();
        return survey && survey->isShowingSurvey() && surveys->surveyRows().size() == 4;
    }));
    EXPECT_EQ(survey->survey()->questionCount, 1);
    // The order is that of a survey's life, and each button is offered in the status the one
    // before it led to. click() waits for it to appear, so the steps can't be swapped.
    for (const auto &[button, status] :
        {std::pair{"goLive", "active"}, {"stopSurvey", "archived"}, {"backToDraft", "draft"}}) {
        click(button, survey);
        ASSERT_TRUE(until([&] { return survey->survey()->status == QLatin1String(status); }));
    }
    click("deleteSurvey", survey);
    confirm(survey);
    ASSERT_TRUE(until([&] { return !router().surveyId() && surveys->surveyRows().size() == 3; }));
    EXPECT_EQ(stores().grow().error(), std::nullopt);

    ASSERT_TRUE(test::requestsSettled(network));
    const QSet<QString> made = callsMade();
    // Only the reads and the creations are named here. Edits, status changes and deletions were
    // shown by the pages and row counts above, and the loop below checks how each logged call was
    // answered.
    for (const char *call : {"GET /api/v1/app/changelog", "POST /api/v1/app/changelog",
             "GET /api/v1/app/surveys", "POST /api/v1/app/surveys"})
        EXPECT_TRUE(made.contains(QString::fromLatin1(call))) << call;
    for (const QString &line : std::as_const(log)) {
        const int status = line.section(QStringLiteral("-> "), -1).toInt();
        EXPECT_TRUE(status >= 200 && status < 300) << line.toStdString();
    }
}

} // namespace dev_service_walk_test
} // namespace tolvane
