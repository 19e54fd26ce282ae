#pragma once

// The knowledge screens' own measures: sizes in points, text sizes as base points (the text size
// scales them where fonts are made). Colours stay tokens; these are only the numbers the screens'
// design gives.

#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QtGlobal>

namespace tolvane::KnowledgeStyle {

struct Header {
    int padding = TLSpace::s12;          // around the list's header, bottom excepted
    int bottom = TLSpace::s8;            // below the search field
    int spacing = TLSpace::s8;           // between the header's rows and between its buttons
    qreal titleSize = TLText::lead.size; // "Knowledge", semibold
    qreal searchSize = TLText::body.size;
};

struct List {
    int padding = TLSpace::s10;      // around the grouped list
    int groupSpacing = TLSpace::s14; // above each group's eyebrow but the first
    int eyebrowBottom = TLSpace::s4; // between an eyebrow and its first row
    int rowSpacing = TLSpace::s2;    // between rows of one group
};

struct Row {
    int horizontalPadding = TLSpace::s10; // inside the selection highlight
    int verticalPadding = TLSpace::s3;    // above and below the row's lines, inside its insets
    int insets = TLSpace::s6;             // the highlight's own room above and below
    int lineSpacing = TLSpace::s3;
    int titleSpacing = TLSpace::s8; // between the title and the pill
    qreal titleSize = TLText::bodyLarge.size;
    qreal previewSize = TLText::rowDetail.size;
    int previewLines = 2;
};

struct Detail {
    int maxWidth = 720;
    int horizontalPadding = TLSpace::s32;
    int verticalPadding = TLSpace::s28;
    int spacing = TLSpace::s16;
    int metaSpacing = TLSpace::s10;
    int actionSpacing = TLSpace::s8;
    int bannerPadding = TLSpace::s12; // around the error banner at the top
    qreal titleSize = TLText::recordTitle.size;
    qreal metaSize = TLText::body.size;
};

struct Editor {
    int minWidth = 760;
    int minHeight = 620;
    int idealWidth = 820;
    int idealHeight = 700;
    int headerHorizontal = TLSpace::s24;
    int headerVertical = TLSpace::s18;
    int headerSpacing = TLSpace::s12;
    int titlesSpacing = TLSpace::s2;
    qreal titleSize = TLText::lead.size; // semibold
    qreal subtitleSize = TLText::body.size;
    int contentPadding = TLSpace::s24;
    int contentSpacing = TLSpace::s18;
    int fieldsSpacing = TLSpace::s16;
    int labelSpacing = TLSpace::s7;           // between a label and its control
    qreal labelSize = TLText::body.size;      // semibold
    qreal fieldSize = TLText::bodyLarge.size; // medium
    int fieldPadding = TLSpace::s12;          // left and right inside the title's well
    int fieldHeight = 36;
    qreal fieldRadius = TLRadius::r8;
    int categoryWidth = 200;
    qreal boxRadius = TLRadius::r10;
    int boxInset = TLSpace::s1; // the box's hairline border, kept clear of its children
    int toolbarHeight = 44;
    int toolbarPadding = TLSpace::s10;
    int toolbarSpacing = TLSpace::s4;
    int toolbarGap = TLSpace::s12; // the least room between the mode picker and the buttons
    int snippetSide = 30;
    qreal snippetSymbolSize = 14;
    qreal helpSymbolSize = 13.5;
    int dividerHeight = 18;
    int dividerPadding = TLSpace::s4;
    int bodyMinHeight = 300;
    qreal bodySize = TLText::body.size; // monospaced
    int bodyLineSpacing = TLSpace::s5;
    int bodyHorizontal = TLSpace::s14;
    int bodyVertical = TLSpace::s12;
    int previewPadding = TLSpace::s18;
    qreal errorSize = TLText::control.size;
    int errorSpacing = TLSpace::s6;
    int footerHorizontal = TLSpace::s24;
    int footerVertical = TLSpace::s14;
    int footerSpacing = TLSpace::s10;
    qreal hintSize = TLText::body.size;
    int popoverPadding = TLSpace::s14;
};

inline constexpr Header header{};
inline constexpr List list{};
inline constexpr Row row{};
inline constexpr Detail detail{};
inline constexpr Editor editor{};

} // namespace tolvane::KnowledgeStyle
