#pragma once

// The bounty and vault screens' own measures: sizes in points, text sizes as base points (the
// text size scales them where fonts are made). Colours stay tokens; these are only the numbers
// the screens' design gives.

#include "app/design/font.h"

#include <QtCore/QtGlobal>

namespace tolvane::VaultStyle {

using enum QFont::Weight;
using TLFont::Design::monospaced;

struct Banner {
    int horizontalPadding = 28;
    int verticalPadding = 10;
    int spacing = 10;
    int rule = 1;             // the hairline over the bottom edge
    qreal fillOpacity = 0.08; // the success colour behind the row
    TLType summary{13};
};

struct Sheet {
    int width = 640;
    int padding = 24;
    int sectionSpacing = 18;
    int headerSpacing = 4;
    int bulletRowSpacing = 6;
    int bulletGap = 7;
    int groupSpacing = 8;
    int chipGap = 8;
    int chipMinWidth = 72;
    int chipHeight = 34;
    qreal chipRadius = 8;
    int otherPadding = 10;
    int networkWidth = 120;
    int networkHeight = 48;
    qreal networkRadius = 10;
    int networkLineGap = 2;
    int briefMinHeight = 72;
    int briefMaxHeight = 110;
    qreal selectedFillOpacity = 0.22;
    TLType title{18, DemiBold};
    TLType subject{13};
    TLType bullet{13};
    TLType groupTitle{13, Medium};
    TLType note{12};
    TLType warning{12.5};
    TLType chip{14, Medium, monospaced};
    TLType other{14, Normal, monospaced};
    TLType networkName{13.5, DemiBold};
    TLType networkBalance{11.5, Normal, monospaced};
    TLType error{12.5};
};

struct Page {
    int padding = 28;
    int spacing = 20;
    int maxWidth = 1100;
    int cardRowSpacing = 20;
    int standingMaxWidth = 300;
    int standingMinWidth = 240; // so its lines do not break word by word beside a wide form
    int cardPaddingX = 22;
    int cardPaddingY = 20;
    qreal cardRadius = 16;
};

struct Balance {
    int paddingX = 28;
    int paddingY = 26;
    int spacing = 28;
    qreal radius = 18;
    int amountTop = 6;
    int amountGap = 10;
    int doorTop = 8;
    int issueTop = 6;
    int chainMaxWidth = 240;
    int chainSpacing = 12;
    int chainRowSpacing = 6;
    int barHeight = 6;
    qreal trackOpacity = 0.08;
    TLType heading{11.5, Medium, monospaced, 0.63};
    TLType amount{52, Medium, monospaced};
    TLType unit{16, Normal, monospaced};
    TLType door{14};
    TLType issue{13};
    TLType chainName{13.5};
    TLType chainAmount{13.5, Normal, monospaced};
};

struct AddCredit {
    int spacing = 14;
    int headerSpacing = 8;
    int depositSpacing = 16;
    TLType title{16, DemiBold};
    TLType aside{13};
    TLType nonAdmin{13.5};
    TLType warning{13};
    TLType link{13};
    TLType note{13.5};
    // The card amounts.
    int amountMinWidth = 68;
    int amountGap = 10;
    int amountHeight = 40;
    qreal amountRadius = 10;
    qreal amountSelectedOpacity = 0.18;
    TLType amountText{14, Medium, monospaced};
};

struct Deposit {
    int stepGap = 10;
    int stepSide = 22;
    TLType stepNumber{12, Bold};
    TLType stepTitle{14, DemiBold};
    int networkMinWidth = 120;
    int networkGap = 8;
    int networkHeight = 38;
    qreal networkRadius = 10;
    TLType network{14, Medium};
    TLType networkSelected{14, DemiBold};
    TLType note{13};
    TLType smallNote{12.5};
    // The warnings box.
    int warnPadding = 14;
    int warnGap = 12;
    int warnColumnSpacing = 6;
    qreal warnRadius = 12;
    qreal warnFillOpacity = 0.1;
    qreal warnBorderOpacity = 0.45;
    int warnSymbol = 18;
    TLType warnTitle{15, DemiBold};
    TLType bullet{13};
    int bulletGap = 7;
    TLType guide{13, Medium};
    int guideTop = 2;
    // Fields and the started box.
    int rowGap = 10;
    int fieldPadding = 12;
    int fieldHeight = 36;
    qreal fieldRadius = 8;
    int dollarGap = 6;
    TLType dollar{14, Medium};
    TLType amountField{14, Normal, monospaced};
    TLType hashField{13.5, Normal, monospaced};
    int boxPadding = 14;
    int boxSpacing = 12;
    qreal boxRadius = 10;
    int captionGap = 4;
    int expiryGap = 3;
    TLType boxTitle{14, DemiBold};
    TLType caption{12, DemiBold};
    TLType value{14, Normal, monospaced};
    TLType problem{13};
    TLType result{13};
};

struct Standing {
    int spacing = 10;
    TLType title{15, DemiBold};
    TLType unknown{13};
    TLType none{13.5};
    int rowPadding = 12;
    int rowGap = 12;
    int lineGap = 2;
    qreal rowRadius = 12;
    int tileSide = 34;
    qreal tileRadius = 9;
    qreal tileOpacity = 0.14;
    int tileSymbol = 14;
    TLType amount{14, Medium, monospaced};
    TLType kind{13};
};

inline constexpr Banner banner;
inline constexpr Sheet sheet;
inline constexpr Page page;
inline constexpr Balance balance;
inline constexpr AddCredit addCredit;
inline constexpr Deposit deposit;
inline constexpr Standing standing;

} // namespace tolvane::VaultStyle
