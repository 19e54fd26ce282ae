#pragma once

// The settings screens' own measures: sizes in points, text sizes as base points (the text size
// scales them where fonts are made). Paddings, gaps, radii and fixed frames are not scaled.
// Colours stay tokens; these are only the numbers the screens' design gives.

#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QtGlobal>

namespace tolvane::SettingsStyle {

// The list column: the workspace label, the group headings and the page rows.
struct List {
    int spacing = TLSpace::s2; // between all of the column's children
    int labelHorizontal = TLSpace::s10;
    int labelVertical = TLSpace::s12;
    int horizontal = TLSpace::s8; // the column's own room left and right
    int bottom = TLSpace::s16;
    int headingHorizontal = TLSpace::s10;
    int headingTop = TLSpace::s14;
    int headingBottom = TLSpace::s4;
    int rowHorizontal = TLSpace::s10;
    int rowVertical = TLSpace::s6;
    qreal rowRadius = TLRadius::r8;
    qreal selectedOpacity = 0.18;     // the accent behind the chosen row
    int rowLinePadding = TLSpace::s2; // above and below the row's line
    int rowGap = TLSpace::s10;        // between symbol and title
    qreal symbolSize = 13;
    int symbolColumn = 17; // the symbol's frame, whatever the text size
    qreal titleSize = TLText::bodyLarge.size;
};

// The page column that both frames share, and their headings.
struct Page {
    int spacing = TLSpace::s20; // between the heading and the content
    int maxWidth = 720;
    int horizontal = TLSpace::s32;
    int vertical = TLSpace::s28;
    int headingSpacing = TLSpace::s6;
    qreal titleSize = TLText::pageTitle.size; // semibold
    qreal introSize = TLText::control.size;
    int contentSpacing = TLSpace::s20; // between the cards of a page
};

struct Card {
    int spacing = TLSpace::s10;            // caption, card, footer
    qreal captionSize = TLText::body.size; // semibold, capitals
    qreal captionTracking = 0.4;
    int padding = TLSpace::s18;
    int rowSpacing = TLSpace::s16;
    qreal radius = TLRadius::r14;
    qreal footerSize = TLText::rowDetail.size;
};

// The rows of a card.
struct Rows {
    int labelSpacing = TLSpace::s6;
    qreal labelSize = TLText::body.size; // medium
    qreal inputSize = TLText::bodyLarge.size;
    int inputPadding = TLSpace::s12; // left and right inside the well
    int fieldHeight = 36;
    int editorPadding = TLSpace::s8;
    qreal helpSize = TLText::meta.size;
    int toggleGap = TLSpace::s16;
    int toggleLines = 3;
    qreal toggleTitleSize = TLText::bodyLarge.size; // medium
    qreal toggleDetailSize = TLText::rowDetail.size;
    qreal valueSize = TLText::bodyLarge.size;
    int valueGap = TLSpace::s8;
    int dividerHeight = 1;
};

struct SaveBar {
    int spacing = TLSpace::s12;
    qreal statusSize = TLText::rowDetail.size;
    int symbolGap = TLSpace::s5;
};

// A labelled switch (the switch itself is the design system's).
struct Switch {
    int gap = TLSpace::s16; // the label and the switch
};

// The workspace page.
struct Workspace {
    const char *colourPrompt = "#6366F1"; // the brand colour field's placeholder
    int swatchSide = 36;
    qreal swatchRadius = TLRadius::r8;
    int swatchBelow = TLSpace::s22; // keeps the swatch beside the field rather than its help line
    int colourGap = TLSpace::s12;
    int logoSide = 48;
    int logoGap = TLSpace::s14;
    int answersGap = TLSpace::s8;
};

// The team page and the invitation sheet.
struct Team {
    qreal countSize = TLText::bodyLarge.size; // semibold
    int rowGap = TLSpace::s12;
    int avatarSide = 34;
    qreal initialSize = TLText::bodyLarge.size; // bold
    int linesGap = TLSpace::s2;
    int nameGap = TLSpace::s6;
    qreal nameSize = TLText::bodyLarge.size; // semibold
    qreal youSize = TLText::micro.size;      // semibold
    qreal emailSize = TLText::rowDetail.size;
    qreal roleSize = TLText::body.size;
    qreal hintSize = TLText::body.size;
    int sheetWidth = 480;
    int sheetPadding = TLSpace::s24;
    int sheetSpacing = TLSpace::s16;
    qreal sheetTitleSize = TLText::panelTitle.size; // semibold
    qreal roleLabelSize = TLText::body.size;        // medium
    int roleSpacing = TLSpace::s6;
    qreal roleHintSize = TLText::rowDetail.size;
    qreal errorSize = TLText::rowDetail.size;
    int invitedGap = TLSpace::s10;
    qreal invitedSymbolSize = 22;
    qreal noteSize = TLText::control.size;
    qreal messageSize = TLText::body.size;
    int messagePadding = TLSpace::s14;
    qreal messageRadius = TLRadius::r10;
};

// The devices page.
struct Devices {
    int rowGap = TLSpace::s12;
    qreal symbolSize = 18;
    int symbolWidth = 28;
    int symbolHeight = 22;
    int linesGap = TLSpace::s4;
    qreal nameSize = TLText::bodyLarge.size; // semibold
    qreal badgeSize = TLText::micro.size;    // semibold
    int badgeHorizontal = 7;
    int badgeVertical = TLSpace::s2;
    qreal badgeOpacity = 0.14;
    qreal detailSize = TLText::rowDetail.size;
    int flexibleMin = 8;
};

// The account page.
struct Account {
    int signatureMinHeight = 110;
    int previewSpacing = TLSpace::s6;
    qreal previewLabelSize = TLText::meta.size; // semibold
    int previewLines = 10;
    qreal previewSize = TLText::control.size;
    int previewPadding = TLSpace::s14;
    qreal previewRadius = TLRadius::r10;
    qreal previewOpacity = 0.6;
};

// The notifications page.
struct Notifications {
    int statusGap = TLSpace::s12;
    int statusLines = 2;
    qreal statusSymbolSize = 20;
    qreal statusSize = TLText::bodyLarge.size; // semibold
    qreal helpSize = TLText::rowDetail.size;
    int buttonGap = TLSpace::s10;
};

inline constexpr List list{};
inline constexpr Page page{};
inline constexpr Card card{};
inline constexpr Rows rows{};
inline constexpr SaveBar saveBar{};
inline constexpr Switch toggle{};
inline constexpr Workspace workspace{};
inline constexpr Team team{};
inline constexpr Devices devices{};
inline constexpr Account account{};
inline constexpr Notifications notifications{};

} // namespace tolvane::SettingsStyle
