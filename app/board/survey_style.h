#pragma once

// The survey screens' own measures: sizes in points, text sizes as base points (the text size
// scales them where fonts are made). Colours stay tokens.

#include <QtCore/QtGlobal>

namespace tolvane::SurveyStyle {

struct Row {
    qreal titleSize = 14;
    qreal detailSize = 12.5;
};

struct Page {
    int headerSpacing = 12;
    int metaSpacing = 10;
    int actionSpacing = 8;
    qreal titleSize = 24;
    qreal metaSize = 13;
    int questionsSpacing = 10;
    int questionSpacing = 10; // between the marker and the text
    int markerWidth = 22;
    qreal markerSize = 13; // monospaced
    int questionLineSpacing = 2;
    qreal questionSize = 14;
    qreal questionDetailSize = 12;
    int bulletsSpacing = 8;
    int bulletSpacing = 7;
    qreal bulletSize = 13.5;
};

struct Results {
    qreal emptySize = 13.5;
    int commentsSpacing = 8;
    qreal commentsTitleSize = 13; // semibold
    qreal commentSize = 13.5;
    int rowsSpacing = 6;
    int rowSpacing = 10;
    int labelWidth = 34;
    qreal labelSize = 12.5; // monospaced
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
