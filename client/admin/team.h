#pragma once

// Records of the team, devices and API keys pages, and the minted secret they share with the
// outside-agent credentials.

#include "client/json/any_id.h"
#include "client/json/record.h"

#include <QtCore/QStringList>

namespace tolvane {

struct TeamMemberRow {
    qint64 id = 0;
    QString name;
    QString email;
    QString role; // "admin" or "agent"

    // Exact comparison: the service spells roles in lower case, "Admin" is not one.
    bool isAdmin() const { return role == QLatin1String("admin"); }

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &TeamMemberRow::id), field("name", &TeamMemberRow::name),
            field("email", &TeamMemberRow::email), field("role", &TeamMemberRow::role)};
    }
};

struct TeamDevice {
    qint64 id = 0;
    QString name;
    QString platform;
    std::optional<QString> appVersion;
    std::optional<QString> lastSeenAt;
    std::optional<QString> createdAt;
    std::optional<qint64> agentId;
    std::optional<QString> agentName;
    std::optional<QString> agentEmail;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &TeamDevice::id), field("name", &TeamDevice::name),
            field("platform", &TeamDevice::platform),
            optionalField("appVersion", &TeamDevice::appVersion),
            optionalField("lastSeenAt", &TeamDevice::lastSeenAt),
            optionalField("createdAt", &TeamDevice::createdAt),
            optionalField("agentId", &TeamDevice::agentId),
            optionalField("agentName", &TeamDevice::agentName),
            optionalField("agentEmail", &TeamDevice::agentEmail)};
    }
};

struct ApiKey {
    AnyID id;
    QString label;
    QString keyPrefix;
    QStringList scopes;
    QString status; // the pages list only "active" keys
    QString createdAt;
    std::optional<QString> lastUsedAt;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &ApiKey::id), field("label", &ApiKey::label),
            field("keyPrefix", &ApiKey::keyPrefix), field("scopes", &ApiKey::scopes),
            field("status", &ApiKey::status), field("createdAt", &ApiKey::createdAt),
            optionalField("lastUsedAt", &ApiKey::lastUsedAt)};
    }
};

// The scopes a new key may be given, in the order the keys page offers them.
const QStringList &apiKeyScopes();

// A secret the service has just minted (an API key or an outside agent's credential). The service
// shows it only in this one reply, so it goes to the caller once and nowhere else: the type can be
// read but has no encoding, equality or hashing, and nothing prints it.
struct MintedKey {
    std::optional<AnyID> id;
    std::optional<QString> plaintextKey;
    std::optional<QString> keyPrefix;
};

namespace json {
template <> struct Codec<MintedKey> {
    static MintedKey decode(const QJsonValue &value);
};
} // namespace json

} // namespace tolvane

// Their readers are compiled once, in team_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::TeamMemberRow);
TOLVANE_RECORD_READERS(extern, tolvane::TeamDevice);
TOLVANE_RECORD_READERS(extern, tolvane::ApiKey);
