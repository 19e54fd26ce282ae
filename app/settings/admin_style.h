#pragma once

// The admin settings pages' own measures (agents, API keys, bounties, install, domains, e-mail,
// integrations, collections): sizes in points, text sizes as base points that the text size
// scales. Colours stay tokens.

#include "app/design/font.h"
#include "app/design/metrics.h"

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
    int lineGap = TLSpace::s4;                  // between the lines of one row
    int rowGap = TLSpace::s10;                  // between a row's items side by side
    int buttonGap = TLSpace::s8;                // between buttons side by side
    int flexibleMin = 12;
    qreal labelSize = TLText::body.size; // a picker's label, medium
    int labelGap = TLSpace::s6;
    int sectionGap = TLSpace::s20; // between the cards a loader shows, as between a page's cards
    int editorMin = 36;            // a growing field's first line
    // Around a label that takes the keys (a row's name), outside it: where its focus ring goes.
    int ringRoom = TLControl::focusRingWidth + TLControl::focusHaloWidth + 1;
};

// A snippet on its quaternary-fill well.
struct Snippet {
    int padding = TLSpace::s8;
    qreal radius = TLRadius::r6;
    int columnGap = TLSpace::s6;
    int embedLines = 4;
};

// CopyValueRow: one line when it fits, else the label above the value and its button.
struct CopyRow {
    qreal valueSize = TLText::bodyLarge.size;
    int lineGap = TLSpace::s6;
    int partGap = TLSpace::s8;
    int flexibleMin = 12;
    int valueLines = 2;
    qreal valueLeastScale = 0.75; // a value set smaller before it is cut, down to this
};

struct Dns {
    qreal typeSize = TLText::body.size; // bold
    qreal markSize = 13;
    int rowsGap = TLSpace::s4;
    int entryGap = TLSpace::s12;
    int valueLines = 3;
};

// The sheets of these pages.
struct Sheet {
    int minWidth = 420;
    int credentialHeight = 220;
    int keyHeight = 460;
    int padding = TLSpace::s24;
    int spacing = TLSpace::s16;
    qreal titleSize = TLText::panelTitle.size; // semibold
};

// The collections page and its add-collection sheet.
struct Collections {
    int rowGap = TLSpace::s12;
    int linesGap = TLSpace::s3;
    int nameGap = TLSpace::s8;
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
    int sheetPadding = TLSpace::s24;
    int sheetSpacing = TLSpace::s16;
    qreal sheetTitleSize = TLText::panelTitle.size; // semibold
    qreal noteSize = TLText::meta.size;
    qreal sheetErrorSize = TLText::body.size;
    qreal progressSize = TLText::rowDetail.size;
    int buttonGap = TLSpace::s10;
};

inline constexpr Rows rows{};
inline constexpr Snippet snippet{};
inline constexpr CopyRow copyRow{};
inline constexpr Dns dns{};
inline constexpr Sheet sheet{};
inline constexpr Collections collections{};

} // namespace tolvane::AdminStyle
