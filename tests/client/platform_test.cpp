#include "client/transport/platform.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace platform_test {

TEST(AcceptLanguage, WeighsUpToFiveLanguages)
{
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
    };
    for (const auto &c : cases)
        EXPECT_EQ(AcceptLanguage::header(c.languages), QString::fromLatin1(c.header));
}

TEST(DevicePlatform, KeepsAnyTextAndNamesThePlatforms)
{
    EXPECT_EQ(DevicePlatform::macOS().rawValue, QStringLiteral("macos"));
    EXPECT_EQ(DevicePlatform::iOS().rawValue, QStringLiteral("ios"));
    EXPECT_EQ(DevicePlatform::iPadOS().rawValue, QStringLiteral("ipados"));
    EXPECT_EQ(DevicePlatform{QStringLiteral("macos")}, DevicePlatform::macOS());
    EXPECT_EQ(qHash(DevicePlatform{QStringLiteral("macos")}, 1), qHash(DevicePlatform::macOS(), 1));
    EXPECT_EQ(DevicePlatform{QStringLiteral("linux")}.rawValue, QStringLiteral("linux"));
}

} // namespace platform_test
} // namespace tolvane
