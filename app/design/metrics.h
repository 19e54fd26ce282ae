#pragma once

// Layout constants, corner radii and spacing steps, in points (device-independent pixels).
// Screens take every size, gap and radius from here; a one-off size that a screen's design
// gives is written where it is used.

#include <QtCore/QMargins>
#include <QtCore/QSize>

namespace tolvane {

namespace TLLayout {
inline constexpr QSize windowMinSize{960, 600}; // the main window's content
inline constexpr QSize windowDefaultSize{1180, 760};
// Column widths before the split layout's own column scale.
inline constexpr int sidebarWidth = 256;
inline constexpr int listWidth = 340;
inline constexpr int reportsListWidth = 250;
// Content insets of list rows and compact controls: top and bottom 9, leading and trailing 10.
inline constexpr QMargins rowInsets{10, 9, 10, 9};
// Outer padding of detail pages and page-like cards.
inline constexpr int pagePadding = 28;
// The widest a message bubble gets, as a fraction of its container's width.
inline constexpr qreal bubbleWidthFraction = 0.72;
} // namespace TLLayout

// Corner radii; corners are drawn with tlRoundedRect (card.h).
namespace TLRadius {
inline constexpr qreal r6 = 6;
inline constexpr qreal r8 = 8;
inline constexpr qreal r9 = 9;
inline constexpr qreal r10 = 10;
inline constexpr qreal r14 = 14;
inline constexpr qreal r16 = 16;
inline constexpr qreal r20 = 20;
} // namespace TLRadius

// Spacing steps for layout spacing and padding.
namespace TLSpace {
inline constexpr int s4 = 4;
inline constexpr int s5 = 5;
inline constexpr int s8 = 8;
inline constexpr int s12 = 12;
inline constexpr int s14 = 14;
inline constexpr int s16 = 16;
inline constexpr int s20 = 20;
inline constexpr int s24 = 24;
inline constexpr int s28 = 28;
} // namespace TLSpace

} // namespace tolvane
