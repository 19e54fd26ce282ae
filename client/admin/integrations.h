#pragma once

// Records of the workspace's connections to other services (Slack, Discord, HubSpot, Webflow).

#include "client/json/json_value.h"
#include "client/json/record.h"

namespace tolvane {

// The state of one chat connection, Slack or Discord.
struct IntegrationState {
    bool connected = false;
    std::optional<QString> teamName;
    std::optional<QString> defaultChannelId;
    bool planAllowed = false; // false: the connection is paused by the workspace's plan
    static auto fields()
    {
        using namespace json;
        using C = IntegrationState;
        return std::tuple{field("connected", &C::connected),
            optionalField("teamName", &C::teamName),
            optionalField("defaultChannelId", &C::defaultChannelId),
            field("planAllowed", &C::planAllowed)};
    }
};

struct ChatChannel {
    QString id;
    QString name;
    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &ChatChannel::id), field("name", &ChatChannel::name)};
    }
};

struct WebflowStatus {
    struct Site {
        QString siteId;
        QString name;
        std::optional<QString> version; // of the installed widget
        static auto fields()
        {
            using namespace json;
            return std::tuple{field("siteId", &Site::siteId), field("name", &Site::name),
                optionalField("version", &Site::version)};
        }
    };

    bool configured = false; // Webflow connections are available to the workspace at all
    bool connected = false;
    bool stale = false; // the authorisation was revoked in Webflow
    std::optional<QString> authorizedEmail;
    QList<Site> installedSites;
    static auto fields()
    {
        using namespace json;
        using C = WebflowStatus;
        return std::tuple{field("configured", &C::configured), field("connected", &C::connected),
            field("stale", &C::stale), optionalField("authorizedEmail", &C::authorizedEmail),
            field("installedSites", &C::installedSites)};
    }
};

// The overview of every connection, kept exactly as it arrived. Each service's state is read
// from it on demand; a state the client cannot read counts as absent rather than failing the
// whole overview, so one malformed connection never hides the others.
struct IntegrationsView {
    QMap<QString, JSONValue> raw;

    std::optional<IntegrationState> slack() const;
    std::optional<IntegrationState> discord() const;
    std::optional<JSONValue> hubspot() const; // the stored value itself, unconverted
    std::optional<WebflowStatus> webflow() const;
};

namespace json {
template <> struct Codec<IntegrationsView> {
    static IntegrationsView decode(const QJsonValue &value);
    static QJsonValue encode(const IntegrationsView &view);
};
} // namespace json

} // namespace tolvane

// Their readers are compiled once, in integrations_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::ChatChannel);
