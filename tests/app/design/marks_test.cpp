/*
 * Checks four small widgets (priority dot, status pill, count badge, source tag) and the parsing
 * of stored priority names. Widths are compared with tlTextWidth() on the widget's own font plus
 * fixed padding, so the expectations follow whatever font is in use. Colours are read from pixels
 * rendered in a named scheme and compared through near() with the resolved palette colour. The
 * text size and the no-colour setting are stored outside the widgets, so a test sets them before
 * it measures.
 */
#include "app/design/marks.h"

#include "app/design/painting.h"
#include "core/storage/defaults.h"
#include "tests/support/component_pixels.h"
#include "tests/support/design_fixture.h"
#include "tests/support/print_qt.h"

#include <QtWidgets/QHBoxLayout>

namespace tolvane::test {
namespace marks_test {

using Priority = TicketPriority::Case;

// fromRawValue() matches exactly: another letter case, a space on either side, an empty string or
// an unknown word gives nullopt, not some fallback priority.
TEST(TicketPriorityTest, ReadsOnlyTheExactRawValues)
{
    const struct {
        const char *raw;
        std::optional<Priority> priority;
    } cases[] = {
        {"urgent", Priority::urgent},
        {"high", Priority::high},
        {"normal", Priority::normal},
        {"low", Priority::low},
        {"Urgent", std::nullopt},
        {" high", std::nullopt},
        {"low ", std::nullopt},
        {"", std::nullopt},
        {"critical", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<TicketPriority> read
            = TicketPriority::fromRawValue(QString::fromUtf8(c.raw));
        EXPECT_EQ(read.has_value(), c.priority.has_value()) << c.raw;
        // A mismatch was already reported above; this guard keeps such a case from dereferencing
        // an empty optional, so the loop can go on to the next spelling.
        if (read && c.priority) {
            EXPECT_EQ(read->value(), *c.priority);
            EXPECT_EQ(read->rawValue(), QString::fromUtf8(c.raw));
        }
    }
    // Order counts as well as content, since arrays compare element by element. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(TicketPriority::allCases,
        (std::array{Priority::urgent, Priority::high, Priority::normal, Priority::low}));
}

class PriorityDots : public DesignTest {
protected:
    static void setNoColour(bool on)
    {
        // Written to the shared defaults, not to a dot, so dots that already exist have to pick
        // the change up too.
        TolvaneDefaults::standard().setBoolean(QLatin1String(PriorityDot::noColourKey), on);
    }
};

TEST_F(PriorityDots, ShapesWithAndWithoutColourTakeTheSameSpace)
{
    using Shape = PriorityDot::Shape;
    const struct {
        Priority priority;
        Shape coloured;
        Shape noColour;
        const char *name;
    } cases[] = {
        {Priority::urgent, Shape::haloedDot, Shape::urgentSymbol, "Urgent"},
        {Priority::high, Shape::dot, Shape::highSymbol, "High priority"},
        {Priority::normal, Shape::ring, Shape::ring, "Normal priority"},
        {Priority::low, Shape::blank, Shape::blank, ""},
    };
    // Has to come before the loop, which leaves the setting on after each pass.
    EXPECT_FALSE(PriorityDot::noColour()); // off unless the user turned it on
    for (const auto &c : cases) {
        PriorityDot dot(c.priority, 8);
        // The dot's 8 points plus 3 on each side: 8 + 3 + 3 = 14. Shapes without a halo, even the
        // blank one, reserve the same square.
        EXPECT_EQ(dot.sizeHint(), QSize(14, 14));
        EXPECT_EQ(dot.accessibleName(), QString::fromUtf8(c.name));
        // Both settings are tried on one dot, so shape() must follow the setting as it is now, not
        // as it was at construction.
        setNoColour(false);
        EXPECT_EQ(dot.shape(), c.coloured);
        setNoColour(true);
        EXPECT_EQ(dot.shape(), c.noColour);
    }
}

TEST_F(PriorityDots, UrgentHaloReachesThreePointsBeyondTheDotAndLowDrawsNothing)
{
    PriorityDot urgent(Priority::urgent, 10); // a 16-point square: dot radius 5, halo radius 8
    const QColor background = TL::paneBackground.resolve(Scheme::light);
    const QColor red = TL::urgent.resolve(Scheme::light);
    EXPECT_TRUE(near(pixelOf(urgent, QPoint(8, 8), Scheme::light), red));
    // x = 14 is 6 points from the centre at 8: past the dot's radius of 5 but within the halo's 8.
    // The halo is translucent, hence the blend over the background.
    EXPECT_TRUE(near(pixelOf(urgent, QPoint(14, 8), Scheme::light),
        over(tinted(TL::urgent, Scheme::light, 0.18), background)));
    // The corner lies about 11 points from the centre, outside the halo.
    EXPECT_TRUE(near(pixelOf(urgent, QPoint(0, 0), Scheme::light), background));

    PriorityDot low(Priority::low, 10);
    const QImage image = render(low, Scheme::dark);
    const QColor dark = TL::paneBackground.resolve(Scheme::dark);
    // Tolerance 0 over the whole image: even a faint trace of a mark would fail.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ASSERT_TRUE(near(image.pixelColor(x, y), dark, 0)) << x << "," << y;
    }
}

class Marks : public DesignTest { };

TEST_F(Marks, PillKeepsItsFullSizeInATightRow)
{
    storeTextSize(QStringLiteral("standard"));
    QWidget row;
    // Narrower than the pill needs, so a pill that let the layout squeeze it would fail below.
    row.setFixedWidth(60);
    auto *layout = new QHBoxLayout(&row);
    auto *pill = new StatusPill(QStringLiteral("Waiting on the customer"), TL::warning);
    layout->addWidget(pill);
    render(row, Scheme::light);
    EXPECT_EQ(pill->size(), pill->sizeHint());
    EXPECT_GE(pill->height(), 20);
    // 28 fixed points around the unshortened text, which proves that nothing was elided.
    EXPECT_EQ(pill->width(),
        8 + 6 + 6 + tlTextWidth(pill->font(), QStringLiteral("Waiting on the customer")) + 8);

    const std::pair<StatusPill *, const char *> ready[] = {
        {StatusPill::open(&row), "Open"},
        {StatusPill::closed(&row), "Closed"},
        {StatusPill::urgent(&row), "Urgent"},
        {StatusPill::published(&row), "Published"},
        {StatusPill::draft(&row), "Draft"},
    };
    // Runs parallel to `ready`: entry i here is the hue of pill i there, so both lists must be
    // changed together.
    const TLColor hues[] = {TL::accent, TL::textTertiary, TL::urgent, TL::success, TL::warning};
    for (std::size_t i = 0; i < std::size(ready); ++i) {
        EXPECT_EQ(ready[i].first->label(), QString::fromUtf8(ready[i].second));
        EXPECT_EQ(ready[i].first->hue(), hues[i]);
    }
}

TEST_F(Marks, CountBadgeIsAtLeastTwentyWideAndGrowsWithDigits)
{
    storeTextSize(QStringLiteral("standard"));
    const auto expectedWidth = [](const CountBadge &badge, const char *digits) {
        // The 12 points of padding count towards the minimum: digits up to 8 wide still give 20,
        // and 9 give 21.
        return std::max(20, tlTextWidth(badge.font(), QString::fromLatin1(digits)) + 12);
    };
    CountBadge zero(0);
    CountBadge many(128);
    // The badge is never shown or laid out here, so it has to set its own size on construction.
    EXPECT_EQ(zero.size(), QSize(expectedWidth(zero, "0"), 18));
    EXPECT_LE(zero.width(), 21); // one digit stays about the minimum (DejaVu's digits are wide)
    EXPECT_EQ(zero.accessibleName(), "0");
    EXPECT_EQ(many.width(), expectedWidth(many, "128"));
    EXPECT_GT(many.width(), 30);
    // Going from three digits to one must shrink the badge at once, without a layout pass.
    many.setCount(5);
    EXPECT_EQ(many.size(), QSize(expectedWidth(many, "5"), 18));
}

TEST_F(Marks, SourceTagKeepsTheChannelAsTheServiceNamesIt)
{
    SourceTag tag(QStringLiteral("Discord <dev>"));
    EXPECT_EQ(tag.source(), "Discord <dev>");
    // The angle brackets count in the width too: a tag that read them as markup would measure
    // differently.
    EXPECT_EQ(
        tag.sizeHint().width(), tlTextWidth(tag.font(), QStringLiteral("Discord <dev>")) + 10);
}

} // namespace marks_test
} // namespace tolvane::test
