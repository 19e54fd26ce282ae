/*
 * Turns workload and hour into a mood, draws an animation for that mood, and maps the chosen id to
 * a picture and a companion track. Control runs from moodFrom() to BehaviourPicker::next(), which
 * filters its pool by mood and takes its chances from a RandomWords source. The id it returns is
 * what Pose::asset() and CompanionAudio::shouldPlay() decide on. The picker's only changing state
 * is recent_, which next() both reads and updates, so the result depends on earlier calls. The
 * dance-off marker is separate and lives in the DiskCache.
 */
#include "core/crew/crew_persona.h"

#include "client/i18n/texts.h"
#include "core/storage/disk_cache.h"
#include "core/util/checked_number.h"

#include <QtCore/QJsonValue>
#include <QtCore/QRandomGenerator>

#include <limits>

namespace tolvane {

namespace {
// below() needs the full 128-bit product of two 64-bit numbers; __extension__ keeps pedantic
// builds quiet about the non-standard type.
__extension__ typedef unsigned __int128 Wide;
} // namespace

size_t qHash(Mood mood, size_t seed)
{
    return ::qHash(static_cast<int>(mood), seed);
}

// Equal sets may iterate in different orders, so the mood hashes are summed with a fixed seed
// instead of being chained like the other fields.
size_t qHash(const Behaviour &behaviour, size_t seed)
{
    seed = ::qHash(behaviour.id, seed);
    seed = ::qHash(behaviour.weight, seed);
    size_t moods = 0; // order-free, as sets compare
    for (const Mood mood : behaviour.moods)
        moods += qHash(mood, 0);
    seed = ::qHash(moods, seed);
    return ::qHash(behaviour.isRare, seed);
}

// The heaviest load is tested first, and the hour counts only when there is no work: 3 tickets at
// hour 23 give alert, none at 19 give calm, none at 20 give winding.
Mood moodFrom(qint64 openTickets, qint64 pendingDrafts, qint64 hour)
{
    if (openTickets >= 20 || pendingDrafts >= 8)
        return Mood::busy;
    if (openTickets > 0 || pendingDrafts > 0)
        return Mood::alert;
    if (hour >= 6 && hour <= 19)
        return Mood::calm;
    return Mood::winding;
}

// ---- random words -------------------------------------------------------------------------------

double RandomWords::unit()
{
    // The top 53 bits: every double of the form k / 2^53.
    return static_cast<double>(nextWord() >> 11) * 0x1.0p-53;
}

quint64 RandomWords::below(quint64 bound)
{
    if (bound == 0)
        bound = 1;
    // Always at least one word, so every choice is one draw. Multiply-shift with rejection of the
    // few words that would bias the result.
    const quint64 threshold = (0 - bound) % bound;
    // The high half of word * bound is the result, the low half decides on rejection. The
    // threshold is 2^64 mod bound, since 0 - bound wraps: for bound 3 it is 1, so only word 0 is
    // redrawn; for a power of two it is 0 and no word is.
    for (;;) {
        const Wide product = static_cast<Wide>(nextWord()) * bound;
        if (static_cast<quint64>(product) >= threshold)
            return static_cast<quint64>(product >> 64);
    }
}

quint64 GeneratorWords::nextWord()
{
    return generator_.generate64();
}

// ---- picker ------------------------------------------------------------------------------------

namespace {

// Used both for the total and for the walk in next(); the two must agree, or the draw would not
// match the rows.
qint64 effectiveWeight(const Behaviour &behaviour)
{
    return behaviour.weight < 1 ? 1 : behaviour.weight;
}

// Row order is part of the result: next() walks rows in this order, so moving one changes what a
// seeded source picks. Each mood has at least two common rows.
QList<Behaviour> makeDefaultPool()
{
    using M = Mood;
    return {
        {QStringLiteral("idle_a"), 3, {M::calm, M::winding}, false},
        {QStringLiteral("idle_b"), 2, {M::calm, M::busy}, false},
        {QStringLiteral("idle_c"), 2, {M::calm, M::alert}, false},
        {QStringLiteral("alert"), 3, {M::alert}, false},
        {QStringLiteral("busy"), 3, {M::busy}, false},
        {QStringLiteral("winding"), 3, {M::winding}, false},
        {QStringLiteral("wave"), 1, {M::calm}, true},
        {QStringLiteral("dance_off"), 1, {M::calm, M::alert, M::busy, M::winding}, true},
    };
}

} // namespace

BehaviourPicker::BehaviourPicker(QList<Behaviour> pool, double rareChance)
    : pool_(std::move(pool)), rareChance_(rareChance)
{ }

const QList<Behaviour> &BehaviourPicker::defaultPool()
{
    static const QList<Behaviour> pool = makeDefaultPool();
    return pool;
}

const Behaviour &BehaviourPicker::fallback()
{
    static const Behaviour idle{QStringLiteral("idle"), 1, {}, false};
    return idle;
}

Behaviour BehaviourPicker::next(Mood mood, RandomWords &random)
{
    QList<Behaviour> candidates;
    for (const Behaviour &behaviour : pool_) {
        if (behaviour.moods.contains(mood))
            candidates.append(behaviour);
    }
    // A mood that no row lists falls back to the whole pool; an empty pool stays empty and ends at
    // fallback().
    if (candidates.isEmpty())
        candidates = pool_;

    // Drawn even when no rare row exists, so the sequence of words does not shift with the pool's
    // content.
    const double roll = random.unit();
    QList<Behaviour> rare;
    QList<Behaviour> common;
    for (const Behaviour &behaviour : std::as_const(candidates))
        (behaviour.isRare ? rare : common).append(behaviour);
    // unit() stays below 1, so a chance of 1 takes this branch whenever there is a rare row and a
    // chance of 0 never does. Rare rows are equally likely: weight and recent_ are not consulted.
    if (roll < rareChance_ && !rare.isEmpty()) {
        const Behaviour chosen = rare.at(static_cast<qsizetype>(random.below(rare.size())));
        remember(chosen.id);
        return chosen;
    }

    // With only rare candidates left, they compete by weight like common ones.
    if (common.isEmpty())
        common = candidates;
    QList<Behaviour> fresh;
    for (const Behaviour &behaviour : std::as_const(common)) {
        if (!recent_.contains(behaviour.id))
            fresh.append(behaviour);
    }
    // In the default pool alert has two common rows, idle_c and alert; once both are in recent_,
    // nothing is fresh and repeats are allowed again.
    if (fresh.isEmpty())
        fresh = common;
    if (fresh.isEmpty()) {
        remember(fallback().id);
        return fallback();
    }

    // A pool whose weights add up beyond the 64-bit range is clamped to it: the last rows then
    // become unreachable, but the choice still ends.
    qint64 total = 0;
    for (const Behaviour &behaviour : std::as_const(fresh))
        total = checked::add(total, effectiveWeight(behaviour))
                    .value_or(std::numeric_limits<qint64>::max());
    qint64 draw
        = static_cast<qint64>(random.below(static_cast<quint64>(std::max<qint64>(total, 1))));
    // For weights 3, 2, 2 the total is 7; a draw of 4 goes to 1, then to -1, and picks the second
    // row. The last row is just a starting value, as the draw is below the total.
    Behaviour chosen = fresh.last();
    for (const Behaviour &behaviour : std::as_const(fresh)) {
        draw -= effectiveWeight(behaviour); // draw >= 0 and weight >= 1: no overflow
        if (draw < 0) {
            chosen = behaviour;
            break;
        }
    }
    remember(chosen.id);
    return chosen;
}

void BehaviourPicker::remember(const QString &id)
{
    if (recent_.size() >= 2)
        recent_.removeFirst();
    recent_.append(id);
}

// ---- poses, audio, easter egg ------------------------------------------------------------------

QString Pose::asset(const QString &behaviourId)
{
    if (behaviourId == u"idle_b")
        return QStringLiteral("kelo-think");
    if (behaviourId == u"idle_c" || behaviourId == u"winding")
        return QStringLiteral("kelo-search");
    if (behaviourId == u"alert")
        return QStringLiteral("kelo-present");
    if (behaviourId == u"busy" || behaviourId == u"approve")
        return QStringLiteral("kelo-approve");
    if (behaviourId == u"wave")
        return QStringLiteral("kelo-wave");
    if (behaviourId == u"dance_off")
        return QStringLiteral("crew-dance-off");
    return QStringLiteral("kelo-idle"); // "idle", "idle_a" and every other id
}

// The id is also spelled out in makeDefaultPool() and Pose::asset(); all of them have to change
// together.
bool CompanionAudio::shouldPlay(const QString &behaviourId)
{
    return behaviourId == QLatin1String(EasterEgg::behaviourId);
}

QString EasterEgg::message()
{
    return i18n::lookup(QStringLiteral("tolvane_core"), "EasterEgg",
        "You found an easter egg. KELO and BRIX are having a dance off.");
}

bool EasterEgg::isFound(const DiskCache &cache)
{
    const auto value = cache.readJson(QLatin1String(key));
    return value && value->isBool() && value->toBool();
}

void EasterEgg::markFound(const DiskCache &cache)
{
    // Must be a JSON bool: isFound() rejects a number or a text.
    cache.writeJson(QJsonValue(true), QLatin1String(key));
}

} // namespace tolvane
