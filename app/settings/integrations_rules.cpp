/*
 * Turns the service's overview into plain card values, with no state kept between calls. For a
 * chat card, the default channel from chatCard is looked up by channelIndex in the list
 * channelChoices built, so all three must agree that the empty id means no channel. The Webflow
 * card takes its wording from webflowStatus and its offers from the caller's admin flag.
 */
#include "app/settings/integrations_rules.h"

#include "app/settings/settings_text.h"

namespace tolvane::IntegrationsRules {

ChatCard chatCard(const std::optional<IntegrationState> &state)
{
    ChatCard card;
    if (!state || !state->connected)
        return card;
    card.connected = true;
    card.workspace = state->teamName.value_or(SettingsText::tr("Connected"));
    card.paused = !state->planAllowed;
    // No stored default becomes the empty id, which channelIndex finds at 0, the "Choose" entry.
    card.defaultChannelId = state->defaultChannelId.value_or(QString());
    return card;
}

QList<ChannelChoice> channelChoices(const QList<ChatChannel> &channels)
{
    QList<ChannelChoice> choices{{SettingsText::tr("Choose"), QString()}};
    for (const ChatChannel &channel : channels)
        choices.append({u'#' + channel.name, channel.id});
    return choices;
}

int channelIndex(const QList<ChannelChoice> &choices, const QString &id)
{
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices[i].id == id)
            return int(i);
    }
    return -1;
}

bool hubspotConnected(const IntegrationsView &view)
{
    const std::optional<JSONValue> value = view.hubspot();
    if (!value)
        return false;
    // A value that is not an object gives null here, as a missing key does, so both end as not
    // connected.
    const JSONValue *connected
        = value->asObject() ? value->find(QStringLiteral("connected")) : nullptr;
    return connected && connected->boolValue() == true;
}

QString webflowStatus(const WebflowStatus &status)
{
    // Tested before connected: a status that is both stale and connected reads as revoked, while
    // webflowCard still offers an admin the disconnect.
    if (status.stale)
        return SettingsText::tr("Authorisation revoked in Webflow");
    if (status.connected)
        return SettingsText::tr("Connected");
    if (status.configured)
        return SettingsText::tr("Not connected");
    return SettingsText::tr("Not available");
}

std::optional<WebflowCard> webflowCard(const IntegrationsView &view, bool isAdmin)
{
    const std::optional<WebflowStatus> status = view.webflow();
    if (!status)
        return std::nullopt;
    WebflowCard card;
    card.status = webflowStatus(*status);
    card.authorizedBy = status->authorizedEmail;
    for (const WebflowStatus::Site &site : status->installedSites)
        card.sites.append({site.siteId, site.name, isAdmin});
    card.disconnect = status->connected && isAdmin;
    card.adminNote = status->configured && !isAdmin;
    return card;
}

} // namespace tolvane::IntegrationsRules
