/*
 * Works out the values, shades, texts and cell positions of a week-by-hour heatmap without
 * painting. Lookups answer zero or empty text outside their lists, so incomplete data can be
 * walked as a full week. The square size and row height are derived once from the width; the cell
 * rectangles, total height and hit test all build on them.
 */
#include "app/design/figures/heatmap_layout.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTime>

#include <algorithm>

namespace tolvane {

qint64 heatValue(const HeatValues &values, int day, int hour)
{
    if (day < 0 || day >= values.size())
        return 0;
    const QList<qint64> &row = values.at(day);
    if (hour < 0 || hour >= row.size())
        return 0;
    return row.at(hour);
}

qint64 heatPeak(const HeatValues &values)
{
    // Starts at 1, so a week of zeros still gives a peak that can be divided by.
    qint64 peak = 1;
    for (int day = 0; day < heatmapDays; ++day) {
        // Walks the fixed week, not the list, so extra rows or hours, which have no square, cannot
        // dim the others.
        for (int hour = 0; hour < heatmapHours; ++hour)
            peak = std::max(peak, heatValue(values, day, hour));
    }
    return peak;
}

std::optional<double> heatOpacity(qint64 value, qint64 peak)
{
    if (value == 0)
        return std::nullopt;
    // With a peak of 10, a count of 1 gets 0.08 + 0.12 = 0.2 and a count of 10 gets 0.92. The
    // added 0.12 keeps a small count visible beside a large peak.
    const double scale = static_cast<double>(std::max<qint64>(peak, 1));
    // Counts below zero have no meaning here; their shade stays within what a colour can hold.
    return std::clamp(static_cast<double>(value) * 0.8 / scale + 0.12, 0.0, 1.0);
}

QStringList heatmapWeekdaySymbols(const QLocale &locale)
{
    QStringList names;
    // Qt numbers the days from Monday as 1 to Sunday as 7, whatever day the locale starts its week
    // on.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        names.append(locale.dayName(day, QLocale::ShortFormat));
    return names;
}

QString heatmapDayLabel(const QStringList &days, int day)
{
    return day >= 0 && day < days.size() ? days.at(day) : QString();
}

QString heatmapHourLabel(int hour)
{
    return hour % 3 == 0 ? QString::number(hour) : QString();
}

namespace {

// The locale's short time pattern with its minutes and seconds taken out, so the hour and the
// day period keep the locale's order ("h:mm AP" becomes "h AP", "AP h:mm" becomes "AP h").
QString heatmapHourPattern(const QString &timeFormat)
{
    // The separator goes with its field, so "h.mm AP" leaves "h AP" and no stray dot.
    static const QRegularExpression minutesAndSeconds(QStringLiteral("[:.]?\\s*(mm?|ss?)"));
    QString pattern = timeFormat;
    pattern.remove(minutesAndSeconds);
    return pattern.simplified();
}

bool heatmapUsesDayPeriod(const QString &timeFormat)
{
    // Text in single quotes is literal in a time format, so an "a" there is no day period. A
    // doubled quote flips the state twice and changes nothing.
    bool quoted = false;
    for (QChar c : timeFormat) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && (c == u'a' || c == u'A'))
            return true;
    }
    return false;
}

} // namespace

QString heatmapHourName(const QLocale &locale, int hour)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!heatmapUsesDayPeriod(format))
        return locale.toString(hour);
    QString pattern = heatmapHourPattern(format);
    // A format such as "HH:mm AP" leaves "HH AP", with no 12-hour field, so the plain pattern is
    // used.
    if (!pattern.contains(u'h'))
        pattern = QStringLiteral("h AP");
    // An hour outside 0 to 23 would make an invalid QTime, which formats as empty text.
    return locale.toString(QTime(std::clamp(hour, 0, 23), 0), pattern);
}

QString heatmapCellTip(const QString &day, const QString &hourName, qint64 value)
{
    return day + u' ' + hourName + QStringLiteral(" · ") + QString::number(value);
}

QRectF HeatmapGeometry::headerCell(int hour) const
{
    return QRectF(labelWidth + gap + hour * (side + gap), 0, side, headerHeight);
}

QRectF HeatmapGeometry::labelCell(int day) const
{
    return QRectF(0, headerHeight + gap + day * (rowHeight + gap), labelWidth, rowHeight);
}

QRectF HeatmapGeometry::square(int day, int hour) const
{
    const QRectF row = labelCell(day);
    // Centred in its row, which matters when the label is taller than the square: side 10 in a row
    // of 16 leaves 3 above and below.
    return QRectF(labelWidth + gap + hour * (side + gap), row.center().y() - side / 2, side, side);
}

double HeatmapGeometry::height() const
{
    // A gap stands above each row and none below the last: header 14 and rows of 14 give 14 + 7 ×
    // 17 = 133.
    return headerHeight + heatmapDays * (gap + rowHeight);
}

std::optional<std::pair<int, int>> HeatmapGeometry::cellAt(double x, double y) const
{
    for (int day = 0; day < heatmapDays; ++day) {
        for (int hour = 0; hour < heatmapHours; ++hour) {
            // Points in the gaps, or above and below a square in a taller row, match no cell.
            if (square(day, hour).contains(x, y))
                return std::pair{day, hour};
        }
    }
    return std::nullopt;
}

HeatmapGeometry heatmapGeometry(
    double width, double labelWidth, double headerHeight, double lineHeight)
{
    HeatmapGeometry geometry;
    geometry.labelWidth = labelWidth;
    geometry.headerHeight = headerHeight;
    // One gap precedes each hour column, including the first. Width 442 with a label column of 34
    // leaves 442 - 34 - 72 = 336, so squares of 14.
    const double free = width - labelWidth - heatmapHours * HeatmapGeometry::gap;
    // When the width cannot even hold the labels and gaps, the squares shrink to nothing instead
    // of turning negative; the rows keep the height of their text.
    geometry.side = std::max(0.0, free / heatmapHours);
    geometry.rowHeight = std::max(geometry.side, lineHeight);
    return geometry;
}

} // namespace tolvane
