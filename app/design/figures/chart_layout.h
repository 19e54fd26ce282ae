#pragma once

// Pieces of the report chart that need no chart framework: the vertical axis's range, the
// series' colours and the labels that fit; what is worked out where the report is shaped (the
// axis's categories and labels, the runs of each series) is in core/reports/chart_plan.h.

#include "core/reports/chart_plan.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace tolvane {

// A rounded value range with about `desired` steps that holds every value and zero. An end that
// is no number, or too large for the range to be worked out, counts as zero.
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
