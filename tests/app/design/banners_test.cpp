#include "app/design/banners.h"
#include "app/design/error_banner.h"
#include "app/design/label.h"

#include "tests/support/component_pixels.h"
#include "tests/support/design_fixture.h"
#include "tests/support/print_qt.h"

#include <QtGui/QTextLayout>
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

// The lines of `text` in `font` at `width`, as Qt's wrapping lays out the whole of it, at most
// `maxLines`, the last taking the rest cut with "…"; `whole` says whether they hold all of it.
QStringList wrappedWhole(
    const QString &text, const QFont &font, int width, int maxLines, bool *whole)
{
    QString shown = text;
    shown.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++count;
        if (lines.size() == maxLines)
            continue;
        if (lines.size() == maxLines - 1) {
            const QString rest = shown.mid(line.textStart()).replace(QChar::LineSeparator, u' ');
            lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
        } else {
            lines.append(shown.mid(line.textStart(), line.textLength())
                             .remove(QChar::LineSeparator)
                             .trimmed());
        }
    }
    layout.endLayout();
    *whole = count <= maxLines;
    return lines;
}

// A clamped text lays out only as much of a long text as its lines reach, and never more than the
// bound of any label: it shows what laying out the whole of its bounded text shows, the same lines,
// in the largest size that holds the whole text where it may shrink. Long words, spaces, line
// breaks, characters without width and short texts alike, at several widths.
TEST_F(Banners, AClampedTextShowsWhatItsWholeTextLaidOutShows)
{
    const QString word = QStringLiteral("wk_live_3f9c1e2b4d5a6c8e0f1b2a3c").repeated(160);
    const QString words = QStringLiteral("A reply that goes on and on, ").repeated(200);
    const QString breaks = QStringLiteral("one\ntwo\nthree\nfour\nfive");
    const QString spacedBreaks = QStringLiteral("short\n\n\nshort\n").repeated(300);
    const QString wordThenBreaks = QStringLiteral("x").repeated(1500) + QStringLiteral("\na\nb");
    const struct {
        const char *name;
        QString text;
        int maxLines;
        qreal least; // 1: never set smaller
    } rows[] = {
        {"a short text", QStringLiteral("Timed out."), 3, 1},
        {"one word of 5,120 characters", word, 3, 1},
        {"one word of 5,120 characters set smaller", word, 2, 0.75},
        {"words of 5,800 characters", words, 3, 1},
        {"words of 5,800 characters set smaller", words, 2, 0.75},
        {"line breaks", breaks, 3, 1},
        {"many line breaks set smaller", spacedBreaks, 3, 0.75},
        {"a long word then line breaks", wordThenBreaks, 2, 0.75},
        {"a key that fits when smaller", QStringLiteral("wk_live_").repeated(12), 2, 0.75},
        {"characters without width", QStringLiteral("\u200B\u200C\u200D\uFEFF").repeated(25'000), 2,
            0.75},
    };
    int setSmaller = 0;
    for (const auto &row : rows) {
        ClampedText clamped(row.text, TLFont::mono(14), row.maxLines);
        clamped.setShrinksTo(row.least);
        for (const int width : {90, 240, 600, 1400}) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(width));
            const QFont font = clamped.fontAt(width);
            bool cut = false;
            const QString laid = TLBoundedText::laidOut(row.text, TLBoundedText::maxChars,
                std::max(TLBoundedText::maxLines, row.maxLines + 1), &cut);
            bool whole = false;
            EXPECT_EQ(
                clamped.linesAt(width), wrappedWhole(laid, font, width, row.maxLines, &whole));
            whole = whole && !cut;
            EXPECT_LE(clamped.linesAt(width).join(QString()).size(), TLBoundedText::maxChars + 1);
            if (font == clamped.font() || row.least >= 1)
                continue;
            // Set smaller: no larger size holds the whole text, and this one does unless it is
            // the least.
            ASSERT_GT(font.pixelSize(), 0);
            ++setSmaller;
            QFont larger = font;
            larger.setPixelSize(font.pixelSize() + 1);
            bool largerWhole = true;
            wrappedWhole(laid, larger, width, row.maxLines, &largerWhole);
            EXPECT_FALSE(largerWhole && !cut);
            if (font.pixelSize() > clamped.font().pixelSize() * row.least + 1) {
                EXPECT_TRUE(whole);
            }
        }
    }
    EXPECT_GT(setSmaller, 4);
}

} // namespace banners_test
} // namespace tolvane::test
