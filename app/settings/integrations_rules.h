#pragma once

// The integrations page's rules without widgets. Each card is derived on its own from the one
// overview the service sends: a service whose value cannot be read shows as not connected (or,
// for Webflow, as a bare card), and never takes the other cards with it.

#include "client/admin/integrations.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace tolvane::IntegrationsRules {

// A Slack or Discord card.
struct ChatCard {
    bool connected = false;   // false: "Status" "Not connected" and nothing else
    QString workspace;        // the "Workspace" value: the team's name, else "Connected"
    bool paused = false;      // the plan does not include the channel
    QString defaultChannelId; // empty: the picker shows "Choose"

    bool operator==(const ChatCard &) const = default;
};
ChatCard chatCard(const std::optional<IntegrationState> &state);

// The default-channel picker: "Choose" (the empty id) first, then "#name" per channel.
struct ChannelChoice {
    QString title;
    QString id;

    bool operator==(const ChannelChoice &) const = default;
};
QList<ChannelChoice> channelChoices(const QList<ChatChannel> &channels);
// The choice holding `id`; -1 while the channel is not among the choices (not read yet).
int channelIndex(const QList<ChannelChoice> &choices, const QString &id);

// HubSpot counts as connected only for an object whose "connected" is the JSON true.
bool hubspotConnected(const IntegrationsView &view);

struct WebflowSiteLine {
    QString siteId;
    QString name;
    bool removable = false; // "Remove widget", for admins

    bool operator==(const WebflowSiteLine &) const = default;
};

struct WebflowCard {
    QString status;
    std::optional<QString> authorizedBy;
    QList<WebflowSiteLine> sites;
    bool disconnect = false; // "Disconnect Webflow"
    bool adminNote = false;  // "Only an admin can connect, install or remove Webflow."

    bool operator==(const WebflowCard &) const = default;
};
// None when the Webflow value is missing or unreadable: the card shows its title alone.
std::optional<WebflowCard> webflowCard(const IntegrationsView &view, bool isAdmin);
// Revoked, connected, not connected, or not available: the first that holds.
QString webflowStatus(const WebflowStatus &status);

} // namespace tolvane::IntegrationsRules
