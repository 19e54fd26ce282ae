// The settings pages' calls: the workspace's branding, logo and public answers, the team's
// roles, invitations and removals, the devices signed in, the member's account and their
// notification switches.

#include "tools/dev-service/dev_calls.h"

namespace tolvane::dev {

namespace {

// Copies one way, from the branding to the workspace's record, so each branding write runs it
// after its changes; otherwise the record would still give the old name, color or logo. A logo
// taken away becomes absent here too.
void settingsSyncWorkspace(WorkspaceData &data)
{
    // The member's record names the workspace as its branding does.
    data.workspace.name = data.branding.name;
    data.workspace.logoUrl = data.branding.logoUrl;
    data.workspace.brandColor = data.branding.brandColor;
}

QJsonObject settingsSwitches(const QMap<QString, bool> &map)
{
    QJsonObject out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Both the read and the write of the switches answer with this, so a caller sees the whole set
// after changing one switch.
QJsonObject settingsPrefs(const NotificationPrefs &prefs)
{
    return QJsonObject{{QStringLiteral("agentPrefs"), settingsSwitches(prefs.agentPrefs)},
        {QStringLiteral("tenantPrefs"), settingsSwitches(prefs.tenantPrefs)},
        {QStringLiteral("isAdmin"), prefs.isAdmin}};
}

} // namespace

// Reads the workspace's record and its team, so both must be filled before this runs. It replaces
// the device list and the account instead of adding to them.
void seedSettings(
    WorkspaceData &data, const Person &member, const Device &device, const QDateTime &now)
{
    // Here the values go from the workspace to the branding, the other way round from
    // settingsSyncWorkspace(). A workspace without a color of its own gets #6366F1, and the last
    // value is false only on the "free" plan.
    data.branding = Branding{data.workspace.brandColor.value_or(QStringLiteral("#6366F1")),
        data.workspace.logoUrl, data.workspace.name, data.workspace.slug, false, true,
        data.workspace.plan != QLatin1String("free")};
    data.publicAnswers = PublicAnswers{true, data.workspace.slug};
    TeamDevice own;
    own.id = device.id;
    own.name = device.name;
    own.platform = device.platform;
    own.appVersion = device.appVersion;
    own.lastSeenAt = device.lastSeenAt;
    own.createdAt = device.createdAt;
    own.agentId = member.id;
    own.agentName = member.name;
    own.agentEmail = member.email;
    data.devices = {own};
    // The second row of the team gets a phone as well, so the list shows a device that is not the
    // member's own. A team of one has no such row, and at(1) needs one.
    if (data.team.size() > 1) {
        const TeamMemberRow &other = data.team.at(1);
        TeamDevice phone;
        // Made from the signed-in device's id and the workspace's: device 5 in workspace 2 gives
        // 107, in workspace 3 gives 108.
        phone.id = device.id + 100 + data.workspace.id;
        phone.name = other.name + QStringLiteral("'s phone");
        phone.platform = QStringLiteral("ios");
        phone.appVersion = QStringLiteral("2.4");
        // Counted back from the given moment, three hours here and thirty days below, so a fixed
        // `now` gives the same times on every run.
        phone.lastSeenAt = isoTime(now.addSecs(-3 * 3600));
        phone.createdAt = isoTime(now.addDays(-30));
        phone.agentId = other.id;
        phone.agentName = other.name;
        phone.agentEmail = other.email;
        data.devices.append(phone);
    }
    // The signature is put together once, as "name, workspace"; renaming the workspace later does
    // not change it.
    data.account = Account{member.id, member.name, member.email, member.role,
        member.name + QStringLiteral(", ") + data.workspace.name, std::nullopt};
    data.notifications.agentPrefs
        = {{QStringLiteral("newTicket"), true}, {QStringLiteral("customerReplied"), true},
            {QStringLiteral("assignedToYou"), true}, {QStringLiteral("approvalNeeded"), false}};
    data.notifications.tenantPrefs = {{QStringLiteral("newTicket"), true}};
    // Decides later whether a change to the workspace's switches is accepted or refused with 403.
    data.notifications.isAdmin = member.isAdmin();
}

// Tries the calls one after another and changes `call.data` in place, so the next read shows the
// write. None means that no call here matched, which differs from notFound(), an answer in its own
// right.
std::optional<Reply> settingsCall(Call &call)
{
    WorkspaceData &data = call.data;
    const QStringList &path = call.path;
    const QJsonObject body = call.body();

    if (call.is("GET", {"branding"}))
        return enveloped(json::encode(data.branding));
    // Only the keys present in the body are changed; a body with just "brandColor" leaves the name
    // and the switches as they were.
    if (call.is("PATCH", {"branding"})) {
        if (body.contains(QStringLiteral("brandColor")))
            data.branding.brandColor = body.value(QStringLiteral("brandColor")).toString();
        if (body.contains(QStringLiteral("name"))) {
            // Trimmed for the test only: "   " is refused, while " Acme " is kept with its spaces.
            const QString name = body.value(QStringLiteral("name")).toString();
            if (name.trimmed().isEmpty())
                return invalid(QStringLiteral("The workspace needs a name."));
            data.branding.name = name;
        }
        if (body.contains(QStringLiteral("fullWhiteLabel"))) {
            // Refused whenever the key is present on a plan without white label, even when its
            // value is false.
            if (!data.branding.whiteLabelAllowed)
                return failure(
                    403, "plan", QStringLiteral("White label is part of Pro and above."));
            data.branding.fullWhiteLabel = body.value(QStringLiteral("fullWhiteLabel")).toBool();
        }
        if (body.contains(QStringLiteral("aiAutoDraft")))
            data.branding.aiAutoDraftEnabled = body.value(QStringLiteral("aiAutoDraft")).toBool();
        settingsSyncWorkspace(data);
        return enveloped(json::encode(data.branding));
    }
    if (call.is("POST", {"branding", "logo"})) {
        // The decoded bytes serve only for this test and are then dropped. Decoding skips
        // characters outside the alphabet, so a missing key, "" and "!!!" all come out empty and
        // are refused.
        if (QByteArray::fromBase64(body.value(QStringLiteral("base64")).toString().toLatin1())
                .isEmpty())
            return invalid(QStringLiteral("That file is empty."));
        // The development service keeps no files: every logo is the same picture's address.
        data.branding.logoUrl
            = QStringLiteral("https://tolvane.test/logos/%1.png").arg(data.workspace.slug);
        settingsSyncWorkspace(data);
        return enveloped(QJsonObject{{QStringLiteral("logoUrl"), *data.branding.logoUrl}});
    }
    if (call.is("DELETE", {"branding", "logo"})) {
        // Taking away a logo that is not there succeeds as well.
        data.branding.logoUrl.reset();
        settingsSyncWorkspace(data);
        return ok();
    }
    if (call.is("GET", {"public-answers"}))
        return enveloped(json::encode(data.publicAnswers));
    if (call.is("PATCH", {"public-answers"})) {
        data.publicAnswers.enabled = body.value(QStringLiteral("enabled")).toBool();
        return enveloped(json::encode(data.publicAnswers));
    }

    if (call.is("POST", {"team"})) {
        const QString email = body.value(QStringLiteral("email")).toString();
        for (const TeamMemberRow &member : std::as_const(data.team)) {
            if (member.email.compare(email, Qt::CaseInsensitive) == 0)
                return conflict(QStringLiteral("That address is already on the team."));
        }
        // Takes the current number and moves the counter on: with nextId at 40 the new member is
        // 40 and the next one made is 41.
        const qint64 id = data.nextId++;
        data.team.append({id, body.value(QStringLiteral("name")).toString(), email,
            body.value(QStringLiteral("role")).toString()});
        return enveloped(QJsonObject{{QStringLiteral("agentId"), id}});
    }
    // "team/devices" has the same two parts as "team/ID"; without this exception it would be
    // looked up as a member and answered as not found.
    if (path.size() == 2 && path[0] == QLatin1String("team")
        && path[1] != QLatin1String("devices")) {
        // A part that is no whole number gives none, which matches no row, so "team/abc" ends as
        // not found like an unknown id.
        const std::optional<qint64> id = wholeNumber(path[1]);
        const auto member = std::find_if(data.team.begin(), data.team.end(),
            [&](const TeamMemberRow &row) { return id && row.id == *id; });
        if (member == data.team.end())
            return notFound();
        // Comes before the methods are told apart, so it keeps members from removing themselves as
        // well as from changing their own role.
        if (member->id == call.member.id)
            return conflict(QStringLiteral("You cannot change your own role here."));
        if (call.isMethod("PATCH")) {
            member->role = body.value(QStringLiteral("role")).toString();
            return ok();
        }
        if (call.isMethod("DELETE")) {
            data.team.erase(member);
            return ok();
        }
    }
    if (call.is("GET", {"team", "devices"}))
        return enveloped(json::encode(data.devices));
    if (path.size() == 3 && path[0] == QLatin1String("team") && path[1] == QLatin1String("devices")
        && call.isMethod("DELETE")) {
        // The same lookup as for members; the signed-in device is in this list too and can be
        // removed like the others.
        const std::optional<qint64> id = wholeNumber(path[2]);
        const auto device = std::find_if(data.devices.begin(), data.devices.end(),
            [&](const TeamDevice &row) { return id && row.id == *id; });
        if (device == data.devices.end())
            return notFound();
        data.devices.erase(device);
        return ok();
    }

    if (call.is("GET", {"account"}))
        return enveloped(json::encode(data.account));
    // A key left out keeps its value, while an empty "signature" is stored as an empty one.
    if (call.is("PATCH", {"account"})) {
        if (body.contains(QStringLiteral("name")))
            data.account.name = body.value(QStringLiteral("name")).toString();
        if (body.contains(QStringLiteral("signature")))
            data.account.signature = body.value(QStringLiteral("signature")).toString();
        return enveloped(json::encode(data.account));
    }
    if (call.is("GET", {"notifications"}))
        return enveloped(settingsPrefs(data.notifications));
    if (call.is("PATCH", {"notifications"})) {
        // Any other scope, or none, means the member's own switches, which need no admin.
        const bool workspace
            = body.value(QStringLiteral("scope")).toString() == QLatin1String("workspace");
        if (workspace && !data.notifications.isAdmin)
            return failure(
                403, "forbidden", QStringLiteral("Only admins change the workspace's switches."));
        // A reference, so the insert below changes the stored map and not a copy.
        QMap<QString, bool> &map
            = workspace ? data.notifications.tenantPrefs : data.notifications.agentPrefs;
        // Replaces the switch of that type or adds it when it is new; the type is not checked
        // against a list.
        map.insert(body.value(QStringLiteral("type")).toString(),
            body.value(QStringLiteral("enabled")).toBool());
        return enveloped(settingsPrefs(data.notifications));
    }
    return std::nullopt;
}

} // namespace tolvane::dev
