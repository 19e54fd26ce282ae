#pragma once

// The changelog screens' own measures: sizes in points, text sizes as base points (the text size
// scales them where fonts are made). Colours stay tokens.

#include "app/design/font.h"

#include <QtCore/QtGlobal>

namespace tolvane::ChangelogStyle {

struct Row {
    int titleSpacing = 8;
    int detailSpacing = 6;
    qreal titleSize = TLText::bodyLarge.size;
    qreal timeSize = TLText::keyHint.size; // monospaced
    qreal previewSize = TLText::rowDetail.size;
};

struct Page {
    int headerSpacing = 12;
    int metaSpacing = 10;
    int actionSpacing = 8;
    qreal titleSize = TLText::recordTitle.size;
    qreal metaSize = TLText::body.size;
};

struct Bars {
    int height = 130;
    int spacing = 14;
    int columnSpacing = 6;
    qreal tallest = 90; // the busiest month's bar
    qreal stub = 4;     // a month without entries
    qreal radius = 4;
    qreal countSize = TLText::meta.size; // monospaced
    qreal monthSize = TLText::meta.size;
};

struct Editor {
    int minWidth = 680;
    int minHeight = 600;
    int idealWidth = 720;
    int idealHeight = 640;
    int fieldsSpacing = 16;
    int bodySpacing = 8;
    int bodyMinHeight = 220;
    int previewPadding = 12;
    qreal hintSize = TLText::meta.size; // monospaced
};

inline constexpr Row row{};
inline constexpr Page page{};
inline constexpr Bars bars{};
inline constexpr Editor editor{};

} // namespace tolvane::ChangelogStyle
