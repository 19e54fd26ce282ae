/*
 * Turns report values into the text a person reads. FieldBook::parse reads the report's field
 * descriptions and FieldBook::unit settles a unit by field name; ReportFormat::display then hands
 * the value to that unit's formatter, or to scalarText when the value's kind does not suit the
 * unit. The formatters ask the ICU helpers first and take an empty answer as failure, writing a
 * plain number or the raw text instead. Fixed words go through reports::text, which keeps
 * translations per thread and so needs no lock.
 */
#include "core/reports/format.h"

#include "client/i18n/texts.h"
#include "core/reports/icu_formats.h"
#include "core/util/numeric.h"

#include <QtCore/QRegularExpression>

#include <cmath>

namespace tolvane {

using reports::text;

// Matching ignores case but not surrounding spaces: "PCT" gives Percent, " pct" gives none. The
// table has no text for Weekday, HourOfDay or Country; FieldBook::unit gives those by field name.
std::optional<ReportUnit> parseReportUnit(const std::optional<QString> &unitText)
{
    if (!unitText)
        return std::nullopt;
    static const QHash<QString, ReportUnit> byText{
        {QStringLiteral("count"), ReportUnit::Count},
        {QStringLiteral("number"), ReportUnit::Count},
        {QStringLiteral("integer"), ReportUnit::Count},
        {QStringLiteral("seconds"), ReportUnit::Seconds},
        {QStringLiteral("secs"), ReportUnit::Seconds},
        {QStringLiteral("duration"), ReportUnit::Seconds},
        {QStringLiteral("hours"), ReportUnit::Hours},
        {QStringLiteral("usd"), ReportUnit::Usd},
        {QStringLiteral("money"), ReportUnit::Usd},
        {QStringLiteral("currency"), ReportUnit::Usd},
        {QStringLiteral("percent"), ReportUnit::Percent},
        {QStringLiteral("pct"), ReportUnit::Percent},
        {QStringLiteral("date"), ReportUnit::Date},
        {QStringLiteral("datetime"), ReportUnit::Date},
        {QStringLiteral("timestamp"), ReportUnit::Date},
        {QStringLiteral("text"), ReportUnit::Text},
        {QStringLiteral("string"), ReportUnit::Text},
        {QStringLiteral("score"), ReportUnit::Score},
    };
    const auto it = byText.constFind(unitText->toLower());
    if (it == byText.cend())
        return std::nullopt;
    return *it;
}

// Gives one text per unit, so "secs" and "duration" both come out as "seconds" once parsed. The
// last three texts are not read back by parseReportUnit.
QString wireName(ReportUnit unit)
{
    switch (unit) {
    case ReportUnit::Count:
        return QStringLiteral("count");
    case ReportUnit::Seconds:
        return QStringLiteral("seconds");
    case ReportUnit::Hours:
        return QStringLiteral("hours");
    case ReportUnit::Usd:
        return QStringLiteral("usd");
    case ReportUnit::Percent:
        return QStringLiteral("percent");
    case ReportUnit::Date:
        return QStringLiteral("date");
    case ReportUnit::Text:
        return QStringLiteral("text");
    case ReportUnit::Score:
        return QStringLiteral("score");
    case ReportUnit::Weekday:
        return QStringLiteral("iso_weekday");
    case ReportUnit::HourOfDay:
        return QStringLiteral("hour_of_day");
    case ReportUnit::Country:
        return QStringLiteral("country_code");
    }
    return {};
}

namespace {

std::optional<QString> textMember(const JSONValue::Object &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.cend())
        return std::nullopt;
    return it->stringValue();
}

// Keeps the list's order and its duplicates: fieldNames hands the order on and FieldBook::entry
// takes the first match. Elements that are not objects, or have neither a "name" nor a "key" text,
// are dropped without failing the rest.
QList<FieldSpec> readSpecs(const JSONValue::Array &list)
{
    QList<FieldSpec> entries;
    for (const JSONValue &element : list) {
        const auto object = element.objectValue();
        if (!object)
            continue;
        std::optional<QString> name = textMember(*object, QStringLiteral("name"));
        if (!name)
            name = textMember(*object, QStringLiteral("key"));
        if (!name)
            continue;
        std::optional<QString> unitText = textMember(*object, QStringLiteral("unit"));
        // "type" is asked only when "unit" has no text. An unknown unit text does not fall back:
        // "furlong" beside a type of "usd" ends with no unit.
        if (!unitText)
            unitText = textMember(*object, QStringLiteral("type"));
        // An entry without a known unit is still kept, so its name and meaning stay available and
        // FieldBook::unit can go on to its name rules.
        entries.append(FieldSpec{
            *name, parseReportUnit(unitText), textMember(*object, QStringLiteral("meaning"))});
    }
    return entries;
}

} // namespace

// Fills at most one of the two members: an object goes to bySeries, a list to shared. Within an
// object, a series whose value is not a list is skipped.
FieldBook FieldBook::parse(const std::optional<JSONValue> &fields)
{
    FieldBook book;
    if (!fields)
        return book;
    if (const auto object = fields->objectValue()) {
        for (auto it = object->cbegin(); it != object->cend(); ++it) {
            if (const auto list = it->arrayValue())
                book.bySeries.insert(it.key(), readSpecs(*list));
        }
    } else if (const auto list = fields->arrayValue()) {
        book.shared = readSpecs(*list);
    }
    return book;
}

// A series without its own list uses shared, so a report that gave "fields" as one list answers
// the same names for every series.
QStringList FieldBook::fieldNames(const QString &series) const
{
    const auto it = bySeries.constFind(series);
    const QList<FieldSpec> &entries = it != bySeries.cend() ? *it : shared;
    QStringList names;
    names.reserve(entries.size());
    for (const FieldSpec &entry : entries)
        names.append(entry.name);
    return names;
}

// Looks in shared first, then through the series, and returns a copy of the first match. The
// series is not part of the question: if two series describe "amount" differently, the one whose
// key sorts first answers for both.
std::optional<FieldSpec> FieldBook::entry(const QString &name) const
{
    for (const FieldSpec &entry : shared) {
        if (entry.name == name)
            return entry;
    }
    if (bySeries.isEmpty())
        return std::nullopt;
    for (const QString &series : util::sortedKeys(bySeries)) {
        for (const FieldSpec &entry : bySeries[series]) {
            if (entry.name == name)
                return entry;
        }
    }
    return std::nullopt;
}

// The order decides. Fixed names come before the report's description, so "hour" described as
// "count" is still an hour of the day. The name rules at the end are case-sensitive: "refundPct"
// is a percentage when the report gives it no unit, "refundpct" has none.
std::optional<ReportUnit> FieldBook::unit(const QString &name) const
{
    if (name == u"weekday" || name == u"busiestWeekday")
        return ReportUnit::Weekday;
    if (name == u"hour" || name == u"busiestHour")
        return ReportUnit::HourOfDay;
    if (name == u"country")
        return ReportUnit::Country;
    if (const auto described = entry(name); described && described->unit)
        return described->unit;
    if (name.endsWith(u"Pct"))
        return ReportUnit::Percent;
    if (name.endsWith(u"Usd") || name.endsWith(u"Balance"))
        return ReportUnit::Usd;
    if (name.endsWith(u"Seconds"))
        return ReportUnit::Seconds;
    if (name.startsWith(u"median") && name.contains(u"Hours"))
        return ReportUnit::Hours;
    return std::nullopt;
}

QString ReportFormat::display(const JSONValue &value, const QString &field) const
{
    if (value.isNull())
        return QStringLiteral("-");
    return display(value, field, book.unit(field));
}

// The unit picks the formatter, provided the value has the kind that formatter takes. Otherwise
// the case breaks out to scalarText, so a money field holding the string "n/a" shows "n/a".
QString ReportFormat::display(
    const JSONValue &value, const QString &field, const std::optional<ReportUnit> &unit) const
{
    if (value.isNull())
        return QStringLiteral("-");
    const std::optional<double> number = value.doubleValue();
    const QString *const string = value.asString();
    if (unit) {
        switch (*unit) {
        case ReportUnit::Seconds:
            if (number)
                return duration(*number);
            break;
        case ReportUnit::Hours:
            // duration takes seconds: 1.5 hours become 5400, which it splits into 1 hour and 30
            // minutes.
            if (number)
                return duration(*number * 3600);
            break;
        case ReportUnit::Usd:
            if (number)
                return usd(*number);
            break;
        case ReportUnit::Percent:
            if (number)
                return percent(*number);
            break;
        case ReportUnit::Date:
            if (string)
                return dateTime(*string);
            break;
        case ReportUnit::Text:
            if (string)
                return label(*string, field);
            break;
        case ReportUnit::Weekday:
            if (number) {
                const auto day = util::integerPart(*number);
                return day ? weekday(*day) : reports::plainNumber(*number, locale);
            }
            break;
        case ReportUnit::HourOfDay:
            if (number) {
                const auto hour = util::integerPart(*number);
                return hour ? hourOfDay(*hour) : reports::plainNumber(*number, locale);
            }
            break;
        case ReportUnit::Country:
            if (string) {
                // An empty name means the code was not accepted or has no name; the code itself is
                // shown then.
                const QString name = reports::icu::regionName(locale, *string);
                return name.isEmpty() ? *string : name;
            }
            break;
        case ReportUnit::Count:
        case ReportUnit::Score:
            break;
        }
    }
    return reports::scalarText(value, locale);
}

// Shows at most two units and cuts off what is smaller: 90061 seconds are 1 day, 1 hour and 61
// seconds, of which the day and the hour are shown. Negative values, and those that round to zero
// such as 0.4, are written as zero seconds.
QString ReportFormat::duration(double seconds) const
{
    using reports::icu::DurationPart;
    using reports::icu::DurationUnit;
    if (!std::isfinite(seconds))
        return reports::plainNumber(seconds, locale);
    // The units follow the unrounded value, so 59.6 seconds stays in seconds.
    struct Pair {
        DurationUnit big;
        double bigSize;
        DurationUnit small;
        double smallSize;
    };
    std::optional<Pair> pair;
    if (seconds >= 86400)
        pair = Pair{DurationUnit::Day, 86400, DurationUnit::Hour, 3600};
    else if (seconds >= 3600)
        pair = Pair{DurationUnit::Hour, 3600, DurationUnit::Minute, 60};
    else if (seconds >= 60)
        pair = Pair{DurationUnit::Minute, 60, DurationUnit::Second, 1};
    // The units were chosen from the exact value but the amounts come from the rounded one, so
    // 3599.7 seconds count as 3600 and are shown as 60 minutes, not as 1 hour.
    const double rounded = std::max(0.0, std::round(seconds));
    if (rounded == 0) {
        const QString zero
            = reports::icu::duration(locale, {DurationPart{DurationUnit::Second, 0}});
        return zero.isEmpty() ? QStringLiteral("0s") : zero;
    }
    QList<DurationPart> parts;
    if (pair) {
        // For 5400 seconds, big is floor(5400 / 3600) = 1, the remainder is 1800 and small is
        // floor(1800 / 60) = 30. A zero amount is left out below, so 7200 seconds read as 2 hours
        // without minutes.
        const double big = std::floor(rounded / pair->bigSize);
        const double small = std::floor(std::fmod(rounded, pair->bigSize) / pair->smallSize);
        if (big > 0)
            parts.append({pair->big, big});
        if (small > 0)
            parts.append({pair->small, small});
    } else {
        parts.append({DurationUnit::Second, rounded});
    }
    const QString text = reports::icu::duration(locale, parts);
    return text.isEmpty() ? reports::plainNumber(seconds, locale) : text;
}

// Asks for two decimals even for whole amounts, unlike plainNumber.
QString ReportFormat::usd(double amount) const
{
    const QString text = reports::icu::currency(locale, amount, u"USD", 2);
    return text.isEmpty() ? reports::plainNumber(amount, locale) : text;
}

// The value is already in percent: 12.5 means 12.5 percent, not 1250. Whole values get no
// decimals, others two.
QString ReportFormat::percent(double value) const
{
    const QString text = reports::icu::percent(locale, value, value == std::round(value) ? 0 : 2);
    return text.isEmpty() ? reports::plainNumber(value, locale) : text;
}

// QLocale counts days as ISO does, 1 for Monday to 7 for Sunday, so the number goes in unchanged.
// Others, such as 0, are written as plain numbers.
QString ReportFormat::weekday(qint64 isoWeekday) const
{
    if (isoWeekday >= 1 && isoWeekday <= 7)
        return locale.dayName(int(isoWeekday), QLocale::LongFormat);
    return reports::plainNumber(double(isoWeekday), locale);
}

// Writes the hour as a range, so 14 runs from 14:00 to 15:00 in the locale's clock style. Numbers
// outside 0 to 23, and ICU failures, end as a plain number.
QString ReportFormat::hourOfDay(qint64 hour) const
{
    if (hour >= 0 && hour <= 22) {
        // The date is only a carrier. Building and formatting both in UTC keeps the hour from
        // shifting, as a zone offset or daylight saving could do.
        const QDateTime start(QDate(2026, 1, 5), QTime(int(hour), 0), QTimeZone::utc());
        const QString text
            = reports::icu::interval(locale, "j", start, start.addSecs(3600), QTimeZone::utc());
        if (!text.isEmpty())
            return text;
    } else if (hour == 23) {
        // The last hour ends on the next day, and an interval across days would name both
        // dates: an hour of the day has none, so its two ends are joined as times alone.
        const QDateTime start(QDate(2026, 1, 5), QTime(23, 0), QTimeZone::utc());
        const QString from = reports::icu::skeletonDate(locale, "j", start, QTimeZone::utc());
        const QString to
            = reports::icu::skeletonDate(locale, "j", start.addSecs(3600), QTimeZone::utc());
        const QString text = reports::icu::joinInterval(locale, from, to);
        if (!from.isEmpty() && !to.isEmpty() && !text.isEmpty())
            return text;
    }
    return reports::plainNumber(double(hour), locale);
}

// A full date-time is converted to timeZone. A text that fails there, for example
// "2026-01-05T14:30" without seconds and offset, goes to axisDay, which shows its first ten
// characters as a day with no zone conversion.
QString ReportFormat::dateTime(const QString &value) const
{
    if (value.size() > 10 && value.contains(u'T')) {
        if (const auto when = reports::readInternetDateTime(value)) {
            const QString text = reports::icu::skeletonDate(locale, "MMMdjmm", *when, timeZone);
            if (!text.isEmpty())
                return text;
        }
    }
    return reports::axisDay(value, locale);
}

// Translates the known values of a few fields, matched exactly, and yes and no under any field. A
// word counts for its own field: "open" is "Still open" as an outcome but stays "open" in a field
// without rules.
QString ReportFormat::label(const QString &value, const QString &field) const
{
    const bool handler = field == u"handler" || field == u"firstHandler";
    const bool outcome = field == u"outcome";
    const bool destination = field == u"destination";
    const bool channel = field == u"channel";
    if (handler) {
        if (value == u"ai")
            return text(QT_TRANSLATE_NOOP("reports", "AI"), locale);
        if (value == u"human")
            return text(QT_TRANSLATE_NOOP("reports", "A person"), locale);
        if (value == u"none")
            return text(QT_TRANSLATE_NOOP("reports", "No reply"), locale);
    }
    if (outcome) {
        if (value == u"resolved")
            return text(QT_TRANSLATE_NOOP("reports", "Resolved"), locale);
        if (value == u"expert")
            return text(QT_TRANSLATE_NOOP("reports", "Sent to an expert"), locale);
        if (value == u"open")
            return text(QT_TRANSLATE_NOOP("reports", "Still open"), locale);
        if (value == u"awarded")
            return text(QT_TRANSLATE_NOOP("reports", "Awarded"), locale);
        if (value == u"void" || value == u"voided")
            return text(QT_TRANSLATE_NOOP("reports", "Voided"), locale);
    }
    if (destination) {
        if (value == u"paid_out")
            return text(QT_TRANSLATE_NOOP("reports", "Paid out"), locale);
        if (value == u"reserved")
            return text(QT_TRANSLATE_NOOP("reports", "Reserved"), locale);
        if (value == u"unspent")
            return text(QT_TRANSLATE_NOOP("reports", "Unspent"), locale);
    }
    if ((destination || outcome) && value == u"refunded")
        return text(QT_TRANSLATE_NOOP("reports", "Refunded"), locale);
    if (channel) {
        if (value == u"widget")
            return text(QT_TRANSLATE_NOOP("reports", "Website widget"), locale);
        if (value == u"api")
            return QStringLiteral("API");
    }
    if (value == u"yes")
        return text(QT_TRANSLATE_NOOP("reports", "Yes"), locale);
    if (value == u"no")
        return text(QT_TRANSLATE_NOOP("reports", "No"), locale);
    // An unknown value of a field with rules is tidied, not translated: "in_review" becomes "In
    // review".
    if (channel || handler || outcome || destination) {
        QString words = value;
        words.replace(u'_', u' ');
        if (!words.isEmpty())
            words[0] = words[0].toUpper();
        return words;
    }
    return value;
}

namespace reports {

namespace {

// The texts one thread looked up for one locale, by the address of the English source text; the
// text itself is kept too, so a reused address never answers for another text.
struct ReportTextMemo {
    QLocale locale;
    QHash<const char *, std::pair<QByteArray, QString>> texts;
};

} // namespace

// Looks a text up once per thread and locale, then answers from the memo. The pointer serves as a
// key and is not read after the call, since the memo holds its own copy of the English text.
QString text(const char *english, const QLocale &locale)
{
    thread_local std::vector<ReportTextMemo> memos;
    ReportTextMemo *memo = nullptr;
    for (ReportTextMemo &candidate : memos) {
        if (candidate.locale == locale) {
            memo = &candidate;
            break;
        }
    }
    if (!memo) {
        // A ninth locale drops the other eight, which bounds the memory; their texts are looked up
        // again when needed. Clearing comes before push_back so that memo points to a live
        // element.
        if (memos.size() >= 8)
            memos.clear();
        memos.push_back(ReportTextMemo{locale, {}});
        memo = &memos.back();
    }
    if (const auto it = memo->texts.constFind(english);
        it != memo->texts.cend() && it->first == english)
        return it->second;
    QString translated = i18n::lookup(QStringLiteral("tolvane_core"), "reports", english, locale);
    if (memo->texts.size() >= 1024)
        memo->texts.clear();
    memo->texts.insert(english, {QByteArray(english), translated});
    return translated;
}

// Checks shape and calendar: hyphens in place, ASCII digits between them and a day that exists, so
// "2026-02-30" gives none. What follows the tenth character is not looked at.
std::optional<QDate> readWireDay(QStringView value)
{
    if (value.size() < 10)
        return std::nullopt;
    const QStringView day = value.first(10);
    auto digits = [&](qsizetype from, qsizetype count) -> int {
        int n = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = day[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    if (day[4] != u'-' || day[7] != u'-')
        return std::nullopt;
    const int year = digits(0, 4), month = digits(5, 2), dayOfMonth = digits(8, 2);
    if (year < 0 || month < 0 || dayOfMonth < 0)
        return std::nullopt;
    const QDate date(year, month, dayOfMonth);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The pattern demands seconds and an offset, so the result is one definite instant. It checks only
// the shape: a month 13 passes it and is caught by isValid.
std::optional<QDateTime> readInternetDateTime(const QString &value)
{
    thread_local const QRegularExpression form(QStringLiteral(
        R"(^\d{4}-\d{2}-\d{2}[Tt]\d{2}:\d{2}:\d{2}(\.\d+)?([Zz]|[+-]\d{2}:\d{2})$)"));
    if (!form.match(value).hasMatch())
        return std::nullopt;
    // The pattern allows a lower-case "t" and "z"; they are raised so the parser sees the usual
    // form.
    QDateTime when = QDateTime::fromString(value.toUpper(), Qt::ISODateWithMs);
    if (!when.isValid())
        return std::nullopt;
    return when;
}

// Each dereference relies on the kind just tested. Arrays recurse, so a null inside one shows as
// "-": [1, null] gives "1, -".
QString scalarText(const JSONValue &value, const QLocale &locale)
{
    switch (value.kind()) {
    case JSONValue::Kind::String:
        return *value.stringValue();
    case JSONValue::Kind::Number:
        return plainNumber(*value.doubleValue(), locale);
    case JSONValue::Kind::Bool:
        return *value.boolValue() ? text(QT_TRANSLATE_NOOP("reports", "Yes"), locale)
                                  : text(QT_TRANSLATE_NOOP("reports", "No"), locale);
    case JSONValue::Kind::Array: {
        QStringList parts;
        const JSONValue::Array elements = *value.arrayValue();
        for (const JSONValue &element : elements)
            parts.append(scalarText(element, locale));
        return parts.join(QStringLiteral(", "));
    }
    case JSONValue::Kind::Object:
        return {};
    case JSONValue::Kind::Null:
        break;
    }
    return QStringLiteral("-");
}

// The test is on the exact value, so 2.999 gets two decimals and reads 3.00 in an English locale,
// while 3 reads 3. QLocale writes the number when ICU gives nothing.
QString plainNumber(double value, const QLocale &locale)
{
    const int digits = value == std::round(value) ? 0 : 2;
    const QString text = reports::icu::decimal(locale, value, digits);
    return text.isEmpty() ? locale.toString(value, 'f', digits) : text;
}

QString axisDay(const QString &dayText, const QLocale &locale)
{
    if (dayText.size() >= 10) {
        if (const auto day = readWireDay(dayText)) {
            // Midnight UTC is formatted in UTC; a zone west of it would show the day before.
            const QString label = reports::icu::skeletonDate(
                locale, "dMMM", QDateTime(*day, QTime(0, 0), QTimeZone::utc()), QTimeZone::utc());
            if (!label.isEmpty())
                return label;
        }
    }
    return dayText;
}

} // namespace reports

} // namespace tolvane
