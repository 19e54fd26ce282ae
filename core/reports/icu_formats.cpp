#include "core/reports/icu_formats.h"

#include <unicode/dtitvfmt.h>
#include <unicode/dtitvinf.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QtCore/QHash>

#include <memory>

namespace tolvane::reports::icu {

namespace {

using namespace ::icu;

::icu::Locale icuLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return ::icu::Locale("en_US_POSIX");
    return ::icu::Locale(locale.name().toLatin1().constData());
}

QString toQString(const UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

std::unique_ptr<::icu::TimeZone> icuZone(const QTimeZone &zone)
{
    const QByteArray id = zone.isValid() ? zone.id() : QByteArrayLiteral("UTC");
    return std::unique_ptr<::icu::TimeZone>(
        ::icu::TimeZone::createTimeZone(UnicodeString::fromUTF8(id.constData())));
}

// Formatters are costly to make and reports format thousands of cells: each thread keeps the
// few it made, per locale, and never shares them with another thread.
struct Cache {
    QHash<QString, std::shared_ptr<number::LocalizedNumberFormatter>> numbers;
    QHash<QString, std::shared_ptr<MeasureFormat>> measures;
    QHash<QString, std::shared_ptr<DateIntervalFormat>> intervals;
    QHash<QString, std::shared_ptr<SimpleDateFormat>> dates;
};

Cache &cache()
{
    thread_local Cache instance;
    if (instance.numbers.size() + instance.measures.size() + instance.intervals.size()
            + instance.dates.size()
        > 64)
        instance = Cache();
    return instance;
}

} // namespace

QString duration(const QLocale &locale, const QList<DurationPart> &parts)
{
    if (parts.isEmpty())
        return {};
    auto &measures = cache().measures;
    std::shared_ptr<MeasureFormat> format = measures.value(locale.name());
    if (!format) {
        UErrorCode status = U_ZERO_ERROR;
        format = std::make_shared<MeasureFormat>(icuLocale(locale), UMEASFMT_WIDTH_NARROW, status);
        if (U_FAILURE(status))
            return {};
        measures.insert(locale.name(), format);
    }
    UErrorCode status = U_ZERO_ERROR;
    std::vector<Measure> measuresList;
    measuresList.reserve(size_t(parts.size()));
    for (const DurationPart &part : parts) {
        MeasureUnit *unit = nullptr;
        switch (part.unit) {
        case DurationUnit::Day:
            unit = MeasureUnit::createDay(status);
            break;
        case DurationUnit::Hour:
            unit = MeasureUnit::createHour(status);
            break;
        case DurationUnit::Minute:
            unit = MeasureUnit::createMinute(status);
            break;
        case DurationUnit::Second:
            unit = MeasureUnit::createSecond(status);
            break;
        }
        if (U_FAILURE(status)) {
            delete unit;
            return {};
        }
        measuresList.emplace_back(Formattable(part.amount), unit, status);
        if (U_FAILURE(status))
            return {};
    }
    UnicodeString out;
    FieldPosition position;
    format->formatMeasures(
        measuresList.data(), int32_t(measuresList.size()), out, position, status);
    return U_FAILURE(status) ? QString() : toQString(out);
}

namespace {

QString formatNumber(const number::LocalizedNumberFormatter &formatter, double value)
{
    UErrorCode status = U_ZERO_ERROR;
    const number::FormattedNumber formatted = formatter.formatDouble(value, status);
    const UnicodeString text = formatted.toString(status);
    return U_FAILURE(status) ? QString() : toQString(text);
}

} // namespace

// Number formatters by locale, style and fraction digits; the style makes the formatter.
template <typename Make>
QString cachedNumber(
    const QLocale &locale, const char *style, int fractionDigits, double value, const Make &make)
{
    const QString key
        = locale.name() + u'|' + QLatin1String(style) + u'|' + QString::number(fractionDigits);
    auto &numbers = cache().numbers;
    std::shared_ptr<number::LocalizedNumberFormatter> formatter = numbers.value(key);
    if (!formatter) {
        auto settings = make(number::NumberFormatter::withLocale(icuLocale(locale)));
        if (!settings)
            return {};
        formatter = std::make_shared<number::LocalizedNumberFormatter>(
            settings->precision(number::Precision::fixedFraction(fractionDigits)));
        numbers.insert(key, formatter);
    }
    return formatNumber(*formatter, value);
}

QString decimal(const QLocale &locale, double value, int fractionDigits)
{
    return cachedNumber(locale, "decimal", fractionDigits, value,
        [](number::LocalizedNumberFormatter f) { return std::optional(f); });
}

QString currency(const QLocale &locale, double amount, const char16_t *isoCode, int fractionDigits)
{
    const QByteArray style = "currency " + QString::fromUtf16(isoCode).toLatin1();
    return cachedNumber(locale, style.constData(), fractionDigits, amount,
        [&](number::LocalizedNumberFormatter f) -> std::optional<number::LocalizedNumberFormatter> {
            UErrorCode status = U_ZERO_ERROR;
            const CurrencyUnit unit(isoCode, status);
            if (U_FAILURE(status))
                return std::nullopt;
            return f.unit(unit);
        });
}

QString percent(const QLocale &locale, double value, int fractionDigits)
{
    return cachedNumber(
        locale, "percent", fractionDigits, value, [](number::LocalizedNumberFormatter f) {
            return std::optional(f.unit(NoUnit::percent()));
        });
}

QString interval(const QLocale &locale, const char *skeleton, const QDateTime &from,
    const QDateTime &to, const QTimeZone &zone)
{
    if (!from.isValid() || !to.isValid())
        return {};
    const QString key
        = locale.name() + u'|' + QLatin1String(skeleton) + u'|' + QString::fromLatin1(zone.id());
    auto &intervals = cache().intervals;
    std::shared_ptr<DateIntervalFormat> format = intervals.value(key);
    if (!format) {
        UErrorCode status = U_ZERO_ERROR;
        format.reset(
            DateIntervalFormat::createInstance(UnicodeString(skeleton), icuLocale(locale), status));
        if (U_FAILURE(status) || !format)
            return {};
        format->adoptTimeZone(icuZone(zone).release());
        intervals.insert(key, format);
    }
    UErrorCode status = U_ZERO_ERROR;
    const DateInterval range(UDate(from.toMSecsSinceEpoch()), UDate(to.toMSecsSinceEpoch()));
    UnicodeString out;
    FieldPosition position;
    format->format(&range, out, position, status);
    return U_FAILURE(status) ? QString() : toQString(out);
}

QString joinInterval(const QLocale &locale, const QString &from, const QString &to)
{
    UErrorCode status = U_ZERO_ERROR;
    const DateIntervalInfo info(icuLocale(locale), status);
    if (U_FAILURE(status))
        return {};
    UnicodeString pattern;
    info.getFallbackIntervalPattern(pattern);
    QString joined = toQString(pattern);
    if (!joined.contains(QLatin1String("{0}")) || !joined.contains(QLatin1String("{1}")))
        return {};
    // Replace both places at once, so a "{1}" inside the first text stays as it is.
    const qsizetype first = joined.indexOf(QLatin1String("{0}"));
    const qsizetype second = joined.indexOf(QLatin1String("{1}"));
    if (first < second)
        return joined.left(first) + from + joined.mid(first + 3, second - first - 3) + to
            + joined.mid(second + 3);
    return joined.left(second) + to + joined.mid(second + 3, first - second - 3) + from
        + joined.mid(first + 3);
}

QString skeletonDate(
    const QLocale &locale, const char *skeleton, const QDateTime &when, const QTimeZone &zone)
{
    if (!when.isValid())
        return {};
    const QString key
        = locale.name() + u'|' + QLatin1String(skeleton) + u'|' + QString::fromLatin1(zone.id());
    auto &dates = cache().dates;
    std::shared_ptr<SimpleDateFormat> format = dates.value(key);
    if (!format) {
        UErrorCode status = U_ZERO_ERROR;
        const ::icu::Locale icuLoc = icuLocale(locale);
        std::unique_ptr<DateTimePatternGenerator> generator(
            DateTimePatternGenerator::createInstance(icuLoc, status));
        if (U_FAILURE(status))
            return {};
        const UnicodeString pattern = generator->getBestPattern(UnicodeString(skeleton), status);
        if (U_FAILURE(status))
            return {};
        format = std::make_shared<SimpleDateFormat>(pattern, icuLoc, status);
        if (U_FAILURE(status))
            return {};
        format->adoptTimeZone(icuZone(zone).release());
        dates.insert(key, format);
    }
    UnicodeString out;
    format->format(UDate(when.toMSecsSinceEpoch()), out);
    return toQString(out);
}

QString regionName(const QLocale &locale, const QString &code)
{
    // Only a plain region code may reach the locale parser: "_" or "@" would change its meaning.
    if (code.size() < 2 || code.size() > 3)
        return {};
    for (QChar c : code) {
        if (c.unicode() >= 0x80 || !c.isLetterOrNumber())
            return {};
    }
    const QString upper = code.toUpper();
    const ::icu::Locale region("", upper.toLatin1().constData());
    UnicodeString name;
    region.getDisplayCountry(icuLocale(locale), name);
    const QString result = toQString(name);
    // ICU answers the code itself when it has no name for it.
    if (result.isEmpty() || result == upper || result == code)
        return {};
    return result;
}

} // namespace tolvane::reports::icu
