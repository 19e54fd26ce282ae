#pragma once

// The report screens' own measures: sizes in points, text sizes as base points (the text size
// scales them where fonts are made). Colours stay tokens; these are only the numbers the screens'
// design gives.

#include <QtCore/QtGlobal>

namespace tolvane::ReportsStyle {

struct List {
    int padding = 10;       // around the grouped list
    int headerPadding = 12; // around the list's title
    qreal headerSize = 16;  // "Reports", semibold
    int groupSpacing = 14;  // above each group's eyebrow
    int eyebrowBottom = 4;  // between an eyebrow and its first row
    int rowSpacing = 2;     // between rows of one group
};

struct Row {
    int horizontalPadding = 10; // inside the selection highlight
    int verticalPadding = 1;    // above and below the title, inside the insets
    int insets = 6;             // the highlight's own room above and below
    int spacing = 8;            // between the title and the lock
    qreal titleSize = 14;
    qreal lockSize = 11;
};

struct Detail {
    int headerHorizontal = 16; // the range picker and the Export menu
    int headerVertical = 10;
    int headerSpacing = 8;
    int padding = 20; // around the page
    int spacing = 16; // between the page's blocks
    int maxWidth = 960;
    int noteSpacing = 10; // the time-zone note's row
    qreal noteSize = 13;
    int bannerSpacing = 10; // the export note's row
    int bannerHorizontal = 14;
    int bannerVertical = 10;
    qreal bannerRadius = 10;
    qreal bannerSize = 13.5;
    int symbolSize = 16; // the symbols of the two notes
};

struct Body {
    // A bar list is built this many rows a turn of the event loop.
    static constexpr qsizetype barsPerStage = 25;
    int spacing = 16;
    int headerSpacing = 2;
    qreal titleSize = 20; // semibold
    qreal subtitleSize = 13;
    int notePadding = 16;
    int noteSpacing = 10;
    qreal noteRadius = 14;
    qreal noteSize = 14;
    int tableSpacing = 8; // between a table's eyebrow and the table
    int meaningsSpacing = 8;
    int printableMeaningsSpacing = 6;
    int meaningsTop = 6;
    qreal meaningSize = 13;
    qreal disclosureSize = 13; // semibold
};

struct Tiles {
    int minWidth = 150;
    int spacing = 10;
    int lineSpacing = 2;
    int horizontalPadding = 12;
    int verticalPadding = 9;
    qreal radius = 10;
    qreal fillOpacity = 0.6;
    qreal labelSize = 12;
    qreal valueSize = 15; // semibold, monospaced
    qreal valueShrink = 0.7;
    qreal deltaSize = 11.5;
};

struct Skeleton {
    int spacing = 16;
    int titleWidth = 180;
    int titleHeight = 20;
    qreal barRadius = 4;
    int cardSpacing = 10;
    int cardLineSpacing = 8;
    int labelWidth = 64;
    int labelHeight = 10;
    qreal labelOpacity = 0.7;
    int valueWidth = 84;
    int valueHeight = 24;
    int cardHorizontal = 15;
    int cardVertical = 13;
    qreal cardRadius = 14;
    int blockHeight = 240;
};

struct Pdf {
    int pageWidth = 760;
    int margin = 32;     // on every edge, inside the page width
    int resolution = 72; // one point a device pixel
};

inline constexpr List list{};
inline constexpr Row row{};
inline constexpr Detail detail{};
inline constexpr Body body{};
inline constexpr Tiles tiles{};
inline constexpr Skeleton skeleton{};
inline constexpr Pdf pdf{};

} // namespace tolvane::ReportsStyle
