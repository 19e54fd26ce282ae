#include "app/approvals/approvals_copy.h"
#include "app/approvals/approvals_view.h"

#include "app/approvals/approvals_widgets.h"
#include "app/approvals/queue_row.h"
#include "app/design/button.h"
#include "app/design/confirm_dialog.h"
#include "app/design/font.h"
#include "app/design/pane_states.h"
#include "tests/app/approvals/approvals_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/failure_kinds.h"
#include "tests/support/wait.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>

namespace tolvane {
namespace approvals_view_test {

using test::FakeService;
using test::waitUntil;
using Reply = FakeService::Reply;
using Content = ApprovalsView::Content;

class ApprovalsViewTest : public test::ApprovalsFixture {
protected:
    std::unique_ptr<ApprovalsView> open()
    {
        auto view = std::make_unique<ApprovalsView>(store, router);
        view->resize(340, 600);
        view->show();
        return view;
    }
    bool loaded()
    {
        return waitUntil([this] { return !store.isLoading() && loads() > 0; });
    }
    qsizetype loads() const
    {
        return std::count_if(service.requests().cbegin(), service.requests().cend(),
            [](const auto &r) { return r.path == "/api/v1/app/approvals/pending"; });
    }
    // The requests made so far answered and what they started handled.
    void settle() { EXPECT_TRUE(requestsSettled()); }
};

TEST_F(ApprovalsViewTest, SkeletonWhileTheFirstLoadRunsThenTheEmptyState)
{
    service.enqueueFor("/api/v1/app/approvals/pending", Reply::data("[]").after(250));
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return view->content() == Content::loading; }));
    ASSERT_TRUE(waitUntil([&] { return view->content() == Content::empty; }));
    EXPECT_EQ(view->emptyState()->titleLine()->accessibleName(), "Nothing to approve");
    EXPECT_EQ(view->subtitle(), QString());
    EXPECT_EQ(view->staleBanner(), nullptr);
    EXPECT_TRUE(view->errorBanner()->isHidden());
}

// A queue that could not be read is no empty queue: its failure and "Retry" stand in the list's
// place, not "Nothing to approve" over a banner; "Retry" reads it again.
TEST_F(ApprovalsViewTest, AQueueThatCouldNotLoadShowsItsFailureInItsPlace)
{
    service.enqueueFor(
        "/api/v1/app/approvals/pending", Reply::error(503, "down", "The queue is resting."));
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return view->content() == Content::failed; }));
    ASSERT_NE(view->failureState(), nullptr);
    EXPECT_EQ(view->failureState()->messageText()->accessibleName(),
        ApprovalsCopy::failure(*store.error()));
    EXPECT_TRUE(view->errorBanner()->isHidden());
    ASSERT_NE(view->failureState()->actionButton(), nullptr);

    addDraft(7, 1);
    QTest::mouseClick(view->failureState()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->content() == Content::queue; }));
    EXPECT_EQ(view->rows().size(), 1);
    EXPECT_TRUE(view->errorBanner()->isHidden());
}

TEST_F(ApprovalsViewTest, TheQueueInStoreOrderAndNoSkeletonOnReload)
{
    addDraft(11, 1, "**Hi** [docs](https://x.test)\n\n- item");
    addDraft(12, std::nullopt, "Plain", QStringLiteral("x402:"));
    addDraft(13, 3, "Third");
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 3; }));
    EXPECT_EQ(view->content(), Content::queue);
    EXPECT_EQ(view->subtitle(), "3 waiting");
    const QList<QueueRow *> rows = view->rows();
    EXPECT_EQ(rows.at(0)->title(), "Subject 1");
    EXPECT_EQ(rows.at(0)->preview(), "Hi docs item");
    EXPECT_FALSE(rows.at(0)->showsOutsideAgentMark());
    EXPECT_EQ(rows.at(1)->title(), "Ticket ");
    EXPECT_TRUE(rows.at(1)->showsOutsideAgentMark()); // the prefix alone marks an outside agent
    EXPECT_EQ(rows.at(2)->draftId(), 13);

    // A reload of a filled list never shows the skeleton.
    service.enqueueFor(
        "/api/v1/app/approvals/pending", Reply::data(test::compactJson(pending)).after(200));
    const qsizetype before = loads();
    view->refresh();
    // Looked at on every turn of the event loop until the reload is in.
    bool onlyTheQueue = true;
    ASSERT_TRUE(waitUntil([&] {
        onlyTheQueue = onlyTheQueue && view->content() == Content::queue;
        return loads() == before + 1 && !store.isLoading();
    }));
    settle();
    EXPECT_TRUE(onlyTheQueue);
    EXPECT_EQ(view->content(), Content::queue);
}

TEST_F(ApprovalsViewTest, SelectionFollowsClicksAndListChanges)
{
    addDraft(11, 1);
    addDraft(12, 2);
    addDraft(13, 3);
    test::await(store.load());
    // Opened with no selection onto a queue read before: its first draft is chosen at once, as
    // a read would choose, and the read on opening, which brings the same drafts, keeps it.
    auto view = open();
    EXPECT_EQ(router.draftId(), 11);
    EXPECT_TRUE(view->row(11)->isCurrent());
    ASSERT_TRUE(waitUntil([&] { return loads() == 2 && !store.isLoading(); }));
    settle();
    EXPECT_EQ(router.draftId(), 11);
    view.reset();
    // A draft chosen before, still listed, stays chosen.
    router.setDraftId(13);
    view = open();
    EXPECT_EQ(router.draftId(), 13);
    EXPECT_TRUE(view->row(13)->isCurrent());
    EXPECT_FALSE(view->row(11)->isCurrent());
    ASSERT_TRUE(waitUntil([&] { return loads() == 3 && !store.isLoading(); }));
    settle();

    QTest::mouseClick(view->row(12), Qt::LeftButton);
    EXPECT_EQ(router.draftId(), 12);
    EXPECT_TRUE(view->row(12)->isCurrent());
    EXPECT_FALSE(view->row(11)->isCurrent());

    // Still listed after a reload (at another place): kept.
    pending.removeFirst();
    view->refresh();
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 2; }));
    EXPECT_EQ(router.draftId(), 12);
    EXPECT_TRUE(view->row(12)->isCurrent());

    // Gone: the first listed draft.
    pending.removeFirst();
    view->refresh();
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 1; }));
    EXPECT_EQ(router.draftId(), 13);
    EXPECT_TRUE(view->row(13)->isCurrent());

    pending.clear();
    view->refresh();
    ASSERT_TRUE(waitUntil([&] { return view->content() == Content::empty; }));
    EXPECT_EQ(router.draftId(), std::nullopt);
}

// The queue by keyboard and screen reader: rows are items of a list, the current draft
// selected; Return chooses a row; focus on a row stays in the queue when the list is rebuilt.
TEST_F(ApprovalsViewTest, TheQueueByKeyboardAndScreenReader)
{
    addDraft(11, 1);
    addDraft(12, 2);
    addDraft(13, 3);
    auto view = open();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 3; }));

    QueueRow *second = view->row(12);
    second->setFocus(Qt::TabFocusReason);
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(router.draftId(), 12);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(second);
    EXPECT_EQ(face->role(), QAccessible::ListItem);
    EXPECT_TRUE(face->state().selected);
    EXPECT_EQ(face->text(QAccessible::Name), "Subject 2");
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(view->row(11))->state().selected);

    // Draft 12 decided elsewhere: the rebuilt queue keeps the keys, on the draft now current.
    pending.removeAt(1);
    view->refresh();
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 2; }));
    ASSERT_TRUE(router.draftId().has_value());
    QueueRow *current = view->row(*router.draftId());
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->hasFocus());
    EXPECT_GT(test::focusRingPixels(current), 40);
    const QStringList findings = test::accessibilityFindings(view.get());
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

TEST_F(ApprovalsViewTest, StaleBannerAndADiscardThatFailsPartWay)
{
    addTicket(1, "closed");
    addTicket(2, "closed");
    addTicket(3, "active", true);
    addDraft(21, 1);
    addDraft(22, 2);
    addDraft(23, 3);
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return view->staleBanner() != nullptr; }));
    // Stale drafts only: the banner above the empty state, and no subtitle.
    EXPECT_EQ(view->content(), Content::empty);
    EXPECT_EQ(view->subtitle(), QString());
    const auto title = [&] { return view->findChild<QLabel *>("staleTitle")->text(); };
    EXPECT_EQ(title(), "3 hidden drafts");
    EXPECT_TRUE(view->findChild<QLabel *>("staleExplanation")
                    ->text()
                    .startsWith("For tickets you closed: 2. For tickets marked spam: 1."));

    // Cancel only closes the confirmation.
    QTest::mouseClick(view->discardButton(), Qt::LeftButton);
    TLConfirmDialog *confirmation = view->discardConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->question(), "Discard 3 drafts?");
    // It names the drafts it rejects.
    EXPECT_TRUE(confirmation->detail().startsWith(
        "The drafts for \u201CSubject 1\u201D, \u201CSubject 2\u201D, \u201CSubject 3\u201D. "
        "Each draft is rejected"))
        << confirmation->detail().toStdString();
    EXPECT_TRUE(view->discardButton()->accessibleDescription().contains("Subject 3"));
    EXPECT_EQ(confirmation->role(), TLConfirmDialog::Role::destructive);
    EXPECT_EQ(confirmation->confirmButton()->objectName(), "confirmDiscard");
    EXPECT_EQ(confirmation->confirmButton()->text(), "Discard 3 drafts");
    EXPECT_TRUE(confirmation->cancelButton()->isDefault());
    EXPECT_EQ(confirmation->windowModality(), Qt::WindowModal);
    confirmation->findChild<QAbstractButton *>("cancelDiscard")->click();
    ASSERT_TRUE(waitUntil([&] { return view->discardConfirmation() == nullptr; }));
    EXPECT_TRUE(decisions().isEmpty());

    // The service refuses the second rejection: the first stays discarded, the rest stays.
    service.enqueueFor("/api/v1/app/approvals/22/reject",
        Reply::error(500, "server_error", "Could not reject").after(100));
    test::AccessibleEventLog events;
    QTest::mouseClick(view->discardButton(), Qt::LeftButton);
    view->discardConfirmation()->findChild<QAbstractButton *>("confirmDiscard")->click();
    ASSERT_TRUE(waitUntil([&] { return store.isDiscarding(); }));
    EXPECT_EQ(view->discardButton()->text(), "Discarding…");
    EXPECT_FALSE(view->discardButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !store.isDiscarding(); }));
    EXPECT_EQ(decisions(), (QStringList{"reject 21", "reject 22"}));
    EXPECT_EQ(title(), "2 hidden drafts");
    EXPECT_TRUE(view->findChild<QLabel *>("staleExplanation")
                    ->text()
                    .startsWith("For tickets you closed: 1. For tickets marked spam: 1."));
    EXPECT_EQ(view->discardButton()->text(), "Discard them");
    EXPECT_TRUE(view->discardButton()->isEnabled());
    ASSERT_FALSE(view->errorBanner()->isHidden());
    EXPECT_EQ(view->errorBanner()->text(), "Could not reject");
    // What went is said in words: the one draft rejected before the refusal.
    EXPECT_TRUE(waitUntil([&] { return events.spoken().contains("Discarded 1 draft"); }))
        << events.spoken().join(", ").toStdString();

    // "Retry" reloads (it does not discard again); the banner goes with the successful load.
    QTest::mouseClick(view->errorBanner()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->errorBanner()->isHidden(); }));
    EXPECT_EQ(decisions(), (QStringList{"reject 21", "reject 22"}));
    EXPECT_EQ(title(), "2 hidden drafts");
}

TEST_F(ApprovalsViewTest, OneStaleDraftReadsSingular)
{
    addTicket(1, "closed");
    addDraft(21, 1);
    addDraft(22, 2);
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return view->staleBanner() != nullptr; }));
    EXPECT_EQ(view->findChild<QLabel *>("staleTitle")->text(), "1 hidden draft");
    EXPECT_EQ(view->content(), Content::queue);
    EXPECT_EQ(view->subtitle(), "1 waiting");
}

// The store keeps the failure's kind; the banner words each kind.
TEST_F(ApprovalsViewTest, EachKindOfFailureReadsAsItsText)
{
    service.enqueueFor("/api/v1/app/approvals/pending", Reply::data("[]"));
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return view->content() == Content::empty; }));
    for (const test::FailureKind &kind : test::failureKinds()) {
        SCOPED_TRACE(kind.name);
        store.setError(kind.error);
        EXPECT_FALSE(view->errorBanner()->isHidden());
        EXPECT_EQ(view->errorBanner()->text(), kind.text);
        EXPECT_EQ(ApprovalsCopy::contextProblem(kind.error),
            "Could not load the conversation this answers: " + kind.text);
    }
    store.setError(std::nullopt);
    EXPECT_TRUE(view->errorBanner()->isHidden());
}

TEST_F(ApprovalsViewTest, ServiceTextsArePlainText)
{
    addDraft(11, std::nullopt, "<img src=x>");
    pending.last().insert("ticketSubject", "<b>Bold</b> & <i>co</i>");
    service.enqueueFor("/api/v1/app/approvals/pending", Reply::data(test::compactJson(pending)));
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 1; }));
    EXPECT_EQ(view->rows().at(0)->title(), "<b>Bold</b> & <i>co</i>");
    EXPECT_EQ(view->rows().at(0)->preview(), "<img src=x>");
    store.setError(APIError::server(500, "<a href='x'>link</a>"));
    EXPECT_EQ(
        view->errorBanner()->findChild<QLabel *>("errorBannerText")->textFormat(), Qt::PlainText);
}

// A row's line is cut for the width and the text size it is drawn at, however often it is drawn
// between changes of either.
TEST(ElidedTextTest, TheCutFollowsTheWidthAndTheFont)
{
    ElidedText line(QStringLiteral("Where is my parcel?\nOrder #4821 left the warehouse today"),
        TLFont::of(TLText::rowDetail), TL::textTertiary);
    const QString whole
        = QStringLiteral("Where is my parcel? Order #4821 left the warehouse today");
    const auto cut
        = [&](int width) { return line.fontMetrics().elidedText(whole, Qt::ElideRight, width); };
    line.resize(2000, 20);
    EXPECT_EQ(line.shownText(), whole);
    line.resize(120, 20);
    const QString narrow = line.shownText();
    EXPECT_TRUE(narrow.endsWith(u'…')) << narrow.toStdString();
    EXPECT_EQ(narrow, cut(120));
    QFont larger = line.font();
    if (larger.pixelSize() > 0)
        larger.setPixelSize(larger.pixelSize() * 2);
    else
        larger.setPointSizeF(larger.pointSizeF() * 2);
    line.setFont(larger);
    EXPECT_EQ(line.shownText(), cut(120));
    EXPECT_LT(line.shownText().size(), narrow.size());
    line.resize(2000, 20);
    EXPECT_EQ(line.shownText(), whole);
}

} // namespace approvals_view_test
} // namespace tolvane
