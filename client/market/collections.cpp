/*
 * Lists the workspace's NFT collections, adds and removes them, and sets the Discord channels. The
 * three calls that change something return no data, so a caller runs collections() again to see
 * the result.
 */
#include "client/market/collections.h"

#include "client/send.h"

namespace tolvane {

namespace {

const QString collectionsPath = QStringLiteral("/api/v1/app/collections");

} // namespace

std::optional<QStringList> NFTCollection::readTokenIds(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt; // missing, null, or not a list
    // Each pass takes the whole list or nothing. [7, 12] fails as strings and then gives "7" and
    // "12"; a list neither pass can decode reads as absent. An empty array stays an empty list,
    // distinct from absent.
    try {
        return json::decode<QStringList>(value);
    } catch (const json::DecodeError &) { }
    try {
        QStringList texts;
        for (const qint64 number : json::decode<QList<qint64>>(value))
            texts.append(QString::number(number));
        return texts;
    } catch (const json::DecodeError &) { }
    return std::nullopt;
}

QCoro::Task<CollectionsView> APIClient::collections()
{
    co_return co_await send<CollectionsView>(
        QStringLiteral("GET"), collectionsPath, {}, std::nullopt, scoped);
}

QCoro::Task<void> APIClient::addCollection(
    QString chain, QString address, QString standard, std::optional<QStringList> tokenIds)
{
    // An empty token list is left out just like an absent one, so both send the same body.
    RequestBody body{{QStringLiteral("chain"), chain}, {QStringLiteral("address"), address},
        {QStringLiteral("standard"), standard}};
    // Ids travel as strings: they may exceed what a JSON number holds exactly.
    if (tokenIds && !tokenIds->isEmpty())
        body.insert(QStringLiteral("tokenIds"), toBodyValue(*tokenIds));
    co_await send<JSONValue>(QStringLiteral("POST"), collectionsPath, {}, body, scoped);
}

QCoro::Task<void> APIClient::removeCollection(QString chain, QString address)
{
    const QueryItems query{{QStringLiteral("chain"), chain}, {QStringLiteral("address"), address}};
    co_await send<JSONValue>(
        QStringLiteral("DELETE"), collectionsPath, query, std::nullopt, scoped);
}

QCoro::Task<void> APIClient::setDiscordAskChannels(QStringList channelIds)
{
    // Here an empty list is sent as it is, unlike the token ids in addCollection: it is how /ask
    // gets turned off everywhere.
    const RequestBody payload{{QStringLiteral("channelIds"), toBodyValue(channelIds)}};
    co_await send<JSONValue>(QStringLiteral("PATCH"),
        collectionsPath + QStringLiteral("/discord-channels"), {}, payload, scoped);
}

} // namespace tolvane
