#pragma once

// The week-by-hour grid of the heatmap: values, shades, labels and cell geometry, apart from any
// painting.

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace tolvane {

using HeatValues = QList<QList<qint64>>;

inline constexpr int heatmapDays = 7;
inline constexpr int heatmapHours = 24;

// The value of one cell; a missing row or hour counts as zero.
qint64 heatValue(const HeatValues &values, int day, int hour);
// The largest of the 168 cells, at least 1.
qint64 heatPeak(const HeatValues &values);
// The ink opacity of a cell, or none for a cell drawn in the empty fill (value 0).
std::optional<double> heatOpacity(qint64 value, qint64 peak);

// The short weekday names of the locale, Monday first.
QStringList heatmapWeekdaySymbols(const QLocale &locale = QLocale());
// The row label of a day; empty when the list has none for it.
QString heatmapDayLabel(const QStringList &days, int day);
// The header text over an hour column: every third hour is numbered, the others are empty.
QString heatmapHourLabel(int hour);
// The locale's name of an hour: with the day period when the locale writes times on a 12-hour
// clock ("3 PM"), else the bare hour of a 24-hour clock ("15").
QString heatmapHourName(const QLocale &locale, int hour);
// A cell's tooltip: "Mon 3 PM · 4".
QString heatmapCellTip(const QString &day, const QString &hourName, qint64 value);

// Cell geometry inside a content rectangle of the given width: a label column, a header row and
// 7 by 24 squares 3 apart whose side is the width of an hour column.
struct HeatmapGeometry {
    static constexpr double gap = 3;
    double labelWidth = 0;
    double headerHeight = 0;
    double side = 0;
    double rowHeight = 0;

    QRectF headerCell(int hour) const;
    QRectF labelCell(int day) const;
    QRectF square(int day, int hour) const;
    double height() const;
    // The cell under a point, if any, as (day, hour).
    std::optional<std::pair<int, int>> cellAt(double x, double y) const;
};
// `lineHeight` is the height of one day label; a row is at least that tall.
HeatmapGeometry heatmapGeometry(
    double width, double labelWidth, double headerHeight, double lineHeight);

} // namespace tolvane
