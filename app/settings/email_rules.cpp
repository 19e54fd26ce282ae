/*
 * Pure functions of the loaded record and the typed text, which the sections use to enable buttons
 * and the page uses again before it writes.
 */
#include "app/settings/email_rules.h"

#include "app/settings/settings_text.h"

namespace tolvane::EmailRules {

bool canSaveHandle(const InboxForwardingState &loaded, const QString &typed)
{
    // The null test comes first, so the handle is dereferenced only when one is loaded.
    return loaded.planAllowed && !typed.isEmpty() && (!loaded.handle || typed != *loaded.handle);
}

bool canSetUp(bool planAllowed, const QString &typedDomain)
{
    // "example.com" passes, "localhost" does not.
    return planAllowed && typedDomain.contains(u'.');
}

bool canSaveSignature(const std::optional<QString> &saved, const QString &typed)
{
    return typed != saved.value_or(QString());
}

QString sendingAs(const QString &localPart, const QString &domain)
{
    return localPart + u'@' + domain;
}

QString forwardingStatus(bool verified)
{
    return verified ? SettingsText::tr("Receiving")
                    : SettingsText::tr("Waiting for the first forwarded email");
}

QString sendingStatus(bool verified)
{
    return verified ? SettingsText::tr("Verified") : SettingsText::tr("Waiting for DNS");
}

} // namespace tolvane::EmailRules
