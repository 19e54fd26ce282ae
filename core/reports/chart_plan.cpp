/*
 * Turns labels and values into what a plot draws, in functions that share no state.
 * Chart::planned() runs them in order: points get their categories, the category names are
 * thinned, values are paired with categories, and the pairs are reduced. One test, chartHolds(),
 * decides what counts as a drawable value both here and in the stacking of bars.
 */
#include "core/reports/chart_plan.h"

#include <QtCore/QHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace tolvane {

QStringList axisLabels(const QStringList &labels)
{
    const qsizetype n = labels.size();
    if (n <= 4)
        return labels;
    // Ten labels give step 4 and show 0, 4, 8 and then 9; seven give step 3 and show 0, 3, 6.
    const qsizetype step = (n - 1) / 2;
    QStringList shown;
    for (qsizetype i = 0; i < n; i += step)
        shown.append(labels.at(i));
    if (shown.last() != labels.last())
        shown.append(labels.last());
    return shown;
}

ChartCategories chartCategories(const QStringList &labels)
{
    ChartCategories categories;
    QHash<QString, int> index;
    for (const QString &label : labels) {
        auto it = index.find(label);
        if (it == index.end()) {
            it = index.insert(label, static_cast<int>(categories.names.size()));
            categories.names.append(label);
        }
        categories.ofPoint.append(*it);
    }
    return categories;
}

bool chartHolds(double value)
{
    return std::isfinite(value) && std::abs(value) <= chartValueLimit;
}

QList<QPointF> chartLine(
    const QList<std::optional<double>> &values, const QList<int> &categoryOfPoint)
{
    QList<QPointF> line;
    const qsizetype n = std::min(values.size(), categoryOfPoint.size());
    for (qsizetype k = 0; k < n; ++k) {
        const auto &value = values.at(k);
        if (value && chartHolds(*value))
            line.append(QPointF(categoryOfPoint.at(k), *value));
    }
    return line;
}

QList<QPointF> chartReduced(const QList<QPointF> &run, double from, double to, int columns)
{
    if (columns <= 0 || run.size() <= 4 || !(to > from))
        return run;
    // Negating >= instead of testing < makes a NaN leave the run whole too.
    for (qsizetype k = 1; k < run.size(); ++k) {
        if (!(run[k].x() >= run[k - 1].x()))
            return run;
    }
    // For 3000 categories from -0.5 to 2999.5 in 600 parts the width is 5, so categories 0 to 4
    // fall in part 0 and 5 starts part 1.
    const double width = (to - from) / columns;
    const auto columnOf = [&](const QPointF &p) { return std::floor((p.x() - from) / width); };
    // Short enough for the parts it spans: a run over a few parts of the axis (one of several
    // between missing values) is held to those parts, not to the whole axis.
    if (double(run.size()) <= 4 * (columnOf(run.last()) - columnOf(run.first()) + 1))
        return run;
    QList<QPointF> kept;
    kept.reserve(4 * qsizetype(columns));
    qsizetype start = 0;
    while (start < run.size()) {
        const double column = columnOf(run[start]);
        qsizetype end = start + 1, lowest = start, highest = start;
        for (; end < run.size() && columnOf(run[end]) == column; ++end) {
            if (run[end].y() < run[lowest].y())
                lowest = end;
            if (run[end].y() > run[highest].y())
                highest = end;
        }
        // Sorting the indices restores the order of the run, and repeats are skipped: a part with
        // one point has four equal picks and keeps one.
        std::array<qsizetype, 4> picks{start, lowest, highest, end - 1};
        std::sort(picks.begin(), picks.end());
        for (qsizetype i = 0; i < 4; ++i) {
            if (i == 0 || picks[i] != picks[i - 1])
                kept.append(run[picks[i]]);
        }
        start = end;
    }
    return kept;
}

} // namespace tolvane
