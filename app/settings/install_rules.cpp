#include "app/settings/install_rules.h"

#include "app/settings/settings_text.h"

namespace tolvane::InstallRules {

std::optional<QString> refusedSentence(const std::optional<QList<JSONValue>> &blockedOrigins)
{
    if (!blockedOrigins || blockedOrigins->isEmpty())
        return std::nullopt;
    QStringList origins;
    for (const JSONValue &entry : *blockedOrigins) {
        const std::optional<JSONValue> origin = entry[QStringLiteral("origin")];
        if (origin && origin->stringValue())
            origins.append(*origin->stringValue());
    }
    return SettingsText::tr("Recently refused: %1").arg(origins.join(QStringLiteral(", ")));
}

bool canAddOrigin(const QString &typed)
{
    return typed.startsWith(QLatin1String("http"));
}

bool needsOriginHint(const QString &typed)
{
    return !typed.trimmed().isEmpty() && !canAddOrigin(typed);
}

bool canSaveSlug(const QString &typed, const QString &loaded)
{
    return !typed.isEmpty() && typed != loaded;
}

const QStringList &positions()
{
    static const QStringList values{QStringLiteral("right"), QStringLiteral("left")};
    return values;
}

const QStringList &themes()
{
    static const QStringList values{QStringLiteral("light"), QStringLiteral("dark")};
    return values;
}

int choiceIndex(const QStringList &values, const QString &value)
{
    return int(values.indexOf(value));
}

QString secretValue(bool configured)
{
    return configured ? SettingsText::tr("Configured") : SettingsText::tr("Not set");
}

QString identifyButtonTitle(bool configured)
{
    return configured ? SettingsText::tr("Rotate identify secret")
                      : SettingsText::tr("Create identify secret");
}

QString keyRotationDoubt(const QString &before, const std::optional<QString> &now)
{
    if (!now)
        return SettingsText::tr("The widget key may have been rotated, and the old key may no "
                                "longer work. Open this page again to see the live key.");
    // Every key begins alike ("wk_live_"); the characters after it tell two keys apart.
    const QString start = now->left(12);
    if (*now != before)
        return SettingsText::tr("The widget key was rotated: the key shown above, starting "
                                "\u201C%1\u201D, is the live one. Update the snippet on sites "
                                "still using the old key.")
            .arg(start);
    return SettingsText::tr("The widget key may not have been rotated: the key shown above, "
                            "starting \u201C%1\u201D, is still the live one.")
        .arg(start);
}

} // namespace tolvane::InstallRules
