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
    TLType summary = TLText::body;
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
    TLType title = TLText::panelTitle;
    TLType subject = TLText::body;
    TLType bullet = TLText::body;
    TLType groupTitle{TLText::body.size, Medium};
    TLType note = TLText::meta;
    TLType warning = TLText::rowDetail;
    TLType chip{TLText::bodyLarge.size, Medium, monospaced};
    TLType other{TLText::bodyLarge.size, Normal, monospaced};
    TLType networkName{TLText::control.size, DemiBold};
    TLType networkBalance = TLText::keyHint;
    TLType error = TLText::rowDetail;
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
    TLType heading{TLText::keyHint.size, Medium, monospaced, 0.63};
    TLType amount = TLText::amount;
    TLType unit{TLText::lead.size, Normal, monospaced};
    TLType door = TLText::bodyLarge;
    TLType issue = TLText::body;
    TLType chainName{TLText::control.size};
    TLType chainAmount{TLText::control.size, Normal, monospaced};
};

struct AddCredit {
    int spacing = 14;
    int headerSpacing = 8;
    int depositSpacing = 16;
    TLType title = TLText::sectionTitle;
    TLType aside = TLText::body;
    TLType nonAdmin{TLText::control.size};
    TLType warning = TLText::body;
    TLType link = TLText::body;
    TLType note{TLText::control.size};
    // The card amounts.
    int amountMinWidth = 68;
    int amountGap = 10;
    int amountHeight = 40;
    qreal amountRadius = 10;
    qreal amountSelectedOpacity = 0.18;
    TLType amountText{TLText::bodyLarge.size, Medium, monospaced};
};

struct Deposit {
    int stepGap = 10;
    int stepSide = 22;
    TLType stepNumber = TLText::badge;
    TLType stepTitle = TLText::cardTitle;
    int networkMinWidth = 120;
    int networkGap = 8;
    int networkHeight = 38;
    qreal networkRadius = 10;
    TLType network{TLText::bodyLarge.size, Medium};
    TLType networkSelected = TLText::cardTitle;
    TLType note = TLText::body;
    TLType smallNote = TLText::rowDetail;
    // The warnings box.
    int warnPadding = 14;
    int warnGap = 12;
    int warnColumnSpacing = 6;
    qreal warnRadius = 12;
    qreal warnFillOpacity = 0.1;
    qreal warnBorderOpacity = 0.45;
    int warnSymbol = 18;
    TLType warnTitle = TLText::dialogTitle;
    TLType bullet = TLText::body;
    int bulletGap = 7;
    TLType guide{TLText::body.size, Medium};
    int guideTop = 2;
    // Fields and the started box.
    int rowGap = 10;
    int fieldPadding = 12;
    int fieldHeight = 36;
    qreal fieldRadius = 8;
    int dollarGap = 6;
    TLType dollar{TLText::bodyLarge.size, Medium};
    TLType amountField{TLText::bodyLarge.size, Normal, monospaced};
    TLType hashField{TLText::control.size, Normal, monospaced};
    int boxPadding = 14;
    int boxSpacing = 12;
    qreal boxRadius = 10;
    int captionGap = 4;
    int expiryGap = 3;
    TLType boxTitle = TLText::cardTitle;
    TLType caption = TLText::pill;
    TLType value{TLText::bodyLarge.size, Normal, monospaced};
    TLType problem = TLText::body;
    TLType result = TLText::body;
};

struct Standing {
    int spacing = 10;
    TLType title = TLText::dialogTitle;
    TLType unknown = TLText::body;
    TLType none{TLText::control.size};
    int rowPadding = 12;
    int rowGap = 12;
    int lineGap = 2;
    qreal rowRadius = 12;
    int tileSide = 34;
    qreal tileRadius = 9;
    qreal tileOpacity = 0.14;
    int tileSymbol = 14;
    TLType amount{TLText::bodyLarge.size, Medium, monospaced};
    TLType kind = TLText::body;
};

inline constexpr Banner banner;
inline constexpr Sheet sheet;
inline constexpr Page page;
inline constexpr Balance balance;
inline constexpr AddCredit addCredit;
inline constexpr Deposit deposit;
inline constexpr Standing standing;

} // namespace tolvane::VaultStyle
