/*
 * Gathers the measures of the bounty and vault screens as default member values, one struct for
 * each part of a screen, and offers each struct as a constant object to read from. The objects
 * never change at run time, so a new look means editing a default here. Measures taken from
 * TLSpace, TLRadius and TLText follow the shared design scale, while plain numbers belong to these
 * screens alone. The using declarations let the text styles name weights and the monospaced design
 * without a prefix, and make those names visible in this namespace to whoever includes it.
 */
#pragma once

// The bounty and vault screens' own measures: sizes in points, text sizes as base points (the
// text size scales them where fonts are made). Colours stay tokens; these are only the numbers
// the screens' design gives.

#include "app/design/font.h"
#include "app/design/metrics.h"

#include <QtCore/QtGlobal>

namespace tolvane::VaultStyle {

using enum QFont::Weight;
using TLFont::Design::monospaced;

struct Banner {
    int horizontalPadding = TLSpace::s28;
    int verticalPadding = TLSpace::s10;
    int spacing = TLSpace::s10;
    int rule = 1;             // the hairline over the bottom edge
    // Opacities here are fractions from 0 to 1, so 0.08 lays the colour on at 8 percent.
    qreal fillOpacity = 0.08; // the success colour behind the row
    TLType summary = TLText::body;
};

struct Sheet {
    int width = 640;
    int padding = TLSpace::s24;
    int sectionSpacing = TLSpace::s18;
    int headerSpacing = TLSpace::s4;
    int bulletRowSpacing = TLSpace::s6;
    int bulletGap = TLSpace::s7;
    int groupSpacing = TLSpace::s8;
    int chipGap = TLSpace::s8;
    // A minimum, so longer text can widen a chip. The six presets of FundChoice::presets take at
    // least 432 of the sheet's 640 before gaps and padding.
    int chipMinWidth = 72;
    int chipHeight = 34;
    qreal chipRadius = TLRadius::r8;
    int otherPadding = TLSpace::s10;
    int networkWidth = 120;
    // Deposit has a networkHeight of its own, 38 against 48 here; changing one leaves the other as
    // it is.
    int networkHeight = 48;
    qreal networkRadius = TLRadius::r10;
    int networkLineGap = TLSpace::s2;
    // Keep this at or below briefMaxHeight: the two bound the same editor.
    int briefMinHeight = 72;
    int briefMaxHeight = 110;
    qreal selectedFillOpacity = 0.22;
    TLType title = TLText::panelTitle;
    TLType subject = TLText::body;
    TLType bullet = TLText::body;
    // Braces take only the size from TLText and set the weight here, so a later change to the
    // weight of TLText::body does not reach this style. A plain copy, as in `bullet`, follows the
    // shared style in full.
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
    int padding = TLSpace::s28;
    int spacing = TLSpace::s20;
    int maxWidth = 1100;
    int cardRowSpacing = TLSpace::s20;
    // Must not fall below standingMinWidth. At 300 of the page's 1100 it leaves at most 800 for
    // what stands beside it, less padding and spacing.
    int standingMaxWidth = 300;
    int standingMinWidth = 240; // so its lines do not break word by word beside a wide form
    int cardPaddingX = TLSpace::s22;
    int cardPaddingY = TLSpace::s20;
    qreal cardRadius = TLRadius::r16;
};

struct Balance {
    int paddingX = TLSpace::s28;
    int paddingY = TLSpace::s26;
    int spacing = TLSpace::s28;
    qreal radius = TLRadius::r18;
    int amountTop = TLSpace::s6;
    int amountGap = TLSpace::s10;
    int doorTop = TLSpace::s8;
    int issueTop = TLSpace::s6;
    // Bar lengths come from chainFractions as shares from 0 to 1: in a bar 240 wide, a share of
    // 0.25 fills 60.
    int chainMaxWidth = 240;
    int chainSpacing = TLSpace::s12;
    int chainRowSpacing = TLSpace::s6;
    int barHeight = 6;
    qreal trackOpacity = 0.08;
    TLType heading{TLText::keyHint.size, Medium, monospaced, 0.63};
    TLType amount = TLText::amount;
    TLType unit{TLText::lead.size, Normal, monospaced};
    TLType door = TLText::bodyLarge;
    TLType issue = TLText::body;
    // With the size alone given, weight and design are TLType's defaults, not those of
    // TLText::control.
    TLType chainName{TLText::control.size};
    TLType chainAmount{TLText::control.size, Normal, monospaced};
};

struct AddCredit {
    int spacing = TLSpace::s14;
    int headerSpacing = TLSpace::s8;
    int depositSpacing = TLSpace::s16;
    TLType title = TLText::sectionTitle;
    TLType aside = TLText::body;
    TLType nonAdmin{TLText::control.size};
    TLType warning = TLText::body;
    TLType link = TLText::body;
    TLType note{TLText::control.size};
    // The card amounts.
    int amountMinWidth = 68;
    int amountGap = TLSpace::s10;
    int amountHeight = 40;
    qreal amountRadius = TLRadius::r10;
    qreal amountSelectedOpacity = 0.18;
    TLType amountText{TLText::bodyLarge.size, Medium, monospaced};
};

struct Deposit {
    int stepGap = TLSpace::s10;
    int stepSide = 22;
    TLType stepNumber = TLText::badge;
    TLType stepTitle = TLText::cardTitle;
    int networkMinWidth = 120;
    int networkGap = TLSpace::s8;
    int networkHeight = 38;
    qreal networkRadius = TLRadius::r10;
    TLType network{TLText::bodyLarge.size, Medium};
    // A selected network changes its whole text style, not just its colour, so its text may need a
    // different width; networkMinWidth gives both states the same floor.
    TLType networkSelected = TLText::cardTitle;
    TLType note = TLText::body;
    TLType smallNote = TLText::rowDetail;
    // The warnings box.
    int warnPadding = TLSpace::s14;
    int warnGap = TLSpace::s12;
    int warnColumnSpacing = TLSpace::s6;
    qreal warnRadius = TLRadius::r12;
    qreal warnFillOpacity = 0.1;
    // Stronger than the fill's 0.1, so the edge of the box stands out from its inside.
    qreal warnBorderOpacity = 0.45;
    int warnSymbol = 18;
    TLType warnTitle = TLText::dialogTitle;
    TLType bullet = TLText::body;
    int bulletGap = TLSpace::s7;
    TLType guide{TLText::body.size, Medium};
    int guideTop = TLSpace::s2;
    // Fields and the started box.
    int rowGap = TLSpace::s10;
    int fieldPadding = TLSpace::s12;
    // Fixed, not derived from the text styles below: a larger base size for the fields needs this
    // height checked as well.
    int fieldHeight = 36;
    qreal fieldRadius = TLRadius::r8;
    int dollarGap = TLSpace::s6;
    TLType dollar{TLText::bodyLarge.size, Medium};
    TLType amountField{TLText::bodyLarge.size, Normal, monospaced};
    TLType hashField{TLText::control.size, Normal, monospaced};
    int boxPadding = TLSpace::s14;
    int boxSpacing = TLSpace::s12;
    qreal boxRadius = TLRadius::r10;
    int captionGap = TLSpace::s4;
    int expiryGap = TLSpace::s3;
    TLType boxTitle = TLText::cardTitle;
    TLType caption = TLText::pill;
    TLType value{TLText::bodyLarge.size, Normal, monospaced};
    TLType problem = TLText::body;
    TLType result = TLText::body;
};

struct Standing {
    int spacing = TLSpace::s10;
    TLType title = TLText::dialogTitle;
    TLType unknown = TLText::body;
    TLType none{TLText::control.size};
    int rowPadding = TLSpace::s12;
    int rowGap = TLSpace::s12;
    int lineGap = TLSpace::s2;
    qreal rowRadius = TLRadius::r12;
    int tileSide = 34;
    qreal tileRadius = TLRadius::r9;
    qreal tileOpacity = 0.14;
    // Centred in a tile of 34, a symbol of 14 has 10 free on each side; change the two together to
    // keep that balance.
    int tileSymbol = 14;
    TLType amount{TLText::bodyLarge.size, Medium, monospaced};
    TLType kind = TLText::body;
};

// A constant object without an initialiser compiles only while every member of its struct has a
// default value, so a new field needs one too. `inline` gives the whole program one shared object
// however many sources include this header.
inline constexpr Banner banner;
inline constexpr Sheet sheet;
inline constexpr Page page;
inline constexpr Balance balance;
inline constexpr AddCredit addCredit;
inline constexpr Deposit deposit;
inline constexpr Standing standing;

} // namespace tolvane::VaultStyle
