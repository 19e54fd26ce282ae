#pragma once

// Records of the public feed of settled bounty rounds (the arena answers). The crew call of the
// same source reads the records of client/crew.h.

#include "client/json/record.h"

namespace tolvane {

// One settled round. Read leniently: money arrives as numbers or as text and is kept as text,
// missing texts read as empty, and an unreadable transaction link is dropped rather than failing
// the feed. Only the two ids are strict.
struct ArenaAnswer {
    qint64 bountyId = 0;
    qint64 ticketId = 0;
    QString subject;
    QString question;
    QString answer;
    QString network;
    QString rewardUsd; // US dollars as decimal text
    QString agentUsd;  // US dollars as decimal text
    QString wallet;
    QString approvedAt;
    std::optional<QString> txHash;
    std::optional<QString> txUrl;
    std::optional<QString> url;

    ArenaAnswer() = default;
    ArenaAnswer(qint64 bountyId, qint64 ticketId, QString subject, QString question, QString answer,
        QString network, QString rewardUsd, QString agentUsd, QString wallet, QString approvedAt,
        std::optional<QString> txHash, std::optional<QString> txUrl, std::optional<QString> url);

    qint64 id() const { return bountyId; }

    // The money reading: a number becomes its decimal text (whole numbers below 10^15 without a
    // fraction, others in the shortest form that reads back as the same double), a string is kept
    // as sent, anything else is the empty text. Never fails.
    static QString moneyText(const QJsonValue &value);
    // A string as sent; missing or null is the empty text; any other type fails the round.
    static QString textOrEmpty(const QJsonValue &value);
    // A string as sent; anything else, whatever its type, is absent.
    static std::optional<QString> forgivingText(const QJsonValue &value);

    static auto fields()
    {
        using namespace json;
        using C = ArenaAnswer;
        return std::tuple{field("bountyId", &C::bountyId), field("ticketId", &C::ticketId),
            lenientField("subject", &C::subject, &C::textOrEmpty),
            lenientField("question", &C::question, &C::textOrEmpty),
            lenientField("answer", &C::answer, &C::textOrEmpty),
            lenientField("network", &C::network, &C::textOrEmpty),
            lenientField("rewardUsd", &C::rewardUsd, &C::moneyText),
            lenientField("agentUsd", &C::agentUsd, &C::moneyText),
            lenientField("wallet", &C::wallet, &C::textOrEmpty),
            lenientField("approvedAt", &C::approvedAt, &C::textOrEmpty),
            lenientField("txHash", &C::txHash, &C::forgivingText),
            lenientField("txUrl", &C::txUrl, &C::forgivingText),
            lenientField("url", &C::url, &C::forgivingText)};
    }
};

// The feed as the service sends it; `total` and `count` are read strictly and not used.
struct ArenaAnswers {
    qint64 total = 0;
    qint64 count = 0;
    QList<ArenaAnswer> answers;
    static auto fields()
    {
        using namespace json;
        return std::tuple{field("total", &ArenaAnswers::total),
            field("count", &ArenaAnswers::count), field("answers", &ArenaAnswers::answers)};
    }
};

} // namespace tolvane

// Their readers are compiled once, in arena_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::ArenaAnswer);
TOLVANE_RECORD_READERS(extern, tolvane::ArenaAnswers);
