#include "app/design/appearance.h"
#include "app/design/error_banner.h"
#include "app/design/fit.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/motion.h"
#include "app/design/read_text.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/thread/composer.h"
#include "app/thread/conversation.h"
#include "app/thread/draft_card.h"
#include "app/thread/message_bubble.h"
#include "app/thread/thread_style.h"
#include "app/thread/thread_toolbar.h"
#include "app/thread/thread_view.h"
#include "app/thread/ticket_header.h"
#include "core/stores/thread_store.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/entries_drawn.h"
#include "tests/support/failure_kinds.h"
#include "tests/support/fit_check.h"
#include "tests/support/inbox_fixture.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/long_mail.h"
#include "tests/support/manual_animations.h"
#include "tests/support/menu_retirement.h"
#include "tests/support/reader_on_bus.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QVariantAnimation>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <limits>

#include <algorithm>

namespace tolvane {
namespace thread_view_test {

using test::makeEntry;
using test::makeTicket;
using test::waitUntil;

const QString threadPath = QStringLiteral("/api/v1/app/tickets/1");

class ThreadViewTest : public test::InboxFixture {
protected:
    void SetUp() override
    {
        InboxFixture::SetUp();
        Ticket ticket = makeTicket(1, "Order #4821 arrived damaged", "active", "urgent");
        ticket.assignee = Assignee{7, QStringLiteral("Ann"), std::nullopt};
        world.tickets = {ticket, makeTicket(2, "Change flavours")};
        TicketThread thread;
        thread.ticket = ticket;
        thread.timeline = {
            makeEntry(11, "customer_message",
                "Two of the tins in my order were crushed. Can you send replacements?", "Ava"),
            makeEntry(12, "agent_reply", "Sorry about that, Ava! Could you send a photo?", "Ann"),
            makeEntry(13, "internal_note", "Courier claim opened."),
        };
        world.threads.insert(1, thread);
        TicketThread other;
        other.ticket = world.tickets.at(1);
        other.timeline = {makeEntry(21, "customer_message", "More green teas, please.")};
        world.threads.insert(2, other);
        router.setTicketId(1);
    }

    std::unique_ptr<TicketThreadView> makeView(qint64 id = 1, QSize size = {720, 560})
    {
        auto view = std::make_unique<TicketThreadView>(id, stores->tickets(), router);
        view->resize(size);
        view->show();
        return view;
    }

    // A draft of `count` paragraphs waiting in the conversation.
    void waitingDraftOfParagraphs(int count)
    {
        QStringList paragraphs;
        for (int i = 1; i <= count; ++i)
            paragraphs << QStringLiteral("Paragraph %1: replacements for both tins ship tomorrow "
                                         "at no cost, and the courier rings before leaving them.")
                              .arg(i);
        PendingDraft draft;
        draft.id = 3;
        draft.type = QStringLiteral("ai_draft");
        draft.body = paragraphs.join(QStringLiteral("\n\n"));
        draft.draftStatus = QStringLiteral("draft");
        draft.createdAt = QStringLiteral("2024-05-01T10:05:00Z");
        draft.ticketId = 1;
        world.threads[1].pendingDrafts = {draft};
    }

    bool loaded(const TicketThreadView &view)
    {
        return view.store() && view.store()->thread().has_value();
    }

    // Opened at its end, the glide there over: it would move the view under what a test does
    // next. The bar can stand at its end while the glide still runs, when entries it passed came
    // shorter.
    static bool atItsEnd(const TicketThreadView &view)
    {
        const QScrollBar *bar = view.timeline()->verticalScrollBar();
        const auto motions = view.findChildren<QVariantAnimation *>();
        return bar->maximum() > 0 && bar->value() == bar->maximum()
            && std::none_of(motions.cbegin(), motions.cend(), [](const QVariantAnimation *motion) {
                   return motion->state() == QAbstractAnimation::Running;
               });
    }
};

TEST_F(ThreadViewTest, LoadsTheConversationAndScrollsToTheEnd)
{
    auto view = makeView(1, {720, 300});
    EXPECT_FALSE(view->showsProgress());
    EXPECT_EQ(view->title(), "Ticket");
    ASSERT_TRUE(waitUntil([&] { return loaded(*view); }));
    EXPECT_EQ(view->title(), "Order #4821 arrived damaged");
    ASSERT_NE(view->header(), nullptr);
    ASSERT_EQ(view->messages().size(), 3);
    EXPECT_EQ(view->messages().at(0)->bubble()->kind(), MessageKind::customer);
    EXPECT_EQ(view->messages().at(1)->bubble()->kind(), MessageKind::team);
    EXPECT_EQ(view->messages().at(2)->bubble()->kind(), MessageKind::internalNote);
    EXPECT_EQ(view->messages().at(2)->bubble()->authorLabel()->text(), "Team");

    QScrollBar *bar = view->timeline()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));

    // A customer bubble keeps to the leading edge, a team bubble to the trailing, each at most
    // 72 % wide; the note takes the whole width.
    const int width = view->messages().at(0)->width();
    const QRect customer = view->messages().at(0)->bubble()->bubble()->geometry();
    const QRect team = view->messages().at(1)->bubble()->bubble()->geometry();
    const QRect note = view->messages().at(2)->bubble()->bubble()->geometry();
    EXPECT_EQ(customer.left(), 0);
    EXPECT_LE(customer.width(), int(width * 0.72));
    EXPECT_EQ(team.right(), width - 1);
    EXPECT_LE(team.width(), int(width * 0.72));
    EXPECT_EQ(note.width(), width);
}

// The timeline glides to its newest message with the standard motion when the conversation
// opens and when a message comes; under reduced motion it is there at once.
TEST_F(ThreadViewTest, TheTimelineGlidesToItsNewestMessage)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        TLAppearance::setReduceMotion(reduced);
        test::ManualAnimations animations;
        auto view = makeView(1, {720, 300});
        ASSERT_TRUE(waitUntil([&] { return loaded(*view); }));
        test::runQueued();
        QScrollBar *bar = view->timeline()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        if (reduced) {
            EXPECT_EQ(bar->value(), bar->maximum());
            continue;
        }
        EXPECT_EQ(bar->value(), 0);
        const int end = bar->maximum();
        animations.advance(120);
        EXPECT_NEAR(bar->value(), end * TLMotion::standard().curve.valueForProgress(0.5), 1);
        animations.advance(120);
        EXPECT_EQ(bar->value(), end);

        // A new message after a reload: from where it stands to the new end.
        TicketThread thread = world.threads.value(1);
        thread.timeline.append(makeEntry(14, "customer_message", "Here is the photo.", "Ava"));
        world.threads.insert(1, thread);
        test::await(view->store()->load());
        test::runQueued();
        ASSERT_GT(bar->maximum(), end);
        EXPECT_EQ(bar->value(), end);
        animations.advance(240);
        EXPECT_EQ(bar->value(), bar->maximum());
    }
    TLAppearance::setReduceMotion(false);
}

// A conversation opened on a draft shows the draft's reply and its buttons, also when the panes
// around the timeline are laid out only after it arrived (the bounty banner once the bounty is
// read, the composer): the timeline gets shorter, and the draft is kept in view.
TEST_F(ThreadViewTest, ADraftOpenedStaysInViewWhileThePanesAroundTheTimelineArrive)
{
    PendingDraft draft;
    draft.id = 3;
    draft.type = QStringLiteral("ai_draft");
    draft.body = QStringLiteral("Replacements for both tins ship tomorrow at no cost.");
    draft.draftStatus = QStringLiteral("draft");
    draft.createdAt = QStringLiteral("2024-05-01T10:05:00Z");
    draft.ticketId = 1;
    world.threads[1].pendingDrafts = {draft};
    auto view = makeView(1, {720, 520});
    fitConversation(*view);
    ASSERT_TRUE(waitUntil([&] { return loaded(*view) && view->findChild<DraftCard *>(); }));
    test::runQueued();
    QScrollArea *timeline = view->timeline();
    auto *card = view->findChild<DraftCard *>();
    const auto inView = [&](const char *name) {
        auto *button = card->findChild<QWidget *>(QLatin1String(name));
        return button
            && timeline->viewport()->rect().contains(
                QRect(button->mapTo(timeline->viewport(), QPoint()), button->size()));
    };
    ASSERT_TRUE(inView("approveButton") && inView("rejectButton"));

    // The bounty read after the conversation: its banner takes height from the timeline.
    auto *banner = new QWidget;
    banner->setFixedHeight(120);
    view->setBountySlot(banner);
    test::runQueued();
    EXPECT_TRUE(inView("approveButton"));
    EXPECT_TRUE(inView("rejectButton"));
}

// A conversation opened on a draft of several paragraphs shows the draft's reply, and its view
// ends where its content does: opened, refreshed, and opened again after the refresh, at a large
// text size and in a large window too. Its range runs to the end of the timeline and no further,
// and the wheel turned on past the end shows no blank space under it.
TEST_F(ThreadViewTest, ADraftOfParagraphsOpensOnItsTextAndTheViewEndsAtItsContent)
{
    struct Case {
        const char *what;
        int paragraphs;
        QSize window;
        TextSize::Case size;
    };
    const Case cases[] = {
        {"6 paragraphs, large text", 6, {1180, 760}, TextSize::Case::large},
        {"25 paragraphs", 25, {1180, 760}, TextSize::Case::standard},
        {"25 paragraphs, a large window", 25, {1920, 1080}, TextSize::Case::standard},
    };
    const auto standard
        = qScopeGuard([] { TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::standard)); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TLTextSizeRoot::setTextSize(TextSize(c.size));
        test::runQueued();
        waitingDraftOfParagraphs(c.paragraphs);
        auto view = makeView(1, c.window);
        fitConversation(*view);
        QScrollArea *timeline = view->timeline();
        QScrollBar *bar = timeline->verticalScrollBar();
        QWidget *viewport = timeline->viewport();
        // Where the timeline ends: its last entry, then its padding.
        const auto end = [&] {
            const QWidget *content = timeline->widget();
            const auto *last = content->findChild<QWidget *>(QStringLiteral("bottom"));
            return last->mapTo(content, QPoint(0, last->height())).y()
                + ThreadStyle::timelinePadding.bottom();
        };
        const auto settled = [&] {
            ASSERT_TRUE(waitUntil([&] {
                return loaded(*view) && view->findChild<DraftCard *>()
                    && view->findChild<Composer *>();
            }));
            test::runQueued();
        };
        // The reply's first line shows.
        const auto showsTheReply = [&] {
            const auto *text
                = view->findChild<DraftCard *>()->findChild<QWidget *>(QStringLiteral("draftText"));
            const QRect first(text->mapTo(viewport, QPoint()),
                QSize(text->width(), QFontMetrics(text->font()).lineSpacing()));
            EXPECT_TRUE(viewport->rect().contains(first))
                << first.y() << " in " << viewport->height();
        };
        // Its range ends at the content's end; turned on past the end, the view still does.
        const auto endsAtItsContent = [&] {
            EXPECT_EQ(bar->maximum(), std::max(0, end() - viewport->height()));
            for (int notch = 0; notch < 8; ++notch) {
                QWheelEvent wheel(QPointF(4, 4), viewport->mapToGlobal(QPointF(4, 4)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(viewport, &wheel);
            }
            test::runQueued();
            EXPECT_LE(bar->value() + viewport->height(), std::max(end(), viewport->height()));
        };
        {
            SCOPED_TRACE("opened");
            settled();
            showsTheReply();
            endsAtItsContent();
        }
        {
            SCOPED_TRACE("refreshed");
            const int reads = requestsTo(threadPath);
            view->refresh();
            ASSERT_TRUE(waitUntil([&] { return requestsTo(threadPath) > reads; }));
            settled();
            endsAtItsContent();
        }
        {
            SCOPED_TRACE("opened after the refresh");
            view->hide();
            view->show();
            settled();
            showsTheReply();
            endsAtItsContent();
        }
    }
}

// Say-all takes a screen reader on through what it reads, asking to see each piece as it hands it
// to speech and putting the caret at the piece's end once said, and the view follows it as it
// follows the keys, so whoever looks on sees what is being said: in a long draft's reply and in a
// long e-mail, a piece far from what shows comes into view; one already in view leaves the view
// where it is.
TEST_F(ThreadViewTest, TheViewFollowsWhatAReaderReads)
{
    waitingDraftOfParagraphs(30);
    world.threads[1].timeline.prepend(
        makeEntry(10, "customer_message", test::longMail(QStringLiteral("Thanks, Vera")), "Vera"));
    test::ReaderOnBus reader;
    using Move = test::ReaderOnBus::Move;
    for (const Move how : {Move::caret, Move::askToSee}) {
        SCOPED_TRACE(how == Move::caret ? "the caret put there" : "a piece asked to be seen");
        if (how == Move::askToSee && !reader.connected())
            GTEST_SKIP() << "no session bus: a reader asks to see a piece over a bus only";
        auto view = makeView(1, {720, 560});
        fitConversation(*view);
        ASSERT_TRUE(waitUntil([&] {
            return loaded(*view) && view->findChild<DraftCard *>() && view->findChild<Composer *>()
                && !view->messages().isEmpty();
        }));
        test::runQueued();
        QScrollArea *timeline = view->timeline();
        // Opened at its top, the reply runs far below the view.
        QWidget *reply
            = view->findChild<DraftCard *>()->findChild<QWidget *>(QStringLiteral("draftText"));
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reader.followFindings(how, reply, timeline), QStringList());

        // The e-mail above the draft: its last line, then its first, far above that.
        TLLabel *mail = view->messages().first()->bubble()->bodyLabel();
        const QString mailText = tlReadText(mail)->readText();
        test::ReaderOnBus::ViewAfter went
            = reader.goTo(how, mail, int(mailText.lastIndexOf(u'\n')) + 1, timeline);
        EXPECT_TRUE(went.told);
        EXPECT_TRUE(went.shows) << "the e-mail's last line is out of view";
        EXPECT_LT(went.moved, 0);
        went = reader.goTo(how, mail, 0, timeline);
        EXPECT_TRUE(went.shows) << "the e-mail's first line is out of view";
        EXPECT_LT(went.moved, 0);
    }
}

TEST_F(ThreadViewTest, DraftsAreNeverDrawnAsSentReplies)
{
    const auto draft = [](qint64 id, const char *type, const char *status, const char *authorId,
                           const char *body) {
        TimelineEntry entry = makeEntry(id, QString::fromLatin1(type), QString::fromLatin1(body));
        entry.author = Author{QString::fromLatin1(authorId), QStringLiteral("KELO"), {}};
        entry.draftStatus = QString::fromLatin1(status);
        return entry;
    };
    TicketThread &thread = world.threads[1];
    thread.timeline.append({
        draft(14, "ai_draft", "approved", "kelo", "Approved draft text"),
        makeEntry(15, "agent_reply", "Approved draft text", "Ann"),
        draft(16, "resolution_proposal", "rejected", "x402:base:0xabc", "Rejected answer text"),
        draft(17, "ai_draft", "draft", "kelo", "Waiting draft text"),
    });
    thread.pendingDrafts
        = {PendingDraft{17, "ai_draft", "Waiting draft text", "draft", "2024-05-01T09:00:00Z", 1,
            thread.ticket.subject, Author{QStringLiteral("kelo"), QStringLiteral("KELO"), {}}}};
    auto view = makeView();
    ASSERT_TRUE(waitUntil([&] { return loaded(*view); }));

    // The sent reply is the one bubble of that text; neither draft is a bubble.
    QStringList bodies;
    for (ThreadMessage *message : view->messages())
        bodies.append(message->bubble()->bodyLabel()->text());
    EXPECT_EQ(bodies,
        QStringList({"Two of the tins in my order were crushed. Can you send replacements?",
            "Sorry about that, Ava! Could you send a photo?", "Courier claim opened.",
            "Approved draft text"}));
    ASSERT_EQ(view->draftLines().size(), 2);
    EXPECT_TRUE(view->draftLines().at(0)->label()->text().startsWith(
        QString::fromUtf8("Draft by KELO \u00B7 approved")));
    EXPECT_TRUE(view->draftLines().at(1)->label()->text().startsWith(
        QString::fromUtf8("Draft by an outside agent \u00B7 rejected")));
    EXPECT_EQ(view->draftLines().at(0)->label()->textFormat(), Qt::PlainText);
    // In timeline order: the approved draft's line just above the reply it became.
    const QList<QWidget *> rows = [&] {
        QList<QWidget *> out;
        for (QWidget *row : view->findChildren<QWidget *>()) {
            if (qobject_cast<ThreadMessage *>(row) || qobject_cast<DraftLine *>(row))
                out.append(row);
        }
        std::sort(out.begin(), out.end(),
            [](QWidget *a, QWidget *b) { return a->geometry().top() < b->geometry().top(); });
        return out;
    }();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.at(3), view->draftLines().at(0));
    EXPECT_EQ(rows.at(4), view->messages().at(3));
    EXPECT_EQ(rows.at(5), view->draftLines().at(1));
}

// A conversation of any length shows each message whole, to its last line, while only the
// entries in or near the view hold their bubbles; read upward from its end, what shows moves by
// just what was scrolled, however the entries that came near measured.
TEST_F(ThreadViewTest, ALongConversationShowsEachMessageWholeAndLaysOutOnlyNearTheView)
{
    const QString mail = test::longMail(QStringLiteral("The last line of the e-mail."));
    TicketThread &thread = world.threads[1];
    thread.timeline.clear();
    constexpr int count = 211;
    constexpr int longAt = 105;
    for (int i = 0; i < count; ++i) {
        thread.timeline.append(makeEntry(100 + i,
            i % 2 == 0 ? QStringLiteral("customer_message") : QStringLiteral("agent_reply"),
            i == longAt ? mail
                        : QStringLiteral("Message %1: could you send replacements for the "
                                         "crushed tins? ")
                              .repeated(1 + i % 4)
                              .arg(i),
            i % 2 == 0 ? QStringLiteral("Ava") : QStringLiteral("Ann")));
    }
    auto view = makeView(1, {720, 560});
    ASSERT_TRUE(waitUntil([&] { return loaded(*view) && view->messages().size() == count; }));
    QScrollBar *bar = view->timeline()->verticalScrollBar();
    QWidget *viewport = view->timeline()->viewport();
    ASSERT_TRUE(waitUntil([&] { return atItsEnd(*view); }));
    const auto filled = [&] {
        int n = 0;
        for (const ThreadMessage *message : view->messages())
            n += message->isFilled() ? 1 : 0;
        return n;
    };
    const auto expectNear = [&] {
        // Every entry in view holds its bubble; none far from it does.
        for (ThreadMessage *message : view->messages()) {
            const QRect place(message->mapTo(viewport, QPoint(0, 0)), message->size());
            const bool far
                = place.bottom() < -3 * viewport->height() || place.top() > 4 * viewport->height();
            EXPECT_TRUE(!place.intersects(viewport->rect()) || message->isFilled());
            EXPECT_TRUE(!far || !message->isFilled());
        }
    };
    EXPECT_TRUE(view->messages().last()->isFilled());
    EXPECT_FALSE(view->messages().first()->isFilled());
    EXPECT_LT(filled(), 40);
    expectNear();
    test::expectEntriesInViewDrawn(*view);
    // A resize step lays the bubbles near the view out at the new width, keeping them.
    {
        QList<QPointer<MessageBubble>> near;
        for (ThreadMessage *message : view->messages()) {
            if (message->isFilled())
                near.append(message->bubble());
        }
        view->resize(680, 560);
        test::expectEntriesInViewDrawn(*view);
        for (const QPointer<MessageBubble> &bubble : near) {
            ASSERT_FALSE(bubble.isNull());
            EXPECT_EQ(bubble->width(), bubble->parentWidget()->width());
        }
    }

    ThreadMessage *longOne = view->messages().at(longAt);
    bool readToItsEnd = false;
    const int step = viewport->height() - viewport->height() / 8;
    while (bar->value() > 0) {
        SCOPED_TRACE(bar->value());
        // What shows in the middle of the view.
        ThreadMessage *middle = nullptr;
        for (ThreadMessage *message : view->messages()) {
            const QRect place(message->mapTo(viewport, QPoint(0, 0)), message->size());
            if (place.contains(QPoint(place.x(), viewport->height() / 2)))
                middle = message;
        }
        const int before = middle ? middle->mapTo(viewport, QPoint(0, 0)).y() : 0;
        const int moved = std::min(step, bar->value());
        bar->setValue(bar->value() - moved);
        QCoreApplication::processEvents();
        if (middle) {
            EXPECT_EQ(middle->mapTo(viewport, QPoint(0, 0)).y(), before + moved);
        }
        expectNear();
        if (longOne->isFilled() && longOne->isVisible()) {
            TLLabel *body = longOne->bubble()->bodyLabel();
            EXPECT_TRUE(body->shownText().endsWith(QStringLiteral("The last line of the e-mail.")));
            EXPECT_FALSE(body->shownText().contains(QChar(TLBoundedText::ellipsis)));
            // Its height holds every line, and the bubble all of the label.
            EXPECT_GE(body->height(), body->heightForWidth(body->width()));
            EXPECT_TRUE(longOne->bubble()->bubble()->rect().contains(body->geometry()));
            readToItsEnd = true;
        }
    }
    EXPECT_TRUE(readToItsEnd);
    test::expectEntriesInViewDrawn(*view);
    EXPECT_TRUE(view->messages().first()->isFilled());
    EXPECT_FALSE(view->messages().last()->isFilled());
    EXPECT_LT(filled(), 40);
}

// A long message shown at its end is laid out from its end, and what lies above the view is
// measured only as a scroll up reaches it: each step up moves the lines in view by the step,
// however much taller or shorter than likely the lines above them come out (wide letters at the
// mail's start, narrow ones at its end, so the likely height is far off).
TEST_F(ThreadViewTest, AScrollUpALongMessageShownAtItsEndMovesItsLinesByTheStep)
{
    QString mail;
    for (int i = 0; i < 300; ++i)
        mail += QStringLiteral("%1 MWMW WMWM MWWM WMMW ").arg(i).repeated(4) + u'\n';
    for (int i = 0; i < 30; ++i)
        mail += QStringLiteral("%1 il li il li il li ").arg(i).repeated(4) + u'\n';
    mail += QStringLiteral("The last line of the e-mail.");
    TicketThread &thread = world.threads[1];
    thread.timeline.clear();
    thread.timeline.append(makeEntry(100, "agent_reply", QStringLiteral("Hello there."), "Ann"));
    thread.timeline.append(makeEntry(101, "customer_message", mail, "Ava"));
    auto view = makeView(1, {720, 560});
    ASSERT_TRUE(waitUntil([&] { return loaded(*view) && view->messages().size() == 2; }));
    QScrollBar *bar = view->timeline()->verticalScrollBar();
    QWidget *viewport = view->timeline()->viewport();
    ASSERT_TRUE(waitUntil([&] { return atItsEnd(*view); }));
    ThreadMessage *longOne = view->messages().last();
    ASSERT_TRUE(longOne->isFilled());
    TLLabel *body = longOne->bubble()->bodyLabel();
    // The line across the middle of the view: where it starts in the text, and where it stands.
    const auto middleLine = [&]() -> std::pair<qsizetype, int> {
        const int middle = viewport->height() / 2;
        bool all = false;
        const QPoint origin = body->mapTo(viewport, QPoint(0, 0));
        for (const TLWordLines::LineSpan &line :
            body->readLinesTo(-origin.y(), middle - origin.y() + 40, &all)) {
            const QRect at = line.rect.toAlignedRect().translated(origin);
            if (at.top() <= middle && at.bottom() >= middle)
                return {line.start, at.top()};
        }
        return {-1, 0};
    };
    const auto standsAt = [&](qsizetype start) {
        bool all = false;
        const QPoint origin = body->mapTo(viewport, QPoint(0, 0));
        for (const TLWordLines::LineSpan &line :
            body->readLinesTo(-origin.y(), viewport->height() - origin.y(), &all)) {
            if (line.start == start)
                return line.rect.toAlignedRect().translated(origin).top();
        }
        return std::numeric_limits<int>::min();
    };
    const int step = viewport->height() / 3;
    for (int i = 0; i < 24 && bar->value() > step; ++i) {
        SCOPED_TRACE(i);
        const auto [start, before] = middleLine();
        ASSERT_GE(start, 0);
        bar->setValue(bar->value() - step);
        QCoreApplication::processEvents();
        EXPECT_EQ(standsAt(start), before + step);
    }
    test::expectEntriesInViewDrawn(*view);
}

// A conversation shorter than its pane has no scroll range to change: what arrives in it (a reply
// sent by Ctrl+Return, a teammate's reply read in by the refresh) is drawn all the same, as is
// every entry after a resize, a text-size change and a return to the conversation.
TEST_F(ThreadViewTest, WhatArrivesInAConversationShorterThanItsPaneIsDrawn)
{
    const QString replyPath = QStringLiteral("/api/v1/app/tickets/2/reply");
    const QString sent = QStringLiteral("New tins are on their way to you today.");
    // The service keeps the reply it is sent, so the read after it holds it.
    service.setHandler(
        [this, replyPath, sent](
            const test::FakeService::Request &request) -> std::optional<test::FakeService::Reply> {
            if (request.method == QLatin1String("POST") && request.path == replyPath) {
                world.threads[2].timeline.append(makeEntry(22, "agent_reply", sent, "Ann"));
                return test::FakeService::Reply::data(R"({"ok":true})");
            }
            return world.answer(request);
        });
    auto view = makeView(2);
    fitConversation(*view);
    ASSERT_TRUE(waitUntil([&] {
        return loaded(*view) && view->messages().size() == 1 && view->findChild<Composer *>();
    }));
    QScrollBar *bar = view->timeline()->verticalScrollBar();
    {
        SCOPED_TRACE("opened");
        test::expectEntriesInViewDrawn(*view);
    }
    ASSERT_EQ(bar->maximum(), 0) << "the conversation is shorter than its pane";

    ComposerField *field = view->findChild<Composer *>()->field();
    field->setFocus();
    QTest::keyClicks(field, sent);
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return view->messages().size() == 2; }));
    {
        SCOPED_TRACE("a reply sent");
        test::expectEntriesInViewDrawn(*view);
    }
    EXPECT_EQ(view->messages().last()->body(), sent);

    world.threads[2].timeline.append(
        makeEntry(23, "agent_reply", "I have added a sample of the new green tea as well.", "Ben"));
    view->refresh();
    ASSERT_TRUE(waitUntil([&] { return view->messages().size() == 3; }));
    {
        SCOPED_TRACE("a teammate's reply read in");
        test::expectEntriesInViewDrawn(*view);
    }

    for (const int width : {520, 900}) {
        SCOPED_TRACE(QStringLiteral("resized to %1").arg(width).toStdString());
        view->resize(width, view->height());
        test::expectEntriesInViewDrawn(*view);
    }
    for (const TextSize::Case size : {TextSize::Case::huge, TextSize::Case::standard}) {
        SCOPED_TRACE(QStringLiteral("text size %1").arg(int(size)).toStdString());
        QSignalSpy settled(&TLTextSizeRoot::instance(), &TLTextSizeRoot::settled);
        TLTextSizeRoot::setTextSize(size);
        ASSERT_TRUE(waitUntil([&] { return !settled.isEmpty(); }));
        test::expectEntriesInViewDrawn(*view);
    }
    view->hide();
    view->show();
    ASSERT_TRUE(waitUntil([&] { return loaded(*view) && view->messages().size() == 3; }));
    {
        SCOPED_TRACE("shown again");
        test::expectEntriesInViewDrawn(*view);
    }
}

// A message of 100,000 characters in right-to-left scripts with their marks is read whole in its
// bubble, to its last words, in its own direction: its lines start at the bubble's right edge,
// and a resize asks its height at each new width without losing any of it.
TEST_F(ThreadViewTest, ARightToLeftMessageIsReadWholeFromTheRight)
{
    const QString last = QString::fromUtf16(u"\u05E1\u05D5\u05E3 \u05D4\u05DE\u05DB\u05EA\u05D1");
    const QString text = QString::fromUtf16(u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD "
                                            u"\u0643\u064E\u062A\u064E\u0628\u064E ")
                             .repeated(7'700)
                             .left(100'000)
        + last;
    world.threads[1].timeline[0].body = text;
    auto view = makeView(1, {720, 560});
    ASSERT_TRUE(waitUntil([&] { return loaded(*view) && view->messages().size() == 3; }));
    ThreadMessage *message = view->messages().first();
    QScrollBar *bar = view->timeline()->verticalScrollBar();
    for (const int width : {720, 640}) {
        SCOPED_TRACE(width);
        view->resize(width, 560);
        // Its end in view.
        ASSERT_TRUE(waitUntil([&] {
            bar->setValue(message->y() + message->height() - bar->pageStep());
            return message->isFilled() && message->isVisible()
                && !message->visibleRegion().isEmpty();
        }));
        TLLabel *body = message->bubble()->bodyLabel();
        EXPECT_EQ(body->shownText().size(), text.size());
        EXPECT_TRUE(body->shownText().endsWith(last));
        EXPECT_GE(body->height(), body->heightForWidth(body->width()));
        EXPECT_EQ(body->heightForWidth(body->width()), body->heightForWidth(body->width()));
        EXPECT_TRUE(message->bubble()->bubble()->rect().contains(body->geometry()));
        // The first line reaches the bubble's right edge and starts nowhere near its left.
        const QImage top
            = body->grab(QRect(0, 0, body->width(), body->fontMetrics().height())).toImage();
        const QColor blank = top.pixelColor(0, 0);
        const auto inkAt = [&](int x) {
            for (int y = 0; y < top.height(); ++y) {
                if (top.pixelColor(x, y) != blank)
                    return true;
            }
            return false;
        };
        bool rightEdge = false;
        for (int x = top.width() - 1; x >= top.width() - 12; --x)
            rightEdge = rightEdge || inkAt(x);
        EXPECT_TRUE(rightEdge);
    }
}

// Tab in the order of the widget tree, as the program's window takes it.
class TreeOrderWindow : public QWidget {
protected:
    bool focusNextPrevChild(bool next) override
    {
        QWidget *target = TLKeyboard::nextInOrder(this, next);
        if (target)
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return target;
    }
};

// A customer's long e-mail read from the keyboard alone. Shift+Tab from the reply reaches the
// conversation's messages (the newest first), Up on its first line goes on into the e-mail above
// it, at its last line, and Ctrl+Home to its first. Down then moves the caret line by line: each
// move tells a reader of the caret, the line at the caret (through the e-mail's text interface)
// is the next line, in order, to the last, and the view follows the caret. The e-mail is laid out
// only as far as the caret went; Down past its last line goes on into the reply below it.
TEST_F(ThreadViewTest, ALongEMailIsReadLineByLineFromTheReplyField)
{
    // Lines that end in numbers between ordinary ones, as the dev service's long e-mail.
    QString mail = QStringLiteral("Hello Harbor Tea team,\n");
    for (int line = 1; mail.size() < 25'000; ++line)
        mail += QStringLiteral("%1. Your order number is %2\nPlease keep this mail for your "
                               "records, and write to us if anything is missing.\n")
                    .arg(line)
                    .arg(4800 + line);
    const QString last = QStringLiteral("This is the last line of the e-mail.");
    mail += last;
    world.threads[1].timeline = {makeEntry(11, "customer_message", mail, "Vera"),
        makeEntry(12, "agent_reply", "Thanks, Vera: we are on it.", "Ann")};
    TreeOrderWindow window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *view = new TicketThreadView(1, stores->tickets(), router);
    column->addWidget(view);
    fitConversation(*view);
    window.resize(720, 560);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(waitUntil([&] {
        return loaded(*view) && view->messages().size() == 2 && view->findChild<Composer *>()
            && atItsEnd(*view);
    }));
    QWidget *viewport = view->timeline()->viewport();
    const auto focus = [] { return QApplication::focusWidget(); };

    ComposerField *field = view->findChild<Composer *>()->field();
    QTest::mouseClick(field->viewport(), Qt::LeftButton);
    ASSERT_EQ(focus(), field);
    ThreadMessage *newest = view->messages().last();
    for (int press = 0; press < 3 && !newest->isAncestorOf(focus()); ++press) {
        ASSERT_FALSE(view->toolbarSlot()->isAncestorOf(focus()))
            << "Shift+Tab went past the messages to the toolbar";
        QTest::keyClick(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    }
    ASSERT_TRUE(newest->isFilled());
    ASSERT_EQ(focus(), newest->bubble()->bodyLabel()) << "Shift+Tab never reached a message";
    // Landing on a message a reader says who wrote it and when, as its header shows, and the
    // line at its caret, whole: a read-only text box, never its whole text at once.
    const auto landedOn = [](ThreadMessage *message) {
        MessageBubble *bubble = message->bubble();
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(bubble->bodyLabel());
        QAccessibleTextInterface *text = face->textInterface();
        const auto *time = bubble->findChild<QLabel *>(QStringLiteral("messageTime"));
        EXPECT_EQ(face->text(QAccessible::Name),
            bubble->authorLabel()->text() + QStringLiteral(", ") + time->text());
        EXPECT_EQ(test::roleName(face->role()), test::roleName(QAccessible::EditableText));
        EXPECT_TRUE(face->state().readOnly);
        int start = -1;
        int end = -1;
        const QString line
            = text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
        return test::saidText(text, start, end) == line ? line : QStringLiteral("(said cut)");
    };
    EXPECT_EQ(landedOn(newest), QStringLiteral("Thanks, Vera: we are on it."));

    QTest::keyClick(focus(), Qt::Key_Up);
    ThreadMessage *longOne = view->messages().first();
    ASSERT_TRUE(longOne->isFilled());
    TLLabel *body = longOne->bubble()->bodyLabel();
    ASSERT_EQ(focus(), body) << "Up on the reply's first line stayed where it was";
    EXPECT_EQ(landedOn(longOne), last);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(body);
    ASSERT_NE(iface, nullptr);
    QAccessibleTextInterface *read = iface->textInterface();
    ASSERT_NE(read, nullptr);
    int start = -1;
    int end = -1;
    EXPECT_EQ(
        read->textAtOffset(read->cursorPosition(), QAccessible::LineBoundary, &start, &end), last);

    test::AccessibleEventLog events;
    QTest::keyClick(body, Qt::Key_Home, Qt::ControlModifier);
    test::runQueued();
    EXPECT_EQ(read->cursorPosition(), 0);
    const auto caretInView = [&] {
        const QRect caret = read->characterRect(read->cursorPosition());
        return viewport->rect().contains(viewport->mapFromGlobal(caret.center()));
    };
    EXPECT_TRUE(caretInView());
    const auto caretEvents = [&] {
        int count = 0;
        for (const auto &event : events.delivered())
            count += event.type == QAccessible::TextCaretMoved && event.object == body;
        return count;
    };

    QStringList heard;
    int caret = 0;
    while (focus() == body) {
        SCOPED_TRACE(heard.size());
        const QString line = read->textAtOffset(caret, QAccessible::LineBoundary, &start, &end);
        ASSERT_EQ(start, heard.join(QString()).size()) << "a line left out or said twice";
        ASSERT_GT(end, start);
        ASSERT_EQ(test::saidText(read, start, end), line) << "said short of its end";
        heard.append(line);
        EXPECT_TRUE(caretInView());
        if (heard.size() == 40) {
            EXPECT_TRUE(body->laidFromEnd()) << "laid out whole to move a caret";
        }
        events.clear();
        QTest::keyClick(body, Qt::Key_Down);
        QCoreApplication::processEvents();
        if (focus() != body)
            break;
        ASSERT_GT(read->cursorPosition(), caret) << "Down did not move the caret";
        caret = read->cursorPosition();
        EXPECT_EQ(caretEvents(), 1) << "a reader was not told of the caret";
        ASSERT_LT(heard.size(), 5'000);
    }
    EXPECT_EQ(heard.join(QString()), mail);
    EXPECT_GT(heard.size(), mail.count(u'\n'));
    EXPECT_EQ(heard.last(), last);
    EXPECT_EQ(focus(), newest->bubble()->bodyLabel()) << "Down on the last line went nowhere";
}

// A long conversation left with a reply being written opens again at its end, its newest
// message in view above the composer that holds the reply, however the composer's height and
// the entries filled on the way moved the end.
TEST_F(ThreadViewTest, ALongConversationOpensAtItsEndWithTheReplyBeingWritten)
{
    TicketThread &thread = world.threads[1];
    thread.timeline.clear();
    for (int i = 0; i < 211; ++i)
        thread.timeline.append(makeEntry(100 + i,
            i % 2 == 0 ? QStringLiteral("customer_message") : QStringLiteral("agent_reply"),
            QStringLiteral("Message %1: could you send replacements for the crushed tins? ")
                .repeated(1 + i % 4)
                .arg(i)));
    auto view = makeView(1, {720, 560});
    fitConversation(*view);
    QScrollBar *bar = view->timeline()->verticalScrollBar();
    const auto atItsEnd = [&] {
        return waitUntil([&] {
            return loaded(*view) && view->store()->ticketId() == 1 && view->messages().size() == 211
                && view->findChild<Composer *>() && bar->maximum() > 0
                && bar->value() == bar->maximum();
        });
    };
    ASSERT_TRUE(atItsEnd());
    // Lines enough to make the composer taller.
    const QStringList lines{QStringLiteral("Sorry about the tins."),
        QStringLiteral("Both ship tomorrow."), QStringLiteral("No cost to you."),
        QStringLiteral("Ann")};
    ComposerField *field = view->findChild<Composer *>()->field();
    for (const QString &line : lines) {
        if (line != lines.first())
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(field, line);
    }
    const QString reply = lines.join(u'\n');
    ASSERT_EQ(field->toPlainText(), reply);

    view->setTicketId(2);
    ASSERT_TRUE(waitUntil([&] { return loaded(*view) && view->store()->ticketId() == 2; }));
    view->setTicketId(1);
    ASSERT_TRUE(atItsEnd());
    test::runQueued();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(view->findChild<Composer *>()->field()->toPlainText(), reply);
    ThreadMessage *newest = view->messages().last();
    QWidget *viewport = view->timeline()->viewport();
    EXPECT_TRUE(newest->isFilled());
    EXPECT_TRUE(viewport->rect().contains(
        QRect(newest->mapTo(viewport, QPoint(0, 0)), newest->size()).bottomLeft()));
}

TEST_F(ThreadViewTest, FollowsANewerCopyOfItsTicketInTheInbox)
{
    auto view = makeView();
    ASSERT_TRUE(waitUntil([&] { return loaded(*view); }));
    service.clear();
    Ticket same = world.tickets.first();
    inbox().apply({same});
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(requestsTo(threadPath), 0) << "the same updatedAt reloads nothing";

    inbox().apply(
        {makeTicket(2, "Change flavours", "active", std::nullopt, "2024-05-02T00:00:00Z")});
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(requestsTo(threadPath), 0) << "another ticket's change is not ours";

    Ticket newer = same;
    newer.updatedAt = QStringLiteral("2024-05-02T08:00:00Z");
    world.threads[1].ticket = newer;
    world.threads[1].timeline.append(makeEntry(14, "customer_message", "Photo attached."));
    inbox().apply({newer});
    ASSERT_TRUE(waitUntil([&] { return view->messages().size() == 4; }));
    EXPECT_EQ(requestsTo(threadPath), 1);
}

TEST_F(ThreadViewTest, RetractingAReplyReloadsAndAFailureShowsUntilDismissed)
{
    auto view = makeView();
    ASSERT_TRUE(waitUntil([&] { return loaded(*view); }));
    EXPECT_TRUE(view->messages().at(0)->menuActions().isEmpty());
    EXPECT_TRUE(view->messages().at(2)->menuActions().isEmpty());
    ASSERT_EQ(view->messages().at(1)->menuActions().size(), 1);
    QAction *retract = view->messages().at(1)->menuActions().first();
    EXPECT_EQ(retract->text(), "Retract reply");

    service.clear();
    world.threads[1].timeline.removeAt(1);
    retract->trigger();
    ASSERT_TRUE(waitUntil([&] { return view->messages().size() == 2; }));
    EXPECT_EQ(requestsTo("/api/v1/app/replies/12/retract"), 1);

    // The service refuses: the reply stays and the error shows until "Dismiss".
    world.threads[1].timeline.insert(1, makeEntry(15, "slack_reply", "Sent from Slack.", "Ann"));
    view->store()->setError(std::nullopt);
    tl::launch(view.get())(view->store()->load(), "test reload");
    ASSERT_TRUE(waitUntil([&] { return view->messages().size() == 3; }));
    service.enqueueFor("/api/v1/app/replies/15/retract",
        test::FakeService::Reply::error(409, "too_late", "This reply was already delivered."));
    view->messages().at(1)->menuActions().first()->trigger();
    ASSERT_TRUE(waitUntil([&] { return view->errorBanner() != nullptr; }));
    EXPECT_EQ(view->errorBanner()->text(), "This reply was already delivered.");
    EXPECT_EQ(view->messages().size(), 3);
    QTest::mouseClick(view->errorBanner()->actionButton(), Qt::LeftButton);
    EXPECT_EQ(view->errorBanner(), nullptr);
    EXPECT_FALSE(view->store()->error().has_value());
}

// The store keeps the failure's kind, or a refusal of its own; the banner words each.
// What a conversation's menus stand on goes while they are open: the header's title past its
// bound with its copy menu when the conversation is read again (the header is made anew), a
// message's menu when a reading no longer has the message, the toolbar's menus when the
// conversation closes. Each menu goes with it.
TEST_F(ThreadViewTest, AMenuGoesWithWhatItStandsOn)
{
    const QString longTitle = QStringLiteral("Order arrived damaged ").repeated(120);
    world.threads[1].ticket.subject = longTitle;
    const auto openMenu = [](QWidget *widget) {
        const QPoint at = widget->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
    };
    std::unique_ptr<TicketThreadView> view;
    // The conversation read again, with a change so that it is redrawn.
    const auto readAgain = [&](const std::function<void(TicketThread &)> &change) {
        return [&, change] {
            change(world.threads[1]);
            view->refresh();
        };
    };
    struct Case {
        const char *name;
        std::function<QWidget *()> owner;
        std::function<void(QWidget *)> open;
        std::function<void()> retire;
    };
    const Case cases[] = {
        {"the title's copy menu, read again", [&] { return view->header()->titleLabel(); },
            openMenu, readAgain([](TicketThread &thread) {
                thread.timeline.append(makeEntry(14, "customer_message", "Any news?", "Ava"));
            })},
        {"a reply's menu, read again without it", [&] { return view->messages().at(1); }, openMenu,
            readAgain([](TicketThread &thread) { thread.timeline.removeAt(1); })},
        {"the toolbar's priority menu, the conversation closed",
            [&] { return view->toolbarSlot()->findChild<QToolButton *>("priorityButton"); },
            [](QWidget *button) { static_cast<QToolButton *>(button)->showMenu(); },
            [&] { view.reset(); }},
        {"the toolbar's assignee menu, the conversation closed",
            [&] { return view->toolbarSlot()->findChild<QToolButton *>("assignButton"); },
            [](QWidget *button) { static_cast<QToolButton *>(button)->showMenu(); },
            [&] { view.reset(); }},
    };
    const TicketThread original = world.threads[1];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world.threads[1] = original;
        view = makeView();
        ASSERT_TRUE(waitUntil([&] { return loaded(*view); }));
        view->setToolbarSlot(new ThreadToolbar(view->store()));
        ASSERT_TRUE(requestsSettled());
        QWidget *owner = c.owner();
        ASSERT_NE(owner, nullptr);
        EXPECT_TRUE(test::goesWithItsOwner(
            owner, [&] { c.open(owner); }, c.retire));
        view.reset();
    }
}

TEST_F(ThreadViewTest, EachKindOfFailureReadsAsItsText)
{
    struct Case {
        QString name;
        ThreadStore::Failure failure;
        QString text;
    };
    QList<Case> cases = {
        {"status not changed", ThreadStore::Refusal::statusNotChanged,
            "The status did not change. Try again, or change it on the web."},
        {"spam unavailable", ThreadStore::Refusal::spamUnavailable,
            "Marking spam is not available from the app yet. Use the website for now."},
        {"reply without an answer",
            ThreadStore::Unanswered{ThreadStore::Unanswered::Write::reply,
                {APIError::outcomeUnknown("Socket operation timed out"),
                    stores::Unsure{stores::Unsure::Found::nothing, true, {}}}},
            "No answer from the service: this reply may have been sent. Check the conversation "
            "before sending it again."},
        {"reply without an answer, not read after it",
            ThreadStore::Unanswered{ThreadStore::Unanswered::Write::reply,
                {APIError::outcomeUnknown("request failed (502)"),
                    stores::Unsure{stores::Unsure::Found::unread, true, {}}}},
            "No answer from the service: this reply may have been sent. Check the conversation "
            "before sending it again."},
        {"reply without an answer, its check failed",
            ThreadStore::Unanswered{ThreadStore::Unanswered::Write::reply,
                {APIError::outcomeUnknown("request failed (502)"),
                    stores::Unsure{stores::Unsure::Found::unread, false, {}}}},
            "Could not check whether this reply was sent, so it was not sent again. Press Send "
            "again to send it anyway."},
        {"reply without an answer, found by the check",
            ThreadStore::Unanswered{ThreadStore::Unanswered::Write::reply,
                {APIError::outcomeUnknown("request failed (502)"),
                    stores::Unsure{stores::Unsure::Found::record, false, {}}}},
            "This reply had already been sent: it is in the conversation, and was not sent "
            "again."},
        {"reply that never got there",
            ThreadStore::Unanswered{ThreadStore::Unanswered::Write::reply,
                {APIError::transport("Connection refused"), std::nullopt}},
            "This reply was not sent: Connection refused"},
        {"approval without an answer",
            ThreadStore::Unanswered{ThreadStore::Unanswered::Write::approval,
                {APIError::outcomeUnknown("Socket operation timed out"), std::nullopt}},
            "No answer from the service: this draft may have been approved and sent. Check the "
            "conversation before approving it again."},
    };
    for (const test::FailureKind &kind : test::failureKinds())
        cases.append({QString::fromLatin1(kind.name), kind.error, kind.text});

    auto view = makeView();
    ASSERT_TRUE(waitUntil([&] { return loaded(*view); }));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        view->store()->setError(c.failure);
        ASSERT_NE(view->errorBanner(), nullptr);
        EXPECT_EQ(view->errorBanner()->text(), c.text);
        EXPECT_EQ(TicketThreadView::failureText(c.failure), c.text);
    }
}

// A reply whose answer a gateway lost, not in the conversation when it was read again: the
// banner says it may have been sent. It lands a moment later. Send pressed again reads the
// conversation first, finds it, posts nothing and says so; the field empties as for a reply sent.
// Left alone instead, the next read of the conversation for any reason takes the warning away.
TEST_F(ThreadViewTest, SendOfferedAgainFindsAReplyThatLandedLate)
{
    const QString replyPath = QStringLiteral("/api/v1/app/tickets/1/reply");
    const QString text = QStringLiteral("Replacements are on their way.");
    test::KeyboardClock clock;
    service.route(
        QStringLiteral("POST"), replyPath, test::FakeService::Reply::data(R"({"ok":true})"));
    for (const bool pressed : {true, false}) {
        SCOPED_TRACE(pressed ? "Send pressed again" : "refreshed");
        world.threads[1].timeline.removeIf(
            [](const TimelineEntry &entry) { return entry.id == 14; });
        auto view = makeView();
        fitConversation(*view);
        ASSERT_TRUE(waitUntil([&] { return loaded(*view); }));
        auto *composer = view->findChild<Composer *>();
        ASSERT_NE(composer, nullptr);
        auto *send = composer->findChild<QPushButton *>(QStringLiteral("sendButton"));
        composer->field()->setFocus();
        QTest::keyClicks(composer->field(), text);
        service.answerAsGateway(QStringLiteral("POST"), replyPath, 502);
        QTest::mouseClick(send, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] {
            return view->errorBanner() && view->store()->replyInDoubt()
                && !view->store()->isSending();
        }));
        EXPECT_EQ(view->errorBanner()->text(),
            "No answer from the service: this reply may have been sent. Check the conversation "
            "before sending it again.");
        EXPECT_EQ(composer->field()->toPlainText(), text);
        EXPECT_EQ(view->messages().size(), 3);

        world.threads[1].timeline.append(makeEntry(14, "agent_reply", text, "Ann"));
        clock.look();
        if (pressed) {
            QTest::mouseClick(send, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return view->messages().size() == 4; }));
            ASSERT_TRUE(requestsSettled());
            ASSERT_NE(view->errorBanner(), nullptr);
            EXPECT_EQ(view->errorBanner()->text(),
                "This reply had already been sent: it is in the conversation, and was not sent "
                "again.");
            EXPECT_EQ(view->errorBanner()->shownLines().join(u' '), view->errorBanner()->text());
            test::saveScreenshots(*view, QStringLiteral("thread-reply-found"));
        } else {
            view->refresh();
            ASSERT_TRUE(waitUntil([&] { return view->messages().size() == 4; }));
            ASSERT_TRUE(requestsSettled());
            EXPECT_EQ(view->errorBanner(), nullptr);
        }
        EXPECT_EQ(service.count(QStringLiteral("POST"), replyPath), 1);
        EXPECT_FALSE(view->store()->replyInDoubt());
        EXPECT_TRUE(composer->field()->toPlainText().isEmpty());
        EXPECT_FALSE(send->isEnabled());
        service.clear();
        service.route(
            QStringLiteral("POST"), replyPath, test::FakeService::Reply::data(R"({"ok":true})"));
    }
}

// A reply being written goes with its ticket, not with the conversation's screen: another ticket
// shown in its place, or the conversation off screen and back (another section), finds it with its
// cursor and selection as left; a reply sent leaves nothing for the next time.
TEST_F(ThreadViewTest, AReplyBeingWrittenComesBackWithItsTicket)
{
    const QString replyPath = QStringLiteral("/api/v1/app/tickets/1/reply");
    service.route(
        QStringLiteral("POST"), replyPath, test::FakeService::Reply::data(R"({"ok":true})"));
    auto view = makeView();
    fitConversation(*view);
    const auto shows = [&](qint64 id) {
        return waitUntil([&] {
            return loaded(*view) && view->store()->ticketId() == id
                && view->findChild<Composer *>();
        });
    };
    // The field's text, and its cursor and selection as "anchor>cursor".
    const auto state = [&] {
        const ComposerField *field = view->findChild<Composer *>()->field();
        const QTextCursor cursor = field->textCursor();
        return field->toPlainText()
            + QStringLiteral(" @%1>%2").arg(cursor.anchor()).arg(cursor.position());
    };
    ASSERT_TRUE(shows(1));
    ComposerField *field = view->findChild<Composer *>()->field();
    QTest::keyClicks(field, QStringLiteral("Sorry about the tins. We"));
    QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
    const QString left = QStringLiteral("Sorry about the tins. We @24>22");
    ASSERT_EQ(state(), left);

    view->setTicketId(2);
    ASSERT_TRUE(shows(2));
    EXPECT_EQ(state(), QStringLiteral(" @0>0"));
    QTest::keyClicks(view->findChild<Composer *>()->field(), QStringLiteral("Green teas"));
    view->setTicketId(1);
    ASSERT_TRUE(shows(1));
    EXPECT_EQ(state(), left);

    // Off screen and back: a fresh conversation of the ticket, and the reply as it was.
    // Told by the old store going, not by address: a new one may take the freed memory.
    const QPointer<const ThreadStore> before = view->store();
    view->hide();
    view->show();
    ASSERT_TRUE(before.isNull());
    ASSERT_TRUE(shows(1));
    EXPECT_EQ(state(), left);

    // Sent, it is not there the next time.
    auto *composer = view->findChild<Composer *>();
    QTest::mouseClick(
        composer->findChild<QPushButton *>(QStringLiteral("sendButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view->store()->isSending(); }));
    EXPECT_EQ(service.count(QStringLiteral("POST"), replyPath), 1);
    EXPECT_EQ(state(), QStringLiteral(" @0>0"));
    view->setTicketId(2);
    ASSERT_TRUE(shows(2));
    EXPECT_EQ(state(), QStringLiteral("Green teas @10>10"));
    view->setTicketId(1);
    ASSERT_TRUE(shows(1));
    EXPECT_EQ(state(), QStringLiteral(" @0>0"));
}

// A link to a ticket that does not exist: the failure shows and no reply box is offered. Each
// time the conversation comes back on screen the ticket is read again, once, as a readable one
// is; once it reads, the reply box is there.
TEST_F(ThreadViewTest, ATicketThatCouldNotBeReadOffersNoReplyAndIsReadAgainWhenShownAgain)
{
    const QString missingPath = QStringLiteral("/api/v1/app/tickets/99999");
    auto view = makeView(99999);
    auto *composer = new QWidget;
    view->setComposerSlot(composer);
    ASSERT_TRUE(waitUntil([&] { return view->errorBanner() != nullptr; }));
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(requestsTo(missingPath), 1);
    EXPECT_FALSE(view->errorBanner()->text().isEmpty());
    EXPECT_EQ(view->title(), "Ticket");
    EXPECT_FALSE(composer->isVisibleTo(view.get()));

    // Inbox shown again, twice: one read each time, and still no reply box.
    for (int shown = 2; shown <= 3; ++shown) {
        SCOPED_TRACE(shown);
        view->hide();
        view->show();
        ASSERT_TRUE(waitUntil([&] { return view->errorBanner() != nullptr; }));
        ASSERT_TRUE(requestsSettled());
        EXPECT_EQ(requestsTo(missingPath), shown);
        EXPECT_FALSE(composer->isVisibleTo(view.get()));
    }

    // The ticket turns up: the next time it comes on screen it reads, with its reply box.
    TicketThread found;
    found.ticket = makeTicket(99999, "Found at last");
    world.threads.insert(99999, found);
    view->hide();
    view->show();
    ASSERT_TRUE(waitUntil([&] { return loaded(*view); }));
    EXPECT_EQ(requestsTo(missingPath), 4);
    EXPECT_EQ(view->errorBanner(), nullptr);
    EXPECT_TRUE(composer->isVisibleTo(view.get()));
}

// Each return to the inbox makes a new conversation, and each new one reads the ticket, its
// members and its badge again. Dismissing the failure of a ticket never read closes the
// conversation: without the ticket there is nothing to reply to.
TEST_F(ThreadViewTest, AMissingTicketIsReadAgainByEachConversationMadeForIt)
{
    const QString missingPath = QStringLiteral("/api/v1/app/tickets/99999");
    const QString membersPath = missingPath + QStringLiteral("/assignable");
    router.setTicketId(99999);
    for (int shown = 1; shown <= 3; ++shown) {
        SCOPED_TRACE(shown);
        auto view = makeView(99999);
        auto *composer = new QWidget;
        view->setComposerSlot(composer);
        ASSERT_TRUE(waitUntil([&] { return view->errorBanner() != nullptr; }));
        ASSERT_TRUE(requestsSettled());
        EXPECT_EQ(requestsTo(missingPath), shown);
        EXPECT_EQ(requestsTo(membersPath), shown);
        EXPECT_EQ(view->title(), "Ticket");
        EXPECT_FALSE(composer->isVisibleTo(view.get()));
    }

    // Asked by the person: read again, members too.
    auto view = makeView(99999);
    ASSERT_TRUE(waitUntil([&] { return view->errorBanner() != nullptr; }));
    ASSERT_TRUE(requestsSettled());
    view->refresh();
    ASSERT_TRUE(waitUntil([&] { return requestsTo(membersPath) == 5; }));
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(requestsTo(missingPath), 5);
    ASSERT_NE(view->errorBanner(), nullptr);

    QTest::mouseClick(view->errorBanner()->actionButton(), Qt::LeftButton);
    EXPECT_EQ(router.ticketId(), std::nullopt);
}

TEST_F(ThreadViewTest, SwitchingTicketsWhileALoadIsSlow)
{
    service.enqueueFor(threadPath,
        test::FakeService::Reply::data(test::jsonBytes(json::encode(world.threads.value(1))))
            .after(300));
    auto view = makeView(1);
    QPointer<ThreadStore> first = view->store();
    view->setTicketId(2);
    EXPECT_TRUE(first.isNull()) << "the first ticket's store ends with it";
    ASSERT_TRUE(waitUntil([&] { return loaded(*view); }));
    EXPECT_EQ(view->title(), "Change flavours");
    ASSERT_TRUE(repliesRead()); // the first ticket's reply arrives and finds nobody
    EXPECT_EQ(view->title(), "Change flavours");
    EXPECT_EQ(view->messages().size(), 1);
}

TEST_F(ThreadViewTest, AnOlderReplyNeverReplacesANewerThread)
{
    auto view = makeView();
    ASSERT_TRUE(waitUntil([&] { return loaded(*view); }));
    TicketThread old = world.threads.value(1);
    old.ticket.subject = QStringLiteral("Old subject");
    service.enqueueFor(
        threadPath, test::FakeService::Reply::data(test::jsonBytes(json::encode(old))).after(250));
    world.threads[1].ticket.subject = QStringLiteral("New subject");
    const int asked = requestsTo(threadPath);
    tl::launch(view.get())(view->store()->load(), "slow reload");
    ASSERT_TRUE(waitUntil([&] { return requestsTo(threadPath) == asked + 1; }));
    tl::launch(view.get())(view->store()->load(), "quick reload");
    ASSERT_TRUE(waitUntil([&] { return view->title() == "New subject"; }));
    ASSERT_TRUE(repliesRead()); // the slow reply arrives last
    EXPECT_EQ(view->title(), "New subject");
}

TEST_F(ThreadViewTest, AConfirmedCloseLeavesTheInboxAndClosesTheConversation)
{
    loadInbox();
    auto view = makeView();
    ASSERT_TRUE(waitUntil([&] { return loaded(*view); }));
    service.route("PATCH", threadPath, test::FakeService::Reply::data("{\"ok\":true}"));
    world.tickets[0].status = QStringLiteral("closed");
    world.threads[1].ticket.status = QStringLiteral("closed");
    EXPECT_TRUE(test::await(view->store()->setStatus("closed")).value.value_or(false));
    EXPECT_FALSE(router.ticketId().has_value());
    for (const Ticket &ticket : inbox().tickets())
        EXPECT_NE(ticket.id, 1);
}

TEST_F(ThreadViewTest, ALateCallbackAfterAWorkspaceSwitchTouchesNothing)
{
    loadInbox();
    auto view = makeView();
    ASSERT_TRUE(waitUntil([&] { return loaded(*view); }));
    service.route("PATCH", threadPath, test::FakeService::Reply::data("{\"ok\":true}").after(150));
    world.threads[1].ticket.status = QStringLiteral("closed");
    tl::launch(view.get())(
        [](QPointer<ThreadStore> store) -> QCoro::Task<> { co_await store->setStatus("closed"); }(
                                            view->store()),
        "close");
    stores.reset(); // the workspace changes while the change is on its way
    // The change's reload shows the closed ticket; its callbacks found no inbox.
    ASSERT_TRUE(waitUntil([&] { return view->store()->ticket()->status == "closed"; }));
    EXPECT_EQ(router.ticketId(), 1) << "no inbox to leave, nothing closes";
    // The follower is gone with the old inbox; the view lives on until its host replaces it.
    EXPECT_TRUE(loaded(*view));
}

TEST_F(ThreadViewTest, ServiceTextIsPlainText)
{
    Ticket ticket = makeTicket(9, "<b>Bold</b> & <a href='x'>link</a>");
    ticket.assignee = Assignee{3, QStringLiteral("**Eve** <i>x</i>"), std::nullopt};
    TicketHeader header(ticket);
    header.resize(900, 200);
    EXPECT_EQ(header.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(header.titleLabel()->text(), "<b>Bold</b> & <a href='x'>link</a>");
    const auto labels = header.findChildren<TLEmphasizedLabel *>("headerAssignment");
    ASSERT_FALSE(labels.isEmpty());
    const QList<TLTextRun> runs = labels.first()->runs();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.at(1).text, "**Eve** <i>x</i>");
    EXPECT_TRUE(runs.at(1).strong);
    EXPECT_FALSE(labels.first()->text().contains("<i>x"));

    MessageBubble bubble(MessageKind::customer, "<b>Ava</b>", "now", "<script>alert(1)</script>");
    EXPECT_EQ(bubble.bodyLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bubble.bodyLabel()->text(), "<script>alert(1)</script>");
    EXPECT_EQ(bubble.authorLabel()->textFormat(), Qt::PlainText);
}

TEST_F(ThreadViewTest, HeaderArrangementFollowsTheWidth)
{
    Ticket ticket = makeTicket(9, "Refund");
    ticket.priority = QStringLiteral("urgent");
    ticket.assignee = Assignee{3, QStringLiteral("Ann"), std::nullopt};
    TicketHeader header(ticket);
    const struct {
        int width;
        HeaderLayout layout;
    } cases[] = {
        {1000, HeaderLayout::oneLine}, {560, HeaderLayout::twoLines}, {250, HeaderLayout::stacked}};
    for (const auto &c : cases) {
        header.resize(c.width, header.heightForWidth(c.width));
        header.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(header.layoutShown(), c.layout) << c.width;
    }
}

// Stacked, the assignment and the customer take their line and wrap only where it is short:
// "Assigned to Malik Osei" is never broken inside the name while the line has room for it.
TEST_F(ThreadViewTest, TheStackedHeaderKeepsANameOnItsLine)
{
    Ticket ticket = makeTicket(9, "Refund");
    ticket.assignee = Assignee{3, QStringLiteral("Malik Osei"), std::nullopt};
    TicketHeader header(ticket);
    header.resize(300, header.heightForWidth(300));
    header.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_EQ(header.layoutShown(), HeaderLayout::stacked);
    // Each arrangement has labels of its own: the stacked one's is shown.
    QLabel *assignment = nullptr;
    for (QLabel *label : header.findChildren<QLabel *>(QStringLiteral("headerAssignment"))) {
        if (label->isVisibleTo(&header))
            assignment = label;
    }
    ASSERT_NE(assignment, nullptr);
    const int oneLine = QFontMetrics(assignment->font()).height();
    EXPECT_GT(assignment->width(), 200);
    EXPECT_LT(assignment->height(), 2 * oneLine);
    EXPECT_TRUE(test::fitsWithoutCuts(header));
}

// The header stays above the timeline while there is height for both; in a short conversation
// at a large text size it goes to the top of the timeline and scrolls with the messages, and
// comes back when the height does.
TEST_F(ThreadViewTest, TheHeaderScrollsWithTheTimelineWhereTheHeightIsShort)
{
    TextSize::defaults().setText(TextSize::defaultsKey, QStringLiteral("huge"));
    auto view = makeView(1, {380, 700});
    ASSERT_TRUE(waitUntil([&] { return loaded(*view); }));
    const auto scrollsWithTheTimeline = [&] {
        return view->header() && view->timeline()->widget()->isAncestorOf(view->header());
    };
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_FALSE(view->headerScrolls());
    EXPECT_FALSE(scrollsWithTheTimeline());
    EXPECT_TRUE(view->header()->isVisible());

    view->resize(380, 320);
    ASSERT_TRUE(waitUntil([&] { return view->headerScrolls(); }));
    EXPECT_TRUE(scrollsWithTheTimeline());
    ASSERT_TRUE(waitUntil([&] { return view->header()->isVisible(); }));
    EXPECT_TRUE(test::fitsWithoutCuts(*view));
    // It asks for no height it can give up: the conversation's minimum leaves it out.
    EXPECT_LT(view->minimumSizeHint().height(), 320);

    view->resize(380, 700);
    ASSERT_TRUE(waitUntil([&] { return !view->headerScrolls(); }));
    EXPECT_FALSE(scrollsWithTheTimeline());
    ASSERT_TRUE(waitUntil([&] { return view->header()->isVisible(); }));
    EXPECT_TRUE(test::fitsWithoutCuts(*view));
    TextSize::defaults().remove(TextSize::defaultsKey);
}

TEST_F(ThreadViewTest, Screenshots)
{
    TimelineEntry rejected = makeEntry(15, "resolution_proposal", "An outside agent's answer");
    rejected.author = Author{QStringLiteral("x402:base:0xabc"), QStringLiteral("Scout"), {}};
    rejected.draftStatus = QStringLiteral("rejected");
    world.threads[1].timeline.append(rejected);
    world.threads[1].timeline.append(makeEntry(16, "agent_reply",
        "Replacements for both tins ship tomorrow at no cost. You'll get a tracking link by "
        "email as soon as the parcel leaves our warehouse.",
        "Ann"));
    for (const char *size : {"standard", "extraLarge"}) {
        TextSize::defaults().setText(TextSize::defaultsKey, QString::fromLatin1(size));
        auto view = makeView(1, {760, 640});
        ASSERT_TRUE(waitUntil([&] { return loaded(*view); }));
        test::runQueued();
        test::saveScreenshots(*view, QStringLiteral("thread-") + QString::fromLatin1(size));
    }
    TextSize::defaults().remove(TextSize::defaultsKey);
}

TEST(SectionTitle, DetailIsOptional)
{
    SectionTitle plain(QStringLiteral("Results"), std::nullopt);
    EXPECT_EQ(plain.titleLabel()->text(), "Results");
    EXPECT_EQ(plain.detailLabel(), nullptr);
    SectionTitle counted(QStringLiteral("Drafts"), QStringLiteral("3"));
    ASSERT_NE(counted.detailLabel(), nullptr);
    EXPECT_EQ(counted.detailLabel()->text(), "3");
}

} // namespace thread_view_test
} // namespace tolvane
