/*
 * Pure functions over keys and scope lists, with no widgets and no stored state beyond one
 * constant list. The caller passes in the clock and the format settings. The constant list of
 * scopes also fixes the order in which a selection is rebuilt after a tick changes.
 */
#include "app/settings/api_keys_rules.h"

#include "app/settings/settings_text.h"

namespace tolvane::ApiKeysRules {

const QStringList &allScopes()
{
    static const QStringList scopes{QStringLiteral("tickets:read"), QStringLiteral("tickets:write"),
        QStringLiteral("kb:read"), QStringLiteral("kb:write"), QStringLiteral("issues:read"),
        QStringLiteral("issues:write"), QStringLiteral("changelog:read"),
        QStringLiteral("changelog:write"), QStringLiteral("webhooks:manage"),
        QStringLiteral("bounties:manage"), QStringLiteral("errors:write")};
    return scopes;
}

QStringList initialScopes()
{
    return {QStringLiteral("tickets:read")};
}

QList<ApiKey> listed(const QList<ApiKey> &keys)
{
    QList<ApiKey> out;
    for (const ApiKey &key : keys) {
        if (key.status == QLatin1String("active"))
            out.append(key);
    }
    return out;
}

QString keyLine(const ApiKey &key)
{
    return key.keyPrefix + QStringLiteral("\u2026 \u00B7 ") + key.scopes.join(QStringLiteral(", "));
}

QString datesLine(const ApiKey &key, const QDateTime &now, const FormatEnv &env)
{
    const QString created = Format::relative(key.createdAt, now, env);
    if (key.lastUsedAt)
        return SettingsText::tr("Created %1, used %2")
            .arg(created, Format::relative(key.lastUsedAt, now, env));
    return SettingsText::tr("Created %1, never used").arg(created);
}

QStringList toggled(const QStringList &scopes, const QString &scope, bool on)
{
    // Rebuilt by walking the offered list, so the order of ticking leaves no trace: {"kb:read"}
    // with "tickets:read" turned on gives {"tickets:read", "kb:read"}. Turning on a scope already
    // there adds no duplicate, and a scope outside the offered list is dropped.
    QStringList out;
    for (const QString &each : allScopes()) {
        const bool ticked = each == scope ? on : scopes.contains(each);
        if (ticked)
            out.append(each);
    }
    return out;
}

bool canCreate(const QString &label, const QStringList &scopes)
{
    return !label.isEmpty() && !scopes.isEmpty();
}

} // namespace tolvane::ApiKeysRules
