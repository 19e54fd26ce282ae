/*
 * Each screen is built from real widgets over the fixture's fake service, brought to a known state
 * and saved as pictures; these tests check that two pictures were saved each time, not how they
 * look. The queue test reuses one window and moves it from state to state through the router, so
 * its steps depend on their order. The last test saves nothing and measures the message bubble
 * directly, without the fixture.
 */
#include "app/approvals/approvals_stage.h"
#include "app/approvals/approvals_view.h"
#include "app/approvals/approvals_widgets.h"
#include "app/approvals/new_ticket_sheet.h"
#include "app/approvals/welcome_sheet.h"
#include "app/design/label.h"
#include "tests/app/approvals/approvals_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

namespace tolvane {
namespace approvals_screens_test {

using test::waitUntil;

// Screenshots for review, light and dark: build-test/screenshots/approvals-*.png.
class ApprovalsScreensTest : public test::ApprovalsFixture {
protected:
    // Drafts 101 to 104 sit on tickets 1 to 4, with an outside agent's draft and a closed ticket
    // among them.
    void seed()
    {
        addDraft(101, 1,
            "Thanks for the photo, Ava. **Replacements** for both tins ship tomorrow at no cost.");
        addDraft(102, 2, "Hi Sam, go to Settings > API keys and choose Rotate next to the key.",
            QStringLiteral("x402:base:0x8f3Ca1e2b4D5967aB1c2d3E4f5A6b7C8d9E0f1a2"));
        addDraft(103, 3, "Of course! You can pick flavours under Account > Subscription.");
        // `tickets` is keyed by id and `pending` by position, so these are ticket 1 and draft 101;
        // both hold the subject.
        tickets[1].insert("subject", "Order #4821 arrived damaged");
        pending[0].insert("ticketSubject", "Order #4821 arrived damaged");
        // Added before its draft, since `addDraft` would otherwise make ticket 4 active.
        addTicket(4, "closed");
        addDraft(104, 4);
        // Comes last, so that the store reads the changed subjects.
        test::await(store.load());
    }
    Defaults preferences = Defaults::inMemory();
};

TEST_F(ApprovalsScreensTest, QueueWithStage)
{
    seed();
    router.setDraftId(101);
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *view = new ApprovalsView(store, router);
    view->setFixedWidth(340);
    row->addWidget(view);
    auto *stage = new ApprovalsStage(store, contexts(), router, test::standInParts(), preferences);
    row->addWidget(stage, 1);
    window.resize(1100, 720);
    window.show();
    // The conversation loads after the window shows; a picture taken sooner would lack the
    // customer's details.
    ASSERT_TRUE(waitUntil([&] { return stage->context() && stage->context()->ticket(); }));
    test::runQueued();
    EXPECT_EQ(test::saveScreenshots(window, "approvals-queue-stage").size(), 2);

    router.setApprovalsOneAtATime(false);
    test::runQueued();
    EXPECT_EQ(test::saveScreenshots(window, "approvals-all-drafts").size(), 2);

    // The drafts are still in the store, so this is the empty stage that asks for a pick, not the
    // one for a finished queue.
    router.setApprovalsOneAtATime(true);
    router.setDraftId(std::nullopt);
    test::runQueued();
    EXPECT_EQ(test::saveScreenshots(*stage, "approvals-empty-stage").size(), 2);
}

TEST_F(ApprovalsScreensTest, NewTicketSheet)
{
    // Declared before the inbox store, so the folder outlives the cache kept in it.
    QTemporaryDir home;
    InboxStore inbox(*client, DiskCache(home.path() + "/cache"), Defaults::inMemory());
    NewTicketSheet sheet(inbox, router);
    // The sheet lives on the stack, so it must not delete itself when closed.
    sheet.setAttribute(Qt::WA_DeleteOnClose, false);
    sheet.emailField()->setText("ava@example.com");
    sheet.subjectField()->setText("Order #4821 arrived damaged");
    sheet.show();
    EXPECT_EQ(test::saveScreenshots(sheet, "approvals-new-ticket").size(), 2);
}

TEST_F(ApprovalsScreensTest, WelcomePages)
{
    WelcomeSheet sheet(router, Defaults::inMemory());
    sheet.setAttribute(Qt::WA_DeleteOnClose, false);
    sheet.show();
    // Three pages need two steps, so `next()` is not called on the last one.
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(
            test::saveScreenshots(sheet, QStringLiteral("welcome-page-%1").arg(page)).size(), 2);
        if (page < 3)
            sheet.next();
    }
}

// The customer's message beside a draft is read whole, however long: a 45-line e-mail shows to
// its last line.
TEST(StageBubbleTest, TheCustomersMessageShowsWhole)
{
    QStringList lines;
    for (int i = 1; i <= 45; ++i)
        lines.append(QStringLiteral("Line %1 of a long e-mail with its quoted history.").arg(i));
    // Blank lines between them make each line a paragraph of its own.
    const QString text = lines.join(QStringLiteral("\n\n"));
    StageBubble bubble(QStringLiteral("Ava"), QStringLiteral("5m"), text);
    bubble.resize(480, bubble.heightForWidth(480));
    bubble.show();
    // Delivers the waiting layout requests now, so the label has its final size before it is
    // measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto *label = bubble.findChild<TLLabel *>(QStringLiteral("customerMessageText"));
    ASSERT_NE(label, nullptr);
    // A shortened text would differ in length or lose its last line; the height check below
    // catches text that is complete but clipped.
    EXPECT_EQ(label->shownText().size(), text.size());
    EXPECT_TRUE(label->shownText().endsWith(lines.last()));
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
}

} // namespace approvals_screens_test
} // namespace tolvane
