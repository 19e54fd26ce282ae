#pragma once

// One report result made ready for people: figures, tables, at most one chart and one special
// picture, the period, the time-zone note and the note that explains an empty result.

#include "core/reports/chart_plan.h"
#include "core/reports/format.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>

namespace tolvane {

struct ReportPresentation {
    struct Stat {
        enum class Trend { Up, Down, Same };

        QString label;
        QString value;
        std::optional<QString> caption;
        std::optional<Trend> trend;
        std::optional<QString> help;
        std::optional<double> raw;
        std::optional<QString> unit;
        bool goodWhenUp = true;
        friend bool operator==(const Stat &, const Stat &) = default;
    };

    struct Table {
        QString title;
        QStringList columns;
        QList<QStringList> rows;
        QList<QList<std::optional<double>>> values;
        QList<std::optional<QString>> help;

        Table() = default;
        // Without values, each cell's number is read from its display text.
        Table(QString title, QStringList columns, QList<QStringList> rows,
            std::optional<QList<QList<std::optional<double>>>> values,
            QList<std::optional<QString>> help = {});
        friend bool operator==(const Table &, const Table &) = default;
    };

    struct Chart {
        enum class Style { Line, StackedBars };
        // A point's values by series name. A chart has at most four series, so they are a short
        // list: a hash table per point took two kilobytes, 80 MB for a long report.
        class Values {
        public:
            Values() = default;
            Values(std::initializer_list<std::pair<QString, std::optional<double>>> pairs)
            {
                for (const auto &[series, value] : pairs)
                    insert(series, value);
            }
            // Sets the value of `series`, replacing one it had.
            void insert(const QString &series, std::optional<double> value);
            std::optional<double> value(const QString &series) const;
            void reserve(qsizetype count) { pairs_.reserve(count); }
            qsizetype size() const { return pairs_.size(); }
            friend bool operator==(const Values &, const Values &) = default;

        private:
            QList<std::pair<QString, std::optional<double>>> pairs_;
        };
        struct Point {
            QString label;
            Values values;
            std::optional<double> value(const QString &series) const;
            friend bool operator==(const Point &, const Point &) = default;
        };

        QString title;
        QStringList seriesNames;
        QList<Point> points;
        Style style = Style::Line;
        std::optional<QString> unitLabel;
        // What the chart draws, worked out from the rest when the report is shaped; a chart
        // made without it works it out when drawn. Derived, so not compared.
        std::optional<ChartPlan> plan;

        ChartPlan planned() const;
        friend bool operator==(const Chart &a, const Chart &b)
        {
            return a.title == b.title && a.seriesNames == b.seriesNames && a.points == b.points
                && a.style == b.style && a.unitLabel == b.unitLabel;
        }
    };

    struct Part {
        QString label;
        double value = 0;
        QString display;
        friend bool operator==(const Part &, const Part &) = default;
    };

    struct Flow {
        struct Link {
            qint64 from = 0;
            qint64 to = 0;
            double value = 0;
            friend bool operator==(const Link &, const Link &) = default;
        };
        QList<QStringList> columns;
        QList<Link> firstLinks;
        QList<Link> secondLinks;
        friend bool operator==(const Flow &, const Flow &) = default;
    };

    using Grid = QList<QList<qint64>>;
    using CountryTotals = QMap<QString, double>;

    // The one picture to draw.
    struct Ring {
        QList<Part> parts;
        friend bool operator==(const Ring &, const Ring &) = default;
    };
    struct Bars {
        QList<Part> parts;
        friend bool operator==(const Bars &, const Bars &) = default;
    };
    struct Heatmap {
        Grid grid;
        friend bool operator==(const Heatmap &, const Heatmap &) = default;
    };
    struct Map {
        CountryTotals totals;
        friend bool operator==(const Map &, const Map &) = default;
    };
    struct FlowView {
        Flow flow;
        friend bool operator==(const FlowView &, const FlowView &) = default;
    };
    struct Line {
        friend bool operator==(const Line &, const Line &) = default;
    };
    struct None {
        friend bool operator==(const None &, const None &) = default;
    };
    using Visual = std::variant<Ring, Bars, Heatmap, Map, FlowView, Line, None>;

    QList<Stat> stats;
    QList<Table> tables;
    std::optional<QString> period;
    std::optional<Chart> chart;
    std::optional<QString> timezoneNote;
    std::optional<QString> timezone;
    std::optional<QString> emptyNote;
    bool allZero = false;
    std::optional<QString> helpSlug;
    std::optional<Grid> heat;               // 7 rows (Monday first) of 24 hours
    std::optional<CountryTotals> countries; // keyed by upper-case country code
    std::optional<Flow> flowData;

    friend bool operator==(const ReportPresentation &, const ReportPresentation &) = default;

    bool isEmpty() const { return stats.isEmpty() && tables.isEmpty(); }
    Visual visual() const;
    // The slices of a ring or the bars of a bar list, from the first two-column table.
    std::optional<QList<Part>> parts() const;

    // Shaping: any report result becomes a presentation; nothing fails. `timeZone` is where
    // date-times of the result are shown (the device's zone).
    static ReportPresentation make(const JSONValue &result, const std::optional<QString> &reportId,
        const QLocale &locale, const QTimeZone &timeZone);

    // Key sets.
    static const QSet<QString> &metaKeys();
    static const QSet<QString> &hiddenFigureKeys();
    static const QSet<QString> &hiddenColumns();

    // Plain texts, numbers, days and names.
    static QString scalar(const JSONValue &value, const QLocale &locale);
    static QString number(double value, const QLocale &locale);
    static QString axisLabel(const QString &dayText, const QLocale &locale);
    static std::optional<QDate> wireDay(const QString &dayText);
    static std::optional<QString> periodText(
        const std::optional<JSONValue> &range, const QLocale &locale);
    static QString humanize(const QString &fieldName);
    static std::optional<double> numericValue(const QString &displayText);
    static bool isDayColumn(const QString &column);

    // Labels, headline figures and tables.
    static const QHash<QString, QStringList> &headlineOrder();
    static QString fieldLabel(const QString &key, const QLocale &locale);
    static QString seriesTitle(const QString &series, const QLocale &locale);
    static std::optional<QString> builtInHelp(const QString &key, const QLocale &locale);
    static QList<Stat> headlineFigures(const JSONValue::Object &headline,
        const std::optional<QString> &reportId, const ReportFormat &format);
    static std::optional<Stat> headlineFigure(
        const QString &key, const JSONValue::Object &headline, const ReportFormat &format);
    static std::optional<QString> comparisonCaption(const JSONValue &current,
        const std::optional<JSONValue> &previous, const QString &field, const ReportFormat &format);
    static QStringList columnKeys(const JSONValue::Array &rows, const QStringList &fieldNames);
    static Table rowTable(const QString &title, const JSONValue::Array &rows,
        const QStringList &fieldNames, const ReportFormat &format);

    // Chart, busiest times and flow.
    static const QHash<QString, QStringList> &chartSeriesByReport();
    static std::optional<Chart> timeSeriesChart(const JSONValue::Object &series,
        const std::optional<QString> &reportId, const ReportFormat &format);
    static Grid heatGrid(const JSONValue::Array &rows, const QString &valueKey);
    static Table busiestTimesTable(
        const JSONValue::Array &rows, const QString &valueKey, const ReportFormat &format);
    static std::optional<Flow> flow(const JSONValue::Array &rows, const ReportFormat &format);
};

} // namespace tolvane
