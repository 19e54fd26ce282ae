#pragma once

// The window frame's own numbers (sidebar, workspace picker, tray panel, update banner, toolbar),
// over the design's roles: one place to read how the frame is measured.

#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QMargins>

namespace tolvane {

struct ChromeStyle {
    // ---- A brand mark's initials stay inside this share of its side ----
    static constexpr qreal markInitialsRoom = 0.8;

    // ---- The tray icon's tile, as shares of its side ----
    static constexpr qreal trayTileRadius = 0.22;
    static constexpr qreal trayGlyphInsetFraction = 0.18;

    // ---- The sidebar ----
    static constexpr int topInset = TLSpace::padY::md;
    static constexpr QMargins pickerInsets{TLSpace::s10, 0, TLSpace::s10, TLSpace::padY::md};
    static constexpr QMargins headingInsets{
        TLSpace::s18, 0, TLSpace::s18, TLSpace::padY::xs}; // "WORK"
    static constexpr QMargins listInsets = TLInsets::of(TLSpace::padX::sm, 0);
    static constexpr int listGap = TLSpace::gapY::xxs;
    static constexpr QMargins groupHeadingInsets{
        TLSpace::s10, TLSpace::padY::md, TLSpace::s10, TLSpace::padY::xs}; // "GROW"
    static constexpr QMargins ruleInsets = TLInsets::of(TLSpace::s10, TLSpace::padY::sm);
    static constexpr QMargins getStartedInsets{TLSpace::s10, 0, TLSpace::s10, TLSpace::padY::sm};
    static constexpr QMargins keloInsets{TLSpace::s10, 0, TLSpace::s10, TLSpace::padY::md};
    static constexpr QMargins footerInsets{
        TLSpace::padX::sm, 0, TLSpace::padX::sm, TLSpace::padY::sm};
    // A section row: the symbol's column between paddings, then the title over the summary.
    static constexpr qreal rowRadius = TLRadius::control;
    static constexpr int rowPadX = TLSpace::s10;
    static constexpr int rowSymbolWidth = 20;
    static constexpr int rowSymbolHeight = 15;
    static constexpr int rowMinWidth = 200;
    static constexpr int rowMinHeight = TLControl::height;
    static constexpr int rowPadY = TLSpace::s5; // above and below the two lines
    static constexpr int rowLineGap = TLSpace::s1;
    static constexpr TLType rowTitle = TLText::bodyLarge;
    static constexpr TLType rowTitleSelected = TLText::cardTitle;
    static constexpr TLType rowSummary{TLText::keyHint.size};
    // The get-started and KELO cards.
    static constexpr int cardPadding = TLSpace::padX::md;
    static constexpr qreal cardRadius = TLRadius::r12;
    static constexpr int progressGap = TLSpace::s6;
    static constexpr int progressHeight = TLSpace::s5;
    static constexpr int keloPadding = TLSpace::s10;
    static constexpr int keloTileSide = 48;
    static constexpr qreal keloTileRadius = TLRadius::row;
    static constexpr int keloLineGap = TLSpace::gapY::xxs;
    static constexpr TLType cardTitle = TLText::rowTitle;
    static constexpr TLType cardCount = TLText::code;
    static constexpr TLType keloGlyph{TLText::lead.size, QFont::Bold, TLFont::Design::monospaced};
    // The sign-out row at the foot.
    static constexpr TLType signOut{TLText::control.size};
    static constexpr int signOutSymbolWidth = 18;
    static constexpr int signOutPadY = TLSpace::s9;

    // ---- The kit's sidebar (sections, workspace chip, KELO card) ----
    static constexpr int kitTopInset = TLLayout::sidebarTopRoom;
    static constexpr QMargins kitSideInsets = TLInsets::of(TLSpace::s10, 0);
    static constexpr QMargins kitHeadingInsets{
        TLSpace::s20, TLSpace::s22, TLSpace::s20, TLSpace::padY::sm};
    static constexpr QMargins kitCardInsets{TLSpace::s10, 0, TLSpace::s10, TLSpace::padY::md};
    static constexpr int kitCardGap = TLSpace::gapY::md;
    static constexpr int kitRowHeight = TLControl::height;
    static constexpr int kitSymbolWidth = 18;
    static constexpr int kitChipPadding = TLSpace::padX::sm;
    static constexpr int kitChipTileSide = 30;
    static constexpr qreal kitChipTileRadius = TLRadius::r7;
    static constexpr TLType kitRow = TLText::body;
    static constexpr TLType kitRowSelected = TLText::rowTitle;
    static constexpr TLType kitInitials{TLText::body.size, QFont::Bold};

    // ---- The workspace picker and its list ----
    static constexpr QMargins pickerPadding{
        TLSpace::s9, TLSpace::padY::sm, TLSpace::s9, TLSpace::padY::sm};
    static constexpr int pickerMinHeight = 46;
    static constexpr int pickerListOffset = TLSpace::s4; // the list hangs this far below
    static constexpr qreal pickerRadius = TLRadius::row;
    static constexpr int workspaceGap = TLSpace::s9; // between a mark and its name
    static constexpr int workspaceLineGap = TLSpace::s1;
    static constexpr int workspaceMarkSide = 30;
    static constexpr qreal workspaceChevronSide = 10.5;
    static constexpr TLType workspaceName = TLText::cardTitle;
    static constexpr TLType workspacePlan = TLText::meta;
    static constexpr QMargins listPadding = TLInsets::all(TLSpace::padX::sm);
    static constexpr int listWidth = 260;
    static constexpr QMargins listRowInsets{TLSpace::s10, TLSpace::s7, TLSpace::s10, TLSpace::s7};
    static constexpr int listMarkSide = 22;
    static constexpr qreal listCheckSide = 12;
    static constexpr TLType listName = TLText::bodyLarge;

    // ---- The tray panel ----
    static constexpr int panelMinWidth = 320;
    static constexpr QMargins panelInsets = TLInsets::all(TLSpace::padX::md);
    static constexpr int panelGap = TLSpace::s10;
    static constexpr QMargins panelHeaderInsets
        = TLInsets::of(TLSpace::padX::xs, TLSpace::padY::xxs);
    static constexpr int panelMarkSide = 20;
    static constexpr QMargins panelStatInsets = TLInsets::of(TLSpace::padX::md, TLSpace::s10);
    static constexpr qreal panelStatRadius = TLRadius::row;
    static constexpr TLType panelFigure = TLText::panelFigure;
    static constexpr QMargins panelRowInsets = TLInsets::of(TLSpace::padX::sm, TLSpace::s6);
    static constexpr int panelRowGap = TLSpace::s1;
    static constexpr qreal panelRowRadius = TLRadius::r7;
    static constexpr int panelDotSide = 7;
    static constexpr int panelButtonGap = TLSpace::s6;
    static constexpr QMargins panelEmptyInsets = TLInsets::all(TLSpace::s6);
    static constexpr int panelEmptyMarkSide = 40;
    static constexpr QMargins panelFooterInsets{
        TLSpace::padX::xs, TLSpace::s6, TLSpace::padX::xs, 0};

    // ---- The update banner and the toolbar ----
    // The bottom hairline lies under the padding.
    static constexpr QMargins bannerInsets{
        TLSpace::padX::lg, TLSpace::s10, TLSpace::padX::lg, TLSpace::s10 + TLSpace::s1};
    static constexpr int bannerLineGap = TLSpace::s1;
    static constexpr TLType bannerTitle{TLText::control.size, QFont::DemiBold};
    static constexpr int toolbarHeight = 38;
    static constexpr QMargins toolbarInsets{TLSpace::padX::md, 0, TLSpace::padX::md, TLSpace::s1};
};

} // namespace tolvane
