#pragma once

// The admin settings pages' own measures (agents, API keys, bounties, install, domains, e-mail,
// integrations, collections): sizes in points, text sizes as base points that the text size
// scales. Colours stay tokens.

#include "app/design/font.h"

#include <QtCore/QtGlobal>

namespace tolvane::AdminStyle {

// What most of the pages' rows share.
struct Rows {
    qreal noteSize = TLText::body.size;         // explanations and secondary lines
    qreal introSize = TLText::control.size;     // a card's leading explanation
    qreal titleSize = TLText::bodyLarge.size;   // a credential's or key's label, semibold
    qreal monoSize = TLText::rowDetail.size;    // snippets, DNS names and values
    qreal addressSize = TLText::meta.size;      // wallet and contract addresses
    qreal originSize = TLText::bodyLarge.size;  // an allowed origin
    qreal warningSize = TLText::rowDetail.size; // left-out pieces
    int lineGap = 4;                            // between the lines of one row
    int rowGap = 10;                            // between a row's items side by side
    int buttonGap = 8;                          // between buttons side by side
    int flexibleMin = 12;
    qreal labelSize = TLText::body.size; // a picker's label, medium
    int labelGap = 6;
    int sectionGap = 20; // between the cards a loader shows, as between a page's cards
    int editorMin = 36;  // a growing field's first line
};

// A snippet on its quaternary-fill well.
struct Snippet {
    int padding = 8;
    qreal radius = 6;
    int columnGap = 6;
    int embedLines = 4;
};

// CopyValueRow: one line when it fits, else the label above the value and its button.
struct CopyRow {
    qreal valueSize = TLText::bodyLarge.size;
    int lineGap = 6;
    int partGap = 8;
    int flexibleMin = 12;
    int valueLines = 2;
};

struct Dns {
    qreal typeSize = TLText::body.size; // bold
    qreal markSize = 13;
    int rowsGap = 4;
    int entryGap = 12;
    int valueLines = 3;
};

// The sheets of these pages.
struct Sheet {
    int minWidth = 420;
    int credentialHeight = 220;
    int keyHeight = 460;
    int padding = 24;
    int spacing = 16;
    qreal titleSize = TLText::panelTitle.size; // semibold
};

// The collections page and its add-collection sheet.
struct Collections {
    int rowGap = 12;
    int linesGap = 3;
    int nameGap = 8;
    qreal nameSize = TLText::reading.size; // semibold
    qreal symbolSize = 12;
    qreal detailsSize = TLText::rowDetail.size;
    qreal addressSize = TLText::meta.size;
    qreal emptySize = TLText::control.size;
    qreal limitSize = TLText::rowDetail.size;
    qreal introSize = TLText::body.size;
    qreal channelsSize = TLText::body.size;
    qreal errorSize = TLText::control.size;
    int editorMin = 64;
    int editorMax = 120;
    int sheetSide = 520;
    int sheetPadding = 24;
    int sheetSpacing = 16;
    qreal sheetTitleSize = TLText::panelTitle.size; // semibold
    qreal noteSize = TLText::meta.size;
    qreal sheetErrorSize = TLText::body.size;
    qreal progressSize = TLText::rowDetail.size;
    int buttonGap = 10;
};

inline constexpr Rows rows{};
inline constexpr Snippet snippet{};
inline constexpr CopyRow copyRow{};
inline constexpr Dns dns{};
inline constexpr Sheet sheet{};
inline constexpr Collections collections{};

} // namespace tolvane::AdminStyle
