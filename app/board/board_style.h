#pragma once

// The feedback board's own measures: sizes in points, text sizes as base points (the text size
// scales them where fonts are made). Colours stay tokens; these are only the numbers the board's
// design gives.

#include "app/design/font.h"

#include <QtCore/QMargins>
#include <QtCore/QtGlobal>

namespace tolvane::BoardStyle {

struct Intro {
    TLType title{24, QFont::DemiBold};
    TLType summary{14};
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
    TLType title{16, QFont::DemiBold};
    TLType subtitle{13};
    QMargins body{24, 24, 24, 24};
    int errorSpacing = 16;
    int errorSymbolGap = 6;
    qreal errorSymbolSize = 13.5;
    TLType error{13.5};
};

struct Header {
    QMargins padding{12, 12, 12, 8}; // around a list column's title row
    int spacing = 8;
    TLType title{16, QFont::DemiBold};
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
    TLType title{14};
    TLType votes{11.5, QFont::Normal, TLFont::Design::monospaced};
    TLType privateMark{11.5, QFont::Medium};
    TLType version{11.5, QFont::Normal, TLFont::Design::monospaced};
    TLType excerpt{12.5};
};

struct Overview {
    TLType link{13.5, QFont::Medium};
    TLType empty{13.5};
    TLType rowTitle{14};
    TLType rowDetail{12.5, QFont::Normal, TLFont::Design::monospaced};
    int rowSpacing = 8; // between a row's title and its detail
    int rowVertical = 4;
};

struct IssuePage {
    int headerSpacing = 12;
    TLType title{24, QFont::DemiBold};
    int metaSpacing = 10;
    int metaStackedSpacing = 6;
    TLType meta{13};
    int controlSpacing = 8;
    int menuPadding = 12;
    int menuHeight = 32;
    qreal menuRadius = 8;
    qreal menuSymbolSize = 13;
    int menuSymbolGap = 6;
    TLType menu{13.5, QFont::Medium};
    int versionPadding = 10;
    int versionWidth = 90;
    int versionHeight = 32;
    TLType version{13, QFont::Normal, TLFont::Design::monospaced};
};

struct SignalRow {
    TLType title{14};
    int titleLines = 2;
    TLType meta{12, QFont::Normal, TLFont::Design::monospaced};
};

struct SignalsOverview {
    int cardSpacing = 12;
    int titlesSpacing = 3;
    TLType cardTitle{14, QFont::Medium};
    TLType state{12.5};
    int bulletsSpacing = 8;
    int bulletGap = 7;
    TLType bullet{13.5};
};

struct SignalPage {
    int headerSpacing = 12;
    TLType title{22, QFont::DemiBold, TLFont::Design::monospaced};
    int metaSpacing = 10;
    TLType kind{13, QFont::Normal, TLFont::Design::monospaced};
    int actionSpacing = 8;
    TLType stack{12, QFont::Normal, TLFont::Design::monospaced};
    TLType empty{13.5};
    TLType ticketSubject{14};
    TLType ticketStatus{12.5};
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
