/*
 * Turns service values such as timestamps, status words and dollar amounts into display text
 * through Format, and checks which links ExternalLink lets through. Most tests walk a table of
 * inputs and expected results in one loop, with a trace that names the failing row. Locale, time
 * zone, calendar and the current time are passed in, so results do not hang on the machine's own
 * settings. Format::date decides which timestamps can be read, and the age and full-date tests
 * expect empty text for samples it refuses.
 */
#include "core/services/format.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace format_test {

// ICU's English time formats put a narrow no-break space before AM/PM; German and French
// currency formats use no-break spaces. Tests spell them out.
QString nbsp(QString text)
{
    // An underscore stands for U+00A0 and a tilde for U+202F, so "1~234,50_$US" holds one of each.
    // Expected text that needs a real underscore or tilde must not pass through here.
    return text.replace(u'_', QChar(0x00A0)).replace(u'~', QChar(0x202F));
}

// With just a locale given, times are shown in UTC, so a row that depends on local time has to
// name its zone.
FormatEnv env(const char *locale, const char *zone = "UTC", const char *calendar = "")
{
    return {QLocale(QString::fromLatin1(locale)), QTimeZone(QByteArray(zone)),
        QString::fromLatin1(calendar)};
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// ---- the date reader ---------------------------------------------------------------------------

struct DateCase {
    const char *text;
    // No value means the reader must refuse the text.
    std::optional<QDateTime> expected;
};

TEST(FormatDate, ReadsOnlyInternetDateTimes)
{
    // An offset is taken away to reach UTC: 16:07:09+02:00 is 14:07:09, and 00:30+02:00 falls back
    // to 22:30 on the day before. A fraction counts as part of a second, so .5 is 500 ms, and
    // .123456 comes out as 123 ms.
    const DateCase cases[] = {
        {"2024-03-05T14:07:09Z", utc(2024, 3, 5, 14, 7, 9)},
        {"2024-03-05T14:07:09.250Z", utc(2024, 3, 5, 14, 7, 9, 250)},
        {"2024-03-05T14:07:09.5Z", utc(2024, 3, 5, 14, 7, 9, 500)},
        {"2024-03-05T14:07:09.123456Z", utc(2024, 3, 5, 14, 7, 9, 123)},
        {"2024-03-05T16:07:09+02:00", utc(2024, 3, 5, 14, 7, 9)},
        {"2024-03-05T10:37:09.000-03:30", utc(2024, 3, 5, 14, 7, 9)},
        {"2024-03-05T00:30:00+02:00", utc(2024, 3, 4, 22, 30, 0)},
        {"2024-02-29T00:00:00Z", utc(2024, 2, 29, 0, 0, 0)},
        // Not the service's form: no time, space for T, no zone, zone without colon, loose
        // digits, impossible fields, trailing text, an empty fraction.
        {"2024-03-05", std::nullopt},
        {"2024-03-05 14:07:09Z", std::nullopt},
        {"2024-03-05T14:07:09", std::nullopt},
        {"2024-03-05T14:07:09+0200", std::nullopt},
        {"2024-3-5T14:07:09Z", std::nullopt},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2024-03-05T24:00:00Z", std::nullopt},
        {"2024-03-05T14:60:00Z", std::nullopt},
        {"2024-03-05T14:07:60Z", std::nullopt},
        {"2024-13-05T14:07:09Z", std::nullopt},
        {"2024-03-05T14:07:09Z ", std::nullopt},
        {" 2024-03-05T14:07:09Z", std::nullopt},
        {"2024-03-05T14:07:09.Z", std::nullopt},
        {"2024-03-05T14:07:09+24:00", std::nullopt},
        {"2024-03-05t14:07:09z", std::nullopt},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = Format::date(QString::fromLatin1(c.text));
        // Stops the test on a mismatch, so the comparison below never reads an expected value that
        // is absent.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            // Compares instants, so a result that carries another zone or offset still passes if
            // it means the same moment.
            EXPECT_EQ(got->toMSecsSinceEpoch(), c.expected->toMSecsSinceEpoch());
        }
    }
    EXPECT_EQ(Format::date(std::nullopt), std::nullopt);
}

// ---- relative ages ----------------------------------------------------------------------------

struct AgeCase {
    // Added to the stamp to get the current time; a negative age puts the clock before the stamp.
    qint64 ageSeconds;
    const char *english;
    const char *german;
};

// Rows sit on both sides of the unit limits at 60, 3600, 86400 and 604800 seconds. Units are cut,
// not rounded: 3599 seconds is 59 whole minutes and 86399 is 23 whole hours. From seven days on,
// the date replaces the age.
TEST(FormatRelative, StepsAtEachUnitBoundary)
{
    const QString stamp = QStringLiteral("2024-03-05T14:07:09Z");
    const QDateTime time = *Format::date(stamp);
    const AgeCase cases[] = {
        {-3600, "now", "jetzt"}, // a time ahead of the clock
        {0, "now", "jetzt"},
        {59, "now", "jetzt"},
        {60, "1m", "1 Min."},
        {3599, "59m", "59 Min."},
        {3600, "1h", "1 Std."},
        {86399, "23h", "23 Std."},
        {86400, "1d", "1 T"},
        {604799, "6d", "6 T"},
        {604800, "Mar 5, 2024", "05.03.2024"},
        {40 * 86400, "Mar 5, 2024", "05.03.2024"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ageSeconds);
        // The clock moves while the stamp stays, which is why both date rows show the same day.
        const QDateTime now = time.addSecs(c.ageSeconds);
        EXPECT_EQ(Format::relative(stamp, now, env("en_US")), nbsp(c.english));
        EXPECT_EQ(Format::relative(stamp, now, env("de_DE")), nbsp(c.german));
    }
}

TEST(FormatRelative, UnreadableTimeGivesEmptyText)
{
    const QDateTime now = utc(2024, 3, 5, 14, 7, 9);
    // An absent value and two texts the date reader refuses must give empty text, not an error or
    // a made-up date.
    for (const auto &text : {std::optional<QString>(), std::optional(QStringLiteral("2024-03-05")),
             std::optional(QStringLiteral("2024-03-05 14:07:09Z"))}) {
        EXPECT_EQ(Format::relative(text, now, env("en_US")), QString());
        EXPECT_EQ(Format::full(text, env("en_US")), QString());
    }
}

TEST(FormatRelative, DateFollowsZoneAndCalendar)
{
    // 23:30 UTC is already the next day in Berlin; the Buddhist calendar counts 543 years ahead.
    const QString stamp = QStringLiteral("2024-03-05T23:30:00Z");
    // More than 26 days after the stamp, well past the seven-day limit, so the date is shown and
    // not an age.
    const QDateTime now = utc(2024, 4, 1, 0, 0, 0);
    EXPECT_EQ(Format::relative(stamp, now, env("en_US", "UTC")), QStringLiteral("Mar 5, 2024"));
    // Berlin is one hour ahead of UTC in early March, so 23:30 becomes 00:30 on March 6.
    EXPECT_EQ(
        Format::relative(stamp, now, env("en_US", "Europe/Berlin")), QStringLiteral("Mar 6, 2024"));
    EXPECT_EQ(Format::relative(stamp, now, env("en_US", "UTC", "buddhist")),
        QStringLiteral("Mar 5, 2567 BE"));
}

// ---- full dates ---------------------------------------------------------------------------------

TEST(FormatFull, MediumDateAndShortTimeInZone)
{
    struct Case {
        const char *locale;
        const char *zone;
        const char *expected;
    };
    // One instant, 14:07 UTC, seen from several places: New York is five hours behind in early
    // March and shows 9:07, Berlin is one ahead and shows 15:07. The seconds and the fraction in
    // the input must not appear.
    const Case cases[] = {
        {"en_US", "UTC", "Mar 5, 2024, 2:07~PM"},
        {"en_US", "America/New_York", "Mar 5, 2024, 9:07~AM"},
        {"de_DE", "Europe/Berlin", "05.03.2024, 15:07"},
        {"fr_FR", "UTC", "5 mars 2024, 14:07"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(Format::full(QStringLiteral("2024-03-05T14:07:09.250Z"), env(c.locale, c.zone)),
            nbsp(c.expected));
    }
}

// ---- names --------------------------------------------------------------------------------------

struct NameCase {
    std::optional<QString> input;
    const char *expected;
};

// Wraps even an empty string as a present value; rows for a missing value write std::nullopt
// instead.
std::optional<QString> text(const char *t)
{
    return QString::fromUtf8(t);
}

TEST(FormatNames, Status)
{
    // The match is exact: "active" is shown as Open, while "Active" is unknown and merely
    // capitalized. Missing and empty both give empty text, unlike the priority and plan tables
    // below.
    const NameCase cases[] = {
        {text("active"), "Open"},
        {text("closed"), "Closed"},
        {text("pending"), "Pending"},
        {text("spam"), "Spam"},
        {text("Active"), "Active"},                           // case matters: not a known status
        {text("ACTIVE"), "Active"},                           // capitalized, not translated
        {text("on_hold"), "On_hold"},                         // one word to the word-break rules
        {text("waiting on-customer"), "Waiting On-customer"}, // a hyphen stays inside its word
        {text(""), ""},
        {std::nullopt, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(Format::status(c.input), QString::fromUtf8(c.expected));
    }
}

TEST(FormatNames, CapitalizedSplitsAtBlanksOnly)
{
    // Each word gets a capital and the rest goes to lower case, while the blanks stay as they
    // were, doubled spaces and CR LF included. A leading bracket is skipped to reach the letter,
    // but a leading digit is not: "1st" keeps its small s.
    const struct {
        const char *input;
        const char *expected;
    } cases[] = {
        {"a-b", "A-b"},
        {"in-review", "In-review"},
        {"in_review", "In_review"},
        {"in review", "In Review"},
        {"IN REVIEW", "In Review"},
        {"in\treview", "In\tReview"},
        {"in\nreview", "In\nReview"},
        {"in\r\nreview", "In\r\nReview"},
        {"  two  spaces ", "  Two  Spaces "},
        {"don't stop", "Don't Stop"},
        {"o'neil", "O'neil"},
        {"1st place", "1st Place"},
        {"(draft)", "(Draft)"}, // the first letter, past any punctuation
        {"\u00e9t\u00e9 \u00e0 paris", "\u00c9t\u00e9 \u00c0 Paris"},
        {"caf\u00e9\u00a0noir", "Caf\u00e9\u00a0Noir"}, // a no-break space is a space
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Format::capitalized(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
}

TEST(FormatNames, Priority)
{
    // Case is ignored for known words, so "URGENT" gives Urgent. A missing priority reads as
    // Normal, and an unknown one is kept and capitalized, accented first letters included.
    const NameCase cases[] = {
        {text("urgent"), "Urgent"},
        {text("URGENT"), "Urgent"},
        {text("High"), "High"},
        {text("low"), "Low"},
        {text("normal"), "Normal"},
        {std::nullopt, "Normal"},
        {text("critical"), "Critical"},
        {text("cRITICAL now"), "Critical Now"},
        {text("élevée"), "Élevée"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(Format::priority(c.input), QString::fromUtf8(c.expected));
    }
}

TEST(FormatNames, Plan)
{
    // Names must match exactly; anything else, even "Pro" with a capital, falls back to Free.
    const NameCase cases[] = {
        {text("pro"), "Pro"},
        {text("team"), "Team"},
        {text("agency"), "Agency"},
        {text("Pro"), "Free"},
        {text("enterprise"), "Free"},
        {text(""), "Free"},
        {std::nullopt, "Free"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(Format::plan(c.input), QString::fromUtf8(c.expected));
    }
}

// ---- money --------------------------------------------------------------------------------------

TEST(FormatMoney, DollarsInTheLocalesFormat)
{
    struct Case {
        double amount;
        const char *locale;
        const char *expected;
    };
    // The currency stays the dollar and the amount is not converted; the locale sets separators,
    // symbol and placement. The double nearest 0.005 lies slightly above it, so rounding its exact
    // binary value would give $0.01; the expected $0.00 needs rounding on the decimal digits.
    const Case cases[] = {
        {1234.5, "en_US", "$1,234.50"},
        {0, "en_US", "$0.00"},
        {-12.5, "en_US", "-$12.50"},
        {0.005, "en_US", "$0.00"}, // half-even, as accountants round
        {1234.5, "de_DE", "1.234,50_$"},
        {1234.5, "fr_FR", "1~234,50_$US"},
        {1234.5, "ja_JP", "$1,234.50"},
        // No locale known: as the replay's receipt writes dollars, no blank after the sign.
        {110, "C", "$110.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(Format::usd(c.amount, QLocale(QString::fromLatin1(c.locale))), nbsp(c.expected));
    }
}

// ---- external links -----------------------------------------------------------------------------

TEST(ExternalLinkWeb, AcceptsOnlyWebLinksWithAHost)
{
    struct Case {
        std::optional<QString> input;
        const char *expected; // nullptr: refused
    };
    const Case cases[] = {
        {text("https://tolvane.app/help"), "https://tolvane.app/help"},
        {text("  https://tolvane.app/help \n"), "https://tolvane.app/help"},
        {text("\thttp://example.com"), "http://example.com"},
        {text("HTTPS://Example.com/a?b=c"), "https://example.com/a?b=c"},
        {text("mailto:team@example.com"), nullptr},
        {text("ftp://example.com/file"), nullptr},
        {text("javascript:alert(1)"), nullptr},
        {text("file:///etc/passwd"), nullptr},
        {text("https://"), nullptr},
        {text("https:///path"), nullptr},
        {text("http:example.com"), nullptr},
        {text("example.com"), nullptr},
        {text("plain words"), nullptr},
        {text("   "), nullptr},
        {text(""), nullptr},
        {std::nullopt, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.value_or(QStringLiteral("<none>")).toStdString());
        const auto url = ExternalLink::web(c.input);
        // Refused rows end here, because the lines below read the URL and a non-null expected
        // text.
        if (!c.expected) {
            EXPECT_EQ(url, std::nullopt);
            continue;
        }
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->toString(), QString::fromLatin1(c.expected));
    }
}

} // namespace format_test
} // namespace tolvane
