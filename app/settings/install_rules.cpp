/*
 * Turns settings values and the outcome of uncertain writes into the words and yes-or-no answers
 * an install screen needs. The functions keep no state beyond two constant lists; the caller
 * passes in what was typed, loaded or found. The button rules judge the text exactly as typed. The
 * two doubt functions pick a sentence by falling through ordered tests, so moving a branch changes
 * what is said.
 */
#include "app/settings/install_rules.h"

#include "app/settings/settings_text.h"

namespace tolvane::InstallRules {

std::optional<QString> refusedSentence(const std::optional<QList<JSONValue>> &blockedOrigins)
{
    if (!blockedOrigins || blockedOrigins->isEmpty())
        return std::nullopt;
    QStringList origins;
    for (const JSONValue &entry : *blockedOrigins) {
        // An entry counts once the lookup gives a value and that value is text: an origin of 5
        // adds nothing, while an origin of "a" adds "a".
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
    // Trimming only decides whether anything was typed: three spaces give no hint, while " http"
    // does, because its leading space fails the untrimmed test.
    return !typed.trimmed().isEmpty() && !canAddOrigin(typed);
}

bool canSaveSlug(const QString &typed, const QString &loaded)
{
    return !typed.isEmpty() && typed != loaded;
}

const QStringList &positions()
{
    // Built on the first call and shared after that, which lets a reference be returned. The order
    // is also what choiceIndex counts by, so "left" is index 1.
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

QString keyRotationDoubt(const stores::Unsure &unsure, const std::optional<QString> &live)
{
    // Every key begins alike ("wk_live_"); the characters after it tell two keys apart.
    if (unsure.found == stores::Unsure::Found::record)
        return SettingsText::tr("The widget key was rotated: the key shown above, starting "
                                "\u201C%1\u201D, is the live one. Update the snippet on sites "
                                "still using the old key.")
            .arg(unsure.shown.left(12));
    // Reached when the read found no record of the rotation; a record wins even if nothing was
    // sent.
    if (!unsure.sent)
        return SettingsText::tr("Could not check whether the widget key was rotated: nothing was "
                                "sent. Rotate it again to rotate it anyway.");
    // Saying the key is unchanged needs both a read that found nothing and a key to quote; without
    // `live` the vaguer sentence below is used instead.
    if (unsure.found == stores::Unsure::Found::nothing && live)
        return SettingsText::tr("The widget key may not have been rotated: the key shown above, "
                                "starting \u201C%1\u201D, is still the live one.")
            .arg(live->left(12));
    return SettingsText::tr("The widget key may have been rotated, and the old key may no "
                            "longer work. Open this page again to see the live key.");
}

QString identifyDoubt(const stores::Unsure &unsure, bool wasConfigured)
{
    // The service names no secret, only whether one exists; a rotation may have killed the old
    // one, and only another shows a secret.
    if (!unsure.sent && unsure.found != stores::Unsure::Found::record)
        return wasConfigured
            ? SettingsText::tr("Could not check whether the identify secret was rotated: nothing "
                               "was sent. Rotate it again to rotate it anyway.")
            : SettingsText::tr("Could not check whether the identify secret was created: nothing "
                               "was sent. Create it again to create it anyway.");
    // From here the request was sent or a record was found. With `wasConfigured` true, a finding
    // other than a record gives "may have been rotated", Found::nothing included.
    if (wasConfigured)
        return unsure.found == stores::Unsure::Found::record
            ? SettingsText::tr("The identify secret was rotated, but its new secret could not be "
                               "shown. Rotate it again to see a secret.")
            : SettingsText::tr("The identify secret may have been rotated, and its old secret may "
                               "no longer work. Rotate it again to see a new secret.");
    if (unsure.found == stores::Unsure::Found::record)
        return SettingsText::tr(
            "The identify secret was created, but it could not be shown. Rotate it to see a "
            "secret.");
    return SettingsText::tr(
        "The identify secret may have been created. Create it again to see a secret.");
}

} // namespace tolvane::InstallRules
