#include "core/stores/settings_stores.h"

#include "client/api_client.h"
#include "core/async/work.h"
#include "core/session/session.h"
#include "core/stores/workspace_events.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace tolvane {

namespace {

// Whether two lists hold the same texts in any order: the service keeps scopes and token ids as
// sets.
bool sameSet(const QStringList &one, const QStringList &other)
{
    return QSet<QString>(one.cbegin(), one.cend()) == QSet<QString>(other.cbegin(), other.cend());
}

// A write read as its failure, with its kind.
template <typename T> QCoro::Task<SettingsFailure> settingsFailureOf(QCoro::Task<T> call)
{
    const async::Outcome<T> done = co_await async::attempt(std::move(call));
    co_return done.failedWith();
}

// A write that, once taken, ends by reading again what it changed into `store`'s own resource
// (`reread`, called while the store lives): every page showing that value follows it from there.
// It runs through the stores' one write step, so one whose outcome is unknown (no answer, a
// gateway's, a record cut short) is read again as one that was taken, before the page can offer
// it again. The write and its read run to their end together, also when the page that asked has
// gone. `taken`, if given, is told first, before the read lands (a page clearing what it sent).
template <typename T, typename Store, typename Reread>
QCoro::Task<async::Outcome<T>> settingsWritten(
    Store *store, QCoro::Task<T> call, Reread reread, std::function<void()> taken = {})
{
    // A write that answers nothing is seen by the step as one answering that it was taken.
    using Value = std::conditional_t<std::is_void_v<T>, stores::Taken, T>;
    const QPointer<QObject> self(store);
    auto pending = std::make_shared<QCoro::Task<T>>(std::move(call));
    stores::WriteOnce<std::monostate, Value, std::monostate> step;
    step.reread = [reread]() -> QCoro::Task<bool> {
        QCoro::Task<> reading = reread();
        co_await std::move(reading);
        co_return true;
    };
    step.write = [pending]() -> QCoro::Task<Value> {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(*pending);
            co_return Value();
        } else {
            co_return co_await std::move(*pending);
        }
    };
    step.readAfter = false;
    step.unknown = stores::toldTo(store);
    auto written = co_await stores::writeOnce(store, std::move(step));
    if (!written.ok())
        co_return async::Outcome<T>::failed(written.failure->error);
    if (taken)
        taken();
    if (self)
        co_await reread();
    if constexpr (std::is_void_v<T>)
        co_return async::Outcome<T>::success(std::monostate());
    else
        co_return async::Outcome<T>::success(std::move(*written.value));
}

template <typename T, typename Store, typename Reread>
QCoro::Task<SettingsFailure> settingsSaved(
    Store *store, QCoro::Task<T> call, Reread reread, std::function<void()> taken = {})
{
    const async::Outcome<T> done
        = co_await settingsWritten(store, std::move(call), std::move(reread), std::move(taken));
    co_return done.failedWith();
}

// Reads `resource` again through `load`; true only when that read answered: one overtaken by a
// newer read published nothing, and what the resource shows then is not its answer.
template <typename T, typename Load>
QCoro::Task<bool> settingsReread(async::Resource<T> *resource, Load load)
{
    const QPointer<async::ResourceBase> alive(resource);
    QCoro::Task<> reading = load();
    // The load began before its first wait: the newest load now is this one.
    const quint64 mine = resource->newestLoad();
    co_await std::move(reading);
    co_return alive && resource->newestLoad() == mine && !resource->error();
}

// The step of a write that creates a row of `rows`, which `load` reads again: what it made is
// the new row `sent` takes for what was sent, and a doubt of it is kept in `doubts` by `name`.
template <typename T, typename Row, typename Load, typename Sent>
stores::WriteOnce<QList<Row>, T, Row> settingsCreating(async::Resource<QList<Row>> *rows, Load load,
    stores::Doubts<QList<Row>> &doubts, QString name, Sent sent,
    std::function<QCoro::Task<T>()> write)
{
    return stores::creatingRow<T, Row>([rows] { return rows->value(); },
        [rows, load] { return settingsReread(rows, load); }, doubts, std::move(name),
        std::move(sent), std::move(write));
}

// A key minted or rotated whose answer carries no secret is made all the same: it is told as
// one whose answer could not be read, with the row the keys read again show for it.
template <typename Row>
stores::Written<MintedKey, Row> settingsSecretUnshown(
    stores::Written<MintedKey, Row> written, const std::optional<QList<Row>> &now)
{
    if (!written.value || written.value->plaintextKey)
        return written;
    std::optional<Row> row;
    if (now && written.value->id) {
        for (const Row &listed : *now) {
            if (listed.id == *written.value->id)
                row = listed;
        }
    }
    QString shown = row ? row->keyPrefix : written.value->keyPrefix.value_or(QString());
    return {std::nullopt,
        stores::WriteFailure{APIError::outcomeUnknown(APIError::decodingText()),
            stores::Unsure{stores::Unsure::Found::record, true, std::move(shown)}},
        std::move(row)};
}

// A row that carries a key (a credential, an API key) minted once under `label` into `rows`,
// which `load` reads again: found as the new row of that label that `sent` takes for the rest of
// what was sent, named by its prefix, and made all the same where the answer lacks its secret.
template <typename Row, typename Store, typename Load, typename Sent>
QCoro::Task<stores::Written<MintedKey, Row>> settingsMinted(Store *store,
    async::Resource<QList<Row>> *rows, Load load, stores::Doubts<QList<Row>> &doubts, QString label,
    Sent sent, std::function<QCoro::Task<MintedKey>()> write)
{
    const QPointer<QObject> self(store);
    auto step = settingsCreating<MintedKey>(
        rows, std::move(load), doubts, label,
        [label, sent](const Row &row) { return row.label == label && sent(row); },
        std::move(write));
    step.shown = [](const Row &row) { return row.keyPrefix; };
    step.unknown = stores::toldTo(store);
    auto minted = co_await stores::writeOnce(store, std::move(step));
    co_return settingsSecretUnshown(std::move(minted), self ? rows->value() : std::nullopt);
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

TeamSettingsStore::Invited TeamSettingsStore::inviteTeammate(
    QString email, QString name, QString role, QString tempPassword)
{
    auto step = settingsCreating<std::optional<qint64>>(
        &team_, [this] { return loadTeam(); }, inviteDoubts_, email.trimmed().toLower(),
        [email, name, role](const TeamMemberRow &row) {
            // The service keeps one member per address, whatever its case.
            return row.email.trimmed().compare(email.trimmed(), Qt::CaseInsensitive) == 0
                && row.name == name && row.role == role;
        },
        [this, email, name, role, tempPassword] {
            return client_.inviteTeammate(email, name, role, tempPassword);
        });
    step.unknown = stores::toldTo(this);
    return stores::writeOnce(this, std::move(step));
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

SiteSettingsStore::Rotated SiteSettingsStore::rotateWidgetKey()
{
    stores::WriteOnce<InstallConfig, std::optional<QString>, InstallConfig> step{
        [this] { return install_.value(); },
        [this] { return settingsReread(&install_, [this] { return loadInstall(); }); },
        [](const InstallConfig &before, const InstallConfig &now) {
            return now.widgetKey != before.widgetKey ? std::optional(now) : std::nullopt;
        },
        stores::doubtIn(widgetKeyDoubt_), [this] { return client_.rotateWidgetKey(); },
        [](const InstallConfig &now) { return now.widgetKey; }};
    step.unknown = stores::toldTo(this);
    return stores::writeOnce(this, std::move(step));
}

SiteSettingsStore::Rotated SiteSettingsStore::rotateIdentifySecret()
{
    const QPointer<SiteSettingsStore> self(this);
    // A secret made where there was none shows as configured; a rotation of one shows nothing
    // the record tells apart.
    stores::WriteOnce<InstallConfig, std::optional<QString>, InstallConfig> step{
        [this] { return install_.value(); },
        [this] { return settingsReread(&install_, [this] { return loadInstall(); }); },
        [](const InstallConfig &before, const InstallConfig &now) {
            return !before.identifyConfigured && now.identifyConfigured ? std::optional(now)
                                                                        : std::nullopt;
        },
        stores::doubtIn(secretDoubt_), [this] { return client_.rotateIdentifySecret(); }, {},
        false};
    step.unknown = stores::toldTo(this);
    stores::Written<std::optional<QString>, InstallConfig> rotated
        = co_await stores::writeOnce(this, std::move(step));
    // Taken: the install is read again once the caller has the secret, so its sheet opens over
    // the control that was pressed, which the read then builds anew.
    if (rotated.ok() && self)
        async::detach(self)(self->loadInstall(), "install read again after a new identify secret");
    // Taken with no secret in its answer: made all the same, its secret not shown.
    if (rotated.ok() && !*rotated.value)
        rotated = {std::nullopt,
            stores::WriteFailure{APIError::outcomeUnknown(APIError::decodingText()),
                stores::Unsure{stores::Unsure::Found::record, true, {}}},
            std::nullopt};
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

AgentSettingsStore::MintedCredential AgentSettingsStore::mintCredential(
    QString label, std::optional<QString> walletAddress)
{
    return settingsMinted(
        this, &credentials_, [this] { return loadCredentials(); }, credentialDoubts_, label,
        [walletAddress](const Credential &row) {
            return row.walletAddress.value_or(QString()) == walletAddress.value_or(QString());
        },
        [this, label, walletAddress] { return client_.mintCredential(label, walletAddress); });
}

AgentSettingsStore::MintedApiKey AgentSettingsStore::mintApiKey(QString label, QStringList scopes)
{
    return settingsMinted(
        this, &apiKeys_, [this] { return loadApiKeys(); }, mintDoubts_, label,
        [scopes](const ApiKey &row) { return sameSet(row.scopes, scopes); },
        [this, label, scopes] { return client_.mintApiKey(label, scopes); });
}

QCoro::Task<SettingsFailure> AgentSettingsStore::revokeApiKey(AnyID id)
{
    return settingsSaved(
        this, client_.revokeApiKey(std::move(id)), [this] { return loadApiKeys(); });
}

AgentSettingsStore::MintedApiKey AgentSettingsStore::rotateApiKey(AnyID id)
{
    const QPointer<AgentSettingsStore> self(this);
    // Rotated: the row of that key reads again with another prefix.
    stores::WriteOnce<QList<ApiKey>, MintedKey, ApiKey> step{[this] { return apiKeys_.value(); },
        [this] { return settingsReread(&apiKeys_, [this] { return loadApiKeys(); }); },
        [id](const QList<ApiKey> &before, const QList<ApiKey> &now) -> std::optional<ApiKey> {
            const auto was = std::find_if(
                before.cbegin(), before.cend(), [&id](const ApiKey &row) { return row.id == id; });
            for (const ApiKey &row : now) {
                if (row.id == id && (was == before.cend() || was->keyPrefix != row.keyPrefix))
                    return row;
            }
            return std::nullopt;
        },
        stores::doubtIn(rotationDoubts_, id.value), [this, id] { return client_.rotateApiKey(id); },
        [](const ApiKey &row) { return row.keyPrefix; }, false};
    step.unknown = stores::toldTo(this);
    auto rotated = co_await stores::writeOnce(this, std::move(step));
    if (!self)
        co_return rotated;
    // Taken: the keys are read again once the caller has the secret, so its sheet opens over the
    // row that was pressed, which the read then builds anew.
    if (rotated.ok() && rotated.value->plaintextKey) {
        async::detach(self)(self->loadApiKeys(), "API keys read again after a rotation");
        co_return rotated;
    }
    if (rotated.ok())
        co_await settingsReread(&apiKeys_, [this] { return loadApiKeys(); });
    co_return settingsSecretUnshown(
        std::move(rotated), self ? self->apiKeys_.value() : std::nullopt);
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

MoneySettingsStore::Added MoneySettingsStore::addCollection(
    QString chain, QString address, QString standard, std::optional<QStringList> tokenIds)
{
    stores::WriteOnce<CollectionsView, stores::Taken, NFTCollection> step{
        [this] { return collections_.value(); },
        [this] { return settingsReread(&collections_, [this] { return loadCollections(); }); },
        [chain, address, standard, tokenIds](const CollectionsView &before,
            const CollectionsView &now) -> std::optional<NFTCollection> {
            const auto same = [&](const NFTCollection &row) {
                return row.chain == chain && row.address.compare(address, Qt::CaseInsensitive) == 0;
            };
            if (std::any_of(before.collections.cbegin(), before.collections.cend(), same))
                return std::nullopt;
            const auto found = std::find_if(now.collections.cbegin(), now.collections.cend(), same);
            if (found == now.collections.cend())
                return std::nullopt;
            // The same collection connected by another with another standard or other tokens
            // is theirs. A list that leaves the tokens out counts every token.
            if (found->standard && *found->standard != standard)
                return std::nullopt;
            if (!sameSet(found->tokenIds.value_or(QStringList()), tokenIds.value_or(QStringList())))
                return std::nullopt;
            return *found;
        },
        stores::doubtIn(collectionDoubts_, chain + u':' + address.toLower()),
        [this, chain, address, standard, tokenIds]() -> QCoro::Task<stores::Taken> {
            co_await client_.addCollection(chain, address, standard, tokenIds);
            co_return stores::Taken();
        }};
    step.creates = true;
    step.unknown = stores::toldTo(this);
    return stores::writeOnce(this, std::move(step));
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
