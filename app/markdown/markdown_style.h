#pragma once

// An article's and the formatting help's own numbers, over the design's roles: one place to read
// how markdown is set.

#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QMargins>

namespace tolvane {

struct MarkdownStyle {
    // ---- An article ----
    static constexpr int blockSpacing = TLSpace::s10;
    static constexpr int headingTop = TLSpace::s6; // above a heading, beyond the block spacing
    static constexpr int markerGap = TLSpace::gapX::sm;
    static constexpr int quoteInset = TLSpace::padX::md;
    static constexpr int quoteBar = 3;
    static constexpr QMargins codePadding = TLInsets::all(TLSpace::s10);
    static constexpr qreal codeRadius = TLRadius::control;
    static constexpr int ruleMargin = TLSpace::padY::xs; // above and below the rule
    static constexpr int tableCellPaddingX = TLSpace::s10;
    static constexpr int tableCellPaddingY = TLSpace::s7;
    static constexpr qreal tableRadius = TLRadius::control;
    static constexpr TLType body{TLText::control.size};
    static constexpr TLType heading1 = TLText::sheetTitle;
    static constexpr TLType heading2 = TLText::articleHeading;
    static constexpr TLType heading3{TLText::reading.size, QFont::DemiBold};
    static constexpr TLType code{TLText::control.size, QFont::Normal, TLFont::Design::monospaced};
    static constexpr TLType inlineCode{
        TLText::body.size, QFont::Normal, TLFont::Design::monospaced};
    static constexpr TLType tableCell = TLText::rowDetail;
    static constexpr TLType tableHeader = TLText::rowDetail.withWeight(QFont::DemiBold);

    // ---- The formatting help ----
    static constexpr int helpWidth = 340;
    static constexpr QMargins helpInsets = TLInsets::card;
    static constexpr int helpGap = TLSpace::s10;
    static constexpr int helpColumnGap = TLSpace::s14;
    static constexpr int helpRowGap = TLSpace::s7;
    static constexpr TLType helpTitle = TLText::rowTitle;
    static constexpr TLType helpSyntax = inlineCode;
    static constexpr TLType helpMeaning = TLText::body;
    static constexpr TLType helpNote = TLText::rowDetail;
};

} // namespace tolvane
