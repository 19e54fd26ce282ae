#include "app/design/animated_mark.h"
#include "app/design/appearance.h"
#include "app/design/font.h"
#include "app/design/intro_motion.h"
#include "app/signin/aurora_background.h"
#include "app/signin/bottom_up_headline.h"
#include "app/signin/entrance_step.h"
#include "app/signin/typing_line.h"
#include "tests/support/manual_clock.h"
#include "tests/support/wait.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace tolvane {
namespace intro_test {

// The tickers' frames on a clock the test moves by hand, for as long as it lives.
class HandFrames : public test::ManualClock {
public:
    HandFrames()
    {
        IntroTicker::useClock(this, [this] { return now(); });
    }
    ~HandFrames() override { IntroTicker::useClock(nullptr, {}); }
    HandFrames(const HandFrames &) = delete;
    HandFrames &operator=(const HandFrames &) = delete;
};

const QStringList typingMessages{"kelo drafted a reply", "an agent earned 1.00 USDC",
    "article published", "inbox zero \u00B7 0 open"};

TEST(DotGrid, Centres)
{
    EXPECT_TRUE(DotGrid::centres(QSizeF(400, 10)).isEmpty());
    EXPECT_TRUE(DotGrid::centres(QSizeF(11, 400)).isEmpty());
    EXPECT_EQ(DotGrid::centres(QSizeF(30, 30)), (QList<QPointF>{{11, 11}}));
    EXPECT_EQ(DotGrid::centres(QSizeF(34, 33)), (QList<QPointF>{{11, 11}, {33, 11}}));
    EXPECT_EQ(DotGrid::centres(QSizeF(220, 220)).size(), 100);

    // Half strength at the top, fading towards the bottom.
    QImage image(30, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DotGrid::paint(painter, image.size());
    painter.end();
    const QColor dot = image.pixelColor(11, 11);
    EXPECT_NEAR(dot.alphaF(), (1 - 11.0 / 30) * 0.5, 0.2);
    EXPECT_EQ(image.pixelColor(20, 20).alpha(), 0);
}

TEST(AuroraBackground, StillBlobsStandWhereTimeZeroPutsThem)
{
    const QSizeF size(1000, 600);
    const QPointF first = AuroraBackground::blobCentre(0, size, 0);
    const QPointF second = AuroraBackground::blobCentre(1, size, 0);
    const QPointF third = AuroraBackground::blobCentre(2, size, 0);
    EXPECT_DOUBLE_EQ(first.x(), 250);
    EXPECT_DOUBLE_EQ(first.y(), 0.24 * 600);
    EXPECT_DOUBLE_EQ(second.x(), 950);
    EXPECT_DOUBLE_EQ(second.y(), 0.42 * 600);
    EXPECT_NEAR(third.x() / 1000, 0.468, 0.001);
    EXPECT_DOUBLE_EQ(third.y(), 600);
    // And they drift with time.
    EXPECT_NE(AuroraBackground::blobCentre(0, size, 20), first);
    // The clock counts from 2001.
    EXPECT_GT(AuroraBackground::referenceTime(), 7e8);
}

namespace {

// The largest difference of one colour channel between two pictures of one size.
int introLargestDifference(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            worst = std::max({worst, std::abs(qRed(l[x]) - qRed(r[x])),
                std::abs(qGreen(l[x]) - qGreen(r[x])), std::abs(qBlue(l[x]) - qBlue(r[x]))});
        }
    }
    return worst;
}

QImage introAurora(const QSize &size, qreal t)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    AuroraBackground::paint(painter, size, t);
    return image;
}

} // namespace

TEST(AuroraBackground, DrawsThePictureItsTimeMakes)
{
    // Blobs and vignette at a quarter of the resolution, scaled up, and the dots over them: the
    // picture the full drawing of the same moment makes, within a few levels.
    QWidget window;
    window.resize(600, 400);
    auto *background = new AuroraBackground(&window);
    background->resize(window.size());
    background->setFrozenTime(1234);
    window.show();
    EXPECT_LE(
        introLargestDifference(background->grab().toImage(), introAurora(window.size(), 1234)), 4);

    // A part repainted alone matches the whole.
    QImage whole = background->grab().toImage();
    background->repaint(QRect(137, 91, 61, 47));
    EXPECT_EQ(background->grab(QRect(120, 80, 100, 80)).toImage(), whole.copy(120, 80, 100, 80));
}

TEST(AuroraBackground, AFrameStepIsTooSmallToSee)
{
    // The blobs move on twice a second: no pixel changes by more than a few levels of 255.
    const QSize size(590, 380);
    int worst = 0;
    for (qreal t = 1000; t < 1060; t += 7.3)
        worst = std::max(
            worst, introLargestDifference(introAurora(size, t), introAurora(size, t + 0.55)));
    EXPECT_LE(worst, 6);
    EXPECT_GT(worst, 0);
}

TEST(AuroraBackground, RepaintsInFrontReuseTheCurrentFrame)
{
    TLAppearance::setReduceMotion(false);
    HandFrames frames;
    QWidget window;
    window.resize(400, 300);
    auto *background = new AuroraBackground(&window);
    background->resize(window.size());
    auto *front = new QWidget(&window);
    front->setGeometry(50, 50, 80, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *ticker = background->findChild<IntroTicker *>();
    ASSERT_TRUE(ticker->isRunning());
    EXPECT_EQ(ticker->intervalMs(), 500);

    qreal atTick = background->frameTime();
    int ticks = 0;
    QObject::connect(ticker, &IntroTicker::tick, [&] {
        atTick = background->frameTime();
        ++ticks;
    });
    for (int step = 0; step < 60; ++step) { // 1.2 s
        front->repaint();
        frames.advance(20);
        test::runQueued();
        ASSERT_EQ(background->frameTime(), atTick);
    }
    // Only its own frames move it on.
    EXPECT_GE(ticks, 1);
    EXPECT_LE(ticks, 3);
}

TEST(AnimatedMark, Proportions)
{
    AnimatedMark mark(40);
    EXPECT_DOUBLE_EQ(mark.cornerRadius(), 10.4);
    EXPECT_DOUBLE_EQ(mark.glyphBaseSize(), 15.2);
    EXPECT_DOUBLE_EQ(mark.tightening(), 1.6);
    EXPECT_EQ(mark.accessibleName(), "Tolvane");
}

TEST(AnimatedMark, Frames)
{
    using Frame = AnimatedMark::Frame;
    const Frame start = AnimatedMark::frame(0, false);
    EXPECT_DOUBLE_EQ(start.scale, 0.9);
    EXPECT_DOUBLE_EQ(start.opacity, 0);

    // Under Reduce Motion: the entrance, then rest at 0.985 with a steady "_".
    for (const qreal t : {0.36, 1.0, 5.0, 60.0}) {
        const Frame still = AnimatedMark::frame(t, true);
        EXPECT_DOUBLE_EQ(still.scale, 0.985);
        EXPECT_DOUBLE_EQ(still.opacity, 1);
        EXPECT_DOUBLE_EQ(still.caretOpacity, 1);
    }
    // Moving: the "_" dims to 12% at 0.62 s and is back at 1.24 s; the tile is largest at 3.4 s.
    EXPECT_NEAR(AnimatedMark::frame(0.62, false).caretOpacity, 0.12, 1e-9);
    EXPECT_NEAR(AnimatedMark::frame(1.24, false).caretOpacity, 1, 1e-9);
    EXPECT_NEAR(AnimatedMark::frame(3.4, false).scale, 1.015, 1e-9);
    EXPECT_NEAR(AnimatedMark::frame(6.8, false).scale, 0.985, 1e-9);
}

TEST(BottomUpHeadline, CharactersRiseOneAfterAnother)
{
    const qreal size = 40;
    // Hidden before its delay, down by 0.85 of the size.
    const auto waiting = BottomUpHeadline::placement(0, 0.2, size);
    EXPECT_EQ(waiting.opacity, 0);
    EXPECT_DOUBLE_EQ(waiting.drop, 34);
    // The screen's 31 characters: the last starts 1.1 s after play.
    EXPECT_DOUBLE_EQ(BottomUpHeadline::startDelay(30), 0.35 + 0.025 * 30);
    EXPECT_EQ(BottomUpHeadline::placement(30, 1.09, size).opacity, 0);
    EXPECT_GT(BottomUpHeadline::placement(30, 1.2, size).opacity, 0);
    // It overshoots a little, as a spring of that damping does, and comes to rest in place.
    qreal highest = 0;
    for (qreal t = 0.35; t < 2; t += 0.01)
        highest = std::max(highest, -BottomUpHeadline::placement(0, t, size).drop);
    EXPECT_GT(highest, 0.5);
    const auto rest = BottomUpHeadline::placement(0, 5, size);
    EXPECT_DOUBLE_EQ(rest.opacity, 1);
    EXPECT_NEAR(rest.drop, 0, 0.05);
}

TEST(BottomUpHeadline, KeepsItsSizeWhetherPlayingOrNot)
{
    BottomUpHeadline hidden({"Your support desk,", "crewed by AI."}, 40, false, false);
    BottomUpHeadline still({"Your support desk,", "crewed by AI."}, 40, false, true);
    EXPECT_EQ(hidden.sizeHint(), still.sizeHint());
    EXPECT_GT(hidden.sizeHint().width(), 200);
    EXPECT_EQ(hidden.accessibleName(), "Your support desk, crewed by AI.");

    // Off and not still: nothing drawn.
    hidden.resize(hidden.sizeHint());
    QImage image(hidden.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    hidden.render(&image, {}, {}, QWidget::DrawChildren);
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y) {
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = image.pixelColor(x, y).alpha() > 0;
    }
    EXPECT_FALSE(drawn);
}

TEST(EntranceStep, Frames)
{
    using Frame = EntranceStep::Frame;
    struct Case {
        const char *name;
        bool shown;
        qreal t;
        bool still;
        Frame frame;
    };
    const QList<Case> cases{
        {"hidden", false, 10, false, {0, 14}},
        {"hidden and still: not moved down", false, 10, true, {0, 0}},
        {"shown and still: at once", true, 0, true, {1, 0}},
        {"shown, before its delay", true, 0.4, false, {0, 14}},
        {"shown, long after", true, 10, false, {1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Frame f = EntranceStep::frame(c.shown, c.t, 0.48, c.still);
        EXPECT_NEAR(f.opacity, c.frame.opacity, 1e-6);
        EXPECT_NEAR(f.offset, c.frame.offset, 1e-3);
    }
    // Settled: exactly in place, so nothing draws it through its fade any more.
    for (qreal t = 0.48; t < 6; t += 0.01) {
        const Frame f = EntranceStep::frame(true, t, 0.48, false);
        if (introSpringSettled(t - 0.48, 0.7, 0.85)) {
            ASSERT_EQ(f, (Frame{1, 0})) << t;
        }
    }
    EXPECT_EQ(EntranceStep::frame(true, 3, 0.48, false), (Frame{1, 0}));
    // On its way: partly there.
    const Frame moving = EntranceStep::frame(true, 0.48 + 0.2, 0.48, false);
    EXPECT_GT(moving.opacity, 0.2);
    EXPECT_LT(moving.offset, 14);
    EXPECT_GT(moving.offset, 0);
}

TEST(EntranceStep, HiddenBlockTakesNoClicks)
{
    auto *block = new QWidget;
    EntranceStep step(block, 0);
    EXPECT_FALSE(block->isEnabled());
    step.setStill(true);
    step.setShown(true);
    EXPECT_TRUE(block->isEnabled());
    EXPECT_EQ(step.currentFrame(), (EntranceStep::Frame{1, 0}));
}

TEST(TypingLine, Frames)
{
    using Frame = TypingLine::Frame;
    // The first message has 20 characters: typed in 21 × 38 ms, held 2.2 s, erased in 21 × 14 ms.
    const qreal typed = 21 * 0.038;
    const qreal held = typed + 2.2;
    const qreal erased = held + 21 * 0.014;
    struct Case {
        const char *name;
        qreal t;
        Frame frame;
    };
    const QList<Case> cases{
        {"start", 0, {0, 0, true}},
        {"five characters", 5 * 0.038 + 0.001, {0, 5, true}},
        {"typed", typed + 0.001, {0, 20, true}},
        {"holding, cursor off", 0.53 * 3 + 0.01, {0, 20, false}},
        {"erasing", held + 3 * 0.014 + 0.001, {0, 17, true}},
        {"the next message", erased + 0.001, {1, 0, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Frame expected = c.frame;
        expected.caret = (qint64(std::floor(c.t / 0.53)) % 2) == 0;
        EXPECT_EQ(TypingLine::frame(typingMessages, c.t, false), expected);
    }
    // After all four, the first again; `index` keeps counting.
    qreal round = 0;
    for (const QString &m : typingMessages)
        round += (m.size() + 1) * (0.038 + 0.014) + 2.2;
    EXPECT_EQ(TypingLine::frame(typingMessages, round + 0.001, false).index, 4);
    EXPECT_EQ(TypingLine::frame(typingMessages, 3 * round + erased + 0.001, false).index, 13);

    // Reduce Motion: the first message in full, a steady cursor, for ever.
    for (const qreal t : {0.0, 1.0, 100.0})
        EXPECT_EQ(TypingLine::frame(typingMessages, t, true), (Frame{0, 20, true}));
    // No messages: nothing typed.
    EXPECT_EQ(TypingLine::frame({}, 5, false), (Frame{0, 0, true}));
    // An empty message shows only the prompt for 38 ms + 2.2 s + 14 ms.
    const QStringList withEmpty{"", "ab"};
    EXPECT_EQ(TypingLine::frame(withEmpty, 0.038 + 2.2 + 0.014 - 0.001, false).index, 0);
    EXPECT_EQ(TypingLine::frame(withEmpty, 0.038 + 2.2 + 0.014 + 0.001, false).index, 1);
}

TEST(TypingLine, WakesWhenTheFrameNextChanges)
{
    // Over two whole rounds, the wait it gives ends exactly where the picture changes: nothing
    // changes before, something right after.
    qreal round = 0;
    for (const QString &m : typingMessages)
        round += (m.size() + 1) * (0.038 + 0.014) + 2.2;
    int checked = 0;
    qreal longest = 0;
    for (qreal t = 0; t < 2 * round; t += 0.0071) {
        const qreal wait = TypingLine::untilChange(typingMessages, t);
        ASSERT_GT(wait, 0) << t;
        ASSERT_LE(wait, 0.53 + 1e-9) << t; // the cursor blinks at least that often
        if (wait < 1e-3)
            continue;
        const TypingLine::Frame now = TypingLine::frame(typingMessages, t, false);
        EXPECT_EQ(TypingLine::frame(typingMessages, t + wait - 5e-4, false), now) << t;
        EXPECT_FALSE(TypingLine::frame(typingMessages, t + wait + 5e-4, false) == now) << t;
        longest = std::max(longest, wait);
        ++checked;
    }
    EXPECT_GT(checked, 1000);
    // While a message is held, only the cursor wakes it.
    EXPECT_GT(longest, 0.5);
    EXPECT_NEAR(TypingLine::untilChange({}, 0.2), 0.33, 1e-9);
}

TEST(IntroTicker, StopsWhileItsWindowIsMinimisedOrHidden)
{
    TLAppearance::setReduceMotion(false);
    QWidget window;
    window.resize(600, 400);
    auto *background = new AuroraBackground(&window);
    background->resize(window.size());
    auto *mark = new AnimatedMark(40, &window);
    auto *typing = new TypingLine(typingMessages, &window);
    typing->move(0, 100);
    const QList<QWidget *> moving{background, mark, typing};
    const auto running = [&] {
        QList<bool> out;
        for (QWidget *widget : moving)
            out << widget->findChild<IntroTicker *>()->isRunning();
        return out;
    };
    const QList<bool> all{true, true, true};
    const QList<bool> none{false, false, false};
    EXPECT_EQ(running(), none); // not on screen yet

    window.show();
    EXPECT_EQ(running(), all);
    window.showMinimized();
    // Minimised widgets still count as visible; their frames stop all the same.
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(running(), none);
    window.showNormal();
    EXPECT_EQ(running(), all);
    window.hide();
    EXPECT_EQ(running(), none);
    window.show();
    EXPECT_EQ(running(), all);
    // An owner that wants no frames gets none when the window comes back.
    background->setFrozenTime(10);
    window.showMinimized();
    window.showNormal();
    EXPECT_EQ(running(), (QList<bool>{false, true, true}));
}

TEST(IntroTicker, TickersDueTogetherWakeTogether)
{
    // Two pieces that keep moving, started at different moments, fall on the same points of the
    // shared grid and come in the same wake-ups: the window repaints once for both.
    HandFrames frames;
    QWidget window;
    window.resize(200, 100);
    auto *first = new QWidget(&window);
    auto *second = new QWidget(&window);
    window.show();
    auto *a = new IntroTicker(first);
    auto *b = new IntroTicker(second);
    // The frame clock wakes once per moment: ticks of one moment came in one wake-up.
    QList<qint64> aTicks;
    QList<qint64> bTicks;
    QObject::connect(a, &IntroTicker::tick, [&] { aTicks << frames.now(); });
    QObject::connect(b, &IntroTicker::tick, [&] { bTicks << frames.now(); });
    a->setIntervalMs(IntroTicker::restIntervalMs);
    b->setIntervalMs(IntroTicker::restIntervalMs);
    a->setRunning(true);
    frames.advance(23);
    b->setRunning(true);
    EXPECT_EQ(a->dueMs() % IntroTicker::restIntervalMs, 0);
    EXPECT_EQ(b->dueMs() % IntroTicker::restIntervalMs, 0);
    frames.advance(800);
    a->setRunning(false);
    b->setRunning(false);
    ASSERT_GE(aTicks.size(), 4);
    ASSERT_GE(bTicks.size(), 4);
    // After at most one tick of its own, the later one ticks with the first, in the same
    // wake-up (on its own it would tick 23 ms off).
    const QList<qint64> together = bTicks.mid(1);
    for (qint64 at : together)
        EXPECT_TRUE(aTicks.contains(at)) << at;
    // At about 15 a second, not 30.
    EXPECT_LE(aTicks.size(), 15);
}

TEST(TypingLine, ReservesTheLongestMessage)
{
    EXPECT_EQ(TypingLine::longest(typingMessages), "an agent earned 1.00 USDC");
    EXPECT_EQ(TypingLine::longest({"ab", "cd", "e"}), "ab");
    EXPECT_EQ(TypingLine::longest({}), "");

    TypingLine line(typingMessages);
    const QFont font = TLFont::font(13, QFont::Medium, TLFont::Design::monospaced);
    const qreal text = QFontMetricsF(font).horizontalAdvance("\u203A_ an agent earned 1.00 USDC  ");
    EXPECT_EQ(line.sizeHint().width(), int(std::ceil(text + 28)));
    EXPECT_EQ(line.sizeHint().height(), 34);
    // The label is the whole current message, not the typed part.
    EXPECT_EQ(line.accessibleName(), "kelo drafted a reply");
}

TEST(IntroSpring, SettlesAtOne)
{
    EXPECT_EQ(introSpring(-1, 0.7, 0.85), 0);
    EXPECT_EQ(introSpring(0, 0.7, 0.85), 0);
    EXPECT_NEAR(introSpring(3, 0.7, 0.85), 1, 1e-4);
    EXPECT_TRUE(introSpringSettled(3, 0.7, 0.85));
    EXPECT_FALSE(introSpringSettled(0.1, 0.7, 0.85));
    EXPECT_NEAR(introSpring(3, 0.5, 1.0), 1, 1e-4);
}

} // namespace intro_test
} // namespace tolvane
