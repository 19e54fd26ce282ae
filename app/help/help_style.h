#pragma once

// The help and onboarding screens' own measures: sizes in points, text sizes as base points (the
// text size scales them where fonts are made). Colours stay tokens.

#include "app/design/font.h"

#include <QtCore/QtGlobal>

namespace tolvane::HelpStyle {

struct Center {
    int minWidth = 860;
    int minHeight = 560;
    int listWidth = 300;
    int searchPadding = 12; // around the search well
    int searchInner = 12;   // left and right inside it
    int searchHeight = 36;
    int searchSpacing = 8;
    qreal searchRadius = 8;
    qreal searchSize = TLText::bodyLarge.size;
    int listPadding = 8;
    int rowSpacing = 1;
    int rowHorizontal = 10;
    int rowVertical = 7;
    qreal rowRadius = 8;
    qreal rowSize = TLText::control.size;
    qreal selectedOpacity = 0.18; // of the accent, behind the selected row
    int noMatchPadding = 12;
    qreal noMatchSize = TLText::body.size;
    int headerHorizontal = 28;
    int headerVertical = 12;
    qreal headerSize = TLText::meta.size;
    int articleMaxWidth = 680;
    int articleHorizontal = 32;
    int articleVertical = 24;
    int failurePadding = 32;
    int failureSpacing = 12;
    qreal failureTitleSize = TLText::panelTitle.size;
    qreal failureTextSize = TLText::body.size;
};

struct Checklist {
    int maxWidth = 620;
    qreal radius = 16;
    int horizontal = 20;
    int headerTop = 18;
    int headerBottom = 12;
    int titlesSpacing = 3;
    int gap = 12; // the least room before the trailing buttons
    qreal titleSize = TLText::panelTitle.size;
    qreal summarySize = TLText::body.size;
    int barHeight = 6;
    int barBottom = 8;
    int rowVertical = 14;
    int rowSpacing = 14;
    int buttonSpacing = 6;
    int buttonsGap = 8;      // above the buttons when they sit under the texts
    int textsMinWidth = 220; // the least width the texts keep beside the buttons (scaled)
    qreal markSize = 20;
    int markDrop = 1;
    qreal stepTitleSize = TLText::bodyLarge.size;
    qreal stepDetailSize = TLText::body.size;
    int pollCount = 30; // reads of the permission after asking for it
    int pollIntervalMs = 1000;
};

struct SectionHelp {
    int width = 340;
    int padding = 18;
    int spacing = 10;
    qreal symbolSize = 16;
    qreal titleSize = TLText::dialogTitle.size;
    qreal summarySize = TLText::control.size;
    int summaryLineSpacing = 2;
    qreal buttonSymbolSize = 14;
};

inline constexpr Center center{};
inline constexpr Checklist checklist{};
inline constexpr SectionHelp sectionHelp{};

} // namespace tolvane::HelpStyle
