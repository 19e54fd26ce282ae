/*
 * Manages teammates, their devices and API keys through the service's JSON calls. Each call forms
 * a path, adding an id segment when it acts on one item, then awaits `send` once and returns the
 * decoded rows, an optional id, a minted key or nothing. Minting and rotating both answer a
 * MintedKey, which has its own decoder here because it is not an ordinary record. Nothing fetched
 * is kept in the client, so lists must be asked for again after a change.
 */
#include "client/admin/team.h"

#include "client/admin/item_path.h"
#include "client/send.h"

namespace tolvane {

namespace {

// Gives the record reader the `fields()` that MintedKey lacks. It stays private to this source, so
// the secret's type gains no record functions elsewhere.
struct MintedKeyReply {
    std::optional<AnyID> id;
    std::optional<QString> plaintextKey;
    std::optional<QString> keyPrefix;
    static auto fields()
    {
        using namespace json;
        return std::tuple{optionalField("id", &MintedKeyReply::id),
            optionalField("plaintextKey", &MintedKeyReply::plaintextKey),
            optionalField("keyPrefix", &MintedKeyReply::keyPrefix)};
    }
};

struct InvitedReply {
    std::optional<qint64> agentId;
    static auto fields()
    {
        return std::tuple{json::optionalField("agentId", &InvitedReply::agentId)};
    }
};

const QString teamPath = QStringLiteral("/api/v1/app/team");
const QString devicesPath = QStringLiteral("/api/v1/app/team/devices");
const QString apiKeysPath = QStringLiteral("/api/v1/app/api-keys");

} // namespace

const QStringList &apiKeyScopes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList scopes{QStringLiteral("tickets:read"), QStringLiteral("tickets:write"),
        QStringLiteral("kb:read"), QStringLiteral("kb:write"), QStringLiteral("issues:read"),
        QStringLiteral("issues:write"), QStringLiteral("changelog:read"),
        QStringLiteral("changelog:write"), QStringLiteral("webhooks:manage"),
        QStringLiteral("bounties:manage"), QStringLiteral("errors:write")};
    return scopes;
}

MintedKey json::Codec<MintedKey>::decode(const QJsonValue &value)
{
    // Not const, so the moves below hand the strings over instead of copying the secret.
    MintedKeyReply reply = json::decode<MintedKeyReply>(value);
    return MintedKey{
        std::move(reply.id), std::move(reply.plaintextKey), std::move(reply.keyPrefix)};
}

QCoro::Task<QList<TeamMemberRow>> APIClient::team()
{
    co_return co_await send<QList<TeamMemberRow>>(
        QStringLiteral("GET"), teamPath, {}, std::nullopt, scoped);
}

QCoro::Task<std::optional<qint64>> APIClient::inviteTeammate(
    QString email, QString name, QString role, QString tempPassword)
{
    // The four members are sent even when their text is empty.
    const RequestBody body{{QStringLiteral("email"), email}, {QStringLiteral("name"), name},
        {QStringLiteral("role"), role}, {QStringLiteral("tempPassword"), tempPassword}};
    const InvitedReply reply
        = co_await send<InvitedReply>(QStringLiteral("POST"), teamPath, {}, body, scoped);
    // Empty when the invitation was accepted but the reply carried no id; a refusal throws
    // instead.
    co_return reply.agentId;
}

QCoro::Task<> APIClient::setRole(qint64 id, QString role)
{
    // The role goes out as given, so the caller supplies the service's own spelling, "admin" or
    // "agent".
    const RequestBody body{{QStringLiteral("role"), role}};
    co_await send<OK>(
        QStringLiteral("PATCH"), teamPath + u'/' + admin::itemSegment(id), {}, body, scoped);
}

QCoro::Task<> APIClient::removeTeammate(qint64 id)
{
    co_await send<OK>(QStringLiteral("DELETE"), teamPath + u'/' + admin::itemSegment(id), {},
        std::nullopt, scoped);
}

QCoro::Task<QList<TeamDevice>> APIClient::devices()
{
    co_return co_await send<QList<TeamDevice>>(
        QStringLiteral("GET"), devicesPath, {}, std::nullopt, scoped);
}

QCoro::Task<> APIClient::revokeDevice(qint64 id)
{
    co_await send<OK>(QStringLiteral("DELETE"), devicesPath + u'/' + admin::itemSegment(id), {},
        std::nullopt, scoped);
}

QCoro::Task<QList<ApiKey>> APIClient::apiKeys()
{
    co_return co_await send<QList<ApiKey>>(
        QStringLiteral("GET"), apiKeysPath, {}, std::nullopt, scoped);
}

QCoro::Task<MintedKey> APIClient::mintApiKey(QString label, QStringList scopes)
{
    // The scopes are passed on as given; `apiKeyScopes()` is not consulted here.
    const RequestBody body{
        {QStringLiteral("label"), label}, {QStringLiteral("scopes"), toBodyValue(scopes)}};
    // If this throws an unknown outcome, the key may exist although its plaintext never arrived,
    // and calling again could mint a second one.
    co_return co_await send<MintedKey>(QStringLiteral("POST"), apiKeysPath, {}, body, scoped);
}

QCoro::Task<MintedKey> APIClient::rotateApiKey(AnyID id)
{
    // A POST to a key's own path rotates it, while a POST to the bare `apiKeysPath` mints a new
    // one, so the id segment must not be lost.
    const QString path = apiKeysPath + u'/' + admin::itemSegment(id);
    co_return co_await send<MintedKey>(QStringLiteral("POST"), path, {}, std::nullopt, scoped);
}

QCoro::Task<> APIClient::revokeApiKey(AnyID id)
{
    // Same address as for rotating; the DELETE method alone makes it a revocation.
    const QString path = apiKeysPath + u'/' + admin::itemSegment(id);
    co_await send<OK>(QStringLiteral("DELETE"), path, {}, std::nullopt, scoped);
}

} // namespace tolvane
