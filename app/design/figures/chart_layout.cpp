#include "app/design/figures/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvane {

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

// The largest magnitude the axis rounds around: its span and steps overflow not far beyond. What a
// chart plans stays far below it (`chartValueLimit`); an end beyond it counts as missing, as one
// that is no number does.
constexpr double chartAxisCapacity = std::numeric_limits<double>::max() / 64;

bool chartAxisHolds(double value)
{
    return std::isfinite(value) && std::abs(value) <= chartAxisCapacity;
}

} // namespace

ChartValueAxis chartValueAxis(double smallest, double largest, int desired)
{
    double low = chartAxisHolds(smallest) ? std::min(smallest, 0.0) : 0.0;
    double high = chartAxisHolds(largest) ? std::max(largest, 0.0) : 0.0;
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
