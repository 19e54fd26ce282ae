#include "app/design/transitions.h"

#include "app/design/motion.h"
#include "tests/support/design_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace tolvane::test {
namespace transitions_test {

class TransitionsTest : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        TLAppearance::setReduceMotion(false);
        auto *column = new QVBoxLayout(&page);
        card = new QLabel(QStringLiteral("A drafted reply"), &page);
        column->addWidget(card);
        page.resize(300, 200);
        page.show();
    }
    void TearDown() override
    {
        TLAppearance::setReduceMotion(false);
        DesignTest::TearDown();
    }

    // The page's children besides the card: pictures of what went.
    QList<QWidget *> pictures() const
    {
        QList<QWidget *> out;
        for (QWidget *child : page.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child != card)
                out.append(child);
        }
        return out;
    }

    QWidget page;
    QLabel *card = nullptr;
};

// A card that comes draws through an effect while it rises and fades in, and directly again
// once settled: nothing at rest pays for it.
TEST_F(TransitionsTest, RiseInSettlesExactlyInPlaceWithoutAnEffect)
{
    const QPoint place = card->pos();
    TLTransition::riseIn(card, 8, TLMotion::standard());
    EXPECT_NE(card->graphicsEffect(), nullptr);
    EXPECT_EQ(TLTransition::running(), 1);
    // The layout's place is the card's all along: only the drawing moves.
    EXPECT_EQ(card->pos(), place);
    ASSERT_TRUE(waitUntil([] { return TLTransition::running() == 0; }));
    EXPECT_EQ(card->graphicsEffect(), nullptr);
    EXPECT_EQ(card->pos(), place);
}

// A card that goes leaves a picture of itself that fades out over where it stood and then goes
// too; the card may be deleted at once.
TEST_F(TransitionsTest, FadeAwayLeavesAPictureThatGoesToo)
{
    const QRect stood = card->geometry();
    TLTransition::fadeAway(card, 2, TLMotion::quick());
    delete card;
    card = nullptr;
    const QList<QWidget *> shown = pictures();
    ASSERT_EQ(shown.size(), 1);
    const QPointer<QWidget> picture(shown.first());
    EXPECT_TRUE(picture->isVisible());
    EXPECT_TRUE(picture->geometry().contains(stood));
    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(picture->focusPolicy(), Qt::NoFocus);
    ASSERT_TRUE(waitUntil([&] { return picture.isNull(); }));
    EXPECT_EQ(TLTransition::running(), 0);
}

// Under reduced motion, and for what is not shown, nothing moves and nothing is left behind.
TEST_F(TransitionsTest, NothingMovesUnderReducedMotionOrOffScreen)
{
    struct Case {
        const char *what;
        bool reduce;
        bool hidden;
    };
    const Case cases[] = {{"reduced motion", true, false}, {"hidden", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TLAppearance::setReduceMotion(c.reduce);
        card->setVisible(!c.hidden);
        if (!c.hidden)
            TLTransition::riseIn(card, 8, TLMotion::standard());
        TLTransition::fadeAway(card, 2, TLMotion::quick());
        EXPECT_EQ(card->graphicsEffect(), nullptr);
        EXPECT_TRUE(pictures().isEmpty());
        EXPECT_EQ(TLTransition::running(), 0);
    }
}

} // namespace transitions_test
} // namespace tolvane::test
