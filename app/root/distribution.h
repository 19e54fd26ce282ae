#pragma once

// What this build says about itself to the update check. Builds here are never offered a
// download: the service's manifest only names another platform's package, so the check runs
// and is tested but a direct download is never proposed.

#include <QtCore/QString>

namespace tolvane::Distribution {

// The application's version as the build set it, else "0".
QString version();
// Whether the build was handed out directly (not through a store or a package system).
inline constexpr bool isDirect = false;
// The running system's version, as the manifest's minimum is compared with.
QString runningOS();

} // namespace tolvane::Distribution
