#pragma once

// A settled bounty round played back as a short staged scene: the timed script of five events,
// the short forms of a wallet and an amount, the four-row timeline with its marks and clock
// texts, and the round's label and payout sentence. Pure functions; texts in the current locale.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>
#include <variant>

namespace tolvane {

struct ArenaAnswer;
struct TimedEvent;

struct StageEvent {
    struct Question {
        QString text;
        bool operator==(const Question &) const = default;
    };
    struct AgentEntered {
        QString handle;
        bool operator==(const AgentEntered &) const = default;
    };
    struct Answered {
        QString text;
        bool operator==(const Answered &) const = default;
    };
    struct Paid {
        QString amount; // a dollar text, empty when the share could not be read
        QString network;
        std::optional<QUrl> receipt;
        bool operator==(const Paid &) const = default;
    };
    struct Approved {
        bool operator==(const Approved &) const = default;
    };
    using Case = std::variant<Question, AgentEntered, Answered, Paid, Approved>;

    Case value;

    template <typename T> const T *as() const { return std::get_if<T>(&value); }
    bool operator==(const StageEvent &) const = default;

    using Script = QList<TimedEvent>;

    // Question at 0, the agent at 1.8, the answer at 3.6, approval at 7.0, payment at 8.4.
    static Script script(const ArenaAnswer &round);
};

struct TimedEvent {
    double offset = 0; // seconds from the start
    StageEvent event;
    bool operator==(const TimedEvent &) const = default;
};

struct Arena {
    // Up to 12 characters as they are; longer ones as the first 6, "…" and the last 4.
    static QString handle(const QString &wallet);
    // "$12.50" for a numeric text, the empty text for anything else.
    static QString usd(const QString &amount);
};

struct ReplayStep {
    enum class Progress { done, now, next };

    qint64 id = 0; // the row of the timeline, 0 to 3
    QString name;
    QString at; // "0:02", or a span "0:02 - 0:04"
    Progress progress = Progress::next;
    bool isLast = false;

    bool operator==(const ReplayStep &) const = default;
};

struct ReplayTimeline {
    static QList<ReplayStep> steps(const StageEvent::Script &script, qint64 shown);
    static double elapsed(const StageEvent::Script &script, qint64 shown);
    static double duration(const StageEvent::Script &script);
    // "m:ss" of whole seconds, halves away from zero; negative and non-finite give 0:00.
    static QString clock(double seconds);
};

struct ReplayCopy {
    static QString label(qint64 bountyId, const QString &approvedAt);
    static QString paidLine(const QString &amount, const QString &network);
};

} // namespace tolvane
