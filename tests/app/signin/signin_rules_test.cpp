#include "app/signin/signin_form.h"
#include "app/signin/signin_layout.h"
#include "core/util/graphemes.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace signin_rules_test {

using Mark = SignInLayout::Level::Mark;
using Card = SignInForm::Card;
using FlowState = SignInFlow::State;

int levelNumber(const SignInLayout::Level &level)
{
    for (size_t i = 0; i < SignInLayout::levels.size(); ++i) {
        if (SignInLayout::levels[i] == level)
            return int(i) + 1;
    }
    return 0;
}

TEST(SignInLayout, Levels)
{
    struct Case {
        qreal width;
        qreal height;
        qreal scale;
        bool wide;
        int level;
        qreal headline;
    };
    // Heights are estimated from the factor: card 62f + 180, features 70f + 22, terms 32f + 16,
    // tagline 42f + 12, typing line 34f + 20, headline 2.3 × its size, mark 156, 102 or 6.
    const QList<Case> cases{
        // The roomy default: the headline is bound by the factor, 1.25 × 34 × 1.25.
        {1200, 800, 1.25, true, 1, 53.125},
        {1000, 600, 1.0, true, 1, 42.5},
        // The larger text size no longer fits the feature chips.
        {1000, 600, 1.8, true, 2, 1000 * 0.5 / 10.5},
        // 700 × 1.15 = 805 is not less than 800: stacked.
        {800, 700, 1.25, false, 3, 440 / 10.5},
        {800, 900, 1.25, false, 2, 440 / 10.5},
        // Never wide below 760, whatever the height.
        {759, 300, 1.0, false, 6, 440 / 10.5},
        {759, 2000, 1.0, false, 1, 440 / 10.5},
        {760, 600, 1.0, true, 1, 760 * 0.5 / 10.5},
        // The minimum window and the largest text.
        {960, 600, 1.8, true, 2, 960 * 0.5 / 10.5},
        // A narrow stacked window: the introduction is the width less 40.
        {400, 1200, 1.0, false, 1, 360 / 10.5},
        // Too short for every level: the barest, although it does not fit either.
        {1200, 200, 1.0, true, 6, 53.125 * 0.8},
        {500, 100, 1.8, false, 6, 440 / 10.5},
        // Wide windows take the introduction's cap of 560.
        {2400, 1400, 1.8, true, 1, 560 / 10.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.scale);
        const SignInLayout layout = SignInLayout::choose(c.width, c.height, c.scale);
        EXPECT_EQ(layout.wide, c.wide);
        EXPECT_EQ(levelNumber(layout.level), c.level);
        EXPECT_DOUBLE_EQ(layout.headlineSize, c.headline);
        EXPECT_EQ(layout.spacing, c.level <= 2 ? 26 : 16);
        EXPECT_EQ(layout.verticalPadding, c.level <= 2 ? 32 : 16);
    }
}

TEST(SignInLayout, ALevelFitsAtExactlyItsHeight)
{
    // Stacked at factor 1, level 3: form 242 + 16 + 48 = 306; introduction 156 + 2.3 × h + 54,
    // h = 440 / 10.5; total = form + 16 + introduction, padded by 2 × 16.
    const qreal headline = 440 / 10.5;
    const qreal total = 306 + 16 + 156 + 2.3 * headline + 54;
    // Tall enough for level 3 but not for level 2 (which needs the typing line and more space).
    EXPECT_EQ(levelNumber(SignInLayout::choose(700, total + 32.01, 1.0).level), 3);
    EXPECT_EQ(levelNumber(SignInLayout::choose(700, total + 31.99, 1.0).level), 4);

    // Wide, where the sums are exact: the taller column counts, not the sum, and a height of
    // exactly total + 2 × padding fits. At factor 1 the form column of level 1 is
    // 242 + 92 + 26 + 26 + 48 = 434; the introduction 156 + 2.3 × 42.5 + 54 + 54 = 361.75.
    EXPECT_EQ(levelNumber(SignInLayout::choose(1200, 434 + 64, 1.0).level), 1);
    EXPECT_EQ(levelNumber(SignInLayout::choose(1200, 434 + 63.5, 1.0).level), 2);
}

TEST(SignInLayout, LevelTable)
{
    const auto &l = SignInLayout::levels;
    EXPECT_EQ(l[0], (SignInLayout::Level{Mark::large, true, true, true, 26, 32}));
    EXPECT_EQ(l[1], (SignInLayout::Level{Mark::large, true, true, false, 26, 32}));
    EXPECT_EQ(l[2], (SignInLayout::Level{Mark::large, true, false, false, 16, 16}));
    EXPECT_EQ(l[3], (SignInLayout::Level{Mark::small, true, false, false, 16, 16}));
    EXPECT_EQ(l[4], (SignInLayout::Level{Mark::small, false, false, false, 16, 16}));
    EXPECT_EQ(l[5], (SignInLayout::Level{Mark::none, false, false, false, 16, 16}));
}

TEST(CodeEntry, KeepsDecimalDigitsAsAscii)
{
    struct Case {
        const char *name;
        QString typed;
        QString kept;
    };
    const QList<Case> cases{
        {"six digits", "123456", "123456"},
        {"groups with a space", "123 456", "123456"},
        {"groups with a hyphen", "123-456", "123456"},
        {"an en dash and spaces around", " 123\u2013456 ", "123456"},
        {"letters dropped", "12ab", "12"},
        {"only letters", "code", ""},
        {"seven digits keep the first six", "1234567", "123456"},
        {"a long paste", "Your code: 987654. It expires in 10 minutes.", "987654"},
        {"Arabic-Indic digits", "\u0661\u0662\u0663\u0664\u0665\u0666", "123456"},
        {"Devanagari digits", "\u0967\u0968\u0969", "123"},
        {"full-width digits", "\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16", "123456"},
        {"mathematical digits beyond the BMP", QString::fromUcs4(U"\U0001D7CF\U0001D7D0"), "12"},
        {"fractions, superscripts and roman numerals dropped",
            "1\u00BD\u00B2\u2167"
            "2",
            "12"},
        {"a digit with a combining mark dropped", "1\u03012", "2"},
        {"a keycap dropped",
            "1\uFE0F\u20E3"
            "2",
            "2"},
        {"a no-break space between groups", "123\u00A0456", "123456"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CodeEntry::filter(c.typed, 6), c.kept);
    }
    EXPECT_EQ(CodeEntry::filter("98765", 1), "9");
}

TEST(CodeEntry, CountsGraphemes)
{
    EXPECT_EQ(CodeEntry::characterCount(""), 0);
    EXPECT_EQ(CodeEntry::characterCount("123456"), 6);
    EXPECT_EQ(CodeEntry::characterCount("e\u0301"), 1);
    EXPECT_EQ(CodeEntry::characterCount(QString::fromUcs4(U"\U0001F44D\U0001F3FD!")), 2);
    EXPECT_EQ(Graphemes::split("a\u0301b"), (QStringList{"a\u0301", "b"}));
}

TEST(SignInForm, SubmitRules)
{
    struct Case {
        const char *name;
        SignInForm form;
        bool canSubmit;
        bool primaryEnabled;
    };
    const QList<Case> cases{
        {"browser choice: the primary button acts", {}, false, true},
        {"browser choice while a request runs", {.busy = true}, false, false},
        {"e-mail entry, empty", {.usingEmail = true}, false, false},
        {"e-mail entry without @", {.email = "ann", .usingEmail = true}, false, false},
        {"e-mail entry with @ anywhere", {.email = "@", .usingEmail = true}, true, true},
        {"e-mail entry untrimmed", {.email = "  Ann@Example.com ", .usingEmail = true}, true, true},
        {"e-mail entry busy", {.email = "a@b", .busy = true, .usingEmail = true}, true, false},
        {"code entry, five digits",
            {.email = "a@b", .code = "12345", .sent = true, .usingEmail = true}, false, false},
        {"code entry, six digits",
            {.email = "a@b", .code = "123456", .sent = true, .usingEmail = true}, true, true},
        {"code entry, six digits, busy",
            {.email = "a@b", .code = "123456", .sent = true, .busy = true, .usingEmail = true},
            true, false},
        {"code entry without an address",
            {.email = "", .code = "123456", .sent = true, .usingEmail = true}, true, true},
        // Six characters, counted as the user sees them.
        {"code entry, six graphemes of more code units",
            {.code = "1234e\u0301\u0661", .sent = true, .usingEmail = true}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.form.canSubmit(), c.canSubmit);
        EXPECT_EQ(c.form.primaryEnabled(), c.primaryEnabled);
    }
}

TEST(SignInForm, CardsAndTexts)
{
    const FlowState failed = FlowState::failed("x");
    struct Case {
        SignInForm form;
        FlowState flow;
        Card card;
        QString heading;
        QString detailAvailable;
        QString detailUnavailable;
    };
    const QString account = "Use the account you already use on the web.";
    const QString email = "Use the email you use on the web.";
    const QList<Case> cases{
        {{}, FlowState::idle(), Card::browserChoice, "Sign in", account, email},
        {{}, FlowState::waiting(), Card::browserWaiting, "Sign in", account, email},
        {{}, failed, Card::browserFailed, "Sign in", account, email},
        {{.usingEmail = true}, FlowState::waiting(), Card::emailEntry, "Sign in", email, email},
        {{.email = " Ann@Example.com", .sent = true, .usingEmail = true}, failed, Card::codeEntry,
            "Check your email", "We sent a six digit code to  Ann@Example.com",
            "We sent a six digit code to  Ann@Example.com"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.form.card(c.flow), c.card);
        EXPECT_EQ(c.form.heading(), c.heading);
        EXPECT_EQ(c.form.detailText(true), c.detailAvailable);
        EXPECT_EQ(c.form.detailText(false), c.detailUnavailable);
    }
}

TEST(SignInForm, NormalizedEmail)
{
    EXPECT_EQ(SignInForm::normalizedEmail("  Ann@Example.COM\t"), "ann@example.com");
    EXPECT_EQ(SignInForm::normalizedEmail("\u00A0\u2003ann@example.com\u3000"), "ann@example.com");
    // Line breaks are not white space here.
    EXPECT_EQ(SignInForm::normalizedEmail("ann@example.com\n"), "ann@example.com\n");
    EXPECT_EQ(SignInForm::normalizedEmail(""), "");
    EXPECT_EQ(SignInForm::normalizedEmail(" \t "), "");
}

} // namespace signin_rules_test
} // namespace tolvane
