/*
 * Turns raw amounts into arc fractions, amount texts and bar widths. ringArcs divides a running
 * sum by ringTotal, so values 1 and 3 give arcs 0 to 0.242 and 0.25 to 0.992.
 */
#include "app/design/figures/ring_bar_layout.h"

#include "core/util/checked_number.h"

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

double ringShareOf(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

double ringTotal(const QList<double> &values)
{
    double sum = 0;
    for (double value : values)
        sum += ringShareOf(value);
    // Two huge finite values can still add up to infinity.
    if (!std::isfinite(sum))
        return 1;
    // The floor of 1 spares ringArcs a division by zero when the list is empty or all zeros.
    return std::max(sum, 1.0);
}

QList<RingArc> ringArcs(const QList<double> &values)
{
    const double total = ringTotal(values);
    const double gap = values.size() > 1 ? ringGap : 0.0;
    QList<RingArc> arcs;
    arcs.reserve(values.size());
    double before = 0;
    for (double value : values) {
        const double share = ringShareOf(value);
        // Held inside the circle, so values that overflow their sum still give drawable arcs.
        const double start = std::clamp(before / total, 0.0, 1.0);
        // A share smaller than the gap ends at its start, an empty arc that drawn() rejects,
        // instead of running backwards.
        const double end = std::clamp(start + share / total - gap, start, 1.0);
        arcs.append(RingArc{start, end});
        before += share;
    }
    return arcs;
}

QString ringAmountText(double value, const std::optional<QString> &display)
{
    if (display)
        return *display;
    if (const auto whole = checked::integerFrom(value))
        return QString::number(*whole);
    return QStringLiteral("—");
}

double barFillWidth(double fraction, double width)
{
    // std::clamp would let NaN through; an infinite fraction needs no check, as it clamps to 0 or
    // 1.
    if (std::isnan(fraction) || !std::isfinite(width) || width <= 0)
        return 0;
    return std::clamp(fraction, 0.0, 1.0) * width;
}

} // namespace tolvane
