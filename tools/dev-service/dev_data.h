#pragma once

// The development service's world: one signed-in member in two invented workspaces, each with a
// team, tickets with their conversations, drafts waiting for approval, a few articles, the
// feedback board and the settings the get-started checklist reads. Everything is held in the
// client's own records, so what the service sends is what the client reads.

#include "client/admin/agents.h"
#include "client/admin/crew.h"
#include "client/admin/domains.h"
#include "client/admin/integrations.h"
#include "client/admin/site.h"
#include "client/admin/team.h"
#include "client/board/roadmap.h"
#include "client/board/signals.h"
#include "client/board/surveys.h"
#include "client/conversation/account.h"
#include "client/conversation/knowledge.h"
#include "client/conversation/reports.h"
#include "client/conversation/tickets.h"
#include "client/market/autofund.h"
#include "client/market/bounties.h"
#include "client/market/collections.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>

namespace tolvane::dev {

struct TicketRecord {
    Ticket ticket;
    QList<TimelineEntry> timeline; // oldest first; drafts waiting have draftStatus "draft"
    quint64 changedAt = 0;         // the workspace's change counter at the last change
};

// A bounty an administrator put on a ticket for outside agents to answer. Open until withdrawn,
// which gives the amount back to its network's credit, or until an outside agent's answer is
// approved, which pays it: a paid bounty can no longer be withdrawn.
struct BountyRecord {
    qint64 id = 0;
    qint64 ticketId = 0;
    double amountUsd = 0;
    QString network;
    QString acceptance; // what an answer must do to be paid
    QString createdAt;
    bool paid = false;
};

// What a survey holds beyond its row of the list: its questions and the results the service
// sends for it (any JSON shape the results reader accepts).
struct SurveyDetail {
    QString question;
    std::optional<QString> followUp;
    std::optional<QList<SurveyQuestion>> questions;
    QJsonValue results;
};

// The admin settings pages' world (dev_admin.cpp): outside agents, API keys, the custom and the
// sending domain, the auto-fund rule, NFT collections and the chat services' channels.
struct AdminSettings {
    DoorView door;
    ExternalAgentSettings externalAgent;
    QList<Credential> credentials;
    QList<ApiKey> apiKeys;
    DomainState domain;
    SendDomainState sendDomain;
    CollectionsView collections;
    QList<ChatChannel> slackChannels;
    QList<ChatChannel> discordChannels;
    qint64 minted = 0; // secrets minted so far, so that each one differs
};

struct WorkspaceData {
    Workspace workspace;
    QList<TeamMemberRow> team;
    QList<TicketRecord> tickets;
    QList<KbCategory> categories;
    QList<KbArticle> articles;
    QList<RoadmapIssue> roadmap;
    FeedbackConfig board;
    QList<ChangelogRow> changelog;
    QList<SurveyRow> surveys;
    // The changelog's whole bodies and the surveys' details, by id text; the lists above are what
    // the list calls send (dev_board_writes.cpp keeps both in step).
    QMap<QString, QString> changelogBodies;
    QMap<QString, SurveyDetail> surveyDetails;
    SignalsView signalsView;
    QHash<QString, QList<SignalDetail::LinkedTicket>> signalTickets; // by a group's id text
    InboxForwardingState forwarding;
    InstallConfig install;
    IntegrationsView integrations;
    Crew crew;
    ReportsList reports;
    BountyCredit credit; // `balanceUsd` is the sum of `byNetwork`
    QList<BountyRecord> bounties;
    AdminSettings admin;
    // USDC deposits: where to send on each network, the deposits started (one per network) and
    // the standing auto-funding rule.
    DepositInfo deposit;
    QMap<QString, StartedDeposit> deposits;
    std::optional<AutoFundConfig> autoFund;
    // The settings pages' records (dev_settings.cpp).
    Branding branding;
    PublicAnswers publicAnswers;
    QList<TeamDevice> devices;
    Account account;
    NotificationPrefs notifications;
    quint64 changes = 0; // counts every change; the change feed's cursor is "c" + this
    qint64 nextId = 1000;

    TicketRecord *ticket(qint64 id);
    // The draft waiting for approval with this id, and its ticket.
    std::pair<TicketRecord *, TimelineEntry *> draft(qint64 id);
    // The drafts waiting, newest first.
    QList<PendingDraft> pendingDrafts() const;
    // Records a change of the ticket: it moves up the change feed and its `updatedAt` is `now`.
    void touch(TicketRecord &record, const QString &now);
    // The ticket's open bounty.
    BountyRecord *bounty(qint64 ticketId);
    // The balance of `network`, absent when the workspace holds no credit there.
    NetworkBalance *balance(const QString &network);
    // Adds `amountUsd` (negative: takes it) to the network's balance and the total.
    void addCredit(NetworkBalance &balance, double amountUsd);
};

struct DevData {
    Me me;
    QMap<qint64, WorkspaceData> workspaces;
    // The public feed of settled bounty rounds, as the service sends it.
    QJsonObject arenaFeed;

    // The seeded world, with times counted back from `now`.
    static DevData seeded(const QDateTime &now);
};

// Seeds the admin settings of `data`: `paid` gives a workspace on a paid plan with every setting
// in use; otherwise a free one, whose HubSpot and Webflow values are malformed.
void seedAdmin(WorkspaceData &data, bool paid, const QDateTime &now);
// The settings pages' records of a workspace as `member` on `device` finds them
// (dev_settings.cpp).
void seedSettings(
    WorkspaceData &data, const Person &member, const Device &device, const QDateTime &now);

// Adds two open tickets to `data`, the newest of all: a customer's e-mail of about 25,000
// characters whose lines end in numbers, and its twin whose spaces are all no-break spaces.
void seedLongMails(WorkspaceData &data, const QDateTime &now);

// One article of the public help board: the board lists its title under its slug and serves its
// markdown.
struct HelpBoardArticle {
    QString slug;
    QString title;
    QString markdown;
};

// The help board's articles in page order: the guides the application links to, among others.
const QList<HelpBoardArticle> &helpBoard();

// `time` as the service writes it: ISO-8601 in UTC with milliseconds.
// The install page's snippets as the hosted service writes them: the widget's script for the
// widget key, the help centre's and the changelog's embeds for the board.
void setInstallSnippets(InstallConfig &install);

QString isoTime(const QDateTime &time);

} // namespace tolvane::dev
