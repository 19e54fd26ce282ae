/*
 * Sends the calls behind the outside-agent settings: the door, the credentials and the
 * external-agent reply settings. Each method builds a path and, where needed, a body, then awaits
 * send, whose type argument names what the reply is read into. Calls on one credential put its id
 * behind the collection path, while listing and minting use that path bare. The door and external
 * setters hand back the record from the reply; credential edits return nothing, so a caller calls
 * credentials() again for the new state.
 */
#include "client/admin/agents.h"

#include "client/admin/item_path.h"
#include "client/admin/team.h"
#include "client/send.h"

namespace tolvane {

namespace {

const QString doorPath = QStringLiteral("/api/v1/app/agents/door");
const QString credentialsPath = QStringLiteral("/api/v1/app/agents/credentials");
const QString externalPath = QStringLiteral("/api/v1/app/agents/external");

} // namespace

const QStringList &credentialTiers()
{
    // Built once, on the first call, so the returned reference stays valid from one call to the
    // next.
    static const QStringList tiers{
        QStringLiteral("read"), QStringLiteral("draft"), QStringLiteral("send")};
    return tiers;
}

QCoro::Task<DoorView> APIClient::door()
{
    co_return co_await send<DoorView>(QStringLiteral("GET"), doorPath, {}, std::nullopt, scoped);
}

QCoro::Task<DoorView> APIClient::setDoor(
    std::optional<bool> open, std::optional<bool> accessRequests)
{
    // Optional parameters keep "not given" distinct from false, so a caller can change one switch
    // without knowing the state of the other.
    RequestBody body;
    setIfPresent(body, QStringLiteral("open"), open);
    setIfPresent(body, QStringLiteral("accessRequests"), accessRequests);
    co_return co_await send<DoorView>(QStringLiteral("PATCH"), doorPath, {}, body, scoped);
}

QCoro::Task<QList<Credential>> APIClient::credentials()
{
    co_return co_await send<QList<Credential>>(
        QStringLiteral("GET"), credentialsPath, {}, std::nullopt, scoped);
}

QCoro::Task<MintedKey> APIClient::mintCredential(
    QString label, std::optional<QString> walletAddress)
{
    RequestBody body{{QStringLiteral("label"), label}};
    setIfPresent(body, QStringLiteral("walletAddress"), walletAddress);
    co_return co_await send<MintedKey>(QStringLiteral("POST"), credentialsPath, {}, body, scoped);
}

QCoro::Task<> APIClient::setCredentialTier(AnyID id, QString tool, QString tier)
{
    // Built before send, so an id that itemSegment refuses ends the call before a request goes
    // out.
    const QString path = credentialsPath + u'/' + admin::itemSegment(id);
    const RequestBody body{{QStringLiteral("tool"), tool}, {QStringLiteral("tier"), tier}};
    co_await send<OK>(QStringLiteral("PATCH"), path, {}, body, scoped);
}

QCoro::Task<> APIClient::setCredentialCaps(AnyID id, qint64 ratePerMin, qint64 dailyActionLimit)
{
    const QString path = credentialsPath + u'/' + admin::itemSegment(id);
    // Both limits travel together, as in {"caps":{"ratePerMin":60,"dailyActionLimit":500}}, so
    // changing one means passing the other's current value too.
    const RequestBody caps{{QStringLiteral("ratePerMin"), ratePerMin},
        {QStringLiteral("dailyActionLimit"), dailyActionLimit}};
    const RequestBody body{{QStringLiteral("caps"), caps}};
    co_await send<OK>(QStringLiteral("PATCH"), path, {}, body, scoped);
}

QCoro::Task<> APIClient::revokeCredential(AnyID id)
{
    const QString path = credentialsPath + u'/' + admin::itemSegment(id);
    co_await send<OK>(QStringLiteral("DELETE"), path, {}, std::nullopt, scoped);
}

QCoro::Task<ExternalAgentSettings> APIClient::externalAgent()
{
    co_return co_await send<ExternalAgentSettings>(
        QStringLiteral("GET"), externalPath, {}, std::nullopt, scoped);
}

QCoro::Task<ExternalAgentSettings> APIClient::setExternalAgent(
    std::optional<bool> liveReplies, std::optional<qint64> dailyReplyCap)
{
    RequestBody body;
    setIfPresent(body, QStringLiteral("liveReplies"), liveReplies);
    setIfPresent(body, QStringLiteral("dailyReplyCap"), dailyReplyCap);
    co_return co_await send<ExternalAgentSettings>(
        QStringLiteral("PATCH"), externalPath, {}, body, scoped);
}

} // namespace tolvane
