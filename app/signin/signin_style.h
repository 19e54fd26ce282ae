#pragma once

// The sign-in screen's own numbers and type, over the design's roles: one place to read how the
// card, its buttons and the introduction's texts are set. The introduction's animated pieces keep
// their motion's numbers beside their drawing.

#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QMargins>

namespace tolvane {

struct SignInStyle {
    // ---- The introduction column ----
    static constexpr qreal headlineSize
        = TLText::headline.size; // before the layout fits it to its column
    static constexpr int headlineTop = TLSpace::s6;
    static constexpr int taglineTop = TLSpace::padY::md;
    static constexpr int typingLineTop = TLSpace::padY::xl;
    static constexpr TLType tagline{TLText::dialogTitle.size};

    // ---- The form column: the card, the feature chips, the terms ----
    static constexpr int formGap = TLSpace::s26; // until the layout picks a level's own
    static constexpr int chipGap = TLSpace::gapX::sm;
    static constexpr TLType terms = TLText::meta;
    // The card.
    static constexpr QMargins cardInsets{TLSpace::s26, TLSpace::s26, TLSpace::s26, TLSpace::s22};
    static constexpr TLType heading = TLText::sheetTitle;
    static constexpr TLType detail{TLText::control.size};
    static constexpr int detailTop = TLSpace::s6;
    static constexpr int detailBottom = TLSpace::padY::xl;
    static constexpr int promptTop = TLSpace::padY::lg;
    static constexpr TLType prompt{TLText::meta.size, QFont::Medium, TLFont::Design::monospaced};
    // Each of the card's states.
    static constexpr int pageGap = TLSpace::s14;
    static constexpr int formPageGap = TLSpace::gapY::md;
    static constexpr int fieldLabelGap = TLSpace::s6;
    static constexpr int statusGap = TLSpace::s9; // the spinner before "Continue in your browser"
    static constexpr int linkGap = TLSpace::s10;  // between the text buttons
    static constexpr TLType status = TLText::body;
    static constexpr TLType fieldLabel = TLText::body;

    // ---- The card's controls ----
    static constexpr TLType primaryButton = TLText::dialogTitle;
    static constexpr TLType textButton = TLText::body;
    static constexpr TLType error{TLText::control.size};
    static constexpr int errorGap = TLSpace::s6;
    static constexpr QMargins emailFieldInsets = TLInsets::of(TLSpace::s14, 0);
    static constexpr TLType emailField{TLText::dialogTitle.size};
    static constexpr TLType typingLine{
        TLText::body.size, QFont::Medium, TLFont::Design::monospaced};
};

} // namespace tolvane
