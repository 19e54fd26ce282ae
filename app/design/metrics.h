#pragma once

// Layout constants, corner radii and spacing, in points (device-independent pixels).
//
// Two tiers. The primitives (`TLSpace::s12`, `TLRadius::r8`) are the scale itself; screens
// reach for the roles built on them (`TLSpace::padX::md`, `TLInsets::card`, `TLRadius::control`),
// which say what a number is for, so one role can move without hunting its uses. A number that
// belongs to one screen family alone lives in that family's `<family>_style.h`, built from these.

#include <QtCore/QMargins>
#include <QtCore/QSize>

namespace tolvane {

namespace TLLayout {
inline constexpr QSize windowMinSize{960, 600}; // the main window's content
inline constexpr QSize windowDefaultSize{1180, 760};
// The empty band above the kit sidebar's content, a measure of that sidebar alone.
inline constexpr int sidebarTopRoom = 52;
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
inline constexpr qreal r2 = 2; // thin bars (progress segments)
inline constexpr qreal r4 = 4;
inline constexpr qreal r6 = 6;
inline constexpr qreal r7 = 7; // small tiles and panel rows
inline constexpr qreal r8 = 8;
inline constexpr qreal r9 = 9;
inline constexpr qreal r10 = 10;
inline constexpr qreal r12 = 12; // boxes inside cards, notes, the composer
inline constexpr qreal r14 = 14;
inline constexpr qreal r16 = 16;
inline constexpr qreal r18 = 18; // the large tiles (the vault's balance, the welcome tile)
inline constexpr qreal r20 = 20;

// By role.
inline constexpr qreal tag = r4;          // source tags, skeleton bars
inline constexpr qreal chip = r6;         // chips, segments, a highlighted menu item
inline constexpr qreal control = r8;      // regular buttons, fields, combo boxes, menus
inline constexpr qreal controlLarge = r9; // large buttons
inline constexpr qreal row = r10;         // list rows, banners, wells inside cards
inline constexpr qreal card = r14;        // cards and raised panels
inline constexpr qreal panel = r16;       // sheets' inner panels
inline constexpr qreal sheet = r20;       // the largest rounded areas
} // namespace TLRadius

// Spacing. The primitives, then padding (inside a box) and gaps (between neighbours) by
// direction and size.
namespace TLSpace {
inline constexpr int s2 = 2;
inline constexpr int s4 = 4;
inline constexpr int s5 = 5;
inline constexpr int s6 = 6;
inline constexpr int s8 = 8;
inline constexpr int s10 = 10;
inline constexpr int s12 = 12;
inline constexpr int s14 = 14;
inline constexpr int s16 = 16;
inline constexpr int s18 = 18;
inline constexpr int s20 = 20;
inline constexpr int s24 = 24;
inline constexpr int s28 = 28;
inline constexpr int s32 = 32;

// Steps between those, kept as the screens draw them: each would move a line a user sees against
// its neighbour (a row's text against the row's fixed height, a card's text against the card
// beside it) at the next step.
inline constexpr int s1 = 1; // a hairline's room: under a ruled edge, two lines set tight in a row
inline constexpr int s3 = 3; // between the stacked lines of one item (a title and its detail)
inline constexpr int s7 = 7; // between a label, bullet or mark and what it introduces; table cells
inline constexpr int s9 = 9; // a list row's padding above and below (TLLayout::rowInsets), and
                             // the room beside a row's mark or spinner that lines up with it
inline constexpr int s22 = 22; // the padding of large cards (crew, vault) and the gap under a
                               // tile or heading that opens a page
inline constexpr int s26 = 26; // the padding of the largest panels (sign-in card, vault balance)

// Padding along the leading and trailing edges.
namespace padX {
inline constexpr int xs = s4;
inline constexpr int sm = s8;
inline constexpr int md = s12;
inline constexpr int lg = s16;
inline constexpr int xl = s20;
inline constexpr int xxl = s24;
inline constexpr int page = s28;
} // namespace padX

// Padding along the top and bottom edges.
namespace padY {
inline constexpr int xxs = s2;
inline constexpr int xs = s4;
inline constexpr int sm = s8;
inline constexpr int md = s12;
inline constexpr int lg = s16;
inline constexpr int xl = s20;
inline constexpr int xxl = s24;
inline constexpr int page = s28;
} // namespace padY

// Gaps between neighbours in a row.
namespace gapX {
inline constexpr int xxs = s2;
inline constexpr int xs = s4;
inline constexpr int sm = s8;
inline constexpr int md = s12;
inline constexpr int lg = s16;
inline constexpr int xl = s24;
} // namespace gapX

// Gaps between neighbours in a column.
namespace gapY {
inline constexpr int xxs = s2;
inline constexpr int xs = s4;
inline constexpr int sm = s8;
inline constexpr int md = s12;
inline constexpr int lg = s16;
inline constexpr int xl = s24;
} // namespace gapY
} // namespace TLSpace

// Insets of the common boxes, as margins (left, top, right, bottom).
namespace TLInsets {
constexpr QMargins of(int x, int y)
{
    return QMargins(x, y, x, y);
}
constexpr QMargins all(int side)
{
    return QMargins(side, side, side, side);
}

inline constexpr QMargins page = all(TLLayout::pagePadding); // detail pages
inline constexpr QMargins sheet = all(TLSpace::padX::xl);    // dialogs and sheets
// A sheet's header and its banded footer, and the buttons under a sheet's body.
inline constexpr QMargins sheetHeader = of(TLSpace::padX::xxl, TLSpace::s18);
inline constexpr QMargins sheetBand = of(TLSpace::padX::xxl, TLSpace::s14);
inline constexpr QMargins sheetButtons{
    TLSpace::padX::xl, TLSpace::padY::md, TLSpace::padX::xl, TLSpace::padY::lg};
inline constexpr QMargins card = all(TLSpace::padX::lg);                     // cards
inline constexpr QMargins row = TLLayout::rowInsets;                         // list rows
inline constexpr QMargins banner = of(TLSpace::padX::md, TLSpace::padY::sm); // banners, bars
inline constexpr QMargins well = of(TLSpace::padX::md, TLSpace::padY::sm);   // multi-line wells
inline constexpr QMargins field = of(TLSpace::s10, TLSpace::padY::xs);       // one-line fields
inline constexpr QMargins menu = all(TLSpace::s4);                           // a menu's panel
inline constexpr QMargins menuItem = of(TLSpace::s10, TLSpace::s5);          // one menu item
} // namespace TLInsets

// Heights and sizes of the design's controls.
namespace TLControl {
inline constexpr int height = 30;      // regular buttons, fields, combo boxes
inline constexpr int heightLarge = 36; // large buttons, the sheets' fields
inline constexpr int scrollBarWidth = 10;
inline constexpr int scrollThumbWidth = 6;
inline constexpr int scrollThumbMinLength = 28;
inline constexpr int focusRingWidth = 2;
inline constexpr int focusHaloWidth = 1;
inline constexpr int switchWidth = 36;
inline constexpr int switchHeight = 20;
inline constexpr int switchKnobInset = 2;
} // namespace TLControl

} // namespace tolvane
