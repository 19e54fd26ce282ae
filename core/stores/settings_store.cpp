/*
 * Forwards every settings read and write to the API client and returns the client's own task. None
 * of these functions is a coroutine, so no frame here waits for a reply, no member changes, and a
 * failure goes straight to whoever awaits the task. Arguments are taken by value and moved on
 * without being checked, so validation belongs to the caller or the client. Replies are not
 * ordered here either: a page whose reads may overlap wraps the task in the header's `newest`. The
 * includes supply the full types that the header only declares.
 */
#include "core/stores/settings_store.h"

#include "client/admin/agents.h"
#include "client/admin/domains.h"
#include "client/admin/integrations.h"
#include "client/admin/site.h"
#include "client/admin/team.h"
#include "client/api_client.h"
#include "client/board/signals.h"
#include "client/conversation/reports.h"
#include "client/json/any_id.h"
#include "client/json/json_value.h"
#include "client/market/autofund.h"
#include "client/market/bounties.h"
#include "client/market/collections.h"

#include <utility>

namespace tolvane {

SettingsStore::SettingsStore(APIClient &client, QObject *parent) : QObject(parent), client_(client)
{ }

QCoro::Task<Account> SettingsStore::account()
{
    return client_.account();
}

// An absent field is forwarded as nullopt, not as an empty string, so the client can tell "not
// given" from "emptied". Passing only a name sends that name and a nullopt signature.
QCoro::Task<Account> SettingsStore::updateAccount(
    std::optional<QString> name, std::optional<QString> signature)
{
    return client_.updateAccount(std::move(name), std::move(signature));
}

QCoro::Task<QList<TeamDevice>> SettingsStore::devices()
{
    return client_.devices();
}

QCoro::Task<> SettingsStore::revokeDevice(qint64 id)
{
    return client_.revokeDevice(std::move(id));
}

QCoro::Task<NotificationPrefs> SettingsStore::notificationPrefs()
{
    return client_.notificationPrefs();
}

// The two flags sit side by side, and swapping them would still compile: `enabled` comes first,
// `workspace` second. The result has the same type as a read, so a page can show it in place of
// what it holds.
QCoro::Task<NotificationPrefs> SettingsStore::setNotification(
    QString type, bool enabled, bool workspace)
{
    return client_.setNotification(std::move(type), std::move(enabled), std::move(workspace));
}

QCoro::Task<QList<TeamMemberRow>> SettingsStore::team()
{
    return client_.team();
}

QCoro::Task<> SettingsStore::setRole(qint64 id, QString role)
{
    return client_.setRole(std::move(id), std::move(role));
}

QCoro::Task<> SettingsStore::removeTeammate(qint64 id)
{
    return client_.removeTeammate(std::move(id));
}

// Four strings in a row mean the compiler cannot catch a wrong order. The number is optional even
// when the call succeeds, so callers must treat nullopt apart from a failure.
QCoro::Task<std::optional<qint64>> SettingsStore::inviteTeammate(
    QString email, QString name, QString role, QString tempPassword)
{
    return client_.inviteTeammate(
        std::move(email), std::move(name), std::move(role), std::move(tempPassword));
}

QCoro::Task<Branding> SettingsStore::branding()
{
    return client_.branding();
}

QCoro::Task<Branding> SettingsStore::setBranding(BrandingChange change)
{
    return client_.setBranding(std::move(change));
}

QCoro::Task<std::optional<QString>> SettingsStore::uploadLogo(QByteArray image)
{
    return client_.uploadLogo(std::move(image));
}

// Completes without a value, unlike setBranding(), so a page that needs the Branding afterwards
// has to read it again.
QCoro::Task<> SettingsStore::removeLogo()
{
    return client_.removeLogo();
}

QCoro::Task<PublicAnswers> SettingsStore::publicAnswers()
{
    return client_.publicAnswers();
}

QCoro::Task<PublicAnswers> SettingsStore::setPublicAnswers(bool enabled)
{
    return client_.setPublicAnswers(std::move(enabled));
}

QCoro::Task<DoorView> SettingsStore::door()
{
    return client_.door();
}

// Each switch has three states: on, off and not given. setDoor(false, nullopt) forwards false for
// `open` and leaves `accessRequests` unset.
QCoro::Task<DoorView> SettingsStore::setDoor(
    std::optional<bool> open, std::optional<bool> accessRequests)
{
    return client_.setDoor(std::move(open), std::move(accessRequests));
}

QCoro::Task<ExternalAgentSettings> SettingsStore::externalAgent()
{
    return client_.externalAgent();
}

// A cap of 0 is a given value and differs from nullopt; both are forwarded as they are.
QCoro::Task<ExternalAgentSettings> SettingsStore::setExternalAgent(
    std::optional<bool> liveReplies, std::optional<qint64> dailyReplyCap)
{
    return client_.setExternalAgent(std::move(liveReplies), std::move(dailyReplyCap));
}

QCoro::Task<QList<Credential>> SettingsStore::credentials()
{
    return client_.credentials();
}

QCoro::Task<> SettingsStore::setCredentialTier(AnyID id, QString tool, QString tier)
{
    return client_.setCredentialTier(std::move(id), std::move(tool), std::move(tier));
}

QCoro::Task<> SettingsStore::revokeCredential(AnyID id)
{
    return client_.revokeCredential(std::move(id));
}

// The store keeps no copy of the minted key, so the caller must take what it needs from this
// result.
QCoro::Task<MintedKey> SettingsStore::mintCredential(
    QString label, std::optional<QString> walletAddress)
{
    return client_.mintCredential(std::move(label), std::move(walletAddress));
}

QCoro::Task<QList<ApiKey>> SettingsStore::apiKeys()
{
    return client_.apiKeys();
}

QCoro::Task<MintedKey> SettingsStore::mintApiKey(QString label, QStringList scopes)
{
    return client_.mintApiKey(std::move(label), std::move(scopes));
}

QCoro::Task<> SettingsStore::revokeApiKey(AnyID id)
{
    return client_.revokeApiKey(std::move(id));
}

// Yields a MintedKey as mintApiKey() does, where revokeApiKey() yields nothing; the caller has to
// handle the result here too.
QCoro::Task<MintedKey> SettingsStore::rotateApiKey(AnyID id)
{
    return client_.rotateApiKey(std::move(id));
}

// Reads with and without `deposit` are separate requests. If both fill one place on a page, they
// need the same `newest` key, or the slower reply wins.
QCoro::Task<BountiesView> SettingsStore::bounties(bool deposit)
{
    return client_.bounties(std::move(deposit));
}

QCoro::Task<AutoFundView> SettingsStore::autoFund()
{
    return client_.autoFund();
}

// The amount and network are required and the other three may be left out. An empty `sources` list
// is not the same as nullopt, and both pass through unchanged.
QCoro::Task<AutoFundView> SettingsStore::setAutoFund(double usd, QString network,
    std::optional<QString> acceptance, std::optional<QStringList> sources,
    std::optional<qint64> windowHours)
{
    return client_.setAutoFund(std::move(usd), std::move(network), std::move(acceptance),
        std::move(sources), std::move(windowHours));
}

QCoro::Task<AutoFundView> SettingsStore::clearAutoFund()
{
    return client_.clearAutoFund();
}

QCoro::Task<InstallConfig> SettingsStore::installConfig()
{
    return client_.installConfig();
}

QCoro::Task<InstallConfig> SettingsStore::setInstall(InstallChange change)
{
    return client_.setInstall(std::move(change));
}

QCoro::Task<std::optional<QString>> SettingsStore::rotateWidgetKey()
{
    return client_.rotateWidgetKey();
}

QCoro::Task<> SettingsStore::addOrigin(QString origin, bool portal)
{
    return client_.addOrigin(std::move(origin), std::move(portal));
}

QCoro::Task<> SettingsStore::removeOrigin(QString origin, bool portal)
{
    return client_.removeOrigin(std::move(origin), std::move(portal));
}

QCoro::Task<std::optional<QString>> SettingsStore::rotateIdentifySecret()
{
    return client_.rotateIdentifySecret();
}

QCoro::Task<DomainState> SettingsStore::domain()
{
    return client_.domain();
}

// Neither this nor verifyDomain() reports a state; a page learns the outcome by calling domain()
// afterwards.
QCoro::Task<> SettingsStore::setDomain(QString domain)
{
    return client_.setDomain(std::move(domain));
}

QCoro::Task<> SettingsStore::verifyDomain()
{
    return client_.verifyDomain();
}

QCoro::Task<> SettingsStore::removeDomain()
{
    return client_.removeDomain();
}

QCoro::Task<InboxForwardingState> SettingsStore::inboxForwarding()
{
    return client_.inboxForwarding();
}

// Unlike setDomain(), this returns the state, so no second read is needed to show it.
QCoro::Task<InboxForwardingState> SettingsStore::setInboxHandle(QString handle)
{
    return client_.setInboxHandle(std::move(handle));
}

QCoro::Task<SendDomainState> SettingsStore::sendDomain()
{
    return client_.sendDomain();
}

// The local part may be left out and then travels as nullopt; as with the other domain, the state
// comes from a separate read, sendDomain().
QCoro::Task<> SettingsStore::setSendDomain(QString domain, std::optional<QString> localPart)
{
    return client_.setSendDomain(std::move(domain), std::move(localPart));
}

QCoro::Task<> SettingsStore::verifySendDomain()
{
    return client_.verifySendDomain();
}

QCoro::Task<> SettingsStore::removeSendDomain()
{
    return client_.removeSendDomain();
}

QCoro::Task<> SettingsStore::setReplySignature(QString signature)
{
    return client_.setReplySignature(std::move(signature));
}

QCoro::Task<IntegrationsView> SettingsStore::integrations()
{
    return client_.integrations();
}

QCoro::Task<QList<ChatChannel>> SettingsStore::slackChannels()
{
    return client_.slackChannels();
}

QCoro::Task<> SettingsStore::setSlackChannel(QString channelId)
{
    return client_.setSlackChannel(std::move(channelId));
}

// Has the same result type as slackChannels(). Under `newest` the two lists need different keys,
// since a shared one would make the read started first answer nothing.
QCoro::Task<QList<ChatChannel>> SettingsStore::discordChannels()
{
    return client_.discordChannels();
}

QCoro::Task<> SettingsStore::setDiscordChannel(QString channelId)
{
    return client_.setDiscordChannel(std::move(channelId));
}

QCoro::Task<> SettingsStore::disconnectDiscord()
{
    return client_.disconnectDiscord();
}

QCoro::Task<> SettingsStore::disconnectHubspot()
{
    return client_.disconnectHubspot();
}

// Hands back the reply as plain JSON, so the caller has to pick out the fields it needs.
QCoro::Task<JSONValue> SettingsStore::disconnectWebflow()
{
    return client_.disconnectWebflow();
}

QCoro::Task<> SettingsStore::removeWebflowSite(QString id)
{
    return client_.removeWebflowSite(std::move(id));
}

QCoro::Task<CollectionsView> SettingsStore::collections()
{
    return client_.collections();
}

// Task<void> is the same type as the Task<> used above. Chain, address and standard are all
// strings, so their order matters.
QCoro::Task<void> SettingsStore::addCollection(
    QString chain, QString address, QString standard, std::optional<QStringList> tokenIds)
{
    return client_.addCollection(
        std::move(chain), std::move(address), std::move(standard), std::move(tokenIds));
}

QCoro::Task<void> SettingsStore::removeCollection(QString chain, QString address)
{
    return client_.removeCollection(std::move(chain), std::move(address));
}

// Takes a list, where setDiscordChannel() takes a single id; an empty list is forwarded too, not
// skipped.
QCoro::Task<void> SettingsStore::setDiscordAskChannels(QStringList channelIds)
{
    return client_.setDiscordAskChannels(std::move(channelIds));
}

} // namespace tolvane
