#pragma once

// The one gateway to the service. Every service operation is a member returning a task that
// resolves to a record or throws APIError; it works out its path, query and body and runs the
// private pipeline `send` exactly once.
//
// Records live in their area's header (client/conversation/tickets.h, ...) and are only
// forward-declared here; each area's calls are defined in its own source, which includes
// client/send.h.
//
// Rule for every call: after its `co_await send(...)` a call touches no member of the client, so a
// call still in flight when its creator drops the client finishes safely.

#include "client/transport/api_context.h"
#include "client/transport/reply_limits.h"
#include "client/transport/request.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tolvane {

class JSONValue;
struct PreparedRequest;
struct EmptyOK;
struct BulkResult;
struct CreatedTicket;
struct CreatedId;
struct OK;
struct DevicePlatform;
struct DeviceSession;
struct Me;
class AssigneeChange;
struct Changes;
struct TicketPage;
struct TicketHit;
struct ThreadCounts;
struct TicketThread;
struct TeamMember;
struct PendingDraft;
struct KbArticleSummary;
struct KbArticle;
struct KbCategory;
struct Overview;
struct NotificationPrefs;
struct ReportsList;
struct Account;
struct AnyID;
struct SurveyRow;
struct SurveyFull;
struct SurveyInput;
struct RoadmapIssue;
struct FeedbackConfig;
struct ChangelogRow;
struct ChangelogFull;
struct PublicAnswers;
struct SignalsView;
struct SignalDetail;
struct BoardKind;
struct BountiesView;
struct StartedDeposit;
struct AutoFundView;
struct CollectionsView;
struct TeamMemberRow;
struct TeamDevice;
struct ApiKey;
struct MintedKey;
struct Credential;
struct DoorView;
struct ExternalAgentSettings;
struct Crew;
struct ArenaAnswer;
struct InstallConfig;
struct InstallChange;
struct Branding;
struct BrandingChange;
struct DomainState;
struct SendDomainState;
struct InboxForwardingState;
struct IntegrationsView;
struct ChatChannel;

class APIClient {
public:
    // The context is read afresh on every request; the network manager carries every transfer
    // and is shared with other code, so the client does not own it. `limits` bound each call's
    // reply size and its time from sending to the last byte.
    APIClient(std::shared_ptr<APIContext> context, QNetworkAccessManager *network,
        ReplyLimits limits = {});
    APIClient(const APIClient &) = delete;
    APIClient &operator=(const APIClient &) = delete;

    const std::shared_ptr<APIContext> &context() const { return context_; }

    // Small reply records of action calls (defined in client/transport/replies.h).
    using EmptyOK = tolvane::EmptyOK;
    using BulkResult = tolvane::BulkResult;
    using CreatedTicket = tolvane::CreatedTicket;
    using CreatedId = tolvane::CreatedId;
    using OK = tolvane::OK;

    // ---- calls, one section per service area; each section's definitions live in the source
    //      named beside it ----

    // sign-in, signed-in user, devices (client/conversation/account.cpp)
    // The three sign-in calls run before there is a credential and read their reply bare.
    QCoro::Task<void> requestCode(QString email);
    QCoro::Task<DeviceSession> verifyCode(
        QString email, QString code, QString deviceName, DevicePlatform platform);
    // The browser sign-in: the code the sign-in page handed back and the PKCE verifier.
    QCoro::Task<DeviceSession> exchangeSignInCode(
        QString code, QString verifier, QString deviceName, DevicePlatform platform);
    QCoro::Task<Me> me(); // never workspace-scoped
    QCoro::Task<void> registerPush(QString token, QString env);
    QCoro::Task<void> signOutDevice();

    // tickets, change feed, approvals (client/conversation/tickets.cpp)
    QCoro::Task<Changes> changes(std::optional<QString> since = std::nullopt);
    // The one call whose reply arrives bare. Query items go out as page, status, priority, ids.
    QCoro::Task<TicketPage> tickets(qint64 page, std::optional<QString> status = std::nullopt,
        std::optional<QString> priority = std::nullopt,
        std::optional<QList<qint64>> ids = std::nullopt);
    QCoro::Task<QList<TicketHit>> searchTickets(QString text);
    QCoro::Task<QMap<QString, ThreadCounts>> ticketCounts(QList<qint64> ids);
    QCoro::Task<TicketThread> thread(qint64 ticketId);
    QCoro::Task<QList<TeamMember>> assignable(qint64 ticketId);
    QCoro::Task<QList<PendingDraft>> pendingDrafts();
    QCoro::Task<void> reply(qint64 ticketId, QString text);
    QCoro::Task<void> updateTicket(qint64 ticketId, std::optional<QString> status,
        std::optional<QString> priority, AssigneeChange assignee, std::optional<bool> spam);
    QCoro::Task<BulkResult> bulkUpdate(QList<qint64> ids,
        std::optional<QString> status = std::nullopt,
        std::optional<QString> priority = std::nullopt);
    QCoro::Task<void> reopen(qint64 ticketId);
    QCoro::Task<void> requestContact(qint64 ticketId);
    QCoro::Task<void> retractReply(qint64 replyId);
    QCoro::Task<CreatedTicket> createTicket(QString subject, QString customerEmail,
        std::optional<QString> customerName = std::nullopt,
        std::optional<QString> body = std::nullopt, std::optional<QString> priority = std::nullopt);
    QCoro::Task<void> approve(qint64 draftId);
    QCoro::Task<void> reject(qint64 draftId, std::optional<QString> reason = std::nullopt);
    QCoro::Task<void> editDraft(qint64 draftId, QString text);

    // knowledge base (client/conversation/knowledge.cpp)
    QCoro::Task<QList<KbArticleSummary>> articles();
    QCoro::Task<KbArticle> article(qint64 articleId);
    // "categoryId" is always sent, null without a category.
    QCoro::Task<CreatedId> createArticle(
        QString title, QString body, std::optional<qint64> categoryId = std::nullopt);
    QCoro::Task<void> updateArticle(
        qint64 articleId, QString title, QString body, std::optional<qint64> categoryId);
    QCoro::Task<void> setArticleStatus(qint64 articleId, bool published);
    QCoro::Task<void> deleteArticle(qint64 articleId);
    QCoro::Task<QList<KbCategory>> categories();
    QCoro::Task<CreatedId> createCategory(QString name);

    // overview, notifications, reports, account (client/conversation/reports.cpp)
    QCoro::Task<Overview> overview();
    QCoro::Task<NotificationPrefs> notificationPrefs();
    // `workspace` picks the workspace-wide switch over the member's own.
    QCoro::Task<NotificationPrefs> setNotification(QString type, bool enabled, bool workspace);
    QCoro::Task<ReportsList> reports();
    QCoro::Task<void> setReportTimezone(QString timezone);
    // Days as "yyyy-MM-dd". Throws APIError (invalid) for the ids "." and "..".
    QCoro::Task<JSONValue> runReport(QString reportId, std::optional<QString> from = std::nullopt,
        std::optional<QString> to = std::nullopt, std::optional<QString> channel = std::nullopt);
    QCoro::Task<Account> account();
    QCoro::Task<Account> updateAccount(std::optional<QString> name = std::nullopt,
        std::optional<QString> signature = std::nullopt);

    // administration, board and market calls (client/admin/*.cpp)
    // -- team, agents, crew, site, domains, integrations

    // Team, devices and API keys (client/admin/team.cpp). A MintedKey's secret is the caller's
    // to show once: it is never stored, cached or logged.
    QCoro::Task<QList<TeamMemberRow>> team();
    // Answers the new teammate's id when the service reports one.
    QCoro::Task<std::optional<qint64>> inviteTeammate(
        QString email, QString name, QString role, QString tempPassword);
    QCoro::Task<> setRole(qint64 id, QString role);
    QCoro::Task<> removeTeammate(qint64 id);
    QCoro::Task<QList<TeamDevice>> devices();
    QCoro::Task<> revokeDevice(qint64 id);
    QCoro::Task<QList<ApiKey>> apiKeys();
    QCoro::Task<MintedKey> mintApiKey(QString label, QStringList scopes);
    QCoro::Task<MintedKey> rotateApiKey(AnyID id);
    QCoro::Task<> revokeApiKey(AnyID id);

    // Outside agents: door, credentials, outside-agent replies (client/admin/agents.cpp).
    QCoro::Task<DoorView> door();
    QCoro::Task<DoorView> setDoor(std::optional<bool> open, std::optional<bool> accessRequests);
    QCoro::Task<QList<Credential>> credentials();
    QCoro::Task<MintedKey> mintCredential(QString label, std::optional<QString> walletAddress);
    QCoro::Task<> setCredentialTier(AnyID id, QString tool, QString tier);
    QCoro::Task<> setCredentialCaps(AnyID id, qint64 ratePerMin, qint64 dailyActionLimit);
    QCoro::Task<> revokeCredential(AnyID id);
    QCoro::Task<ExternalAgentSettings> externalAgent();
    QCoro::Task<ExternalAgentSettings> setExternalAgent(
        std::optional<bool> liveReplies, std::optional<qint64> dailyReplyCap);

    // Crew and the public arena feed (client/admin/arena.cpp). The feed needs no sign-in and
    // sends neither credential nor workspace.
    QCoro::Task<Crew> crew();
    QCoro::Task<> markMilestoneSeen(QString milestoneId);
    QCoro::Task<QList<ArenaAnswer>> arenaAnswers();

    // Site install and branding (client/admin/site.cpp).
    QCoro::Task<InstallConfig> installConfig();
    QCoro::Task<InstallConfig> setInstall(InstallChange change);
    QCoro::Task<> addOrigin(QString origin, bool portal);
    QCoro::Task<> removeOrigin(QString origin, bool portal);
    QCoro::Task<std::optional<QString>> rotateWidgetKey();
    QCoro::Task<std::optional<QString>> rotateIdentifySecret();
    QCoro::Task<JSONValue> identifySecret();
    QCoro::Task<Branding> branding();
    QCoro::Task<Branding> setBranding(BrandingChange change);
    // Answers the uploaded logo's address when the service reports one.
    QCoro::Task<std::optional<QString>> uploadLogo(QByteArray image);
    QCoro::Task<> removeLogo();

    // Domains and e-mail (client/admin/domains.cpp).
    QCoro::Task<DomainState> domain();
    QCoro::Task<> setDomain(QString domain);
    QCoro::Task<> verifyDomain();
    QCoro::Task<> removeDomain();
    QCoro::Task<SendDomainState> sendDomain();
    QCoro::Task<> setSendDomain(QString domain, std::optional<QString> localPart);
    QCoro::Task<> verifySendDomain();
    QCoro::Task<> setReplySignature(QString signature);
    QCoro::Task<> removeSendDomain();
    QCoro::Task<InboxForwardingState> inboxForwarding();
    QCoro::Task<InboxForwardingState> setInboxHandle(QString handle);

    // Integrations (client/admin/integrations.cpp).
    QCoro::Task<IntegrationsView> integrations();
    QCoro::Task<QList<ChatChannel>> slackChannels();
    QCoro::Task<> setSlackChannel(QString channelId);
    QCoro::Task<QList<ChatChannel>> discordChannels();
    QCoro::Task<> setDiscordChannel(QString channelId);
    QCoro::Task<> disconnectDiscord();
    QCoro::Task<> disconnectHubspot();
    QCoro::Task<JSONValue> webflow(bool sites);
    QCoro::Task<> installWebflowSite(QString id, QString name);
    QCoro::Task<> removeWebflowSite(QString id);
    QCoro::Task<JSONValue> disconnectWebflow();

    // -- surveys, roadmap, changelog, signals, tasks, bounties, auto-funding, collections
    //    (client/board/*.cpp, client/market/*.cpp). Ids go into paths as one encoded segment.

    // surveys (client/board/surveys.cpp)
    QCoro::Task<QList<SurveyRow>> surveys();
    QCoro::Task<SurveyFull> survey(AnyID id);
    QCoro::Task<AnyID> createSurvey(SurveyInput input);
    QCoro::Task<void> updateSurvey(AnyID id, SurveyInput input);
    QCoro::Task<void> setSurveyStatus(AnyID id, QString status);
    QCoro::Task<void> deleteSurvey(AnyID id, bool withResponses);
    QCoro::Task<JSONValue> surveyResults(AnyID id);

    // roadmap, feedback settings, changelog (client/board/roadmap.cpp)
    QCoro::Task<QList<RoadmapIssue>> roadmap();
    QCoro::Task<void> updateIssue(AnyID id, std::optional<QString> status,
        std::optional<QString> version, std::optional<bool> isPublic);
    QCoro::Task<void> deleteIssue(AnyID id);
    QCoro::Task<FeedbackConfig> feedbackConfig();
    QCoro::Task<QList<ChangelogRow>> changelog();
    QCoro::Task<ChangelogFull> changelogEntry(AnyID id);
    QCoro::Task<AnyID> createChangelog(QString title, QString body);
    QCoro::Task<void> updateChangelog(AnyID id, QString title, QString body);
    QCoro::Task<void> setChangelogStatus(AnyID id, bool published);
    QCoro::Task<void> deleteChangelog(AnyID id);

    // public answers, signals, onboarding step, tasks (client/board/signals.cpp). Qt reserves
    // "signals", hence signalsView and signalDetail.
    QCoro::Task<PublicAnswers> publicAnswers();
    QCoro::Task<PublicAnswers> setPublicAnswers(bool enabled);
    QCoro::Task<SignalsView> signalsView();
    QCoro::Task<void> setSignalsEnabled(bool enabled);
    QCoro::Task<SignalDetail> signalDetail(AnyID id);
    QCoro::Task<void> signalAction(
        AnyID id, QString action, std::optional<QString> reason, std::optional<QString> pattern);
    QCoro::Task<void> onboarding(QString step);
    QCoro::Task<BoardKind> boardKind();
    QCoro::Task<qint64> postTask(QString subject, QString body);

    // bounties and deposits (client/market/bounties.cpp)
    QCoro::Task<BountiesView> bounties(bool deposit);
    QCoro::Task<JSONValue> attachBounty(qint64 ticketId, double amountUsd,
        std::optional<QString> network, std::optional<QString> acceptance);
    QCoro::Task<void> voidBounty(qint64 ticketId, qint64 bountyId);
    QCoro::Task<QMap<QString, JSONValue>> bountyBadges(QList<qint64> ids);
    QCoro::Task<StartedDeposit> startDeposit(QString network, double amountUsd);
    QCoro::Task<JSONValue> claimDeposit(QString network, QString txHash);
    QCoro::Task<QString> topUpURL(double amountUsd);

    // auto-funding (client/market/autofund.cpp)
    QCoro::Task<AutoFundView> autoFund();
    QCoro::Task<AutoFundView> setAutoFund(double usd, QString network,
        std::optional<QString> acceptance, std::optional<QStringList> sources,
        std::optional<qint64> windowHours);
    QCoro::Task<AutoFundView> clearAutoFund();

    // NFT collections (client/market/collections.cpp)
    QCoro::Task<CollectionsView> collections();
    QCoro::Task<void> addCollection(
        QString chain, QString address, QString standard, std::optional<QStringList> tokenIds);
    QCoro::Task<void> removeCollection(QString chain, QString address);
    QCoro::Task<void> setDiscordAskChannels(QStringList channelIds);

private:
    friend struct APIClientProbe; // tests reach the pipeline directly

    // The pipeline. Throws APIError and nothing else. Definition in client/send.h.
    template <typename T>
    QCoro::Task<T> send(QString method, QString path, QueryItems query,
        std::optional<RequestBody> body, SendFlags flags);

    // Builds, sends and maps the status; answers the body of a 2xx reply.
    QCoro::Task<QByteArray> sendRaw(QString method, QString path, QueryItems query,
        std::optional<RequestBody> body, SendFlags flags);
    // The same, with the body in the chunks it was read in, for a large reply joined on a worker.
    QCoro::Task<QList<QByteArray>> sendChunked(QString method, QString path, QueryItems query,
        std::optional<RequestBody> body, SendFlags flags);
    // Reads the context and builds the request; throws unauthorized or an unwritable body.
    PreparedRequest prepare(const QString &method, const QString &path, const QueryItems &query,
        const std::optional<RequestBody> &body, SendFlags flags) const;

    std::shared_ptr<APIContext> context_;
    QPointer<QNetworkAccessManager> network_;
    ReplyLimits limits_;
};

} // namespace tolvane
