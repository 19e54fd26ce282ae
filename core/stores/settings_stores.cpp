#include "core/stores/settings_stores.h"

#include "client/api_client.h"
#include "core/async/work.h"
#include "core/session/session.h"
#include "core/stores/workspace_events.h"

#include <QtCore/QPointer>

#include <functional>
#include <utility>

namespace tolvane {

namespace {

// A write read as its failure, with its kind.
template <typename T> QCoro::Task<SettingsFailure> settingsFailureOf(QCoro::Task<T> call)
{
    const async::Outcome<T> done = co_await async::attempt(std::move(call));
    co_return done.failedWith();
}

// A write that, once taken, ends by reading again what it changed into `store`'s own resource
// (`reread`, called while the store lives): every page showing that value follows it from there.
// The write and its read run to their end together, also when the page that asked has gone.
// `taken`, if given, is told first, before the read lands (a page clearing what it sent).
template <typename T, typename Reread>
QCoro::Task<async::Outcome<T>> settingsWritten(
    QObject *store, QCoro::Task<T> call, Reread reread, std::function<void()> taken = {})
{
    const QPointer<QObject> self(store);
    async::Outcome<T> done = co_await async::attempt(std::move(call));
    if (done && taken)
        taken();
    // A write that may have been taken (no answer, a gateway's, a record cut short) is read
    // again as one that was, before the page can offer it again.
    if ((done || done.error().isOutcomeUnknown()) && self)
        co_await reread();
    co_return done;
}

template <typename T, typename Reread>
QCoro::Task<SettingsFailure> settingsSaved(
    QObject *store, QCoro::Task<T> call, Reread reread, std::function<void()> taken = {})
{
    const async::Outcome<T> done
        = co_await settingsWritten(store, std::move(call), std::move(reread), std::move(taken));
    co_return done.failedWith();
}

QCoro::Task<> settingsRefreshMember(QPointer<Session> session)
{
    if (session)
        co_await session->refreshMe();
}

} // namespace

AccountSettingsStore::AccountSettingsStore(
    APIClient &client, WorkspaceEvents &events, QObject *parent)
    : QObject(parent), client_(client), events_(events)
{ }

QCoro::Task<> AccountSettingsStore::loadAccount()
{
    QCoro::Task<Account> call = client_.account();
    co_await account_.load(std::move(call));
}

QCoro::Task<> AccountSettingsStore::loadDevices()
{
    QCoro::Task<QList<TeamDevice>> call = client_.devices();
    co_await devices_.load(std::move(call));
}

QCoro::Task<> AccountSettingsStore::loadNotifications()
{
    QCoro::Task<NotificationPrefs> call = client_.notificationPrefs();
    co_await notifications_.load(std::move(call));
}

QCoro::Task<SettingsFailure> AccountSettingsStore::saveAccount(QString name, QString signature)
{
    const QPointer<AccountSettingsStore> self(this);
    QCoro::Task<Account> saving = client_.updateAccount(name, signature);
    const async::Outcome<Account> saved = co_await async::attempt(std::move(saving));
    if (saved && self)
        co_await self->events_.publishProfile(WorkspaceEvents::ProfileChange::member);
    if (saved && self)
        co_await self->loadAccount();
    co_return saved.failedWith();
}

QCoro::Task<SettingsFailure> AccountSettingsStore::revokeDevice(qint64 id, bool thisDevice)
{
    if (thisDevice)
        return settingsFailureOf(client_.revokeDevice(id));
    return settingsSaved(this, client_.revokeDevice(id), [this] { return loadDevices(); });
}

QCoro::Task<SettingsFailure> AccountSettingsStore::setNotification(
    QString type, bool enabled, bool workspace)
{
    return settingsFailureOf(client_.setNotification(std::move(type), enabled, workspace));
}

TeamSettingsStore::TeamSettingsStore(APIClient &client, QObject *parent)
    : QObject(parent), client_(client)
{ }

QCoro::Task<> TeamSettingsStore::loadTeam()
{
    QCoro::Task<QList<TeamMemberRow>> call = client_.team();
    co_await team_.load(std::move(call));
}

QCoro::Task<SettingsFailure> TeamSettingsStore::setRole(qint64 id, QString role)
{
    return settingsSaved(this, client_.setRole(id, std::move(role)), [this] { return loadTeam(); });
}

QCoro::Task<SettingsFailure> TeamSettingsStore::removeTeammate(qint64 id)
{
    return settingsSaved(this, client_.removeTeammate(id), [this] { return loadTeam(); });
}

QCoro::Task<async::Outcome<std::optional<qint64>>> TeamSettingsStore::inviteTeammate(
    QString email, QString name, QString role, QString tempPassword)
{
    return settingsWritten(this,
        client_.inviteTeammate(
            std::move(email), std::move(name), std::move(role), std::move(tempPassword)),
        [this] { return loadTeam(); });
}

SiteSettingsStore::SiteSettingsStore(APIClient &client, WorkspaceEvents &events, QObject *parent)
    : QObject(parent), client_(client), events_(events)
{ }

QCoro::Task<> SiteSettingsStore::loadBranding()
{
    QCoro::Task<Branding> call = client_.branding();
    co_await branding_.load(std::move(call));
}

QCoro::Task<> SiteSettingsStore::loadPublicAnswers()
{
    QCoro::Task<PublicAnswers> call = client_.publicAnswers();
    co_await publicAnswers_.load(std::move(call));
}

QCoro::Task<> SiteSettingsStore::loadInstall()
{
    QCoro::Task<InstallConfig> call = client_.installConfig();
    co_await install_.load(std::move(call));
}

QCoro::Task<> SiteSettingsStore::loadDomain()
{
    QCoro::Task<DomainState> call = client_.domain();
    co_await domain_.load(std::move(call));
}

QCoro::Task<> SiteSettingsStore::loadForwarding()
{
    QCoro::Task<InboxForwardingState> call = client_.inboxForwarding();
    co_await forwarding_.load(std::move(call));
}

QCoro::Task<> SiteSettingsStore::loadSendDomain()
{
    QCoro::Task<SendDomainState> call = client_.sendDomain();
    co_await sendDomain_.load(std::move(call));
}

QCoro::Task<> SiteSettingsStore::loadIntegrations()
{
    QCoro::Task<IntegrationsView> call = client_.integrations();
    co_await integrations_.load(std::move(call));
}

QCoro::Task<> SiteSettingsStore::loadChannels(Chat chat)
{
    QCoro::Task<QList<ChatChannel>> call
        = chat == Chat::slack ? client_.slackChannels() : client_.discordChannels();
    co_await channels(chat).load(std::move(call));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::brandingWritten(
    QCoro::Task<SettingsFailure> writing, bool shown)
{
    const QPointer<SiteSettingsStore> self(this);
    const SettingsFailure failure = co_await std::move(writing);
    if (!failure && shown && self)
        co_await self->events_.publishProfile(WorkspaceEvents::ProfileChange::workspace);
    if (!failure && self)
        co_await self->loadBranding();
    co_return failure;
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setBranding(BrandingChange change)
{
    // Only the name and the colour show elsewhere; the switches alone are the page's own.
    const bool shown = change.name.has_value() || change.brandColor.has_value();
    return brandingWritten(settingsFailureOf(client_.setBranding(std::move(change))), shown);
}

QCoro::Task<SettingsFailure> SiteSettingsStore::uploadLogo(QByteArray image)
{
    return brandingWritten(settingsFailureOf(client_.uploadLogo(std::move(image))), true);
}

QCoro::Task<SettingsFailure> SiteSettingsStore::removeLogo()
{
    return brandingWritten(settingsFailureOf(client_.removeLogo()), true);
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setPublicAnswers(bool enabled)
{
    return settingsSaved(
        this, client_.setPublicAnswers(enabled), [this] { return loadPublicAnswers(); });
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setInstall(InstallChange change)
{
    return settingsSaved(
        this, client_.setInstall(std::move(change)), [this] { return loadInstall(); });
}

QCoro::Task<async::Outcome<std::optional<QString>>> SiteSettingsStore::rotateWidgetKey()
{
    return settingsWritten(this, client_.rotateWidgetKey(), [this] { return loadInstall(); });
}

QCoro::Task<async::Outcome<std::optional<QString>>> SiteSettingsStore::rotateIdentifySecret()
{
    const QPointer<SiteSettingsStore> self(this);
    QCoro::Task<std::optional<QString>> rotating = client_.rotateIdentifySecret();
    async::Outcome<std::optional<QString>> rotated = co_await async::attempt(std::move(rotating));
    // Taken: the install is read again once the caller has the secret, so its sheet opens over
    // the control that was pressed, which the read then builds anew.
    if (rotated && self)
        async::detach(self)(self->loadInstall(), "install read again after a new identify secret");
    // Left in doubt (its answer lost, cut short, a gateway's): the service may have made it, the
    // old one then dead. The install is read before the failure is told, so the page says what
    // it shows.
    if (!rotated && rotated.error().isOutcomeUnknown() && self)
        co_await self->loadInstall();
    co_return rotated;
}

QCoro::Task<SettingsFailure> SiteSettingsStore::addOrigin(
    QString origin, bool portal, std::function<void()> taken)
{
    return settingsSaved(
        this, client_.addOrigin(std::move(origin), portal), [this] { return loadInstall(); },
        std::move(taken));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::removeOrigin(QString origin, bool portal)
{
    return settingsSaved(
        this, client_.removeOrigin(std::move(origin), portal), [this] { return loadInstall(); });
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setDomain(QString domain)
{
    return settingsSaved(
        this, client_.setDomain(std::move(domain)), [this] { return loadDomain(); });
}

QCoro::Task<SettingsFailure> SiteSettingsStore::verifyDomain()
{
    return settingsSaved(this, client_.verifyDomain(), [this] { return loadDomain(); });
}

QCoro::Task<SettingsFailure> SiteSettingsStore::removeDomain()
{
    return settingsSaved(this, client_.removeDomain(), [this] { return loadDomain(); });
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setInboxHandle(QString handle)
{
    return settingsSaved(
        this, client_.setInboxHandle(std::move(handle)), [this] { return loadForwarding(); });
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setSendDomain(
    QString domain, std::optional<QString> localPart)
{
    return settingsSaved(this, client_.setSendDomain(std::move(domain), std::move(localPart)),
        [this] { return loadSendDomain(); });
}

QCoro::Task<SettingsFailure> SiteSettingsStore::verifySendDomain()
{
    return settingsSaved(this, client_.verifySendDomain(), [this] { return loadSendDomain(); });
}

QCoro::Task<SettingsFailure> SiteSettingsStore::removeSendDomain()
{
    return settingsSaved(this, client_.removeSendDomain(), [this] { return loadSendDomain(); });
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setReplySignature(QString signature)
{
    return settingsSaved(
        this, client_.setReplySignature(std::move(signature)), [this] { return loadSendDomain(); });
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setChannel(Chat chat, QString channelId)
{
    return settingsSaved(this,
        chat == Chat::slack ? client_.setSlackChannel(std::move(channelId))
                            : client_.setDiscordChannel(std::move(channelId)),
        [this] { return loadIntegrations(); });
}

QCoro::Task<SettingsFailure> SiteSettingsStore::disconnectDiscord()
{
    return settingsSaved(this, client_.disconnectDiscord(), [this] { return loadIntegrations(); });
}

QCoro::Task<SettingsFailure> SiteSettingsStore::disconnectHubspot()
{
    return settingsSaved(this, client_.disconnectHubspot(), [this] { return loadIntegrations(); });
}

QCoro::Task<SettingsFailure> SiteSettingsStore::disconnectWebflow()
{
    return settingsSaved(this, client_.disconnectWebflow(), [this] { return loadIntegrations(); });
}

QCoro::Task<SettingsFailure> SiteSettingsStore::removeWebflowSite(QString id)
{
    return settingsSaved(
        this, client_.removeWebflowSite(std::move(id)), [this] { return loadIntegrations(); });
}

AgentSettingsStore::AgentSettingsStore(APIClient &client, QObject *parent)
    : QObject(parent), client_(client)
{ }

QCoro::Task<> AgentSettingsStore::loadDoor()
{
    QCoro::Task<DoorView> call = client_.door();
    co_await door_.load(std::move(call));
}

QCoro::Task<> AgentSettingsStore::loadExternalAgent()
{
    QCoro::Task<ExternalAgentSettings> call = client_.externalAgent();
    co_await externalAgent_.load(std::move(call));
}

QCoro::Task<> AgentSettingsStore::loadCredentials()
{
    QCoro::Task<QList<Credential>> call = client_.credentials();
    co_await credentials_.load(std::move(call));
}

QCoro::Task<> AgentSettingsStore::loadApiKeys()
{
    QCoro::Task<QList<ApiKey>> call = client_.apiKeys();
    co_await apiKeys_.load(std::move(call));
}

QCoro::Task<SettingsFailure> AgentSettingsStore::setDoor(
    std::optional<bool> open, std::optional<bool> requests)
{
    return settingsSaved(this, client_.setDoor(open, requests), [this] { return loadDoor(); });
}

QCoro::Task<SettingsFailure> AgentSettingsStore::setExternalAgent(
    std::optional<bool> liveReplies, std::optional<qint64> dailyReplyCap)
{
    return settingsSaved(this, client_.setExternalAgent(liveReplies, dailyReplyCap),
        [this] { return loadExternalAgent(); });
}

QCoro::Task<SettingsFailure> AgentSettingsStore::setCredentialTier(
    AnyID id, QString tool, QString tier)
{
    return settingsSaved(this,
        client_.setCredentialTier(std::move(id), std::move(tool), std::move(tier)),
        [this] { return loadCredentials(); });
}

QCoro::Task<SettingsFailure> AgentSettingsStore::revokeCredential(AnyID id)
{
    return settingsSaved(
        this, client_.revokeCredential(std::move(id)), [this] { return loadCredentials(); });
}

QCoro::Task<async::Outcome<MintedKey>> AgentSettingsStore::mintCredential(
    QString label, std::optional<QString> walletAddress)
{
    return settingsWritten(this, client_.mintCredential(std::move(label), std::move(walletAddress)),
        [this] { return loadCredentials(); });
}

QCoro::Task<async::Outcome<MintedKey>> AgentSettingsStore::mintApiKey(
    QString label, QStringList scopes)
{
    return settingsWritten(this, client_.mintApiKey(std::move(label), std::move(scopes)),
        [this] { return loadApiKeys(); });
}

QCoro::Task<SettingsFailure> AgentSettingsStore::revokeApiKey(AnyID id)
{
    return settingsSaved(
        this, client_.revokeApiKey(std::move(id)), [this] { return loadApiKeys(); });
}

QCoro::Task<async::Outcome<MintedKey>> AgentSettingsStore::rotateApiKey(AnyID id)
{
    const QPointer<AgentSettingsStore> self(this);
    QCoro::Task<MintedKey> rotating = client_.rotateApiKey(std::move(id));
    async::Outcome<MintedKey> rotated = co_await async::attempt(std::move(rotating));
    if (!self)
        co_return rotated;
    // Taken: the keys are read again once the caller has the secret, so its sheet opens over the
    // row that was pressed, which the read then builds anew.
    if (rotated) {
        async::detach(self)(self->loadApiKeys(), "API keys read again after a rotation");
        co_return rotated;
    }
    // Left unanswered (the service may have rotated it, its old secret then dead): the keys are
    // read before the failure is told, as the live prefix is what they show.
    if (rotated.error().isOutcomeUnknown())
        co_await self->loadApiKeys();
    co_return rotated;
}

MoneySettingsStore::MoneySettingsStore(APIClient &client, QObject *parent)
    : QObject(parent), client_(client)
{ }

QCoro::Task<> MoneySettingsStore::loadBounties(bool deposit)
{
    QCoro::Task<BountiesView> call = client_.bounties(deposit);
    co_await bounties_.load(std::move(call));
}

QCoro::Task<> MoneySettingsStore::loadAutoFund()
{
    QCoro::Task<AutoFundView> call = client_.autoFund();
    co_await autoFund_.load(std::move(call));
}

QCoro::Task<> MoneySettingsStore::loadCollections()
{
    QCoro::Task<CollectionsView> call = client_.collections();
    co_await collections_.load(std::move(call));
}

QCoro::Task<SettingsFailure> MoneySettingsStore::setAutoFund(double usd, QString network,
    std::optional<QString> acceptance, std::optional<QStringList> sources,
    std::optional<qint64> windowHours)
{
    return settingsSaved(this,
        client_.setAutoFund(
            usd, std::move(network), std::move(acceptance), std::move(sources), windowHours),
        [this] { return loadAutoFund(); });
}

QCoro::Task<SettingsFailure> MoneySettingsStore::clearAutoFund()
{
    return settingsSaved(this, client_.clearAutoFund(), [this] { return loadAutoFund(); });
}

QCoro::Task<SettingsFailure> MoneySettingsStore::addCollection(
    QString chain, QString address, QString standard, std::optional<QStringList> tokenIds)
{
    return settingsSaved(this,
        client_.addCollection(
            std::move(chain), std::move(address), std::move(standard), std::move(tokenIds)),
        [this] { return loadCollections(); });
}

QCoro::Task<SettingsFailure> MoneySettingsStore::removeCollection(QString chain, QString address)
{
    return settingsSaved(this, client_.removeCollection(std::move(chain), std::move(address)),
        [this] { return loadCollections(); });
}

QCoro::Task<SettingsFailure> MoneySettingsStore::setDiscordAskChannels(QStringList channelIds)
{
    return settingsSaved(this, client_.setDiscordAskChannels(std::move(channelIds)),
        [this] { return loadCollections(); });
}

SettingsStores::SettingsStores(APIClient &client, WorkspaceEvents &events, QObject *parent)
    : QObject(parent),
      account_(new AccountSettingsStore(client, events, this)),
      team_(new TeamSettingsStore(client, this)),
      site_(new SiteSettingsStore(client, events, this)),
      agents_(new AgentSettingsStore(client, this)),
      money_(new MoneySettingsStore(client, this))
{ }

void SettingsStores::followProfile(WorkspaceEvents &events, Session &session)
{
    const QPointer<Session> guarded(&session);
    events.followProfile(&session,
        [guarded](WorkspaceEvents::ProfileChange) { return settingsRefreshMember(guarded); });
}

} // namespace tolvane
