#pragma once

// How the sign-in screen arranges itself: columns side by side or stacked, how large the
// headline is, and which decorative pieces of the introduction fit. The card must always fit;
// the introduction gives way, level by level, from the fullest to the barest. Pure arithmetic over
// the window content's size and the text-size factor.

#include <QtCore/QtGlobal>

#include <array>

namespace tolvane {

struct SignInLayout {
    struct Level {
        enum class Mark { large, small, none };

        Mark mark = Mark::large; // the animated mark block above the headline
        bool tagline = true;     // the one-line description under the headline
        bool typingLine = true;  // the typing line under it
        bool features = true;    // the row of three feature chips under the card
        qreal spacing = 26;
        qreal verticalPadding = 32;

        bool operator==(const Level &) const = default;
    };

    // The six levels, from the fullest to the barest.
    static const std::array<Level, 6> levels;

    bool wide = false;
    Level level;
    qreal headlineSize = 0;
    qreal spacing = 0;
    qreal verticalPadding = 0;

    // The first level whose estimated height fits `height`, or the barest when none does.
    // `width` and `height` are the window content's size in points; `scale` is the text-size
    // factor.
    static SignInLayout choose(qreal width, qreal height, qreal scale);

    // The introduction column's widest extent for a window `width` wide.
    static qreal introWidth(qreal width, bool wide);

    bool operator==(const SignInLayout &) const = default;
};

} // namespace tolvane
