#pragma once

// The inbox list's own numbers, over the design's roles: one place to
// read how the list is measured.

#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QMargins>

namespace tolvane {

struct InboxStyle {
    // ---- The list's header, search and filter bar ----
    static constexpr QMargins headerInsets{
        TLSpace::padX::md, TLSpace::padY::md, TLSpace::padX::md, TLSpace::padY::sm};
    static constexpr QMargins filterBarInsets = TLInsets::of(TLSpace::padX::md, TLSpace::s10);
    static constexpr TLType subtitle = TLText::meta;
    static constexpr TLType resultsHeading = TLText::rowTitle;
    static constexpr QMargins resultsHeadingInsets{
        TLSpace::padX::lg, TLSpace::padY::sm, TLSpace::padX::lg, TLSpace::padY::xs};
    static constexpr QMargins noMatchesInsets = TLInsets::of(TLSpace::padX::lg, TLSpace::padY::xs);
    static constexpr QMargins skeletonInsets{
        TLSpace::padX::md, TLSpace::padY::sm, TLSpace::padX::md, 0};
    static constexpr int skeletonRows = 6;

    // ---- The widget tip over the list ----
    static constexpr QMargins tipBoxInsets = TLInsets::of(TLSpace::s10, TLSpace::padY::sm);
    static constexpr QMargins tipInsets = TLInsets::all(TLSpace::padX::md);
    static constexpr int tipGap = TLSpace::gapX::md;
    static constexpr int tipLineGap = TLSpace::s5;
    static constexpr TLType tipTitle = TLText::cardTitle;
    static constexpr TLType tipText = TLText::rowDetail;
    static constexpr qreal tipRadius = TLRadius::card;
    static constexpr int tipIconSide = 36; // at the text size
    static constexpr qreal tipIconRadius = TLRadius::r9;
    static constexpr qreal tipIconOpacity = 0.14;
    static constexpr int tipSymbolSide = 18;
    static constexpr int tipDismissSide = 28;

    // ---- A list row: around each row inside the list, then inside the row's rounded shape ----
    static constexpr QMargins rowInsets{TLSpace::s6, TLSpace::s1, TLSpace::s6, TLSpace::s1};
    static constexpr QMargins rowPadding = TLInsets::row;
    static constexpr QMargins hitPadding{
        TLSpace::padX::lg, TLSpace::s2, TLSpace::padX::lg, TLSpace::s2};
    static constexpr qreal rowRadius = TLRadius::r9;
    static constexpr qreal dotSize = 8;
    static constexpr int dotTop = TLSpace::s4;
    static constexpr int dotGap = TLSpace::s10;
    static constexpr int lineGap = TLSpace::s3;
    static constexpr int hitLineGap = TLSpace::s2;
    static constexpr int metaGap = TLSpace::s5; // around the dots between a row's facts
    static constexpr qreal closedOpacity = 0.55;
    static constexpr TLType subject = TLText::cardTitle;
    static constexpr TLType closedSubject = TLText::bodyLarge;
    static constexpr TLType time = TLText::meta;
    static constexpr TLType detail = TLText::rowDetail;
    static constexpr TLType hitDetail = TLText::body;
};

} // namespace tolvane
