#pragma once

// The approval queue's, the review stage's and the two sheets' own numbers, over the design's
// roles: one place to read how these screens are measured.

#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QMargins>
#include <QtCore/QSize>

namespace tolvane {

struct ApprovalsStyle {
    // ---- The queue ----
    static constexpr TLType rowTitle{
        TLText::control.size, QFont::DemiBold}; // a queued draft's ticket
    static constexpr QMargins listInsets{TLSpace::s6, 0, TLSpace::s6, TLSpace::padY::md};
    static constexpr int listGap = TLSpace::gapY::xxs;
    static constexpr QMargins listHeaderInsets{
        TLSpace::padX::md, TLSpace::padY::md, TLSpace::padX::md, TLSpace::padY::xs};
    static constexpr QMargins rowInsets = TLInsets::of(TLSpace::padX::md, TLSpace::s10);
    static constexpr int rowLineGap = TLSpace::s3;
    static constexpr int rowMarkGap = TLSpace::s6; // the outside agent's mark before the preview
    // The stale-draft banner over the queue and its card.
    static constexpr QMargins staleBannerInsets{TLSpace::s10, TLSpace::s10, TLSpace::s10, 0};
    static constexpr QMargins staleCardInsets = TLInsets::all(TLSpace::padX::md);
    static constexpr QMargins loadingInsets = TLInsets::all(TLSpace::padX::md);
    // The error banner laid over the bottom of the queue: its distance from the edges, its
    // padding (the button brings its own on the right).
    static constexpr int errorBannerMargin = TLSpace::padX::md;
    static constexpr QMargins errorBannerInsets{
        TLSpace::padX::md, TLSpace::padY::sm, TLSpace::padX::sm, TLSpace::padY::sm};

    // ---- The stage ----
    // 16 points each side; in a pane wider than the column's greatest width, the rest centres
    // the column.
    static constexpr int stageSideKept = 16;
    static constexpr QMargins stageInsets{
        stageSideKept, TLSpace::padY::page, stageSideKept, TLSpace::padY::page};
    static constexpr int stageColumnMaxWidth = 600;
    // Room around the stage's title for its focus ring, kept inside the column's sides so that
    // the title stands where the rest of the column does.
    // The lines of body text an "All drafts" entry not made yet stands for (its title, a short
    // reply and the card's buttons), until entries made show what they take.
    static constexpr int estimatedEntryLines = 12;
    static constexpr int stageTitleRoom = TLControl::focusRingWidth + TLControl::focusHaloWidth + 1;
    static constexpr int stageGap = TLSpace::s18;
    static constexpr int priorityDotSide = 8;
    // The progress strip: one capsule per queued draft.
    static constexpr int progressHeight = 4;
    static constexpr qreal progressGap = TLSpace::s3;
    static constexpr qreal progressRadius = TLRadius::r2;
    static constexpr int progressCapsuleHint = 12;
    // The customer's message above the draft.
    static constexpr QMargins bubbleInsets = TLInsets::of(TLSpace::s14, TLSpace::padY::md);
    static constexpr int bubbleGap = TLSpace::s5;
    static constexpr TLType bubbleAuthor = TLText::rowDetail.withWeight(QFont::DemiBold);

    // ---- The new-ticket sheet ----
    static constexpr QSize sheetMinimumSize{620, 540};
    static constexpr QSize sheetSize{660, 580};
    static constexpr QMargins sheetFormInsets = TLInsets::all(TLSpace::padX::xxl);
    static constexpr int sheetGroupGap = TLSpace::s6; // extra room before the second group
    static constexpr TLType fieldLabel = TLText::rowTitle;
    static constexpr int fieldLabelGap = TLSpace::s7;
    static constexpr TLType fieldHint = TLText::rowDetail; // the rule a field's text breaks
    static constexpr int priorityWidth = 160;
    static constexpr int messageMinHeight = 140;

    // ---- The welcome sheet ----
    static constexpr QSize welcomeSize{520, 440};
    static constexpr TLType welcomeBody{TLText::dialogTitle.size};
    // Lines at most 400 wide within the sheet's padding.
    static constexpr QMargins welcomeBodyInsets{TLSpace::s32, 0, TLSpace::s32, 0};
    static constexpr int welcomeTopGap = TLSpace::s24;
    static constexpr int welcomeTileGap = TLSpace::s22; // under the tile, and under the dots
    static constexpr int welcomeTitleGap = TLSpace::s10;
    static constexpr int welcomeBodyGap = TLSpace::s24;
    static constexpr int welcomeTileSide = 84;
    static constexpr qreal welcomeTileRadius = TLRadius::r18;
    static constexpr qreal welcomeSymbolSide = 34; // at the text size, at most the next
    static constexpr qreal welcomeSymbolMaxSide = 64;
    // The page dots: the current one stretches into a capsule, a gap of one dot between.
    static constexpr int welcomeDot = 7;
    static constexpr int welcomeDotStretch = 13;
};

} // namespace tolvane
