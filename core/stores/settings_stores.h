#pragma once

// The settings pages' stores, one per group of pages: the person's own account, the team, the
// workspace's site and install, its agents and keys, and its money. Each holds what its pages
// show as `async::Resource`s (the value of the last load that succeeded, whether a load runs, the
// newest load's failure with its kind; the newest load publishes) and makes the pages' writes,
// each answering its failure with its kind instead of throwing it. A page shows a resource
// through its loader, asks the store to load it and writes through the store. A write that went
// through ends by reading again what it changed into the store's resource: every page showing
// that value then follows, and no page asks for the read itself. A write whose result another
// screen shows (the workspace's name, colour or logo, the person's name) is published on the
// workspace's events before the write ends. Main thread.

#include "client/admin/agents.h"
#include "client/admin/domains.h"
#include "client/admin/integrations.h"
#include "client/admin/site.h"
#include "client/admin/team.h"
#include "client/board/signals.h"
#include "client/conversation/reports.h"
#include "client/json/any_id.h"
#include "client/json/json_value.h"
#include "client/market/autofund.h"
#include "client/market/bounties.h"
#include "client/market/collections.h"
#include "core/async/outcome.h"
#include "core/async/resource.h"
#include "core/stores/store_support.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>
#include <variant>

namespace tolvane {

class APIClient;
class Session;
class WorkspaceEvents;

// A write's failure with its kind (and, where its outcome was unknown, what the read again came
// to); nothing when it went through. Every write takes its attempt's `stores::Tell`, told at
// once when its outcome turns out unknown.
using SettingsFailure = std::optional<stores::WriteFailure>;

// The person's own account, this workspace's devices and the notification switches.
class AccountSettingsStore : public QObject {
    Q_OBJECT
public:
    // `client` and `events` outlive the store.
    AccountSettingsStore(APIClient &client, WorkspaceEvents &events, QObject *parent = nullptr);

    async::Resource<Account> &account() { return account_; }
    async::Resource<QList<TeamDevice>> &devices() { return devices_; }
    async::Resource<NotificationPrefs> &notifications() { return notifications_; }

    QCoro::Task<> loadAccount();
    QCoro::Task<> loadDevices();
    QCoro::Task<> loadNotifications();

    // Sends both as they stand; once taken, publishes the person's changed record.
    QCoro::Task<SettingsFailure> saveAccount(
        QString name, QString signature, stores::Tell told = {});
    // `thisDevice`: the revocation ends this session, so the devices are not read again.
    QCoro::Task<SettingsFailure> revokeDevice(qint64 id, bool thisDevice, stores::Tell told = {});
    QCoro::Task<SettingsFailure> setNotification(
        QString type, bool enabled, bool workspace, stores::Tell told = {});

private:
    APIClient &client_;
    WorkspaceEvents &events_;
    async::Resource<Account> account_;
    async::Resource<QList<TeamDevice>> devices_;
    async::Resource<NotificationPrefs> notifications_;
};

// The workspace's members.
class TeamSettingsStore : public QObject {
    Q_OBJECT
public:
    TeamSettingsStore(APIClient &client, QObject *parent = nullptr);

    async::Resource<QList<TeamMemberRow>> &team() { return team_; }
    QCoro::Task<> loadTeam();

    QCoro::Task<SettingsFailure> setRole(qint64 id, QString role, stores::Tell told = {});
    QCoro::Task<SettingsFailure> removeTeammate(qint64 id, stores::Tell told = {});
    // The new member's id when the service gave one, or the member the team read again shows.
    // Through the stores' one write step (store_support.h), as every creating write here. An
    // invitation is the address, name and role chosen: its doubt is kept by them alone, so a
    // press of the same values (another sheet's too) reads first. The service keeps one member
    // per address: where an invitation of ours with these values went unanswered, one the team
    // read shows with them is found, nothing sent; a member the team had before any such press
    // is invited all the same, and the service's refusal told. `tempPassword` is the caller's to
    // keep: the one made for the first press is sent again by a press again.
    using Invited = QCoro::Task<stores::Written<std::optional<qint64>, TeamMemberRow>>;
    Invited inviteTeammate(
        QString email, QString name, QString role, QString tempPassword, stores::Tell told = {});

private:
    APIClient &client_;
    async::Resource<QList<TeamMemberRow>> team_;
    stores::Doubts<QList<TeamMemberRow>> inviteDoubts_;
    // The invitations sent and never answered, by what they sent: found since or not, each may
    // have made the member the team shows with those values.
    QSet<QString> invitesUnanswered_;
};

// How the workspace presents itself and where it is reached: branding and public answers, the
// widget's install, the help board's domain, e-mail, integrations.
class SiteSettingsStore : public QObject {
    Q_OBJECT
public:
    enum class Chat { slack, discord };

    SiteSettingsStore(APIClient &client, WorkspaceEvents &events, QObject *parent = nullptr);

    async::Resource<Branding> &branding() { return branding_; }
    async::Resource<PublicAnswers> &publicAnswers() { return publicAnswers_; }
    async::Resource<InstallConfig> &install() { return install_; }
    async::Resource<DomainState> &domain() { return domain_; }
    async::Resource<InboxForwardingState> &forwarding() { return forwarding_; }
    async::Resource<SendDomainState> &sendDomain() { return sendDomain_; }
    async::Resource<IntegrationsView> &integrations() { return integrations_; }
    async::Resource<QList<ChatChannel>> &channels(Chat chat)
    {
        return chat == Chat::slack ? slackChannels_ : discordChannels_;
    }

    QCoro::Task<> loadBranding();
    QCoro::Task<> loadPublicAnswers();
    QCoro::Task<> loadInstall();
    QCoro::Task<> loadDomain();
    QCoro::Task<> loadForwarding();
    QCoro::Task<> loadSendDomain();
    QCoro::Task<> loadIntegrations();
    QCoro::Task<> loadChannels(Chat chat);

    // A change of the name, colour or logo is published once taken, before the branding is read
    // again; the switches are not shown elsewhere.
    QCoro::Task<SettingsFailure> setBranding(BrandingChange change, stores::Tell told = {});
    QCoro::Task<SettingsFailure> uploadLogo(QByteArray image, stores::Tell told = {});
    QCoro::Task<SettingsFailure> removeLogo(stores::Tell told = {});
    QCoro::Task<SettingsFailure> setPublicAnswers(bool enabled, stores::Tell told = {});

    QCoro::Task<SettingsFailure> setInstall(InstallChange change, stores::Tell told = {});
    // The new key or secret, when the service answered one; after an unknown outcome, the
    // install read again when it shows the rotation. An identify secret answered without one
    // is told as rotated with its secret not shown.
    using Rotated = QCoro::Task<stores::Written<std::optional<QString>, InstallConfig>>;
    Rotated rotateWidgetKey(stores::Tell told = {});
    Rotated rotateIdentifySecret(stores::Tell told = {});
    // `taken` runs once the service took the origin, before the install is read again.
    QCoro::Task<SettingsFailure> addOrigin(
        QString origin, bool portal, std::function<void()> taken = {}, stores::Tell told = {});
    QCoro::Task<SettingsFailure> removeOrigin(QString origin, bool portal, stores::Tell told = {});

    QCoro::Task<SettingsFailure> setDomain(QString domain, stores::Tell told = {});
    QCoro::Task<SettingsFailure> verifyDomain(stores::Tell told = {});
    QCoro::Task<SettingsFailure> removeDomain(stores::Tell told = {});

    QCoro::Task<SettingsFailure> setInboxHandle(QString handle, stores::Tell told = {});
    QCoro::Task<SettingsFailure> setSendDomain(
        QString domain, std::optional<QString> localPart, stores::Tell told = {});
    QCoro::Task<SettingsFailure> verifySendDomain(stores::Tell told = {});
    QCoro::Task<SettingsFailure> removeSendDomain(stores::Tell told = {});
    QCoro::Task<SettingsFailure> setReplySignature(QString signature, stores::Tell told = {});

    QCoro::Task<SettingsFailure> setChannel(Chat chat, QString channelId, stores::Tell told = {});
    QCoro::Task<SettingsFailure> disconnectDiscord(stores::Tell told = {});
    QCoro::Task<SettingsFailure> disconnectHubspot(stores::Tell told = {});
    QCoro::Task<SettingsFailure> disconnectWebflow(stores::Tell told = {});
    QCoro::Task<SettingsFailure> removeWebflowSite(QString id, stores::Tell told = {});

private:
    // After a branding write taken (or perhaps taken): published when it changes what other
    // screens show of the workspace (`shown`), then the branding is read again; true when that
    // read answered.
    QCoro::Task<bool> brandingReread(bool shown);

    APIClient &client_;
    WorkspaceEvents &events_;
    async::Resource<Branding> branding_;
    async::Resource<PublicAnswers> publicAnswers_;
    async::Resource<InstallConfig> install_;
    async::Resource<DomainState> domain_;
    async::Resource<InboxForwardingState> forwarding_;
    async::Resource<SendDomainState> sendDomain_;
    async::Resource<IntegrationsView> integrations_;
    async::Resource<QList<ChatChannel>> slackChannels_;
    async::Resource<QList<ChatChannel>> discordChannels_;
    // Each rotation sends nothing but what it rotates: one doubt of each.
    stores::Doubts<InstallConfig> widgetKeyDoubts_;
    stores::Doubts<InstallConfig> secretDoubts_;
};

// The agents' door, the external agent, its credentials and the API keys.
class AgentSettingsStore : public QObject {
    Q_OBJECT
public:
    AgentSettingsStore(APIClient &client, QObject *parent = nullptr);

    async::Resource<DoorView> &door() { return door_; }
    async::Resource<ExternalAgentSettings> &externalAgent() { return externalAgent_; }
    async::Resource<QList<Credential>> &credentials() { return credentials_; }
    async::Resource<QList<ApiKey>> &apiKeys() { return apiKeys_; }

    QCoro::Task<> loadDoor();
    QCoro::Task<> loadExternalAgent();
    QCoro::Task<> loadCredentials();
    QCoro::Task<> loadApiKeys();

    QCoro::Task<SettingsFailure> setDoor(
        std::optional<bool> open, std::optional<bool> requests, stores::Tell told = {});
    QCoro::Task<SettingsFailure> setExternalAgent(std::optional<bool> liveReplies,
        std::optional<qint64> dailyReplyCap, stores::Tell told = {});
    QCoro::Task<SettingsFailure> setCredentialTier(
        AnyID id, QString tool, QString tier, stores::Tell told = {});
    QCoro::Task<SettingsFailure> revokeCredential(AnyID id, stores::Tell told = {});
    // A key or credential minted or rotated: its secret, or, after an unknown outcome or an
    // answer without the secret, the row the list read again shows for it (its prefix in the
    // failure's `shown`).
    using MintedCredential = QCoro::Task<stores::Written<MintedKey, Credential>>;
    using MintedApiKey = QCoro::Task<stores::Written<MintedKey, ApiKey>>;
    MintedCredential mintCredential(
        QString label, std::optional<QString> walletAddress, stores::Tell told = {});

    MintedApiKey mintApiKey(QString label, QStringList scopes, stores::Tell told = {});
    QCoro::Task<SettingsFailure> revokeApiKey(AnyID id, stores::Tell told = {});
    MintedApiKey rotateApiKey(AnyID id, stores::Tell told = {});

private:
    APIClient &client_;
    async::Resource<DoorView> door_;
    async::Resource<ExternalAgentSettings> externalAgent_;
    async::Resource<QList<Credential>> credentials_;
    async::Resource<QList<ApiKey>> apiKeys_;
    stores::Doubts<QList<Credential>> credentialDoubts_;
    stores::Doubts<QList<ApiKey>> mintDoubts_;
    stores::Doubts<QList<ApiKey>> rotationDoubts_;
};

// Bounty credit, the auto-fund rule and the token-gated collections.
class MoneySettingsStore : public QObject {
    Q_OBJECT
public:
    MoneySettingsStore(APIClient &client, QObject *parent = nullptr);

    async::Resource<BountiesView> &bounties() { return bounties_; }
    async::Resource<AutoFundView> &autoFund() { return autoFund_; }
    async::Resource<CollectionsView> &collections() { return collections_; }

    // `deposit`: with the deposit addresses.
    QCoro::Task<> loadBounties(bool deposit);
    QCoro::Task<> loadAutoFund();
    QCoro::Task<> loadCollections();

    QCoro::Task<SettingsFailure> setAutoFund(double usd, QString network,
        std::optional<QString> acceptance, std::optional<QStringList> sources,
        std::optional<qint64> windowHours, stores::Tell told = {});
    QCoro::Task<SettingsFailure> clearAutoFund(stores::Tell told = {});

    using Added = QCoro::Task<stores::Written<stores::Taken, NFTCollection>>;
    Added addCollection(QString chain, QString address, QString standard,
        std::optional<QStringList> tokenIds, stores::Tell told = {});
    QCoro::Task<SettingsFailure> removeCollection(
        QString chain, QString address, stores::Tell told = {});
    QCoro::Task<SettingsFailure> setDiscordAskChannels(
        QStringList channelIds, stores::Tell told = {});

private:
    APIClient &client_;
    async::Resource<BountiesView> bounties_;
    async::Resource<AutoFundView> autoFund_;
    async::Resource<CollectionsView> collections_;
    stores::Doubts<CollectionsView> collectionDoubts_;
};

// The five, made together for one workspace (the bundle's `settings()`), children of `parent`.
class SettingsStores : public QObject {
    Q_OBJECT
public:
    SettingsStores(APIClient &client, WorkspaceEvents &events, QObject *parent = nullptr);

    AccountSettingsStore &account() const { return *account_; }
    TeamSettingsStore &team() const { return *team_; }
    SiteSettingsStore &site() const { return *site_; }
    AgentSettingsStore &agents() const { return *agents_; }
    MoneySettingsStore &money() const { return *money_; }

    // The session reads its member record again after every profile change published on
    // `events`, while it lives: the workspace label and every other place that shows the
    // workspace or the person then follow.
    static void followProfile(WorkspaceEvents &events, Session &session);

private:
    AccountSettingsStore *account_;
    TeamSettingsStore *team_;
    SiteSettingsStore *site_;
    AgentSettingsStore *agents_;
    MoneySettingsStore *money_;
};

} // namespace tolvane
