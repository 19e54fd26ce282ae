#include "app/design/transitions.h"

#include "app/design/button.h"
#include "app/design/motion.h"
#include "tests/support/component_pixels.h"
#include "tests/support/design_fixture.h"
#include "tests/support/manual_animations.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <optional>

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

// Counts its paints.
class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// A long page in a short window: a transition draws only the part in view, however long the
// page, so its cost is a screenful's.
TEST_F(TransitionsTest, ALongPageIsDrawnOnlyWhereItShows)
{
    auto *longPage = new QWidget(&page);
    longPage->setGeometry(0, 0, 300, 5000);
    auto *top = new PaintCounter(longPage);
    top->setGeometry(0, 10, 300, 40);
    auto *below = new PaintCounter(longPage);
    below->setGeometry(0, 4000, 300, 40);
    longPage->show();
    ASSERT_TRUE(waitUntil([&] { return page.windowHandle() && page.windowHandle()->isExposed(); }));
    page.repaint();
    EXPECT_GT(top->paints, 0);
    EXPECT_EQ(below->paints, 0);

    top->paints = 0;
    TLTransition::riseIn(longPage, 8, TLMotion::standard());
    ASSERT_NE(longPage->graphicsEffect(), nullptr);
    page.repaint();
    EXPECT_GT(top->paints, 0);
    EXPECT_EQ(below->paints, 0);
    ASSERT_TRUE(waitUntil([] { return TLTransition::running() == 0; }));

    top->paints = 0;
    TLTransition::fadeAway(longPage, 2, TLMotion::quick());
    QWidget *picture = nullptr;
    for (QWidget *child : pictures()) {
        if (child != longPage)
            picture = child;
    }
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->geometry(), QRect(0, -2, 300, page.height() + 2));
    EXPECT_GT(top->paints, 0);
    EXPECT_EQ(below->paints, 0);
}

// A widget filled with one colour, counting its paints.
class Swatch : public QWidget {
public:
    Swatch(QColor fill, QWidget *parent) : QWidget(parent), colour(fill) { }
    QColor colour;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};

// A transition's frames copy one picture of what comes, taken as it starts: nothing in it is
// painted again while it rises, a rise inside it included, which is drawn at its own frame over
// that picture; once settled, what came is drawn as it is then.
TEST_F(TransitionsTest, FramesCopyOnePictureAndTheLastShowsThePageAsItIs)
{
    ASSERT_TRUE(waitUntil([&] { return page.windowHandle() && page.windowHandle()->isExposed(); }));
    auto *incoming = new QWidget(&page);
    incoming->setGeometry(0, 0, 300, 200);
    auto *content = new Swatch(Qt::red, incoming);
    content->setGeometry(20, 20, 100, 60);
    auto *inner = new Swatch(Qt::green, incoming);
    inner->setGeometry(20, 120, 100, 60);
    incoming->show();
    const QColor background = page.grab().toImage().pixelColor(200, 100);
    const auto shown = [&](const QWidget *swatch) {
        return page.grab().toImage().pixelColor(swatch->geometry().center());
    };
    ManualAnimations animations;
    TLTransition::riseIn(incoming, 0, TLMotion::quick());
    TLTransition::riseIn(inner, 8, TLMotion::standard());
    content->paints = 0;
    inner->paints = 0;
    // The paints of each while it was still rising.
    int contentPaints = 0;
    int innerPaints = 0;
    int frames = 0;
    for (; TLTransition::running() > 0 && frames < 100; ++frames) {
        animations.advance(16);
        page.repaint();
        if (TLTransition::frameOf(incoming))
            contentPaints = content->paints;
        if (TLTransition::frameOf(inner))
            innerPaints = inner->paints;
        if (frames == 5) {
            // Part way, both are drawn from their pictures, the page as it was when it came.
            ASSERT_TRUE(TLTransition::frameOf(incoming));
            EXPECT_NE(shown(content), background);
            EXPECT_GT(shown(content).red(), shown(content).blue());
            EXPECT_NE(shown(inner), background);
            EXPECT_GT(shown(inner).green(), shown(inner).red());
        }
        content->colour = Qt::blue;
        content->update();
    }
    EXPECT_GT(frames, 10);
    EXPECT_EQ(TLTransition::running(), 0);
    // One picture each: the page's, without the inner that rises on its own, and the inner's.
    EXPECT_LE(contentPaints, 1) << "in " << frames << " frames";
    EXPECT_LE(innerPaints, 1) << "in " << frames << " frames";
    page.repaint();
    EXPECT_EQ(shown(content), QColor(Qt::blue));
    EXPECT_EQ(shown(inner), QColor(Qt::green));
}

// A large primary button casts its glow through an effect of its own: in every frame of a rise
// that carries it (the card's own, the card's inside the page's, the page's alone) its face is
// drawn over the glow, in its fill at the frame's opacity, where the glow alone would show a
// pale wash of the accent.
TEST_F(TransitionsTest, AGlowingButtonRisesWithItsFace)
{
    ASSERT_TRUE(waitUntil([&] { return page.windowHandle() && page.windowHandle()->isExposed(); }));
    struct Case {
        const char *what;
        bool pageRises;
        bool cardRises;
    };
    const Case cases[] = {{"the card rises", false, true}, {"the card inside the page", true, true},
        {"the page rises", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *incoming = new QWidget(&page);
        incoming->setGeometry(0, 0, 300, 200);
        auto *holder = new QWidget(incoming);
        holder->setGeometry(10, 20, 280, 150);
        auto *button = new TLButton(QStringLiteral("Approve"),
            {TLButtonStyle::Kind::primary, TLButtonStyle::Size::large}, holder);
        button->setGeometry(QRect(QPoint(30, 40), button->sizeHint()));
        // In the face, clear of its edge and its title.
        const QPoint inFace = button->mapTo(&page, QPoint(6, button->height() / 2));
        const QColor background = page.grab().toImage().pixelColor(inFace);
        const QColor face = TL::accent.resolve(button);
        incoming->show();
        ManualAnimations animations;
        if (c.pageRises)
            TLTransition::riseIn(incoming, 0, TLMotion::quick());
        if (c.cardRises)
            TLTransition::riseIn(holder, 8, TLMotion::standard());
        int frames = 0;
        for (; TLTransition::running() > 0 && frames < 100; ++frames) {
            animations.advance(16);
            const QImage drawn = page.grab().toImage();
            const std::optional<TLTransition::Frame> outer = TLTransition::frameOf(incoming);
            const std::optional<TLTransition::Frame> inner = TLTransition::frameOf(holder);
            const qreal opacity
                = (outer ? outer->opacity : 1) * (inner ? std::clamp(inner->opacity, 0.0, 1.0) : 1);
            const int shift = inner ? qRound(inner->shift) : 0;
            QColor expected = face;
            expected.setAlphaF(opacity);
            const QColor shown = drawn.pixelColor(inFace + QPoint(0, shift));
            EXPECT_TRUE(near(shown, over(expected, background), 12))
                << "frame " << frames << " at opacity " << opacity << ": " << describe(shown)
                << " for " << describe(over(expected, background));
        }
        EXPECT_GT(frames, 5);
        delete incoming;
    }
}

// A picture may sink instead of rise, and stand in an ancestor that keeps its place while the
// widget's own parent shrinks: it starts where the widget stood and moves down as it fades.
TEST_F(TransitionsTest, APictureSinksInTheAncestorItIsGiven)
{
    auto *bar = new QWidget(&page);
    bar->setGeometry(20, 120, 200, 60);
    auto *receipt = new QLabel(QStringLiteral("Paid"), bar);
    receipt->setObjectName(QStringLiteral("receipt"));
    receipt->setGeometry(10, 10, 100, 30);
    bar->show();
    ManualAnimations animations;
    TLTransition::fadeAway(receipt, -16, TLMotion::standard(), &page);
    delete bar;
    const QPointer<QWidget> picture = TLTransition::pictureOf(&page, QStringLiteral("receipt"));
    ASSERT_FALSE(picture.isNull());
    // Room below for the sink.
    EXPECT_EQ(picture->geometry(), QRect(30, 130, 100, 30 + 16));
    EXPECT_EQ(drawn(picture).shift, 0);
    animations.advance(120);
    const qreal half = TLMotion::standard().curve.valueForProgress(0.5);
    EXPECT_NEAR(drawn(picture).shift, 16 * half, 1e-6);
    EXPECT_NEAR(drawn(picture).opacity, 1 - half, 1e-6);
    animations.advance(120);
    EXPECT_TRUE(picture.isNull());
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
