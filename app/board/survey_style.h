#pragma once

// The survey screens' own measures: sizes in points, text sizes as base points (the text size
// scales them where fonts are made). Colours stay tokens.

#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QtGlobal>

namespace tolvane::SurveyStyle {

struct Row {
    qreal titleSize = TLText::bodyLarge.size;
    qreal detailSize = TLText::rowDetail.size;
};

struct Page {
    int headerSpacing = TLSpace::s12;
    int metaSpacing = TLSpace::s10;
    int actionSpacing = TLSpace::s8;
    qreal titleSize = TLText::recordTitle.size;
    qreal metaSize = TLText::body.size;
    int questionsSpacing = TLSpace::s10;
    int questionSpacing = TLSpace::s10; // between the marker and the text
    int markerWidth = 22;
    qreal markerSize = TLText::body.size; // monospaced
    int questionLineSpacing = TLSpace::s2;
    qreal questionSize = TLText::bodyLarge.size;
    qreal questionDetailSize = TLText::meta.size;
    int bulletsSpacing = TLSpace::s8;
    int bulletSpacing = TLSpace::s7;
    qreal bulletSize = TLText::control.size;
};

struct Results {
    qreal emptySize = TLText::control.size;
    int commentsSpacing = TLSpace::s8;
    qreal commentsTitleSize = TLText::body.size; // semibold
    qreal commentSize = TLText::control.size;
    int rowsSpacing = TLSpace::s6;
    int rowSpacing = TLSpace::s10;
    int labelWidth = 34;
    qreal labelSize = TLText::rowDetail.size; // monospaced
    int barHeight = 8;
};

struct Editor {
    int minWidth = 680;
    int minHeight = 640;
    int idealWidth = 720;
    int idealHeight = 700;
    int partsSpacing = TLSpace::s16;
    int rowSpacing = TLSpace::s16;
    int typeWidth = 180;
    int questionsSpacing = TLSpace::s10;
    int questionSpacing = TLSpace::s8;
    int kindWidth = 110;
    qreal removeSymbolSize = 14;
};

inline constexpr Row row{};
inline constexpr Page page{};
inline constexpr Results results{};
inline constexpr Editor editor{};

} // namespace tolvane::SurveyStyle
