#pragma once

// Who this program is, to the service, the desktop and the shared container.

namespace tolvane::identity {

inline constexpr char bundleIdentifier[] = "app.tolvane.desktop";
inline constexpr char teamIdentifier[] = "Q7TLVN2K4D";
// The application group shared by the application and the desktop widget.
inline constexpr char appGroup[] = "Q7TLVN2K4D.app.tolvane.desktop";
inline constexpr char defaultServiceAddress[] = "https://tolvane.app";

} // namespace tolvane::identity
