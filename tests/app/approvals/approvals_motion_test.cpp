// How the review pane moves: the stage of one draft fades out as the next one's fades in
// (quickly after a pick in the queue, on the spring after a decision), and a draft card that
// comes into the pane or goes from it rises as it fades; nothing moves under reduced motion. The
// animations run on a clock the test moves.

#include "app/approvals/approvals_stage.h"
#include "app/design/motion.h"
#include "app/design/transitions.h"
#include "tests/app/approvals/approvals_fixture.h"
#include "tests/support/manual_animations.h"
#include "tests/support/wait.h"

#include <QtTest/QTest>
#include <QtWidgets/QScrollArea>

#include <algorithm>
#include <cstdlib>

namespace tolvane {
namespace approvals_motion_test {

using test::waitUntil;
using Frame = TLTransition::Frame;

// The first child of that name that shows: replaced content lingers hidden until deleted.
template <typename T> T *shown(QWidget &root, const QString &name = {})
{
    for (T *child : root.findChildren<T *>(name)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

// The motion's curve at `ms` into it.
qreal eased(const TLAnimation &motion, int ms)
{
    return motion.curve.valueForProgress(qreal(ms) / motion.durationMs);
}

class ApprovalsMotionTest : public test::ApprovalsFixture {
protected:
    ApprovalsMotionTest() { TLAppearance::setReduceMotion(false); }

    std::unique_ptr<ApprovalsStage> open()
    {
        auto stage = std::make_unique<ApprovalsStage>(
            store, contexts(), router, test::standInParts(), preferences);
        stage->resize(720, 700);
        stage->show();
        test::runQueued();
        return stage;
    }
    // Drafts without tickets: no conversation is loaded behind them, so nothing arrives later
    // to build a stage again while the test watches it move.
    void fill(int count)
    {
        for (int i = 1; i <= count; ++i)
            addDraft(100 + i, std::nullopt, QStringLiteral("Reply %1").arg(i));
        test::await(store.load());
    }
    static std::optional<Frame> frameOf(QWidget *widget) { return TLTransition::frameOf(widget); }

    Defaults preferences = Defaults::inMemory();
};

// A pick in the queue: the old stage's picture fades out where it stood as the new stage fades
// in, both quickly; the old card rises 2 points as it goes (quick), the new one 8 as it comes
// (standard). Once settled nothing is left drawing through a transition.
TEST_F(ApprovalsMotionTest, MovingToAnotherDraftFadesTheStages)
{
    fill(3);
    router.setDraftId(101);
    auto stage = open();
    test::ManualAnimations animations;
    router.setDraftId(102);

    auto *scroll = shown<QScrollArea>(*stage, "stageScroll");
    ASSERT_NE(scroll, nullptr);
    QWidget *card = shown<QWidget>(*stage, "draftCard-102");
    ASSERT_NE(card, nullptr);
    QWidget *oldStage = TLTransition::pictureOf(stage.get(), "stageScroll");
    QWidget *oldCard = TLTransition::pictureOf(stage.get(), "draftCard-101");
    ASSERT_NE(oldStage, nullptr);
    ASSERT_NE(oldCard, nullptr);
    const QPointer<QWidget> oldStageHeld(oldStage);
    const QPointer<QWidget> oldCardHeld(oldCard);
    // Where each starts.
    EXPECT_EQ(test::drawn(scroll).opacity, 0);
    EXPECT_EQ(test::drawn(scroll).shift, 0);
    EXPECT_EQ(test::drawn(card).opacity, 0);
    EXPECT_EQ(test::drawn(card).shift, 8);
    EXPECT_EQ(test::drawn(oldStage).opacity, 1);
    EXPECT_EQ(test::drawn(oldCard).shift, 0);

    // Half way through the quick motion.
    animations.advance(85);
    const qreal quick = eased(TLMotion::quick(), 85);
    EXPECT_NEAR(test::drawn(scroll).opacity, quick, 1e-6);
    EXPECT_NEAR(test::drawn(oldStage).opacity, 1 - quick, 1e-6);
    EXPECT_NEAR(test::drawn(oldCard).shift, -2 * quick, 1e-6);
    EXPECT_NEAR(test::drawn(card).shift, 8 * (1 - eased(TLMotion::standard(), 85)), 1e-6);

    // The stage has settled with the quick motion; the card comes on the standard one.
    animations.advance(85);
    EXPECT_EQ(scroll->graphicsEffect(), nullptr);
    EXPECT_TRUE(oldStageHeld.isNull());
    EXPECT_TRUE(oldCardHeld.isNull());
    ASSERT_TRUE(frameOf(card).has_value());
    animations.advance(70);
    EXPECT_EQ(card->graphicsEffect(), nullptr);
    EXPECT_EQ(TLTransition::running(), 0);
}

// After a decision the selection moves on as one spring: the next stage fades in on it. (The
// decided draft stays on the stage until the service answered, and goes from there.)
TEST_F(ApprovalsMotionTest, TheMoveAfterADecisionSprings)
{
    fill(3);
    router.setDraftId(102);
    auto stage = open();
    settle();
    test::ManualAnimations animations;
    QTest::mouseClick(
        shown<QWidget>(*stage, "draftCard-102")->findChild<QAbstractButton *>("approve"),
        Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router.draftId() == 103; }));
    auto *scroll = shown<QScrollArea>(*stage, "stageScroll");
    ASSERT_NE(scroll, nullptr);
    ASSERT_EQ(test::drawn(scroll).opacity, 0);

    animations.advance(100);
    EXPECT_NEAR(test::drawn(scroll).opacity, eased(TLMotion::spring(), 100), 1e-6);
    // Past the quick motion's end the spring still moves, and settles in its own time.
    animations.advance(TLMotion::quick().durationMs);
    EXPECT_TRUE(frameOf(scroll).has_value());
    animations.advance(TLMotion::spring().durationMs);
    EXPECT_EQ(scroll->graphicsEffect(), nullptr);
    EXPECT_EQ(TLTransition::running(), 0);
    // A pick made after it is quick again: the spring was the decision's alone.
    router.setDraftId(101);
    scroll = shown<QScrollArea>(*stage, "stageScroll");
    animations.advance(85);
    EXPECT_NEAR(test::drawn(scroll).opacity, eased(TLMotion::quick(), 85), 1e-6);
}

// The customer's message that comes while the next stage fades in shows from the next frame
// on, with the ticket's facts, and the card and reminder below it: the stage is drawn as it is
// then (as it will stand, at the motion's opacity), not from the picture taken before the
// message came.
TEST_F(ApprovalsMotionTest, AMessageThatComesWhileTheStageFadesInIsDrawn)
{
    addDraft(101, 1, QStringLiteral("Reply 1"));
    addDraft(102, 2, QStringLiteral("Reply 2"));
    test::await(store.load());
    router.setDraftId(101);
    auto stage = open();
    ASSERT_TRUE(requestsSettled());
    service.hold(QStringLiteral("GET"), QStringLiteral("/api/v1/app/tickets/2"));
    test::ManualAnimations animations;
    router.setDraftId(102);
    auto *scroll = shown<QScrollArea>(*stage, "stageScroll");
    ASSERT_NE(scroll, nullptr);
    animations.advance(130);
    stage->grab(); // a frame drawn before the message came
    service.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return shown<QWidget>(*stage, "customerMessage") != nullptr; }));
    test::runQueued();
    ASSERT_TRUE(frameOf(scroll).has_value());
    const QImage rising = stage->grab().toImage();
    for (int frame = 0; TLTransition::running() > 0 && frame < 100; ++frame)
        animations.advance(16);
    ASSERT_EQ(TLTransition::running(), 0);
    const QImage settled = stage->grab().toImage();
    // Where the message, the card and the reminder stand: far from their settled look only
    // where something else is drawn.
    const QRect column = scroll->geometry();
    int far = 0;
    for (int y = column.top(); y <= column.bottom(); ++y) {
        for (int x = column.left(); x <= column.right(); ++x) {
            const QColor a = rising.pixelColor(x, y);
            const QColor b = settled.pixelColor(x, y);
            const int apart = std::max({std::abs(a.red() - b.red()),
                std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
            far += apart > 96 ? 1 : 0;
        }
    }
    EXPECT_LT(far, column.width() * column.height() / 2000)
        << "of " << column.width() * column.height();
}

// In "All drafts" a card that comes rises 8 points into its place as it fades in; one whose
// draft went fades out where it stood rising 2; the cards that stay are the same widgets.
TEST_F(ApprovalsMotionTest, AllDraftsCardsComeAndGo)
{
    fill(2);
    router.setDraftId(101);
    router.setApprovalsOneAtATime(false);
    auto stage = open();
    test::ManualAnimations animations;
    const QPointer<QWidget> staying = shown<QWidget>(*stage, "allDraftsEntry-102");
    ASSERT_FALSE(staying.isNull());

    addDraft(103, std::nullopt, QStringLiteral("Reply 3"));
    test::await(store.load());
    QWidget *coming = shown<QWidget>(*stage, "allDraftsEntry-103");
    ASSERT_NE(coming, nullptr);
    EXPECT_EQ(test::drawn(coming).opacity, 0);
    EXPECT_EQ(test::drawn(coming).shift, 8);
    EXPECT_FALSE(frameOf(staying).has_value());
    animations.advance(120);
    EXPECT_NEAR(test::drawn(coming).shift, 8 * (1 - eased(TLMotion::standard(), 120)), 1e-6);
    animations.advance(120);
    EXPECT_EQ(coming->graphicsEffect(), nullptr);

    // The person has looked at the list (a press decides only what was seen).
    settle();
    QTest::mouseClick(
        shown<QWidget>(*stage, "draftCard-101")->findChild<QAbstractButton *>("approve"),
        Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return store.drafts().size() == 2; }));
    QWidget *list = shown<QWidget>(*stage, "allDraftsList");
    ASSERT_NE(list, nullptr);
    const QPointer<QWidget> going = TLTransition::pictureOf(list, "allDraftsEntry-101");
    ASSERT_FALSE(going.isNull());
    EXPECT_EQ(test::drawn(going).opacity, 1);
    animations.advance(85);
    EXPECT_NEAR(test::drawn(going).opacity, 1 - eased(TLMotion::quick(), 85), 1e-6);
    EXPECT_NEAR(test::drawn(going).shift, -2 * eased(TLMotion::quick(), 85), 1e-6);
    animations.advance(85);
    EXPECT_TRUE(going.isNull());
    EXPECT_EQ(shown<QWidget>(*stage, "allDraftsEntry-102"), staying.data());
    EXPECT_EQ(router.draftId(), 101);
    EXPECT_EQ(TLTransition::running(), 0);
}

// Under reduced motion the pane is at its end state at once: the next stage and the new cards
// are drawn as they are, and nothing of the old stays behind.
TEST_F(ApprovalsMotionTest, ReducedMotionShowsTheEndAtOnce)
{
    TLAppearance::setReduceMotion(true);
    fill(2);
    router.setDraftId(101);
    auto stage = open();
    router.setDraftId(102);
    auto *scroll = shown<QScrollArea>(*stage, "stageScroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(frameOf(scroll).has_value());
    EXPECT_FALSE(frameOf(shown<QWidget>(*stage, "draftCard-102")).has_value());
    EXPECT_EQ(TLTransition::pictureOf(stage.get(), "stageScroll"), nullptr);

    router.setApprovalsOneAtATime(false);
    addDraft(103, std::nullopt);
    test::await(store.load());
    EXPECT_FALSE(frameOf(shown<QWidget>(*stage, "allDraftsEntry-103")).has_value());
    EXPECT_EQ(TLTransition::running(), 0);
}

} // namespace approvals_motion_test
} // namespace tolvane
