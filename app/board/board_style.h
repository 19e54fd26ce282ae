#pragma once

// The feedback board's own measures: sizes in points, text sizes as base points (the text size
// scales them where fonts are made). Colours stay tokens; these are only the numbers the board's
// design gives.

#include "app/design/font.h"

#include <QtCore/QMargins>
#include <QtCore/QtGlobal>

namespace tolvane::BoardStyle {

struct Intro {
    TLType title = TLText::recordTitle;
    TLType summary = TLText::bodyLarge;
    int spacing = 6;
};

struct Page {
    int spacing = 20;
    int maxWidth = 760;
    QMargins padding{32, 28, 32, 28};
};

struct Sheet {
    int minWidth = 560;
    int minHeight = 420;
    TLType title = TLText::sectionTitle;
    TLType subtitle = TLText::body;
    QMargins body{24, 24, 24, 24};
    int errorSpacing = 16;
    int errorSymbolGap = 6;
    qreal errorSymbolSize = 13.5;
    TLType error{TLText::control.size};
};

struct Header {
    QMargins padding{12, 12, 12, 8}; // around a list column's title row
    int spacing = 8;
    TLType title = TLText::sectionTitle;
};

struct Banner {
    QMargins padding{12, 10, 12, 0}; // around the error banner at the top of a list column
};

// A list column's grouped rows, the roadmap's and the signals'.
struct List {
    QMargins padding{10, 0, 10, 10};
    int groupSpacing = 14; // above each section's eyebrow
    int eyebrowBottom = 4;
    int rowSpacing = 2;
    int rowPadding = 10; // inside the selection highlight, left and right
    int rowInsets = 6;   // the highlight's own room above and below
    int rowVertical = 3; // above and below a row's lines
    int lineSpacing = 3;
};

struct RoadmapRow {
    int firstSpacing = 8;
    int secondSpacing = 6;
    qreal symbolSize = 12;
    TLType title = TLText::bodyLarge;
    TLType votes = TLText::keyHint;
    TLType privateMark{TLText::keyHint.size, QFont::Medium};
    TLType version = TLText::keyHint;
    TLType excerpt = TLText::rowDetail;
};

struct Overview {
    TLType link = TLText::control;
    TLType empty{TLText::control.size};
    TLType rowTitle = TLText::bodyLarge;
    TLType rowDetail{TLText::rowDetail.size, QFont::Normal, TLFont::Design::monospaced};
    int rowSpacing = 8; // between a row's title and its detail
    int rowVertical = 4;
};

struct IssuePage {
    int headerSpacing = 12;
    TLType title = TLText::recordTitle;
    int metaSpacing = 10;
    int metaStackedSpacing = 6;
    TLType meta = TLText::body;
    int controlSpacing = 8;
    int menuPadding = 12;
    int menuHeight = 32;
    qreal menuRadius = 8;
    qreal menuSymbolSize = 13;
    int menuSymbolGap = 6;
    TLType menu = TLText::control;
    int versionPadding = 10;
    int versionWidth = 90;
    int versionHeight = 32;
    TLType version{TLText::body.size, QFont::Normal, TLFont::Design::monospaced};
};

struct SignalRow {
    TLType title = TLText::bodyLarge;
    int titleLines = 2;
    TLType meta = TLText::code;
};

struct SignalsOverview {
    int cardSpacing = 12;
    int titlesSpacing = 3;
    TLType cardTitle{TLText::bodyLarge.size, QFont::Medium};
    TLType state = TLText::rowDetail;
    int bulletsSpacing = 8;
    int bulletGap = 7;
    TLType bullet{TLText::control.size};
};

struct SignalPage {
    int headerSpacing = 12;
    TLType title{TLText::pageTitle.size, QFont::DemiBold, TLFont::Design::monospaced};
    int metaSpacing = 10;
    TLType kind{TLText::body.size, QFont::Normal, TLFont::Design::monospaced};
    int actionSpacing = 8;
    TLType stack = TLText::code;
    TLType empty{TLText::control.size};
    TLType ticketSubject = TLText::bodyLarge;
    TLType ticketStatus = TLText::rowDetail;
    qreal chevronSize = 11;
    int ticketSpacing = 8;
    int ticketVertical = 4;
    int dialogWidth = 420;
};

inline constexpr Intro intro{};
inline constexpr Page page{};
inline constexpr Sheet sheet{};
inline constexpr Header header{};
inline constexpr Banner banner{};
inline constexpr List list{};
inline constexpr RoadmapRow roadmapRow{};
inline constexpr Overview overview{};
inline constexpr IssuePage issuePage{};
inline constexpr SignalRow signalRow{};
inline constexpr SignalsOverview signalsOverview{};
inline constexpr SignalPage signalPage{};

} // namespace tolvane::BoardStyle
