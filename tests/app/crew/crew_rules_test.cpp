// The crew and replay pages' rules, as tables: the level card's figures and texts, the avatar's
// colour and letter, names and roles as drawn, the door line, the stage header, the transaction
// label, the play control, the typed answer's cursor run, and the clock and progress along a
// playback.

#include "app/crew/crew_rules.h"
#include "app/crew/crew_style.h"
#include "client/admin/arena.h"
#include "client/admin/crew.h"
#include "client/conversation/account.h"
#include "tests/support/failure_kinds.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace crew_rules_test {

// The next level is the given level plus one whatever the xp: 150 of 100 at level 3 fills the bar
// but still reads level 4, so surplus xp is not carried into a further level.
TEST(LevelFigures, NextLevelFractionAndTruncatedPercent)
{
    // Two rows rule out the simple ways to get the percent. Cutting 0.29 × 100 down to a whole
    // number gives 28, and multiplying 4'000'000'000'000'000'000 by 100 before dividing overflows
    // a qint64. The result has to be right for both, and it is truncated, never rounded up.
    const struct {
        qint64 level, xp, xpToNext;
        qint64 nextLevel;
        double fraction;
        qint64 percent;
    } cases[] = {
        {2, 40, 100, 3, 0.40, 40},
        {3, 999, 1000, 4, 0.999, 99}, // 99.9 is 99, not 100
        {3, 150, 100, 4, 1.0, 100},   // capped
        {3, 100, 100, 4, 1.0, 100},   // exactly 1
        {3, 50, 0, 4, 0.0, 0},        // no target: an empty bar
        {3, 50, -5, 4, 0.0, 0},
        {0, 29, 100, 1, 0.29, 29}, // 0.29 × 100 falls short of 29 in floating point
        {0, 57, 100, 1, 0.57, 57},
        {5, -10, 100, 6, 0.0, 0}, // a negative xp draws nothing
        {1, 1, 3, 2, 1.0 / 3.0, 33},
        {7, 4'000'000'000'000'000'000, 9'000'000'000'000'000'000, 8, 4.0 / 9.0, 44},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.xp << " of " << c.xpToNext);
        const LevelFigures figures = LevelFigures::of(c.level, c.xp, c.xpToNext);
        EXPECT_EQ(figures.nextLevel, c.nextLevel);
        // Thirds and ninths have no exact double, so the fraction is compared within a few units
        // in the last place, while the whole-number percent must match exactly.
        EXPECT_DOUBLE_EQ(figures.fraction, c.fraction);
        EXPECT_EQ(figures.percent, c.percent);
    }
}

TEST(LevelFigures, PercentLineAndBarTextsCarryPercentAndNextLevel)
{
    // 40 of 100 at level 2 gives 40 and next level 3. The line uses the % sign, but the bar's
    // value spells the word out.
    const LevelFigures figures = LevelFigures::of(2, 40, 100);
    EXPECT_EQ(figures.percentLine(), QStringLiteral("40% of the way to level 3"));
    EXPECT_EQ(figures.barLabel(), QStringLiteral("Progress to level 3"));
    EXPECT_EQ(figures.barValue(), QStringLiteral("40 percent"));
}

// The colour index is the sum of the key's code points modulo 5: "abc" is 97 + 98 + 99 = 294,
// which leaves 4. The key is not normalised first, so the two spellings of é get different
// colours, 3 and 0. An empty key sums to 0 and has no letter.
TEST(CrewRules, AvatarColourSumsCodePointsAndLetterIsTheFirstCharacterUpperCased)
{
    const struct {
        QString key;
        int index;
        QString letter;
    } cases[] = {
        {QStringLiteral("abc"), 4, QStringLiteral("A")},     // 294
        {QString(QChar(0x00E9)), 3, QString(QChar(0x00C9))}, // é precomposed: 233
        // e and a combining acute: 101 + 769 = 870; the letter keeps its accent.
        {QStringLiteral("e\u0301"), 0, QStringLiteral("E\u0301")},
        {QStringLiteral("e\u0301va"), (101 + 769 + 118 + 97) % 5, QStringLiteral("E\u0301")},
        // Outside the basic plane: one scalar, U+1F916, not its two UTF-16 units.
        {QString::fromUcs4(U"\U0001F916x"), (0x1F916 + 'x') % 5, QString::fromUcs4(U"\U0001F916")},
        {QString(), 0, QString()},
        {QStringLiteral("kelo"), (107 + 101 + 108 + 111) % 5, QStringLiteral("K")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(CrewRules::avatarColourIndex(c.key), c.index);
        EXPECT_EQ(CrewRules::avatarLetter(c.key), c.letter);
    }
    // The palette's colours in its order.
    EXPECT_EQ(CrewStyle::avatar.palette[3], TLColor::hex(0x4338CA));
    // The indexes above are positions in this palette, so "abc" is drawn in this colour.
    // Reordering the entries would recolour existing members without changing any index.
    EXPECT_EQ(CrewStyle::avatar.palette[4], TLColor::hex(0x155E75));
    EXPECT_EQ(CrewStyle::avatar.palette[0], TL::accentDeep);
}

TEST(CrewRules, NamesAreUpperCasedAndRolesCapitalisedWordByWord)
{
    // A name goes to upper case whole. A role has each word's first letter raised and the rest
    // lowered, so "DRAFTS" becomes "Drafts", and leading, doubled and trailing spaces stay where
    // they were.
    EXPECT_EQ(CrewRules::memberName(QStringLiteral("nori")), QStringLiteral("NORI"));
    const struct {
        QString role, capitalised;
    } cases[] = {
        {QStringLiteral("sorts the inbox"), QStringLiteral("Sorts The Inbox")},
        {QStringLiteral("DRAFTS replies"), QStringLiteral("Drafts Replies")},
        {QStringLiteral("  two  spaces "), QStringLiteral("  Two  Spaces ")},
        {QStringLiteral("\u00E9crit des articles"), QStringLiteral("\u00C9crit Des Articles")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CrewRules::capitalised(c.role), c.capitalised) << c.role.toStdString();
}

TEST(CrewRules, DoorLineNamesTheCapitalisedPlanOrSaysThereIsNoSlot)
{
    const CrewMember juno{
        QStringLiteral("juno"), QStringLiteral("billing"), QStringLiteral("at_door"), std::nullopt};
    Workspace workspace{7, QStringLiteral("seven"), QStringLiteral("Seven"), QStringLiteral("pro"),
        std::nullopt, std::nullopt};
    EXPECT_EQ(
        CrewRules::doorLine(juno, workspace), QStringLiteral("JUNO is at the door. Pro opens it."));
    // An empty plan in a present workspace and no workspace at all must both give the no-slot
    // sentence, so the line never reads " opens it." with no plan name before it.
    workspace.plan.clear();
    const QString noSlot
        = QStringLiteral("JUNO is at the door. Your plan has no slot for them yet.");
    EXPECT_EQ(CrewRules::doorLine(juno, workspace), noSlot);
    EXPECT_EQ(CrewRules::doorLine(juno, std::nullopt), noSlot);
}

TEST(ReplayRules, StageHeaderReadsTheRewardOrSaysQuestion)
{
    // The reward arrives as text and is shown with two decimals. Text that is not a number, or is
    // empty, drops the bounty part altogether instead of showing 0.00.
    const struct {
        QString reward, header;
    } cases[] = {
        {QStringLiteral("25"), QStringLiteral("question · bounty 25.00 USDC")},
        {QStringLiteral("7"), QStringLiteral("question · bounty 7.00 USDC")},
        {QStringLiteral("12.5"), QStringLiteral("question · bounty 12.50 USDC")},
        {QStringLiteral("lots"), QStringLiteral("question")},
        {QString(), QStringLiteral("question")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReplayRules::stageHeader(c.reward), c.header) << c.reward.toStdString();
}

// The label is taken from the last part of the URL's path, ignoring a trailing slash. Twelve
// characters are still shown whole; the sixteen of 0x1234567890abcd are cut to the first six, an
// ellipsis and the last four. A URL with no path part gets no label.
TEST(ReplayRules, TransactionLabelNeedsMoreThanEightCharacters)
{
    const auto url
        = [](const char *text) { return std::optional<QUrl>(QUrl(QString::fromUtf8(text))); };
    const struct {
        std::optional<QUrl> receipt;
        std::optional<QString> label;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {url("https://scan.example/tx/12345678"), std::nullopt},                    // exactly 8
        {url("https://scan.example/tx/123456789"), QStringLiteral("tx 123456789")}, // 9
        {url("https://scan.example/tx/123456789012"), QStringLiteral("tx 123456789012")}, // 12
        {url("https://scan.example/tx/0x1234567890abcd"), QStringLiteral("tx 0x1234\u2026abcd")},
        {url("https://scan.example/tx/0x1234567890abcd/"), QStringLiteral("tx 0x1234\u2026abcd")},
        {url("https://scan.example/"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.receipt ? c.receipt->toString().toStdString() : std::string("none"));
        EXPECT_EQ(ReplayRules::txLabel(c.receipt), c.label);
    }
}

TEST(ReplayRules, PlayControlAndCursorRunFollowTheStore)
{
    // Playing wins over anything already shown, so both playing rows offer Stop. Once stopped,
    // having events on stage changes only the symbol, fill and label: "Play again" sends the same
    // action as "Play".
    const struct {
        bool playing, anyShown;
        const char *symbol;
        bool filled;
        const char *label;
        PlayControl::Action action;
    } controls[] = {
        {true, true, "stop", true, "Stop", PlayControl::Action::stop},
        {true, false, "stop", true, "Stop", PlayControl::Action::stop},
        {false, false, "play", true, "Play", PlayControl::Action::play},
        {false, true, "arrow.clockwise", false, "Play again", PlayControl::Action::play},
    };
    for (const auto &c : controls) {
        const PlayControl control = PlayControl::of(c.playing, c.anyShown);
        // The symbol is a C string, so its text is compared here; EXPECT_EQ would compare the two
        // pointers.
        EXPECT_STREQ(control.symbol, c.symbol);
        EXPECT_EQ(control.filled, c.filled);
        EXPECT_EQ(control.label, QString::fromLatin1(c.label));
        EXPECT_EQ(control.action, c.action);
    }
    EXPECT_EQ(ReplayRules::cursorRun(true, true), QString(QChar(0x258C)));
    // In its hidden phase the cursor is a space, not nothing, so the typed text keeps the same
    // number of characters as it blinks. The run is empty only when the first argument is false.
    EXPECT_EQ(ReplayRules::cursorRun(true, false), QStringLiteral(" "));
    EXPECT_EQ(ReplayRules::cursorRun(false, true), QString());
    EXPECT_EQ(ReplayRules::cursorRun(false, false), QString());
}

TEST(ReplayFrame, ClockProgressAndReceiptAlongThePlayback)
{
    ArenaAnswer round;
    round.bountyId = 4;
    round.subject = QStringLiteral("Where is my parcel?");
    round.answer = QStringLiteral("Tomorrow.");
    round.wallet = QStringLiteral("0xabc");
    round.agentUsd = QStringLiteral("12.5");
    round.network = QStringLiteral("base");
    round.txUrl = QStringLiteral("https://scan.example/tx/0x1234567890abcd");
    const StageEvent::Script script = StageEvent::script(round);
    // The loop below indexes the script up to entry 4, so a shorter script has to end the test
    // here.
    ASSERT_EQ(script.size(), 5);

    // Six readings for five events: entry 0 is the stage before any event, and entry n the clock
    // after n of them. Seconds are cut, not rounded, so the 8.4 second total reads 0:08.
    const char *clocks[] = {
        "0:00 / 0:08", "0:00 / 0:08", "0:02 / 0:08", "0:04 / 0:08", "0:07 / 0:08", "0:08 / 0:08"};
    QList<StageEvent> shown;
    for (int count = 0; count <= 5; ++count) {
        SCOPED_TRACE(count);
        if (count > 0)
            shown.append(script.at(count - 1).event);
        // The frame is worked out from the round and the events shown so far, with no timer
        // involved, so each step of the playback can be checked by growing the list by one event.
        const ReplayFrame frame = ReplayFrame::of(round, shown);
        EXPECT_EQ(frame.clockText(), QString::fromLatin1(clocks[count]));
        EXPECT_DOUBLE_EQ(frame.progress, frame.elapsed / 8.4);
        // The round carries its transaction URL from the start, yet the receipt must wait for the
        // fifth and last event.
        EXPECT_EQ(frame.receipt.has_value(), count == 5);
    }
    const ReplayFrame done = ReplayFrame::of(round, shown);
    EXPECT_DOUBLE_EQ(done.progress, 1.0);
    // The amount comes from agentUsd, "12.5", written with a dollar sign and two decimals.
    EXPECT_EQ(done.receipt->amount, QStringLiteral("$12.50"));
    EXPECT_EQ(ReplayRules::txLabel(done.receipt->receipt), QStringLiteral("tx 0x1234\u2026abcd"));
}

TEST(ReplayRules, MenuListsTheSubjectOrElseTheQuestion)
{
    // Both texts are set at first, which shows that the subject takes precedence; clearing it then
    // leaves the question as the title.
    ArenaAnswer round;
    round.subject = QStringLiteral("Refund");
    round.question = QStringLiteral("Can I get my money back?");
    EXPECT_EQ(ReplayRules::menuTitle(round), QStringLiteral("Refund"));
    round.subject.clear();
    EXPECT_EQ(ReplayRules::menuTitle(round), QStringLiteral("Can I get my money back?"));
}

// The stores keep the failure's kind; the pages word each kind.
TEST(CrewRules, EachKindOfFailureReadsAsItsText)
{
    for (const test::FailureKind &kind : test::failureKinds()) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(crewFailureText(kind.error), kind.text);
    }
    // No failure gives no text at all, which is distinct from an empty string.
    EXPECT_EQ(crewFailureText(std::nullopt), std::nullopt);
}

} // namespace crew_rules_test
} // namespace tolvane
