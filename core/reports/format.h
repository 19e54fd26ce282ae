#pragma once

// Units of report values, the report's own field descriptions and the formatter that turns one
// value into the text a person reads, in the report's locale.

#include "client/json/json_value.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimeZone>

#include <optional>

namespace tolvane {

enum class ReportUnit {
    Count,
    Seconds,
    Hours,
    Usd,
    Percent,
    Date,
    Text,
    Score,
    Weekday,
    HourOfDay,
    Country
};

// A unit text of the report's field list ("duration", "pct", ...); none for an unknown text.
std::optional<ReportUnit> parseReportUnit(const std::optional<QString> &text);
// What figures and the JSON export carry as the unit ("iso_weekday" for Weekday).
QString wireName(ReportUnit unit);

struct FieldSpec {
    QString name;
    std::optional<ReportUnit> unit;
    std::optional<QString> meaning;
    friend bool operator==(const FieldSpec &, const FieldSpec &) = default;
};

struct FieldBook {
    QMap<QString, QList<FieldSpec>> bySeries; // "fields" as an object: descriptions per series
    QList<FieldSpec> shared;                  // "fields" as a list

    // The report's "fields" value; anything malformed gives an empty book.
    static FieldBook parse(const std::optional<JSONValue> &fields);

    QStringList fieldNames(const QString &series) const;
    std::optional<FieldSpec> entry(const QString &name) const;
    // The field's unit: fixed names first, then the report's description, then name rules.
    std::optional<ReportUnit> unit(const QString &name) const;

    friend bool operator==(const FieldBook &, const FieldBook &) = default;
};

// The formatter of one report. `timeZone` is where date-times are shown (the device's zone).
struct ReportFormat {
    QLocale locale;
    FieldBook book;
    QTimeZone timeZone = QTimeZone::utc();

    QString display(const JSONValue &value, const QString &field) const;
    // The same for a column whose unit is already worked out (`book.unit(field)`).
    QString display(
        const JSONValue &value, const QString &field, const std::optional<ReportUnit> &unit) const;
    QString duration(double seconds) const;
    QString usd(double amount) const;
    QString percent(double value) const;
    QString weekday(qint64 isoWeekday) const;
    QString hourOfDay(qint64 hour) const;
    QString dateTime(const QString &text) const;
    QString label(const QString &value, const QString &field) const;
};

namespace reports {

// A user-facing text of the core library in the given locale (English when untranslated).
QString text(const char *english, const QLocale &locale);

// "yyyy-MM-dd" at the start of a text, as a day; none when it is not a valid day.
std::optional<QDate> readWireDay(QStringView text);
// An internet date-time ("2026-01-05T14:30:00Z", fractional seconds allowed), else none.
std::optional<QDateTime> readInternetDateTime(const QString &text);

// A plain number in the locale: whole numbers without decimals, others with two.
QString plainNumber(double value, const QLocale &locale);
// Any value as one cell's text: numbers as plainNumber, arrays joined, objects empty, null "-".
QString scalarText(const JSONValue &value, const QLocale &locale);
// A day ("2026-01-05...") as a short axis label ("5 Jan"); any other text as it is.
QString axisDay(const QString &dayText, const QLocale &locale);

} // namespace reports

} // namespace tolvane
