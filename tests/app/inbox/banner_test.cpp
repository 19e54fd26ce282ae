/*
 * Checks the error banner's action button and the way it fits its text into a limited number of
 * lines. The banners are sized by `heightForWidth` before they are shown, since the line breaks
 * depend on the width.
 */
#include "app/design/error_banner.h"
#include "app/thread/message_bubble.h"
#include "tests/support/screenshot.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace tolvane {
namespace banner_test {

TEST(ErrorBanner, TheButtonRunsTheCallersActionAndNothingMore)
{
    int runs = 0;
    ErrorBanner banner(
        QStringLiteral("The inbox could not load."), QStringLiteral("Retry"), [&] { ++runs; });
    banner.resize(420, banner.heightForWidth(420));
    banner.show();
    ASSERT_NE(banner.actionButton(), nullptr);
    EXPECT_EQ(banner.actionButton()->text(), "Retry");
    QTest::mouseClick(banner.actionButton(), Qt::LeftButton);
    QTest::mouseClick(banner.actionButton(), Qt::LeftButton);
    // Two clicks give two runs: the action is not used up by the first.
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(banner.isVisible()) << "the banner never hides itself";

    // Without an action there is no button, even though a label for one was passed.
    ErrorBanner bare(QStringLiteral("Read only."), QStringLiteral("Unused"), {});
    EXPECT_EQ(bare.actionButton(), nullptr);
    EXPECT_TRUE(bare.findChildren<QAbstractButton *>().isEmpty());
}

TEST(ErrorBanner, ALongMessageIsCutAtTheThirdLine)
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    // The markup sits at the end of a text far too long for the banner, so it falls in the part
    // cut off.
    text += QStringLiteral("<b>tail</b>");
    ErrorBanner banner(text, QStringLiteral("Retry"), [] {});
    banner.resize(360, banner.heightForWidth(360));
    banner.show();
    QCoreApplication::processEvents();
    const QStringList lines = banner.shownLines();
    ASSERT_EQ(lines.size(), ErrorBanner::maxLines);
    // U+2026 is the ellipsis that marks the cut.
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    EXPECT_TRUE(lines.first().startsWith("word0 word1"));

    ErrorBanner shortOne(QStringLiteral("Short & <i>plain</i>"), QStringLiteral("Retry"), [] {});
    shortOne.resize(360, shortOne.heightForWidth(360));
    shortOne.show();
    QCoreApplication::processEvents();
    // The tags and the ampersand come back as typed: the message is plain text, not markup.
    EXPECT_EQ(shortOne.shownLines(), QStringList{"Short & <i>plain</i>"});
    test::saveScreenshots(banner, "error-banner");
}

} // namespace banner_test
} // namespace tolvane
