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

struct TokenRow {
    const char *name;
    quint32 light;
    double lightOpacity;
    quint32 dark;
    double darkOpacity;
};

// The palette as designed: every token, light and dark, with its opacity.
const TokenRow tokenRows[] = {
    {"paneBackground", 0xFFFFFF, 1, 0x16161A, 1},
    {"sunkenBackground", 0xF4F4F5, 1, 0x0F0F12, 1},
    {"sidebarBackground", 0xF4F4F5, 1, 0x0B0B0F, 1},
    {"surface", 0xFBFBFC, 1, 0x1B1B20, 1},
    {"cardRaised", 0xFFFFFF, 1, 0x1C1C24, 1},
    {"well", 0xF6F6F7, 1, 0x111115, 1},
    {"controlFill", 0xFFFFFF, 1, 0x1F1F26, 1},
    {"controlFillPressed", 0xFFFFFF, 1, 0x26262D, 1},
    {"chipFill", 0xF4F4F5, 1, 0x1F1F25, 1},
    {"skeleton", 0xEDEDEF, 1, 0x202027, 1},
    {"hairline", 0x09090B, 0.08, 0xFFFFFF, 0.08},
    {"hairlineStrong", 0x09090B, 0.14, 0xFFFFFF, 0.13},
    {"fillSubtle", 0x09090B, 0.06, 0xFFFFFF, 0.06},
    {"textPrimary", 0x18181B, 1, 0xECECEF, 1},
    {"textBody", 0x3F3F46, 1, 0xC4C4CA, 1},
    {"textStrong", 0x3F3F46, 1, (214u << 16) | (214u << 8) | 220u, 1},
    {"textSecondary", 0x52525B, 1, 0x8E8E96, 1},
    {"textTertiary", 0x71717A, 1, 0x77777F, 1},
    {"caption", 0x71717A, 1, 0x77777F, 1},
    {"textFaint", 0xA1A1AA, 1, 0x5F5F68, 1},
    {"accent", 0x6E6CF0, 1, 0x6E6CF0, 1},
    {"accentStrong", 0x4338CA, 1, 0x4338CA, 1},
    {"accentDeep", 0x1E1B4B, 1, 0x1E1B4B, 1},
    {"accentText", 0x4F46E5, 1, 0xA5B4FC, 1},
    {"selectionFill", 0xECECFD, 1, 0x6366F1, 0.20},
    {"selectionStroke", 0x6366F1, 0.30, 0x6366F1, 0.30},
    {"success", 0x0D9488, 1, 0x3CC6A8, 1},
    {"successText", 0x0F766E, 1, 0x5EEAD4, 1},
    {"warning", 0xF59E0B, 1, 0xF59E0B, 1},
    {"warningText", 0x92400E, 1, 0xFDE68A, 1},
    {"caution", 0xD97706, 1, 0xF59E0B, 1},
    {"danger", (220u << 16) | (38u << 8) | 38u, 1, 0xEF4444, 1},
    {"dangerText", 0xB91C1C, 1, 0xF87171, 1},
    {"rejectText", 0xB91C1C, 1, 0xFCA5A5, 1},
    {"urgent", 0xEF4444, 1, 0xEF4444, 1},
    {"priorityHigh", 0xD97706, 1, 0xF59E0B, 1},
    {"priorityNormal", 0xA1A1AA, 1, 0x818188, 1},
    {"track", 0xE4E4E7, 1, 0x26262C, 1},
    {"strokeMuted", 0xD4D4D8, 1, 0x3A3A42, 1},
    {"chartNeutral", 0x71717A, 1, 0x9A9AA3, 1},
    {"heatmapEmpty", 0xF1F1F3, 1, 0x222228, 1},
};

void expectColor(const QColor &actual, quint32 rgb, double opacity, const std::string &what)
{
    EXPECT_EQ(actual.red(), static_cast<int>((rgb >> 16) & 0xFF)) << what;
    EXPECT_EQ(actual.green(), static_cast<int>((rgb >> 8) & 0xFF)) << what;
    EXPECT_EQ(actual.blue(), static_cast<int>(rgb & 0xFF)) << what;
    EXPECT_NEAR(actual.alphaF(), opacity, 1e-4) << what;
}

TEST(ColorTokens, EveryTokenResolvesToItsLightAndDarkValue)
{
    std::set<std::string> checked;
    for (const TLNamedColor &token : TL::all()) {
        const std::string name = token.name;
        const auto row = std::find_if(std::begin(tokenRows), std::end(tokenRows),
            [&](const TokenRow &r) { return name == r.name; });
        ASSERT_NE(row, std::end(tokenRows)) << name << " is not in the designed palette";
        expectColor(
            token.color->resolve(Scheme::light), row->light, row->lightOpacity, name + " (light)");
        expectColor(
            token.color->resolve(Scheme::dark), row->dark, row->darkOpacity, name + " (dark)");
        checked.insert(name);
    }
    EXPECT_EQ(checked.size(), std::size(tokenRows)) << "a designed token is missing from TL";
}

TEST(ColorTokens, ChannelsAreTheValueDividedBy255)
{
    const QColor accent = TL::accent.resolve(Scheme::light);
    EXPECT_NEAR(accent.redF(), 110.0 / 255, 1e-6);
    EXPECT_NEAR(accent.greenF(), 108.0 / 255, 1e-6);
    EXPECT_NEAR(accent.blueF(), 240.0 / 255, 1e-6);
    const QColor hairline = TL::hairline.resolve(Scheme::light);
    EXPECT_NEAR(hairline.redF(), 9.0 / 255, 1e-6);
    EXPECT_NEAR(hairline.blueF(), 11.0 / 255, 1e-6);
    EXPECT_NEAR(hairline.alphaF(), 0.08, 1e-4);
}

TEST(ColorTokens, CaptionIsTheTertiaryTextToken)
{
    EXPECT_EQ(&TL::caption, &TL::textTertiary);
}

TEST(ColorTokens, AnOpacityAtTheUseMultipliesTheTokensOwn)
{
    EXPECT_NEAR(TL::accent.resolve(nullptr, 0.10).alphaF(), 0.10, 1e-4);
    EXPECT_NEAR(TL::hairline.resolve(nullptr, 0.5).alphaF(), 0.04, 1e-4);
}

TEST(SeriesTokens, FourEntriesEndingInTheMutedTextColour)
{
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
        QFont (*font)();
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
    const auto over = [&](int channel, int ground) {
        return qRound(hairline.alphaF() * channel + (1 - hairline.alphaF()) * ground);
    };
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
