/*
 * Turns report lists, day ranges and shaped results into the plain values that the report widgets
 * and the export menu take. No function keeps state between calls, so they can be called in any
 * order. `numericColumns` decides which table columns count as figures, and both `tableColumns`
 * and `tableRows` ask it, so a heading and its cells agree. `tableRowLimit` caps the tables and
 * the bars alike, and `extension` also supplies the pattern in `nameFilter`.
 */
#include "app/reports/report_rules.h"

#include "app/design/color.h"
#include "app/reports/reports_text.h"

#include <QtCore/QMap>
#include <QtCore/QSet>

#include <cmath>

namespace tolvane::ReportRules {

// Groups come out sorted by name, while reports keep their incoming order within a group. Sections
// "b", "A" and "a" give "A", "a", "b". A report without a section joins `noneName`, together with
// any report whose section really has that name.
QList<Group> sections(const QList<ReportDef> &reports, const QString &noneName)
{
    // QMap orders QString keys by UTF-16 code units, which for the names a service gives is
    // code-point order: case-sensitive, not localized.
    QMap<QString, QList<ReportDef>> byName;
    for (const ReportDef &report : reports)
        byName[report.section.value_or(noneName)].append(report);
    QList<Group> groups;
    groups.reserve(byName.size());
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        groups.append({it.key(), it.value()});
    return groups;
}

QString titleFor(const std::optional<ReportsList> &list, const std::optional<QString> &id)
{
    if (!id)
        return {};
    if (list) {
        for (const ReportDef &report : list->reports) {
            if (report.id == *id)
                return report.title;
        }
    }
    // Until the list has arrived, or when it lacks the report, the id stands in so that the
    // heading is not blank.
    return *id;
}

Dates dates(int days, const QDateTime &now, const QTimeZone &zone)
{
    // Plain day arithmetic on the calendar day: a daylight-saving change in between moves no
    // date, and month and year ends carry over as the calendar does.
    const QDate today = now.toTimeZone(zone).date();
    // Both ends count, hence the 1: for 7 days ending on the 10th, the first day is the 4th.
    // Widening `days` before the subtraction keeps it from overflowing an int.
    QDate first = today.addDays(1 - qint64(days));
    if (!first.isValid())
        first = today;
    // The C locale keeps the digits and the form the same whatever language the desktop uses.
    const QLocale posix = QLocale::c();
    return {posix.toString(first, QStringLiteral("yyyy-MM-dd")),
        posix.toString(today, QStringLiteral("yyyy-MM-dd"))};
}

// The length test comes before `at(3)`, so a bare "UTC" is neither read past its end nor refused
// as an offset.
bool isZoneId(const QString &id)
{
    // Offsets ("UTC+02:00") and names the database lacks are no identifiers the service can use.
    if (id.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(id.toUtf8()))
        return false;
    // Qt also answers to offsets written as "UTC+02:00", which name no place.
    if (id.size() > 3 && id.startsWith(QLatin1String("UTC"))
        && (id.at(3) == u'+' || id.at(3) == u'-'))
        return false;
    return QTimeZone(id.toUtf8()).isValid();
}

// True only when the trend goes the way that is good for this figure: a falling count with
// `goodWhenUp` false has improved, a rising one has not. No trend is no improvement.
bool improved(const ReportPresentation::Stat &stat)
{
    using Trend = ReportPresentation::Stat::Trend;
    if (!stat.trend)
        return false;
    return (stat.goodWhenUp && *stat.trend == Trend::Up)
        || (!stat.goodWhenUp && *stat.trend == Trend::Down);
}

QList<Stat> figureCards(const QList<ReportPresentation::Stat> &stats)
{
    QList<Stat> cards;
    cards.reserve(stats.size());
    for (const ReportPresentation::Stat &stat : stats)
        cards.append(Stat(stat.label, stat.value, stat.caption, improved(stat), stat.help));
    return cards;
}

// Each label is explained once and the first text wins. Figures are read before tables, so a
// column named like a figure does not add a second entry, even if its help differs.
QList<Meaning> meanings(const ReportPresentation &report)
{
    QList<Meaning> out;
    QSet<QString> taken;
    const auto add = [&](const QString &label, const QString &text) {
        if (taken.contains(label))
            return;
        taken.insert(label);
        out.append({label, text});
    };
    for (const ReportPresentation::Stat &stat : report.stats) {
        if (stat.help)
            add(stat.label, *stat.help);
    }
    for (const ReportPresentation::Table &table : report.tables) {
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            // `help` may be shorter than `columns`; the columns past its end have no explanation.
            if (i < table.help.size() && table.help.at(i))
                add(table.columns.at(i), *table.help.at(i));
        }
    }
    return out;
}

// A column is numeric when every filled cell among the shown rows has a value behind it. Texts
// "12", "-", "7" with values for the first and last pass; "12" and "n/a" without a value for the
// latter fail. The first column always stays false.
QList<bool> numericColumns(const ReportPresentation::Table &table)
{
    QList<bool> numeric(table.columns.size(), false);
    const qsizetype rows
        = std::min({table.rows.size(), table.values.size(), qsizetype(tableRowLimit)});
    for (qsizetype column = 1; column < table.columns.size(); ++column) {
        bool any = false, all = true;
        for (qsizetype row = 0; row < rows && all; ++row) {
            const QStringList &texts = table.rows.at(row);
            if (column >= texts.size())
                continue;
            const QString &text = texts.at(column);
            // Gaps say nothing for or against a column, so they are passed over; a column made
            // only of gaps leaves `any` false and is not numeric.
            if (text.isEmpty() || text == u"-")
                continue;
            const auto &values = table.values.at(row);
            any = true;
            all = column < values.size() && values.at(column).has_value();
        }
        numeric[column] = any && all;
    }
    return numeric;
}

QList<ReportTable::Column> tableColumns(const ReportPresentation::Table &table)
{
    const QList<bool> numeric = numericColumns(table);
    QList<ReportTable::Column> columns;
    columns.reserve(table.columns.size());
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        columns.append({table.columns.at(i), numeric.at(i), std::nullopt,
            i < table.help.size() ? table.help.at(i) : std::nullopt});
    }
    return columns;
}

QList<QList<ReportTable::Cell>> tableRows(const ReportPresentation::Table &table)
{
    const QList<bool> numeric = numericColumns(table);
    // Must be the same bound as in `numericColumns`, so that the rows judged there are the rows
    // shown here. It also keeps `table.values.at(i)` in range when the two lists differ in length.
    const qsizetype count
        = std::min({table.rows.size(), table.values.size(), qsizetype(tableRowLimit)});
    QList<QList<ReportTable::Cell>> rows;
    rows.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QStringList &texts = table.rows.at(i);
        const auto &values = table.values.at(i);
        QList<ReportTable::Cell> cells;
        cells.reserve(texts.size());
        for (qsizetype k = 0; k < texts.size(); ++k) {
            // Decided per column, so a "-" in a numeric column is set like the figures around it.
            // A row may hold more cells than there are columns, hence the size check.
            const bool mono = k < numeric.size() && numeric.at(k);
            // Mutes a true zero only: a cell without a value is left as it is, and so is the first
            // column.
            const bool muted = k > 0 && k < values.size() && values.at(k) && *values.at(k) == 0;
            cells.append({texts.at(k), std::nullopt, mono, muted});
        }
        rows.append(std::move(cells));
    }
    return rows;
}

QString ringTotal(const QList<ReportPresentation::Part> &parts, const QLocale &locale)
{
    double sum = 0;
    for (const ReportPresentation::Part &part : parts)
        sum += part.value;
    // Parts 2.5 and 1.5 show as 4 without decimals, 2.5 and 1 as 3.5. A sum that is not finite is
    // never taken as whole.
    const bool whole = std::isfinite(sum) && std::floor(sum) == sum;
    return locale.toString(sum, 'f', whole ? 0 : 1);
}

QList<RingSegment> ringSegments(const QList<ReportPresentation::Part> &parts)
{
    static const TLColor palette[]
        = {TL::accent, TL::success, TL::chartNeutral, TL::strokeMuted, TL::textStrong, TL::caution};
    QList<RingSegment> segments;
    segments.reserve(parts.size());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const ReportPresentation::Part &part = parts.at(i);
        // Colours repeat after six, so the seventh part is drawn in the first one's colour. The 6
        // has to follow the palette's length.
        segments.append(RingSegment(part.label, part.value, palette[i % 6], part.display));
    }
    return segments;
}

QList<HBar> barRows(const QList<ReportPresentation::Part> &parts)
{
    if (parts.isEmpty())
        return {};
    double largest = parts.first().value;
    for (const ReportPresentation::Part &part : parts)
        largest = std::max(largest, part.value);
    // Fractions of the largest, or of 1 when every value is at most 1 (shares stay shares).
    const double divisor = largest <= 1 || !std::isfinite(largest) ? 1 : largest;
    // Drawn as the table beside them is shown: the first rows, up to the same limit. The largest
    // is still taken over every row, so a bar's length does not depend on where the list stops.
    const qsizetype count = std::min(parts.size(), qsizetype(tableRowLimit));
    QList<HBar> bars;
    bars.reserve(count);
    for (const ReportPresentation::Part &part : parts.first(count)) {
        // Values 50 and 20 give 1 and 0.4, while shares 0.6 and 0.3 stay as they are. A largest
        // value of zero or below leaves the divisor at 1, so nothing is divided by zero and
        // negative values keep their sign for the check below.
        double fraction = part.value / divisor;
        if (!(fraction >= 0)) // below 0 or not a number
            fraction = 0;
        // The cap matters when the largest value is infinite: the divisor is then 1, and finite
        // values above 1 would overrun the bar.
        bars.append(
            HBar(part.label, QString(), part.display, std::min(fraction, 1.0), TL::textStrong));
    }
    return bars;
}

SankeyFlow sankeyFlow(const ReportPresentation::Flow &flow)
{
    static const TLColor palette[]
        = {TL::accent, TL::success, TL::chartNeutral, TL::caution, TL::strokeMuted};
    SankeyFlow out;
    for (const QStringList &column : flow.columns) {
        QList<SankeyFlow::Node> nodes;
        // Colour goes by position within the column, so nodes at the same height in different
        // columns share one.
        for (qsizetype k = 0; k < column.size(); ++k)
            nodes.append({column.at(k), palette[k % 5]});
        out.columns.append(std::move(nodes));
    }
    // A link end is a pair of column and position in it. The first links join columns 0 and 1, the
    // second ones columns 1 and 2.
    for (const auto &link : flow.firstLinks)
        out.links.append({{0, int(link.from)}, {1, int(link.to)}, link.value});
    for (const auto &link : flow.secondLinks)
        out.links.append({{1, int(link.from)}, {2, int(link.to)}, link.value});
    return out;
}

QString extension(ExportFormat format)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a format is added; the return below covers values outside the enum.
    switch (format) {
    case ExportFormat::pdf:
        return QStringLiteral("pdf");
    case ExportFormat::markdown:
        return QStringLiteral("md");
    case ExportFormat::json:
        return QStringLiteral("json");
    case ExportFormat::csv:
        return QStringLiteral("csv");
    }
    return {};
}

QString menuTitle(ExportFormat format)
{
    switch (format) {
    case ExportFormat::pdf:
        return ReportsText::tr("PDF");
    case ExportFormat::markdown:
        return ReportsText::tr("Markdown (.md)");
    case ExportFormat::json:
        return ReportsText::tr("JSON (.json)");
    case ExportFormat::csv:
        return ReportsText::tr("CSV (spreadsheet)");
    }
    return {};
}

QString nameFilter(ExportFormat format)
{
    QString kind;
    switch (format) {
    case ExportFormat::pdf:
        kind = ReportsText::tr("PDF document");
        break;
    case ExportFormat::markdown:
        kind = ReportsText::tr("Markdown text");
        break;
    case ExportFormat::json:
        kind = ReportsText::tr("JSON");
        break;
    case ExportFormat::csv:
        kind = ReportsText::tr("Comma-separated text");
        break;
    }
    // Gives "PDF document (*.pdf)", the form Qt file dialogs read. The pattern is joined on
    // outside the translated text, so a translation cannot alter it.
    return kind + QStringLiteral(" (*.") + extension(format) + u')';
}

} // namespace tolvane::ReportRules
