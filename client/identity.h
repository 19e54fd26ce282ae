#pragma once

// Who this program is, to the service, the desktop and the shared container.

namespace tolvane::identity {

inline constexpr char bundleIdentifier[] = "app.tolvane.desktop";
inline constexpr char teamIdentifier[] = "Q7TLVN2K4D";
// The application group shared by the application and the desktop widget.
inline constexpr char appGroup[] = "Q7TLVN2K4D.app.tolvane.desktop";
inline constexpr char defaultServiceAddress[] = "https://tolvane.app";

// The desktop's names for the two programs: each one's application name is its windows' class,
// which its desktop entry gives as StartupWMClass, so docks match the windows to the entries.
inline constexpr char applicationName[] = "Tolvane";
inline constexpr char widgetApplicationName[] = "tolvane-widget";
inline constexpr char widgetDesktopId[] = "app.tolvane.desktop.widget";
// The program's mark in the desktop's icon theme, named by both entries and the notifications.
inline constexpr char iconName[] = "app.tolvane.desktop";

} // namespace tolvane::identity
