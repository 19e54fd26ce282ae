#pragma once

// The conversation's own numbers (its header, timeline and messages, a drafted reply's card, the
// draft sheets, the reply composer), over the design's roles: one place to read how these pieces
// are measured.

#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QMargins>
#include <QtCore/QSize>

namespace tolvane {

// A drafted reply's card in one of its two styles: in a conversation or on the review stage.
struct DraftCardMetrics {
    int paddingY;
    int paddingLeading;
    int paddingTrailing;
    qreal radius;
    qreal haloRadius;
    int haloReach; // the halo around the card, and the room kept for it
    int shadowRadius;
    int shadowOffset;
    int headerGap;
    bool divider; // a rule between the text and the buttons
    int buttonsGap;
    int buttonSpacing;
    bool largeButtons;
};

struct ThreadStyle {
    // ---- A drafted reply's card ----
    static constexpr DraftCardMetrics inlineCard{
        14, 20, 16, TLRadius::card, 18, 4, 18, 12, 10, false, 12, TLSpace::gapX::sm, false};
    static constexpr DraftCardMetrics stageCard{
        18, TLSpace::padX::xxl, 20, TLRadius::panel, 22, 6, 30, 20, 12, true, 0, 10, true};
    static constexpr int cardSourceBar = 4; // the source's colour down the leading edge
    static constexpr int cardShadowLayers = 6;
    static constexpr qreal cardShadowOpacity = 0.55; // spread over the layers
    static constexpr int cardHeaderGap = TLSpace::s6;
    static constexpr int cardDividerAbove = TLSpace::s18;
    static constexpr int cardDividerBelow = TLSpace::padY::lg;
    static constexpr int cardStackedButtonGap = TLSpace::gapY::sm;
    static constexpr TLType cardWallet = TLText::code;
    static constexpr TLType cardTime = TLText::body;
    static constexpr TLType cardNote = TLText::rowDetail;
    static constexpr qreal cardNoteSymbolSide = 12.5;
    // The source badge: a capsule, at the standard text size (it grows with the text).
    static constexpr int badgeHeight = 20;
    static constexpr int badgePadding = TLSpace::padX::sm;
    static constexpr int badgeSpacing = TLSpace::s5;
    static constexpr qreal badgeSymbolSide = 10.5;
    static constexpr TLType badge = TLText::pill;

    // ---- The draft sheets ----
    static constexpr QSize rejectMinimumSize{460, 360};
    static constexpr QSize editMinimumSize{520, 400};
    static constexpr QMargins sheetInsets = TLInsets::sheet;
    // The edit sheet's buttons bring their own padding below.
    static constexpr QMargins editInsets{
        TLSpace::padX::xl, TLSpace::padY::xl, TLSpace::padX::xl, 0};
    static constexpr int rejectGap = TLSpace::gapY::lg;
    static constexpr int editGap = TLSpace::s10;
    static constexpr QMargins sheetButtonInsets{
        TLSpace::padX::xl, TLSpace::padY::md, TLSpace::padX::xl, TLSpace::padY::lg};
    static constexpr QMargins previewInsets = TLInsets::all(TLSpace::s14);
    static constexpr int fieldLabelGap = TLSpace::s6;
    static constexpr TLType draftText{TLText::control.size};
    static constexpr TLType fieldLabel = TLText::body;
    static constexpr TLType reasonText = TLText::body;
    static constexpr TLType note = TLText::rowDetail;
    static constexpr TLType counter = TLText::code;
    // Inside a field's well.
    static constexpr QMargins reasonPadding = TLInsets::of(TLSpace::padX::md, TLSpace::s10);
    static constexpr QMargins editorPadding = TLInsets::all(TLSpace::s10);

    // ---- The reply composer ----
    static constexpr QMargins composerInsets{
        TLSpace::padX::page, TLSpace::s10, TLSpace::padX::page, TLSpace::s18};
    static constexpr qreal composerRadius = TLRadius::r12;
    static constexpr QMargins composerFieldInsets{
        TLSpace::s14, TLSpace::padY::md, TLSpace::s14, TLSpace::padY::xs};
    static constexpr QMargins composerActionsInsets{
        TLSpace::s10, TLSpace::padY::xxs, TLSpace::s10, TLSpace::padY::sm};
    static constexpr int composerStackedGap = TLSpace::s6;
    static constexpr TLType composerField = TLText::body;
    static constexpr TLType composerCaption = TLText::rowDetail;
    static constexpr int spinnerSide = 14;
    // The send button: its title and key hint between paddings.
    static constexpr int sendHeight = 28;
    static constexpr int sendPadX = TLSpace::padX::md;
    static constexpr int sendHintGap = TLSpace::s6;
    static constexpr qreal sendRadius = TLRadius::control;
    static constexpr TLType sendTitle = TLText::rowTitle;
    static constexpr TLType sendHint = TLText::code;

    // ---- The conversation: its header, timeline and messages ----
    static constexpr QMargins headerPadding{
        TLSpace::padX::page, TLSpace::s18, TLSpace::padX::page, TLSpace::s14};
    static constexpr int headerFactsGap = TLSpace::gapX::sm;
    static constexpr int headerLineGap = TLSpace::s6;
    static constexpr int headerSpacerMin = TLSpace::gapX::md;
    static constexpr qreal headerTitleKerning = -0.22;
    static constexpr TLType headerCustomer = TLText::body.withWeight(QFont::Medium);
    static constexpr QMargins timelinePadding
        = TLInsets::of(TLSpace::padX::page, TLSpace::padY::xl);
    static constexpr int timelineGap = TLSpace::gapY::md;
    // The invisible end of the timeline that "scrolled to the end" brings into view.
    static constexpr int endMarkerHeight = 1;
    static constexpr int progressMaxWidth = 160;
    // A message: its bubble, a team reply's tint, the body's ink.
    static constexpr QMargins bubblePadding = TLInsets::of(TLSpace::s14, TLSpace::s10);
    static constexpr int bubbleLineGap = TLSpace::gapY::xs;
    static constexpr qreal bubbleCorner = 14;
    static constexpr qreal bubbleTail = 5;
    static constexpr int bubbleMinWidth = 240;
    static constexpr qreal noteRadius = TLRadius::r12;
    static constexpr qreal teamFillOpacity = 0.16;
    static constexpr qreal teamBorderOpacity = 0.26;
    static constexpr qreal bodyOpacity = 0.92;
    static constexpr TLType noteLabel = TLText::meta.withWeight(QFont::DemiBold);
    static constexpr TLType author = TLText::cardTitle;
    static constexpr TLType messageTime = TLText::meta;
    static constexpr TLType messageBody = TLText::bodyLarge;
    static constexpr TLType draftLine = TLText::meta;
    static constexpr TLType sectionDetail = TLText::body;
};

} // namespace tolvane
