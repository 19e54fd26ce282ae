#pragma once

// Pieces of the report chart that need no chart framework: the thinned axis labels, the
// categories of the horizontal axis, the runs of a series between missing values and the vertical
// axis's range.

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace tolvane {

// The labels of the horizontal axis that carry text: all of up to four; else every step-th
// from the first, step being half the span rounded down, and the last label when the thinning
// ended elsewhere.
QStringList axisLabels(const QStringList &labels);

// Points with equal labels share one category; categories keep the order of first appearance.
struct ChartCategories {
    QStringList names;
    QList<int> ofPoint; // the category index of each point
};
ChartCategories chartCategories(const QStringList &labels);

// The runs of a series between missing values, as (category, value) points. A value that is no
// finite number counts as missing.
QList<QList<QPointF>> chartSegments(
    const QList<std::optional<double>> &values, const QList<int> &categoryOfPoint);

// A rounded value range with about `desired` steps that holds every value and zero.
struct ChartValueAxis {
    double low = 0;
    double high = 1;
    int tickCount = 2; // lines, both ends included
    friend bool operator==(const ChartValueAxis &, const ChartValueAxis &) = default;
};
ChartValueAxis chartValueAxis(double smallest, double largest, int desired = 4);

// The colour slot of the series at a position: the series palette repeats after four.
inline int chartSeriesSlot(qsizetype position)
{
    return static_cast<int>(position % 4);
}

// Of labels centred at `centres` with `widths`, in order, the positions of those that stand clear
// of one another by `gap`: a label that would touch the one kept before it is left out, except
// the last, which is kept in place of the one before it (the first is always kept).
QList<int> chartLabelsClearOfEachOther(
    const QList<double> &centres, const QList<double> &widths, double gap);

// Legend entries under the title stand in columns at least this wide.
inline constexpr double chartLegendMinColumn = 128;

} // namespace tolvane
