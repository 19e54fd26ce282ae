#pragma once

// The crew and replay pages' own measures: sizes in points, text sizes as base points (the text
// size scales them where fonts are made), and the few fixed colours their design names beside
// the palette's tokens.

#include "app/design/color.h"
#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QMargins>

#include <array>

namespace tolvane::CrewStyle {

// The small capital headings of both pages ("CREW LEVEL", "ON THE DESK"); only colours differ.
inline constexpr TLType heading{
    TLText::keyHint.size, QFont::Medium, TLFont::Design::monospaced, 0.63};

// Loading, failed: the page's content sits this far from its edges.
inline constexpr QMargins stateInsets{TLSpace::s16, TLSpace::s16, TLSpace::s16, TLSpace::s16};

struct Page {
    QMargins insets{TLSpace::s28, TLSpace::s22, TLSpace::s28, TLSpace::s22};
    int spacing = TLSpace::s22;        // between the page's sections
    int sectionSpacing = TLSpace::s10; // between a heading and what it heads
    int deskDoorSpacing = TLSpace::s18;
    int doorMaxWidth = 260;
    int skeletonRows = 5;
};

struct Level {
    QMargins insets{TLSpace::s22, TLSpace::s18, TLSpace::s22, TLSpace::s18};
    int spacing = TLSpace::s24; // between the level and the progress
    qreal radius = TLRadius::r16;
    int levelSpacing = TLSpace::s2;
    int progressSpacing = TLSpace::s8; // between the progress text and the bar
    int hintGap = TLSpace::s12; // the least room between the percent line and the hint on one line
    int stackedSpacing = TLSpace::s4; // the hint under the percent line
    int barHeight = 8;
    TLType level = TLText::level;
    TLType percent = TLText::cardTitle;
    TLType hint = TLText::body;
    // The card is always the deep accent, so its texts are fixed, light on dark.
    TLColor fill = TL::accentDeep;
    TLColor border = TLColor::hex(0xA5B4FC, 0.18);
    TLColor eyebrow = TLColor::hex(0xA5B4FC);
    TLColor figure = TLColor::hex(0xFFFFFF);
    TLColor hintColor = TLColor::hex(0xC7D2FE);
    TLColor track = TLColor::hex(0xFFFFFF, 0.10);
};

struct Milestone {
    QMargins insets{TLSpace::s14, TLSpace::s12, TLSpace::s14, TLSpace::s12};
    int spacing = TLSpace::s14;
    qreal radius = TLRadius::r14;
    qreal fillOpacity = 0.08;
    qreal borderOpacity = 0.28;
    int tileSide = 44;
    qreal tileRadius = TLRadius::r10;
    qreal tileOpacity = 0.16;
    qreal trophySize = 18;
    int textSpacing = TLSpace::s2;
    int buttonGap = TLSpace::s12; // the least room before "Got it"
    TLType title = TLText::rowTitle;
    TLType line = TLText::body;
    TLType button{TLText::control.size, QFont::DemiBold};
    int buttonPadding = TLSpace::s14;
    int buttonHeight = 30;
    qreal buttonRadius = TLRadius::r8;
    qreal buttonBorderOpacity = 0.40;
};

struct Members {
    int deskColumnWidth = 180;   // the desk's adaptive grid
    int lockedColumnWidth = 150; // the locked grid
    int gridSpacing = TLSpace::s12;
    qreal cardRadius = TLRadius::r14;
    int avatarHeight = 120;
    QMargins textInsets{TLSpace::s14, TLSpace::s12, TLSpace::s14, TLSpace::s12};
    int textSpacing = TLSpace::s3;
    int nameSpacing = TLSpace::s8;
    int dotSide = 6;
    TLType name{TLText::body.size, QFont::Bold, TLFont::Design::standard, 0.26};
    TLType working = TLText::meta;
    TLType role = TLText::body;
    TLType nobody = TLText::bodyLarge;
    // The door card.
    int doorSpacing = TLSpace::s10;
    int doorAvatar = 48;
    int doorNameSpacing = TLSpace::s1;
    QMargins doorInsets{TLSpace::s14, TLSpace::s14, TLSpace::s14, TLSpace::s14};
    TLColor doorBorder = TLColor::hex(0xF59E0B, 0.45);
    qreal dashOn = 4;
    qreal dashOff = 3;
    // The locked card.
    QMargins lockedInsets{TLSpace::s12, TLSpace::s10, TLSpace::s12, TLSpace::s10};
    int lockedSpacing = TLSpace::s10;
    qreal lockedRadius = TLRadius::r12;
    TLColor lockedFill = TLColor::hex(0xFFFFFF, 0.02);
    int lockSide = 32;
    qreal lockRadius = TLRadius::r8;
    qreal lockSize = 12;
    int lockedTextSpacing = TLSpace::s1;
    TLType lockedName = TLText::rowTitle;
    TLType lockedRole = TLText::keyHint;
    // A member in a state this version does not know.
    int unrecognisedSpacing = TLSpace::s8;
    TLType unrecognisedName = TLText::bodyLarge;
    TLType unrecognisedState = TLText::body;
};

struct Avatar {
    qreal radius = TLRadius::r10; // with a size; none filling its container
    qreal letterFactor = 0.38;
    qreal sideWithout = 120; // the letter of an avatar filling its container, as on this side
    TLColor letter = TLColor::hex(0xFFFFFF, 0.90);
    // Picked by the key's code points (crew_rules.h).
    std::array<TLColor, 5> palette{TL::accentDeep, TLColor::hex(0x0F766E), TLColor::hex(0x3A3A42),
        TLColor::hex(0x4338CA), TLColor::hex(0x155E75)};
};

// The headings' colours. "AT THE DOOR" is amber; the bright amber reads only on a dark page, so
// the light scheme takes a darker amber of the same hue.
inline constexpr TLColor doorHeading = TLColor::adaptive(0xB45309, 0xFBBF24);

struct Replay {
    int skeletonRows = 4;
    QMargins headerInsets{TLSpace::s28, TLSpace::s24, TLSpace::s28, TLSpace::s14};
    int headerSpacing = TLSpace::s12;
    int chooserSpacing = TLSpace::s12;
    int pickerMaxWidth = 420;
    int pickerMinimumCharacters = 16;
    TLType title = TLText::body;
    QMargins bodyInsets{TLSpace::s28, 0, TLSpace::s28, TLSpace::s16};
    int bodySpacing = TLSpace::s24;
    int timelineWidth = 210;
    // Lined up with the stage card, past the timeline and the gap after it.
    QMargins barInsets{
        bodyInsets.left() + timelineWidth + bodySpacing, TLSpace::s14, TLSpace::s28, TLSpace::s14};
    int barSpacing = TLSpace::s12;
    // The stage card.
    QMargins stageInsets{TLSpace::s22, TLSpace::s20, TLSpace::s22, TLSpace::s20};
    int stageSpacing = TLSpace::s14;
    int stageMinHeight = 260;
    qreal stageRadius = TLRadius::r16;
    // The receipt card.
    QMargins receiptInsets{TLSpace::s16, TLSpace::s12, TLSpace::s16, TLSpace::s12};
    int receiptSpacing = TLSpace::s12;
    int receiptGap = TLSpace::s8; // the least room before the link
    qreal receiptRadius = TLRadius::r12;
    int transportSpacing = TLSpace::s14;
};

struct Timeline {
    int spacing = TLSpace::s12; // between the marker and the texts
    int marker = 12;
    int markerTop = TLSpace::s3;
    int connector = 2;
    qreal nowRing = 3;
    qreal nextRing = 2;
    int textSpacing = TLSpace::s2;
    int textBottom = TLSpace::s26;
    TLType name = TLText::rowTitle;
    TLType nextName = TLText::body;
    TLType at = TLText::code;
};

struct Stage {
    // A row that comes rises this far into its place; the receipt slides up this far.
    qreal rowRise = 6;
    qreal receiptRise = 16;
    int headerSpacing = TLSpace::s8;
    int dot = 8;
    TLType header = TLText::code;
    TLType placeholder{TLText::control.size, QFont::Normal, TLFont::Design::monospaced};
    TLType line{TLText::control.size, QFont::Normal,
        TLFont::Design::monospaced}; // the question and the answer
    int lineSpacing = TLSpace::s6;   // between the question's and the answer's lines
    TLType note = TLText::code;      // the agent, the approval
    int questionSpacing = TLSpace::s8;
    // The answer card.
    QMargins answerInsets{TLSpace::s12, TLSpace::s10, TLSpace::s12, TLSpace::s10};
    int answerSpacing = TLSpace::s4;
    int winnerSpacing = TLSpace::s8;
    qreal answerRadius = TLRadius::r10;
    qreal answerFill = 0.07;
    qreal answerBorder = 0.45;
    int blinkMs = 620;
    // The receipt row.
    qreal checkSize = 17;
    TLType paid = TLText::rowTitle;
    TLType tx{TLText::rowDetail.size, QFont::Normal, TLFont::Design::monospaced};
};

struct Transport {
    int button = 40;
    qreal symbolSize = 13;
    int trackHeight = 14;
    int barHeight = 4;
    int knob = 14;
    TLColor knobFill = TLColor::hex(0xFFFFFF);
    TLColor knobShadow = TLColor::hex(0x000000, 0.50);
    qreal shadowRadius = 2;
    qreal shadowOffset = TLSpace::s1;
    int playingMs = 1800; // progress moves linearly between events while playing
    int settlingMs = 200;
    int frameMs = 16;
    TLType clock{TLText::rowDetail.size, QFont::Normal, TLFont::Design::monospaced};
};

inline constexpr Page page{};
inline constexpr Level level{};
inline constexpr Milestone milestone{};
inline constexpr Members members{};
inline constexpr Avatar avatar{};
inline constexpr Replay replay{};
inline constexpr Timeline timeline{};
inline constexpr Stage stage{};
inline constexpr Transport transport{};

} // namespace tolvane::CrewStyle
