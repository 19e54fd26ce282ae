/*
 * Checks what a pane shows when it has no content to list: skeleton rows while loading, the empty
 * state with its optional prompt and button, and the symbol tile used as its art. Geometry is
 * compared with sums of paddings and gaps, and colours with pixels blended over the pane's
 * background. An empty state has to be resized and rendered before its parts are measured, since
 * rendering is what lays it out. Tests that depend on text height or symbol size store the text
 * size first.
 */
#include "app/design/pane_states.h"

#include "tests/support/component_pixels.h"
#include "tests/support/design_fixture.h"
#include "tests/support/print_qt.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>

namespace tolvane::test {
namespace pane_states_test {

using namespace literals;

class PaneStates : public DesignTest { };

TEST_F(PaneStates, SkeletonRowsFadeAndRepeatTheirWidths)
{
    const SkeletonList none(0);
    EXPECT_EQ(none.sizeHint().height(), 12); // its padding only
    EXPECT_EQ(none.accessibleName(), "Loading");

    // Each row is 0.13 fainter than the one before: row 3 is 1 - 3 * 0.13 = 0.61.
    const qreal opacities[] = {1.0, 0.87, 0.74, 0.61};
    // The widths repeat after six rows, so the seventh entry equals the first.
    const qreal widths[] = {218.4, 179.2, 240.8, 162.4, 201.6, 184.8, 218.4};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(SkeletonList::rowOpacity(i), opacities[i], 1e-9) << i;
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(SkeletonList::firstBarWidth(i), widths[i], 1e-9) << i;
    // 1 - 8 * 0.13 would be -0.04, so the opacity has to stop at 0; row 7 still has 0.09.
    EXPECT_EQ(SkeletonList::rowOpacity(8), 0.0); // the ninth row on is invisible

    // Rows are 46 points (10 padding, 26 of bars, 10 padding), 4 apart, inside 6 of padding.
    EXPECT_EQ(SkeletonList(3).sizeHint().height(), 6 + 3 * 46 + 2 * 4 + 6);
}

TEST_F(PaneStates, NarrowSkeletonShrinksOnlyTheFirstBar)
{
    SkeletonList wide(3);
    wide.resize(400, wide.sizeHint().height());
    // At 400 points there is room for row 2's full width from the table above.
    EXPECT_NEAR(wide.firstBarRect(2).width(), 240.8, 1e-9);

    SkeletonList narrow(3);
    narrow.resize(200, narrow.sizeHint().height());
    // 200 less 6 + 10 of padding and the 8-point dot with its 10-point gap, less 10 + 6 after.
    EXPECT_NEAR(narrow.firstBarRect(2).width(), 150, 1e-9);
    // Row 1 wants 179.2, also more than the 150 there is, so both rows end at the same edge.
    EXPECT_NEAR(narrow.firstBarRect(1).width(), 150, 1e-9);
    // The second bar fits in 150 and keeps its full size.
    EXPECT_EQ(narrow.secondBarRect(2).size(), QSizeF(120, 9));

    // Painted: row 2's first bar in the skeleton colour at its opacity; beyond it, nothing.
    const QColor pane = TL::paneBackground.resolve(Scheme::light);
    // 0.74 is row 2's opacity, 1 - 2 * 0.13, applied over the pane's colour.
    const QColor bar = over(tinted(TL::skeleton, Scheme::light, 0.74), pane);
    const QPointF inBar = narrow.firstBarRect(2).center();
    EXPECT_TRUE(near(pixelOf(narrow, inBar.toPoint(), Scheme::light), bar));
    // The bar starts at 34 (6 + 10 of padding, 8 of dot, 10 of gap) and is 240.8 wide, so it ends
    // near 275; x = 279 is just past it. The y from the narrow list fits the wide one because row
    // heights do not depend on the width.
    EXPECT_TRUE(near(pixelOf(wide, QPoint(34 + 241 + 4, qRound(inBar.y())), Scheme::light), pane));
}

TEST_F(PaneStates, EmptyStateButtonNeedsBothTitleAndAction)
{
    // Counts over all the cases, so each click is compared with the value just before it.
    int clicks = 0;
    const struct {
        std::optional<QString> title;
        bool action;
        bool primary;
        bool button;
    } cases[] = {
        {QStringLiteral("Open inbox"), true, true, true},
        {QStringLiteral("Open inbox"), true, false, true},
        {QStringLiteral("Open inbox"), false, true, false},
        {std::nullopt, true, true, false},
    };
    for (const auto &c : cases) {
        EmptyStateView view(
            {
                .title = QStringLiteral("Nothing here"),
                .message = QStringLiteral("Yet."),
                .actionTitle = c.title,
                .primaryAction = c.primary,
                .action = c.action ? std::function<void()>([&] { ++clicks; }) : nullptr,
            },
            new SymbolTile("tray"_sym, TL::textSecondary));
        // Asserted, not just expected, because the lines below dereference the button.
        ASSERT_EQ(view.actionButton() != nullptr, c.button);
        if (!c.button)
            continue;
        // Lays the view out first: the click and the sampled point both depend on the button's
        // final place.
        render(view, Scheme::light);
        const int before = clicks;
        QTest::mouseClick(view.actionButton(), Qt::LeftButton);
        EXPECT_EQ(clicks, before + 1);
        // A primary action is the filled accent button.
        const QColor fill = pixelOf(view,
            view.actionButton()->mapTo(&view, QPoint(4, view.actionButton()->height() / 2)),
            Scheme::light);
        // Compared with c.primary, so it works both ways: a button that is not primary must not
        // have the accent fill. The sample sits 4 points in from the left edge, at mid-height.
        EXPECT_EQ(near(fill, TL::accent.resolve(Scheme::light)), c.primary) << describe(fill);
    }
}

TEST_F(PaneStates, EmptyStateSpacingWithAndWithoutAPrompt)
{
    const auto build = [](std::optional<QString> prompt) {
        auto view = std::make_unique<EmptyStateView>(
            EmptyState{
                .prompt = std::move(prompt),
                .title = QStringLiteral("No drafts waiting"),
                .message = QStringLiteral("All caught up."),
            },
            new SymbolTile("checkmark.seal"_sym, TL::textSecondary, true));
        view->resize(400, 400);
        render(*view, Scheme::light);
        return view;
    };
    // The gap from the bottom of `upper` to the top of `lower`. Both y values are relative to the
    // parent, so this only means something for widgets that share one.
    const auto below = [](QWidget *upper, QWidget *lower) {
        return lower->y() - (upper->y() + upper->height());
    };

    auto bare = build(std::nullopt);
    EXPECT_EQ(bare->promptLine(), nullptr);
    EXPECT_EQ(below(bare->art(), bare->titleLine()), 14); // 6 of the art's, 8 of the stack's
    EXPECT_EQ(below(bare->titleLine(), bare->messageText()), 8);

    auto prompted = build(QStringLiteral("all caught up"));
    // The prompt takes the title's place under the art: the gap of 14 now ends at the prompt, and
    // 8 separates it from the title.
    ASSERT_NE(prompted->promptLine(), nullptr);
    EXPECT_EQ(below(prompted->art(), prompted->promptLine()), 14);
    EXPECT_EQ(below(prompted->promptLine(), prompted->titleLine()), 8);
    EXPECT_EQ(prompted->promptLine()->accessibleName(), "all caught up");
    // The block sits in the middle of the pane.
    EXPECT_NEAR(bare->art()->geometry().center().x(), 200, 1);
}

TEST_F(PaneStates, MessageShowsExactlyAndWrapsInANarrowCentredColumn)
{
    storeTextSize(QStringLiteral("standard"));
    // Holds a percent sign, arg() placeholders, Markdown, HTML and a backslash followed by n; each
    // must reach the reader unchanged.
    const QString literal = QStringLiteral("100% of **%1** is <b>%2</b> \\n");
    const QString longText = QStringLiteral(
        "When the assistant drafts a reply, it waits here until a person approves, edits or "
        "rejects it.");
    EmptyStateView shortView({.title = QStringLiteral("T"), .message = literal},
        new SymbolTile("tray"_sym, TL::textSecondary));
    EmptyStateView longView({.title = QStringLiteral("T"), .message = longText},
        new SymbolTile("tray"_sym, TL::textSecondary));
    for (EmptyStateView *view : {&shortView, &longView}) {
        view->resize(600, 500);
        render(*view, Scheme::light);
    }
    EXPECT_EQ(shortView.messageText()->accessibleName(), literal);
    // The short message serves as the measure of one line at this text size.
    const int oneLine = shortView.messageText()->height();
    QWidget *wrapped = longView.messageText();
    EXPECT_LE(wrapped->width(), 260);
    // Three lines have two gaps between them: with lines of 16 points, that is 3 * 16 + 2 * 5 = 58
    // or more.
    EXPECT_GE(wrapped->height(), 3 * oneLine + 2 * 5); // three lines or more, 5 points apart
    // Half of the 600-point view, so the narrow column is centred and not left at one side.
    EXPECT_NEAR(wrapped->geometry().center().x(), 300, 1);
}

TEST_F(PaneStates, AccentTileIgnoresItsTintAndKeepsItsSize)
{
    SymbolTile accent("sparkles"_sym, TL::dangerText, true);
    SymbolTile plain("sparkles"_sym, TL::dangerText, false);
    const QColor pane = TL::paneBackground.resolve(Scheme::dark);
    // The tile was given dangerText, yet its fill is the accent at 0.12 over the pane.
    EXPECT_TRUE(near(pixelOf(accent, QPoint(4, 32), Scheme::dark),
        over(tinted(TL::accent, Scheme::dark, 0.12), pane)));
    EXPECT_TRUE(
        near(pixelOf(plain, QPoint(4, 32), Scheme::dark), TL::controlFill.resolve(Scheme::dark)));

    // The symbol grows with the text size, the same tile at each size; the tile keeps its own.
    storeTextSize(QStringLiteral("standard"));
    const SymbolTile tile("sparkles"_sym, TL::textSecondary);
    // Read before the text size changes. The same tile is asked again afterwards, so symbolRect()
    // must follow the stored size and not keep an earlier result.
    const int small = tile.symbolRect().width();
    EXPECT_EQ(tile.sizeHint(), QSize(64, 64));
    storeTextSize(QStringLiteral("huge"));
    EXPECT_EQ(tile.sizeHint(), QSize(64, 64));
    EXPECT_GT(tile.symbolRect().width(), small);
    // However large the text, the symbol must not outgrow the 64-point tile.
    EXPECT_LE(tile.symbolRect().width(), 64);
}

} // namespace pane_states_test
} // namespace tolvane::test
