#include "app/design/banners.h"

#include "tests/support/component_pixels.h"
#include "tests/support/design_fixture.h"
#include "tests/support/print_qt.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

namespace tolvane::test {
namespace banners_test {

class Banners : public DesignTest { };

TEST_F(Banners, FailedBannerShowsTheReasonAsGivenAndRetriesOnEveryClick)
{
    int retries = 0;
    const QString reason = QStringLiteral("50% of *nothing* is %1 <b>bold</b>");
    FailedBanner banner(QStringLiteral("Reports could not load"), reason, [&] { ++retries; });
    banner.resize(500, banner.heightForWidth(500));
    render(banner, Scheme::light);
    EXPECT_EQ(banner.reasonLabel()->text(), reason);
    EXPECT_EQ(banner.reasonLabel()->textFormat(), Qt::PlainText);

    QTest::mouseClick(banner.retryButton(), Qt::LeftButton);
    QTest::mouseClick(banner.retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 2);
    EXPECT_TRUE(banner.retryButton()->isEnabled());

    // The box spans the width inside 14 points of padding; the button is centred under it,
    // 14 points below.
    const QRect box = banner.box()->geometry();
    const QRect button = banner.retryButton()->geometry();
    EXPECT_EQ(box.left(), 14);
    EXPECT_EQ(box.width(), 500 - 28);
    EXPECT_NEAR(button.center().x(), box.center().x(), 1);
    EXPECT_EQ(button.top() - box.bottom() - 1, 14);

    // Tinted red inside, in both schemes.
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        const QColor pane = TL::paneBackground.resolve(scheme);
        EXPECT_TRUE(near(pixelOf(banner, box.topLeft() + QPoint(4, box.height() / 2), scheme),
            over(tinted(TL::danger, scheme, 0.10), pane)));
    }
}

TEST_F(Banners, LongTextsWrapAndGrowTheBannersAtTheirWidth)
{
    const QString shortText = QStringLiteral("Timed out.");
    const QString longText = QStringLiteral(
        "The service took too long to answer. Check your connection, then try again; nothing "
        "you entered is lost, and the report will be here when it loads.");
    FailedBanner shortBanner(QStringLiteral("Could not load"), shortText, [] {});
    FailedBanner longBanner(QStringLiteral("Could not load"), longText, [] {});
    EXPECT_GT(longBanner.heightForWidth(320), shortBanner.heightForWidth(320) + 30);

    longBanner.resize(320, longBanner.heightForWidth(320));
    render(longBanner, Scheme::light);
    EXPECT_EQ(longBanner.reasonLabel()->text(), longText);
    EXPECT_GE(longBanner.reasonLabel()->height(),
        longBanner.reasonLabel()->heightForWidth(longBanner.reasonLabel()->width()));

    PlanBanner shortPlan(QStringLiteral("Your plan shows 30 days."));
    PlanBanner longPlan(longText);
    EXPECT_GT(longPlan.heightForWidth(320), shortPlan.heightForWidth(320) + 30);
    longPlan.resize(320, longPlan.heightForWidth(320));
    render(longPlan, Scheme::dark);
    EXPECT_EQ(longPlan.messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_GE(longPlan.messageLabel()->height(),
        longPlan.messageLabel()->heightForWidth(longPlan.messageLabel()->width()));
}

} // namespace banners_test
} // namespace tolvane::test
