/*
 * Tests how a companion's mood is derived and how its next behaviour is chosen from weighted,
 * partly rare candidates. A scripted word source replaces randomness: a pick first draws a word
 * for the rare roll, then usually one for the weighted choice, so scripts must queue words in that
 * order. The picker remembers its last two ids, which makes the order of calls on one picker
 * matter. The remaining tests cover the mapping from behaviour to picture, the sound rule and a
 * marker kept in the disk cache.
 */
#include "core/crew/crew_persona.h"
#include "core/storage/disk_cache.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <limits>

namespace tolvane {
namespace crew_persona_test {

// 2^64 itself does not fit in quint64, so scaling the word range needs a wider type. The
// __extension__ keyword keeps pedantic builds from warning about it.
__extension__ typedef unsigned __int128 Wide;

// Hands out scripted words and counts the draws, so a test fixes every choice and sees the
// order of the draws.
class ScriptedWords final : public RandomWords {
public:
    quint64 nextWord() override
    {
        // Counted before the empty check, so draws past the end of the script show up in the count
        // although they just yield 0.
        ++drawn;
        if (words.empty())
            return 0;
        const quint64 word = words.front();
        words.pop_front();
        return word;
    }
    // The word that `unit()` turns into `value` (a multiple of 2^-53).
    static quint64 unitWord(double value) { return static_cast<quint64>(value * 0x1.0p53) << 11; }
    // A word that `below(bound)` turns into `k`, from the middle of k's share of the words.
    static quint64 belowWord(quint64 k, quint64 bound)
    {
        // Needs k < bound, which keeps the result under 2^64. For k = 1 and bound = 5 it is 3/10
        // of the range, the middle of the share from 1/5 to 2/5, so rounding at the edges cannot
        // change the pick.
        const Wide span = static_cast<Wide>(1) << 64;
        return static_cast<quint64>((span * (2 * k + 1)) / (2 * bound));
    }
    // Queues the word for a rare roll. The value must be below 1.0, because 1.0 would shift out of
    // 64 bits and become 0. Returning the object lets calls chain in draw order.
    ScriptedWords &roll(double value)
    {
        words.push_back(unitWord(value));
        return *this;
    }
    ScriptedWords &pick(quint64 k, quint64 bound)
    {
        words.push_back(belowWord(k, bound));
        return *this;
    }

    // Taken from the front. Tests may also replace the whole queue directly.
    std::deque<quint64> words;
    int drawn = 0;
};

TEST(Mood, FirstRuleThatHolds)
{
    struct Case {
        qint64 open, pending, hour;
        Mood mood;
    };
    // Rows sit on both sides of each limit. 20 open or 8 pending gives busy at any hour, and one
    // pending item gives alert even at 3. With nothing waiting, hours 6 to 19 are calm and
    // everything else is winding, including the impossible hours 24 and -1. Negative counts act
    // like zero.
    const Case cases[] = {
        {20, 0, 12, Mood::busy},
        {0, 8, 3, Mood::busy},
        {19, 7, 12, Mood::alert},
        {0, 1, 3, Mood::alert},
        {0, 0, 6, Mood::calm},
        {0, 0, 19, Mood::calm},
        {0, 0, 20, Mood::winding},
        {0, 0, 5, Mood::winding},
        {0, 0, 24, Mood::winding},
        {0, 0, -1, Mood::winding},
        {-3, 0, 12, Mood::calm},
        {-3, -100, 23, Mood::winding},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.open << "/" << c.pending << "@" << c.hour);
        EXPECT_EQ(moodFrom(c.open, c.pending, c.hour), c.mood);
    }
}

TEST(RandomWords, UnitAndBelowAreExactForScriptedWords)
{
    ScriptedWords words;
    words.roll(0.5).roll(0.0).pick(4, 7).pick(0, 7).pick(6, 7);
    EXPECT_EQ(words.unit(), 0.5);
    EXPECT_EQ(words.unit(), 0.0);
    EXPECT_EQ(words.below(7), 4u);
    EXPECT_EQ(words.below(7), 0u);
    EXPECT_EQ(words.below(7), 6u);
    // The largest word is the risky one: dividing it by 2^64 as a double would round up to exactly
    // 1.0, outside the half-open range.
    words.words = {std::numeric_limits<quint64>::max()};
    EXPECT_LT(words.unit(), 1.0);
    // The queue is empty by now, so this draw gets 0, and 0 is the only value below 1.
    EXPECT_EQ(words.below(1), 0u);
}

// The weighted walk over fresh candidates, one picker per row with a fixed word sequence.
TEST(BehaviourPicker, DefaultPoolTable)
{
    struct Case {
        const char *name;
        Mood mood;
        double rareChance;
        QList<quint64> words;
        const char *chosen;
        int drawn;
    };
    using W = ScriptedWords;
    // The first word is the rare roll, the second an index into the summed weights. For calm the
    // weights 3, 2, 2 give idle_a the indexes 0 to 2, idle_b 3 and 4, and idle_c 5 and 6. A roll
    // must be strictly below the chance to be rare, so 0.5 against 0.5 stays common and chance 0
    // never succeeds.
    const Case cases[] = {
        // alert: candidates idle_c(2), alert(3), dance_off(rare); total 5
        {"alert low", Mood::alert, 0.1, {W::unitWord(0.5), W::belowWord(1, 5)}, "idle_c", 2},
        {"alert high", Mood::alert, 0.1, {W::unitWord(0.5), W::belowWord(2, 5)}, "alert", 2},
        {"alert rare", Mood::alert, 0.1, {W::unitWord(0.05), W::belowWord(0, 1)}, "dance_off", 2},
        // calm: idle_a(3), idle_b(2), idle_c(2); rares wave, dance_off
        {"calm first", Mood::calm, 0.1, {W::unitWord(0.5), W::belowWord(2, 7)}, "idle_a", 2},
        {"calm second", Mood::calm, 0.1, {W::unitWord(0.5), W::belowWord(3, 7)}, "idle_b", 2},
        {"calm last", Mood::calm, 0.1, {W::unitWord(0.5), W::belowWord(6, 7)}, "idle_c", 2},
        {"calm rare one", Mood::calm, 0.1, {W::unitWord(0.0), W::belowWord(0, 2)}, "wave", 2},
        {"calm rare two", Mood::calm, 0.1, {W::unitWord(0.0), W::belowWord(1, 2)}, "dance_off", 2},
        {"roll equal to chance is common", Mood::calm, 0.5, {W::unitWord(0.5), W::belowWord(0, 7)},
            "idle_a", 2},
        {"chance 0 never rare", Mood::busy, 0.0, {W::unitWord(0.0), W::belowWord(4, 5)}, "busy", 2},
        {"chance 1 always rare", Mood::winding, 1.0, {W::unitWord(0.999), W::belowWord(0, 1)},
            "dance_off", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new picker for each row has no history, so no candidate is held back and recent() ends
        // with just the chosen id.
        BehaviourPicker picker(BehaviourPicker::defaultPool(), c.rareChance);
        ScriptedWords words;
        words.words.assign(c.words.begin(), c.words.end());
        EXPECT_EQ(picker.next(c.mood, words).id, QString::fromLatin1(c.chosen));
        EXPECT_EQ(words.drawn, c.drawn);
        EXPECT_EQ(picker.recent(), QStringList{QString::fromLatin1(c.chosen)});
    }
}

TEST(BehaviourPicker, AvoidsTheLastTwoUntilNothingFreshIsLeft)
{
    // A chance of 0.0 keeps rare behaviours out, so only the weights and the history decide.
    BehaviourPicker picker(BehaviourPicker::defaultPool(), 0.0);
    ScriptedWords words;
    // busy: idle_b(2), busy(3).
    words.roll(0.9).pick(0, 5); // idle_b
    EXPECT_EQ(picker.next(Mood::busy, words).id, QStringLiteral("idle_b"));
    words.roll(0.9).pick(0, 3); // only busy is fresh: total 3
    EXPECT_EQ(picker.next(Mood::busy, words).id, QStringLiteral("busy"));
    EXPECT_EQ(picker.recent(), (QStringList{"idle_b", "busy"}));
    // Nothing fresh: the choice is again over both, by weight (total 5).
    words.roll(0.9).pick(4, 5);
    // Choosing busy again fills both places of the history with it. That pushes idle_b out and
    // makes it fresh for the next pick, with a total of 2.
    EXPECT_EQ(picker.next(Mood::busy, words).id, QStringLiteral("busy"));
    // Now only idle_b is fresh.
    words.roll(0.9).pick(1, 2);
    EXPECT_EQ(picker.next(Mood::busy, words).id, QStringLiteral("idle_b"));
    EXPECT_EQ(picker.recent(), (QStringList{"busy", "idle_b"}));
    // Four picks at two draws each: the roll is drawn even when the chance is 0.
    EXPECT_EQ(words.drawn, 8);
}

TEST(BehaviourPicker, SmallPools)
{
    // The second value is the weight. Added up as they stand, 0, -5 and 1 would give a negative
    // total; counted as at least 1 each they give 3, so index 1 lands on b.
    const Behaviour a{"a", 0, {Mood::calm}, false};
    const Behaviour b{"b", -5, {Mood::calm}, false};
    const Behaviour c{"c", 1, {Mood::calm}, false};
    const Behaviour rareOnly{"r", 4, {Mood::busy}, true};
    const Behaviour rareTwo{"s", 1, {Mood::busy}, true};

    {
        SCOPED_TRACE("weights below 1 count as 1");
        BehaviourPicker picker({a, b, c}, 0.0);
        ScriptedWords words;
        words.roll(0.5).pick(1, 3);
        EXPECT_EQ(picker.next(Mood::calm, words).id, QStringLiteral("b"));
    }
    {
        SCOPED_TRACE("recent keeps the last two: after a, b, c it is [b, c]");
        BehaviourPicker picker({a, b, c}, 0.0);
        ScriptedWords words;
        // The bounds shrink with the history: three fresh candidates, then b and c, then only c.
        words.roll(0.5).pick(0, 3).roll(0.5).pick(0, 2).roll(0.5).pick(0, 1);
        EXPECT_EQ(picker.next(Mood::calm, words).id, QStringLiteral("a"));
        EXPECT_EQ(picker.next(Mood::calm, words).id, QStringLiteral("b"));
        EXPECT_EQ(picker.next(Mood::calm, words).id, QStringLiteral("c"));
        EXPECT_EQ(picker.recent(), (QStringList{"b", "c"}));
    }
    {
        SCOPED_TRACE("only rare candidates, roll not taken: weighted choice over them");
        BehaviourPicker picker({rareOnly, rareTwo}, 0.2);
        ScriptedWords words;
        // The roll of 0.5 misses the 0.2 chance, but there is no common candidate to fall back on.
        // Weights 4 and 1 give r the indexes 0 to 3 and s index 4.
        words.roll(0.5).pick(4, 5);
        EXPECT_EQ(picker.next(Mood::busy, words).id, QStringLiteral("s"));
    }
    {
        SCOPED_TRACE("no candidate for the mood: the whole pool");
        BehaviourPicker picker({c, rareOnly}, 0.0);
        ScriptedWords words;
        // Neither entry lists winding, so both become candidates. The missed roll leaves the
        // common one, with a total of 1.
        words.roll(0.5).pick(0, 1);
        EXPECT_EQ(picker.next(Mood::winding, words).id, QStringLiteral("c"));
    }
    {
        SCOPED_TRACE("empty pool: the fallback after the roll, without a weighted draw");
        BehaviourPicker picker({}, 1.0);
        ScriptedWords words;
        // The script is empty, so the roll reads 0 and falls below 1.0, yet there is no rare
        // behaviour to take. Only that one draw is counted, and the fallback id still enters the
        // history.
        const Behaviour chosen = picker.next(Mood::calm, words);
        EXPECT_EQ(chosen, BehaviourPicker::fallback());
        EXPECT_EQ(chosen, (Behaviour{"idle", 1, {}, false}));
        EXPECT_EQ(words.drawn, 1);
        EXPECT_EQ(picker.recent(), QStringList{"idle"});
    }
    {
        SCOPED_TRACE("weights beyond the 64-bit range still choose");
        // Two such weights add up to 2^64 - 2, more than qint64 can hold. The scripted word lies
        // at 7.5 percent of the range, well inside the first half, which belongs to x.
        const qint64 huge = std::numeric_limits<qint64>::max();
        BehaviourPicker picker(
            {{"x", huge, {Mood::calm}, false}, {"y", huge, {Mood::calm}, false}}, 0.0);
        ScriptedWords words;
        words.roll(0.5).pick(7, 100);
        EXPECT_EQ(picker.next(Mood::calm, words).id, QStringLiteral("x"));
    }
}

TEST(BehaviourPicker, SeededGeneratorRepeatsItsChoices)
{
    // Each run builds its own generator from the same seed and its own picker, so neither random
    // state nor history carries over between the two runs.
    auto run = [] {
        QRandomGenerator generator(42);
        GeneratorWords words(generator);
        BehaviourPicker picker(BehaviourPicker::defaultPool(), 0.3);
        QStringList ids;
        for (int i = 0; i < 50; ++i)
            ids.append(picker.next(Mood::calm, words).id);
        return ids;
    };
    const QStringList first = run();
    EXPECT_EQ(first, run());
    // Never the same common behaviour three times running while others are fresh.
    for (qsizetype i = 2; i < first.size(); ++i) {
        // The two rare calm ids are left out, since this check is about common behaviours. The
        // loop starts at 2 because it looks back two places.
        if (first[i] != u"wave" && first[i] != u"dance_off") {
            EXPECT_FALSE(first[i] == first[i - 1] && first[i] == first[i - 2]) << i;
        }
    }
}

TEST(Pose, AssetTable)
{
    // Lookup is by exact case, and several ids share one picture. Unknown, empty or differently
    // cased ids get the idle picture instead of failing.
    const std::pair<const char *, const char *> rows[] = {
        {"idle", "kelo-idle"},
        {"idle_a", "kelo-idle"},
        {"idle_b", "kelo-think"},
        {"idle_c", "kelo-search"},
        {"winding", "kelo-search"},
        {"alert", "kelo-present"},
        {"busy", "kelo-approve"},
        {"approve", "kelo-approve"},
        {"wave", "kelo-wave"},
        {"dance_off", "crew-dance-off"},
        {"Dance_Off", "kelo-idle"},
        {"WAVE", "kelo-idle"},
        {"", "kelo-idle"},
        {"something", "kelo-idle"},
    };
    for (const auto &[id, asset] : rows)
        EXPECT_EQ(Pose::asset(QString::fromLatin1(id)), QString::fromLatin1(asset)) << id;
}

TEST(CompanionAudio, PlaysOnlyForTheDanceOff)
{
    // The id must match exactly: a trailing space or a capital letter is enough to keep the sound
    // off.
    EXPECT_TRUE(CompanionAudio::shouldPlay(QStringLiteral("dance_off")));
    EXPECT_FALSE(CompanionAudio::shouldPlay(QStringLiteral("dance_off ")));
    EXPECT_FALSE(CompanionAudio::shouldPlay(QStringLiteral("Dance_off")));
    EXPECT_FALSE(CompanionAudio::shouldPlay(QStringLiteral("wave")));
}

TEST(EasterEgg, MarkerIsTheCacheEntry)
{
    QTemporaryDir dir;
    const DiskCache cache(dir.path() + QStringLiteral("/tolvane-cache"));
    EXPECT_FALSE(EasterEgg::isFound(cache));
    EasterEgg::markFound(cache);
    EXPECT_TRUE(EasterEgg::isFound(cache));
    // Reads the raw file to pin the entry name and its stored form, a bare JSON true, which a
    // typed read alone would not show.
    QFile file(cache.filePath(QStringLiteral("easter-egg-dance-off")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("true"));
    file.close();
    EXPECT_EQ(cache.read<bool>(QStringLiteral("easter-egg-dance-off")), true);

    // Only the boolean true counts as found. A false, a quoted string, a number, cut-off text and
    // an empty file must all read as not found.
    for (const QByteArray &contents : {QByteArray("false"), QByteArray("\"true\""), QByteArray("1"),
             QByteArray("tru"), QByteArray()}) {
        SCOPED_TRACE(contents.toStdString());
        QFile overwrite(file.fileName());
        ASSERT_TRUE(overwrite.open(QIODevice::WriteOnly | QIODevice::Truncate));
        overwrite.write(contents);
        // Closing flushes the buffered bytes, so the check below reads the new contents from disk.
        overwrite.close();
        EXPECT_FALSE(EasterEgg::isFound(cache));
    }
    cache.clear();
    EXPECT_FALSE(EasterEgg::isFound(cache));
}

TEST(EasterEgg, MarkingIntoAMissingFolderIsSilent)
{
    QTemporaryDir dir;
    const DiskCache cache(dir.path() + QStringLiteral("/c"));
    // Removed after the cache object is built, so the marker has no folder to be written to. The
    // call must simply return, and the marker stays unset.
    QDir(cache.directory()).removeRecursively();
    EasterEgg::markFound(cache);
    EXPECT_FALSE(EasterEgg::isFound(cache));
}

} // namespace crew_persona_test
} // namespace tolvane
