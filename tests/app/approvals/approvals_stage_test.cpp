#include "app/approvals/approvals_stage.h"

#include "app/approvals/approvals_view.h"
#include "app/approvals/approvals_widgets.h"
#include "app/approvals/queue_row.h"
#include "app/design/accessibility.h"
#include "app/design/fit.h"
#include "app/design/focus.h"
#include "app/design/keyboard.h"
#include "app/design/metrics.h"
#include "app/design/pane_states.h"
#include "app/design/read_caret.h"
#include "app/design/read_text.h"
#include "app/design/segmented.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/thread/draft_card.h"
#include "tests/app/approvals/approvals_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/bus_client.h"
#include "tests/support/listening_reader.h"
#include "tests/support/menu_retirement.h"
#include "tests/support/print_qt.h"
#include "tests/support/reader_on_bus.h"
#include "tests/support/wait.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtDBus/QDBusConnection>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <functional>

namespace tolvane {
namespace approvals_stage_test {

using test::FakeService;
using test::waitUntil;
using Reply = FakeService::Reply;
using Showing = ApprovalsStage::Showing;

// The first child of that name that shows: replaced content lingers hidden until deleted.
template <typename T> T *shown(QWidget &root, const QString &name = {})
{
    for (T *child : root.findChildren<T *>(name)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

// The stand-in parts with the program's draft card.
StageParts programParts();

class ApprovalsStageTest : public test::ApprovalsFixture {
protected:
    std::unique_ptr<ApprovalsStage> open()
    {
        auto stage = std::make_unique<ApprovalsStage>(
            store, contexts(), router, test::standInParts(), preferences);
        stage->resize(720, 700);
        stage->show();
        return stage;
    }
    void fill(int count)
    {
        for (int i = 1; i <= count; ++i)
            addDraft(100 + i, i, QStringLiteral("Reply %1").arg(i));
        test::await(store.load());
        service.clear();
    }
    QAbstractButton *button(ApprovalsStage &stage, qint64 draft, const char *name)
    {
        QWidget *card = shown<QWidget>(stage, QStringLiteral("draftCard-%1").arg(draft));
        return card ? card->findChild<QAbstractButton *>(name) : nullptr;
    }
    QString bubbleText(ApprovalsStage &stage)
    {
        for (auto *bubble : stage.findChildren<StageBubble *>()) {
            if (bubble->isVisible())
                return bubble->text();
        }
        return {};
    }
    QString emptyTitle(ApprovalsStage &stage)
    {
        for (auto *empty : stage.findChildren<EmptyStateView *>()) {
            if (empty->isVisible())
                return empty->titleLine()->accessibleName();
        }
        return {};
    }

    // Three drafts from `base` + 1 on; the second, "Where is my parcel?", is an outside agent's
    // answer to a bounty when `bounty` holds.
    void fillWithSecond(qint64 base, bool bounty)
    {
        pending.clear();
        addDraft(base + 1, 1, QStringLiteral("Order #4821 ships today."));
        addDraft(base + 2, 2, QStringLiteral("Your parcel is on its way."),
            bounty ? std::optional(QStringLiteral("x402:base:0x8f3Ca1e2b4D5967aB1c2d3E4f5A6b7C8d9"))
                   : std::nullopt);
        addDraft(base + 3, 3, QStringLiteral("Reply 3"));
        tickets[2].insert("subject", "Where is my parcel?");
        pending[1].insert("ticketSubject", "Where is my parcel?");
        test::await(store.load());
        service.clear();
    }
    static void activate(QWidget &window)
    {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The queue beside the stage in `window`, as the section shows them, shown.
    struct QueueAndStage {
        ApprovalsView *queue;
        ApprovalsStage *stage;
    };
    QueueAndStage showQueueAndStage(QWidget &window)
    {
        auto *row = new QHBoxLayout(&window);
        auto *queue = new ApprovalsView(store, router);
        row->addWidget(queue);
        auto *stage
            = new ApprovalsStage(store, contexts(), router, test::standInParts(), preferences);
        row->addWidget(stage, 1);
        window.resize(1100, 720);
        window.show();
        return {queue, stage};
    }
    // Three drafts, one with a bounty, in the queue beside the stage, shown with the keys in
    // the window.
    QueueAndStage showThreeDrafts(QWidget &window)
    {
        fillWithSecond(100, true);
        const QueueAndStage shown = showQueueAndStage(window);
        activate(window);
        EXPECT_TRUE(waitUntil([&] { return shown.queue->rows().size() == 3; }));
        return shown;
    }
    // Where keys go in the window: the focus, else the window.
    static QWidget *keyTarget(QWidget &window)
    {
        QWidget *focus = QApplication::focusWidget();
        return focus && focus->window() == window.window() ? focus : window.window();
    }
    static void approveKeys(QWidget &window)
    {
        QTest::keyClick(keyTarget(window), Qt::Key_Return, Qt::ControlModifier);
    }
    static void rejectKeys(QWidget &window)
    {
        QTest::keyClick(keyTarget(window), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // A key held down: the keyboard's repeat of its press.
    static void repeat(QWidget &window, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), true);
        QApplication::sendEvent(keyTarget(window), &press);
    }
    // The same as X sends it where the toolkit cannot tell: the key up and down again at the
    // same moment (`at`, in the events' milliseconds), neither marked as a repeat.
    static void repeatUnmarked(
        QWidget &window, Qt::Key key, Qt::KeyboardModifiers modifiers, quint64 at)
    {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        release.setTimestamp(at);
        QApplication::sendEvent(keyTarget(window), &release);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        press.setTimestamp(at);
        QApplication::sendEvent(keyTarget(window), &press);
    }
    // `count` drafts whose replies are taller than the stage at the larger text sizes.
    void fillTall(int count)
    {
        const QString tall = QStringLiteral("A reply of many lines.\n\n")
            + QStringLiteral("More of the answer, line after line.\n").repeated(14);
        for (int i = 1; i <= count; ++i)
            addDraft(100 + i, i, QStringLiteral("Reply %1. ").arg(i) + tall);
        test::await(store.load());
        service.clear();
    }
    // The text at `size` until what this returns goes.
    static auto textSize(TextSize::Case size)
    {
        TLTextSizeRoot::setTextSize(size);
        test::runQueued();
        return qScopeGuard([] {
            TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
            TLTextSizeRoot::instance().refresh();
            test::runQueued();
        });
    }
    // The queue and, beside it, the stage with the program's draft card, in `window`.
    ApprovalsStage *besideQueue(QWidget &window, ApprovalsView *&queue)
    {
        auto *row = new QHBoxLayout(&window);
        queue = new ApprovalsView(store, router);
        row->addWidget(queue);
        auto *stage = new ApprovalsStage(store, contexts(), router, programParts(), preferences);
        row->addWidget(stage, 1);
        return stage;
    }

    // The stage beside the queue as `besideQueue` makes them, in `window` of `size`, shown with
    // the keys in the window.
    ApprovalsStage *shownBesideQueue(
        QWidget &window, const QSize &size, ApprovalsView **queueOut = nullptr)
    {
        ApprovalsView *queue = nullptr;
        ApprovalsStage *stage = besideQueue(window, queue);
        if (queueOut)
            *queueOut = queue;
        window.resize(size);
        window.show();
        activate(window);
        return stage;
    }

    // "All drafts" beside the queue in `window` of `size`, from draft 101, shown with the keys in
    // the window.
    ApprovalsStage *allDraftsBesideQueue(QWidget &window, const QSize &size)
    {
        router.setDraftId(101);
        router.setApprovalsOneAtATime(false);
        return shownBesideQueue(window, size);
    }

    // The stage beside the queue (given to `queueOut` where asked) in a 1152x670 window, on draft
    // 101 with its decisions shown.
    void openDraft101(QWidget &window, ApprovalsStage *&stage, ApprovalsView **queueOut = nullptr)
    {
        test::await(store.load());
        service.clear();
        router.setDraftId(101);
        stage = shownBesideQueue(window, QSize(1152, 670), queueOut);
        ASSERT_TRUE(requestsSettled());
        ASSERT_TRUE(waitUntil([&] { return button(*stage, 101, "approveButton") != nullptr; }));
    }

    // Draft 101 with `reply` as its reply, opened as openDraft101 opens it: the stage, its pane
    // and the reply's text.
    struct OpenedReply {
        ApprovalsStage *stage = nullptr;
        QScrollArea *pane = nullptr;
        QWidget *reply = nullptr;
    };
    void openReply101(QWidget &window, const QString &reply, OpenedReply &opened)
    {
        pending.clear();
        service.clear();
        addDraft(101, 1, reply);
        ASSERT_NO_FATAL_FAILURE(openDraft101(window, opened.stage));
        opened.pane = shown<QScrollArea>(*opened.stage, "stageScroll");
        QWidget *card = shown<QWidget>(*opened.stage, "draftCard-101");
        opened.reply = card ? card->findChild<QWidget *>(QStringLiteral("draftText")) : nullptr;
        ASSERT_TRUE(opened.pane && opened.reply);
    }

    // The approve requests the service received.
    qsizetype approvals() const { return decisions().filter(QStringLiteral("approve")).size(); }

    // A reply's lines, each a paragraph of its own: "Line 1 of the answer.", …
    static QStringList answerLines(int count)
    {
        QStringList lines;
        for (int i = 1; i <= count; ++i)
            lines.append(QStringLiteral("Line %1 of the answer.").arg(i));
        return lines;
    }

    // Whether `heard` comes to say something that holds `words`.
    static bool comesToSay(const test::AccessibleEventLog &heard, const QString &words)
    {
        return waitUntil([&] {
            const QStringList spoken = heard.spoken();
            return std::any_of(spoken.cbegin(), spoken.cend(),
                [&](const QString &said) { return said.contains(words); });
        });
    }

    Defaults preferences = Defaults::inMemory();
};

TEST_F(ApprovalsStageTest, PositionTitleCustomerAndMessage)
{
    fill(7);
    router.setDraftId(103);
    auto stage = open();
    ASSERT_EQ(stage->showing(), Showing::stage);
    EXPECT_EQ(shown<QLabel>(*stage, "stagePosition")->text(), "3 / 7");
    auto *strip = shown<ProgressStrip>(*stage, "stageProgress");
    EXPECT_EQ(strip->count(), 7);
    EXPECT_EQ(strip->current(), 2);
    EXPECT_EQ(shown<QLabel>(*stage, "stageTitle")->text(), "Subject 3");
    EXPECT_EQ(shown<QLabel>(*stage, "stageTitle")->textFormat(), Qt::PlainText);
    // The title's text lines up with the rest of the column; the room for its focus ring lies
    // around it.
    const auto textLeft = [&](const QLabel *label) {
        return label->mapTo(stage.get(), label->contentsRect().topLeft()).x();
    };
    auto *title = shown<QLabel>(*stage, "stageTitle");
    EXPECT_EQ(textLeft(title), textLeft(shown<QLabel>(*stage, "stagePosition")));
    EXPECT_GE(title->contentsMargins().left(), 3);

    ASSERT_TRUE(waitUntil([&] { return bubbleText(*stage) == "Question of ticket 3"; }));
    EXPECT_EQ(shown<StageBubble>(*stage)->author(), "Customer 3");
    // A customer's name is read whole: a plain label that wraps rather than ends in "…".
    auto *customer = shown<QLabel>(*stage, "ticketCustomer");
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->text(), "Customer 3");
    EXPECT_EQ(customer->textFormat(), Qt::PlainText);
    EXPECT_NE(shown<QWidget>(*stage, "ticketSource"), nullptr);
    auto *card = shown<QWidget>(*stage, "draftCard-103");
    EXPECT_TRUE(card->property("bindsShortcuts").toBool());
    EXPECT_TRUE(card->property("stageStyle").toBool());
    EXPECT_EQ(card->findChild<QLabel *>("cardText")->text(), "Reply 3");
    EXPECT_EQ(service.requests().size(), 1); // the one thread
    EXPECT_EQ(service.last().path, "/api/v1/app/tickets/3");
}

// A customer's long e-mail (with its quoted history) on the stage, its copy menu open, while a
// teammate approves that draft elsewhere: the queue read again moves the stage on, and the menu
// goes with the message it stood on.
TEST_F(ApprovalsStageTest, AMessagesMenuGoesWhenADecisionElsewhereMovesTheStageOn)
{
    fill(2);
    QStringList lines;
    for (int i = 1; i <= 450; ++i)
        lines.append(QStringLiteral("Line %1 of the customer's e-mail.").arg(i));
    timelines[1] = QJsonArray{QJsonObject{{"id", 10}, {"type", "customer_message"},
        {"body", lines.join(u'\n')}, {"createdAt", "2024-05-01T10:00:00Z"}}};
    router.setDraftId(101);
    auto stage = open();
    ASSERT_TRUE(waitUntil([&] { return bubbleText(*stage).startsWith("Line 1 "); }));
    QWidget *message = shown<QWidget>(*stage, "customerMessageText");
    ASSERT_NE(message, nullptr);
    std::optional<QCoro::Task<>> reading;
    EXPECT_TRUE(test::goesWithItsOwner(
        message,
        [&] {
            const QPoint at = message->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, message->mapToGlobal(at));
            QApplication::sendEvent(message, &event);
        },
        [&] {
            pending.removeFirst(); // approved by a teammate
            reading.emplace(store.load());
        }));
    ASSERT_TRUE(reading);
    test::await(std::move(*reading));
}

TEST_F(ApprovalsStageTest, EmptyStages)
{
    auto stage = open();
    EXPECT_EQ(stage->showing(), Showing::emptyStage);
    EXPECT_EQ(emptyTitle(*stage), "All caught up");
    fill(2);
    router.setDraftId(999); // names no listed draft
    EXPECT_EQ(stage->showing(), Showing::emptyStage);
    EXPECT_EQ(emptyTitle(*stage), "Pick a draft");
}

// "All caught up" says that nothing waits, which only a read of the queue tells: while the queue
// loads (the service hanging, at first and again) and after a read that failed the stage says
// nothing; a read that finds the queue empty brings it.
TEST_F(ApprovalsStageTest, NoCaughtUpUntilAReadFindsTheQueueEmpty)
{
    auto stage = open();
    const QString pendingPath = QStringLiteral("/api/v1/app/approvals/pending");
    service.hold(QStringLiteral("GET"), pendingPath);
    auto hanging = store.load();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount() == 1; }));
    ASSERT_TRUE(store.isLoading());
    EXPECT_EQ(stage->showing(), Showing::emptyStage);
    EXPECT_EQ(emptyTitle(*stage), "");
    service.releaseHeld();
    test::await(std::move(hanging));
    EXPECT_EQ(emptyTitle(*stage), "All caught up");

    service.enqueueFor(pendingPath, Reply::error(503, "down", "The queue is resting."));
    test::await(store.load());
    ASSERT_TRUE(store.error().has_value());
    EXPECT_EQ(emptyTitle(*stage), "");
    test::await(store.load());
    EXPECT_EQ(emptyTitle(*stage), "All caught up");
    service.hold(QStringLiteral("GET"), pendingPath);
    auto again = store.load();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount() == 1; }));
    EXPECT_EQ(emptyTitle(*stage), "");
    service.releaseHeld();
    test::await(std::move(again));
    EXPECT_EQ(emptyTitle(*stage), "All caught up");
}

TEST_F(ApprovalsStageTest, ApprovingOnTheStageMovesToTheNeighbour)
{
    fill(3);
    router.setDraftId(102);
    auto stage = open();
    settle();
    QTest::mouseClick(button(*stage, 102, "approve"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router.draftId() == 103; }));
    EXPECT_EQ(test::draftIds(store.drafts()), (QList<qint64>{101, 103}));

    // The last one: the one before it, looked at once its customer's message is in place.
    ASSERT_TRUE(requestsSettled());
    settle();
    QTest::mouseClick(button(*stage, 103, "approve"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router.draftId() == 101; }));

    // The only one: nothing selected, "All caught up", which a screen reader hears too.
    ASSERT_TRUE(requestsSettled());
    settle();
    test::AccessibleEventLog events;
    QTest::mouseClick(button(*stage, 101, "approve"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return store.drafts().isEmpty(); }));
    EXPECT_EQ(router.draftId(), std::nullopt);
    EXPECT_EQ(emptyTitle(*stage), "All caught up");
    // What the last approval did is said with it, last: said apart, the one would cut the other.
    // "All caught up" is heard that once, not again as the empty stage comes.
    EXPECT_TRUE(waitUntil([&] { return events.spoken().contains("Approved. All caught up"); }))
        << events.spoken().join(", ").toStdString();
    EXPECT_EQ(events.spoken().last(), "Approved. All caught up");
    EXPECT_EQ(events.spoken().filter(QStringLiteral("caught up"), Qt::CaseInsensitive).size(), 1)
        << events.spoken().join(", ").toStdString();
    EXPECT_EQ(decisions(), (QStringList{"approve 102", "approve 103", "approve 101"}));
}

TEST_F(ApprovalsStageTest, ARefusedApprovalStillMovesOn)
{
    fill(1);
    router.setDraftId(101);
    auto stage = open();
    service.enqueueFor(
        "/api/v1/app/approvals/101/approve", Reply::error(403, "forbidden", "Not allowed to send"));
    settle();
    QTest::mouseClick(button(*stage, 101, "approve"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return store.error().has_value(); }));
    EXPECT_EQ(*store.error(), APIError::forbidden("forbidden", "Not allowed to send"));
    EXPECT_EQ(router.draftId(), std::nullopt);
    EXPECT_EQ(test::draftIds(store.drafts()), QList<qint64>{101});
    EXPECT_EQ(emptyTitle(*stage), "Pick a draft");
}

TEST_F(ApprovalsStageTest, RejectingWithAReasonMovesOnInBothModes)
{
    fill(3);
    router.setDraftId(101);
    auto stage = open();
    settle();
    QTest::mouseClick(button(*stage, 101, "reject"), Qt::LeftButton);
    auto *sheet = shown<QDialog>(*stage, "rejectSheet");
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(stage->rejecting()->id, 101);
    sheet->findChild<QLineEdit *>("reason")->setText("Wrong tone");
    QTest::mouseClick(sheet->findChild<QAbstractButton *>("confirm"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router.draftId() == 102; }));
    EXPECT_FALSE(stage->rejecting().has_value());
    EXPECT_EQ(decisionBody(101).value("reason").toString(), "Wrong tone");

    // "All drafts": the selection moves to the neighbour of the rejected draft too.
    router.setApprovalsOneAtATime(false);
    ASSERT_EQ(stage->showing(), Showing::allDrafts);
    ASSERT_TRUE(requestsSettled());
    settle();
    QTest::mouseClick(button(*stage, 102, "reject"), Qt::LeftButton);
    sheet = shown<QDialog>(*stage, "rejectSheet");
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QAbstractButton *>("confirm"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return store.drafts().size() == 1; }));
    EXPECT_EQ(router.draftId(), 103);
    EXPECT_EQ(decisionBody(102), QJsonObject()); // no reason typed
    EXPECT_EQ(decisions(), (QStringList{"reject 101", "reject 102"}));
}

// The parts the program hands the stage: its draft card.
StageParts programParts()
{
    StageParts parts = test::standInParts();
    parts.card = [](const DraftCardContent &content, QWidget *parent) -> QWidget * {
        auto *card = new DraftCard(content.source, content.timeText, content.text,
            content.style == DraftCardStyle::stage ? DraftCard::Style::stage
                                                   : DraftCard::Style::inline_,
            content.bindsShortcuts, content.onApprove, content.onEdit, content.onReject, parent);
        card->setDeciding(content.deciding);
        card->setSpokenDraft(content.spoken);
        return card;
    };
    return parts;
}

QString spokenName(QWidget *widget)
{
    QAccessibleInterface *face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}

// A listener hears which draft a card's button acts on before the button itself (Edit too): the
// ticket, the reply's start and what approving pays, in "All drafts" as Tab reaches a button and
// where the keys land after a decision, and on the stage at its title and buttons. The buttons'
// own titles follow whole.
TEST_F(ApprovalsStageTest, ADecisionButtonNamesItsDraftForAListener)
{
    fillWithSecond(100, true);
    router.setDraftId(101);
    router.setApprovalsOneAtATime(false);
    ApprovalsStage stage(store, contexts(), router, programParts(), preferences);
    stage.resize(720, 700);
    stage.show();
    activate(stage);
    const auto decisionButton = [&](qint64 draft, const char *name) -> QWidget * {
        QWidget *card = shown<QWidget>(stage, QStringLiteral("draftCard-%1").arg(draft));
        return card ? card->findChild<QWidget *>(name) : nullptr;
    };
    const QString kelo = QStringLiteral("Subject 1. Draft reply by KELO: Order #4821 ships today.");
    const QString paid = QStringLiteral(
        "Where is my parcel? Draft reply by an outside agent: Your parcel is on its way. "
        "Approving pays the agent from this ticket's reward.");
    struct Case {
        qint64 draft;
        const char *button;
        QString heard;
    };
    const Case cases[] = {
        {101, "approveButton", kelo + QStringLiteral(" Approve and send")},
        {101, "editButton", kelo + QStringLiteral(" Edit")},
        {101, "rejectButton", kelo + QStringLiteral(" Reject")},
        {102, "approveButton", paid + QStringLiteral(" Approve, send and pay")},
        {102, "editButton", paid + QStringLiteral(" Edit")},
        {102, "rejectButton", paid + QStringLiteral(" Reject")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(spokenName(decisionButton(c.draft, c.button)), c.heard)
            << c.draft << ' ' << c.button;

    // Each decision button is told apart from the others, and the places of cards not made yet
    // are nothing a listener stops at.
    EXPECT_EQ(test::accessibilityFindings(&stage), QStringList());

    // Tab from the first card's last button reaches the second's reply, then its Approve, named.
    decisionButton(101, "rejectButton")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), decisionButton(102, "draftText"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), decisionButton(102, "approveButton"));

    // The landing after a decision says the draft it lands on.
    settle();
    decisionButton(101, "approveButton")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return decisionButton(101, "approveButton") == nullptr; }));
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(QApplication::focusWidget(), decisionButton(102, "approveButton"));
    EXPECT_EQ(
        spokenName(QApplication::focusWidget()), paid + QStringLiteral(" Approve, send and pay"));

    // On the stage the title is the draft's first Tab stop, and says what approving pays too.
    router.setDraftId(102);
    router.setApprovalsOneAtATime(true);
    ASSERT_TRUE(waitUntil([&] { return shown<QWidget>(stage, "stageTitle") != nullptr; }));
    EXPECT_EQ(spokenName(shown<QWidget>(stage, "stageTitle")), paid);
    EXPECT_EQ(spokenName(decisionButton(102, "approveButton")),
        paid + QStringLiteral(" Approve, send and pay"));
}

// A queue of a real size: "All drafts" makes the cards near the view, not all at once, and the
// others as they near it. Tab goes on from card to card down the whole list, the end of the list
// scrolled to shows its cards, and a card made as it came takes no press before it has been in
// view half a second.
TEST_F(ApprovalsStageTest, AllDraftsMakesTheCardsNearTheView)
{
    constexpr int count = 40;
    fill(count);
    router.setDraftId(101);
    router.setApprovalsOneAtATime(false);
    auto stage = open();
    activate(*stage);
    auto *scroll = shown<QScrollArea>(*stage, "allDraftsScroll");
    ASSERT_NE(scroll, nullptr);
    QScrollBar *bar = scroll->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    const auto made = [&] {
        return stage->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^draftCard-")))
            .size();
    };
    EXPECT_GT(made(), 0);
    EXPECT_LT(made(), count / 2);
    const auto inView = [&](const QWidget *widget) {
        return widget && widget->isVisible()
            && scroll->viewport()->rect().intersects(
                QRect(widget->mapTo(scroll->viewport(), QPoint()), widget->size()));
    };
    // Every place in view shows its card.
    const auto placesInViewWithoutCard = [&] {
        QStringList missing;
        for (QWidget *entry : stage->findChildren<QWidget *>(
                 QRegularExpression(QStringLiteral("^allDraftsEntry-")))) {
            const QString id = entry->objectName().section(u'-', 1);
            if (inView(entry) && !entry->findChild<QWidget *>(QStringLiteral("draftCard-") + id))
                missing.append(id);
        }
        return missing;
    };
    EXPECT_EQ(placesInViewWithoutCard(), QStringList());

    // Tab through the list: every card's buttons in turn, none skipped, the keys never leaving it.
    button(*stage, 101, "approve")->setFocus(Qt::TabFocusReason);
    QList<int> reached{101};
    for (int press = 1; press < 3 * count; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && scroll->isAncestorOf(focus)) << "left the list after " << press;
        if (focus->objectName() == QLatin1String("approve"))
            reached.append(focus->parentWidget()->objectName().section(u'-', 1).toInt());
    }
    QList<int> expected;
    for (int id = 101; id <= 100 + count; ++id)
        expected.append(id);
    EXPECT_EQ(reached, expected);
    // The cards far above went again: what is made stays what is near the view.
    EXPECT_LT(made(), count / 2);

    // Back to the top, then straight to the end: the cards there are made and shown, each
    // draft's place where it was.
    QWidget *last
        = stage->findChild<QWidget *>(QStringLiteral("allDraftsEntry-%1").arg(100 + count));
    ASSERT_NE(last, nullptr);
    const QRect lastPlace = last->geometry();
    stage->setFocus();
    bar->setValue(0);
    ASSERT_TRUE(waitUntil([&] { return placesInViewWithoutCard().isEmpty(); }));
    EXPECT_TRUE(inView(button(*stage, 101, "approve")));
    EXPECT_LT(made(), count / 2);
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] {
        return bar->value() == bar->maximum() && placesInViewWithoutCard().isEmpty()
            && inView(button(*stage, 100 + count, "approve"));
    }));
    EXPECT_EQ(last->geometry(), lastPlace);
}

// "All drafts" made at a queue's size brings in a card only as it nears the view: one made as
// the list is scrolled to it takes no press before it has been in view half a second.
TEST_F(ApprovalsStageTest, ACardMadeAsTheListScrollsTakesNoPressBeforeItWasSeen)
{
    constexpr int count = 40;
    fill(count);
    router.setDraftId(101);
    router.setApprovalsOneAtATime(false);
    auto stage = open();
    activate(*stage);
    auto *scroll = shown<QScrollArea>(*stage, "allDraftsScroll");
    ASSERT_NE(scroll, nullptr);
    QScrollBar *bar = scroll->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    settle();
    ASSERT_EQ(
        stage->findChild<QWidget *>(QStringLiteral("draftCard-%1").arg(100 + count)), nullptr);
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return button(*stage, 100 + count, "approve") != nullptr; }));
    QCoreApplication::processEvents();
    QTest::mouseClick(button(*stage, 100 + count, "approve"), Qt::LeftButton);
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(decisions(), QStringList());
    settle();
    QTest::mouseClick(button(*stage, 100 + count, "approve"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return approvals() == 1; }));
    EXPECT_EQ(decisions(), QStringList{QStringLiteral("approve %1").arg(100 + count)});
}

TEST_F(ApprovalsStageTest, ApprovingFromAllDraftsStaysPut)
{
    fill(3);
    router.setDraftId(101);
    router.setApprovalsOneAtATime(false);
    auto stage = open();
    ASSERT_EQ(stage->showing(), Showing::allDrafts);
    // Three drafts fit the pane: the list shows no scroll bar.
    auto *scroll = shown<QScrollArea>(*stage, "allDraftsScroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(waitUntil([&] { return !scroll->verticalScrollBar()->isVisible(); }));
    auto *card = shown<QWidget>(*stage, "draftCard-102");
    EXPECT_FALSE(card->property("bindsShortcuts").toBool());
    EXPECT_FALSE(card->property("stageStyle").toBool());
    settle();
    QTest::mouseClick(button(*stage, 102, "approve"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return store.drafts().size() == 2; }));
    EXPECT_EQ(router.draftId(), 101);
    ASSERT_TRUE(waitUntil([&] { return button(*stage, 102, "approve") == nullptr; }));
    EXPECT_NE(button(*stage, 103, "approve"), nullptr);
    // The list shows no context: no thread was asked for beyond the selected draft's.
    for (const auto &request : service.requests())
        EXPECT_FALSE(request.path.startsWith("/api/v1/app/tickets/2"));
}

// In the list of all drafts the card below moves up into the place of an approved one: the second
// half of a double click lands on it, and must not approve a draft nobody looked at.
TEST_F(ApprovalsStageTest, ACardThatMovedUpTakesNoPressUntilItHasStoodStill)
{
    fill(3);
    router.setDraftId(101);
    router.setApprovalsOneAtATime(false);
    auto stage = open();
    ASSERT_EQ(stage->showing(), Showing::allDrafts);
    settle();
    QTest::mouseClick(button(*stage, 101, "approve"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return button(*stage, 101, "approve") == nullptr; }));
    ASSERT_TRUE(requestsSettled());
    EXPECT_FALSE(TLKeyboard::takesDecision(shown<QWidget>(*stage, "draftCard-102")));
    settle(TLKeyboard::seenMs - 1);
    // Edit decides nothing (it opens a sheet at once): only the decisions are held.
    for (const char *name : {"approve", "reject"})
        QTest::mouseClick(button(*stage, 102, name), Qt::LeftButton);
    EXPECT_FALSE(stage->rejecting().has_value());
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(decisions(), QStringList{"approve 101"});

    settle(1);
    EXPECT_TRUE(TLKeyboard::takesDecision(shown<QWidget>(*stage, "draftCard-102")));
    QTest::mouseClick(button(*stage, 102, "approve"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return store.drafts().size() == 1; }));
    EXPECT_EQ(decisions(), (QStringList{"approve 101", "approve 102"}));
}

// "All drafts", a card's approve button pressed by Return or Space twice: the first press
// approves that card, and the keys go on to the card that took its place, in view. The second
// press, 50 or 300 ms later, decides nothing where the decision left the focus; at 700 ms it may
// decide only the card in front of the person, never one scrolled out of view.
TEST_F(ApprovalsStageTest, ADoublePressInAllDraftsDecidesOnlyWhatIsInView)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        for (const int second : {50, 300}) {
            SCOPED_TRACE(testing::Message() << QTest::toString(key) << " at " << second << " ms");
            pending.clear();
            fill(6);
            router.setDraftId(101);
            router.setApprovalsOneAtATime(false);
            auto stage = open();
            activate(*stage);
            auto *scroll = shown<QScrollArea>(*stage, "allDraftsScroll");
            ASSERT_NE(scroll, nullptr);
            QScrollBar *bar = scroll->verticalScrollBar();
            ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
            // Down the list: the first cards are out of view above.
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
            const auto inView = [&](const QWidget *widget) {
                return widget
                    && scroll->viewport()->rect().contains(
                        QRect(widget->mapTo(scroll->viewport(), QPoint()), widget->size()));
            };
            ASSERT_FALSE(inView(button(*stage, 101, "approve")));
            ASSERT_TRUE(inView(button(*stage, 105, "approve")));
            button(*stage, 105, "approve")->setFocus(Qt::TabFocusReason);
            settle();

            const auto press = [&] { QTest::keyClick(QApplication::focusWidget(), key); };
            press();
            ASSERT_TRUE(waitUntil([&] { return button(*stage, 105, "approve") == nullptr; }));
            QCoreApplication::processEvents();
            ASSERT_TRUE(requestsSettled());
            EXPECT_EQ(decisions(), QStringList{"approve 105"});
            // The keys are on the card that took its place, in view.
            EXPECT_EQ(QApplication::focusWidget(), button(*stage, 106, "approve"));
            EXPECT_TRUE(inView(QApplication::focusWidget()));

            settle(second);
            press();
            settle(300 - second);
            press();
            ASSERT_TRUE(requestsSettled());
            EXPECT_EQ(decisions(), QStringList{"approve 105"});

            settle(400);
            press();
            ASSERT_TRUE(requestsSettled());
            for (const QString &decision : decisions()) {
                EXPECT_TRUE(decision == "approve 105" || decision == "approve 106")
                    << decision.toStdString() << " was out of view";
            }
        }
    }
}

// "All drafts" beside the queue: after a decision the keys are on the card that took the decided
// one's place, and they stay there while the list changes again as the reads after the decision
// bring it (a draft edited elsewhere, a new draft come): the queue's rows are made again, and
// take no focus that was put beside them.
TEST_F(ApprovalsStageTest, TheKeysStayOnTheNextCardWhileTheListChangesAgain)
{
    struct Change {
        const char *what;
        std::function<void(QList<QJsonObject> &)> change;
    };
    const Change changes[] = {
        {"a draft edited elsewhere",
            [](QList<QJsonObject> &drafts) { drafts.last().insert("body", "Reply edited"); }},
        {"a new draft",
            [this](QList<QJsonObject> &) { addDraft(105, 5, QStringLiteral("Reply 5")); }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        pending.clear();
        fill(4);
        router.setDraftId(101);
        router.setApprovalsOneAtATime(false);
        QWidget window;
        const auto [queue, stage] = showQueueAndStage(window);
        activate(window);
        ASSERT_TRUE(waitUntil([&] { return queue->rows().size() == 4; }));
        ASSERT_TRUE(requestsSettled());
        button(*stage, 102, "approve")->setFocus(Qt::TabFocusReason);
        settle();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return button(*stage, 102, "approve") == nullptr; }));
        ASSERT_TRUE(requestsSettled());
        ASSERT_EQ(decisions(), QStringList{"approve 102"});
        ASSERT_EQ(QApplication::focusWidget(), button(*stage, 103, "approve"));

        // The read after the decision finds the list changed once more.
        change.change(pending);
        test::await(store.load());
        test::runQueued();
        EXPECT_EQ(QApplication::focusWidget(), button(*stage, 103, "approve"));
        EXPECT_FALSE(queue->isAncestorOf(QApplication::focusWidget()))
            << "the keys went to the queue";
    }
}

TEST_F(ApprovalsStageTest, ApprovingTwiceQuicklySendsOneApproval)
{
    fill(3);
    router.setDraftId(101);
    auto stage = open();
    service.enqueueFor("/api/v1/app/approvals/101/approve", Reply::data("{}").after(250));
    settle();
    QAbstractButton *approve = button(*stage, 101, "approve");
    QTest::mouseClick(approve, Qt::LeftButton);
    // The card shows the approval under way, and a second press is not taken: the pane stays
    // on the draft.
    EXPECT_TRUE(store.isDeciding(101));
    EXPECT_TRUE(shown<QWidget>(*stage, "draftCard-101")->property("deciding").toBool());
    QTest::mouseClick(approve, Qt::LeftButton);
    EXPECT_EQ(router.draftId(), 101);
    ASSERT_TRUE(stage->currentDraft().has_value());
    EXPECT_EQ(stage->currentDraft()->id, 101);
    ASSERT_TRUE(waitUntil([&] { return store.drafts().size() == 2; }));
    ASSERT_TRUE(repliesRead());
    EXPECT_EQ(decisions(), QStringList{"approve 101"});
    EXPECT_EQ(router.draftId(), 102);
}

// While the service is asked about a decision on the stage, the next draft's stage is made
// ready behind it: nobody sees it, and no key, click or shortcut reaches it. Ctrl+Return and
// Ctrl+Shift+R meanwhile decide nothing; once the answer came, the next draft shows, counted
// without the decided one, and takes its decision once seen, as one built then would.
TEST_F(ApprovalsStageTest, TheNextStageWaitsUnseenWhileADecisionIsAsked)
{
    fill(3);
    router.setDraftId(101);
    auto stage = open();
    activate(*stage);
    ASSERT_TRUE(requestsSettled());
    service.enqueueFor("/api/v1/app/approvals/101/approve", Reply::data("{}").after(250));
    settle();
    approveKeys(*stage);
    ASSERT_TRUE(store.isDeciding(101));
    test::runQueued();
    for (int press = 0; press < 2; ++press) {
        settle();
        approveKeys(*stage);
        rejectKeys(*stage);
        test::runQueued();
    }
    EXPECT_EQ(shown<QWidget>(*stage, "draftCard-102"), nullptr);
    EXPECT_NE(shown<QWidget>(*stage, "draftCard-101"), nullptr);
    EXPECT_FALSE(store.isDeciding(102));
    EXPECT_FALSE(stage->rejecting().has_value());

    ASSERT_TRUE(
        waitUntil([&] { return router.draftId() == 102 && button(*stage, 102, "approve"); }));
    ASSERT_TRUE(waitUntil([&] { return bubbleText(*stage) == "Question of ticket 2"; }));
    EXPECT_EQ(shown<QLabel>(*stage, "stagePosition")->text(), "1 / 2");
    EXPECT_EQ(shown<QLabel>(*stage, "stageTitle")->text(), "Subject 2");
    EXPECT_FALSE(stage->draftSeen());
    settle();
    approveKeys(*stage);
    ASSERT_TRUE(waitUntil([&] { return router.draftId() == 103; }));
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(decisions(), (QStringList{"approve 101", "approve 102"}));
}

TEST_F(ApprovalsStageTest, ADecisionOutlivesItsPane)
{
    fill(2);
    router.setDraftId(101);
    auto stage = open();
    service.enqueueFor("/api/v1/app/approvals/101/approve", Reply::data("{}").after(200));
    settle();
    QTest::mouseClick(button(*stage, 101, "approve"), Qt::LeftButton);
    stage.reset();
    ASSERT_TRUE(waitUntil([&] { return store.drafts().size() == 1; }));
    EXPECT_EQ(router.draftId(), 102);
}

TEST_F(ApprovalsStageTest, ASlowContextIsOvertakenByAFastOne)
{
    fill(2);
    service.enqueueFor("/api/v1/app/tickets/1", threadReply(1).after(400));
    router.setDraftId(101);
    auto stage = open();
    ASSERT_TRUE(waitUntil([&] { return service.requests().size() == 1; }));
    router.setDraftId(102);
    ASSERT_TRUE(waitUntil([&] { return bubbleText(*stage) == "Question of ticket 2"; }));
    ASSERT_TRUE(repliesRead()); // the slow answer for ticket 1 arrives meanwhile
    EXPECT_EQ(bubbleText(*stage), "Question of ticket 2");
    EXPECT_EQ(shown<QLabel>(*stage, "ticketCustomer")->text(), "Customer 2");
    EXPECT_EQ(service.requests().size(), 2);
}

TEST_F(ApprovalsStageTest, TheContextFollowsTheTicketNotTheDraft)
{
    addDraft(101, 1);
    addDraft(102, 1);
    addDraft(103, std::nullopt);
    tickets[1].insert("customer", QJsonObject{{"email", "only@example.com"}});
    test::await(store.load());
    service.clear();
    router.setDraftId(101);
    auto stage = open();
    ASSERT_TRUE(waitUntil([&] { return !bubbleText(*stage).isEmpty(); }));
    EXPECT_EQ(shown<StageBubble>(*stage)->author(), "Customer");
    EXPECT_EQ(shown<QLabel>(*stage, "ticketCustomer")->text(), "only@example.com");
    // The second draft of the same ticket loads nothing.
    router.setDraftId(102);
    EXPECT_EQ(bubbleText(*stage), "Question of ticket 1");
    // A draft without a ticket: no button, no facts, no message.
    router.setDraftId(103);
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(shown<QWidget>(*stage, "openConversation"), nullptr);
    EXPECT_EQ(shown<QLabel>(*stage, "ticketCustomer"), nullptr);
    EXPECT_EQ(bubbleText(*stage), QString());
    EXPECT_EQ(service.requests().size(), 1);
}

TEST_F(ApprovalsStageTest, AFailedContextShowsItsProblem)
{
    fill(1);
    service.enqueueFor("/api/v1/app/tickets/1", Reply::error(500, "x", "Thread unavailable"));
    router.setDraftId(101);
    auto stage = open();
    ASSERT_TRUE(waitUntil([&] { return shown<QLabel>(*stage, "contextProblemText") != nullptr; }));
    EXPECT_EQ(shown<QLabel>(*stage, "contextProblemText")->text(),
        "Could not load the conversation this answers: Thread unavailable");
    EXPECT_EQ(shown<QLabel>(*stage, "ticketCustomer"), nullptr); // "waiting" alone
    EXPECT_NE(shown<QLabel>(*stage, "ticketWaiting"), nullptr);
}

TEST_F(ApprovalsStageTest, ModeIsAPreferenceAndKeepsTheSelection)
{
    fill(2);
    router.setDraftId(102);
    auto stage = open();
    QTest::mouseClick(
        stage->modeSwitch()->findChild<QAbstractButton *>("modeAllDrafts"), Qt::LeftButton);
    EXPECT_FALSE(router.approvalsOneAtATime());
    EXPECT_EQ(stage->showing(), Showing::allDrafts);
    EXPECT_EQ(preferences.boolean(ApprovalsStage::modeKey), false);
    QTest::mouseClick(
        stage->modeSwitch()->findChild<QAbstractButton *>("modeOneAtATime"), Qt::LeftButton);
    EXPECT_EQ(stage->showing(), Showing::stage);
    EXPECT_EQ(stage->currentDraft()->id, 102);

    // A new stage takes the saved mode.
    preferences.setBoolean(ApprovalsStage::modeKey, false);
    AppRouter fresh;
    ApprovalsStage again(store, contexts(), fresh, test::standInParts(), preferences);
    EXPECT_FALSE(fresh.approvalsOneAtATime());
    EXPECT_EQ(again.showing(), Showing::allDrafts);
}

TEST_F(ApprovalsStageTest, EditingKeepsTheSelectionAndShowsTheNewText)
{
    fill(2);
    router.setDraftId(102);
    auto stage = open();
    settle();
    QTest::mouseClick(button(*stage, 102, "edit"), Qt::LeftButton);
    auto *sheet = shown<QDialog>(*stage, "editSheet");
    ASSERT_NE(sheet, nullptr);
    sheet->findChild<QPlainTextEdit *>("text")->setPlainText("Better reply");
    QTest::mouseClick(sheet->findChild<QAbstractButton *>("confirm"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        QWidget *card = shown<QWidget>(*stage, "draftCard-102");
        return card && card->isVisible()
            && card->findChild<QLabel *>("cardText")->text() == "Better reply";
    }));
    EXPECT_EQ(router.draftId(), 102);
}

TEST_F(ApprovalsStageTest, OpenConversationGoesToTheInbox)
{
    fill(1);
    router.setSection(Section::approvals);
    router.setDraftId(101);
    auto stage = open();
    QTest::mouseClick(shown<QAbstractButton>(*stage, "openConversation"), Qt::LeftButton);
    EXPECT_EQ(router.section(), Section::inbox);
    EXPECT_EQ(router.ticketId(), 1);
}

TEST_F(ApprovalsStageTest, NarrowStageStacksTheTicketLine)
{
    fill(1);
    router.setDraftId(101);
    auto stage = open();
    auto *line = shown<TLFit>(*stage, "ticketLine");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->indexForWidth(560), 0);
    EXPECT_EQ(line->indexForWidth(120), 1);
}

// A press acts only on a draft the person has seen. After a decision the next draft comes on the
// stage; a second Ctrl+Return 100 ms later (or any press of its keys and buttons within half a
// second) does nothing, is not kept for later, and never approves an outside agent's draft,
// which would pay its bounty. Once the draft has been shown half a second it is decided as
// quickly as the person likes.
TEST_F(ApprovalsStageTest, TheNextDraftTakesNoPressUntilItHasBeenSeen)
{
    for (const bool bounty : {false, true}) {
        SCOPED_TRACE(bounty ? "outside agent" : "KELO");
        const qint64 base = bounty ? 200 : 100;
        fillWithSecond(base, bounty);
        router.setDraftId(base + 1);
        auto stage = open();
        activate(*stage);
        settle();
        approveKeys(*stage);
        ASSERT_TRUE(waitUntil(
            [&] { return router.draftId() == base + 2 && button(*stage, base + 2, "approve"); }));
        // Come whole: its customer's message is in place above it.
        ASSERT_TRUE(requestsSettled());
        EXPECT_EQ(shown<QWidget>(*stage, QStringLiteral("draftCard-%1").arg(base + 2))
                      ->property("outsideAgent")
                      .toBool(),
            bounty);
        EXPECT_FALSE(stage->draftSeen());

        settle(100);
        approveKeys(*stage);
        settle(200);
        approveKeys(*stage);
        rejectKeys(*stage);
        settle(199);
        for (const char *name : {"approve", "reject"})
            QTest::mouseClick(button(*stage, base + 2, name), Qt::LeftButton);
        EXPECT_FALSE(stage->rejecting().has_value());
        EXPECT_FALSE(store.isDeciding(base + 2));
        ASSERT_TRUE(requestsSettled());
        EXPECT_EQ(decisions(), QStringList{QStringLiteral("approve %1").arg(base + 1)});
        EXPECT_EQ(router.draftId(), base + 2);

        // Half a second on the stage: the next press decides, at once.
        settle(1);
        EXPECT_TRUE(stage->draftSeen());
        approveKeys(*stage);
        ASSERT_TRUE(waitUntil([&] { return router.draftId() == base + 3; }));
        EXPECT_EQ(decisions(),
            (QStringList{QStringLiteral("approve %1").arg(base + 1),
                QStringLiteral("approve %1").arg(base + 2)}));
    }
}

// Ctrl+Return held down approves one draft: the keyboard's repeats, marked as such or sent as X
// sends them when the toolkit cannot tell (up and down at the same moment), reach neither the
// next draft nor, for an outside agent's, its payment, however long the key is held;
// Ctrl+Shift+R held opens nothing. A new press after the key went up decides the draft shown.
TEST_F(ApprovalsStageTest, AHeldKeyDecidesOnce)
{
    for (const bool bounty : {false, true}) {
        SCOPED_TRACE(bounty ? "outside agent" : "KELO");
        const qint64 base = bounty ? 200 : 100;
        fillWithSecond(base, bounty);
        router.setDraftId(base + 1);
        auto stage = open();
        activate(*stage);
        settle();
        QTest::keyPress(keyTarget(*stage), Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return router.draftId() == base + 2; }));
        // Held for over a second, repeating every 40 ms.
        for (int held = 0; held < 30; ++held) {
            settle(40);
            if (held % 3 == 2)
                repeatUnmarked(*stage, Qt::Key_Return, Qt::ControlModifier, 10'000 + held * 40);
            else
                repeat(*stage, Qt::Key_Return, Qt::ControlModifier);
        }
        QTest::keyRelease(keyTarget(*stage), Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(requestsSettled());
        EXPECT_EQ(approvals(), 1);
        EXPECT_EQ(decisions(), QStringList{QStringLiteral("approve %1").arg(base + 1)});
        EXPECT_EQ(router.draftId(), base + 2);
        for (int held = 0; held < 5; ++held)
            repeat(*stage, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FALSE(stage->rejecting().has_value());

        // The stage shown as it stands now (its context came meanwhile) for a moment.
        settle();
        approveKeys(*stage);
        ASSERT_TRUE(waitUntil([&] { return approvals() == 2; }));
        EXPECT_EQ(decisions().last(), QStringLiteral("approve %1").arg(base + 2));
    }
}

// The approval of the draft on the stage held by the service: a Return on its Approve, and its
// Ctrl+Return, each say once why nothing happens, and the draft is approved once.
TEST_F(ApprovalsStageTest, APressWhileTheApprovalIsAskedSaysWhyOnce)
{
    addDraft(101, 1, QStringLiteral("Order #4821 ships today."));
    addDraft(102, 2, QStringLiteral("Reply 2"));
    QWidget window;
    ApprovalsStage *stage = nullptr;
    ASSERT_NO_FATAL_FAILURE(openDraft101(window, stage));
    service.hold(QStringLiteral("POST"), QStringLiteral("/api/v1/app/approvals/101/approve"));
    settle();
    QWidget *approve = button(*stage, 101, "approveButton");
    approve->setFocus(Qt::TabFocusReason);
    QTest::keyClick(approve, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount() == 1; }));
    // Long past any moment a landing holds the keys: only the approval under way refuses.
    settle(2'000);
    ASSERT_EQ(QApplication::focusWidget(), approve);
    const auto press = [&](const char *how, const std::function<void()> &keys) {
        SCOPED_TRACE(how);
        test::AccessibleEventLog heard;
        keys();
        test::runQueued();
        EXPECT_EQ(heard.spoken().filter(QStringLiteral("already asked of the service")).size(), 1)
            << heard.spoken().join(" | ").toStdString();
    };
    press("Return", [&] { QTest::keyClick(approve, Qt::Key_Return); });
    press("Ctrl+Return", [&] { approveKeys(window); });
    service.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return store.drafts().size() == 1; }));
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(decisions(), QStringList{"approve 101"});
}

// A click on Approve a moment after a row was clicked, the customer's message having come above
// the draft since (a slow service): refused, and why stands beside Approve, said too, until it
// could be read, though the draft's half second is up meanwhile; pressed again, it approves.
TEST_F(ApprovalsStageTest, AClickRefusedAfterARowsClickShowsWhyUntilRead)
{
    // The press refused: a click, or Ctrl+Return whose release comes once the reason went (the
    // release of the refused key is no act of the person's after reading).
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Ctrl+Return, released later" : "a click");
        pending.clear();
        addDraft(101, 1, QStringLiteral("Order #4821 ships today."));
        addDraft(102, 2, QStringLiteral("Your parcel is on its way."));
        test::await(store.load());
        QWidget window;
        ApprovalsStage *stage = nullptr;
        ApprovalsView *queue = nullptr;
        ASSERT_NO_FATAL_FAILURE(openDraft101(window, stage, &queue));
        ASSERT_EQ(queue->rows().size(), 2);
        settle();

        service.hold(QStringLiteral("GET"), QStringLiteral("/api/v1/app/tickets/2"));
        QTest::mouseClick(queue->rows().at(1), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return button(*stage, 102, "approveButton") != nullptr; }));
        settle(250);
        service.releaseHeld();
        ASSERT_TRUE(
            waitUntil([&] { return shown<QWidget>(*stage, "customerMessage") != nullptr; }));
        ASSERT_TRUE(requestsSettled());
        settle(300);

        QAbstractButton *approve = button(*stage, 102, "approveButton");
        ASSERT_NE(approve, nullptr);
        // A person who reads the screen, no screen reader running.
        test::AccessibleEventLog heard(test::AccessibleEventLog::Reader::absent);
        if (byKey)
            QTest::keyPress(keyTarget(window), Qt::Key_Return, Qt::ControlModifier);
        else
            QTest::mouseClick(approve, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !heard.spoken().isEmpty(); }));
        const QString words = heard.spoken().constFirst();
        // Come, or its reply read, a moment ago: the message came above it meanwhile.
        EXPECT_TRUE(words.contains(QStringLiteral("Press again"))) << words.toStdString();
        const QPointer<QWidget> note = window.findChild<QWidget *>(QStringLiteral("pressRefusal"));
        ASSERT_TRUE(note && note->isVisible());
        EXPECT_EQ(note->findChild<QLabel *>(QStringLiteral("pressRefusalText"))->text(), words);

        // The draft's half second is up, and then two seconds more: the words still stand as
        // the note looks again (the window's height changed under it).
        for (const int later : {200, 2'000}) {
            SCOPED_TRACE(later);
            settle(later);
            EXPECT_TRUE(stage->draftSeen());
            if (byKey && later == 200)
                QTest::keyRelease(keyTarget(window), Qt::Key_Return, Qt::ControlModifier);
            window.resize(window.width(), window.height() + 1);
            test::runQueued();
            EXPECT_TRUE(note && note->isVisible());
        }
        // Long past the time its words take to read, they go.
        settle(10'000);
        EXPECT_TRUE(waitUntil([&] { return !note; }));

        QTest::mouseClick(approve, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return approvals() == 1; }));
        EXPECT_EQ(decisions(), QStringList{"approve 102"});
        service.clear();
    }
}

// "All drafts" binds no decision key (each card's own buttons decide there): with the keys on a
// card's Approve, Ctrl+Shift+R and Ctrl+Return decide nothing and say so once, naming the button
// that does.
TEST_F(ApprovalsStageTest, ADecisionKeyInAllDraftsSaysWhichButtonDecides)
{
    fill(3);
    QWidget window;
    ApprovalsStage *stage = allDraftsBesideQueue(window, QSize(1152, 670));
    ASSERT_TRUE(waitUntil([&] { return button(*stage, 102, "approveButton") != nullptr; }));
    ASSERT_TRUE(requestsSettled());
    settle();
    button(*stage, 102, "approveButton")->setFocus(Qt::TabFocusReason);
    struct KeyCase {
        const char *keys;
        std::function<void()> press;
        const char *said;
    };
    const KeyCase cases[] = {
        {"Ctrl+Shift+R", [&] { rejectKeys(window); },
            "Ctrl+Shift+R decides only in \u201COne at a time\u201D. Here, press the draft's own "
            "Reject."},
        {"Ctrl+Return", [&] { approveKeys(window); },
            "Ctrl+Return decides only in \u201COne at a time\u201D. Here, press the draft's own "
            "Approve."},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.keys);
        settle();
        test::AccessibleEventLog heard;
        c.press();
        test::runQueued();
        EXPECT_EQ(heard.spoken().filter(QString::fromUtf8(c.said)).size(), 1)
            << heard.spoken().join(" | ").toStdString();
        EXPECT_FALSE(stage->rejecting().has_value());
    }
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(decisions(), QStringList());
}

// The same through a screen reader's late copies, the bridge holding each key back and sending it
// on without its time, tens to hundreds of milliseconds behind: one approval, of the draft shown
// when the key went down, none of the next (paid, for an outside agent's); a press after the key
// went up decides the draft then shown.
TEST_F(ApprovalsStageTest, AHeldKeyDecidesOnceThroughAReadersLateCopies)
{
    for (const bool bounty : {false, true}) {
        SCOPED_TRACE(bounty ? "outside agent" : "KELO");
        const qint64 base = bounty ? 200 : 100;
        fillWithSecond(base, bounty);
        router.setDraftId(base + 1);
        auto stage = open();
        activate(*stage);
        settle();
        clock.hold(
            keyTarget(*stage), Qt::Key_Return, Qt::ControlModifier, 2000,
            [&] { ASSERT_TRUE(requestsSettled()); }, test::KeyboardClock::Through::reader);
        ASSERT_TRUE(waitUntil([&] { return router.draftId() == base + 2; }));
        ASSERT_TRUE(requestsSettled());
        EXPECT_EQ(decisions(), QStringList{QStringLiteral("approve %1").arg(base + 1)});

        settle();
        approveKeys(*stage);
        ASSERT_TRUE(waitUntil([&] { return approvals() == 2; }));
        EXPECT_EQ(decisions().last(), QStringLiteral("approve %1").arg(base + 2));
    }
}

// The way through the queue by keys: Return on a row opens the draft, Ctrl+Return approves it.
// The keys reach the next draft's title, read as that draft (its title, who drafted it and the
// reply): not its approve button, not a row of the queue; then the screen reader hears
// "Approved", after the landing, which said first would bury it. A rejection through its sheet
// ends the same way, never on the window around the pane.
TEST_F(ApprovalsStageTest, AfterADecisionTheKeysReachTheNextDraftsTitle)
{
    QWidget window;
    const auto [queue, stage] = showThreeDrafts(window);
    ASSERT_EQ(queue->rows().size(), 3);

    QStringList heard;
    const auto unwatch = qScopeGuard([] { TLAccessible::setEventWatcher({}); });
    TLAccessible::setEventWatcher([&](QWidget *widget, QAccessible::Event, const QString &name) {
        if (widget->objectName() == QLatin1String("tlAnnouncement"))
            heard.append(QStringLiteral("said ") + name);
    });
    const auto focused = [&](QWidget *widget) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        heard.append(
            QStringLiteral("focus ") + widget->objectName() + u' ' + face->text(QAccessible::Name));
    };
    QObject::connect(qApp, &QApplication::focusChanged, &window, [&](QWidget *, QWidget *now) {
        if (now)
            focused(now);
    });

    queue->row(101)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(queue->row(101), Qt::Key_Return);
    ASSERT_EQ(router.draftId(), 101);
    ASSERT_TRUE(requestsSettled());
    settle();
    heard.clear();
    approveKeys(window);
    ASSERT_TRUE(waitUntil([&] { return router.draftId() == 102 && approvals() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return heard.contains("said Approved"); }));
    EXPECT_EQ(heard,
        (QStringList{"focus stageTitle Where is my parcel? Draft reply by an outside agent: Your "
                     "parcel is on its way. Approving pays the agent from this ticket's reward.",
            "said Approved"}));
    QWidget *title = QApplication::focusWidget();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(stage->isAncestorOf(title));
    EXPECT_EQ(qobject_cast<QLabel *>(title)->text(), "Where is my parcel?");
    EXPECT_TRUE(TLFocus::visible(title));
    EXPECT_GT(test::focusRingPixels(title), 40);

    // Rejected through the sheet: the keys were on the title before it opened. As the sheet
    // closes no window has the keys until the desktop gives them back to the main one, while the
    // next draft comes and its conversation arrives: the keys come back to its title.
    ASSERT_TRUE(requestsSettled());
    settle();
    heard.clear();
    rejectKeys(window);
    auto *sheet = shown<QDialog>(*stage, "rejectSheet");
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QAbstractButton *>("confirm"), Qt::LeftButton);
    QApplication::setActiveWindow(nullptr);
    ASSERT_TRUE(waitUntil([&] { return router.draftId() == 103 && approvals() == 1; }));
    ASSERT_EQ(decisions().last(), "reject 102");
    ASSERT_TRUE(waitUntil([&] { return bubbleText(*stage) == "Question of ticket 3"; }));
    activate(window);
    ASSERT_TRUE(waitUntil([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && stage->isAncestorOf(focus) && focus->isVisible();
    }));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "stageTitle");
    ASSERT_GE(heard.size(), 2);
    EXPECT_EQ(heard.mid(heard.size() - 2),
        (QStringList{
            "said Rejected", "focus stageTitle Subject 3. Draft reply by KELO: Reply 3."}));
}

// Return or Space where the keys landed after a decision (the next draft's title) decides nothing,
// and the person hears so and where the deciding buttons are; a key held there says it once.
TEST_F(ApprovalsStageTest, APressOnTheTitleTheKeysLandedOnIsAnswered)
{
    QWidget window;
    const auto [queue, stage] = showThreeDrafts(window);
    ASSERT_EQ(queue->rows().size(), 3);
    queue->row(101)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(queue->row(101), Qt::Key_Return);
    ASSERT_TRUE(requestsSettled());
    settle();
    approveKeys(window);
    ASSERT_TRUE(waitUntil([&] { return router.draftId() == 102 && approvals() == 1; }));
    ASSERT_TRUE(waitUntil([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && focus->objectName() == QLatin1String("stageTitle");
    }));
    QWidget *title = QApplication::focusWidget();
    const QString said = "Where is my parcel? is the draft's title and decides nothing. Its "
                         "buttons follow: press Tab to reach them.";

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        test::AccessibleEventLog heard;
        QTest::keyClick(title, key);
        EXPECT_TRUE(waitUntil([&] { return heard.spoken().contains(said); }))
            << heard.spoken().join(" / ").toStdString();
        EXPECT_EQ(heard.spoken().count(said), 1);
    }
    test::AccessibleEventLog heard;
    QTest::keyPress(title, Qt::Key_Return);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(title, &repeat);
    QTest::keyRelease(title, Qt::Key_Return);
    // One press handed on twice, as the accessibility bridge may: said once.
    for (int copy = 0; copy < 2; ++copy) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        press.setTimestamp(4242);
        QApplication::sendEvent(title, &press);
    }
    ASSERT_TRUE(waitUntil([&] { return heard.spoken().count(said) == 2; }));
    test::runQueued();
    EXPECT_EQ(heard.spoken().count(said), 2) << "the held key and the press handed on twice";
    EXPECT_EQ(approvals(), 1);
    EXPECT_EQ(QApplication::focusWidget(), title);
}

// After a decision in a list the keys land on what took the decided draft's place, never on the
// window's first control (the sidebar's toggle here): in "All drafts" on the next card's Approve
// (the one before it at the end of the list) after a rejection through the sheet, whose Reject
// waits disabled under the keys meanwhile; on the stage on the next draft's title; in the queue
// on the row of the draft that came in its place, for a draft decided elsewhere (its
// conversation). What was decided is said after that landing.
TEST_F(ApprovalsStageTest, AfterADecisionTheKeysLandOnWhatTookTheDraftsPlace)
{
    struct Case {
        const char *what;
        bool oneAtATime;
        qint64 decided;
        const char *keysOn; // the button the keys are on, or "row" for the queue's row
        qint64 landsOn;
    };
    const Case cases[] = {
        {"all drafts, a card in the middle", false, 102, "rejectButton", 103},
        {"all drafts, the last card", false, 103, "rejectButton", 102},
        {"the stage", true, 102, "rejectButton", 103},
        {"the queue", true, 102, "row", 103},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pending.clear();
        fill(3);
        router.setDraftId(c.decided);
        router.setApprovalsOneAtATime(c.oneAtATime);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *toggle = new QPushButton(QStringLiteral("Hide sidebar"));
        toggle->setObjectName(QStringLiteral("sidebarToggle"));
        column->addWidget(toggle);
        auto *row = new QHBoxLayout;
        column->addLayout(row, 1);
        auto *queue = new ApprovalsView(store, router);
        row->addWidget(queue);
        auto *stage = new ApprovalsStage(store, contexts(), router, programParts(), preferences);
        row->addWidget(stage, 1);
        window.resize(1100, 720);
        window.show();
        activate(window);
        ASSERT_TRUE(waitUntil([&] { return queue->rows().size() == 3; }));
        ASSERT_TRUE(requestsSettled());
        settle();
        test::AccessibleEventLog heard;

        if (QLatin1String(c.keysOn) == QLatin1String("row")) {
            queue->row(c.decided)->setFocus(Qt::TabFocusReason);
            test::await(store.reject(c.decided, std::nullopt));
        } else {
            QWidget *pressed = button(*stage, c.decided, c.keysOn);
            ASSERT_NE(pressed, nullptr);
            pressed->setFocus(Qt::TabFocusReason);
            QTest::keyClick(pressed, Qt::Key_Space);
            auto *sheet = shown<QDialog>(*stage, "rejectSheet");
            ASSERT_NE(sheet, nullptr);
            // The desktop gives the keys back to the window as the sheet closes, before the
            // service answers.
            service.enqueueFor(QStringLiteral("/api/v1/app/approvals/%1/reject").arg(c.decided),
                Reply::data("{}").after(200));
            QTest::mouseClick(sheet->findChild<QAbstractButton *>("confirm"), Qt::LeftButton);
            activate(window);
        }
        ASSERT_TRUE(waitUntil([&] {
            return decisions().contains(QStringLiteral("reject %1").arg(c.decided))
                && !queue->row(c.decided);
        }));
        ASSERT_TRUE(requestsSettled());
        test::runQueued();

        // The window's own focus: the keys it gives back once it is active again.
        QWidget *focus = window.focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_NE(focus, toggle) << "the keys went round to the window's first control";
        if (QLatin1String(c.keysOn) == QLatin1String("row"))
            EXPECT_EQ(focus, queue->row(c.landsOn));
        else if (c.oneAtATime)
            EXPECT_EQ(focus->objectName(), "stageTitle");
        else
            EXPECT_EQ(focus, button(*stage, c.landsOn, "approveButton"));
        EXPECT_EQ(router.draftId(), c.landsOn);
        // Heard once the keys stand where they landed: the landing, then the confirmation.
        if (QLatin1String(c.keysOn) != QLatin1String("row")) {
            ASSERT_TRUE(waitUntil([&] { return heard.spoken().contains("Rejected"); }));
            const QStringList told = heard.told();
            const qsizetype said = told.indexOf("said Rejected");
            const QString landed = QStringLiteral("focus Subject %1.").arg(c.landsOn - 100);
            EXPECT_TRUE(std::any_of(told.cbegin(), told.cbegin() + said, [&](const QString &each) {
                return each.startsWith(landed);
            })) << told.join(" / ").toStdString();
        }
    }
}

// What the section shows of its queue, read alike from the queue list and the stage beside it.
struct SectionPicture {
    QString subtitle;
    // Each row in order: its draft, title, preview, age, what a listener hears, and the current.
    QStringList rows;
    // One at a time: where the draft stands, its title and what a listener hears of it, the
    // ticket's customer, the customer's message and the card with its Approve's name.
    QStringList stage;
    // "All drafts": the drafts in order; each filled entry's title and its Approve's name.
    QList<qint64> entries;
    QMap<qint64, QString> filled;
    // The row the keys land on in the queue.
    QString landsOn;
};

SectionPicture pictureOf(ApprovalsView &queue, ApprovalsStage &stage)
{
    SectionPicture picture;
    picture.subtitle = queue.subtitle();
    for (QueueRow *row : queue.rows())
        picture.rows.append(QStringList{QString::number(row->draftId()), row->title(),
            row->preview(), row->age(), row->accessibleName(), row->accessibleDescription(),
            row->isCurrent() ? QStringLiteral("current") : QString()}
                                .join(QStringLiteral(" | ")));
    const auto text = [&](const QString &name) {
        const QLabel *label = shown<QLabel>(stage, name);
        return label ? label->text() : QStringLiteral("(none)");
    };
    const auto approveName = [](QWidget *within) {
        QWidget *approve = within ? within->findChild<QWidget *>("approveButton") : nullptr;
        return approve ? spokenName(approve) : QStringLiteral("(no card)");
    };
    if (stage.showing() == ApprovalsStage::Showing::stage) {
        const auto *strip = shown<ProgressStrip>(stage, "stageProgress");
        const std::optional<PendingDraft> draft = stage.currentDraft();
        picture.stage = QStringList{text("stagePosition"),
            strip ? QStringLiteral("%1 of %2").arg(strip->current()).arg(strip->count())
                  : QStringLiteral("(no strip)"),
            text("stageTitle"), spokenName(shown<QWidget>(stage, "stageTitle")),
            text("ticketCustomer"), text("customerMessageText"),
            approveName(draft ? shown<QWidget>(stage, QStringLiteral("draftCard-%1").arg(draft->id))
                              : nullptr)};
    }
    if (auto *list = shown<QWidget>(queue, "queueList"); list && TLKeyboard::land(list)) {
        const auto *row = qobject_cast<const QueueRow *>(list->window()->focusWidget());
        picture.landsOn = row ? row->title() : QStringLiteral("(no row)");
    }
    if (auto *list = shown<QWidget>(stage, "allDraftsList")) {
        QLayout *column = list->layout();
        for (int at = 0; at < column->count(); ++at) {
            QWidget *entry = column->itemAt(at)->widget();
            if (!entry)
                continue;
            const qint64 id = entry->objectName().section(u'-', 1).toLongLong();
            picture.entries.append(id);
            if (auto *title = entry->findChild<QLabel *>())
                picture.filled.insert(
                    id, title->text() + QStringLiteral(" | ") + approveName(entry));
        }
    }
    return picture;
}

// Each decision changes in place only what it changed: the rows of the drafts that stayed, the
// stage's parts that hold, the cards of "All drafts". What shows after a few decisions, in each
// place one is taken, is what a section built afresh over the same queue shows (the order, titles,
// counts, what a listener hears of each draft), and the keys stand on what took the decided
// draft's place.
TEST_F(ApprovalsStageTest, AfterDecisionsTheSectionShowsWhatOneBuiltAfreshShows)
{
    enum class Place { stage, allDrafts, queue };
    struct Case {
        const char *what;
        Place place;
        QList<qint64> decided; // in turn, each chosen first
        qint64 landsOn;
    };
    const Case cases[] = {
        {"on the stage", Place::stage, {102, 108, 103}, 104},
        {"in all drafts", Place::allDrafts, {102, 101, 103}, 104},
        {"in the queue (a decision taken elsewhere)", Place::queue, {102, 108, 103}, 104},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pending.clear();
        // Every third an outside agent's, whose names say what approving pays.
        for (int i = 1; i <= 8; ++i)
            addDraft(100 + i, i, QStringLiteral("Reply %1").arg(i),
                i % 3 == 0 ? std::optional(
                    QStringLiteral("x402:base:0x8f3Ca1e2b4D5967aB1c2d3E4f5A6b7C8d9"))
                           : std::nullopt);
        test::await(store.load());
        service.clear();
        router.setApprovalsOneAtATime(c.place != Place::allDrafts);
        router.setDraftId(c.decided.first());
        QWidget window;
        ApprovalsView *queue = nullptr;
        ApprovalsStage *stage = besideQueue(window, queue);
        window.resize(1100, 720);
        window.show();
        activate(window);
        ASSERT_TRUE(waitUntil([&] { return queue->rows().size() == 8; }));
        ASSERT_TRUE(requestsSettled());

        for (const qint64 id : c.decided) {
            router.setDraftId(id);
            ASSERT_TRUE(requestsSettled());
            test::runQueued();
            switch (c.place) {
            case Place::stage:
            case Place::allDrafts: {
                QWidget *approve = button(*stage, id, "approveButton");
                ASSERT_NE(approve, nullptr) << id;
                approve->setFocus(Qt::TabFocusReason);
                settle();
                QTest::keyClick(approve, Qt::Key_Space);
                ASSERT_TRUE(store.isDeciding(id)) << id;
                break;
            }
            case Place::queue:
                settle();
                queue->row(id)->setFocus(Qt::TabFocusReason);
                test::await(store.approve(id));
                break;
            }
            ASSERT_TRUE(waitUntil([&] { return !queue->row(id) && !store.isDeciding(id); })) << id;
            ASSERT_TRUE(requestsSettled());
            test::runQueued();
        }
        if (c.place == Place::stage) {
            // The context's load tells of the ticket, its message and its end apart: the stage
            // made its ticket's facts once, and tells nothing again that did not change.
            ASSERT_TRUE(waitUntil([&] { return bubbleText(*stage).endsWith(u'4'); }));
            const QPointer<QWidget> facts = shown<QWidget>(*stage, "ticketLine");
            const QPointer<QWidget> message = shown<QWidget>(*stage, "customerMessage");
            emit stage->context()->ticketChanged();
            emit stage->context()->customerMessageChanged();
            EXPECT_TRUE(facts && facts == shown<QWidget>(*stage, "ticketLine"));
            EXPECT_TRUE(message && message == shown<QWidget>(*stage, "customerMessage"));
        }

        // The keys went on to what took the decided draft's place.
        EXPECT_EQ(router.draftId(), c.landsOn);
        QWidget *focus = window.focusWidget();
        ASSERT_NE(focus, nullptr);
        switch (c.place) {
        case Place::stage:
            EXPECT_EQ(focus->objectName(), "stageTitle");
            break;
        case Place::allDrafts:
            EXPECT_EQ(focus, button(*stage, c.landsOn, "approveButton"));
            break;
        case Place::queue:
            EXPECT_EQ(focus, queue->row(c.landsOn));
            break;
        }

        QWidget fresh;
        ApprovalsView *freshQueue = nullptr;
        ApprovalsStage *freshStage = besideQueue(fresh, freshQueue);
        fresh.resize(window.size());
        fresh.show();
        ASSERT_TRUE(waitUntil([&] { return !store.isLoading(); }));
        ASSERT_TRUE(requestsSettled());
        if (c.place != Place::allDrafts) {
            ASSERT_TRUE(waitUntil([&] { return !bubbleText(*freshStage).isEmpty(); }));
            ASSERT_TRUE(waitUntil([&] { return !bubbleText(*stage).isEmpty(); }));
        }
        test::runQueued();

        const SectionPicture after = pictureOf(*queue, *stage);
        const SectionPicture built = pictureOf(*freshQueue, *freshStage);
        EXPECT_EQ(after.subtitle, built.subtitle);
        EXPECT_EQ(after.rows, built.rows);
        EXPECT_EQ(after.stage, built.stage);
        EXPECT_EQ(after.entries, built.entries);
        EXPECT_EQ(after.landsOn, built.landsOn);
        EXPECT_EQ(after.landsOn, QStringLiteral("Subject %1").arg(c.landsOn - 100));
        EXPECT_EQ(after.rows.size(), 8 - c.decided.size());
        for (auto each = after.filled.cbegin(); each != after.filled.cend(); ++each) {
            if (built.filled.contains(each.key())) {
                EXPECT_EQ(each.value(), built.filled.value(each.key())) << each.key();
            }
        }
        EXPECT_FALSE(after.filled.isEmpty() && c.place == Place::allDrafts);
    }
}

// At the largest text in the smallest window the stage's Approve stands below the view while the
// keys are on the draft's title: Ctrl+Return approves no draft whose button the person has not
// seen, but it does not do nothing without a word either: the reply read, it brings Approve into
// view and says so. Once Approve has been in view a moment, Ctrl+Return approves.
TEST_F(ApprovalsStageTest, ARefusedDecisionKeyBringsItsButtonIntoViewAndSaysSo)
{
    fillTall(2);
    const auto restore = textSize(TextSize::Case::huge);
    router.setDraftId(101);
    QWidget window;
    ApprovalsView *queue = nullptr;
    ApprovalsStage *stage = besideQueue(window, queue);
    window.resize(window.minimumSizeHint().expandedTo(QSize(960, 600)));
    window.show();
    activate(window);
    ASSERT_TRUE(waitUntil([&] { return queue->rows().size() == 2; }));
    ASSERT_TRUE(requestsSettled());
    auto *pane = shown<QScrollArea>(*stage, "stageScroll");
    ASSERT_NE(pane, nullptr);
    const auto whole = [&](const QWidget *widget) {
        return widget && widget->isVisible()
            && pane->viewport()->rect().contains(
                QRect(widget->mapTo(pane->viewport(), QPoint()), widget->size()));
    };
    QWidget *title = shown<QWidget>(*stage, "stageTitle");
    QWidget *approve = button(*stage, 101, "approveButton");
    ASSERT_NE(approve, nullptr);
    title->setFocus(Qt::TabFocusReason);
    // The reply read down to its end, a moment a pane, then back up to the title.
    QScrollBar *bar = pane->verticalScrollBar();
    for (int value = 0; value < bar->maximum(); value += pane->viewport()->height() / 2) {
        bar->setValue(value);
        test::runQueued();
        settle();
    }
    bar->setValue(0);
    test::runQueued();
    settle();
    ASSERT_TRUE(whole(title));
    ASSERT_FALSE(whole(approve)) << "Approve is in view: nothing to bring";

    test::AccessibleEventLog heard;
    approveKeys(window);
    test::runQueued();
    EXPECT_EQ(approvals(), 0);
    EXPECT_TRUE(waitUntil([&] { return whole(approve); })) << "Approve stays out of view";
    EXPECT_TRUE(waitUntil([&] {
        return heard.spoken().contains("Approve and send is in view now. Press again to decide.");
    })) << heard.spoken().join(" / ").toStdString();

    settle();
    approveKeys(window);
    ASSERT_TRUE(waitUntil([&] { return approvals() == 1; }));
    EXPECT_EQ(decisions(), QStringList{"approve 101"});
}

// The window at its smallest and the text at its largest, resized and the text size changed just
// before a draft arrives: the keys' landing on the next draft's title after a decision shows
// whole with the start of the reply below it; a draft opened from the queue right after such a
// change shows its reply's start and is never left below the pane.
TEST_F(ApprovalsStageTest, WhatArrivesShowsAtEveryTextAndWindowSize)
{
    fillTall(4);
    const auto restore = textSize(TextSize::Case::extraLarge);
    router.setDraftId(101);
    QWidget window;
    ApprovalsView *queue = nullptr;
    ApprovalsStage *stage = besideQueue(window, queue);
    window.resize(1180, 760);
    window.show();
    activate(window);
    ASSERT_TRUE(waitUntil([&] { return queue->rows().size() == 4; }));
    ASSERT_TRUE(requestsSettled());

    auto *scroll = shown<QScrollArea>(*stage, "stageScroll");
    // All of `widget`, or its first `lines` of text, inside the pane's view.
    const auto shows = [&](const QWidget *widget, int lines = 0) {
        QScrollArea *pane = shown<QScrollArea>(*stage, "stageScroll");
        if (!widget || !pane || !widget->isVisible())
            return false;
        const int height = lines > 0
            ? std::min(widget->height(), lines * widget->fontMetrics().lineSpacing())
            : widget->height();
        const QRect part(widget->mapTo(pane->viewport(), QPoint()), QSize(widget->width(), height));
        return pane->viewport()->rect().contains(part);
    };
    ASSERT_NE(scroll, nullptr);
    const auto replyOf = [&](qint64 draft) {
        QWidget *card = shown<QWidget>(*stage, QStringLiteral("draftCard-%1").arg(draft));
        return card ? card->findChild<QWidget *>("draftText") : nullptr;
    };

    // A decision, and while the service answers the window goes to its smallest and the text to
    // its largest: the next draft's title takes the keys, in view.
    settle();
    service.enqueueFor("/api/v1/app/approvals/101/approve", Reply::data("{}").after(100));
    approveKeys(window);
    window.resize(window.minimumSizeHint().expandedTo(QSize(960, 600)));
    TLTextSizeRoot::setTextSize(TextSize::Case::huge);
    ASSERT_TRUE(waitUntil([&] { return router.draftId() == 102 && approvals() == 1; }));
    ASSERT_TRUE(waitUntil([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && focus->objectName() == QLatin1String("stageTitle");
    }));
    ASSERT_TRUE(requestsSettled());
    EXPECT_TRUE(waitUntil([&] {
        return shows(QApplication::focusWidget()) && shows(replyOf(102), 1);
    })) << "the title or the reply's start is out of view";

    // A draft opened from the queue right after a resize and another text size: its reply shows
    // from its start.
    window.resize(1000, 640);
    TLTextSizeRoot::setTextSize(TextSize::Case::extraLarge);
    QTest::mouseClick(queue->row(104), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router.draftId() == 104; }));
    ASSERT_TRUE(requestsSettled());
    EXPECT_TRUE(waitUntil([&] { return shows(replyOf(104), 1); })) << "the reply is out of view";
    test::runQueued();
    EXPECT_TRUE(shows(replyOf(104), 1)) << "the reply went out of view";
}

// The stage in the smallest window at the largest text, its pane narrow and short, and at the
// standard size: an outside agent's draft that comes shows its source badge whole (on a line of
// its own where "DRAFT" and it do not fit side by side), and its warning, its reply's start and
// all three of its buttons in view at once.
TEST_F(ApprovalsStageTest, TheDraftThatComesShowsItsBadgeWholeAndItsButtonsInView)
{
    fillWithSecond(100, true);
    pending[1].insert("body",
        "Hi Noah, your parcel is held at the depot because its label was damaged. It moves "
        "tomorrow.");
    test::await(store.load());
    const auto restore = qScopeGuard([] {
        TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
        TLTextSizeRoot::instance().refresh();
        test::runQueued();
    });
    // The detail column the window leaves the stage: at the largest text the sidebar, the queue
    // and the window's least width all grow by a fifth.
    const auto pane = [](qreal scale) {
        return QSize(qRound(TLLayout::windowMinSize.width() * scale)
                - qRound((TLLayout::sidebarWidth + TLLayout::listWidth) * scale),
            TLLayout::windowMinSize.height());
    };
    struct Case {
        TextSize::Case size;
        QSize stage;
    };
    const Case cases[] = {
        {TextSize::Case::huge, pane(1.2)},
        {TextSize::Case::standard, pane(1.0)},
        {TextSize::Case::standard, QSize(840, 700)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            (TextSize(c.size).rawValue() + u' ' + QString::number(c.stage.width())).toStdString());
        TLTextSizeRoot::setTextSize(c.size);
        test::runQueued();
        router.setDraftId(102);
        ApprovalsStage stage(store, contexts(), router, programParts(), preferences);
        stage.resize(c.stage);
        stage.show();
        ASSERT_TRUE(waitUntil([&] { return stage.context() && stage.context()->ticket(); }));
        ASSERT_TRUE(requestsSettled());
        QWidget *card = shown<QWidget>(stage, "draftCard-102");
        ASSERT_NE(card, nullptr);
        auto *badge = card->findChild<DraftSourceBadge *>();
        ASSERT_NE(badge, nullptr);
        auto *scroll = shown<QScrollArea>(stage, "stageScroll");
        ASSERT_NE(scroll, nullptr);
        const auto inView = [&](const char *name) {
            const auto *widget = card->findChild<QWidget *>(QLatin1String(name));
            return widget && widget->isVisible()
                && scroll->viewport()->rect().contains(
                    QRect(widget->mapTo(scroll->viewport(), QPoint()), widget->size()));
        };
        EXPECT_TRUE(waitUntil([&] {
            return inView("bountyNote") && inView("draftText") && inView("approveButton")
                && inView("editButton") && inView("rejectButton");
        })) << "the draft's warning, reply or buttons are out of view";
        EXPECT_EQ(badge->shownTitle(), badge->title());
        EXPECT_GE(badge->width(), badge->sizeHint().width());
        // The header's pieces stand apart, inside it, none over another.
        QWidget *header = card->findChild<QWidget *>(QStringLiteral("draftHeader"));
        QList<QRect> boxes;
        for (QWidget *piece :
            header->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(header->rect().contains(piece->geometry()))
                << piece->objectName().toStdString();
            for (const QRect &other : boxes)
                EXPECT_FALSE(other.intersects(piece->geometry()))
                    << piece->objectName().toStdString();
            boxes.append(piece->geometry());
        }
    }
}

// Between a reply's last line and its buttons stands the card's own spacing, as on a card made
// at that width alone, wherever the card shows: the room the list or the stage has to spare
// stays below the cards, never inside one. In "All drafts" once the card above was approved and
// the list grew shorter than its pane, and on a window far taller than the drafts in both modes.
TEST_F(ApprovalsStageTest, TheRoomToSpareStaysBelowTheCardsNeverInOne)
{
    const QString reply = QStringLiteral(
        "Hi Kim, the code was set to end too early. It works again now; sorry for the trouble.");
    // From the reply's last line as drawn to the top of Approve, on `card`.
    const auto replyToButtons = [](QWidget &card) {
        QWidget *article = card.findChild<QWidget *>(QStringLiteral("draftText"));
        const TLReadText *text = tlReadText(article);
        const QWidget *approve = card.findChild<QWidget *>(QStringLiteral("approveButton"));
        if (!text || !approve || text->readLineCount() == 0)
            return -1;
        const QRect last = text->readLine(text->readLineCount() - 1).rect.toAlignedRect();
        return approve->mapTo(&card, QPoint()).y()
            - article->mapTo(&card, QPoint(0, last.bottom() + 1)).y();
    };
    struct Case {
        const char *what;
        bool oneAtATime;
        QSize window;
        bool approveFirst;
    };
    const Case cases[] = {
        {"All drafts, the first one approved", false, QSize(1180, 760), true},
        {"All drafts in a tall window", false, QSize(1900, 1150), false},
        {"One at a time in a tall window", true, QSize(1900, 1150), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pending.clear();
        for (int i = 1; i <= 3; ++i)
            addDraft(100 + i, i, reply);
        test::await(store.load());
        service.clear();
        router.setDraftId(101);
        router.setApprovalsOneAtATime(c.oneAtATime);
        QWidget window;
        ApprovalsStage *stage = shownBesideQueue(window, c.window);
        ASSERT_TRUE(waitUntil([&] { return button(*stage, 101, "approveButton") != nullptr; }));
        if (c.approveFirst) {
            settle();
            QTest::mouseClick(button(*stage, 101, "approveButton"), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return button(*stage, 101, "approveButton") == nullptr; }));
            ASSERT_TRUE(requestsSettled());
        }
        test::runQueued();
        const QList<qint64> shownDrafts = c.oneAtATime ? QList<qint64>{101}
            : c.approveFirst                           ? QList<qint64>{102, 103}
                                                       : QList<qint64>{101, 102, 103};
        for (const qint64 id : shownDrafts) {
            auto *card = shown<DraftCard>(*stage, QStringLiteral("draftCard-%1").arg(id));
            ASSERT_NE(card, nullptr) << id;
            // The same card made at that width, at the top of a column with room below it.
            QWidget column;
            auto *rows = new QVBoxLayout(&column);
            rows->setContentsMargins(0, 0, 0, 0);
            auto *alone = new DraftCard(card->source(), QStringLiteral("8h"), reply, card->style(),
                false, nullptr, nullptr, nullptr);
            rows->addWidget(alone);
            rows->addStretch(1);
            column.resize(card->width(), c.window.height());
            column.show();
            QCoreApplication::processEvents();
            EXPECT_EQ(replyToButtons(*card), replyToButtons(*alone)) << "draft " << id;
        }
    }
}

// The lines of the text the stage's draft card shows, as drawn, each with its text and where it
// stands in the stage's pane (the texts in order, top to bottom).
struct DrawnLine {
    QWidget *text = nullptr;
    int index = 0;
    QRect inPane;
};
QList<DrawnLine> drawnLines(QWidget &card, QScrollArea &pane)
{
    QList<DrawnLine> lines;
    QWidget *reply = card.findChild<QWidget *>(QStringLiteral("draftText"));
    for (QWidget *each : reply->findChildren<QWidget *>()) {
        const TLReadText *text = tlReadText(each);
        if (!text || !each->isVisible())
            continue;
        for (int i = 0; i < text->readLineCount(); ++i) {
            const QRect rect = text->readLine(i).rect.toAlignedRect() & each->rect();
            lines.append(
                {each, i, QRect(each->mapTo(pane.viewport(), rect.topLeft()), rect.size())});
        }
    }
    std::stable_sort(lines.begin(), lines.end(),
        [](const DrawnLine &a, const DrawnLine &b) { return a.inPane.top() < b.inPane.top(); });
    return lines;
}

// How many lines a refused press said were left to read (0 where it said none).
int linesLeftSaid(const QStringList &spoken)
{
    static const QRegularExpression said(
        QStringLiteral("at the first of its (\\d+) lines not yet"));
    for (qsizetype i = spoken.size() - 1; i >= 0; --i) {
        if (const QRegularExpressionMatch match = said.match(spoken[i]); match.hasMatch())
            return match.captured(1).toInt();
        if (spoken[i].contains(QStringLiteral("at its last line not yet read")))
            return 1;
    }
    return 0;
}

// A reply of `count` lines, each a line of its own however the card is laid out.
QString manyLines(int count)
{
    QString body = QStringLiteral("```\n");
    for (int i = 0; i < count; ++i)
        body += i % 2 ? QStringLiteral("Please keep this mail with the others.\n")
                      : QStringLiteral("Your order left the depot this morning.\n");
    return body + QStringLiteral("```");
}

// A draft of 450 lines on the stage is approved only once every line of it was whole in view a
// moment: a press with Approve in view at the card's end is refused while the lines between were
// never shown; each refused press says how many lines are left and brings the first of them into
// view; read on through the pane from there, the press approves.
TEST_F(ApprovalsStageTest, ALongDraftIsApprovedOnlyOnceEveryLineWasInView)
{
    addDraft(101, 1, manyLines(450));
    QWidget window;
    ApprovalsStage *stage = nullptr;
    ASSERT_NO_FATAL_FAILURE(openDraft101(window, stage));
    auto *pane = shown<QScrollArea>(*stage, "stageScroll");
    ASSERT_NE(pane, nullptr);
    QWidget *card = shown<QWidget>(*stage, "draftCard-101");
    QWidget *approve = button(*stage, 101, "approveButton");
    const QRect view = pane->viewport()->rect();
    const auto firstOutOfView = [&] {
        for (const DrawnLine &line : drawnLines(*card, *pane)) {
            if (!view.contains(line.inPane))
                return line;
        }
        return DrawnLine();
    };
    // A person reading the screen: what is in view a moment is read.
    test::AccessibleEventLog heard(test::AccessibleEventLog::Reader::absent);
    settle();
    // Asked for all its lines, the reply lays them out and takes their height.
    drawnLines(*card, *pane);
    settle();
    const DrawnLine unseen = firstOutOfView();
    ASSERT_NE(unseen.text, nullptr) << "the whole reply is in view";
    ASSERT_GE(drawnLines(*card, *pane).size(), 450);

    // The first press: refused, and the first line not yet seen comes into view.
    approveKeys(window);
    test::runQueued();
    EXPECT_EQ(approvals(), 0);
    ASSERT_TRUE(waitUntil([&] { return linesLeftSaid(heard.spoken()) > 0; }))
        << heard.spoken().join(" / ").toStdString();
    const int leftFirst = linesLeftSaid(heard.spoken());
    const auto inView = [&](const DrawnLine &line) {
        for (const DrawnLine &now : drawnLines(*card, *pane)) {
            if (now.text == line.text && now.index == line.index)
                return view.contains(now.inPane);
        }
        return false;
    };
    EXPECT_TRUE(inView(unseen)) << "the first line not yet seen is out of view";

    // To the card's end at once, Approve whole in view a moment: still refused, the lines
    // between never shown; the press brings the first of them back.
    pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
    test::runQueued();
    ASSERT_TRUE(view.contains(QRect(approve->mapTo(pane->viewport(), QPoint()), approve->size())));
    settle();
    heard.clear();
    approveKeys(window);
    test::runQueued();
    EXPECT_EQ(approvals(), 0) << "approved with lines never in view";
    ASSERT_TRUE(waitUntil([&] { return linesLeftSaid(heard.spoken()) > 0; }));
    const int leftAtEnd = linesLeftSaid(heard.spoken());
    EXPECT_LT(leftAtEnd, leftFirst);
    EXPECT_GT(leftAtEnd, 300);
    EXPECT_LT(pane->verticalScrollBar()->value(), pane->verticalScrollBar()->maximum());

    // Read on a pane at a time, each a moment: the press approves.
    QScrollBar *bar = pane->verticalScrollBar();
    for (int value = bar->value(); value < bar->maximum(); value += view.height() / 2) {
        bar->setValue(value);
        test::runQueued();
        settle();
    }
    bar->setValue(bar->maximum());
    test::runQueued();
    settle();
    approveKeys(window);
    ASSERT_TRUE(waitUntil([&] { return approvals() == 1; }))
        << heard.spoken().join(" / ").toStdString();
    EXPECT_EQ(decisions(), QStringList{"approve 101"});
}

// At the largest text in the smallest windows, a press refused until a long draft is read shows its
// words off the draft: the line the reading starts at and all that shows of the reply below it stay
// uncovered, most of the view left to read in. A wheel over the words scrolls the reply on.
TEST_F(ApprovalsStageTest, AtTheLargestTextTheRefusalLeavesTheDraftToRead)
{
    const auto restore = textSize(TextSize::Case::huge);
    for (const QSize size : {QSize(1152, 670), QSize(960, 600)}) {
        SCOPED_TRACE(size.width());
        pending.clear();
        service.clear();
        addDraft(101, 1, answerLines(40).join(QStringLiteral("\n\n")));
        QWidget window;
        ApprovalsStage *stage = nullptr;
        ASSERT_NO_FATAL_FAILURE(openDraft101(window, stage));
        window.resize(size);
        test::runQueued();
        auto *pane = shown<QScrollArea>(*stage, "stageScroll");
        QWidget *card = shown<QWidget>(*stage, "draftCard-101");
        ASSERT_TRUE(pane && card);
        QWidget *reply = card->findChild<QWidget *>(QStringLiteral("draftText"));
        shown<QWidget>(*stage, "stageTitle")->setFocus(Qt::TabFocusReason);
        test::runQueued();
        test::AccessibleEventLog heard(test::AccessibleEventLog::Reader::absent);
        settle();
        const int viewBefore = pane->viewport()->height();
        approveKeys(window);
        test::runQueued();
        ASSERT_TRUE(waitUntil([&] { return linesLeftSaid(heard.spoken()) > 0; }))
            << heard.spoken().join(" / ").toStdString();
        test::runQueued();
        EXPECT_EQ(approvals(), 0);
        auto *note = window.findChild<QWidget *>(QStringLiteral("pressRefusal"));
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(note->isVisible());

        // The line named, and the reply below it as far as the view shows it, uncovered.
        static const QRegularExpression named(QStringLiteral("line (\\d+) of 40"));
        const QRegularExpressionMatch match = named.match(heard.spoken().constLast());
        ASSERT_TRUE(match.hasMatch()) << heard.spoken().constLast().toStdString();
        const int from = match.captured(1).toInt();
        const QWidget *view = pane->viewport();
        const QRect shownView(view->mapTo(&window, QPoint()), view->size());
        const QRect shownNote(note->mapTo(&window, QPoint()), note->size());
        const QList<DrawnLine> lines = drawnLines(*card, *pane);
        ASSERT_GE(lines.size(), 40);
        const DrawnLine &start = lines.at(from - 1);
        EXPECT_TRUE(view->rect().contains(start.inPane)) << "the line named is out of view";
        const QRect replyShown = QRect(reply->mapTo(&window, QPoint()), reply->size()) & shownView;
        EXPECT_FALSE(shownNote.intersects(replyShown))
            << "over the reply at " << shownNote.y() << "+" << shownNote.height();
        EXPECT_GE(view->height() * 4, viewBefore * 3) << "the words took the view to read in";

        // The wheel over the words: the reply scrolls on under them.
        QScrollBar *bar = pane->verticalScrollBar();
        const int before = bar->value();
        const QPoint at = shownNote.center();
        QWidget *under = window.childAt(at);
        ASSERT_NE(under, nullptr);
        for (int notch = 0; notch < 3; ++notch) {
            QWheelEvent wheel(under->mapFrom(&window, at), window.mapToGlobal(at), QPoint(),
                QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(under, &wheel);
        }
        EXPECT_GT(bar->value(), before) << "the wheel over the words scrolled nothing";
    }
}

// A reply of `count` paragraphs, each several lines at a card's width.
QString longParagraphs(int count)
{
    QStringList paragraphs;
    for (int i = 1; i <= count; ++i)
        paragraphs.append(QStringLiteral("Paragraph %1. ").arg(i)
            + QStringLiteral("We looked at your order again and the parcel left our depot this "
                             "morning; the carrier scans it at each stop on the way to you. ")
                  .repeated(3));
    return paragraphs.join(QStringLiteral("\n\n"));
}

// In "All drafts" a long draft below four others, read down to its end by the wheel a notch at a
// time (half a second a notch) while the entries above fill and go as they near and leave the
// view: every line of it stood whole in view, so the first press approves it.
TEST_F(ApprovalsStageTest, ALongDraftReadByTheWheelInAllDraftsIsTakenAtTheFirstPress)
{
    for (int i = 1; i <= 4; ++i)
        addDraft(100 + i, i, QStringLiteral("Reply %1.\n\n").arg(i) + longParagraphs(2));
    addDraft(105, 5, longParagraphs(25));
    test::await(store.load());
    service.clear();
    QWidget window;
    ApprovalsStage *stage = allDraftsBesideQueue(window, QSize(1180, 760));
    ASSERT_TRUE(requestsSettled());
    auto *scroll = shown<QScrollArea>(*stage, "allDraftsScroll");
    ASSERT_NE(scroll, nullptr);
    QScrollBar *bar = scroll->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    test::AccessibleEventLog heard(test::AccessibleEventLog::Reader::absent);
    settle();
    QWidget *viewport = scroll->viewport();
    for (int notch = 0; notch < 400 && bar->value() < bar->maximum(); ++notch) {
        QWheelEvent wheel(QPointF(4, 4), viewport->mapToGlobal(QPointF(4, 4)), QPoint(),
            QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        test::runQueued();
        settle();
    }
    ASSERT_EQ(bar->value(), bar->maximum());
    QAbstractButton *approve = button(*stage, 105, "approveButton");
    ASSERT_NE(approve, nullptr);
    QTest::mouseClick(approve, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return approvals() == 1; }))
        << heard.spoken().join(" / ").toStdString();
    EXPECT_EQ(decisions(), QStringList{"approve 105"});
}

// Say-all takes a screen reader on through the draft it reads, asking to see each piece as it
// hands it to speech and putting the caret at the piece's end once said, and the view follows it
// as it follows the keys, in "One at a time" and in "All drafts" alike, so whoever looks on sees
// what is being said: the reply's last line, far below what shows, comes into view; a line
// already in view leaves the view where it is; the reply's first line comes back into view.
TEST_F(ApprovalsStageTest, TheViewFollowsWhatAReaderReads)
{
    struct Place {
        const char *what;
        bool oneAtATime;
        const char *scroll;
    };
    using Move = test::ReaderOnBus::Move;
    test::ReaderOnBus reader;
    for (const Move how : {Move::caret, Move::askToSee}) {
        SCOPED_TRACE(how == Move::caret ? "the caret put there" : "a piece asked to be seen");
        if (how == Move::askToSee && !reader.connected())
            GTEST_SKIP() << "no session bus: a reader asks to see a piece over a bus only";
        for (const Place &place : {Place{"One at a time", true, "stageScroll"},
                 Place{"All drafts", false, "allDraftsScroll"}}) {
            SCOPED_TRACE(place.what);
            pending.clear();
            addDraft(101, 1, longParagraphs(25));
            addDraft(102, 2, QStringLiteral("Reply 2."));
            test::await(store.load());
            service.clear();
            router.setDraftId(101);
            router.setApprovalsOneAtATime(place.oneAtATime);
            QWidget window;
            ApprovalsStage *stage = shownBesideQueue(window, QSize(1180, 760));
            ASSERT_TRUE(requestsSettled());
            ASSERT_TRUE(waitUntil([&] { return button(*stage, 101, "approveButton") != nullptr; }));
            auto *scroll = shown<QScrollArea>(*stage, QLatin1String(place.scroll));
            ASSERT_NE(scroll, nullptr);
            QWidget *reply = shown<QWidget>(*stage, QStringLiteral("draftCard-101"))
                                 ->findChild<QWidget *>(QStringLiteral("draftText"));
            ASSERT_NE(reply, nullptr);
            test::runQueued();

            EXPECT_EQ(reader.followFindings(how, reply, scroll), QStringList());
        }
    }
}

// A listener reads the draft a line at a time through its text interface, the pane never
// scrolled: every line heard is read, and once all of them were, Ctrl+Return brings Approve into
// view and then approves. Before, the press says how many are left.
TEST_F(ApprovalsStageTest, ADraftHeardLineByLineIsRead)
{
    addDraft(101, 1, manyLines(120));
    QWidget window;
    ApprovalsStage *stage = nullptr;
    ASSERT_NO_FATAL_FAILURE(openDraft101(window, stage));
    QWidget *card = shown<QWidget>(*stage, "draftCard-101");
    test::AccessibleEventLog heard;
    settle();
    approveKeys(window);
    test::runQueued();
    EXPECT_EQ(approvals(), 0);
    ASSERT_TRUE(waitUntil([&] { return linesLeftSaid(heard.spoken()) > 0; }));

    // Every block of the reply, read to its end by line.
    QWidget *reply = card->findChild<QWidget *>(QStringLiteral("draftText"));
    int blocks = 0;
    for (QWidget *each : reply->findChildren<QWidget *>()) {
        const TLReadText *text = tlReadText(each);
        if (!text || !each->isVisible())
            continue;
        ++blocks;
        ASSERT_TRUE(test::readLineByLine(each)) << "a block of the reply read by no line";
    }
    EXPECT_GT(blocks, 0);
    heard.clear();
    // The reading took its time: the keys the refusal took to the reply stood there a while.
    settle();
    approveKeys(window);
    test::runQueued();
    ASSERT_TRUE(waitUntil([&] {
        return heard.spoken().contains("Approve and send is in view now. Press again to decide.");
    })) << heard.spoken().join(" / ").toStdString();
    settle();
    approveKeys(window);
    ASSERT_TRUE(waitUntil([&] { return approvals() == 1; }));
}

// At the largest text in a 1152x670 window an outside agent's long draft, the keys on the
// stage's title: Ctrl+Return pressed again and again, a moment apart, reads it down a pane at a
// time and then approves it; it never says the same words forever.
TEST_F(ApprovalsStageTest, TheDecisionIsReachedAtTheLargestText)
{
    const auto restore = textSize(TextSize::Case::huge);
    addDraft(101, 1,
        QStringLiteral("Hi Noah, your parcel is held at the depot because its label was damaged. ")
                .repeated(6)
            + QStringLiteral("\n\n") + manyLines(30),
        QStringLiteral("x402:base:0x8f3Ca1e2b4D5967aB1c2d3E4f5A6b7C8d9"));
    // The customer wrote at length: between the title and the reply more than the pane holds.
    timelines[1] = QJsonArray{QJsonObject{{"id", 10}, {"type", "customer_message"},
        {"body",
            QStringLiteral("My parcel has not come and nobody answers the phone. ").repeated(12)},
        {"createdAt", "2024-05-01T10:00:00Z"}}};
    QWidget window;
    ApprovalsStage *stage = nullptr;
    ASSERT_NO_FATAL_FAILURE(openDraft101(window, stage));
    QWidget *title = shown<QWidget>(*stage, "stageTitle");
    ASSERT_NE(title, nullptr);
    title->setFocus(Qt::TabFocusReason);
    test::runQueued();
    auto *pane = shown<QScrollArea>(*stage, "stageScroll");
    QWidget *card = shown<QWidget>(*stage, "draftCard-101");
    ASSERT_TRUE(pane && card);
    const QList<DrawnLine> lines = drawnLines(*card, *pane);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_FALSE(pane->viewport()->rect().contains(lines.first().inPane))
        << "the reply's first line shows under the title: not the case asked";
    // A person reading the screen: what is in view a moment is read.
    test::AccessibleEventLog heard(test::AccessibleEventLog::Reader::absent);
    int presses = 0;
    for (; presses < 60 && approvals() == 0; ++presses) {
        settle();
        approveKeys(window);
        test::runQueued();
    }
    ASSERT_TRUE(waitUntil([&] { return approvals() == 1; }))
        << presses << " presses: " << heard.spoken().join(" / ").toStdString();
    EXPECT_GT(presses, 1) << "approved before it was read";
}

// The reply is read where it stands: Tab from what names the draft (the stage's title, the card
// before it in "All drafts") reaches the reply's text, named, before its links and its buttons,
// whatever it holds.
TEST_F(ApprovalsStageTest, TheRepliesTextIsAStopBetweenItsTitleAndItsButtons)
{
    pending.clear();
    addDraft(101, 1, QStringLiteral("Order #4821 ships today."));
    addDraft(102, 2, QStringLiteral("Track it on [the carrier's page](https://example.com/t)."));
    struct Case {
        const char *what;
        bool oneAtATime;
        qint64 draft;
        qint64 fromDraft; // the card Tab starts on; 0: the stage's title
        QStringList reached;
    };
    // The text with a link is a stop, then its link, as ever.
    const QStringList withLink{"draftText Draft reply", "paragraph Track it on the carrier's page.",
        "paragraph the carrier's page", "approveButton"};
    const Case cases[] = {
        {"the stage", true, 101, 0, {"draftText Draft reply", "approveButton"}},
        {"the stage, a reply with a link", true, 102, 0, withLink},
        {"all drafts", false, 101, 101, withLink},
    };
    test::await(store.load());
    service.clear();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        router.setDraftId(c.draft);
        router.setApprovalsOneAtATime(c.oneAtATime);
        QWidget window;
        ApprovalsStage *stage = shownBesideQueue(window, QSize(1152, 670));
        const qint64 shownDraft = c.fromDraft ? c.fromDraft + 1 : c.draft;
        ASSERT_TRUE(waitUntil([&] { return button(*stage, shownDraft, "approveButton"); }));
        ASSERT_TRUE(requestsSettled());
        QWidget *from = c.fromDraft ? button(*stage, c.fromDraft, "rejectButton")
                                    : shown<QWidget>(*stage, "stageTitle");
        ASSERT_NE(from, nullptr);
        from->setFocus(Qt::TabFocusReason);
        QWidget *card = shown<QWidget>(*stage, QStringLiteral("draftCard-%1").arg(shownDraft));
        QWidget *approve = button(*stage, shownDraft, "approveButton");
        // Each stop inside the draft's card on the way to its Approve.
        QStringList reached;
        for (int i = 0; i < 12 && QApplication::focusWidget() != approve; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            if (!focus || !card->isAncestorOf(focus))
                continue;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(focus);
            QAccessibleInterface *link = face ? face->focusChild() : nullptr;
            const QString name = focus == approve ? QString()
                : link                            ? link->text(QAccessible::Name)
                                                  : spokenName(focus);
            reached.append((focus->objectName() + u' ' + name).trimmed());
        }
        EXPECT_EQ(reached, c.reached);
    }
}

// The customer's message the draft answers is read by keys as the conversation's messages are:
// Shift+Tab from the reply lands on it, named as its header says (who wrote it and when), its
// text given whole to a reader and read by line with its caret; on back is the ticket's line.
TEST_F(ApprovalsStageTest, TheCustomersMessageIsAStopBetweenTheTicketAndTheReply)
{
    addTicket(1);
    timelines[1] = QJsonArray{QJsonObject{{"id", 10}, {"type", "customer_message"},
        {"body", QStringLiteral("Where is my parcel?\nIt was due on Monday.")},
        {"createdAt", "2024-05-01T10:00:00Z"}}};
    QWidget window;
    OpenedReply opened;
    ASSERT_NO_FATAL_FAILURE(
        openReply101(window, QStringLiteral("Order #4821 ships today."), opened));
    ASSERT_TRUE(waitUntil([&] { return bubbleText(*opened.stage).startsWith("Where is"); }));
    auto *message = shown<QWidget>(*opened.stage, "customerMessageText");
    ASSERT_NE(message, nullptr);
    opened.reply->setFocus(Qt::TabFocusReason);
    // The program's window takes the keys in its own order.
    EXPECT_EQ(TLKeyboard::nextInOrder(&window, false), message);
    QTest::keyClick(opened.reply, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), message);
    auto *bubble = shown<StageBubble>(*opened.stage);
    QStringList header;
    for (const auto *piece : bubble->findChildren<QLabel *>()) {
        if (piece != message)
            header.append(piece->text());
    }
    EXPECT_EQ(spokenName(message), header.join(QStringLiteral(", ")));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(message);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(test::roleName(face->role()), test::roleName(QAccessible::EditableText));
    QAccessibleTextInterface *text = face->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()),
        QStringLiteral("Where is my parcel?\nIt was due on Monday."));
    QTest::keyClick(message, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(message, Qt::Key_Down);
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end)
                  .trimmed(),
        QStringLiteral("It was due on Monday."));
    EXPECT_EQ(
        TLKeyboard::nextInOrder(&window, false), shown<QWidget>(*opened.stage, "openConversation"));
    QTest::keyClick(message, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), shown<QWidget>(*opened.stage, "openConversation"));
}

// While a screen reader listens, a reply counts as read by what the reader was given of it, not
// by what was on screen: one whose every line stood in view is refused, its refusal saying where
// the unread part starts and taking the keys there; read through its text interface, it is
// decided. A reply of one line that the title the keys reached says whole was heard.
TEST_F(ApprovalsStageTest, AListenerDecidesADraftOnlyOnceItWasHeard)
{
    const QStringList twelve = answerLines(12);
    struct Case {
        const char *what;
        QString reply;
        bool readThroughText;
        QString refusal; // empty: the first press decides
    };
    const Case cases[] = {
        {"twelve lines on screen only", twelve.join(QStringLiteral("\n\n")), false,
            QStringLiteral(
                "Draft reply is in view now at the first of its 12 lines not yet read, "
                "line 1 of 12. Press again once you have read them. Move through it with "
                "Down.")},
        {"twelve lines read through the text", twelve.join(QStringLiteral("\n\n")), true, {}},
        {"a line the title says whole", QStringLiteral("Order #4821 ships today."), false, {}},
        {"two lines, the title saying the first",
            QStringLiteral("Order #4821 ships today.\n\nIt "
                           "leaves the depot at noon."),
            false,
            QStringLiteral("Draft reply is in view now at the first of its 2 lines not yet read, "
                           "line 1 of 2. Press again once you have read them. Move through it with "
                           "Down.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        OpenedReply opened;
        ASSERT_NO_FATAL_FAILURE(openReply101(window, c.reply, opened));
        ApprovalsStage *stage = opened.stage;
        QScrollArea *pane = opened.pane;
        QWidget *reply = opened.reply;
        test::AccessibleEventLog heard;
        // The keys reach the title, which names the draft; every line of the reply stands in
        // view a moment, the pane read down to Approve.
        QWidget *title = shown<QWidget>(*stage, "stageTitle");
        title->setFocus(Qt::TabFocusReason);
        QScrollBar *bar = pane->verticalScrollBar();
        for (int value = 0; value < bar->maximum(); value += pane->viewport()->height() / 2) {
            bar->setValue(value);
            test::runQueued();
            settle();
        }
        bar->setValue(bar->maximum());
        test::runQueued();
        settle();
        if (c.readThroughText) {
            ASSERT_TRUE(test::readLineByLine(reply));
        }
        QWidget *approve = button(*stage, 101, "approveButton");
        pane->ensureWidgetVisible(approve);
        test::runQueued();
        settle();
        QTest::mouseClick(approve, Qt::LeftButton);
        test::runQueued();
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return approvals() == 1; }))
                << heard.spoken().join(" / ").toStdString();
            continue;
        }
        EXPECT_EQ(approvals(), 0);
        ASSERT_TRUE(waitUntil([&] { return heard.spoken().contains(c.refusal); }))
            << heard.spoken().join(" / ").toStdString();
        // The keys stand where the unread part starts, its line in view.
        EXPECT_EQ(QApplication::focusWidget(), reply);
        QAccessibleTextInterface *text
            = QAccessible::queryAccessibleInterface(reply)->textInterface();
        int start = 0;
        int end = 0;
        const QString first
            = text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
        EXPECT_EQ(first.trimmed(), c.reply.split(QStringLiteral("\n\n")).first());
        const QRect caret(reply->mapTo(pane->viewport(), TLReadCaret::caretRect(reply).topLeft()),
            TLReadCaret::caretRect(reply).size());
        EXPECT_TRUE(pane->viewport()->rect().contains(caret)) << caret.y();
        // Read on from there by line, the press decides.
        ASSERT_TRUE(test::readLineByLine(reply, start));
        settle();
        approveKeys(window);
        test::runQueued();
        settle();
        approveKeys(window);
        ASSERT_TRUE(waitUntil([&] { return approvals() == 1; }))
            << heard.spoken().join(" / ").toStdString();
    }
}

// A refusal that finds the keys already in the draft puts the caret on the first line not yet
// heard, and a reader says nothing of a caret the program moved: that line is heard only once said,
// not by the caret leaving it for the next.
TEST_F(ApprovalsStageTest, TheLineARefusalPutTheCaretOnIsHeardOnlyOnceSaid)
{
    const QStringList twelve = answerLines(12);
    QWidget window;
    OpenedReply opened;
    ASSERT_NO_FATAL_FAILURE(openReply101(window, twelve.join(QStringLiteral("\n\n")), opened));
    test::ListeningReader listener;
    const auto refusedAt = [&](int line) {
        return comesToSay(listener, QStringLiteral("line %1 of 12.").arg(line));
    };
    const auto lineAtCaret = [&] {
        QAccessibleTextInterface *text
            = QAccessible::queryAccessibleInterface(opened.reply)->textInterface();
        int start = 0;
        int end = 0;
        return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end)
            .trimmed();
    };
    shown<QWidget>(*opened.stage, "stageTitle")->setFocus(Qt::TabFocusReason);
    settle();
    // Refused: the keys come to the draft's first line, which its reader says as they land.
    approveKeys(window);
    ASSERT_TRUE(refusedAt(1)) << listener.spoken().join(" / ").toStdString();
    ASSERT_EQ(QApplication::focusWidget(), opened.reply);
    EXPECT_EQ(lineAtCaret(), twelve[0]);
    settle();
    // Refused again: the caret goes on to line 2, the keys standing in the draft; no reader says
    // it.
    listener.clear();
    approveKeys(window);
    ASSERT_TRUE(refusedAt(2)) << listener.spoken().join(" / ").toStdString();
    // Down to the last line, each line said as the keys reach it: line 2 was never said.
    for (int line = 3; line <= 12; ++line) {
        QTest::keyClick(opened.reply, Qt::Key_Down);
        EXPECT_EQ(lineAtCaret(), twelve[line - 1]);
    }
    settle();
    listener.clear();
    approveKeys(window);
    ASSERT_TRUE(refusedAt(2)) << listener.spoken().join(" / ").toStdString();
    EXPECT_EQ(approvals(), 0);
    // Once said, it is heard: the press decides.
    EXPECT_EQ(lineAtCaret(), twelve[1]);
    settle();
    approveKeys(window);
    ASSERT_TRUE(waitUntil([&] { return approvals() == 1; }))
        << listener.spoken().join(" / ").toStdString();
}

// A refusal never makes another decision the next press's target. Reject on an outside agent's
// draft whose warning (what approving pays) a listener has not heard yet is refused, however it was
// pressed; the keys stay where the person had them, never on "Approve, send and pay", so pressing
// again as the words ask, Space, and a reason typed as if the rejection's sheet had come approve
// nothing and pay no one.
TEST_F(ApprovalsStageTest, ARefusedRejectNeverHandsTheKeysToApprove)
{
    enum class Press { returnOnReject, click, rejectKey };
    struct Case {
        const char *what;
        Press press;
        const char *keysStayOn;
    };
    const Case cases[] = {
        {"Return on Reject", Press::returnOnReject, "rejectButton"},
        {"a click on Reject", Press::click, "rejectButton"},
        {"Ctrl+Shift+R from the title", Press::rejectKey, "stageTitle"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pending.clear();
        service.clear();
        addDraft(101, 1, QStringLiteral("Order #4821 ships today."),
            QStringLiteral("x402:base:0x8f3Ca1e2b4D5967aB1c2d3E4f5A6b7C8d9"));
        QWidget window;
        ApprovalsStage *stage = nullptr;
        ASSERT_NO_FATAL_FAILURE(openDraft101(window, stage));
        QWidget *card = shown<QWidget>(*stage, "draftCard-101");
        QWidget *title = shown<QWidget>(*stage, "stageTitle");
        QAbstractButton *approve = button(*stage, 101, "approveButton");
        QAbstractButton *reject = button(*stage, 101, "rejectButton");
        ASSERT_TRUE(card && title && approve && reject);
        ASSERT_NE(card->findChild<QWidget *>(QStringLiteral("bountyNote")), nullptr);
        test::ListeningReader listener;
        // The reply heard line by line; the warning left unheard.
        ASSERT_TRUE(test::readLineByLine(card->findChild<QWidget *>(QStringLiteral("draftText"))));
        (c.press == Press::returnOnReject ? static_cast<QWidget *>(reject) : title)
            ->setFocus(Qt::TabFocusReason);
        test::runQueued();
        settle();
        switch (c.press) {
        case Press::returnOnReject:
            QTest::keyClick(reject, Qt::Key_Return);
            break;
        case Press::click:
            QTest::mouseClick(reject, Qt::LeftButton);
            break;
        case Press::rejectKey:
            rejectKeys(window);
            break;
        }
        test::runQueued();
        ASSERT_TRUE(comesToSay(listener,
            QStringLiteral("Draft reply by an outside agent is in view now at the first of its")))
            << listener.spoken().join(" / ").toStdString();
        EXPECT_EQ(shown<QDialog>(*stage, "rejectSheet"), nullptr);
        QWidget *keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr);
        EXPECT_NE(keys, approve);
        EXPECT_EQ(keys->objectName(), QLatin1String(c.keysStayOn));

        // Pressed again as the words ask, a moment later; then what the person types next.
        settle();
        QTest::keyClick(keyTarget(window), Qt::Key_Return);
        test::runQueued();
        settle();
        QTest::keyClick(keyTarget(window), Qt::Key_Space);
        test::runQueued();
        QTest::keyClicks(keyTarget(window), QStringLiteral("Wrong parcel, sorry"));
        test::runQueued();
        settle();
        EXPECT_NE(QApplication::focusWidget(), approve);
        EXPECT_EQ(approvals(), 0) << decisions().join(" / ").toStdString();
    }
}

// Who listens is a screen reader that runs, never the accessibility bus being on: with the bus on
// for an on-screen keyboard or a magnifier (a client asking only where the focus and caret are),
// a seven-line draft drawn whole in view is approved by one click; once a client asked names and
// texts as a reader does, the same draft is refused until it was heard, then approved.
TEST_F(ApprovalsStageTest, TheBusOnForAKeyboardDecidesByWhatShowsAReaderByWhatItHeard)
{
    const QStringList seven = answerLines(7);
    struct Case {
        const char *what;
        test::AccessibleEventLog::Reader reader;
        void (*ask)(QWidget *reply);
        bool oneClick;
    };
    const Case cases[] = {
        {"the bus on, asked where the focus is", test::AccessibleEventLog::Reader::bridgeOnly,
            test::askAsKeyboard, true},
        {"the bus on, asked names and texts", test::AccessibleEventLog::Reader::bridgeOnly,
            test::askAsReader, false},
        {"the bus off", test::AccessibleEventLog::Reader::absent, test::askAsReader, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pending.clear();
        service.clear();
        addDraft(101, 1, seven.join(QStringLiteral("\n\n")));
        QWidget window;
        ApprovalsStage *stage = nullptr;
        ASSERT_NO_FATAL_FAILURE(openDraft101(window, stage));
        QWidget *card = shown<QWidget>(*stage, "draftCard-101");
        auto *reply = card->findChild<QWidget *>(QStringLiteral("draftText"));
        QAbstractButton *approve = button(*stage, 101, "approveButton");
        ASSERT_TRUE(reply && approve);
        test::AccessibleEventLog heard(c.reader);
        shown<QWidget>(*stage, "stageTitle")->setFocus(Qt::TabFocusReason);
        test::runQueued();
        c.ask(reply);
        ASSERT_TRUE(test::shownWhole(reply) && test::shownWhole(approve))
            << "the draft is not whole in view";
        settle();
        QTest::mouseClick(approve, Qt::LeftButton);
        test::runQueued();
        if (c.oneClick) {
            ASSERT_TRUE(waitUntil([&] { return approvals() == 1; }))
                << heard.spoken().join(" / ").toStdString();
            continue;
        }
        EXPECT_EQ(approvals(), 0);
        ASSERT_TRUE(waitUntil([&] {
            return heard.spoken().join(u' ').contains(QStringLiteral("not yet read"));
        })) << heard.spoken().join(" / ").toStdString();
        ASSERT_TRUE(test::readLineByLine(reply));
        settle();
        QTest::mouseClick(approve, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return approvals() == 1; }))
            << heard.spoken().join(" / ").toStdString();
    }
}

// What a listener heard is what it was given, no more: after lines 1 to 4 were read by line, the
// caret on the start of line 5, one question there counts only the piece it answers. A sentence, a
// paragraph or a line holds line 5 whole, and so does line 5 read word by word to its end; a
// character, a word, the piece after the caret, line 5 read word by word but its first word, the
// whole text fetched at once or by its runs of attributes (a reader's cache), and every line asked
// in turn with the caret left where it stands (flat review, which asks them all to lay out its own
// view and says one) do not. The press on Approve is refused with the first line not heard, and
// nothing is sent.
TEST_F(ApprovalsStageTest, AListenerHearsOnlyThePiecesItWasGiven)
{
    const QStringList twelve = answerLines(12);
    using Ask = std::function<void(QAccessibleTextInterface * text, int line5, int line6)>;
    const auto piece = [](QAccessible::TextBoundaryType boundary, int step) -> Ask {
        return [boundary, step](QAccessibleTextInterface *text, int line5, int) {
            int start = 0;
            int end = 0;
            const QString said = step < 0 ? text->textBeforeOffset(line5, boundary, &start, &end)
                : step > 0                ? text->textAfterOffset(line5, boundary, &start, &end)
                                          : text->textAtOffset(line5, boundary, &start, &end);
            EXPECT_FALSE(said.isEmpty());
        };
    };
    // Line 5 word by word from `skipped` characters into it ("Line": its first word) to its end,
    // the caret moved to each word as the keys move it.
    const auto byWord = [](int skipped) -> Ask {
        return [skipped](QAccessibleTextInterface *text, int line5, int line6) {
            for (int offset = line5 + skipped; offset < line6;) {
                int start = 0;
                int end = 0;
                test::placeCaretAsKeys(text, offset);
                text->textAtOffset(offset, QAccessible::WordBoundary, &start, &end);
                ASSERT_GT(end, offset);
                offset = end;
            }
        };
    };
    // The keys reaching a control that names the whole draft, as a row of the queue does: said
    // in one breath, cut short by the next key.
    QWidget *window = nullptr;
    const Ask namedWhole = [&window](QAccessibleTextInterface *text, int, int) {
        auto *row = new QPushButton(QStringLiteral("Order #4821 arrived damaged"), window);
        row->setAccessibleDescription(text->text(0, -1));
        row->show();
        row->setFocus(Qt::TabFocusReason);
        test::runQueued();
        EXPECT_EQ(QApplication::focusWidget(), row);
    };
    struct Case {
        const char *what;
        Ask ask;
        int refusedAt; // the line the refusal names
    };
    const Case cases[] = {
        {"the whole text named by what the keys reached", namedWhole, 5},
        {"a character", piece(QAccessible::CharBoundary, 0), 5},
        {"the character after", piece(QAccessible::CharBoundary, 1), 5},
        {"a word", piece(QAccessible::WordBoundary, 0), 5},
        {"the word after", piece(QAccessible::WordBoundary, 1), 5},
        {"a sentence", piece(QAccessible::SentenceBoundary, 0), 6},
        {"a paragraph", piece(QAccessible::ParagraphBoundary, 0), 6},
        {"a line", piece(QAccessible::LineBoundary, 0), 6},
        {"line 5 word by word", byWord(0), 6},
        {"line 5 word by word but its first word", byWord(4), 5},
        {"the whole text",
            [](QAccessibleTextInterface *text, int, int) {
                EXPECT_EQ(text->text(0, -1).size(), text->characterCount());
            },
            5},
        {"the whole text by its runs of attributes",
            [](QAccessibleTextInterface *text, int, int) {
                EXPECT_EQ(
                    test::saidText(text, 0, text->characterCount()).size(), text->characterCount());
            },
            5},
        {"every line asked in turn, the caret left on line 5",
            [](QAccessibleTextInterface *text, int, int) {
                for (int offset = 0, end = 0; offset < text->characterCount(); offset = end) {
                    int start = 0;
                    text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
                    ASSERT_GT(end, offset);
                }
            },
            6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget shown;
        window = &shown;
        OpenedReply opened;
        ASSERT_NO_FATAL_FAILURE(openReply101(shown, twelve.join(QStringLiteral("\n\n")), opened));
        test::ListeningReader listener;
        QAccessibleTextInterface *text
            = QAccessible::queryAccessibleInterface(opened.reply)->textInterface();
        ASSERT_NE(text, nullptr);
        // Lines 1 to 4 read by line, to where line 5 starts, where the caret stays.
        int line5 = 0;
        for (int i = 0; i < 4; ++i) {
            int start = 0;
            test::placeCaretAsKeys(text, line5);
            text->textAtOffset(line5, QAccessible::LineBoundary, &start, &line5);
        }
        const QString all = text->text(0, -1);
        EXPECT_EQ(line5, all.indexOf(twelve[4]));
        const int line6 = int(all.indexOf(twelve[5]));
        test::placeCaretAsKeys(text, line5);
        c.ask(text, line5, line6);
        QWidget *approve = button(*opened.stage, 101, "approveButton");
        opened.pane->ensureWidgetVisible(approve);
        test::runQueued();
        settle();
        QTest::mouseClick(approve, Qt::LeftButton);
        test::runQueued();
        EXPECT_EQ(approvals(), 0);
        ASSERT_TRUE(comesToSay(listener, QStringLiteral("line %1 of 12.").arg(c.refusedAt)))
            << listener.spoken().join(" / ").toStdString();
    }
}

// Say-all hands a reader's speech one piece at a time, asked at the caret as it is queued: the
// caret goes to the piece's end once it was spoken, back to its start when it is cut short. A
// draft of one sentence over several lines, asked whole at its caret on the first line, is heard
// there only: Approve is refused at line 2, and told how to read on, cut short as often as it is;
// once the caret went to the sentence's end, the press decides.
TEST_F(ApprovalsStageTest, ASentenceHandedToSpeechIsHeardAsTheCaretPassesIt)
{
    const QString sentence = QStringLiteral(
        "Thank you for writing to us about the parcel that reached you with a broken lid and a "
        "torn box, and we have sent a new one by express post today at no cost to you, so it "
        "should reach you within two working days, and our courier will take the broken one "
        "back when he brings it, so there is nothing you need to do but hand it over at the door "
        "and keep the receipt he gives you for your records in case anything goes astray.");
    QWidget window;
    OpenedReply opened;
    ASSERT_NO_FATAL_FAILURE(openReply101(window, sentence, opened));
    QWidget *approve = button(*opened.stage, 101, "approveButton");
    opened.pane->ensureWidgetVisible(approve);
    test::ListeningReader listener;
    QAccessibleTextInterface *text
        = QAccessible::queryAccessibleInterface(opened.reply)->textInterface();
    ASSERT_NE(text, nullptr);
    int start = -1;
    int end = -1;
    test::placeCaretAsKeys(text, 0);
    text->textAtOffset(0, QAccessible::SentenceBoundary, &start, &end);
    ASSERT_EQ(start, 0);
    ASSERT_EQ(end, text->characterCount()) << "the draft is one sentence";
    const auto press = [&] {
        listener.clear();
        test::runQueued();
        settle();
        QTest::mouseClick(approve, Qt::LeftButton);
        test::runQueued();
    };
    const QRegularExpression refusedAtLine2(QStringLiteral("line 2 of ([3-9]|\\d\\d)\\b"));
    const auto refusedAt2 = [&] {
        return waitUntil([&] {
            const QString said = listener.spoken().join(u' ');
            return refusedAtLine2.match(said).hasMatch()
                && said.contains(QStringLiteral("Move through it with Down."));
        });
    };

    // Asked, not yet spoken: the line the caret stands on only.
    press();
    ASSERT_EQ(approvals(), 0);
    EXPECT_TRUE(refusedAt2()) << listener.spoken().join(" / ").toStdString();
    // Cut short: the caret back at its start.
    text->setCursorPosition(0);
    press();
    ASSERT_EQ(approvals(), 0);
    EXPECT_TRUE(refusedAt2()) << listener.spoken().join(" / ").toStdString();
    // Spoken to its end.
    text->setCursorPosition(end);
    press();
    ASSERT_TRUE(waitUntil([&] { return approvals() == 1; }))
        << listener.spoken().join(" / ").toStdString();
}

// A click on Approve brings the keys to it and decides at once: what a reader says of the button
// as the keys land there (a short reply whole in its name) comes after the click was judged, so a
// listener's first click on a draft never heard is refused, however long it stood in view. Read at
// its caret, the next click decides.
TEST_F(ApprovalsStageTest, AClickDecidesBeforeAReaderSaysWhereItPutTheKeys)
{
    const QString reply = QStringLiteral("Thanks for the photo, Ava. Replacements ship tomorrow.");
    QWidget window;
    OpenedReply opened;
    ASSERT_NO_FATAL_FAILURE(openReply101(window, reply, opened));
    QWidget *approve = button(*opened.stage, 101, "approveButton");
    ASSERT_TRUE(spokenName(approve).contains(reply)) << "the button's name holds the reply whole";
    test::ListeningReader listener;
    ASSERT_TRUE(TLAccessible::readerListens());
    test::runQueued();
    settle();
    ASSERT_TRUE(test::shownWhole(opened.reply) && test::shownWhole(approve));
    ASSERT_NE(QApplication::focusWidget(), approve);
    QTest::mouseClick(approve, Qt::LeftButton);
    test::runQueued();
    ASSERT_TRUE(comesToSay(listener, QStringLiteral("Move through it with Down.")))
        << listener.spoken().join(" / ").toStdString();
    ASSERT_EQ(approvals(), 0);

    ASSERT_TRUE(test::readLineByLine(opened.reply));
    settle();
    QTest::mouseClick(approve, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return approvals() == 1; }))
        << listener.spoken().join(" / ").toStdString();
}

// A reader known by its questions is one that runs: once the client that asked names (a script
// that read the buttons once, a reader started by hand and quit) has left the bus, a draft drawn
// whole in view is approved by one click, as for a person who reads the screen.
TEST_F(ApprovalsStageTest, AClientThatAskedAndLeftTheBusLeavesNoListener)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus: a client is followed on a bus only where one runs";
    QWidget window;
    OpenedReply opened;
    ASSERT_NO_FATAL_FAILURE(
        openReply101(window, answerLines(3).join(QStringLiteral("\n\n")), opened));
    QAbstractButton *approve = button(*opened.stage, 101, "approveButton");
    test::AccessibleEventLog heard(test::AccessibleEventLog::Reader::bridgeOnly);
    test::BusClient script;
    ASSERT_TRUE(script.connected());
    script.ask([&] {
        for (QAbstractButton *each : opened.stage->findChildren<QAbstractButton *>())
            QAccessible::queryAccessibleInterface(each)->text(QAccessible::Name);
    });
    ASSERT_TRUE(TLAccessible::readerListens());
    script.leave();
    ASSERT_TRUE(waitUntil([] { return !TLAccessible::readerListens(); }));
    ASSERT_TRUE(test::shownWhole(opened.reply) && test::shownWhole(approve))
        << "the draft is not whole in view";
    settle();
    QTest::mouseClick(approve, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return approvals() == 1; }))
        << heard.spoken().join(" / ").toStdString();
}

// Every word of a decision's outcome is heard once: "Rejected", said once the keys landed on the
// next draft, stays said when a press on that draft follows at once, however late the reader
// comes to it (a reader takes each spoken line's words when it gets to it, a second or more after
// a rejection's burst of events).
TEST_F(ApprovalsStageTest, RejectedIsHeardWhenAPressFollowsAtOnce)
{
    QWidget window;
    const auto [queue, stage] = showThreeDrafts(window);
    queue->row(101)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(queue->row(101), Qt::Key_Return);
    ASSERT_TRUE(requestsSettled());
    settle();
    test::AccessibleEventLog heard;
    rejectKeys(window);
    auto *sheet = shown<QDialog>(*stage, "rejectSheet");
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QAbstractButton *>("confirm"), Qt::LeftButton);
    activate(window);
    ASSERT_TRUE(waitUntil([&] { return router.draftId() == 102 && requestsSettled(); }));
    ASSERT_TRUE(waitUntil([&] { return heard.spoken().contains("Rejected"); }));
    // Return on the next draft at once: its title says it decides nothing.
    QWidget *title = QApplication::focusWidget();
    ASSERT_EQ(title->objectName(), "stageTitle");
    QTest::keyClick(title, Qt::Key_Return);
    test::runQueued();
    ASSERT_GE(heard.spoken().size(), 2);

    // The reader, late, reads each line that came on screen.
    QStringList late;
    for (const test::AccessibleEventLog::Entry &entry : heard.entries()) {
        if (entry.spoken)
            late.append(spokenName(qobject_cast<QWidget *>(entry.object)));
    }
    EXPECT_EQ(late, heard.spoken());
    EXPECT_EQ(late.count(QStringLiteral("Rejected")), 1) << late.join(" / ").toStdString();
}

} // namespace approvals_stage_test
} // namespace tolvane
