#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace tolvane {

// The language header from the user's ordered preferred languages.
namespace AcceptLanguage {
// At most five tags; the second to fifth weighted 0.9 down to 0.6; "en" when there are none.
// "C" and "POSIX" are no language and are left out.
QString header(const QStringList &languages);
// The header for the user's preferred languages right now.
QString current();
} // namespace AcceptLanguage

// The platform name a device signs in with; any text is accepted.
struct DevicePlatform {
    QString rawValue;

    static DevicePlatform iOS() { return {QStringLiteral("ios")}; }
    static DevicePlatform iPadOS() { return {QStringLiteral("ipados")}; }
    static DevicePlatform macOS() { return {QStringLiteral("macos")}; }

    bool operator==(const DevicePlatform &) const = default;
};

inline size_t qHash(const DevicePlatform &platform, size_t seed)
{
    return qHash(platform.rawValue, seed);
}

} // namespace tolvane
