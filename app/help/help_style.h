#pragma once

// The help and onboarding screens' own measures: sizes in points, text sizes as base points (the
// text size scales them where fonts are made). Colours stay tokens.

#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QtGlobal>

namespace tolvane::HelpStyle {

struct Center {
    int minWidth = 860;
    int minHeight = 560;
    int listWidth = 300;
    int searchPadding = TLSpace::s12; // around the search well
    int searchInner = 12;             // left and right inside it
    int searchHeight = 36;
    int searchSpacing = TLSpace::s8;
    qreal searchRadius = TLRadius::r8;
    qreal searchSize = TLText::bodyLarge.size;
    int listPadding = TLSpace::s8;
    int rowSpacing = TLSpace::s1;
    int rowHorizontal = TLSpace::s10;
    int rowVertical = 7;
    qreal rowRadius = TLRadius::r8;
    qreal rowSize = TLText::control.size;
    qreal selectedOpacity = 0.18; // of the accent, behind the selected row
    int noMatchPadding = TLSpace::s12;
    qreal noMatchSize = TLText::body.size;
    int headerHorizontal = TLSpace::s28;
    int headerVertical = TLSpace::s12;
    qreal headerSize = TLText::meta.size;
    int articleMaxWidth = 680;
    int articleHorizontal = TLSpace::s32;
    int articleVertical = TLSpace::s24;
    int failurePadding = TLSpace::s32;
    int failureSpacing = TLSpace::s12;
    qreal failureTitleSize = TLText::panelTitle.size;
    qreal failureTextSize = TLText::body.size;
};

struct Checklist {
    int maxWidth = 620;
    qreal radius = TLRadius::r16;
    int horizontal = TLSpace::s20;
    int headerTop = TLSpace::s18;
    int headerBottom = TLSpace::s12;
    int titlesSpacing = TLSpace::s3;
    int gap = TLSpace::s12; // the least room before the trailing buttons
    qreal titleSize = TLText::panelTitle.size;
    qreal summarySize = TLText::body.size;
    int barHeight = 6;
    int barBottom = TLSpace::s8;
    int rowVertical = TLSpace::s14;
    int rowSpacing = TLSpace::s14;
    int buttonSpacing = TLSpace::s6;
    int buttonsGap = TLSpace::s8; // above the buttons when they sit under the texts
    int textsMinWidth = 220;      // the least width the texts keep beside the buttons (scaled)
    qreal markSize = 20;
    int markDrop = 1;
    qreal stepTitleSize = TLText::bodyLarge.size;
    qreal stepDetailSize = TLText::body.size;
    int pollCount = 30; // reads of the permission after asking for it
    int pollIntervalMs = 1000;
};

struct SectionHelp {
    int width = 340;
    int padding = TLSpace::s18;
    int spacing = TLSpace::s10;
    qreal symbolSize = 16;
    qreal titleSize = TLText::dialogTitle.size;
    qreal summarySize = TLText::control.size;
    int summaryLineSpacing = TLSpace::s2;
    qreal buttonSymbolSize = 14;
};

inline constexpr Center center{};
inline constexpr Checklist checklist{};
inline constexpr SectionHelp sectionHelp{};

} // namespace tolvane::HelpStyle
