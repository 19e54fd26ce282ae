#pragma once

// TLAppearance::followDesktop in its two steps, for a start-up that shows its first frame before
// it touches the session bus: the design's style and the palette of the scheme the platform
// palette suggests, then, once the frame is on screen, the desktop portal's settings.

#include <QtCore/QString>

namespace tolvane::TLAppearanceStartup {

void applyDesignStyle();
void watchDesktopPortal(
    const QString &portalService = QStringLiteral("org.freedesktop.portal.Desktop"));

} // namespace tolvane::TLAppearanceStartup
