/*
 * Pins two small contracts: the language header built from a list of languages, and the text
 * values that stand for platforms. Given lists go through a table with exact expected headers. The
 * header for the running process depends on its environment, so that test only checks which tags
 * must be absent.
 */
#include "client/transport/platform.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace platform_test {

TEST(AcceptLanguage, WeighsUpToFiveLanguages)
{
    // Languages are filtered first, then weighted and capped. With a, C, b, c, d, e, f the C takes
    // no place, so b still gets 0.9 and the fifth kept one, e, gets 0.6. A list with nothing left
    // falls back to "en".
    const struct {
        QStringList languages;
        const char *header;
    } cases[] = {
        {{}, "en"},
        {{QStringLiteral("de")}, "de"},
        {{QStringLiteral("en-US"), QStringLiteral("fr-FR"), QStringLiteral("de")},
            "en-US,fr-FR;q=0.9,de;q=0.8"},
        {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
             QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g")},
            "a,b;q=0.9,c;q=0.8,d;q=0.7,e;q=0.6"},
        // The C and POSIX locales name no language.
        {{QStringLiteral("C")}, "en"},
        {{QStringLiteral("POSIX")}, "en"},
        {{QStringLiteral("C"), QStringLiteral("POSIX")}, "en"},
        {{QStringLiteral("C"), QStringLiteral("de")}, "de"},
        {{QStringLiteral("fr"), QStringLiteral("POSIX"), QStringLiteral("de")}, "fr,de;q=0.9"},
        {{QStringLiteral("a"), QStringLiteral("C"), QStringLiteral("b"), QStringLiteral("c"),
             QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")},
            "a,b;q=0.9,c;q=0.8,d;q=0.7,e;q=0.6"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AcceptLanguage::header(c.languages), QString::fromLatin1(c.header))
            << c.languages.join(u' ').toStdString();
}

// The tests run with LC_ALL=C.UTF-8 (see tests/CMakeLists.txt): the system's own list names the
// C locale there.
TEST(AcceptLanguage, TheCurrentHeaderNeverNamesTheCLocale)
{
    const QStringList entries = AcceptLanguage::current().split(u',');
    for (const QString &entry : entries) {
        // Cuts the weight off, so that "C;q=0.9" would be compared as "C" and not slip past the
        // checks.
        const QString tag = entry.section(u';', 0, 0);
        EXPECT_NE(tag, QStringLiteral("C"));
        EXPECT_NE(tag, QStringLiteral("POSIX"));
    }
}

TEST(DevicePlatform, KeepsAnyTextAndNamesThePlatforms)
{
    EXPECT_EQ(DevicePlatform::macOS().rawValue, QStringLiteral("macos"));
    EXPECT_EQ(DevicePlatform::iOS().rawValue, QStringLiteral("ios"));
    EXPECT_EQ(DevicePlatform::iPadOS().rawValue, QStringLiteral("ipados"));
    EXPECT_EQ(DevicePlatform{QStringLiteral("macos")}, DevicePlatform::macOS());
    EXPECT_EQ(qHash(DevicePlatform{QStringLiteral("macos")}, 1), qHash(DevicePlatform::macOS(), 1));
    // Text outside the three named platforms is kept as given, not refused.
    EXPECT_EQ(DevicePlatform{QStringLiteral("linux")}.rawValue, QStringLiteral("linux"));
}

} // namespace platform_test
} // namespace tolvane
