/*
 * Reads the overview of connected services and sends the calls that list channels, choose one,
 * manage Webflow sites and disconnect a service. integrations() stores the reply as a map of raw
 * values, and the accessors of IntegrationsView look up one key each and convert it only when
 * asked. They keep no result, so each call converts again. The setters do not touch a view already
 * fetched; a caller fetches a new one to see their effect.
 */
#include "client/admin/integrations.h"

#include "client/send.h"

namespace tolvane {

namespace {

const QString integrationsPath = QStringLiteral("/api/v1/app/integrations");
const QString slackPath = QStringLiteral("/api/v1/app/integrations/slack");
const QString discordPath = QStringLiteral("/api/v1/app/integrations/discord");
const QString hubspotPath = QStringLiteral("/api/v1/app/integrations/hubspot");
const QString webflowPath = QStringLiteral("/api/v1/app/integrations/webflow");

// Shared by the accessors that convert to a record. The key must match exactly, including case.
// Looking it up with constFind tells a missing key from a stored value, which a lookup returning a
// default value could not.
template <typename T>
std::optional<T> member(const QMap<QString, JSONValue> &raw, const QString &key)
{
    const auto it = raw.constFind(key);
    if (it == raw.constEnd())
        return std::nullopt;
    return it->decode<T>();
}

RequestBody channelBody(const QString &channelId)
{
    return RequestBody{{QStringLiteral("channelId"), channelId}};
}

} // namespace

std::optional<IntegrationState> IntegrationsView::slack() const
{
    return member<IntegrationState>(raw, QStringLiteral("slack"));
}

std::optional<IntegrationState> IntegrationsView::discord() const
{
    return member<IntegrationState>(raw, QStringLiteral("discord"));
}

std::optional<JSONValue> IntegrationsView::hubspot() const
{
    // Goes round member() because no conversion is wanted: a key that is there counts as present
    // whatever its value holds.
    const auto it = raw.constFind(QStringLiteral("hubspot"));
    if (it == raw.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<WebflowStatus> IntegrationsView::webflow() const
{
    return member<WebflowStatus>(raw, QStringLiteral("webflow"));
}

IntegrationsView json::Codec<IntegrationsView>::decode(const QJsonValue &value)
{
    // Only the outer object is decoded here, the services' states staying raw. Keys with no
    // accessor are therefore kept too, and encode writes them back.
    return IntegrationsView{json::decode<QMap<QString, JSONValue>>(value)};
}

QJsonValue json::Codec<IntegrationsView>::encode(const IntegrationsView &view)
{
    return json::encode(view.raw);
}

QCoro::Task<IntegrationsView> APIClient::integrations()
{
    co_return co_await send<IntegrationsView>(
        QStringLiteral("GET"), integrationsPath, {}, std::nullopt, scoped);
}

QCoro::Task<QList<ChatChannel>> APIClient::slackChannels()
{
    co_return co_await send<QList<ChatChannel>>(
        QStringLiteral("GET"), slackPath, {}, std::nullopt, scoped);
}

QCoro::Task<> APIClient::setSlackChannel(QString channelId)
{
    // Slack and Discord take the same body, such as {"channelId":"C1"}; the path alone says which
    // service is meant.
    co_await send<OK>(QStringLiteral("PATCH"), slackPath, {}, channelBody(channelId), scoped);
}

QCoro::Task<QList<ChatChannel>> APIClient::discordChannels()
{
    co_return co_await send<QList<ChatChannel>>(
        QStringLiteral("GET"), discordPath, {}, std::nullopt, scoped);
}

QCoro::Task<> APIClient::setDiscordChannel(QString channelId)
{
    co_await send<OK>(QStringLiteral("PATCH"), discordPath, {}, channelBody(channelId), scoped);
}

QCoro::Task<> APIClient::disconnectDiscord()
{
    co_await send<OK>(QStringLiteral("DELETE"), discordPath, {}, std::nullopt, scoped);
}

QCoro::Task<> APIClient::disconnectHubspot()
{
    co_await send<OK>(QStringLiteral("DELETE"), hubspotPath, {}, std::nullopt, scoped);
}

QCoro::Task<JSONValue> APIClient::webflow(bool sites)
{
    // With sites true the request ends in ?sites=1; with false the parameter is left out, not sent
    // as 0. The reply is returned as a JSONValue, so the caller does the conversion.
    QueryItems query;
    if (sites)
        query.append({QStringLiteral("sites"), QStringLiteral("1")});
    co_return co_await send<JSONValue>(
        QStringLiteral("GET"), webflowPath, std::move(query), std::nullopt, scoped);
}

// The four Webflow calls share one path; the service tells them apart by method, query and body.
QCoro::Task<> APIClient::installWebflowSite(QString id, QString name)
{
    const RequestBody body{{QStringLiteral("siteId"), id}, {QStringLiteral("siteName"), name}};
    co_await send<OK>(QStringLiteral("POST"), webflowPath, {}, body, scoped);
}

QCoro::Task<> APIClient::removeWebflowSite(QString id)
{
    // The body is all that sets this request apart from disconnectWebflow(), which sends the same
    // method to the same path. Without siteId, removing one site would read as ending the whole
    // connection.
    const RequestBody body{{QStringLiteral("siteId"), id}};
    co_await send<OK>(QStringLiteral("DELETE"), webflowPath, {}, body, scoped);
}

QCoro::Task<JSONValue> APIClient::disconnectWebflow()
{
    co_return co_await send<JSONValue>(
        QStringLiteral("DELETE"), webflowPath, {}, std::nullopt, scoped);
}

} // namespace tolvane
