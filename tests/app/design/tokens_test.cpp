/*
 * Pins the design tokens to numbers and rules: colours, chart series, fonts, motion curves and the
 * card painter. Colours are resolved to a QColor and compared by channel or whole, fonts are made
 * after a text size is stored, and curves are sampled by progress. The card is painted into an
 * image and read back pixel by pixel. Tests that change the application's scheme or the stored
 * text size run on the DesignTest fixture; the others only read tokens.
 */
#include "app/design/card.h"
#include "app/design/color.h"
#include "app/design/font.h"
#include "app/design/motion.h"

#include "tests/support/design_fixture.h"

#include <QtGui/QFontInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>

#include <set>
#include <string>

namespace tolvane::test {
namespace tokens_test {

// Splits 0xRRGGBB into its bytes: 0x0D9488 is 13, 148, 136. Channels must match exactly, while the
// opacity gets a tolerance because QColor keeps it in 16 bits.
void expectColor(const QColor &actual, quint32 rgb, double opacity, const std::string &what)
{
    EXPECT_EQ(actual.red(), static_cast<int>((rgb >> 16) & 0xFF)) << what;
    EXPECT_EQ(actual.green(), static_cast<int>((rgb >> 8) & 0xFF)) << what;
    EXPECT_EQ(actual.blue(), static_cast<int>(rgb & 0xFF)) << what;
    EXPECT_NEAR(actual.alphaF(), opacity, 1e-4) << what;
}

// The palette's values are held to rules, not restated: contrast_test.cpp.

TEST(ColorTokens, ChannelsAreTheValueDividedBy255)
{
    const QColor fixed = TLColor::hex(0x6E6CF0).resolve(Scheme::light);
    EXPECT_NEAR(fixed.redF(), 110.0 / 255, 1e-6);
    EXPECT_NEAR(fixed.greenF(), 108.0 / 255, 1e-6);
    EXPECT_NEAR(fixed.blueF(), 240.0 / 255, 1e-6);
    constexpr TLColor adaptive = TLColor::adaptive(0x09090B, 0xFFFFFF, 0.08, 0.13);
    const QColor light = adaptive.resolve(Scheme::light);
    EXPECT_NEAR(light.redF(), 9.0 / 255, 1e-6);
    EXPECT_NEAR(light.blueF(), 11.0 / 255, 1e-6);
    // Looser than the channels: 0.08 of 65535 is 5242.8, held as 5243, which is off by about 3e-6.
    // An 8-bit channel n is held as 257n, and 257 x 255 is 65535, so its quotient is exact but for
    // float rounding.
    EXPECT_NEAR(light.alphaF(), 0.08, 1e-4);
    const QColor dark = adaptive.resolve(Scheme::dark);
    EXPECT_EQ(dark.red(), 255);
    EXPECT_NEAR(dark.alphaF(), 0.13, 1e-4);
}

TEST(ColorTokens, EveryTokenIsListedOnceByAUniqueName)
{
    std::set<std::string> names;
    // Keyed by address, not by value: two tokens may share a colour, but one token object listed
    // under two names fails the insert.
    std::set<const TLColor *> colors;
    for (const TLNamedColor &token : TL::all()) {
        EXPECT_TRUE(names.insert(token.name).second) << token.name;
        // Only the caption is an alias of another token.
        if (std::string(token.name) != "caption") {
            EXPECT_TRUE(colors.insert(token.color).second) << token.name;
        }
    }
    EXPECT_TRUE(names.count("caption"));
    EXPECT_TRUE(names.count("brand.backdrop"));
    EXPECT_TRUE(names.count("frame.cardFill"));
}

TEST(ColorTokens, CaptionIsTheTertiaryTextToken)
{
    EXPECT_EQ(&TL::caption, &TL::textTertiary);
}

TEST(ColorTokens, AnOpacityAtTheUseMultipliesTheTokensOwn)
{
    // The accent's own opacity is 1, so 0.10 x 1 stays 0.10; the hairline's is 0.08, so 0.5 x 0.08
    // gives 0.04. A use that replaced the opacity would give 0.5.
    EXPECT_NEAR(TL::accent.resolve(nullptr, 0.10).alphaF(), 0.10, 1e-4);
    EXPECT_NEAR(TL::hairline.resolve(nullptr, 0.5).alphaF(), 0.04, 1e-4);
}

TEST(SeriesTokens, FourEntriesEndingInTheMutedTextColour)
{
    // Stops the test here on a wrong size, before the indexing below could run past the end.
    ASSERT_EQ(TLSeries::all.size(), 4u);
    EXPECT_EQ(TLSeries::all[0], TLSeries::indigo);
    EXPECT_EQ(TLSeries::all[1], TLSeries::teal);
    EXPECT_EQ(TLSeries::all[2], TLSeries::amber);
    EXPECT_EQ(TLSeries::all[3], TL::textTertiary);
    const struct {
        const TLColor &color;
        quint32 light;
        quint32 dark;
    } rows[] = {
        {TLSeries::indigo, 0x6366F1, 0x6366F1},
        {TLSeries::teal, 0x0D9488, 0x14B8A6},
        {TLSeries::amber, 0xD97706, 0xD97706},
    };
    for (const auto &row : rows) {
        expectColor(row.color.resolve(Scheme::light), row.light, 1, "series light");
        expectColor(row.color.resolve(Scheme::dark), row.dark, 1, "series dark");
    }
}

class Palette : public DesignTest { };

TEST_F(Palette, StandardWidgetsGetTheTokensOfTheScheme)
{
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        // The application palette is read straight after this call, with no event loop turn
        // between, so the change has to reach it synchronously.
        TLAppearance::setSystemScheme(scheme);
        const QPalette palette = QApplication::palette();
        EXPECT_EQ(palette.color(QPalette::Window), TL::paneBackground.resolve(scheme));
        EXPECT_EQ(palette.color(QPalette::WindowText), TL::textPrimary.resolve(scheme));
        EXPECT_EQ(palette.color(QPalette::Base), TL::well.resolve(scheme));
        EXPECT_EQ(palette.color(QPalette::Highlight), TL::accent.resolve(scheme));
    }
}

class FontTokens : public DesignTest { };

TEST_F(FontTokens, NamedStepsAreScaledToWholePixels)
{
    const struct {
        const char *stored; // nothing stored when null
        // Held as a function, not a font, so that each row's font is made after its text size is
        // stored.
        TLScaledFont (*font)();
        int pixels;
    } rows[] = {
        {"standard", TLFont::codeStrong, 12},                           // 12.5, tie to even
        {"standard", TLFont::callout, 14},                              // 13.5, tie to even
        {"standard", TLFont::reading, 14},                              // 14.5, tie to even
        {nullptr, TLFont::body, 16},                                    // 13 x 1.25 = 16.25
        {nullptr, TLFont::title, 25}, {"huge", TLFont::largeTitle, 40}, // 39.6
    };
    for (const auto &row : rows) {
        storeTextSize(
            row.stored ? std::optional<QString>(QString::fromLatin1(row.stored)) : std::nullopt);
        EXPECT_EQ(row.font().pixelSize(), row.pixels) << (row.stored ? row.stored : "(none)");
    }
}

// The scale by element: each step is a font of its size (text size applied), weight, design
// and tracking; a family's own step is made the same way.
TEST_F(FontTokens, StepsByElementCarryTheirWholeLook)
{
    storeTextSize(QStringLiteral("standard"));
    const QFont eyebrow = TLFont::of(TLText::eyebrow);
    EXPECT_EQ(eyebrow.pixelSize(), 12); // 12.5, tie to even
    EXPECT_EQ(eyebrow.weight(), QFont::Medium);
    // QFontInfo reports the font actually matched on this machine, where QFont would only repeat
    // the request.
    EXPECT_TRUE(QFontInfo(eyebrow).fixedPitch());
    // 0.6 x 64 is 38.4, held as 38, and 38/64 is 0.594, about 0.006 short and inside the
    // tolerance.
    EXPECT_NEAR(eyebrow.letterSpacing(), 0.6, 0.01); // held in 64ths
    EXPECT_EQ(eyebrow.letterSpacingType(), QFont::AbsoluteSpacing);
    const QFont row = TLFont::of(TLText::rowTitle);
    EXPECT_EQ(row.weight(), QFont::DemiBold);
    EXPECT_DOUBLE_EQ(row.letterSpacing(), 0);
    constexpr TLType familyStep = TLText::body.withWeight(QFont::Bold);
    EXPECT_EQ(TLFont::of(familyStep).weight(), QFont::Bold);
    EXPECT_EQ(TLFont::of(familyStep).pixelSize(), TLFont::body().pixelSize());
    storeTextSize(QStringLiteral("huge"));
    EXPECT_GT(TLFont::of(TLText::rowTitle).pixelSize(), row.pixelSize());
}

TEST_F(FontTokens, WeightAndDesignFollowTheStep)
{
    EXPECT_EQ(TLFont::label().weight(), QFont::DemiBold);
    EXPECT_EQ(TLFont::emphasis().weight(), QFont::Bold);
    EXPECT_EQ(TLFont::body().weight(), QFont::Normal);
    EXPECT_EQ(TLFont::mono(13).weight(), QFont::Medium);
    EXPECT_TRUE(QFontInfo(TLFont::code()).fixedPitch());
    EXPECT_FALSE(QFontInfo(TLFont::body()).fixedPitch());
}

TEST(MotionTokens, CurvesRunFromStartToEndOverTheirDurations)
{
    const struct {
        const TLAnimation &motion;
        int durationMs;
    } rows[] = {
        {TLMotion::fast(), 110},
        {TLMotion::quick(), 170},
        {TLMotion::standard(), 240},
        {TLMotion::slow(), 360},
    };
    // A linear curve would give 0.25 at a quarter of the time, so the last check rules it out.
    for (const auto &row : rows) {
        EXPECT_EQ(row.motion.durationMs, row.durationMs);
        EXPECT_NEAR(row.motion.curve.valueForProgress(0), 0, 1e-6);
        EXPECT_NEAR(row.motion.curve.valueForProgress(1), 1, 1e-6);
        // Ease-out curves: well past halfway at a quarter of the time.
        EXPECT_GT(row.motion.curve.valueForProgress(0.25), 0.5);
    }
}

TEST(MotionTokens, TheSpringOvershootsOnceAndSettlesOnItsTarget)
{
    const TLAnimation &spring = TLMotion::spring();
    EXPECT_GT(spring.durationMs, 360);
    EXPECT_LT(spring.durationMs, 1000);
    EXPECT_NEAR(spring.curve.valueForProgress(0), 0, 1e-9);
    // Held tighter than the plain curves: a decaying spring only approaches its target, and any
    // remainder at the end would leave what it moves off its place.
    EXPECT_DOUBLE_EQ(spring.curve.valueForProgress(1), 1);
    double peak = 0;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, spring.curve.valueForProgress(i / 100.0));
    EXPECT_GT(peak, 1.0);
    EXPECT_LT(peak, 1.05); // damping 0.72 overshoots by about 1.5%
}

TEST(Card, TheHairlineLiesInsideTheFillsEdge)
{
    // A card at (10, 10), 100 by 60, on a magenta ground.
    QImage image(120, 80, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    {
        QPainter painter(&image);
        tlCard(painter, QRectF(10, 10, 100, 60), TL::surface, TLRadius::r14, nullptr);
    }
    const QColor surface = TL::surface.resolve(Scheme::light);
    const QColor hairline = TL::hairline.resolve(Scheme::light);
    // Source-over blending of one channel: at opacity 0.08 a 0 over 255 gives 0.92 x 255 = 234.6,
    // rounded to 235.
    const auto over = [&](int channel, int ground) {
        return qRound(hairline.alphaF() * channel + (1 - hairline.alphaF()) * ground);
    };
    // Row 10 is the card's first row and column 60 its middle, far from the corners. The blend
    // with the surface shows the line lying on the fill; a line centred on the edge would spill
    // into row 9.
    const QColor edge = image.pixelColor(60, 10);
    EXPECT_NEAR(edge.red(), over(hairline.red(), surface.red()), 1);
    EXPECT_NEAR(edge.blue(), over(hairline.blue(), surface.blue()), 1);
    EXPECT_EQ(image.pixelColor(60, 11), surface);            // just inside the line: the fill
    EXPECT_EQ(image.pixelColor(60, 9), QColor(Qt::magenta)); // nothing outside the card
    EXPECT_EQ(image.pixelColor(9, 40), QColor(Qt::magenta));
    // The corner is rounded: its outermost pixel stays ground.
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::magenta));
}

} // namespace tokens_test
} // namespace tolvane::test
