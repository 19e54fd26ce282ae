#pragma once

// The feedback board's own measures: sizes in points, text sizes as base points (the text size
// scales them where fonts are made). Colours stay tokens; these are only the numbers the board's
// design gives.

#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QMargins>
#include <QtCore/QtGlobal>

namespace tolvane::BoardStyle {

struct Intro {
    TLType title = TLText::recordTitle;
    TLType summary = TLText::bodyLarge;
    int spacing = TLSpace::s6;
};

struct Page {
    int spacing = TLSpace::s20;
    int maxWidth = 760;
    QMargins padding{TLSpace::s32, TLSpace::s28, TLSpace::s32, TLSpace::s28};
};

struct Sheet {
    int minWidth = 560;
    int minHeight = 420;
    TLType title = TLText::sectionTitle;
    TLType subtitle = TLText::body;
    QMargins body{TLSpace::s24, TLSpace::s24, TLSpace::s24, TLSpace::s24};
    int errorSpacing = TLSpace::s16;
    int errorSymbolGap = TLSpace::s6;
    qreal errorSymbolSize = 13.5;
    TLType error{TLText::control.size};
};

struct Header {
    QMargins padding{
        TLSpace::s12, TLSpace::s12, TLSpace::s12, TLSpace::s8}; // around a list column's title row
    int spacing = TLSpace::s8;
    TLType title = TLText::sectionTitle;
};

struct Banner {
    QMargins padding{TLSpace::s12, TLSpace::s10, TLSpace::s12,
        0}; // around the error banner at the top of a list column
};

// A list column's grouped rows, the roadmap's and the signals'.
struct List {
    QMargins padding{TLSpace::s10, 0, TLSpace::s10, TLSpace::s10};
    int groupSpacing = TLSpace::s14; // above each section's eyebrow
    int eyebrowBottom = TLSpace::s4;
    int rowSpacing = TLSpace::s2;
    int rowPadding = TLSpace::s10; // inside the selection highlight, left and right
    int rowInsets = TLSpace::s6;   // the highlight's own room above and below
    int rowVertical = 3;           // above and below a row's lines
    int lineSpacing = TLSpace::s3;
};

struct RoadmapRow {
    int firstSpacing = TLSpace::s8;
    int secondSpacing = TLSpace::s6;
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
    int rowSpacing = TLSpace::s8; // between a row's title and its detail
    int rowVertical = TLSpace::s4;
};

struct IssuePage {
    int headerSpacing = TLSpace::s12;
    TLType title = TLText::recordTitle;
    int metaSpacing = TLSpace::s10;
    int metaStackedSpacing = TLSpace::s6;
    TLType meta = TLText::body;
    int controlSpacing = TLSpace::s8;
    int menuPadding = TLSpace::s12;
    int menuHeight = 32;
    qreal menuRadius = TLRadius::r8;
    qreal menuSymbolSize = 13;
    int menuSymbolGap = TLSpace::s6;
    TLType menu = TLText::control;
    int versionPadding = TLSpace::s10;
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
    int cardSpacing = TLSpace::s12;
    int titlesSpacing = TLSpace::s3;
    TLType cardTitle{TLText::bodyLarge.size, QFont::Medium};
    TLType state = TLText::rowDetail;
    int bulletsSpacing = TLSpace::s8;
    int bulletGap = TLSpace::s7;
    TLType bullet{TLText::control.size};
};

struct SignalPage {
    int headerSpacing = TLSpace::s12;
    TLType title{TLText::pageTitle.size, QFont::DemiBold, TLFont::Design::monospaced};
    int metaSpacing = TLSpace::s10;
    TLType kind{TLText::body.size, QFont::Normal, TLFont::Design::monospaced};
    int actionSpacing = TLSpace::s8;
    TLType stack = TLText::code;
    TLType empty{TLText::control.size};
    TLType ticketSubject = TLText::bodyLarge;
    TLType ticketStatus = TLText::rowDetail;
    qreal chevronSize = 11;
    int ticketSpacing = TLSpace::s8;
    int ticketVertical = TLSpace::s4;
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
