#include "app/design/figures/chart_layout.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>

namespace tolvane {

QStringList axisLabels(const QStringList &labels)
{
    const qsizetype n = labels.size();
    if (n <= 4)
        return labels;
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

QList<QList<QPointF>> chartSegments(
    const QList<std::optional<double>> &values, const QList<int> &categoryOfPoint)
{
    QList<QList<QPointF>> segments;
    QList<QPointF> run;
    const qsizetype n = std::min(values.size(), categoryOfPoint.size());
    for (qsizetype k = 0; k < n; ++k) {
        const auto &value = values.at(k);
        if (value && std::isfinite(*value)) {
            run.append(QPointF(categoryOfPoint.at(k), *value));
        } else if (!run.isEmpty()) {
            segments.append(run);
            run.clear();
        }
    }
    if (!run.isEmpty())
        segments.append(run);
    return segments;
}

namespace {

// 1, 2, 2.5 or 5 times a power of ten, the first at least `rough`.
double chartNiceStep(double rough)
{
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (factor * power >= rough * (1 - 1e-9))
            return factor * power;
    }
    return 10 * power;
}

} // namespace

ChartValueAxis chartValueAxis(double smallest, double largest, int desired)
{
    double low = std::isfinite(smallest) ? std::min(smallest, 0.0) : 0.0;
    double high = std::isfinite(largest) ? std::max(largest, 0.0) : 0.0;
    if (high - low <= 0 || !std::isfinite(high - low))
        high = low + 1;
    const double step = chartNiceStep((high - low) / std::max(desired, 1));
    if (!std::isfinite(step) || step <= 0)
        return ChartValueAxis{low, high, 2};
    const double niceLow = std::floor(low / step) * step;
    const double niceHigh = std::ceil(high / step) * step;
    const int ticks = static_cast<int>(std::lround((niceHigh - niceLow) / step)) + 1;
    return ChartValueAxis{niceLow, niceHigh, std::max(ticks, 2)};
}

QList<int> chartLabelsClearOfEachOther(
    const QList<double> &centres, const QList<double> &widths, double gap)
{
    const int n = static_cast<int>(std::min(centres.size(), widths.size()));
    QList<int> kept;
    auto clear = [&](int left, int right) {
        return centres[left] + widths[left] / 2 + gap <= centres[right] - widths[right] / 2;
    };
    for (int i = 0; i < n; ++i) {
        if (kept.isEmpty() || clear(kept.last(), i)) {
            kept.append(i);
            continue;
        }
        if (i == n - 1) {
            // The last label stays: it takes the place of those before it that it would touch.
            while (kept.size() > 1 && !clear(kept.last(), i))
                kept.removeLast();
            if (clear(kept.last(), i))
                kept.append(i);
        }
    }
    return kept;
}

} // namespace tolvane
