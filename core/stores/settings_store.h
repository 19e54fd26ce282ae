#pragma once

// The settings pages' one way to the service: every read and write the settings family makes,
// for the workspace of the bundle that made it. Failures arrive as the call's APIError, with its
// kind; the pages' loaders and save states decide what is shown. The pages keep what they show
// (a `Loader` holds each page's value, a `WriteState` each save's outcome), so the store keeps no
// copy: a late reply finds the page that asked gone and changes nothing. Main thread.

#include "core/async/outcome.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tolvane {

class APIClient;
class JSONValue;
struct Account;
struct AnyID;
struct ApiKey;
struct AutoFundView;
struct BountiesView;
struct Branding;
struct BrandingChange;
struct ChatChannel;
struct CollectionsView;
struct Credential;
struct DomainState;
struct DoorView;
struct ExternalAgentSettings;
struct InboxForwardingState;
struct InstallChange;
struct InstallConfig;
struct IntegrationsView;
struct MintedKey;
struct NotificationPrefs;
struct PublicAnswers;
struct SendDomainState;
struct TeamDevice;
struct TeamMemberRow;

class SettingsStore : public QObject {
    Q_OBJECT

public:
    // `client` outlives the store.
    explicit SettingsStore(APIClient &client, QObject *parent = nullptr);

    // A read of which only the newest start answers, for a page that fills one place from it
    // (the collections list, a chat service's channels): once a newer read of `key` began, or
    // `drop(key)` said the place is gone, an earlier one answers nothing. Otherwise its outcome,
    // the failure with its kind.
    template <typename T>
    QCoro::Task<std::optional<async::Outcome<T>>> newest(QString key, QCoro::Task<T> call);
    void drop(const QString &key) { ++reads_[key]; }

    // The member's own account and devices.
    QCoro::Task<Account> account();
    QCoro::Task<Account> updateAccount(std::optional<QString> name = std::nullopt,
        std::optional<QString> signature = std::nullopt);
    QCoro::Task<QList<TeamDevice>> devices();
    QCoro::Task<> revokeDevice(qint64 id);
    QCoro::Task<NotificationPrefs> notificationPrefs();
    QCoro::Task<NotificationPrefs> setNotification(QString type, bool enabled, bool workspace);

    // The team.
    QCoro::Task<QList<TeamMemberRow>> team();
    QCoro::Task<> setRole(qint64 id, QString role);
    QCoro::Task<> removeTeammate(qint64 id);
    QCoro::Task<std::optional<qint64>> inviteTeammate(
        QString email, QString name, QString role, QString tempPassword);

    // The workspace's branding and public answers.
    QCoro::Task<Branding> branding();
    QCoro::Task<Branding> setBranding(BrandingChange change);
    QCoro::Task<std::optional<QString>> uploadLogo(QByteArray image);
    QCoro::Task<> removeLogo();
    QCoro::Task<PublicAnswers> publicAnswers();
    QCoro::Task<PublicAnswers> setPublicAnswers(bool enabled);

    // Agents: the door, the external agent and its credentials.
    QCoro::Task<DoorView> door();
    QCoro::Task<DoorView> setDoor(std::optional<bool> open, std::optional<bool> accessRequests);
    QCoro::Task<ExternalAgentSettings> externalAgent();
    QCoro::Task<ExternalAgentSettings> setExternalAgent(
        std::optional<bool> liveReplies, std::optional<qint64> dailyReplyCap);
    QCoro::Task<QList<Credential>> credentials();
    QCoro::Task<> setCredentialTier(AnyID id, QString tool, QString tier);
    QCoro::Task<> revokeCredential(AnyID id);
    QCoro::Task<MintedKey> mintCredential(QString label, std::optional<QString> walletAddress);

    // API keys.
    QCoro::Task<QList<ApiKey>> apiKeys();
    QCoro::Task<MintedKey> mintApiKey(QString label, QStringList scopes);
    QCoro::Task<> revokeApiKey(AnyID id);
    QCoro::Task<MintedKey> rotateApiKey(AnyID id);

    // Bounties: credit and the auto-fund rule.
    QCoro::Task<BountiesView> bounties(bool deposit);
    QCoro::Task<AutoFundView> autoFund();
    QCoro::Task<AutoFundView> setAutoFund(double usd, QString network,
        std::optional<QString> acceptance, std::optional<QStringList> sources,
        std::optional<qint64> windowHours);
    QCoro::Task<AutoFundView> clearAutoFund();

    // The widget's install.
    QCoro::Task<InstallConfig> installConfig();
    QCoro::Task<InstallConfig> setInstall(InstallChange change);
    QCoro::Task<std::optional<QString>> rotateWidgetKey();
    QCoro::Task<> addOrigin(QString origin, bool portal);
    QCoro::Task<> removeOrigin(QString origin, bool portal);
    QCoro::Task<std::optional<QString>> rotateIdentifySecret();

    // The help board's domain.
    QCoro::Task<DomainState> domain();
    QCoro::Task<> setDomain(QString domain);
    QCoro::Task<> verifyDomain();
    QCoro::Task<> removeDomain();

    // E-mail: forwarding and the sending domain.
    QCoro::Task<InboxForwardingState> inboxForwarding();
    QCoro::Task<InboxForwardingState> setInboxHandle(QString handle);
    QCoro::Task<SendDomainState> sendDomain();
    QCoro::Task<> setSendDomain(QString domain, std::optional<QString> localPart);
    QCoro::Task<> verifySendDomain();
    QCoro::Task<> removeSendDomain();
    QCoro::Task<> setReplySignature(QString signature);

    // Integrations.
    QCoro::Task<IntegrationsView> integrations();
    QCoro::Task<QList<ChatChannel>> slackChannels();
    QCoro::Task<> setSlackChannel(QString channelId);
    QCoro::Task<QList<ChatChannel>> discordChannels();
    QCoro::Task<> setDiscordChannel(QString channelId);
    QCoro::Task<> disconnectDiscord();
    QCoro::Task<> disconnectHubspot();
    QCoro::Task<JSONValue> disconnectWebflow();
    QCoro::Task<> removeWebflowSite(QString id);

    // Collections.
    QCoro::Task<CollectionsView> collections();
    QCoro::Task<void> addCollection(
        QString chain, QString address, QString standard, std::optional<QStringList> tokenIds);
    QCoro::Task<void> removeCollection(QString chain, QString address);
    QCoro::Task<void> setDiscordAskChannels(QStringList channelIds);

private:
    APIClient &client_;
    QHash<QString, quint64> reads_; // the newest read of each key
};

template <typename T>
QCoro::Task<std::optional<async::Outcome<T>>> SettingsStore::newest(
    QString key, QCoro::Task<T> call)
{
    const QPointer<SettingsStore> self(this);
    const quint64 run = ++reads_[key];
    async::Outcome<T> outcome = co_await async::attempt(std::move(call));
    if (!self || self->reads_.value(key) != run)
        co_return std::nullopt;
    co_return std::optional(std::move(outcome));
}

} // namespace tolvane
