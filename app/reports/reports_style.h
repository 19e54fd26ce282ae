#pragma once

// The report screens' own measures: sizes in points, text sizes as base points (the text size
// scales them where fonts are made). Colours stay tokens; these are only the numbers the screens'
// design gives.

#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QtGlobal>

namespace tolvane::ReportsStyle {

struct List {
    int padding = TLSpace::s10;           // around the grouped list
    int headerPadding = TLSpace::s12;     // around the list's title
    qreal headerSize = TLText::lead.size; // "Reports", semibold
    int groupSpacing = TLSpace::s14;      // above each group's eyebrow
    int eyebrowBottom = TLSpace::s4;      // between an eyebrow and its first row
    int rowSpacing = TLSpace::s2;         // between rows of one group
};

struct Row {
    int horizontalPadding = TLSpace::s10; // inside the selection highlight
    int verticalPadding = TLSpace::s1;    // above and below the title, inside the insets
    int insets = TLSpace::s6;             // the highlight's own room above and below
    int spacing = TLSpace::s8;            // between the title and the lock
    qreal titleSize = TLText::bodyLarge.size;
    int titleLines = 2;
    qreal lockSize = 11;
};

struct Detail {
    int headerHorizontal = TLSpace::s16; // the range picker and the Export menu
    int headerVertical = TLSpace::s10;
    int headerSpacing = TLSpace::s8;
    int padding = TLSpace::s20; // around the page
    int spacing = TLSpace::s16; // between the page's blocks
    int maxWidth = 960;
    int noteSpacing = TLSpace::s10; // the time-zone note's row
    qreal noteSize = TLText::body.size;
    int bannerSpacing = TLSpace::s10; // the export note's row
    int bannerHorizontal = TLSpace::s14;
    int bannerVertical = TLSpace::s10;
    qreal bannerRadius = TLRadius::r10;
    qreal bannerSize = TLText::control.size;
    int symbolSize = 16; // the symbols of the two notes
};

struct Body {
    // A bar list is built this many rows a turn of the event loop.
    static constexpr qsizetype barsPerStage = 10;
    int spacing = TLSpace::s16;
    int headerSpacing = TLSpace::s2;
    qreal titleSize = TLText::sheetTitle.size; // semibold
    qreal subtitleSize = TLText::body.size;
    int notePadding = TLSpace::s16;
    int noteSpacing = TLSpace::s10;
    qreal noteRadius = TLRadius::r14;
    qreal noteSize = TLText::bodyLarge.size;
    int tableSpacing = TLSpace::s8; // between a table's eyebrow and the table
    int meaningsSpacing = TLSpace::s8;
    int printableMeaningsSpacing = TLSpace::s6;
    int meaningsTop = TLSpace::s6;
    qreal meaningSize = TLText::body.size;
    qreal disclosureSize = TLText::body.size; // semibold
};

struct Tiles {
    int minWidth = 150;
    int spacing = TLSpace::s10;
    int lineSpacing = TLSpace::s2;
    int horizontalPadding = TLSpace::s12;
    int verticalPadding = TLSpace::s9;
    qreal radius = TLRadius::r10;
    qreal fillOpacity = 0.6;
    qreal labelSize = TLText::meta.size;
    qreal valueSize = TLText::dialogTitle.size; // semibold, monospaced
    qreal valueShrink = 0.7;
    qreal deltaSize = TLText::keyHint.size;
};

struct Skeleton {
    int spacing = TLSpace::s16;
    int titleWidth = 180;
    int titleHeight = 20;
    qreal barRadius = TLRadius::r4;
    int cardSpacing = TLSpace::s10;
    int cardLineSpacing = TLSpace::s8;
    int labelWidth = 64;
    int labelHeight = 10;
    qreal labelOpacity = 0.7;
    int valueWidth = 84;
    int valueHeight = 24;
    int cardHorizontal = 15;
    int cardVertical = 13;
    qreal cardRadius = TLRadius::r14;
    int blockHeight = 240;
};

struct Pdf {
    int pageWidth = 760;
    int margin = TLSpace::s32; // on every edge, inside the page width
    int resolution = 72;       // one point a device pixel
};

inline constexpr List list{};
inline constexpr Row row{};
inline constexpr Detail detail{};
inline constexpr Body body{};
inline constexpr Tiles tiles{};
inline constexpr Skeleton skeleton{};
inline constexpr Pdf pdf{};

} // namespace tolvane::ReportsStyle
