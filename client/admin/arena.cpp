/*
 * Turns loosely typed feed values into the texts of an ArenaAnswer, and sends the crew and arena
 * calls. The static readers are not called here: ArenaAnswer::fields() names them, so they run
 * while the feed reply is decoded. The two crew calls go out with credential and workspace, the
 * feed call with neither.
 */
#include "client/admin/arena.h"

#include "client/admin/crew.h"

#include "client/send.h"

#include <QtCore/QLocale>

#include <cmath>

namespace tolvane {

// Texts are taken by value and moved into the members, so a caller passing temporaries pays for no
// copy.
ArenaAnswer::ArenaAnswer(qint64 bounty, qint64 ticket, QString subjectText, QString questionText,
    QString answerText, QString networkName, QString reward, QString agentShare,
    QString walletAddress, QString approved, std::optional<QString> hash,
    std::optional<QString> transactionUrl, std::optional<QString> roundUrl)
    : bountyId(bounty),
      ticketId(ticket),
      subject(std::move(subjectText)),
      question(std::move(questionText)),
      answer(std::move(answerText)),
      network(std::move(networkName)),
      rewardUsd(std::move(reward)),
      agentUsd(std::move(agentShare)),
      wallet(std::move(walletAddress)),
      approvedAt(std::move(approved)),
      txHash(std::move(hash)),
      txUrl(std::move(transactionUrl)),
      url(std::move(roundUrl))
{ }

QString ArenaAnswer::moneyText(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The size test must precede the cast, because converting a double outside qint64's range
        // is undefined; below 1e15 each whole double is also exact. Thus 40.0 gives "40" and -3.0
        // gives "-3", while 2.5 falls through to the next return.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    if (value.isString())
        return value.toString();
    return QString();
}

QString ArenaAnswer::textOrEmpty(const QJsonValue &value)
{
    // Other types go on to the strict decoder, so a number is not turned into text here as
    // moneyText would do.
    if (value.isUndefined() || value.isNull())
        return QString();
    return json::decode<QString>(value);
}

std::optional<QString> ArenaAnswer::forgivingText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

} // namespace tolvane

namespace tolvane {

// A workspace the service offers no crew answers notFound; the crew store tells that apart.
QCoro::Task<Crew> APIClient::crew()
{
    co_return co_await send<Crew>(QStringLiteral("GET"), QStringLiteral("/api/v1/app/crew"), {},
        std::nullopt, {.auth = true, .workspaceScoped = true});
}

QCoro::Task<> APIClient::markMilestoneSeen(QString milestoneId)
{
    // The id is the CrewMilestone::id from an earlier crew() reply. Nothing is handed back, so the
    // seen flags in a Crew the caller already holds stay as they were.
    const RequestBody body{{QStringLiteral("milestoneId"), milestoneId}};
    co_await send<EmptyOK>(QStringLiteral("POST"), QStringLiteral("/api/v1/app/crew/seen"), {},
        body, {.auth = true, .workspaceScoped = true});
}

// The feed is public: it goes out without credential or workspace, even while signed in, and
// its reply is the record itself rather than an envelope.
QCoro::Task<QList<ArenaAnswer>> APIClient::arenaAnswers()
{
    const ArenaAnswers feed = co_await send<ArenaAnswers>(QStringLiteral("GET"),
        QStringLiteral("/api/arena/answers"), {}, std::nullopt, {.raw = true});
    co_return feed.answers;
}

} // namespace tolvane
