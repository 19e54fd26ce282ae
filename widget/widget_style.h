#pragma once

// The desktop widget's own numbers and type, over the design's roles.

#include "app/design/color.h"
#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QMargins>

namespace tolvane {

struct WidgetStyle {
    static constexpr QMargins insets = TLInsets::card;
    static constexpr qreal radius = TLRadius::sheet;
    static constexpr int lineGap = TLSpace::s6;
    static constexpr int counterGap = TLSpace::gapX::md;
    static constexpr int customerMaxWidth = 140;
    static constexpr qreal signInSymbolSide = 22;
    static constexpr qreal headerSymbolSide = 13;
    static constexpr TLType text = TLText::meta; // the prompt, a subject
    static constexpr TLType workspace = TLText::meta.withWeight(QFont::Bold);
    static constexpr TLType count = TLText::figure;
    // The count to approve while drafts wait: purple, readable on the widget's surface.
    static constexpr TLColor approvalsWaiting = TLColor::adaptive(0x7C3AED, 0xC4B5FD);
    static constexpr TLType caption = TLText::micro; // a count's label, a customer
};

} // namespace tolvane
