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

// Such a set as one value of what a write sends (`stores::payloadKey`): the same texts in another
// order, or one twice, are the same write.
QStringList sorted(const QStringList &set)
{
    QStringList each(QSet<QString>(set.cbegin(), set.cend()).values());
    each.sort();
    return each;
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

// A write read as its failure, with its kind, for one nothing can be read again after (a
// revocation that ends this session).
template <typename T> QCoro::Task<SettingsFailure> settingsFailureOf(QCoro::Task<T> call)
{
    const async::Outcome<T> done = co_await async::attempt(std::move(call));
    if (done)
        co_return std::nullopt;
    co_return stores::WriteFailure{done.error(), std::nullopt};
}

// A write that, once taken, ends by reading again what it changed into `store`'s own resource
// (`reread`, called while the store lives, true when its read answered): every page showing that
// value follows it from there. It runs through the stores' one write step, so one whose outcome
// is unknown (no answer, a gateway's, a record cut short) is read again as one that was taken,
// before the page can offer it again, its attempt told at once (`tell`); the failure carries what
// that read came to. The write and its read run to their end together, also when the page that
// asked has gone. `taken`, if given, is told first, before the read lands (a page clearing what
// it sent).
template <typename T, typename Store, typename Reread>
QCoro::Task<SettingsFailure> settingsSaved(Store *store, QCoro::Task<T> call, Reread reread,
    stores::Tell tell, std::function<void()> taken = {}, bool readAfterSaved = true)
{
    // A write that answers nothing is seen by the step as one answering that it was taken.
    using Value = std::conditional_t<std::is_void_v<T>, stores::Taken, T>;
    const QPointer<QObject> self(store);
    auto pending = std::make_shared<QCoro::Task<T>>(std::move(call));
    stores::WriteOnce<std::monostate, Value, std::monostate> step;
    step.reread = reread;
    step.write = [pending]() -> QCoro::Task<Value> {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(*pending);
            co_return Value();
        } else {
            co_return co_await std::move(*pending);
        }
    };
    step.readAfter = false;
    step.unknown = std::move(tell);
    auto written = co_await stores::writeOnce(store, std::move(step));
    if (!written.ok())
        co_return written.failure;
    if (taken)
        taken();
    if (self && readAfterSaved)
        co_await reread();
    co_return std::nullopt;
}

// The same, reading `resource` again through `load`.
template <typename T, typename Store, typename R, typename Load>
QCoro::Task<SettingsFailure> settingsSavedIn(Store *store, QCoro::Task<T> call,
    async::Resource<R> *resource, Load load, stores::Tell tell, std::function<void()> taken = {})
{
    return settingsSaved(
        store, std::move(call), [resource, load] { return settingsReread(resource, load); },
        std::move(tell), std::move(taken));
}

// The step of a write that creates a row of `rows`, which `load` reads again: what it made is
// the new row `sent` takes for what was sent, and a doubt of it is kept in `doubts` by `key`, all
// that the write sends (`stores::payloadKey`).
template <typename T, typename Row, typename Load, typename Sent>
stores::WriteOnce<QList<Row>, T, Row> settingsCreating(async::Resource<QList<Row>> *rows, Load load,
    stores::Doubts<QList<Row>> &doubts, QString key, Sent sent,
    std::function<QCoro::Task<T>()> write)
{
    return stores::creatingRow<T, Row>([rows] { return rows->value(); },
        [rows, load] { return settingsReread(rows, load); }, doubts, std::move(key),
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
// what was sent, named by its prefix, and made all the same where the answer lacks its secret. A
// doubt of it is kept by `key`, all that the write sends.
template <typename Row, typename Store, typename Load, typename Sent>
QCoro::Task<stores::Written<MintedKey, Row>> settingsMinted(Store *store,
    async::Resource<QList<Row>> *rows, Load load, stores::Doubts<QList<Row>> &doubts, QString label,
    QString key, Sent sent, std::function<QCoro::Task<MintedKey>()> write, stores::Tell tell)
{
    const QPointer<QObject> self(store);
    auto step = settingsCreating<MintedKey>(
        rows, std::move(load), doubts, std::move(key),
        [label, sent](const Row &row) { return row.label == label && sent(row); },
        std::move(write));
    step.shown = [](const Row &row) { return row.keyPrefix; };
    step.unknown = std::move(tell);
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

QCoro::Task<SettingsFailure> AccountSettingsStore::saveAccount(
    QString name, QString signature, stores::Tell told)
{
    // Taken, or perhaps taken: the person's record is published, then the account read again.
    return settingsSaved(
        this, client_.updateAccount(name, signature),
        [this]() -> QCoro::Task<bool> {
            const QPointer<AccountSettingsStore> self(this);
            co_await events_.publishProfile(WorkspaceEvents::ProfileChange::member);
            if (!self)
                co_return false;
            co_return co_await settingsReread(&account_, [this] { return loadAccount(); });
        },
        std::move(told));
}

QCoro::Task<SettingsFailure> AccountSettingsStore::revokeDevice(
    qint64 id, bool thisDevice, stores::Tell told)
{
    if (thisDevice)
        return settingsFailureOf(client_.revokeDevice(id));
    return settingsSavedIn(
        this, client_.revokeDevice(id), &devices_, [this] { return loadDevices(); },
        std::move(told));
}

QCoro::Task<SettingsFailure> AccountSettingsStore::setNotification(
    QString type, bool enabled, bool workspace, stores::Tell told)
{
    // A switch that saved shows what it sent already: reading the page's value again on every
    // flip would build the page anew under the person's hands. Only a doubt reads again.
    return settingsSaved(
        this, client_.setNotification(std::move(type), enabled, workspace),
        [this] { return settingsReread(&notifications_, [this] { return loadNotifications(); }); },
        std::move(told), {}, false);
}

TeamSettingsStore::TeamSettingsStore(APIClient &client, QObject *parent)
    : QObject(parent), client_(client)
{ }

QCoro::Task<> TeamSettingsStore::loadTeam()
{
    QCoro::Task<QList<TeamMemberRow>> call = client_.team();
    co_await team_.load(std::move(call));
}

QCoro::Task<SettingsFailure> TeamSettingsStore::setRole(qint64 id, QString role, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.setRole(id, std::move(role)), &team_, [this] { return loadTeam(); },
        std::move(told));
}

QCoro::Task<SettingsFailure> TeamSettingsStore::removeTeammate(qint64 id, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.removeTeammate(id), &team_, [this] { return loadTeam(); }, std::move(told));
}

TeamSettingsStore::Invited TeamSettingsStore::inviteTeammate(
    QString email, QString name, QString role, QString tempPassword, stores::Tell told)
{
    // Not the temporary password: one made afresh for a press again would make it another write,
    // sent again unread.
    const QString key = stores::payloadKey(email.trimmed().toLower(), name, role);
    auto step = settingsCreating<std::optional<qint64>>(
        &team_, [this] { return loadTeam(); }, inviteDoubts_, key,
        [email, name, role](const TeamMemberRow &row) {
            // The service keeps one member per address, whatever its case.
            return row.email.trimmed().compare(email.trimmed(), Qt::CaseInsensitive) == 0
                && row.name == name && row.role == role;
        },
        [this, email, name, role, tempPassword] {
            return client_.inviteTeammate(email, name, role, tempPassword);
        });
    // A member the team shows is ours to find only where an invitation of ours with these values
    // may have made them; one the team had before is the service's to refuse.
    step.onlyOne = invitesUnanswered_.contains(key);
    step.unknown = [this, key, told = std::move(told)](const stores::WriteFailure &failure) {
        invitesUnanswered_.insert(key);
        if (told)
            told(failure);
    };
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

QCoro::Task<bool> SiteSettingsStore::brandingReread(bool shown)
{
    const QPointer<SiteSettingsStore> self(this);
    if (shown) {
        co_await events_.publishProfile(WorkspaceEvents::ProfileChange::workspace);
        if (!self)
            co_return false;
    }
    co_return co_await settingsReread(&branding_, [this] { return loadBranding(); });
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setBranding(
    BrandingChange change, stores::Tell told)
{
    // Only the name and the colour show elsewhere; the switches alone are the page's own.
    const bool shown = change.name.has_value() || change.brandColor.has_value();
    return settingsSaved(
        this, client_.setBranding(std::move(change)),
        [this, shown] { return brandingReread(shown); }, std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::uploadLogo(QByteArray image, stores::Tell told)
{
    return settingsSaved(
        this, client_.uploadLogo(std::move(image)), [this] { return brandingReread(true); },
        std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::removeLogo(stores::Tell told)
{
    return settingsSaved(
        this, client_.removeLogo(), [this] { return brandingReread(true); }, std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setPublicAnswers(bool enabled, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.setPublicAnswers(enabled), &publicAnswers_,
        [this] { return loadPublicAnswers(); }, std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setInstall(InstallChange change, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.setInstall(std::move(change)), &install_, [this] { return loadInstall(); },
        std::move(told));
}

SiteSettingsStore::Rotated SiteSettingsStore::rotateWidgetKey(stores::Tell told)
{
    stores::WriteOnce<InstallConfig, std::optional<QString>, InstallConfig> step{
        [this] { return install_.value(); },
        [this] { return settingsReread(&install_, [this] { return loadInstall(); }); },
        [](const InstallConfig &before, const InstallConfig &now) {
            return now.widgetKey != before.widgetKey ? std::optional(now) : std::nullopt;
        },
        stores::doubtIn(widgetKeyDoubts_, stores::payloadKey()),
        [this] { return client_.rotateWidgetKey(); },
        [](const InstallConfig &now) { return now.widgetKey; }};
    step.unknown = std::move(told);
    return stores::writeOnce(this, std::move(step));
}

SiteSettingsStore::Rotated SiteSettingsStore::rotateIdentifySecret(stores::Tell told)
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
        stores::doubtIn(secretDoubts_, stores::payloadKey()),
        [this] { return client_.rotateIdentifySecret(); }, {}, false};
    step.unknown = std::move(told);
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
    QString origin, bool portal, std::function<void()> taken, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.addOrigin(std::move(origin), portal), &install_,
        [this] { return loadInstall(); }, std::move(told), std::move(taken));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::removeOrigin(
    QString origin, bool portal, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.removeOrigin(std::move(origin), portal), &install_,
        [this] { return loadInstall(); }, std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setDomain(QString domain, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.setDomain(std::move(domain)), &domain_, [this] { return loadDomain(); },
        std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::verifyDomain(stores::Tell told)
{
    return settingsSavedIn(
        this, client_.verifyDomain(), &domain_, [this] { return loadDomain(); }, std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::removeDomain(stores::Tell told)
{
    return settingsSavedIn(
        this, client_.removeDomain(), &domain_, [this] { return loadDomain(); }, std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setInboxHandle(QString handle, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.setInboxHandle(std::move(handle)), &forwarding_,
        [this] { return loadForwarding(); }, std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setSendDomain(
    QString domain, std::optional<QString> localPart, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.setSendDomain(std::move(domain), std::move(localPart)), &sendDomain_,
        [this] { return loadSendDomain(); }, std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::verifySendDomain(stores::Tell told)
{
    return settingsSavedIn(
        this, client_.verifySendDomain(), &sendDomain_, [this] { return loadSendDomain(); },
        std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::removeSendDomain(stores::Tell told)
{
    return settingsSavedIn(
        this, client_.removeSendDomain(), &sendDomain_, [this] { return loadSendDomain(); },
        std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setReplySignature(
    QString signature, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.setReplySignature(std::move(signature)), &sendDomain_,
        [this] { return loadSendDomain(); }, std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::setChannel(
    Chat chat, QString channelId, stores::Tell told)
{
    return settingsSavedIn(
        this,
        chat == Chat::slack ? client_.setSlackChannel(std::move(channelId))
                            : client_.setDiscordChannel(std::move(channelId)),
        &integrations_, [this] { return loadIntegrations(); }, std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::disconnectDiscord(stores::Tell told)
{
    return settingsSavedIn(
        this, client_.disconnectDiscord(), &integrations_, [this] { return loadIntegrations(); },
        std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::disconnectHubspot(stores::Tell told)
{
    return settingsSavedIn(
        this, client_.disconnectHubspot(), &integrations_, [this] { return loadIntegrations(); },
        std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::disconnectWebflow(stores::Tell told)
{
    return settingsSavedIn(
        this, client_.disconnectWebflow(), &integrations_, [this] { return loadIntegrations(); },
        std::move(told));
}

QCoro::Task<SettingsFailure> SiteSettingsStore::removeWebflowSite(QString id, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.removeWebflowSite(std::move(id)), &integrations_,
        [this] { return loadIntegrations(); }, std::move(told));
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
    std::optional<bool> open, std::optional<bool> requests, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.setDoor(open, requests), &door_, [this] { return loadDoor(); },
        std::move(told));
}

QCoro::Task<SettingsFailure> AgentSettingsStore::setExternalAgent(
    std::optional<bool> liveReplies, std::optional<qint64> dailyReplyCap, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.setExternalAgent(liveReplies, dailyReplyCap), &externalAgent_,
        [this] { return loadExternalAgent(); }, std::move(told));
}

QCoro::Task<SettingsFailure> AgentSettingsStore::setCredentialTier(
    AnyID id, QString tool, QString tier, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.setCredentialTier(std::move(id), std::move(tool), std::move(tier)),
        &credentials_, [this] { return loadCredentials(); }, std::move(told));
}

QCoro::Task<SettingsFailure> AgentSettingsStore::revokeCredential(AnyID id, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.revokeCredential(std::move(id)), &credentials_,
        [this] { return loadCredentials(); }, std::move(told));
}

AgentSettingsStore::MintedCredential AgentSettingsStore::mintCredential(
    QString label, std::optional<QString> walletAddress, stores::Tell told)
{
    return settingsMinted(
        this, &credentials_, [this] { return loadCredentials(); }, credentialDoubts_, label,
        stores::payloadKey(label, walletAddress),
        [walletAddress](const Credential &row) {
            return stores::holdsSent(row.walletAddress, walletAddress, stores::Listed::always);
        },
        [this, label, walletAddress] { return client_.mintCredential(label, walletAddress); },
        std::move(told));
}

AgentSettingsStore::MintedApiKey AgentSettingsStore::mintApiKey(
    QString label, QStringList scopes, stores::Tell told)
{
    return settingsMinted(
        this, &apiKeys_, [this] { return loadApiKeys(); }, mintDoubts_, label,
        stores::payloadKey(label, sorted(scopes)),
        [scopes](const ApiKey &row) { return sameSet(row.scopes, scopes); },
        [this, label, scopes] { return client_.mintApiKey(label, scopes); }, std::move(told));
}

QCoro::Task<SettingsFailure> AgentSettingsStore::revokeApiKey(AnyID id, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.revokeApiKey(std::move(id)), &apiKeys_, [this] { return loadApiKeys(); },
        std::move(told));
}

AgentSettingsStore::MintedApiKey AgentSettingsStore::rotateApiKey(AnyID id, stores::Tell told)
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
        stores::doubtIn(rotationDoubts_, stores::payloadKey(id.value)),
        [this, id] { return client_.rotateApiKey(id); },
        [](const ApiKey &row) { return row.keyPrefix; }, false};
    step.unknown = std::move(told);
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
    std::optional<qint64> windowHours, stores::Tell told)
{
    return settingsSavedIn(
        this,
        client_.setAutoFund(
            usd, std::move(network), std::move(acceptance), std::move(sources), windowHours),
        &autoFund_, [this] { return loadAutoFund(); }, std::move(told));
}

QCoro::Task<SettingsFailure> MoneySettingsStore::clearAutoFund(stores::Tell told)
{
    return settingsSavedIn(
        this, client_.clearAutoFund(), &autoFund_, [this] { return loadAutoFund(); },
        std::move(told));
}

MoneySettingsStore::Added MoneySettingsStore::addCollection(QString chain, QString address,
    QString standard, std::optional<QStringList> tokenIds, stores::Tell told)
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
        stores::doubtIn(collectionDoubts_,
            stores::payloadKey(chain, address.toLower(), standard,
                tokenIds ? std::optional(sorted(*tokenIds)) : std::nullopt)),
        [this, chain, address, standard, tokenIds]() -> QCoro::Task<stores::Taken> {
            co_await client_.addCollection(chain, address, standard, tokenIds);
            co_return stores::Taken();
        }};
    step.creates = true;
    step.unknown = std::move(told);
    return stores::writeOnce(this, std::move(step));
}

QCoro::Task<SettingsFailure> MoneySettingsStore::removeCollection(
    QString chain, QString address, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.removeCollection(std::move(chain), std::move(address)), &collections_,
        [this] { return loadCollections(); }, std::move(told));
}

QCoro::Task<SettingsFailure> MoneySettingsStore::setDiscordAskChannels(
    QStringList channelIds, stores::Tell told)
{
    return settingsSavedIn(
        this, client_.setDiscordAskChannels(std::move(channelIds)), &collections_,
        [this] { return loadCollections(); }, std::move(told));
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
