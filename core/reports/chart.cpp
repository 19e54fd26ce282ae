/*
 * Shapes parsed report rows into what the report page shows: a chart over time, a weekday-by-hour
 * grid, a table of the busiest hours and a flow between three stages. The shapers read cells by
 * field name and hold no state between calls beyond one constant table of fields. The chart and
 * the flow return an empty optional when the rows do not suit them. The time chart fills in its
 * series, points and style first; planned() then turns these into categories, reduced lines or
 * stacked bars, and extents, with the helpers of chart_plan.
 */
#include "core/reports/presentation.h"
#include "core/util/numeric.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tolvane {

using reports::text;

namespace {

// Bands are ordered by their index texts, the left index first ("1", "10", "2"): the order the
// flow's bands have always been drawn in.
QList<ReportPresentation::Flow::Link> sortedLinks(
    const std::map<std::pair<int, int>, double> &bands)
{
    QList<ReportPresentation::Flow::Link> links;
    for (const auto &[ends, value] : bands)
        links.append(ReportPresentation::Flow::Link{ends.first, ends.second, value});
    // The map yields its keys in numeric order, which parts from text order once an index reaches
    // 10: a link from 2 comes before one from 10 in the map and after it here. Keys are unique, so
    // no two links compare equal.
    std::stable_sort(links.begin(), links.end(), [](const auto &a, const auto &b) {
        const int first = util::compareCodePoints(QString::number(a.from), QString::number(b.from));
        if (first != 0)
            return first < 0;
        return util::codePointLess(QString::number(a.to), QString::number(b.to));
    });
    return links;
}

} // namespace

// Names the fields a known report plots, in drawing order. timeSeriesChart() takes from a list
// only the fields it also found numeric, and goes by units when none is left or the report has no
// entry. The table is built on the first call and shared by reference afterwards.
const QHash<QString, QStringList> &ReportPresentation::chartSeriesByReport()
{
    static const QHash<QString, QStringList> fields{
        {QStringLiteral("volume"), {QStringLiteral("new"), QStringLiteral("resolved")}},
        {QStringLiteral("response-speed"),
            {QStringLiteral("firstResponseP50"), QStringLiteral("resolveP50")}},
        {QStringLiteral("board-pnl"),
            {QStringLiteral("balance"), QStringLiteral("added"), QStringLiteral("spent")}},
        {QStringLiteral("ai-activity"), {QStringLiteral("aiAnswers")}},
    };
    return fields;
}

// Takes the first list, by sorted name, that has at least two rows and a date or day as its first
// column, then plots up to four of its numeric columns against that column. Returns nothing when
// no list qualifies or the chosen one has no numeric column.
std::optional<ReportPresentation::Chart> ReportPresentation::timeSeriesChart(
    const JSONValue::Object &series, const std::optional<QString> &reportId,
    const ReportFormat &format)
{
    const FieldBook &book = format.book;
    QString sourceName;
    const JSONValue::Array *found = nullptr;
    QStringList columns;
    for (const QString &name : util::sortedKeys(series)) {
        const JSONValue::Array *list = series.constFind(name)->asArray();
        if (!list || list->size() < 2)
            continue;
        const QStringList keys = columnKeys(*list, book.fieldNames(name));
        if (keys.isEmpty())
            continue;
        if (book.unit(keys.first()) == ReportUnit::Date || isDayColumn(keys.first())) {
            sourceName = name;
            found = list;
            columns = keys;
            break;
        }
    }
    if (!found)
        return std::nullopt;
    const JSONValue::Array &rows = *found;

    const QString xField = columns.first();
    QStringList numericFields;
    for (qsizetype c = 1; c < columns.size(); ++c) {
        // A cell that is absent, or neither number nor text, counts neither way, so a column with
        // gaps still qualifies: 5, null, 7 is numeric, while one text among the numbers rules the
        // column out.
        bool anyNumber = false, anyText = false;
        for (const JSONValue &row : rows) {
            const JSONValue *value = row.find(columns[c]);
            if (!value)
                continue;
            anyNumber = anyNumber || value->kind() == JSONValue::Kind::Number;
            anyText = anyText || value->kind() == JSONValue::Kind::String;
        }
        if (anyNumber && !anyText)
            numericFields.append(columns[c]);
    }

    QStringList plotted;
    if (reportId && chartSeriesByReport().contains(*reportId)) {
        for (const QString &field : chartSeriesByReport()[*reportId]) {
            if (numericFields.contains(field))
                plotted.append(field);
        }
    }
    // The lines share one axis, so the first numeric column sets the unit here. If it has one,
    // only columns of that unit join it; if it has none, columns without a unit or in Count do.
    // The first column passes its own test either way, so the result cannot stay empty.
    if (plotted.isEmpty() && !numericFields.isEmpty()) {
        const std::optional<ReportUnit> firstUnit = book.unit(numericFields.first());
        for (const QString &field : std::as_const(numericFields)) {
            const std::optional<ReportUnit> unit = book.unit(field);
            if (firstUnit ? unit == firstUnit : (!unit || unit == ReportUnit::Count))
                plotted.append(field);
        }
    }
    if (plotted.size() > 4)
        plotted.resize(4);
    if (plotted.isEmpty())
        return std::nullopt;

    const std::optional<ReportUnit> unit = book.unit(plotted.first());
    // Seconds are drawn as hours, so 5400 becomes 1.5. The first plotted field settles the scale
    // and, further down, the unit label for the whole chart.
    const double scale = unit == ReportUnit::Seconds ? 1.0 / 3600.0 : 1.0;
    Chart chart;
    chart.title = seriesTitle(sourceName, format.locale);
    for (const QString &field : std::as_const(plotted))
        chart.seriesNames.append(fieldLabel(field, format.locale));
    // Stands in for an absent x cell. Such a row still gives a point, so the points match the rows
    // one to one.
    const JSONValue missing;
    chart.points.reserve(rows.size());
    for (const JSONValue &row : rows) {
        Chart::Point point;
        const JSONValue *x = row.find(xField);
        point.label = axisLabel(scalar(x ? *x : missing, format.locale), format.locale);
        point.values.reserve(plotted.size());
        for (qsizetype i = 0; i < plotted.size(); ++i) {
            const JSONValue *value = row.find(plotted[i]);
            const auto number = value ? value->doubleValue() : std::nullopt;
            // Keyed by the translated series name, the same text planned() looks values up by. A
            // missing number is stored as an empty optional, since a zero would be drawn as a real
            // value.
            point.values.insert(chart.seriesNames[i],
                number ? std::optional<double>(*number * scale) : std::nullopt);
        }
        chart.points.append(std::move(point));
    }
    if (unit == ReportUnit::Seconds || unit == ReportUnit::Hours)
        chart.unitLabel = text(QT_TRANSLATE_NOOP("reports", "hours"), format.locale);
    else if (unit == ReportUnit::Usd)
        chart.unitLabel = QStringLiteral("USD");
    // An empty reportId compares unequal to the text and so gives lines. The style must be set
    // before planned() runs, because that method branches on it.
    chart.style = reportId == QStringLiteral("ai-vs-human") ? Chart::Style::StackedBars
                                                            : Chart::Style::Line;
    // Worked out here, with the rest of the shaping, so the window only draws it.
    chart.plan = chart.planned();
    return chart;
}

// Spreads the rows over seven days of 24 hours; a cell no row speaks for stays 0. Weekdays count
// from 1 and hours from 0, so weekday 3, hour 14 lands in grid[2][14].
ReportPresentation::Grid ReportPresentation::heatGrid(
    const JSONValue::Array &rows, const QString &valueKey)
{
    Grid grid(7, QList<qint64>(24, 0));
    const QString weekdayKey = QStringLiteral("weekday"), hourKey = QStringLiteral("hour");
    for (const JSONValue &row : rows) {
        const JSONValue *weekday = row.find(weekdayKey);
        const JSONValue *hour = row.find(hourKey);
        const auto w = weekday ? weekday->doubleValue() : std::nullopt;
        const auto h = hour ? hour->doubleValue() : std::nullopt;
        if (!w || !h)
            continue;
        const auto day = util::integerPart(*w), time = util::integerPart(*h);
        // Drops rows that would index outside the grid below.
        if (!day || !time || *day < 1 || *day > 7 || *time < 0 || *time > 23)
            continue;
        qint64 count = 0;
        if (const JSONValue *value = row.find(valueKey); value && value->doubleValue()) {
            const auto whole = util::integerPart(*value->doubleValue());
            if (!whole)
                continue; // a count that fits no integer is left out, not guessed
            count = *whole;
        }
        // Assigned, not added: of two rows for the same hour the later one counts, and a row
        // without a number under valueKey writes 0.
        grid[*day - 1][*time] = count;
    }
    return grid;
}

// Ranks the rows by their number under valueKey and keeps the ten highest. Rows with no number,
// zero or less are left out, so the table can be shorter or empty.
ReportPresentation::Table ReportPresentation::busiestTimesTable(
    const JSONValue::Array &rows, const QString &valueKey, const ReportFormat &format)
{
    QList<std::pair<double, JSONValue>> busy;
    for (const JSONValue &row : rows) {
        const JSONValue *value = row.find(valueKey);
        const auto number = value ? value->doubleValue() : std::nullopt;
        if (number && *number > 0)
            busy.append({*number, row});
    }
    // Stable, so equal counts keep the order of the rows, which also decides who stays when the
    // tenth place is tied.
    std::stable_sort(
        busy.begin(), busy.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    if (busy.size() > 10)
        busy.resize(10);

    const QString weekdayKey = QStringLiteral("weekday"), hourKey = QStringLiteral("hour");
    Table table;
    table.title = text(QT_TRANSLATE_NOOP("reports", "Busiest times"), format.locale);
    table.columns = {fieldLabel(weekdayKey, format.locale), fieldLabel(hourKey, format.locale),
        fieldLabel(valueKey, format.locale)};
    const JSONValue missing;
    auto shown = [&](const JSONValue &row, const QString &key) {
        const JSONValue *value = row.find(key);
        return format.display(value ? *value : missing, key);
    };
    for (const auto &[number, row] : std::as_const(busy)) {
        table.rows.append({shown(row, weekdayKey), shown(row, hourKey), shown(row, valueKey)});
        // Only the count carries a number beside its text. ReportExport::json() writes the number
        // where there is one and the shown text elsewhere, so weekday and hour are exported as
        // shown.
        table.values.append({std::nullopt, std::nullopt, number});
    }
    const auto entry = format.book.entry(valueKey);
    table.help = {std::nullopt, std::nullopt, entry ? entry->meaning : std::nullopt};
    return table;
}

// Sums the rows into bands from channel to firstHandler and from firstHandler to outcome. One row
// lacking a text for a stage is enough to give no flow at all, as is the lack of a field that is
// numeric in every row or of a positive value.
std::optional<ReportPresentation::Flow> ReportPresentation::flow(
    const JSONValue::Array &rows, const ReportFormat &format)
{
    const QStringList stages{
        QStringLiteral("channel"), QStringLiteral("firstHandler"), QStringLiteral("outcome")};
    if (rows.isEmpty())
        return std::nullopt;
    for (const JSONValue &row : rows) {
        for (const QString &stage : stages) {
            const JSONValue *value = row.find(stage);
            if (!value || !value->asString())
                return std::nullopt;
        }
    }
    std::optional<QString> valueField;
    // The field has to be in every row, so the keys of the first row are enough to search. Sorted
    // order decides when several would do.
    for (const QString &key : util::sortedKeys(*rows.first().asObject())) {
        if (stages.contains(key))
            continue;
        const bool everyRow = std::all_of(rows.cbegin(), rows.cend(), [&](const JSONValue &row) {
            const JSONValue *value = row.find(key);
            return value && value->kind() == JSONValue::Kind::Number;
        });
        if (everyRow) {
            valueField = key;
            break;
        }
    }
    if (!valueField)
        return std::nullopt;

    QList<QStringList> nodes(3);
    // One index per stage, so a name that occurs as both channel and outcome makes two separate
    // nodes.
    QList<QHash<QString, int>> index(3);
    std::map<std::pair<int, int>, double> first, second;
    for (const JSONValue &row : rows) {
        int at[3];
        for (int s = 0; s < 3; ++s) {
            const QString &name = *row.find(stages[s])->asString();
            auto it = index[s].constFind(name);
            if (it == index[s].cend()) {
                // The size is read before the name is appended, so it is the position the new node
                // is about to take.
                it = index[s].insert(name, int(nodes[s].size()));
                nodes[s].append(name);
            }
            at[s] = *it;
        }
        const double value = *row.find(*valueField)->doubleValue();
        if (value > 0) {
            // Rows (email, bot, solved, 3) and (email, person, solved, 2) give first {0,0}=3,
            // {0,1}=2 and second {0,0}=3, {1,0}=2. Both maps are fed together, so testing one for
            // emptiness covers both. A row without a positive value adds its nodes but no band.
            first[{at[0], at[1]}] += value;
            second[{at[1], at[2]}] += value;
        }
    }
    if (first.empty())
        return std::nullopt;
    Flow flow;
    for (int s = 0; s < 3; ++s) {
        QStringList labels;
        // Labels keep the order of the nodes, because the links refer to them by position.
        for (const QString &name : std::as_const(nodes[s]))
            labels.append(format.label(name, stages[s]));
        flow.columns.append(labels);
    }
    flow.firstLinks = sortedLinks(first);
    flow.secondLinks = sortedLinks(second);
    return flow;
}

// Works from points, seriesNames and style, so these must be complete before the call. Points are
// grouped by label; bars then add up and fold by category, while lines keep one entry per point
// until they are reduced.
ChartPlan ReportPresentation::Chart::planned() const
{
    ChartPlan made;
    QStringList labels;
    labels.reserve(points.size());
    for (const Point &point : points)
        labels.append(point.label);
    const ChartCategories categories = chartCategories(labels);
    const qsizetype count = categories.names.size();
    const bool bars = style == Style::StackedBars;
    // Bars beyond the limit are folded, neighbours together, into as few bars as the limit needs.
    if (bars && count > ChartPlan::barLimit)
        made.foldedBy = (count + ChartPlan::barLimit - 1) / ChartPlan::barLimit;
    // Both divisions round up: 1501 categories with a limit of 600 give foldedBy 3 and 501 bars,
    // the last holding a single category. Unfolded, the count stays as it is.
    made.categoryCount = (count + made.foldedBy - 1) / made.foldedBy;

    // The horizontal axis: the thinned labels only, each at a later category than the last.
    QStringList names = categories.names;
    // Keeps only the first name of each bar, so a position in names is a bar number: folded by 3,
    // category 6 becomes bar 2.
    if (made.foldedBy > 1) {
        names.clear();
        for (qsizetype c = 0; c < count; c += made.foldedBy)
            names.append(categories.names[c]);
    }
    for (const QString &label : axisLabels(names)) {
        const int category = static_cast<int>(names.indexOf(label));
        if (!made.axisLabels.isEmpty() && category <= made.axisLabels.last().second)
            continue;
        made.axisLabels.append({label, category});
    }

    // One entry per point, empty where the value is missing, so position k in a series belongs to
    // categories.ofPoint[k] in both branches below.
    QList<QList<std::optional<double>>> values;
    for (const QString &name : seriesNames) {
        QList<std::optional<double>> series;
        series.reserve(points.size());
        for (const Point &point : points)
            series.append(point.value(name));
        values.append(series);
    }

    if (bars) {
        const qsizetype drawn = made.categoryCount;
        // Positive and negative bars pile up on opposite sides of zero: 5, -2 and 3 in one bar
        // reach 8 above and -2 below. A single total of 6 would understate the extent.
        QList<double> above(drawn, 0.0), below(drawn, 0.0);
        for (const QList<std::optional<double>> &series : std::as_const(values)) {
            // Points of one label add up; a sum the chart cannot hold is missing too.
            QList<std::optional<double>> perCategory(count);
            for (qsizetype k = 0; k < series.size(); ++k) {
                const std::optional<double> &v = series[k];
                if (!v || !chartHolds(*v))
                    continue;
                // Starts empty rather than at 0, so a category without values stays apart from one
                // whose values add up to 0: the averaging skips the former and counts the latter.
                std::optional<double> &sum = perCategory[categories.ofPoint[k]];
                sum = sum.value_or(0.0) + *v;
            }
            QList<double> perBar(drawn, 0.0);
            // Averages over the categories that have a value: 2, missing and 4 give 3, not 2. A
            // bar with none is 0.
            for (qsizetype b = 0; b < drawn; ++b) {
                double total = 0;
                qsizetype counted = 0;
                const qsizetype end = std::min(count, (b + 1) * made.foldedBy);
                for (qsizetype c = b * made.foldedBy; c < end; ++c) {
                    // The sum is tested again, since two values within the limit can add up to
                    // more than it.
                    if (perCategory[c] && chartHolds(*perCategory[c])) {
                        total += *perCategory[c];
                        ++counted;
                    }
                }
                perBar[b] = counted ? total / double(counted) : 0.0;
                (perBar[b] >= 0 ? above : below)[b] += perBar[b];
            }
            made.series.append(ChartPlan::Series{{}, std::nullopt, perBar});
        }
        for (qsizetype b = 0; b < drawn; ++b) {
            made.largest = std::max(made.largest, above[b]);
            made.smallest = std::min(made.smallest, below[b]);
        }
        return made;
    }

    // The plot spans half a category either side of the first and the last.
    const double from = -0.5, to = double(made.categoryCount) - 0.5;
    for (const QList<std::optional<double>> &series : std::as_const(values)) {
        ChartPlan::Series drawn;
        drawn.line
            = chartReduced(chartLine(series, categories.ofPoint), from, to, ChartPlan::columns);
        // The cut comes before the extents are taken, so the axis fits the points that are drawn.
        // The reduction itself does not change the extents, as it keeps the lowest and highest
        // point of each part.
        const bool cut = drawn.line.size() > ChartPlan::pointLimit;
        if (cut)
            drawn.line.resize(ChartPlan::pointLimit);
        for (const QPointF &p : std::as_const(drawn.line)) {
            made.largest = std::max(made.largest, p.y());
            made.smallest = std::min(made.smallest, p.y());
        }
        // The marker on the last value belongs to a line that reaches it.
        const qsizetype last = points.size() - 1;
        // Looks at the final point itself: when its value is missing, the line ends earlier and
        // gets no marker.
        if (!cut && last >= 0 && series[last] && chartHolds(*series[last]))
            drawn.last = QPointF(categories.ofPoint[last], *series[last]);
        made.series.append(drawn);
    }
    return made;
}

} // namespace tolvane
