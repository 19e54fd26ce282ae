#pragma once

// The knowledge screens' own measures: sizes in points, text sizes as base points (the text size
// scales them where fonts are made). Colours stay tokens; these are only the numbers the screens'
// design gives.

#include "app/design/font.h"

#include <QtCore/QtGlobal>

namespace tolvane::KnowledgeStyle {

struct Header {
    int padding = 12;                    // around the list's header, bottom excepted
    int bottom = 8;                      // below the search field
    int spacing = 8;                     // between the header's rows and between its buttons
    qreal titleSize = TLText::lead.size; // "Knowledge", semibold
    qreal searchSize = TLText::body.size;
};

struct List {
    int padding = 10;      // around the grouped list
    int groupSpacing = 14; // above each group's eyebrow but the first
    int eyebrowBottom = 4; // between an eyebrow and its first row
    int rowSpacing = 2;    // between rows of one group
};

struct Row {
    int horizontalPadding = 10; // inside the selection highlight
    int verticalPadding = 3;    // above and below the row's lines, inside its insets
    int insets = 6;             // the highlight's own room above and below
    int lineSpacing = 3;
    int titleSpacing = 8; // between the title and the pill
    qreal titleSize = TLText::bodyLarge.size;
    qreal previewSize = TLText::rowDetail.size;
    int previewLines = 2;
};

struct Detail {
    int maxWidth = 720;
    int horizontalPadding = 32;
    int verticalPadding = 28;
    int spacing = 16;
    int metaSpacing = 10;
    int actionSpacing = 8;
    int bannerPadding = 12; // around the error banner at the top
    qreal titleSize = TLText::recordTitle.size;
    qreal metaSize = TLText::body.size;
};

struct Editor {
    int minWidth = 760;
    int minHeight = 620;
    int idealWidth = 820;
    int idealHeight = 700;
    int headerHorizontal = 24;
    int headerVertical = 18;
    int headerSpacing = 12;
    int titlesSpacing = 2;
    qreal titleSize = TLText::lead.size; // semibold
    qreal subtitleSize = TLText::body.size;
    int contentPadding = 24;
    int contentSpacing = 18;
    int fieldsSpacing = 16;
    int labelSpacing = 7;                     // between a label and its control
    qreal labelSize = TLText::body.size;      // semibold
    qreal fieldSize = TLText::bodyLarge.size; // medium
    int fieldPadding = 12;                    // left and right inside the title's well
    int fieldHeight = 36;
    qreal fieldRadius = 8;
    int categoryWidth = 200;
    qreal boxRadius = 10;
    int boxInset = 1; // the box's hairline border, kept clear of its children
    int toolbarHeight = 44;
    int toolbarPadding = 10;
    int toolbarSpacing = 4;
    int toolbarGap = 12; // the least room between the mode picker and the buttons
    int snippetSide = 30;
    qreal snippetSymbolSize = 14;
    qreal helpSymbolSize = 13.5;
    int dividerHeight = 18;
    int dividerPadding = 4;
    int bodyMinHeight = 300;
    qreal bodySize = TLText::body.size; // monospaced
    int bodyLineSpacing = 5;
    int bodyHorizontal = 14;
    int bodyVertical = 12;
    int previewPadding = 18;
    qreal errorSize = TLText::control.size;
    int errorSpacing = 6;
    int footerHorizontal = 24;
    int footerVertical = 14;
    int footerSpacing = 10;
    qreal hintSize = TLText::body.size;
    int popoverPadding = 14;
    int popoverWidth = 420;
};

inline constexpr Header header{};
inline constexpr List list{};
inline constexpr Row row{};
inline constexpr Detail detail{};
inline constexpr Editor editor{};

} // namespace tolvane::KnowledgeStyle
