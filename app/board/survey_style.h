#pragma once

// The survey screens' own measures: sizes in points, text sizes as base points (the text size
// scales them where fonts are made). Colours stay tokens.

#include "app/design/font.h"

#include <QtCore/QtGlobal>

namespace tolvane::SurveyStyle {

struct Row {
    qreal titleSize = TLText::bodyLarge.size;
    qreal detailSize = TLText::rowDetail.size;
};

struct Page {
    int headerSpacing = 12;
    int metaSpacing = 10;
    int actionSpacing = 8;
    qreal titleSize = TLText::recordTitle.size;
    qreal metaSize = TLText::body.size;
    int questionsSpacing = 10;
    int questionSpacing = 10; // between the marker and the text
    int markerWidth = 22;
    qreal markerSize = TLText::body.size; // monospaced
    int questionLineSpacing = 2;
    qreal questionSize = TLText::bodyLarge.size;
    qreal questionDetailSize = TLText::meta.size;
    int bulletsSpacing = 8;
    int bulletSpacing = 7;
    qreal bulletSize = TLText::control.size;
};

struct Results {
    qreal emptySize = TLText::control.size;
    int commentsSpacing = 8;
    qreal commentsTitleSize = TLText::body.size; // semibold
    qreal commentSize = TLText::control.size;
    int rowsSpacing = 6;
    int rowSpacing = 10;
    int labelWidth = 34;
    qreal labelSize = TLText::rowDetail.size; // monospaced
    int barHeight = 8;
};

struct Editor {
    int minWidth = 680;
    int minHeight = 640;
    int idealWidth = 720;
    int idealHeight = 700;
    int partsSpacing = 16;
    int rowSpacing = 16;
    int typeWidth = 180;
    int questionsSpacing = 10;
    int questionSpacing = 8;
    int kindWidth = 110;
    qreal removeSymbolSize = 14;
};

inline constexpr Row row{};
inline constexpr Page page{};
inline constexpr Results results{};
inline constexpr Editor editor{};

} // namespace tolvane::SurveyStyle
