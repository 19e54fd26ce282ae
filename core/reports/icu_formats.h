#pragma once

// Locale formats that Qt lacks, written by ICU. Every function answers an empty text when ICU
// cannot format, so callers can fall back as they need.

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

namespace tolvane::reports::icu {

enum class DurationUnit { Day, Hour, Minute, Second };
struct DurationPart {
    DurationUnit unit;
    double amount;
};

// Abbreviated units joined the locale's way ("1h 2m" in US English).
QString duration(const QLocale &locale, const QList<DurationPart> &parts);
// Decimal style with grouping and a fixed number of fraction digits.
QString decimal(const QLocale &locale, double value, int fractionDigits);
QString currency(const QLocale &locale, double amount, const char16_t *isoCode, int fractionDigits);
// The value is shown as it is, followed by the locale's percent sign (45 shows as 45%).
QString percent(const QLocale &locale, double value, int fractionDigits);
// An interval of two instants written from a date-time skeleton ("j", "dMMMyyyy").
QString interval(const QLocale &locale, const char *skeleton, const QDateTime &from,
    const QDateTime &to, const QTimeZone &zone);
// Two texts joined by the locale's pattern for an interval whose ends share nothing ("{0} – {1}").
QString joinInterval(const QLocale &locale, const QString &from, const QString &to);
// One instant written from a skeleton in the locale's best pattern ("dMMM" gives "Jan 5").
QString skeletonDate(
    const QLocale &locale, const char *skeleton, const QDateTime &when, const QTimeZone &zone);
// The locale's name of a region; empty when the locale knows no region of that code.
QString regionName(const QLocale &locale, const QString &code);

} // namespace tolvane::reports::icu
