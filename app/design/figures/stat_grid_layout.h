#pragma once

// Where the figure cards of a grid go and where the columns of a report table go, from measured
// sizes, apart from any widget.

#include <QtCore/QList>
#include <QtCore/QRectF>

#include <functional>

namespace tolvane {

inline constexpr double statCardMinWidth = 120;
inline constexpr double statGridSpacing = 10;

struct StatGridLayout {
    bool oneRow = true;
    QList<QRectF> cards;
    double height = 0;
};
// One row when every card fits at its natural width (at least the minimum) with the gaps
// between them; else two equal columns read left to right, or one column where a card's least
// width (`leastWidths`, when given) is more than half the row. Cards of one row share its
// height. `heightFor(index, width)` is the card's height at that width.
StatGridLayout statGridLayout(double width, const QList<double> &naturalWidths,
    const std::function<double(int, double)> &heightFor, const QList<double> &leastWidths = {});

inline constexpr double reportTableMinColumn = 56;
inline constexpr double reportTableSpacing = 12;

struct ReportTableColumnSize {
    double minimum = 0; // the widest cell, the title wrapped onto two lines
    double natural = 0; // the widest cell, the title on one line
};
struct ReportTableLayout {
    QList<double> widths;
    QList<double> left;
    double width = 0;
    bool scrolls = false;
};
// Columns at their natural widths when those fit; else between minimum and natural, sharing
// what is left in proportion to what each would still take; else at natural widths too wide for
// the space, to be scrolled. No column is narrower than 56.
ReportTableLayout reportTableLayout(const QList<ReportTableColumnSize> &columns, double available);

} // namespace tolvane
