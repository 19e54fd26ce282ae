// The admin settings pages' calls: the outside agents' door, reply settings and credentials; API
// keys; the site install; the custom domain; e-mail forwarding, the sending domain and the
// signature; the chat services, HubSpot and Webflow; the auto-fund rule; NFT collections.
// Secrets are minted afresh for each call and kept nowhere: the service shows them once.

#include "tools/dev-service/dev_calls.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrlQuery>

#include <cmath>

namespace tolvane::dev {

namespace {

// Bridges Qt's JSON type to the JSONValue in which `integrations.raw` and the blocked origins are
// held, so the code below can build values as plain QJsonObjects and convert them at the moment
// they are stored.
JSONValue adminJson(const QJsonValue &value)
{
    return json::decode<JSONValue>(value);
}

// A new secret: `prefix`, then a part of its own, then the rest. Every secret minted or rotated
// differs in the part its prefix shows, as a hosted service's do, so a rotation shows in the list.
QString adminSecret(AdminSettings &admin, const char *prefix)
{
    // One counter serves agent credentials, API keys, the widget key and the identify secret, so
    // no two of them share a number. It goes up before use: with `minted` at 4, prefix "ag_dev_"
    // gives "ag_dev_000005_" and then the fixed tail. Six digits is the least width, so a longer
    // number is written in full and not cut.
    ++admin.minted;
    // The fixed tail must hold no underscore: adminPrefix() cuts at the last one, and an
    // underscore in the tail would put part of it on show in the list.
    return QString::fromLatin1(prefix)
        + QStringLiteral("%1_7f3a9c2e5b18d4").arg(admin.minted, 6, 10, QLatin1Char('0'));
}

// What the list shows of a secret: up to its last underscore, its own part included.
QString adminPrefix(const QString &secret)
{
    // For "ag_dev_000005_" plus the tail this gives "ag_dev_000005". A string without an
    // underscore comes back whole, since left() with -1 returns everything, so pass only secrets
    // built by adminSecret().
    return secret.left(secret.lastIndexOf(u'_'));
}

// Answers for a new or rotated agent credential or API key. The full secret travels only in this
// reply, as the stored entry gets just the prefix. That prefix is worked out again here from the
// same secret, so the reply and the list agree.
Reply adminMinted(const AnyID &id, const QString &secret)
{
    return enveloped(
        QJsonObject{{QStringLiteral("id"), id.value}, {QStringLiteral("plaintextKey"), secret},
            {QStringLiteral("keyPrefix"), adminPrefix(secret)}});
}

// A plan limit, as the service words it.
Reply adminPlanRefused(const QString &message)
{
    return failure(403, "plan_limit", message);
}

// Like the other area functions here, it returns nullopt for a path it does not handle, so that
// adminCall() can try the next one. A refusal is a Reply too and ends the search.
std::optional<Reply> agentsCall(Call &call)
{
    AdminSettings &admin = call.data.admin;
    const QStringList &path = call.path;
    const QJsonObject body = call.body();
    if (call.is("GET", {"agents", "door"}))
        return enveloped(json::encode(admin.door));
    if (call.is("PATCH", {"agents", "door"})) {
        // Each setting is touched only when its key was sent, so a client can change one without
        // knowing the other. A value that is not a boolean reads as false.
        if (body.contains(QStringLiteral("open")))
            admin.door.door.agentAccessEnabled = body.value(QStringLiteral("open")).toBool();
        if (body.contains(QStringLiteral("accessRequests")))
            admin.door.accessRequests = body.value(QStringLiteral("accessRequests")).toBool();
        return enveloped(json::encode(admin.door));
    }
    if (call.is("GET", {"agents", "external"}))
        return enveloped(json::encode(admin.externalAgent));
    if (call.is("PATCH", {"agents", "external"})) {
        if (body.contains(QStringLiteral("liveReplies")))
            admin.externalAgent.liveReplies = body.value(QStringLiteral("liveReplies")).toBool();
        if (body.contains(QStringLiteral("dailyReplyCap"))) {
            // The fallback of -1 sends a missing number, a string or a fraction such as 1.5 into
            // the range check, which refuses it. Both ends are allowed: 0 and 1000 pass, 1001 does
            // not.
            const qint64 cap = body.value(QStringLiteral("dailyReplyCap")).toInteger(-1);
            if (cap < 0 || cap > 1000)
                return invalid(QStringLiteral("The daily cap is between 0 and 1000."));
            admin.externalAgent.dailyReplyCap = cap;
        }
        return enveloped(json::encode(admin.externalAgent));
    }
    if (call.is("GET", {"agents", "credentials"}))
        return enveloped(json::encode(admin.credentials));
    if (call.is("POST", {"agents", "credentials"})) {
        const QString label = body.value(QStringLiteral("label")).toString();
        // Blanks are trimmed only for this test, and the label is stored as it was sent. The check
        // comes before the secret is minted and the id taken, so a refused request uses up
        // neither.
        if (label.trimmed().isEmpty())
            return invalid(QStringLiteral("A credential needs a label."));
        const QString secret = adminSecret(admin, "ag_dev_");
        Credential credential;
        credential.id = AnyID{QStringLiteral("cred-%1").arg(call.data.nextId++)};
        credential.label = label;
        credential.keyPrefix = adminPrefix(secret);
        if (body.contains(QStringLiteral("walletAddress")))
            credential.walletAddress = body.value(QStringLiteral("walletAddress")).toString();
        credential.status = QStringLiteral("active");
        // These keys also fix what can be changed later: the PATCH below accepts only a tool
        // already in this map, so a credential made here can have its tier changed for tickets and
        // drafts alone.
        credential.permissions = {{QStringLiteral("tickets"), QStringLiteral("read")},
            {QStringLiteral("drafts"), QStringLiteral("draft")}};
        credential.caps = {30, 200};
        admin.credentials.append(credential);
        return adminMinted(credential.id, secret);
    }
    if (path.size() == 3 && path.mid(0, 2) == QStringList{"agents", "credentials"}) {
        // Iterates by reference, because the revocation and the tier change below are written
        // straight into the stored entry.
        for (Credential &credential : admin.credentials) {
            // A revoked credential stays in the list but no longer matches, so revoking it twice
            // or changing its tier afterwards ends in not found.
            if (credential.id.value != path[2] || credential.status != QLatin1String("active"))
                continue;
            if (call.isMethod("DELETE")) {
                credential.status = QStringLiteral("revoked");
                return ok();
            }
            if (call.isMethod("PATCH")) {
                const QString tool = body.value(QStringLiteral("tool")).toString();
                const QString tier = body.value(QStringLiteral("tier")).toString();
                // The tool has to be in this credential's own map, not merely known to some other
                // one. Without that test, operator[] below would quietly add a new permission.
                if (!credential.permissions.contains(tool) || !credentialTiers().contains(tier))
                    return invalid(QStringLiteral("Unknown tool or tier."));
                credential.permissions[tool] = tier;
                return ok();
            }
        }
        // Reached for an unknown or revoked id, and also for an active one called with a method
        // other than DELETE or PATCH.
        return notFound();
    }
    return std::nullopt;
}

// Follows the same pattern as the agent credentials: a refused request mints nothing, a revoked
// key stays listed, and the plaintext goes out once through adminMinted().
std::optional<Reply> apiKeysCall(Call &call)
{
    AdminSettings &admin = call.data.admin;
    const QStringList &path = call.path;
    if (call.is("GET", {"api-keys"}))
        return enveloped(json::encode(admin.apiKeys));
    if (call.is("POST", {"api-keys"})) {
        const QJsonObject body = call.body();
        const QString label = body.value(QStringLiteral("label")).toString();
        QStringList scopes;
        // A missing `scopes`, or one that is not an array, gives an empty list, which the check
        // below refuses. The names themselves are not compared with any list of known scopes.
        for (const QJsonValue &scope : body.value(QStringLiteral("scopes")).toArray())
            scopes.append(scope.toString());
        if (label.trimmed().isEmpty() || scopes.isEmpty())
            return invalid(QStringLiteral("A key needs a label and at least one scope."));
        const QString secret = adminSecret(admin, "tk_dev_");
        ApiKey key;
        key.id = AnyID{QString::number(call.data.nextId++)};
        key.label = label;
        key.keyPrefix = adminPrefix(secret);
        key.scopes = scopes;
        key.status = QStringLiteral("active");
        key.createdAt = call.now;
        admin.apiKeys.append(key);
        return adminMinted(key.id, secret);
    }
    if (path.size() == 2 && path[0] == QLatin1String("api-keys")) {
        for (ApiKey &key : admin.apiKeys) {
            // Only active keys match, so a revoked key can be neither rotated nor revoked again.
            if (key.id.value != path[1] || key.status != QLatin1String("active"))
                continue;
            if (call.isMethod("DELETE")) {
                key.status = QStringLiteral("revoked");
                return ok();
            }
            // A POST to a key's own path rotates it. Id, label, scopes and creation time stay, and
            // only the shown prefix changes, so the entry keeps its place in the list.
            if (call.isMethod("POST")) {
                const QString secret = adminSecret(admin, "tk_dev_");
                key.keyPrefix = adminPrefix(secret);
                return adminMinted(key.id, secret);
            }
        }
        return notFound();
    }
    return std::nullopt;
}

// Covers the install's choices, its two lists of origins and its two secrets. The state sits in
// `data.install`, but the secrets draw on the counter in `data.admin`, so their numbers run on
// from those of the API keys and agent credentials.
std::optional<Reply> installCall(Call &call)
{
    InstallConfig &install = call.data.install;
    const QJsonObject body = call.body();
    if (call.is("PATCH", {"install"})) {
        // Returns false only for a value that was sent and is not in `allowed`. A missing key
        // counts as success and leaves the field alone, which lets the caller chain several
        // choices with || and refuse at the first bad one.
        const auto choice = [&](const char *key, const QStringList &allowed, QString &field) {
            const QString name = QString::fromLatin1(key);
            if (!body.contains(name))
                return true;
            const QString value = body.value(name).toString();
            if (!allowed.contains(value))
                return false;
            field = value;
            return true;
        };
        if (!choice("widgetPosition", {"right", "left"}, install.widgetPosition)
            || !choice("portalThemeMode", {"light", "dark", "auto"}, install.portalThemeMode))
            return invalid(QStringLiteral("That choice is not offered."));
        if (body.contains(QStringLiteral("boardSlug"))) {
            const QString slug = body.value(QStringLiteral("boardSlug")).toString();
            // Only an empty slug or one with a space character is refused. Other characters pass
            // and go into the URL unchanged.
            if (slug.isEmpty() || slug.contains(u' '))
                return invalid(QStringLiteral("A slug is one word without blanks."));
            install.boardSlug = slug;
            // The address is stored and not worked out on reading, so it has to be set together
            // with the slug or the two would drift apart.
            install.boardUrl = QStringLiteral("https://tolvane.test/b/") + slug;
        }
        return enveloped(json::encode(install));
    }
    if (call.is("POST", {"install", "origins"}) || call.is("DELETE", {"install", "origins"})) {
        const QString origin = body.value(QStringLiteral("origin")).toString();
        // Anything other than "portal", a missing `kind` included, means the widget's list of
        // allowed origins.
        const bool portal
            = body.value(QStringLiteral("kind")).toString() == QLatin1String("portal");
        // A reference, so that adding and removing below act on the install itself and not on a
        // copy.
        QStringList &origins = portal ? install.portalEmbedOrigins : install.allowedOrigins;
        if (call.isMethod("DELETE")) {
            // The text must match exactly, because origins are stored as they were sent: one saved
            // with a trailing slash is not found without it. removeOne() reports whether it
            // removed anything, which decides between ok and not found.
            if (!origins.removeOne(origin))
                return notFound();
            return ok();
        }
        // The comparison is case-sensitive, so a scheme in capitals is refused. Removal skips this
        // test, as it only has to find an existing entry.
        if (!origin.startsWith(QLatin1String("https://"))
            && !origin.startsWith(QLatin1String("http://")))
            return invalid(QStringLiteral("An origin starts with http:// or https://."));
        if (origins.contains(origin))
            return conflict(QStringLiteral("That origin is already allowed."));
        origins.append(origin);
        return ok();
    }
    if (call.is("POST", {"install", "rotate"})) {
        const QString what = body.value(QStringLiteral("what")).toString();
        if (what == QLatin1String("widget")) {
            install.widgetKey = adminSecret(call.data.admin, "wk_dev_");
            // Runs after the new key is stored, because it is handed nothing but the install and
            // could not see the key otherwise.
            setInstallSnippets(install);
            return enveloped(QJsonObject{{QStringLiteral("widgetKey"), install.widgetKey}});
        }
        if (what == QLatin1String("identify")) {
            // Only the fact that a secret exists is kept. The secret goes out in this reply and is
            // not stored, not even as a prefix, unlike the widget key, which the install holds in
            // full.
            install.identifyConfigured = true;
            return enveloped(
                QJsonObject{{QStringLiteral("secret"), adminSecret(call.data.admin, "id_dev_")}});
        }
        return invalid(QStringLiteral("Rotate the widget key or the identify secret."));
    }
    return std::nullopt;
}

// Builds the records a user would have to publish, from the domain name alone and without any
// lookup. For shop.example the e-mail set names tolvane._domainkey.shop.example and
// bounce.shop.example; the custom domain set names shop.example itself and _tolvane.shop.example.
QList<DnsRecord> adminDnsRecords(const QString &domain, bool email)
{
    if (email)
        return {{QStringLiteral("TXT"), QStringLiteral("tolvane._domainkey.") + domain,
                    QStringLiteral("v=DKIM1; k=rsa; p=MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQ"),
                    std::nullopt},
            {QStringLiteral("CNAME"), QStringLiteral("bounce.") + domain,
                QStringLiteral("bounce.tolvane.test"), false}};
    return {{QStringLiteral("CNAME"), domain, QStringLiteral("custom.tolvane.test"), true},
        {QStringLiteral("TXT"), QStringLiteral("_tolvane.") + domain,
            QStringLiteral("tolvane-verify=3c1f0e"), std::nullopt}};
}

// Handles three separate states: the custom domain, inbox forwarding and the sending domain. For
// both kinds of domain a POST does double duty: with `verify` true it checks the domain already
// stored, otherwise it sets a new one.
std::optional<Reply> domainsCall(Call &call)
{
    AdminSettings &admin = call.data.admin;
    const QJsonObject body = call.body();
    if (call.is("GET", {"domains"}))
        return enveloped(json::encode(admin.domain));
    if (call.is("POST", {"domains"})) {
        // The plan gate stands before both uses of the POST, so checking is refused as well.
        // Removing the domain further down has no such gate.
        if (!admin.domain.planAllowed)
            return adminPlanRefused(QStringLiteral("Custom domains are part of Pro and above."));
        if (body.value(QStringLiteral("verify")).toBool()) {
            if (!admin.domain.domain)
                return conflict(QStringLiteral("There is no domain to check."));
            // The second check finds the certificate issued.
            admin.domain.live = admin.domain.verified;
            // Must follow the line above, which reads the old value. The first check leaves
            // `verified` true and `live` false, and the second makes both true. Swapped, a single
            // check would set both.
            admin.domain.verified = true;
            return ok();
        }
        const QString domain = body.value(QStringLiteral("domain")).toString();
        // A light test of form only: "a.b" passes, while "localhost" and anything with a space are
        // refused.
        if (!domain.contains(u'.') || domain.contains(u' '))
            return invalid(QStringLiteral("That is not a domain name."));
        admin.domain.domain = domain;
        admin.domain.enabled = true;
        // Both flags start over even if the same name is sent again, so a newly set domain needs
        // its two checks and does not inherit the result of the former one.
        admin.domain.verified = false;
        admin.domain.live = false;
        admin.domain.records = adminDnsRecords(domain, false);
        return ok();
    }
    if (call.is("DELETE", {"domains"})) {
        // Clears the domain, its flags and its records but leaves the plan fields, so a new domain
        // can be set straight away if the plan allows it.
        admin.domain.domain.reset();
        admin.domain.enabled = admin.domain.verified = admin.domain.live = false;
        admin.domain.records.clear();
        return ok();
    }
    if (call.is("PATCH", {"inbox-forwarding"})) {
        InboxForwardingState &forwarding = call.data.forwarding;
        if (!forwarding.planAllowed)
            return adminPlanRefused(QStringLiteral("Email to ticket is part of Pro and above."));
        const QString handle = body.value(QStringLiteral("handle")).toString();
        // An @ is refused because the host part is appended below; a full address given as the
        // handle would end up with two.
        if (handle.isEmpty() || handle.contains(u' ') || handle.contains(u'@'))
            return invalid(QStringLiteral("A handle is one word without blanks."));
        forwarding.handle = handle;
        forwarding.address = handle + QStringLiteral("@in.tolvane.test");
        // A new handle means a new address, so an earlier verification no longer holds.
        forwarding.verified = false;
        return enveloped(json::encode(forwarding));
    }
    SendDomainState &send = admin.sendDomain;
    if (call.is("GET", {"send-domain"}))
        return enveloped(json::encode(send));
    if (call.is("POST", {"send-domain"})) {
        // Here the check comes before the plan gate, the other way round from the custom domain: a
        // sending domain already set can be verified whatever the plan says.
        if (body.value(QStringLiteral("verify")).toBool()) {
            if (!send.domain)
                return conflict(QStringLiteral("There is no sending domain to check."));
            send.verified = true;
            // One check is enough for the sending domain, and it marks each record along with the
            // domain. Setting a domain again replaces the records, which drops these marks.
            for (DnsRecord &record : send.records)
                record.valid = true;
            return ok();
        }
        if (!send.planAllowed)
            return adminPlanRefused(
                QStringLiteral("Sending from your domain is part of Pro and above."));
        const QString domain = body.value(QStringLiteral("domain")).toString();
        if (!domain.contains(u'.') || domain.contains(u' '))
            return invalid(QStringLiteral("That is not a domain name."));
        send.domain = domain;
        send.localPart = body.value(QStringLiteral("localPart")).toString();
        send.enabled = true;
        send.verified = false;
        send.records = adminDnsRecords(domain, true);
        return ok();
    }
    if (call.is("PATCH", {"send-domain"})) {
        // The signature depends on neither the plan nor a sending domain. A missing or non-text
        // value is stored as an empty signature, which is not the same as having none set.
        send.replySignature = body.value(QStringLiteral("signature")).toString();
        return ok();
    }
    if (call.is("DELETE", {"send-domain"})) {
        // The local part and the reply signature survive the removal, and so does the plan flag.
        send.domain.reset();
        send.enabled = send.verified = false;
        send.records.clear();
        return ok();
    }
    return std::nullopt;
}

// Changes one member of a service's value in the integrations overview.
void adminSetIntegration(
    WorkspaceData &data, const QString &service, const QString &key, const QJsonValue &value)
{
    // Works on a copy that is written back at the end, so the service's other members are kept. If
    // the stored value is not an object, the copy starts empty and the result holds only the
    // member set here.
    QJsonObject object = data.integrations.raw.value(service).toJson().toObject();
    // Undefined is the sign for removal. A JSON null is a value like any other and would be stored
    // as null.
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    data.integrations.raw.insert(service, adminJson(object));
}

// Takes only paths of exactly two parts, "integrations" and a service. For hubspot and webflow
// only DELETE is answered, and other methods fall through to nullopt; for slack and discord each
// method gets a reply here.
std::optional<Reply> integrationsCall(Call &call)
{
    WorkspaceData &data = call.data;
    AdminSettings &admin = data.admin;
    const QStringList &path = call.path;
    if (path.size() != 2 || path[0] != QLatin1String("integrations"))
        return std::nullopt;
    const QString &service = path[1];
    const QJsonObject body = call.body();
    if (service == QLatin1String("slack") || service == QLatin1String("discord")) {
        const QList<ChatChannel> &channels
            = service == QLatin1String("slack") ? admin.slackChannels : admin.discordChannels;
        // Compared with the JSON value true and not converted to a boolean, so a text such as
        // "true" does not count as connected.
        const bool connected = data.integrations.raw.value(service)[QStringLiteral("connected")]
            == JSONValue::boolean(true);
        // Stands before the methods are told apart, so reading channels, choosing one and
        // disconnecting all need a connection. Disconnecting Discord a second time therefore gives
        // a conflict.
        if (!connected)
            return conflict(QStringLiteral("This channel is not connected."));
        if (call.isMethod("GET"))
            return enveloped(json::encode(channels));
        if (call.isMethod("PATCH")) {
            const QString id = body.value(QStringLiteral("channelId")).toString();
            const bool known = std::any_of(channels.cbegin(), channels.cend(),
                [&](const ChatChannel &channel) { return channel.id == id; });
            // An empty id is let through on purpose, as it means "no default channel". A missing
            // `channelId` reads as empty and clears the default too.
            if (!id.isEmpty() && !known)
                return invalid(QStringLiteral("No such channel."));
            adminSetIntegration(data, service, QStringLiteral("defaultChannelId"),
                id.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(id));
            return ok();
        }
        // Only Discord can be disconnected on this path. A DELETE for Slack goes on to not found.
        if (call.isMethod("DELETE") && service == QLatin1String("discord")) {
            // Replaces the whole value and does not edit it, so the default channel goes with the
            // connection.
            data.integrations.raw.insert(service,
                adminJson(QJsonObject{
                    {QStringLiteral("connected"), false}, {QStringLiteral("planAllowed"), true}}));
            return ok();
        }
        return notFound();
    }
    if (service == QLatin1String("hubspot") && call.isMethod("DELETE")) {
        // Drops whatever else was stored for the service. Nothing tests for a connection first, so
        // repeating the call succeeds again.
        data.integrations.raw.insert(
            service, adminJson(QJsonObject{{QStringLiteral("connected"), false}}));
        return ok();
    }
    if (service == QLatin1String("webflow") && call.isMethod("DELETE")) {
        // The mere presence of `siteId` decides the meaning: with it one site is removed, without
        // it the whole service is disconnected. An empty or unknown id gives not found and does
        // not fall back to disconnecting.
        if (body.contains(QStringLiteral("siteId"))) {
            const QString siteId = body.value(QStringLiteral("siteId")).toString();
            QJsonObject webflow = data.integrations.raw.value(service).toJson().toObject();
            QJsonArray sites = webflow.value(QStringLiteral("installedSites")).toArray();
            for (qsizetype i = 0; i < sites.size(); ++i) {
                // Stops at the first match and returns at once, so the index is not used again
                // after removeAt() has shifted the rest.
                if (sites[i].toObject().value(QStringLiteral("siteId")).toString() == siteId) {
                    sites.removeAt(i);
                    // Qt's JSON arrays and objects are values: `sites` is a copy out of `webflow`,
                    // itself a copy out of the raw map. Both have to be written back in this order
                    // or the removal is lost.
                    webflow.insert(QStringLiteral("installedSites"), sites);
                    data.integrations.raw.insert(service, adminJson(webflow));
                    return ok();
                }
            }
            return notFound();
        }
        // Disconnecting changes just these two members, so the list of installed sites and the
        // other members stay in the overview.
        adminSetIntegration(data, service, QStringLiteral("connected"), false);
        adminSetIntegration(
            data, service, QStringLiteral("authorizedEmail"), QJsonValue::Undefined);
        return enveloped(QJsonObject{{QStringLiteral("ok"), true}});
    }
    return std::nullopt;
}

// Puts the rule and the credit per network into one object. Reading, setting and clearing the rule
// all answer with it, so a client can replace its view from any of the replies.
QJsonObject adminAutoFund(const WorkspaceData &data)
{
    AutoFundView view{data.autoFund, data.credit.byNetwork};
    return json::encode(view).toObject();
}

std::optional<Reply> autoFundCall(Call &call)
{
    WorkspaceData &data = call.data;
    if (call.is("GET", {"auto-fund"}))
        return enveloped(adminAutoFund(data));
    if (!call.is("PATCH", {"auto-fund"}))
        return std::nullopt;
    // A null rule and a missing one differ. value() gives Undefined for a missing key, for which
    // isNull() is false, so that request goes on with an empty object, gets the amount -1 below
    // and is refused. Only an explicit null removes the rule.
    const QJsonValue rule = call.body().value(QStringLiteral("rule"));
    if (rule.isNull()) {
        data.autoFund.reset();
        return enveloped(adminAutoFund(data));
    }
    const QJsonObject given = rule.toObject();
    // The fallback of -1 makes a missing or non-numeric amount fail the test for more than zero.
    const double usd = given.value(QStringLiteral("usd")).toDouble(-1);
    const QString network = given.value(QStringLiteral("network")).toString();
    if (!std::isfinite(usd) || usd <= 0)
        return invalid(QStringLiteral("A rule needs an amount above zero."));
    // The limit itself is allowed, and only a larger amount is refused. The message shows two
    // decimals, so a limit of 250 reads as $250.00.
    if (usd > data.credit.maxBountyUsd)
        return invalid(QStringLiteral("A bounty can be at most $%1.")
                           .arg(data.credit.maxBountyUsd, 0, 'f', 2));
    if (!data.balance(network))
        return invalid(QStringLiteral("There is no bounty credit on that network."));
    // Starts from a fresh config, so despite being a PATCH the call replaces the whole rule:
    // whatever the client leaves out is not carried over from the old one. It is stored only after
    // the checks above, so a refused request leaves the old rule in force.
    AutoFundConfig config;
    config.usd = usd;
    config.network = network;
    config.acceptance = given.value(QStringLiteral("acceptance")).toString();
    config.enabledAt = call.now;
    // The sources are fixed here; any sent by the client are not read.
    config.sources = {QStringLiteral("email"), QStringLiteral("widget")};
    // Set only when sent, so that otherwise the config keeps its own default and does not become
    // 0.
    if (given.contains(QStringLiteral("windowHours")))
        config.windowHours = given.value(QStringLiteral("windowHours")).toInteger();
    data.autoFund = config;
    return enveloped(adminAutoFund(data));
}

std::optional<Reply> collectionsCall(Call &call)
{
    CollectionsView &view = call.data.admin.collections;
    if (call.is("GET", {"collections"}))
        return enveloped(json::encode(view));
    // Covers each method but GET on any path under collections, so the right to manage is tested
    // once, before the single routes. value(0) gives an empty string for an empty path, where [0]
    // would be out of range.
    const bool write = call.path.value(0) == QLatin1String("collections") && !call.isMethod("GET");
    if (write && !view.canManage)
        return failure(403, "forbidden", QStringLiteral("Only an admin can change collections."));
    if (call.is("POST", {"collections"})) {
        const QJsonObject body = call.body();
        NFTCollection collection;
        collection.chain = body.value(QStringLiteral("chain")).toString();
        collection.address = body.value(QStringLiteral("address")).toString();
        collection.standard = body.value(QStringLiteral("standard")).toString();
        // Keeps "no ids sent" apart from "an empty list sent": without the key the optional stays
        // unset.
        if (body.contains(QStringLiteral("tokenIds"))) {
            QStringList ids;
            for (const QJsonValue &id : body.value(QStringLiteral("tokenIds")).toArray())
                ids.append(id.toString());
            collection.tokenIds = ids;
        }
        collection.addedAt = call.now;
        // With a limit of 1 the first collection passes (0 >= 1 is false) and the second is
        // refused. The limit is tested before the address, so at a full plan even a bad or
        // repeated address gets the plan's answer.
        if (view.collections.size() >= view.limit)
            return adminPlanRefused(
                QStringLiteral("This plan connects %1 collections at most.").arg(view.limit));
        const bool solana = collection.chain == QLatin1String("solana");
        // Solana is spared the 0x prefix but not the least length, which counts the prefix:
        // "0x123456" has 8 characters and passes, "0x12345" has 7 and does not. The chain's name
        // is not checked against a list.
        if ((!solana && !collection.address.startsWith(QLatin1String("0x")))
            || collection.address.size() < 8)
            return invalid(QStringLiteral("No collection was found at that address on %1.")
                               .arg(collection.chain));
        for (const NFTCollection &each : std::as_const(view.collections)) {
            if (each.id() == collection.id())
                return conflict(QStringLiteral("That collection is already connected."));
        }
        // Nothing is looked up, so the name comes from the count before the append: with two
        // connected, the new one is "Collection 3".
        collection.name = QStringLiteral("Collection %1").arg(view.collections.size() + 1);
        view.collections.append(collection);
        return ok();
    }
    if (call.is("DELETE", {"collections"})) {
        // The collection to remove is named in the query and not in the body. FullyDecoded undoes
        // percent encoding, so the values can be compared with the stored text.
        const QUrlQuery query(QString::fromLatin1(call.request.query));
        const QString chain = query.queryItemValue(QStringLiteral("chain"), QUrl::FullyDecoded);
        const QString address = query.queryItemValue(QStringLiteral("address"), QUrl::FullyDecoded);
        // Chain and address must both match exactly, letter case included. removeIf() returns how
        // many went, and zero becomes not found.
        const qsizetype removed = view.collections.removeIf([&](const NFTCollection &each) {
            return each.chain == chain && each.address == address;
        });
        return removed ? ok() : notFound();
    }
    if (call.is("PATCH", {"collections", "discord-channels"})) {
        QStringList ids;
        for (const QJsonValue &id : call.body().value(QStringLiteral("channelIds")).toArray())
            ids.append(id.toString());
        // Exactly 20 pass. The list replaces the old one as a whole, so a missing or empty
        // `channelIds` clears it. The ids are not compared with the known Discord channels.
        if (ids.size() > 20)
            return invalid(QStringLiteral("Up to 20 channels."));
        view.discordAskChannels = ids;
        return ok();
    }
    return std::nullopt;
}

} // namespace

// The entry point for all the areas above. The first one to give a Reply wins, and nullopt tells
// the caller that no admin route matched. The areas answer to different first path parts, so their
// order does not affect the result.
std::optional<Reply> adminCall(Call &call)
{
    // The list deduces one function pointer type, so a new area must have the same signature: it
    // takes a Call& and returns an optional Reply. Until it is added here, it is not reached.
    for (auto area : {agentsCall, apiKeysCall, installCall, domainsCall, integrationsCall,
             autoFundCall, collectionsCall}) {
        if (std::optional<Reply> reply = area(call))
            return reply;
    }
    return std::nullopt;
}

// Fills the admin part of a workspace in one of two states: a bare one on the free plan or a
// well-filled one on a paid plan. Times are counted back from `now`, so the entries keep the same
// age whenever the seed runs.
void seedAdmin(WorkspaceData &data, bool paid, const QDateTime &now)
{
    AdminSettings &admin = data.admin;
    // Set before the plans part, so both have channels to choose from. integrationsCall() still
    // shows them only while the service is connected.
    admin.slackChannels = {{QStringLiteral("C0DEV"), QStringLiteral("support")},
        {QStringLiteral("C0OPS"), QStringLiteral("ops-alerts")}};
    admin.discordChannels = {{QStringLiteral("112233445566778899"), QStringLiteral("help")},
        {QStringLiteral("112233445566778800"), QStringLiteral("general")}};
    if (!paid) {
        // This state and those below are filled by position. Several neighbours are plain
        // booleans, so changing the order of a struct's members would still compile but shift the
        // meaning.
        admin.domain
            = DomainState{false, false, std::nullopt, false, {}, false, QStringLiteral("Free")};
        admin.sendDomain = SendDomainState{
            false, false, std::nullopt, QStringLiteral("support"), false, {}, std::nullopt};
        // Room for one collection and the right to manage it, so the plan limit is met on the
        // second attempt.
        admin.collections = CollectionsView{{}, {}, 1, true};
        // Values this client cannot read: each card shows its not-connected or bare state.
        data.integrations.raw.insert(QStringLiteral("hubspot"),
            adminJson(QJsonObject{{QStringLiteral("connected"), "true"}}));
        data.integrations.raw.insert(QStringLiteral("webflow"),
            adminJson(QJsonObject{{QStringLiteral("configured"), true},
                {QStringLiteral("connected"), true}, {QStringLiteral("stale"), false},
                {QStringLiteral("installedSites"),
                    QJsonArray{QJsonObject{{QStringLiteral("siteId"), "wf-1"}}}}}));
        data.integrations.raw.insert(
            QStringLiteral("slack"), adminJson(QJsonObject{{QStringLiteral("connected"), 1}}));
        // Door, external agent, credentials, API keys and blocked origins are not touched for the
        // free plan and keep what they held before the call.
        return;
    }
    admin.door = DoorView{DoorState{true, false}, true};
    admin.externalAgent = ExternalAgentSettings{false, 120};
    // Two active credentials and a revoked one, which agentsCall() lists but will not change.
    // Their permissions differ: a new tier for "kb" is accepted on cred-1 and refused on cred-2,
    // which has only "tickets".
    admin.credentials = {
        {AnyID{QStringLiteral("cred-1")}, QStringLiteral("Parcel Scout"),
            QStringLiteral("ag_live_7k"),
            QStringLiteral("0x52908400098527886E0F7030069857D2E4169EE7"), QStringLiteral("active"),
            {{QStringLiteral("tickets"), QStringLiteral("draft")},
                {QStringLiteral("kb"), QStringLiteral("read")},
                {QStringLiteral("bounties"), QStringLiteral("send")}},
            {60, 500}, isoTime(now.addSecs(-2 * 3600))},
        {AnyID{QStringLiteral("cred-2")}, QStringLiteral("Returns helper"),
            QStringLiteral("ag_live_2q"), std::nullopt, QStringLiteral("active"),
            {{QStringLiteral("tickets"), QStringLiteral("read")}}, {20, 100}, std::nullopt},
        {AnyID{QStringLiteral("cred-0")}, QStringLiteral("Old scraper"),
            QStringLiteral("ag_live_0a"), std::nullopt, QStringLiteral("revoked"), {}, {10, 10},
            isoTime(now.addDays(-40))}};
    // Only prefixes are seeded, with no full secret behind them. Rotating one of the active keys
    // replaces its prefix with a "tk_dev_" one; the revoked key answers not found.
    admin.apiKeys
        = {{AnyID{QStringLiteral("41")}, QStringLiteral("Order sync"), QStringLiteral("tk_live_9x"),
               {QStringLiteral("tickets:read"), QStringLiteral("tickets:write")},
               QStringLiteral("active"), isoTime(now.addDays(-20)), isoTime(now.addSecs(-600))},
            {AnyID{QStringLiteral("42")}, QStringLiteral("Changelog bot"),
                QStringLiteral("tk_live_4m"), {QStringLiteral("changelog:write")},
                QStringLiteral("active"), isoTime(now.addDays(-3)), std::nullopt},
            {AnyID{QStringLiteral("40")}, QStringLiteral("Retired"), QStringLiteral("tk_live_1a"),
                {}, QStringLiteral("revoked"), isoTime(now.addDays(-90)), std::nullopt}};
    // Named once because the state and its DNS records must speak of the same domain.
    const QString domain = QStringLiteral("help.harbortea.example");
    admin.domain = DomainState{
        true, true, domain, true, adminDnsRecords(domain, false), false, QStringLiteral("Pro")};
    // No sending domain is set yet, so asking for a check gives a conflict until one is. The
    // signature is there already, since it does not depend on the domain.
    admin.sendDomain = SendDomainState{false, true, std::nullopt, QStringLiteral("support"), false,
        {}, QStringLiteral("Warm regards,\nThe Harbor Tea team")};
    // Two of five places are taken, so three more collections fit before the plan limit answers.
    // The second one has token ids and no name or symbol, the first the reverse.
    admin.collections = CollectionsView{
        {{QStringLiteral("ethereum"), QStringLiteral("0x8a90cab2b38dba80c64b7734e58ee1db38b8992e"),
             QStringLiteral("erc721"), QStringLiteral("Harbor Leaves"), QStringLiteral("LEAF"),
             std::nullopt, isoTime(now.addDays(-12))},
            {QStringLiteral("base"), QStringLiteral("0x4c2f0e1c8b7a6d5e4f3a2b1c0d9e8f7a6b5c4d3e"),
                QStringLiteral("erc1155"), std::nullopt, std::nullopt,
                QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("7")},
                isoTime(now.addDays(-2))}},
        {QStringLiteral("112233445566778899")}, 5, true};
    // The second entry has a number where the first has text, and no time, so a reader of this
    // list meets a malformed entry next to a good one.
    data.install.blockedOrigins = QList<JSONValue>{
        adminJson(QJsonObject{{QStringLiteral("origin"), "https://copycat.example"},
            {QStringLiteral("at"), isoTime(now.addSecs(-3600))}}),
        adminJson(QJsonObject{{QStringLiteral("origin"), 7}})};
    data.integrations.raw.insert(
        QStringLiteral("hubspot"), adminJson(QJsonObject{{QStringLiteral("connected"), true}}));
    // Two sites, so removing one by `siteId` leaves the other in place. The second has no version,
    // so that member cannot be counted on.
    data.integrations.raw.insert(QStringLiteral("webflow"),
        adminJson(QJsonObject{{QStringLiteral("configured"), true},
            {QStringLiteral("connected"), true}, {QStringLiteral("stale"), false},
            {QStringLiteral("authorizedEmail"), "dana@tolvane.test"},
            {QStringLiteral("installedSites"),
                QJsonArray{QJsonObject{{QStringLiteral("siteId"), "wf-1"},
                               {QStringLiteral("name"), "Harbor Tea shop"},
                               {QStringLiteral("version"), "3"}},
                    QJsonObject{{QStringLiteral("siteId"), "wf-2"},
                        {QStringLiteral("name"), "Tea journal"}}}}}));
}

} // namespace tolvane::dev
