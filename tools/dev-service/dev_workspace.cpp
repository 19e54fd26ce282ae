// The workspace's reads (its team, settings, crew and feedback board) and the crew's
// acknowledgement of a milestone.

#include "tools/dev-service/dev_calls.h"

namespace tolvane::dev {

// Answers paths of one part from the workspace's data and changes nothing. None leaves the call
// unanswered here.
std::optional<Reply> workspaceRead(const Call &call)
{
    // Paths such as "team" are also written to with POST; without this test such a write would get
    // the list as its answer and change nothing.
    if (!call.isMethod("GET"))
        return std::nullopt;
    const WorkspaceData &data = call.data;
    const QStringList &path = call.path;
    // Longer paths, such as "team/devices", share a first word with these areas but are not
    // theirs.
    if (path.size() == 1) {
        const QString &area = path.first();
        if (area == QLatin1String("team"))
            return enveloped(json::encode(data.team));
        if (area == QLatin1String("inbox-forwarding"))
            return enveloped(json::encode(data.forwarding));
        if (area == QLatin1String("install"))
            return enveloped(json::encode(data.install));
        if (area == QLatin1String("integrations"))
            return enveloped(json::encode(data.integrations));
        if (area == QLatin1String("crew"))
            return enveloped(json::encode(data.crew));
        if (area == QLatin1String("reports"))
            return enveloped(json::encode(data.reports));
        if (area == QLatin1String("roadmap"))
            return enveloped(json::encode(data.roadmap));
        if (area == QLatin1String("feedback-config"))
            return enveloped(json::encode(data.board));
        if (area == QLatin1String("changelog"))
            return enveloped(json::encode(data.changelog));
        if (area == QLatin1String("surveys"))
            return enveloped(json::encode(data.surveys));
        if (area == QLatin1String("signals"))
            return enveloped(json::encode(data.signalsView));
        return std::nullopt;
    }
    return std::nullopt;
}

// Marks one milestone as seen, found by the "milestoneId" of the body. Doing it again succeeds and
// changes nothing.
std::optional<Reply> crewCall(Call &call)
{
    if (!call.is("POST", {"crew", "seen"}))
        return std::nullopt;
    const QString id = call.body().value(QStringLiteral("milestoneId")).toString();
    // Taken by reference, so the mark lands in the workspace's own data and the next read of the
    // crew shows it.
    for (CrewMilestone &milestone : call.data.crew.milestones) {
        if (milestone.id == id) {
            milestone.seen = true;
            return ok();
        }
    }
    // Reached when no milestone has the id, also when the body names none.
    return notFound();
}

} // namespace tolvane::dev
