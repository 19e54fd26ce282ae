// The palette's rules rather than its values: every text token reaches 4.5:1 on every surface it
// is drawn on, the edges of fields and controls and the focus ring 3:1, light and dark; and
// every token is either in a pair below or named as a mark that carries no text.

#include "app/design/color.h"

#include "tests/support/component_pixels.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace tolvane::test {
namespace contrast_test {

constexpr double textRatio = 4.5;
constexpr double edgeRatio = 3.0;

// WCAG relative luminance of an opaque colour.
double luminance(const QColor &color)
{
    const auto linear
        = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF())
        + 0.0722 * linear(color.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

const TLColor *token(const std::string &name)
{
    for (const TLNamedColor &named : TL::all()) {
        if (name == named.name)
            return named.color;
    }
    return nullptr;
}

// A token as drawn: at `opacity` of its own opacity (a tint), and, when that leaves it
// translucent, laid over each of `bases`.
struct Layer {
    std::string name;
    qreal opacity = 1.0;
    std::vector<std::string> bases = {};
};

// Every foreground on every background must reach `need`, in each of `schemes`.
struct Rule {
    const char *what;
    std::vector<std::string> foregrounds;
    std::vector<Layer> backgrounds;
    double need;
    std::vector<Scheme> schemes = {Scheme::light, Scheme::dark};
};

const std::vector<std::string> opaqueSurfaces = {"paneBackground", "sunkenBackground",
    "sidebarBackground", "surface", "cardRaised", "well", "controlFill", "chipFill"};
// Where a selected row or a highlighted menu item lies (menus are on the pane's colour).
const std::vector<std::string> selectionBases
    = {"sunkenBackground", "sidebarBackground", "paneBackground"};
const std::vector<std::string> textTokens
    = {"textPrimary", "textBody", "textStrong", "textSecondary", "textTertiary", "caption",
        "accentText", "successText", "warningText", "dangerText", "rejectText"};

std::vector<Layer> surfaces()
{
    std::vector<Layer> layers;
    for (const std::string &name : opaqueSurfaces)
        layers.push_back({name});
    return layers;
}

std::vector<Layer> surfacesWithSelection()
{
    std::vector<Layer> layers;
    for (const std::string &name : opaqueSurfaces)
        layers.push_back({name});
    layers.push_back({"selectionFill", 1.0, selectionBases});
    return layers;
}

const std::vector<Rule> &rules()
{
    static const std::vector<Rule> table = {
        {"text on surfaces", textTokens, surfacesWithSelection(), textRatio},
        {"button labels", {"textPrimary", "textSecondary", "rejectText"},
            {{"controlFill"}, {"controlFillPressed"}}, textRatio},
        {"labels on the accent", {"onAccent"}, {{"accent"}, {"accentStrong"}}, textRatio},
        {"failure banner", {"textPrimary", "textSecondary", "dangerText"},
            {{"danger", 0.10, {"paneBackground", "surface", "sunkenBackground"}}}, textRatio},
        {"plan banner", {"textPrimary", "warningText"},
            {{"caution", 0.10, {"paneBackground", "surface", "sunkenBackground"}}}, textRatio},
        {"team bubble", {"textPrimary", "textTertiary"}, {{"accent", 0.16, {"paneBackground"}}},
            textRatio},
        {"status pills", {"textPrimary"},
            {{"accent", 0.14, {"paneBackground", "surface", "sunkenBackground"}},
                {"textTertiary", 0.14, {"paneBackground", "surface", "sunkenBackground"}},
                {"urgent", 0.14, {"paneBackground", "surface", "sunkenBackground"}},
                {"success", 0.14, {"paneBackground", "surface", "sunkenBackground"}},
                {"warning", 0.14, {"paneBackground", "surface", "sunkenBackground"}}},
            textRatio},
        {"draft source badges", {"accentText"},
            {{"accent", 0.14, {"cardRaised", "surface", "paneBackground"}}}, textRatio},
        {"draft source badges", {"warningText"},
            {{"warning", 0.14, {"cardRaised", "surface", "paneBackground"}}}, textRatio},
        {"field and control edges", {"controlEdge"}, surfaces(), edgeRatio},
        {"focus ring around a control", {"focusRing"}, surfacesWithSelection(), edgeRatio},
        {"focus halo inside the ring", {"focusHalo"}, {{"focusRing"}}, edgeRatio},
        // The sidebar and the tray panel are always dark.
        {"the frame",
            {"frame.title", "frame.icon", "frame.selectedIcon", "textPrimary", "textSecondary",
                "textTertiary"},
            {{"frame.cardFill"}, {"sidebarBackground"},
                {"selectionFill", 1.0, {"sidebarBackground"}}},
            textRatio, {Scheme::dark}},
        {"the brand's backdrop",
            {"brand.heading", "brand.detail", "brand.tagline", "brand.prompt", "brand.terms"},
            {{"brand.backdrop"}}, textRatio, {Scheme::dark}},
    };
    return table;
}

// Tokens that carry no text and edge no control, and why they need no pair.
const std::set<std::string> &marks()
{
    static const std::set<std::string> names = {
        "hairline", "hairlineStrong", "fillSubtle", // card outlines and dividers, beside an edge
        "shadow",                                   // under raised cards
        "skeleton", "track", "strokeMuted", "heatmapEmpty", "chartNeutral", // shapes and charts
        "textFaint",                      // separators, disabled labels
        "accentDeep", "selectionStroke",  // tiles, the selected row's line
        "priorityHigh", "priorityNormal", // dots; the label says the rest
        "brand.indigo", "brand.indigoLight", "brand.violet", "brand.teal", "brand.tealLight",
        "brand.periwinkle", "brand.lavender", "brand.mint", "brand.light", "brand.shade", // art
        "frame.onBrand", // initials on a workspace's own colour, which the service gives
    };
    return names;
}

// The colours `layer` is drawn as in `scheme`: one per base when it is translucent.
std::vector<std::pair<std::string, QColor>> drawn(const Layer &layer, Scheme scheme)
{
    const TLColor *color = token(layer.name);
    if (!color)
        return {};
    QColor top = color->resolve(scheme);
    top.setAlphaF(top.alphaF() * static_cast<float>(layer.opacity));
    if (top.alpha() == 255)
        return {{layer.name, top}};
    std::vector<std::pair<std::string, QColor>> out;
    for (const std::string &base : layer.bases) {
        const TLColor *under = token(base);
        if (under)
            out.push_back({layer.name + " over " + base, over(top, under->resolve(scheme))});
    }
    return out;
}

const char *schemeName(Scheme scheme)
{
    return scheme == Scheme::dark ? "dark" : "light";
}

TEST(Contrast, NoPairFallsUnderItsRatio)
{
    int pairs = 0;
    std::vector<std::string> failures;
    for (const Rule &rule : rules()) {
        for (const Scheme scheme : rule.schemes) {
            for (const Layer &background : rule.backgrounds) {
                const auto grounds = drawn(background, scheme);
                ASSERT_FALSE(grounds.empty())
                    << rule.what << ": " << background.name << " is no token, or has no base";
                for (const auto &[groundName, ground] : grounds) {
                    ASSERT_EQ(ground.alpha(), 255) << groundName << " is still translucent";
                    for (const std::string &name : rule.foregrounds) {
                        const TLColor *foreground = token(name);
                        ASSERT_NE(foreground, nullptr) << rule.what << ": no token " << name;
                        const QColor ink = over(foreground->resolve(scheme), ground);
                        const double ratio = contrast(ink, ground);
                        ++pairs;
                        if (ratio < rule.need) {
                            failures.push_back(std::string(rule.what) + ": " + name + " on "
                                + groundName + " (" + schemeName(scheme) + ") "
                                + QString::number(ratio, 'f', 2).toStdString() + ":1");
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(pairs, 300);
    for (const std::string &failure : failures)
        ADD_FAILURE() << failure;
    EXPECT_TRUE(failures.empty()) << failures.size() << " pairs under their ratio";
}

// The ring shows on every fill a focused control can have: the halo parts it from the fill
// where the ring alone would not (the accent), the ring itself elsewhere.
TEST(Contrast, TheFocusRingOrItsHaloStandsOffEveryFill)
{
    const TLColor *fills[] = {&TL::accent, &TL::accentStrong, &TL::controlFill,
        &TL::controlFillPressed, &TL::well, &TL::chipFill, &TL::paneBackground, &TL::surface,
        &TL::sunkenBackground, &TL::cardRaised};
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        const QColor ring = TL::focusRing.resolve(scheme);
        const QColor halo = TL::focusHalo.resolve(scheme);
        for (const TLColor *fill : fills) {
            const QColor ground = fill->resolve(scheme);
            EXPECT_GE(std::max(contrast(ring, ground), contrast(halo, ground)), edgeRatio)
                << describe(ground) << " (" << schemeName(scheme) << ")";
        }
        // A selected row in a list.
        const QColor selected
            = over(TL::selectionFill.resolve(scheme), TL::sunkenBackground.resolve(scheme));
        EXPECT_GE(contrast(ring, selected), edgeRatio) << schemeName(scheme);
    }
}

// A token is in a pair or named as a mark, never both, and every text token is checked on
// every surface: a token added to the palette fails here until it is placed.
TEST(Contrast, ThePairsAreComplete)
{
    std::set<std::string> inPairs;
    for (const Rule &rule : rules()) {
        inPairs.insert(rule.foregrounds.begin(), rule.foregrounds.end());
        for (const Layer &layer : rule.backgrounds) {
            inPairs.insert(layer.name);
            inPairs.insert(layer.bases.begin(), layer.bases.end());
        }
    }
    for (const TLNamedColor &named : TL::all()) {
        const std::string name = named.name;
        EXPECT_TRUE(inPairs.count(name) || marks().count(name))
            << name << " is in no contrast pair: pair it, or name it as a mark";
        EXPECT_FALSE(inPairs.count(name) && marks().count(name))
            << name << " is both paired and a mark";
        // Text tokens by name: checked on every surface.
        const QString text = QString::fromStdString(name);
        if ((text.startsWith(QLatin1String("text")) || text.endsWith(QLatin1String("Text")))
            && name != "textFaint") {
            EXPECT_NE(std::find(textTokens.begin(), textTokens.end(), name), textTokens.end())
                << name << " is a text token missing from the surfaces' rule";
        }
    }
    for (const std::string &name : marks())
        EXPECT_NE(token(name), nullptr) << name << " is no token";
    // Both schemes wherever a token has two values.
    const Rule &texts = rules().front();
    EXPECT_EQ(texts.schemes.size(), 2u);
    EXPECT_EQ(texts.foregrounds, textTokens);
}

// The arithmetic the table rests on, against figures worked by hand.
TEST(Contrast, RatiosOfKnownPairs)
{
    EXPECT_NEAR(contrast(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrast(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(contrast(QColor(0x767676), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(contrast(QColor(0x949494), Qt::white), 3.03, 0.01);
    // Half-opaque black over white is mid grey.
    EXPECT_TRUE(near(over(QColor(0, 0, 0, 128), Qt::white), QColor(127, 127, 127), 1));
}

} // namespace contrast_test
} // namespace tolvane::test
