// The roadmap's and the error signals' writes, and one signal group with its tickets. What a
// write changes shows in the next read of the roadmap or the signals.

#include "tools/dev-service/dev_calls.h"

namespace tolvane::dev {

namespace {

// The board's counts follow the roadmap.
void recountBoard(WorkspaceData &data)
{
    // Counts from scratch instead of adjusting, so it is right after any change to the list,
    // whatever the status was before.
    data.board.totalIssues = data.roadmap.size();
    data.board.openIssues = 0;
    for (const RoadmapIssue &issue : std::as_const(data.roadmap))
        data.board.openIssues += issue.status == u"open";
}

// Once a path names a roadmap item this gives a reply in every case: an unknown id and a method
// other than DELETE or PATCH both answer not found.
std::optional<Reply> roadmapItemCall(Call &call, const QString &id)
{
    WorkspaceData &data = call.data;
    for (qsizetype i = 0; i < data.roadmap.size(); ++i) {
        RoadmapIssue &issue = data.roadmap[i];
        if (issue.id.value != id)
            continue;
        if (call.isMethod("DELETE")) {
            // Removing the entry ends the life of what `issue` refers to and shifts the later
            // indexes, so the loop must be left at once.
            data.roadmap.removeAt(i);
            recountBoard(data);
            return ok();
        }
        if (!call.isMethod("PATCH"))
            return notFound();
        const QJsonObject body = call.body();
        // Fields absent from the body keep their values. The status goes first because it alone
        // can be refused, and at that point nothing has been changed.
        if (body.contains(QStringLiteral("status"))) {
            const QString status = body.value(QStringLiteral("status")).toString();
            if (status.isEmpty())
                return invalid(QStringLiteral("A status is needed."));
            issue.status = status;
            // The first shipping time is kept: an issue reopened and shipped again does not get a
            // new one.
            if (status == u"shipped" && !issue.shippedAt)
                issue.shippedAt = call.now;
        }
        if (body.contains(QStringLiteral("version")))
            issue.version = body.value(QStringLiteral("version")).toString();
        if (body.contains(QStringLiteral("isPublic")))
            issue.isPublic = body.value(QStringLiteral("isPublic")).toBool();
        recountBoard(data);
        return ok();
    }
    return notFound();
}

// Reading a group needs no special right; changing it needs `canManage`, which is checked before
// the action is read.
std::optional<Reply> signalItemCall(Call &call, const QString &id)
{
    WorkspaceData &data = call.data;
    for (SignalGroup &group : data.signalsView.groups) {
        if (group.id.value != id)
            continue;
        if (call.isMethod("GET")) {
            SignalDetail detail{group, data.signalTickets.value(id)};
            return enveloped(json::encode(detail));
        }
        if (!call.isMethod("POST"))
            return notFound();
        if (!data.signalsView.canManage)
            return failure(403, "forbidden", QStringLiteral("Only an admin can change signals."));
        // The action is a verb and the stored status its result: `reopen` stores `open`. An
        // unknown action leaves the group untouched.
        const QString action = call.body().value(QStringLiteral("action")).toString();
        if (action == u"resolve")
            group.status = QStringLiteral("resolved");
        else if (action == u"mute")
            group.status = QStringLiteral("muted");
        else if (action == u"reopen")
            group.status = QStringLiteral("open");
        else if (action == u"ignore")
            group.status = QStringLiteral("ignored");
        else
            return invalid(QStringLiteral("Unknown action."));
        return ok();
    }
    return notFound();
}

} // namespace

// Paths with a second segment go to the item functions, which answer whatever the method. A bare
// `signals` is taken for PATCH alone, so a GET of the list passes on to the later areas.
std::optional<Reply> roadmapSignalsCall(Call &call)
{
    const QStringList &path = call.path;
    if (path.size() == 2 && path.first() == u"roadmap")
        return roadmapItemCall(call, path.at(1));
    if (path.size() == 2 && path.first() == u"signals")
        return signalItemCall(call, path.at(1));
    if (path.size() == 1 && path.first() == u"signals" && call.isMethod("PATCH")) {
        if (!call.data.signalsView.canManage)
            return failure(403, "forbidden", QStringLiteral("Only an admin can change this."));
        // A body without `enabled`, or with a value that is not a boolean, reads as false.
        call.data.signalsView.enabled = call.body().value(QStringLiteral("enabled")).toBool();
        return ok();
    }
    return std::nullopt;
}

} // namespace tolvane::dev
