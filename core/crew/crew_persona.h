#pragma once

// KELO's persona on screen: the mood that the workload and the hour put her in, the animation to
// show next in that mood, the picture of each animation, the dance-off's companion track, and
// the marker that the user found the dance-off. No service call; all pure except the picker's
// memory of its last two choices and the marker file.

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <memory>

class QRandomGenerator;

namespace tolvane {

class DiskCache;

enum class Mood { calm, alert, busy, winding };

size_t qHash(Mood mood, size_t seed);

// Busy from 20 open tickets or 8 waiting drafts, alert with any work, else calm by day (6 to 19)
// and winding down at night. Negative counts count as none.
Mood moodFrom(qint64 openTickets, qint64 pendingDrafts, qint64 hour);

struct Behaviour {
    QString id;
    qint64 weight = 1; // below 1 counts as 1
    QSet<Mood> moods;
    bool isRare = false;

    bool operator==(const Behaviour &) const = default;
};

size_t qHash(const Behaviour &behaviour, size_t seed);

// A source of uniformly distributed 64-bit words. The caller owns it, so a scripted or seeded
// source makes the picker's choices reproducible.
class RandomWords {
public:
    virtual ~RandomWords() = default;
    virtual quint64 nextWord() = 0;

    // A uniform double in [0, 1): one word.
    double unit();
    // A uniform integer in [0, max(bound, 1)): one word, rarely more (rejection keeps
    // the result unbiased).
    quint64 below(quint64 bound);
};

// Words from a Qt generator; a seeded QRandomGenerator repeats its choices.
class GeneratorWords final : public RandomWords {
public:
    explicit GeneratorWords(QRandomGenerator &generator) : generator_(generator) { }
    quint64 nextWord() override;

private:
    QRandomGenerator &generator_;
};

// Chooses animations by weight, now and then a rare one, and avoids the last two shown. One
// picker is used from one thread at a time.
class BehaviourPicker {
public:
    BehaviourPicker(QList<Behaviour> pool, double rareChance);

    static const QList<Behaviour> &defaultPool();
    // What is shown when there is nothing to choose from.
    static const Behaviour &fallback();

    // Draws, in this order: the rare roll (always), then one word for a rare choice or one for
    // the weighted choice (none for the fallback).
    Behaviour next(Mood mood, RandomWords &random);

    const QList<Behaviour> &pool() const { return pool_; }
    double rareChance() const { return rareChance_; }
    // The ids of the last two choices, oldest first.
    const QStringList &recent() const { return recent_; }

private:
    void remember(const QString &id);

    QList<Behaviour> pool_;
    double rareChance_;
    QStringList recent_;
};

struct Pose {
    // The image asset of a behaviour; "kelo-idle" for any id the table does not list.
    static QString asset(const QString &behaviourId);
};

struct CompanionAudio {
    static constexpr char trackName[] = "crew-dance-off";
    static constexpr char fileExtension[] = "m4a";
    static constexpr float volume = 0.12f;
    static constexpr bool loops = true;
    static bool shouldPlay(const QString &behaviourId);
};

struct EasterEgg {
    static constexpr char behaviourId[] = "dance_off";
    static constexpr char key[] = "easter-egg-dance-off";
    static QString message();

    // The marker is the cache's own entry for `key`, holding the JSON literal true; anything else
    // in it, or no file, is not found.
    static bool isFound(const DiskCache &cache);
    // Failures are dropped.
    static void markFound(const DiskCache &cache);
};

} // namespace tolvane
