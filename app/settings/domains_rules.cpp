/*
 * Derives the domain page's status, texts, marks and Connect rule from plain values, without
 * keeping any state.
 */
#include "app/settings/domains_rules.h"

#include "app/settings/settings_text.h"

namespace tolvane::DomainsRules {

Status status(const DomainState &state)
{
    // The order decides: live is asked before verified, so a domain with both set reads "Live",
    // and flags without a domain count for nothing.
    if (!state.domain)
        return Status::none;
    if (state.live)
        return Status::live;
    if (state.verified)
        return Status::verifiedPending;
    return Status::waitingForDns;
}

QString statusText(Status status)
{
    switch (status) {
    case Status::none:
        return {};
    case Status::live:
        return SettingsText::tr("Live");
    case Status::verifiedPending:
        return SettingsText::tr("Verified, certificate pending");
    case Status::waitingForDns:
        return SettingsText::tr("Waiting for DNS");
    }
    // Reached only by a value outside the enum, as the switch returns for all four named ones.
    return {};
}

bool canConnect(bool planAllowed, const QString &typed)
{
    return planAllowed && typed.contains(u'.');
}

QString planText(const QString &planLabel)
{
    // The plan's name is the service's text and stays as sent.
    return QStringLiteral(
               "A custom domain for your help centre is part of Pro and above. Current plan: ")
        + planLabel + u'.';
}

DnsMark dnsMark(const std::optional<bool> &valid)
{
    // Unset and false differ: unset means no mark, false means the clock.
    if (!valid)
        return DnsMark::none;
    return *valid ? DnsMark::valid : DnsMark::pending;
}

} // namespace tolvane::DomainsRules
