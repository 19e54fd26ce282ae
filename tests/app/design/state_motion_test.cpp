// A look that follows a state eases between its ends with its motion token, turns back from
// wherever it stands, and is at its end at once under reduced motion or off screen; a change made
// as one animated change hands its motion to what follows it. The animations run on a clock the
// test moves.

#include "app/design/state_motion.h"

#include "app/design/motion.h"
#include "tests/support/design_fixture.h"
#include "tests/support/manual_animations.h"

#include <QtWidgets/QWidget>

namespace tolvane::test {
namespace state_motion_test {

class StateMotionTest : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        TLAppearance::setReduceMotion(false);
        widget.resize(40, 20);
        widget.show();
    }
    void TearDown() override
    {
        TLAppearance::setReduceMotion(false);
        DesignTest::TearDown();
    }

    QWidget widget;
};

TEST_F(StateMotionTest, EasesToTheStateAndTurnsBackFromWhereItStands)
{
    ManualAnimations animations;
    TLStateMotion selected(&widget, TLMotion::quick());
    EXPECT_EQ(selected.value(), 0);
    selected.setOn(true);
    EXPECT_TRUE(selected.isRunning());
    EXPECT_EQ(selected.value(), 0);
    animations.advance(85);
    const qreal half = TLMotion::quick().curve.valueForProgress(0.5);
    EXPECT_NEAR(selected.value(), half, 1e-6);
    // Turned back half way: from there, not from the end.
    selected.setOn(false);
    animations.advance(1);
    EXPECT_LT(selected.value(), half);
    EXPECT_GT(selected.value(), 0);
    animations.advance(170);
    EXPECT_EQ(selected.value(), 0);
    EXPECT_FALSE(selected.isRunning());
    // The same state again starts nothing.
    selected.setOn(false);
    EXPECT_FALSE(selected.isRunning());
}

TEST_F(StateMotionTest, AtItsEndAtOnceUnderReducedMotionOrOffScreen)
{
    struct Case {
        const char *what;
        bool reduce;
        bool hidden;
    };
    for (const Case &c : {Case{"reduced motion", true, false}, Case{"hidden", false, true}}) {
        SCOPED_TRACE(c.what);
        TLAppearance::setReduceMotion(c.reduce);
        widget.setVisible(!c.hidden);
        TLStateMotion hover(&widget, TLMotion::fast());
        hover.setOn(true);
        EXPECT_EQ(hover.value(), 1);
        EXPECT_FALSE(hover.isRunning());
    }
}

TEST_F(StateMotionTest, BlendsColoursByTheAmount)
{
    TLStateMotion chosen(&widget, TLMotion::fast());
    const QColor red(255, 0, 0);
    // A clear end fades the other's colour rather than darkening it.
    EXPECT_EQ(chosen.blend(red, Qt::transparent), red);
    chosen.setOn(true, false);
    EXPECT_EQ(chosen.blend(red, Qt::transparent).alpha(), 0);
    EXPECT_EQ(chosen.blend(QColor(Qt::transparent), red), red);
}

// A change made as one animated change hands its motion to what follows it, and only while it
// runs; a change inside another restores the outer motion after it.
TEST(ChangeMotion, HoldsOnlyWhileTheChangeRuns)
{
    const TLAnimation *seen = nullptr;
    const TLAnimation *inner = nullptr;
    const TLAnimation *after = nullptr;
    TLMotion::animated(TLMotion::spring(), [&] {
        seen = &TLMotion::ofChange(TLMotion::quick());
        TLMotion::animated(
            TLMotion::standard(), [&] { inner = &TLMotion::ofChange(TLMotion::quick()); });
        after = &TLMotion::ofChange(TLMotion::quick());
    });
    EXPECT_EQ(seen, &TLMotion::spring());
    EXPECT_EQ(inner, &TLMotion::standard());
    EXPECT_EQ(after, &TLMotion::spring());
    EXPECT_EQ(&TLMotion::ofChange(TLMotion::quick()), &TLMotion::quick());
}

} // namespace state_motion_test
} // namespace tolvane::test
