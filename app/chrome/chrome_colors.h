#pragma once

// The few colours of the window's frame that are the same in both schemes: the sidebar's cards
// and row colours, and the white of initials on a brand colour.

#include "app/design/color.h"

namespace tolvane::ChromeColors {

inline constexpr TLColor cardFill = TLColor::hex(0x111118);
inline constexpr TLColor selectedIcon = TLColor::hex(0xA5B4FC); // also the KELO tile's glyph
inline constexpr TLColor icon = TLColor::hex(0xA1A1AA);
inline constexpr TLColor title = TLColor::hex(0xD4D4D8);
inline constexpr TLColor white = TLColor::hex(0xFFFFFF);

} // namespace tolvane::ChromeColors
