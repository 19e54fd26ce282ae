/*
 * Turns measured widths into card rectangles for a grid and column positions for a table, in two
 * pure functions that share no state. Both add up what the content needs including its gaps, then
 * fall back in steps when that exceeds the width given. The grid goes from one row to two columns
 * to one, asking `heightFor` for heights once the widths are settled. The table goes from natural
 * widths to squeezed ones to scrolling. Empty input gives a default layout.
 */
#include "app/design/figures/stat_grid_layout.h"

#include <algorithm>

namespace tolvane {

StatGridLayout statGridLayout(double width, const QList<double> &naturalWidths,
    const std::function<double(int, double)> &heightFor, const QList<double> &leastWidths)
{
    StatGridLayout layout;
    const qsizetype n = naturalWidths.size();
    if (n == 0)
        return layout;

    QList<double> widths;
    double needed = statGridSpacing * static_cast<double>(n - 1);
    for (double natural : naturalWidths) {
        widths.append(std::max(natural, statCardMinWidth));
        needed += widths.last();
    }
    layout.oneRow = needed <= width;
    if (layout.oneRow) {
        // Equal cards when the row allows it, else each natural width and an equal share of
        // what is left.
        const double equal = (width - statGridSpacing * static_cast<double>(n - 1)) / n;
        // Equal cards must not make one narrower than its own width. At 500 wide, three cards have
        // an equal share of (500 - 20) / 3 = 160: widths 120, 130 and 150 all become 160, while
        // 120, 130 and 200 need 470 and gain 10 each.
        const bool allFit
            = std::all_of(widths.cbegin(), widths.cend(), [equal](double w) { return w <= equal; });
        const double extra = (width - needed) / n;
        double rowHeight = 0;
        for (qsizetype i = 0; i < n; ++i) {
            widths[i] = allFit ? equal : widths[i] + extra;
            rowHeight = std::max(rowHeight, heightFor(static_cast<int>(i), widths[i]));
        }
        double x = 0;
        for (qsizetype i = 0; i < n; ++i) {
            layout.cards.append(QRectF(x, 0, widths[i], rowHeight));
            x += widths[i] + statGridSpacing;
        }
        layout.height = rowHeight;
        return layout;
    }

    // An empty `leastWidths` passes the test below, so without it the fallback is two columns.
    const double half = std::max(0.0, (width - statGridSpacing) / 2);
    // A card that would cut its text in half the row takes the whole row, and so does each card.
    const bool twoColumns = std::all_of(
        leastWidths.cbegin(), leastWidths.cend(), [half](double least) { return least <= half; });
    if (!twoColumns) {
        double y = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const double rowHeight = heightFor(static_cast<int>(i), width);
            layout.cards.append(QRectF(0, y, width, rowHeight));
            y += rowHeight + statGridSpacing;
        }
        // The loop leaves a gap after the last row, which is not part of the height.
        layout.height = y - statGridSpacing;
        return layout;
    }
    const double column = half;
    double y = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        // With an odd number of cards the last one stays alone in the left column, at half width.
        const bool pair = i + 1 < n;
        double rowHeight = heightFor(static_cast<int>(i), column);
        if (pair)
            rowHeight = std::max(rowHeight, heightFor(static_cast<int>(i + 1), column));
        layout.cards.append(QRectF(0, y, column, rowHeight));
        if (pair)
            layout.cards.append(QRectF(column + statGridSpacing, y, column, rowHeight));
        y += rowHeight + statGridSpacing;
    }
    layout.height = y - statGridSpacing;
    return layout;
}

ReportTableLayout reportTableLayout(const QList<ReportTableColumnSize> &columns, double available)
{
    ReportTableLayout layout;
    const qsizetype n = columns.size();
    if (n == 0)
        return layout;
    const double gaps = reportTableSpacing * static_cast<double>(n - 1);
    double naturalSum = gaps, minimumSum = gaps;
    QList<double> minimum, natural;
    for (const auto &column : columns) {
        minimum.append(std::max(column.minimum, reportTableMinColumn));
        // Raised to the minimum too, so that what a column still wants is never negative.
        natural.append(std::max({column.natural, column.minimum, reportTableMinColumn}));
        naturalSum += natural.last();
        minimumSum += minimum.last();
    }
    if (naturalSum <= available) {
        layout.widths = natural;
    } else if (minimumSum <= available) {
        // The gaps are in both sums and cancel out. Minimums 60 and 100, naturals 100 and 220,
        // available 232: slack is 160 and room 60, so the wants of 40 and 120 get 15 and 45,
        // giving widths 75 and 145.
        const double slack = naturalSum - minimumSum;
        const double room = available - minimumSum;
        for (qsizetype i = 0; i < n; ++i) {
            const double want = natural[i] - minimum[i];
            layout.widths.append(minimum[i] + (slack > 0 ? want * room / slack : 0.0));
        }
    } else {
        layout.widths = natural;
        layout.scrolls = true;
    }
    double x = 0;
    for (double w : layout.widths) {
        layout.left.append(x);
        x += w + reportTableSpacing;
    }
    layout.width = x - reportTableSpacing;
    return layout;
}

} // namespace tolvane
