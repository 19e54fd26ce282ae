#pragma once

// What a report's chart draws, worked out from its points where the report is shaped, off the
// window's thread: the categories of the horizontal axis and its thinned labels, each series'
// line through its values as (category, value) points reduced to what a plot can show, and the
// extent of the values. The chart card only colours it and hands it to the plot.

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <utility>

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

// The largest magnitude a chart draws. A value beyond it counts as missing, as one that is no
// finite number does: it lies far beyond anything a report counts, and far enough below the
// largest double that stacks of such values, and an axis rounded around them, stay finite.
inline constexpr double chartValueLimit = 1e300;
// Whether a chart can draw `value` (see above).
bool chartHolds(double value);

// The line of a series: its values as (category, value) points in the order of the points, those
// without a value left out, so the line runs from the value before a missing one to the value
// after it. A value the chart cannot hold counts as missing.
QList<QPointF> chartLine(
    const QList<std::optional<double>> &values, const QList<int> &categoryOfPoint);

// A run of points in rising category order, cut into `columns` equal parts of the span
// `from`..`to`: of each part only its first, lowest, highest and last point, in their order. A
// line drawn from them across no more than `columns` pixels covers the pixels the whole run's
// line does. A run with no more than four points for each part it spans, or not in rising
// order, stays whole.
QList<QPointF> chartReduced(const QList<QPointF> &run, double from, double to, int columns);

struct ChartPlan {
    // The parts a run is reduced to: more than the device pixels of the widest plot the report
    // page shows at an ordinary pixel ratio, so the reduction is not seen.
    static constexpr int columns = 600;
    // What one series draws at most: more than the reduction keeps of a line in rising order
    // (four points a part). A line whose labels repeat (days without their year, say) folds back
    // over the axis and cannot be reduced, so, as a table shows its first rows, a line shows its
    // first points up to here: drawing a line costs the window's thread time by its points.
    static constexpr int pointLimit = 4 * columns + 100;
    // The bars stacked bars draw at most: one a part. More categories than that are folded,
    // neighbours together, so each bar stands for `foldedBy` of them, and the axis says so: a bar
    // costs the window's thread time, and thousands of bars are thinner than a pixel.
    static constexpr int barLimit = columns;

    struct Series {
        // A line's points in order, reduced. One point draws no line: a line through one value
        // has no length.
        QList<QPointF> line;
        std::optional<QPointF> last; // a line's last point, when it has a value
        // Stacked bars: the value of each bar, the sum of its category's values; a bar folded from
        // several categories takes the average of those that have a value.
        QList<double> perCategory;
        friend bool operator==(const Series &, const Series &) = default;
    };

    // The categories of the horizontal axis (stacked bars: the bars).
    qsizetype categoryCount = 0;
    // Stacked bars: how many neighbouring categories each bar stands for (1 when not folded).
    qsizetype foldedBy = 1;
    // The thinned labels at their categories, in rising order (a folded bar's label is that of
    // its first category).
    QList<std::pair<QString, int>> axisLabels;
    QList<Series> series;
    // The lowest and highest value drawn (stacked: of the stacks), zero included.
    double smallest = 0;
    double largest = 0;
    friend bool operator==(const ChartPlan &, const ChartPlan &) = default;
};

} // namespace tolvane
