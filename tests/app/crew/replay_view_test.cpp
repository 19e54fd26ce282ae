// The replay page offscreen against the fake service, its playback and its timers on clocks the
// test moves: each screen state, the round menu, play, stop, play again, the blinking cursor,
// the progress track, the receipt, choosing another round while playing, and hiding or closing
// the page mid-play.

#include "app/crew/replay_stage.h"
#include "app/crew/replay_view.h"
#include "app/design/appearance.h"
#include "app/design/banners.h"
#include "app/design/label.h"
#include "app/design/link_row.h"
#include "app/design/motion.h"
#include "app/design/pane_states.h"
#include "app/design/transitions.h"
#include "core/stores/replay_store.h"
#include "tests/app/crew/crew_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/manual_animations.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtGui/QTextDocument>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QComboBox>

namespace tolvane {
namespace replay_view_test {

using test::waitUntil;

// Two clocks are moved separately: playback brings the store's events, timers drives the blinking
// cursor and the progress track. Moving one leaves the other standing, so a test can look at the
// track halfway while the round itself waits. The tests set rounds and feedFailure before a load
// to choose what the feed answers.
class ReplayViewTest : public test::CrewFixture {
protected:
    // The store runs on the playback clock, while make() hands the other clock to the page.
    ReplayStore::Factory replayStores()
    {
        return
            [this](QObject *owner) { return new ReplayStore(session->client(), playback, owner); };
    }
    std::unique_ptr<ReplayView> make()
    {
        auto view = std::make_unique<ReplayView>(replayStores(), timers);
        view->resize(900, 760);
        return view;
    }
    std::unique_ptr<ReplayView> open()
    {
        auto view = make();
        view->show();
        return view;
    }
    // Asks for the stage as well as the state, since the tests go on to use the stage without
    // checking it.
    static bool ready(const ReplayView &view)
    {
        return view.state().kind() == ScreenState::Kind::ready && view.stage() != nullptr;
    }
    // The seeded feed: three rounds, the one worth most (id 31) in the middle.
    void seedRounds()
    {
        // The rewards come both as text and as a number, and 31 is neither first nor last, so
        // taking the first round would be noticed. Compared as text, "5" would beat "25"; only
        // comparing amounts picks 31. Round 22 has no subject and no receipt address, and round
        // 28's address is not a web one.
        rounds = QJsonArray{round(28, "Return label missing", "10", "explorer://tx/4sGjMW1sUn"),
            round(31, "Where is my parcel?", 25, "https://scan.example/tx/0x5b1e7c0d9a3f4e21b6c8"),
            round(22, "", "5")};
    }
    // Moves playback on by `ms`, letting what it shows reach the page.
    void play(qint64 ms)
    {
        // Later tests move along the same times: the first event comes at the press of play, then
        // the agent by 1800 ms, the answer by 3600, the approval by 7000 and the payment by 8400,
        // which is the end of the round.
        playback->advance(ms);
        QCoreApplication::processEvents();
    }
    // Presses play and waits for the first event.
    void pressPlay(ReplayView &view)
    {
        // The first event needs no playback time, so only the event loop has to run. A failed
        // ASSERT leaves this helper but not the test that called it.
        QTest::mouseClick(view.playButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return view.store()->shown().size() == 1; }));
    }
    static QStringList rowNames(ReplayView &view)
    {
        // The names are looked up in this fixed order, so the result tells which rows exist and
        // not how they are laid out.
        QStringList out;
        for (const char *name : {"questionLine", "agentLine", "answerCard", "approvedLine"}) {
            if (view.stage()->findChild<QWidget *>(name))
                out.append(QString::fromLatin1(name));
        }
        return out;
    }
};

TEST_F(ReplayViewTest, EachScreenState)
{
    // Before the store: the four-row skeleton.
    auto view = make();
    EXPECT_EQ(view->state().kind(), ScreenState::Kind::loading);
    ASSERT_NE(view->face()->findChild<SkeletonList *>(), nullptr);
    EXPECT_EQ(view->face()->findChild<SkeletonList *>()->rows(), 4);

    // The first load fails: the reason and "Try again".
    feedFailure = true;
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->state().kind() == ScreenState::Kind::failed; }));
    auto *banner = view->face()->findChild<FailedBanner *>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->reasonLabel()->text(), "The feed is asleep.");

    // An empty feed: "Nothing settled yet", also while a reload runs.
    feedFailure = false;
    QTest::mouseClick(banner->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->state().kind() == ScreenState::Kind::unavailable; }));
    auto *empty = qobject_cast<EmptyStateView *>(view->face());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleLine()->accessibleName(), "Nothing settled yet");
    EXPECT_EQ(empty->art()->symbol().name(), "clock");

    // Rounds: the one with the highest reward, on coming back.
    seedRounds();
    view->hide();
    view->show();
    // Read straight after show(), while the reload is still running: the page keeps the empty view
    // and does not go back to the skeleton.
    EXPECT_EQ(view->state().kind(), ScreenState::Kind::unavailable);
    ASSERT_TRUE(waitUntil([&] { return ready(*view); }));
    EXPECT_EQ(view->store()->round()->bountyId, 31);
    // The expected text is made with the page's own function, so this checks the id and time
    // handed to it and not the wording.
    EXPECT_EQ(view->roundTitle()->text(), ReplayCopy::label(31, "2025-03-04 10:00:00Z"));

    // Nothing to replay: a store with neither round nor error.
    ReplayView other(replayStores(), timers);
    feedFailure = true;
    other.show();
    ASSERT_TRUE(waitUntil([&] { return other.state().kind() == ScreenState::Kind::failed; }));
    // The page has to react to the store's change at once; nothing is waited for here.
    other.store()->setError(std::nullopt);
    EXPECT_EQ(other.state().kind(), ScreenState::Kind::nothingToShow);
    auto *nothing = qobject_cast<EmptyStateView *>(other.face());
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->titleLine()->accessibleName(), "Nothing to replay");
}

// A reload that fails while a round is shown keeps the round and shows no error; coming back
// to the page stops and clears the playback.
TEST_F(ReplayViewTest, AFailedReloadKeepsTheRoundOnScreen)
{
    seedRounds();
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return ready(*view); }));
    pressPlay(*view);
    // Gets past the first event, so there are rows for the return to the page to clear.
    play(1800);
    feedFailure = true;
    view->hide();
    view->show();
    // The round stays on screen, so the store's error is the only sign that the reload has ended.
    ASSERT_TRUE(waitUntil([&] { return view->store()->error().has_value(); }));
    EXPECT_TRUE(ready(*view));
    EXPECT_EQ(view->face()->findChild<FailedBanner *>(), nullptr);
    EXPECT_TRUE(view->store()->shown().isEmpty());
    EXPECT_EQ(view->stage()->rowCount(), 0);
    EXPECT_EQ(view->playButton()->accessibleName(), "Play");
}

TEST_F(ReplayViewTest, TheRoundMenuListsTwoOrMoreRoundsBySubjectOrQuestion)
{
    rounds = QJsonArray{round(5, "Only round", "3")};
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return ready(*view); }));
    // isHidden() tells of the picker's own flag, while isVisibleTo() also takes in the parents
    // between it and the page, so hiding either one is accepted.
    EXPECT_TRUE(view->roundPicker()->isHidden() || !view->roundPicker()->isVisibleTo(view.get()));

    seedRounds();
    view->hide();
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->store()->rounds().size() == 3; }));
    QComboBox *picker = view->roundPicker();
    ASSERT_TRUE(picker->isVisibleTo(view.get()));
    EXPECT_EQ(picker->count(), 3);
    // The menu keeps the feed's order and does not sort by reward: 28, 31, 22. The last has an
    // empty subject, so its question is used, and the entry chosen at first is the middle one.
    EXPECT_EQ(picker->itemText(0), "Return label missing");
    EXPECT_EQ(picker->itemText(2), "Question of round 22");
    EXPECT_EQ(picker->currentText(), "Where is my parcel?");
    EXPECT_LE(picker->parentWidget()->width(), 420);
    EXPECT_EQ(picker->toolTip(), "Choose a settled round to watch");
}

TEST_F(ReplayViewTest, PlayShowsEachEventWithClockProgressCursorAndReceipt)
{
    seedRounds();
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return ready(*view); }));
    ReplayStage *stage = view->stage();
    // The reward was sent as the bare number 25 and is shown with two decimals.
    EXPECT_EQ(stage->headerText(), "question · bounty 25.00 USDC");
    EXPECT_TRUE(stage->isPlaceholderShown());
    EXPECT_EQ(stage->rowCount(), 0);
    EXPECT_EQ(view->receiptRow(), nullptr);
    EXPECT_EQ(view->clockLabel()->text(), "0:00 / 0:08");
    EXPECT_EQ(view->playButton()->accessibleName(), "Play");
    EXPECT_FALSE(view->progressTrack()->isKnobShown());
    EXPECT_EQ(view->progressTrack()->shownProgress(), 0);

    pressPlay(*view);
    EXPECT_EQ(view->playButton()->accessibleName(), "Stop");
    EXPECT_FALSE(stage->isPlaceholderShown());
    EXPECT_EQ(rowNames(*view), QStringList{"questionLine"});
    EXPECT_TRUE(view->progressTrack()->isKnobShown());
    play(1800);
    // The clock rounds to the nearest second: 1.8 s reads 0:02, and the full 8.4 s reads 0:08.
    EXPECT_EQ(view->clockLabel()->text(), "0:02 / 0:08");
    EXPECT_EQ(stage->findChild<TLLabel *>("agentLine")->text(), "agent 0x8f3a…812c took it on");

    // The progress moves linearly toward the new value over 1.8 s while playing.
    const double target = view->progressTrack()->targetProgress();
    // The target is the share of the round played so far, 1.8 of 8.4 s or about 0.21.
    EXPECT_DOUBLE_EQ(target, 1.8 / 8.4);
    // Only the page's clock moves, so the target stays put. After 900 of 1800 ms a linear track is
    // halfway, at about 0.107.
    timers.advance(900);
    EXPECT_NEAR(view->progressTrack()->shownProgress(), target / 2, 0.01);
    timers.advance(900);
    EXPECT_DOUBLE_EQ(view->progressTrack()->shownProgress(), target);

    // The answer: live and blinking every 0.62 s, visible first.
    play(1800);
    QCoreApplication::processEvents();
    TypedAnswer *answer = stage->answer();
    ASSERT_NE(answer, nullptr);
    // The blink checks need an answer that is really on screen, so they start only once it is
    // visible.
    ASSERT_TRUE(waitUntil([&] { return answer->isVisible(); }));
    EXPECT_EQ(answer->body(), "Answer of round 31, typed by the agent.");
    EXPECT_EQ(answer->cursorRun(), QString(QChar(0x258C)));
    timers.advance(620);
    // While the cursor is off a space takes its place, so the run keeps one character. An empty
    // run is kept for the approved answer.
    EXPECT_EQ(answer->cursorRun(), " ");
    EXPECT_EQ(answer->shownText(), answer->body() + " ");
    timers.advance(620);
    EXPECT_EQ(answer->cursorRun(), QString(QChar(0x258C)));
    EXPECT_EQ(stage->findChild<TLLabel *>("winnerAgent")->text(), "agent 0x8f3a…812c");

    // Approval: the cursor run empties and stays so.
    play(3400);
    EXPECT_EQ(view->clockLabel()->text(), "0:07 / 0:08");
    EXPECT_EQ(answer->cursorRun(), QString());
    // 2000 ms covers three blinks of 620, so a cursor still running would have come back by now or
    // left a space.
    timers.advance(2000);
    EXPECT_EQ(answer->cursorRun(), QString());
    EXPECT_EQ(view->receiptRow(), nullptr);

    // Payment: no stage row, the receipt card with the transaction and its link.
    play(1400);
    EXPECT_EQ(
        rowNames(*view), (QStringList{"questionLine", "agentLine", "answerCard", "approvedLine"}));
    EXPECT_EQ(stage->rowCount(), 4);
    ASSERT_NE(view->receiptRow(), nullptr);
    EXPECT_EQ(view->receiptRow()->paidLine(), "Paid $12.50 on base");
    // The label keeps the first six and last four characters of the transaction in the address:
    // 0x5b1e and b6c8.
    EXPECT_EQ(view->receiptRow()->txLabel(), QStringLiteral("tx 0x5b1e…b6c8"));
    ASSERT_NE(view->receiptRow()->link(), nullptr);
    EXPECT_EQ(view->receiptRow()->link()->url()->toString(),
        "https://scan.example/tx/0x5b1e7c0d9a3f4e21b6c8");
    // The last event being shown and playback being over are separate things, so the end is waited
    // for before the button and the clock are read.
    ASSERT_TRUE(waitUntil([&] { return !view->store()->isPlaying(); }));
    EXPECT_EQ(view->clockLabel()->text(), "0:08 / 0:08");
    EXPECT_EQ(view->playButton()->accessibleName(), "Play again");
    EXPECT_DOUBLE_EQ(view->progressTrack()->targetProgress(), 1.0);
}

TEST_F(ReplayViewTest, StopEmptiesTheStageAndPlayAgainStartsOver)
{
    seedRounds();
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return ready(*view); }));
    pressPlay(*view);
    play(3600);
    // One move of 3600 ms passes two events, which with the first makes three.
    ASSERT_EQ(view->store()->shown().size(), 3);

    QTest::mouseClick(view->playButton(), Qt::LeftButton);
    EXPECT_FALSE(view->store()->isPlaying());
    EXPECT_EQ(view->stage()->rowCount(), 0);
    EXPECT_TRUE(view->stage()->isPlaceholderShown());
    EXPECT_EQ(view->playButton()->accessibleName(), "Play");
    // Longer than the whole round of 8400 ms, so a step left over from the stopped run would show
    // up here.
    play(10'000);
    EXPECT_TRUE(view->store()->shown().isEmpty());

    pressPlay(*view);
    play(8400);
    ASSERT_TRUE(waitUntil([&] { return !view->store()->isPlaying(); }));
    EXPECT_EQ(view->playButton()->accessibleName(), "Play again");
    // Play again: from an empty stage, a fresh answer that blinks from visible.
    QTest::mouseClick(view->playButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->store()->shown().size() == 1; }));
    // The finished run had four rows and a receipt; one row and no receipt show that the new run
    // did not add to the old one.
    EXPECT_EQ(view->stage()->rowCount(), 1);
    EXPECT_EQ(view->receiptRow(), nullptr);
    EXPECT_EQ(view->playButton()->accessibleName(), "Stop");
}

TEST_F(ReplayViewTest, ChoosingAnotherRoundWhilePlayingStopsAndClears)
{
    seedRounds();
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return ready(*view); }));
    pressPlay(*view);
    play(1800);
    QComboBox *picker = view->roundPicker();
    // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the user,
    // so the signal is sent by hand.
    picker->setCurrentIndex(0);
    emit picker->activated(0);
    // Checked without waiting: the switch of round, the stop and the clearing all happen inside
    // the signal.
    EXPECT_EQ(view->store()->round()->bountyId, 28);
    EXPECT_FALSE(view->store()->isPlaying());
    EXPECT_TRUE(view->store()->shown().isEmpty());
    EXPECT_EQ(view->stage()->rowCount(), 0);
    EXPECT_EQ(view->stage()->headerText(), "question · bounty 10.00 USDC");
    // Had the old round's steps stayed due, ten seconds would bring them onto the new round's
    // stage.
    play(10'000);
    EXPECT_TRUE(view->store()->shown().isEmpty());

    // That round's receipt is not a web address: no link and no transaction label.
    pressPlay(*view);
    // The payment still shows its receipt; only the link and the label made from the address are
    // left out.
    play(8400);
    ASSERT_NE(view->receiptRow(), nullptr);
    EXPECT_EQ(view->receiptRow()->link(), nullptr);
    EXPECT_EQ(view->receiptRow()->findChild<TLLabel *>("txLabel"), nullptr);
}

TEST_F(ReplayViewTest, HidingOrClosingThePageMidPlayStopsEverything)
{
    seedRounds();
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return ready(*view); }));
    pressPlay(*view);
    // Stops at the answer, where the store has more events to come and the cursor is blinking, so
    // both clocks have work in hand.
    play(3600);
    TypedAnswer *answer = view->stage()->answer();
    ASSERT_NE(answer, nullptr);
    ASSERT_TRUE(waitUntil([&] { return answer->isVisible(); }));

    QSignalSpy changes(view->store(), &ReplayStore::changed);
    view->hide();
    EXPECT_FALSE(view->store()->isPlaying());
    EXPECT_TRUE(view->store()->shown().isEmpty());
    // Hiding may itself announce changes as it clears the stage; only those after this point
    // count.
    changes.clear();
    play(10'000);
    timers.advance(10'000);
    EXPECT_EQ(changes.count(), 0);

    // Closed mid-play: the steps still due touch nothing.
    view->show();
    // Showing the page reloads the feed, so the test waits for that to end and starts the second
    // run from a settled page.
    ASSERT_TRUE(waitUntil([&] { return !view->store()->isLoading() && ready(*view); }));
    pressPlay(*view);
    play(3600);
    // Turns null when the store is destroyed, which shows that closing the page takes its store
    // with it.
    QPointer<ReplayStore> store = view->store();
    view.reset();
    EXPECT_TRUE(store.isNull());
    // Both clocks run past all that was due. A step that still reached for the page or the store
    // would be using a deleted object.
    play(10'000);
    timers.advance(10'000);
    // Closing must also take the page's timers off the shared clock, not merely make them do
    // nothing.
    EXPECT_EQ(timers.pending(), 0);
}

// The motion's curve at `ms` into it.
qreal eased(const TLAnimation &motion, int ms)
{
    return motion.curve.valueForProgress(qreal(ms) / motion.durationMs);
}

// Stop and "Play again" take the rows off the stage as they came, fading where they stood with
// the standard motion; the receipt goes out as it came in, sinking as it fades.
TEST_F(ReplayViewTest, RowsAndTheReceiptLeaveAsTheyCame)
{
    seedRounds();
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return ready(*view); }));
    // From here transitions stand still until the test moves them, apart from both the playback
    // and the timer clock.
    test::ManualAnimations animations;
    pressPlay(*view);
    play(3600);
    // Lets the rows finish coming in, so that they leave from full opacity.
    animations.advance(240);
    ASSERT_EQ(rowNames(*view), (QStringList{"questionLine", "agentLine", "answerCard"}));

    QTest::mouseClick(view->playButton(), Qt::LeftButton); // Stop
    // The stage counts as empty at once; what still fades is a picture of each row, found under
    // the row's name.
    EXPECT_EQ(view->stage()->rowCount(), 0);
    for (const char *row : {"questionLine", "agentLine", "answerCard"}) {
        SCOPED_TRACE(row);
        QWidget *picture = TLTransition::pictureOf(view.get(), QString::fromLatin1(row));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(test::drawn(picture).opacity, 1);
        EXPECT_EQ(test::drawn(picture).shift, 0);
    }
    animations.advance(120);
    // Held in a QPointer because the picture is deleted when its fade ends, which the check after
    // the second 120 ms relies on.
    const QPointer<QWidget> answer = TLTransition::pictureOf(view.get(), "answerCard");
    EXPECT_NEAR(test::drawn(answer).opacity, 1 - eased(TLMotion::standard(), 120), 1e-6);
    animations.advance(120);
    EXPECT_TRUE(answer.isNull());

    // To the end, with the receipt; then "Play again".
    pressPlay(*view);
    play(8400);
    ASSERT_TRUE(waitUntil([&] { return !view->store()->isPlaying(); }));
    animations.advance(240);
    QWidget *card = view->findChild<QWidget *>("receiptCard");
    ASSERT_TRUE(card->isVisible());
    // Measured before the click, because the card is hidden once the new run starts, and its
    // picture must stand in the same place.
    const QPoint stood = card->mapTo(view.get(), QPoint());
    QTest::mouseClick(view->playButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->store()->shown().size() == 1; }));
    EXPECT_FALSE(card->isVisible());
    const QPointer<QWidget> receipt = TLTransition::pictureOf(view.get(), "receiptCard");
    ASSERT_FALSE(receipt.isNull());
    EXPECT_EQ(receipt->pos(), stood);
    EXPECT_EQ(test::drawn(receipt).opacity, 1);
    animations.advance(120);
    const qreal half = eased(TLMotion::standard(), 120);
    EXPECT_NEAR(test::drawn(receipt).opacity, 1 - half, 1e-6);
    // Sinking and fading share one curve: at the eased value half, the picture is 16 * half down
    // and 1 - half opaque.
    EXPECT_NEAR(test::drawn(receipt).shift, 16 * half, 1e-6); // downwards
    animations.advance(120);
    EXPECT_TRUE(receipt.isNull());
    EXPECT_EQ(TLTransition::running(), 0);
}

// A timeline step whose progress changes turns into its new look with the quick motion: the new
// row fades in as the old one's picture fades out over it.
TEST_F(ReplayViewTest, TimelineRowsTurnWithTheQuickMotion)
{
    seedRounds();
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return ready(*view); }));
    test::ManualAnimations animations;
    // The step names count from 0, so this is the second step. The pointer is held to see whether
    // the widget is replaced.
    const QPointer<QWidget> second = view->timeline()->findChild<QWidget *>("timelineStep-1");
    ASSERT_FALSE(second.isNull());
    pressPlay(*view);
    play(1800);
    EXPECT_TRUE(second.isNull()); // made anew for its new progress
    QWidget *now = view->timeline()->findChild<QWidget *>("timelineStep-1");
    ASSERT_NE(now, nullptr);
    const QPointer<QWidget> was = TLTransition::pictureOf(view->timeline(), "timelineStep-1");
    ASSERT_FALSE(was.isNull());
    // Before any time passes the new row is fully clear and the old picture fully opaque, so
    // nothing appears to jump.
    EXPECT_EQ(test::drawn(now).opacity, 0);
    EXPECT_EQ(test::drawn(was).opacity, 1);
    // Half of the quick motion, which is over after the second 85 ms.
    animations.advance(85);
    const qreal half = eased(TLMotion::quick(), 85);
    EXPECT_NEAR(test::drawn(now).opacity, half, 1e-6);
    EXPECT_NEAR(test::drawn(was).opacity, 1 - half, 1e-6);
    animations.advance(85);
    // The opacity effect is removed at the end, so the row goes back to being drawn normally.
    EXPECT_EQ(now->graphicsEffect(), nullptr);
    EXPECT_TRUE(was.isNull());
    // A step whose progress stayed kept its row.
    const QPointer<QWidget> last = view->timeline()->findChild<QWidget *>("timelineStep-3");
    play(1800);
    EXPECT_FALSE(last.isNull());
    animations.advance(240);
    EXPECT_EQ(TLTransition::running(), 0);
}

// The question's lines stand apart by the same spacing as the answer's.
TEST_F(ReplayViewTest, TheQuestionLineIsSpacedLikeTheAnswer)
{
    seedRounds();
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return ready(*view); }));
    pressPlay(*view);
    play(3600);
    // Found as a QLabel, since this text carries markup for its line spacing and the stage's
    // TLLabels are held to plain text.
    auto *question = view->stage()->findChild<QLabel *>("questionText");
    ASSERT_NE(question, nullptr);
    ASSERT_NE(view->stage()->answer(), nullptr);
    const QString spacing = QStringLiteral("line-height: 6px");
    // Reads the label's markup, not what is seen: the spacing is written into the text of both
    // question and answer, and has to be the same in each.
    EXPECT_TRUE(question->text().contains(spacing)) << question->text().toStdString();
    EXPECT_TRUE(view->stage()->answer()->text().contains(spacing));
    EXPECT_EQ(question->font(), view->stage()->answer()->font());
}

// Under reduced motion the stage, the receipt and the timeline are at their end at once.
TEST_F(ReplayViewTest, ReducedMotionMovesNothingOnStopAndProgress)
{
    seedRounds();
    // Set before the page is built, so that everything from its first frame on runs with motion
    // reduced.
    TLAppearance::setReduceMotion(true);
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return ready(*view); }));
    pressPlay(*view);
    play(8400);
    ASSERT_TRUE(waitUntil([&] { return !view->store()->isPlaying(); }));
    // Starting again from a finished round makes the rows and the receipt leave together, the case
    // in which the most pictures would be made.
    QTest::mouseClick(view->playButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->store()->shown().size() == 1; }));
    for (const char *name : {"questionLine", "receiptCard"})
        EXPECT_EQ(TLTransition::pictureOf(view.get(), QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(TLTransition::pictureOf(view->timeline(), "timelineStep-1"), nullptr);
    // Rows of the timeline must not be left partway through a transition either, so each widget
    // below it is asked for a frame.
    for (QWidget *row : view->timeline()->findChildren<QWidget *>())
        EXPECT_FALSE(TLTransition::frameOf(row).has_value());
    EXPECT_EQ(TLTransition::running(), 0);
}

TEST_F(ReplayViewTest, ReducedMotionKeepsTheCursorSteadyAndTheTrackStill)
{
    seedRounds();
    TLAppearance::setReduceMotion(true);
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return ready(*view); }));
    pressPlay(*view);
    play(3600);
    TypedAnswer *answer = view->stage()->answer();
    ASSERT_NE(answer, nullptr);
    ASSERT_TRUE(waitUntil([&] { return answer->isVisible(); }));
    EXPECT_EQ(answer->cursorRun(), QString(QChar(0x258C)));
    // An odd number of blinks on purpose: a cursor that did blink would be off now, while after an
    // even number it would look steady.
    timers.advance(620 * 3);
    EXPECT_EQ(answer->cursorRun(), QString(QChar(0x258C)));
    EXPECT_FALSE(view->progressTrack()->isMoving());
    EXPECT_DOUBLE_EQ(view->progressTrack()->shownProgress(), 3.6 / 8.4);
}

TEST_F(ReplayViewTest, ServiceTextIsShownAsTyped)
{
    // The markup is spread over the subject, the answer and the wallet, because the page draws the
    // first two as rich text and the third as plain.
    QJsonObject tricky
        = round(9, "<b>subject</b>", "4", "https://scan.example/tx/0x5b1e7c0d9a3f4e");
    tricky.insert("answer", "<i>not italic</i> & <a href='x'>no link</a>");
    tricky.insert("wallet", "<script>");
    rounds = QJsonArray{tricky};
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return ready(*view); }));
    pressPlay(*view);
    play(3600);
    TypedAnswer *answer = view->stage()->answer();
    ASSERT_NE(answer, nullptr);
    // The cursor run is read from the answer itself, so the check holds whether the cursor is on
    // or off at this moment.
    EXPECT_EQ(
        answer->shownText(), "<i>not italic</i> & <a href='x'>no link</a>" + answer->cursorRun());
    // What the label draws is the escaped text: its plain reading is the answer itself.
    QTextDocument document;
    // Reading the label's markup back as a document undoes the escaping. Tags that had not been
    // escaped would be taken as formatting and go missing from the plain text.
    document.setHtml(answer->text());
    EXPECT_EQ(document.toPlainText(), answer->shownText());
    auto *question = view->stage()->findChild<QLabel *>("questionText");
    ASSERT_NE(question, nullptr);
    document.setHtml(question->text());
    EXPECT_EQ(document.toPlainText(), "<b>subject</b>");
    EXPECT_EQ(
        view->stage()->findChild<TLLabel *>("agentLine")->text(), "agent <script> took it on");
    for (const QLabel *label : view->stage()->findChildren<TLLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(ReplayViewTest, ScreenshotsAccessibilityAndFit)
{
    seedRounds();
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return ready(*view); }));
    test::runQueued();
    EXPECT_EQ(test::saveScreenshots(*view, "replay-before-play").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(view.get()), QStringList());
    // Focus is given as if by the Tab key, since the ring is there for people using the keyboard.
    view->playButton()->setFocus(Qt::TabFocusReason);
    EXPECT_GT(test::focusRingPixels(view->playButton()), 0);

    pressPlay(*view);
    play(3600);
    // The progress there, and the cursor on after two blinks.
    timers.advance(1240);
    test::runQueued();
    ASSERT_NE(view->stage()->answer(), nullptr);
    EXPECT_TRUE(view->stage()->answer()->isOn());
    EXPECT_EQ(test::saveScreenshots(*view, "replay-mid-play").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(view.get()), QStringList());

    // 3600 + 4800 = 8400 ms, the end of the round.
    play(4800);
    ASSERT_TRUE(waitUntil([&] { return !view->store()->isPlaying(); }));
    // More than the 1800 ms the track needs, so the picture shows it at its end.
    timers.advance(2000);
    test::runQueued();
    EXPECT_EQ(test::saveScreenshots(*view, "replay-finished").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(view.get()), QStringList());
    // The fit check makes its own pages on the same clocks, so this one is closed first.
    view.reset();

    // Finished, with the receipt in the bottom bar: the widest the page gets.
    expectFitsAtEveryTextSize([this] { return new ReplayView(replayStores(), timers); },
        [this](QWidget &page) {
            auto &replay = static_cast<ReplayView &>(page);
            // May be asked several times while the page loads, and touches playback only once
            // there is a stage.
            if (!ready(replay))
                return false;
            // Starts playback only when it is neither running nor finished. Without this a further
            // call would stop a run in progress or start a finished one over, and the receipt
            // would go away again.
            if (!replay.store()->isPlaying() && replay.store()->shown().isEmpty()) {
                replay.togglePlayback();
                QCoreApplication::processEvents();
            }
            play(8400);
            timers.advance(2000);
            // Both are needed: the receipt makes the bottom bar its widest, and a finished round
            // keeps the page still while it is measured.
            return replay.receiptRow() != nullptr && !replay.store()->isPlaying();
        },
        QStringLiteral("replay page"), QStringLiteral("replay-finished"));
}

} // namespace replay_view_test
} // namespace tolvane
