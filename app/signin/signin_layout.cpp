/*
 * Chooses how much of the sign-in screen to show by estimating the height of each level and taking
 * the first that fits. Widths, heights and sizes are plain numbers, with no widget measured, so
 * the estimates must be kept in step with what is really drawn.
 */
#include "app/signin/signin_layout.h"

#include <algorithm>

namespace tolvane {

namespace {

using SignInMark = SignInLayout::Level::Mark;

// The mark block's height with the headline's 6-point top padding.
qreal signInMarkBlock(SignInMark mark)
{
    switch (mark) {
    case SignInMark::large:
        return 150 + 6;
    case SignInMark::small:
        return 96 + 6;
    case SignInMark::none:
        break;
    }
    return 6;
}

} // namespace

// Order matters: `choose()` stops at the first level that fits, so richer levels come first and
// the last one is the fallback.
const std::array<SignInLayout::Level, 6> SignInLayout::levels{{
    {SignInMark::large, true, true, true, 26, 32},
    {SignInMark::large, true, true, false, 26, 32},
    {SignInMark::large, true, false, false, 16, 16},
    {SignInMark::small, true, false, false, 16, 16},
    {SignInMark::small, false, false, false, 16, 16},
    {SignInMark::none, false, false, false, 16, 16},
}};

qreal SignInLayout::introWidth(qreal width, bool wide)
{
    return wide ? std::min(width * 0.5, qreal(560)) : std::min(width - 40, qreal(440));
}

SignInLayout SignInLayout::choose(qreal width, qreal height, qreal scale)
{
    const qreal f = scale;
    SignInLayout result;
    // At 1000 by 800 the test is 920 < 1000, so the columns sit side by side; at 1000 by 900 it is
    // 1035, so they stack.
    result.wide = width >= 760 && height * 1.15 < width;
    // For a wide 1000 at scale 1 the width allows 500 / 10.5, about 47.6, and the cap of 42.5
    // wins.
    result.headlineSize = std::min(introWidth(width, result.wide) / 10.5, f * 34 * 1.25);

    // Height estimates of the pieces, in points.
    const qreal card = 62 * f + 180;
    const qreal featureRow = 70 * f + 22;
    const qreal termsLine = 32 * f + 16;
    const qreal tagline = 42 * f + 12;
    const qreal typingLine = 34 * f + 20;
    const qreal headline = 2.3 * result.headlineSize;

    // Stays in force when even the sparsest level is too tall.
    result.level = levels.back();
    for (const Level &level : levels) {
        const qreal g = level.spacing;
        const qreal form = card + (level.features ? featureRow + g : 0) + g + termsLine;
        const qreal intro = signInMarkBlock(level.mark) + headline + (level.tagline ? tagline : 0)
            + (level.typingLine ? typingLine : 0);
        // Side by side, the taller column decides; stacked, both heights and the gap between them
        // add up.
        const qreal total = result.wide ? std::max(form, intro) : form + g + intro;
        if (total + 2 * level.verticalPadding <= height) {
            result.level = level;
            break;
        }
    }
    result.spacing = result.level.spacing;
    result.verticalPadding = result.level.verticalPadding;
    return result;
}

} // namespace tolvane
