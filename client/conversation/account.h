#pragma once

// The signed-in member, the member's workspaces and devices, and the sign-in reply.

#include "client/json/record.h"

namespace tolvane {

struct Workspace {
    qint64 id = 0;
    QString slug;
    QString name;
    QString plan;
    std::optional<QString> logoUrl;
    std::optional<QString> brandColor;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &Workspace::id), field("slug", &Workspace::slug),
            field("name", &Workspace::name), field("plan", &Workspace::plan),
            optionalField("logoUrl", &Workspace::logoUrl),
            optionalField("brandColor", &Workspace::brandColor)};
    }
};

struct Person {
    qint64 id = 0;
    QString email;
    QString name;
    QString role;

    // Exact and case-sensitive: "Admin" is not an admin. Derived, so never stored.
    bool isAdmin() const { return role == QLatin1String("admin"); }

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &Person::id), field("email", &Person::email),
            field("name", &Person::name), field("role", &Person::role)};
    }
};

struct Device {
    qint64 id = 0;
    QString name;
    QString platform;
    std::optional<QString> appVersion;
    std::optional<QString> lastSeenAt;
    std::optional<QString> createdAt;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &Device::id), field("name", &Device::name),
            field("platform", &Device::platform), optionalField("appVersion", &Device::appVersion),
            optionalField("lastSeenAt", &Device::lastSeenAt),
            optionalField("createdAt", &Device::createdAt)};
    }
};

// The signed-in member as `me()` answers it. Its encoded form is what the session caches on disk,
// so encoding and decoding must agree.
struct Me {
    Person agent;
    QList<Workspace> workspaces;
    qint64 currentWorkspace = 0; // need not be among `workspaces`
    std::optional<Device> device;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("agent", &Me::agent), field("workspaces", &Me::workspaces),
            field("currentWorkspace", &Me::currentWorkspace), optionalField("device", &Me::device)};
    }
};

// The reply of a code exchange. `token` is the device credential: the type deliberately has no
// field table, no encoder and no debug output, so it cannot end up in a cache file or a log line
// by accident. The session moves the token into the credential store and drops the rest.
struct DeviceSession {
    bool ok = false; // returned whatever its value
    QString token;
    qint64 exp = 0;
    Device device;
};

namespace json {
// Decoding only: see DeviceSession.
template <> struct Codec<DeviceSession> {
    static DeviceSession decode(const QJsonValue &value);
};
} // namespace json

} // namespace tolvane

// Their readers are compiled once, in account_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::Workspace);
TOLVANE_RECORD_READERS(extern, tolvane::Person);
TOLVANE_RECORD_READERS(extern, tolvane::Device);
TOLVANE_RECORD_READERS(extern, tolvane::Me);
