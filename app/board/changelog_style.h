#pragma once

// The changelog screens' own measures: sizes in points, text sizes as base points (the text size
// scales them where fonts are made). Colours stay tokens.

#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QtGlobal>

namespace tolvane::ChangelogStyle {

struct Row {
    int titleSpacing = TLSpace::s8;
    int detailSpacing = TLSpace::s6;
    qreal titleSize = TLText::bodyLarge.size;
    qreal timeSize = TLText::keyHint.size; // monospaced
    qreal previewSize = TLText::rowDetail.size;
};

struct Page {
    int headerSpacing = TLSpace::s12;
    int metaSpacing = TLSpace::s10;
    int actionSpacing = TLSpace::s8;
    qreal titleSize = TLText::recordTitle.size;
    qreal metaSize = TLText::body.size;
};

struct Bars {
    int height = 130;
    int spacing = TLSpace::s14;
    int columnSpacing = TLSpace::s6;
    qreal tallest = 90; // the busiest month's bar
    qreal stub = 4;     // a month without entries
    qreal radius = TLRadius::r4;
    qreal countSize = TLText::meta.size; // monospaced
    qreal monthSize = TLText::meta.size;
};

struct Editor {
    int minWidth = 680;
    int minHeight = 600;
    int idealWidth = 720;
    int idealHeight = 640;
    int fieldsSpacing = TLSpace::s16;
    int bodySpacing = TLSpace::s8;
    int bodyMinHeight = 220;
    int previewPadding = TLSpace::s12;
    qreal hintSize = TLText::meta.size; // monospaced
};

inline constexpr Row row{};
inline constexpr Page page{};
inline constexpr Bars bars{};
inline constexpr Editor editor{};

} // namespace tolvane::ChangelogStyle
