#pragma once

// The crew and replay pages' rules without widgets, tested as tables: the level card's figures
// and texts, a member's avatar, name and role as drawn, the door line, and what the replay page
// derives from its store on every redraw (the stage header, the transaction label, the play
// control, the typed answer's cursor, progress and clock).

#include "client/transport/api_error.h"
#include "core/replay/replay_script.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace tolvane {

struct ArenaAnswer;
struct CrewMember;
struct Workspace;

// What the crew and replay pages say for a failure of their stores: the service's own words,
// whatever the kind; nothing without a failure.
std::optional<QString> crewFailureText(const std::optional<APIError> &error);

struct LevelFigures {
    qint64 nextLevel = 1;
    double fraction = 0; // 0 to 1
    qint64 percent = 0;  // the fraction in whole percent, truncated

    // From the crew's level, xp and xpToNext: fraction xp / xpToNext capped at 1 (0 when
    // xpToNext is below 1, or for a negative xp).
    static LevelFigures of(qint64 level, qint64 xp, qint64 xpToNext);

    // "40% of the way to level 3".
    QString percentLine() const;
    // The bar's accessibility label and value.
    QString barLabel() const;
    QString barValue() const;

    bool operator==(const LevelFigures &) const = default;
};

struct CrewRules {
    // Index into the avatar palette: the sum of the key's code points, modulo 5. A letter with a
    // combining mark counts both.
    static int avatarColourIndex(const QString &key);
    // The key's first character (a letter with its marks), upper-cased; empty for an empty key.
    static QString avatarLetter(const QString &key);
    // The key as the member's name.
    static QString memberName(const QString &key);
    // Every word's first letter upper-cased, the rest lower-cased.
    static QString capitalised(const QString &text);
    // The door card's line, naming the workspace's plan when it has one.
    static QString doorLine(const CrewMember &member, const std::optional<Workspace> &workspace);
};

// What the play control shows and does for the store's state.
struct PlayControl {
    enum class Action { stop, play };
    const char *symbol; // "stop", "play", "arrow.clockwise", drawn filled where the design says
    bool filled;
    QString label;
    Action action;

    static PlayControl of(bool isPlaying, bool anyShown);
};

// What the replay page derives from its chosen round and the events shown so far.
struct ReplayFrame {
    QList<ReplayStep> steps;
    double elapsed = 0;
    double duration = 0;
    double progress = 0;                     // elapsed / duration, at most 1; 0 without a duration
    std::optional<StageEvent::Paid> receipt; // the last payment shown

    static ReplayFrame of(const ArenaAnswer &round, const QList<StageEvent> &shown);
    // "0:04 / 0:08".
    QString clockText() const;
};

struct ReplayRules {
    // "question · bounty 25.00 USDC", or "question" for a reward that is not a number.
    static QString stageHeader(const QString &rewardUsd);
    // "tx " and the short form of the link's last path component when that has more than 8
    // characters; nothing otherwise, and nothing without a link.
    static std::optional<QString> txLabel(const std::optional<QUrl> &receipt);
    // The typed answer's trailing run: the block while the cursor is live and on, a space while
    // live and off (the line keeps its width), nothing once the answer is no longer live.
    static QString cursorRun(bool cursor, bool on);
    // A round as the "Round" menu lists it: its subject, or its question when that is empty.
    static QString menuTitle(const ArenaAnswer &round);
    // The timeline step's value for assistive technology.
    static QString stepValue(ReplayStep::Progress progress);
};

} // namespace tolvane
