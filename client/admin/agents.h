#pragma once

// Records of the outside-agents settings: the door, agent credentials and the outside-agent reply
// settings. Minting a credential answers a MintedKey (client/admin/team.h).

#include "client/json/any_id.h"
#include "client/json/record.h"

#include <QtCore/QMap>
#include <QtCore/QStringList>

namespace tolvane {

struct Credential {
    struct Caps {
        qint64 ratePerMin = 0;
        qint64 dailyActionLimit = 0;
        static auto fields()
        {
            using namespace json;
            return std::tuple{field("ratePerMin", &Caps::ratePerMin),
                field("dailyActionLimit", &Caps::dailyActionLimit)};
        }
    };

    AnyID id;
    QString label;
    QString keyPrefix;
    std::optional<QString> walletAddress;
    QString status;                     // the page lists only "active" credentials
    QMap<QString, QString> permissions; // tool name -> tier
    Caps caps;
    std::optional<QString> lastUsedAt;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &Credential::id), field("label", &Credential::label),
            field("keyPrefix", &Credential::keyPrefix),
            optionalField("walletAddress", &Credential::walletAddress),
            field("status", &Credential::status), field("permissions", &Credential::permissions),
            field("caps", &Credential::caps), optionalField("lastUsedAt", &Credential::lastUsedAt)};
    }
};

// The tiers a credential's tool may be given, in the order the agents page offers them.
const QStringList &credentialTiers();

struct DoorState {
    bool agentAccessEnabled = false;
    bool agentPaymentsEnabled = false;
    static auto fields()
    {
        using namespace json;
        return std::tuple{field("agentAccessEnabled", &DoorState::agentAccessEnabled),
            field("agentPaymentsEnabled", &DoorState::agentPaymentsEnabled)};
    }
};

struct DoorView {
    DoorState door;
    bool accessRequests = false;
    static auto fields()
    {
        using namespace json;
        return std::tuple{
            field("door", &DoorView::door), field("accessRequests", &DoorView::accessRequests)};
    }
};

struct ExternalAgentSettings {
    bool liveReplies = false;
    qint64 dailyReplyCap = 0;
    static auto fields()
    {
        using namespace json;
        return std::tuple{field("liveReplies", &ExternalAgentSettings::liveReplies),
            field("dailyReplyCap", &ExternalAgentSettings::dailyReplyCap)};
    }
};

} // namespace tolvane

// Their readers are compiled once, in agents_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::Credential);
TOLVANE_RECORD_READERS(extern, tolvane::Credential::Caps);
TOLVANE_RECORD_READERS(extern, tolvane::DoorState);
TOLVANE_RECORD_READERS(extern, tolvane::DoorView);
TOLVANE_RECORD_READERS(extern, tolvane::ExternalAgentSettings);
