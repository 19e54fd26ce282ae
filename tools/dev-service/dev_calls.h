#pragma once

// The development service's calls, one source per area of the service: the conversation
// (tickets, replies, drafts, the change feed; dev_conversation.cpp), the bounty market
// (dev_bounties.cpp), the workspace's settings and board (dev_workspace.cpp; the roadmap's and
// signals' writes in dev_roadmap_signals.cpp) and its knowledge
// base with the public help board (dev_knowledge.cpp).
// `DevService` (dev_service.cpp) answers the sign-in and the member's own calls, checks the
// credential and the workspace, and hands every other call to the areas; an area answers none
// for a path that is not its own.

#include "tools/dev-service/dev_data.h"
#include "tools/fake-service/fake_service.h"

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <optional>

namespace tolvane::dev {

using Request = test::FakeService::Request;
using Reply = test::FakeService::Reply;

// One call in a workspace.
struct Call {
    const Request &request;
    QStringList path; // the decoded segments after "/api/v1/app/"
    WorkspaceData &data;
    const Person &member; // who makes the call
    QString now;          // when it arrived, as the service writes times

    bool is(const char *method, const QStringList &expected) const;
    bool isMethod(const char *method) const;
    // The body's JSON object; an empty one when the body is not an object.
    QJsonObject body() const;
};

// {"data": value}, the usual reply.
Reply enveloped(const QJsonValue &value, int status = 200);
// The value itself, for the calls that are not enveloped.
Reply bare(const QJsonValue &value);
// {"data": {"ok": true}}
Reply ok();
Reply failure(int status, const char *code, const QString &message);
Reply notFound();
// 422: the request was understood but its values were refused.
Reply invalid(const QString &message);
// 409: the thing is not in a state that allows it.
Reply conflict(const QString &message);

// The path's segments after the leading "/", each decoded.
QStringList pathSegments(const QString &path);
std::optional<qint64> wholeNumber(const QString &text);

std::optional<Reply> conversationCall(Call &call);
// For a creating POST of a ticket: makes a teammate's ticket just like the one the call asks for
// (subject, address, priority, first message) but with a customer name, as if made elsewhere at
// the same moment. Its id; none when the call's ticket would be refused.
std::optional<qint64> conversationLookAlike(Call &call);
std::optional<Reply> bountyCall(Call &call);
std::optional<Reply> workspaceRead(const Call &call);
// The admin settings' reads and writes: agents, API keys, install, domains, e-mail,
// integrations, auto-funding and collections (dev_admin.cpp).
std::optional<Reply> adminCall(Call &call);
// The settings pages' reads and writes (dev_settings.cpp).
std::optional<Reply> settingsCall(Call &call);
// The roadmap's and the error signals' writes, and a signal's detail (dev_roadmap_signals.cpp).
std::optional<Reply> roadmapSignalsCall(Call &call);
// The crew's one write: marking a milestone as seen (dev_workspace.cpp).
std::optional<Reply> crewCall(Call &call);
// One changelog entry and one survey with its results, and the changelog's and surveys' writes
// (dev_board_writes.cpp); the lists themselves are read by `workspaceRead`.
std::optional<Reply> boardWritesCall(Call &call);
// The knowledge base's reads and writes (dev_knowledge.cpp).
std::optional<Reply> knowledgeCall(Call &call);
// The public help board on the web host: its index page, an article's page and its markdown
// (dev_knowledge.cpp). `rest` is the path after "/board/tolvane/kb".
Reply helpBoardPage(const QStringList &rest);
// Runs a listed report over the days asked for; sets the report time zone (dev_reports.cpp).
std::optional<Reply> reportCall(Call &call);
// GET /api/v1/changes, outside "/api/v1/app/".
Reply changesCall(const WorkspaceData &data, const Request &request);

} // namespace tolvane::dev
