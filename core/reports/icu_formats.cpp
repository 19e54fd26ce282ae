/*
 * Writes numbers, durations, dates, intervals and region names through ICU. Making an ICU
 * formatter is costly, so each thread keeps a set per locale: a public function fetches the set
 * through icuFormatsFor, finds or builds the formatter it needs and returns a QString. Numbers and
 * durations also remember recent texts. Failures come back as an empty text for the caller to
 * replace, and a formatter that could not be made is not tried again while its entry is kept.
 */
#include "core/reports/icu_formats.h"

#include "core/util/icu_text.h"

#include <unicode/decimfmt.h>
#include <unicode/dtitvfmt.h>
#include <unicode/dtitvinf.h>
#include <unicode/dtptngen.h>
#include <unicode/listformatter.h>
#include <unicode/locid.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QtCore/QHash>

#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::reports::icu {

namespace {

using namespace ::icu;

enum class IcuNumberStyle { Decimal, Currency, Percent };

// A formatter made once; null when ICU could not make it (asked once, answered empty after).
template <typename F> struct IcuMade {
    std::unique_ptr<F> formatter;
    // Set before the attempt, so true with a null formatter means it failed.
    bool tried = false;
};

// The texts a formatter wrote last, by the value's bits: report columns repeat their values
// (counts, amounts, durations), and a copy of a QString is only a reference.
template <typename Key> class IcuTextMemo {
public:
    // A value has one possible slot, so a lookup costs one comparison, and two values that share a
    // slot keep replacing each other. The pointer holds until keep next writes that slot.
    const QString *find(const Key &key, size_t hash) const
    {
        const Entry &entry = entries_[hash % slotCount];
        return entry.used && entry.key == key ? &entry.text : nullptr;
    }
    // Needs the same hash as find, or the text lands where find will not look. The slot's old text
    // is overwritten, so the memo does not grow.
    const QString &keep(const Key &key, size_t hash, QString text)
    {
        Entry &entry = entries_[hash % slotCount];
        entry = Entry{key, std::move(text), true};
        return entry.text;
    }

private:
    static constexpr size_t slotCount = 512;
    struct Entry {
        Key key{};
        QString text;
        bool used = false;
    };
    std::vector<Entry> entries_ = std::vector<Entry>(slotCount);
};

// Hashing the bits, like the key, keeps 0.0 and -0.0 apart and lets a NaN match itself, which ==
// on doubles would not.
size_t icuMemoHash(double value)
{
    return ::qHash(std::bit_cast<quint64>(value), 0);
}

// One formatter per style, decimals and currency; currency is empty for the other two styles. The
// memo belongs to the entry, so its key needs the value alone.
struct IcuNumberEntry {
    IcuNumberStyle style;
    int fractionDigits;
    std::u16string currency;
    IcuMade<number::LocalizedNumberFormatter> made;
    IcuTextMemo<quint64> memo;
};

// The skeleton's pointer is stored, not its text, so it must outlive the entry, as string literals
// do. The zone is part of the key because it is set into the formatter. interval and date are
// filled separately, on first use.
struct IcuDatedEntry {
    const char *skeleton; // the callers' literals, compared by text
    QTimeZone zone;
    IcuMade<DateIntervalFormat> interval;
    IcuMade<SimpleDateFormat> date;
};

// Durations as a measure format writes them (narrow units joined as a list of units), from
// formatters made once: all but the last amount as whole numbers rounded down, the last one in
// the locale's decimal style.
struct IcuDurationKey {
    // -1 marks an unused place; 0 would mean a day, as icuUnitIndex counts.
    int units[2] = {-1, -1};
    quint64 amounts[2] = {0, 0};
    friend bool operator==(const IcuDurationKey &, const IcuDurationKey &) = default;
};

// leading and last are indexed by icuUnitIndex. ok is set once everything is built, so a build
// that stopped halfway is not used.
struct IcuDurationFormats {
    std::optional<number::LocalizedNumberFormatter> leading[4];
    std::optional<number::LocalizedNumberFormatter> last[4];
    std::unique_ptr<ListFormatter> list;
    IcuTextMemo<IcuDurationKey> memo;
    bool tried = false;
    bool ok = false;
};

// Everything one thread made for one locale. Report cells are formatted by the thousand, so a
// formatter is found by the locale and a few small values, never by building a text key.
struct IcuLocaleFormats {
    QLocale locale;
    ::icu::Locale icu;
    std::vector<IcuNumberEntry> numbers;
    std::vector<IcuDatedEntry> dated;
    IcuDurationFormats durations;
    std::optional<QString> intervalFallback; // the pattern joining two unrelated ends
    QHash<QString, QString> regions;
};

// The reference holds until a call on the same thread brings in a new locale while eight are kept,
// which drops them all. Callers therefore fetch it anew per call and do not store it.
IcuLocaleFormats &icuFormatsFor(const QLocale &locale)
{
    // Per thread: the pure report functions run on workers too, and ICU formatters are not
    // safe to share.
    thread_local std::vector<std::unique_ptr<IcuLocaleFormats>> localeSlots;
    thread_local IcuLocaleFormats *last = nullptr;
    if (last && last->locale == locale)
        return *last;
    for (const auto &slot : localeSlots) {
        if (slot->locale == locale) {
            last = slot.get();
            return *last;
        }
    }
    if (localeSlots.size() >= 8) {
        localeSlots.clear();
        // last would otherwise point at a freed set.
        last = nullptr;
    }
    auto made = std::make_unique<IcuLocaleFormats>();
    made->locale = locale;
    made->icu = icuLocale(locale);
    // Slots are held by pointer, so growing the vector leaves the sets in place and last stays
    // good.
    localeSlots.push_back(std::move(made));
    last = localeSlots.back().get();
    return *last;
}

// The reference is good until the next call for the same formats, as adding or clearing entries
// may move or destroy it. Both callers finish with it first.
IcuDatedEntry &icuDatedFor(IcuLocaleFormats &formats, const char *skeleton, const QTimeZone &zone)
{
    for (IcuDatedEntry &entry : formats.dated) {
        if (std::strcmp(entry.skeleton, skeleton) == 0 && entry.zone == zone)
            return entry;
    }
    if (formats.dated.size() >= 32)
        formats.dated.clear();
    formats.dated.push_back(IcuDatedEntry{skeleton, zone, {}, {}});
    return formats.dated.back();
}

// ICU calls do nothing once status holds an error, so one check at the end covers both. The
// temporary string may point into formatted, which must live through the conversion.
QString formatNumber(const number::LocalizedNumberFormatter &formatter, double value)
{
    UErrorCode status = U_ZERO_ERROR;
    const number::FormattedNumber formatted = formatter.formatDouble(value, status);
    const UnicodeString text = formatted.toTempString(status);
    return U_FAILURE(status) ? QString() : fromIcu(text);
}

// Null means the formatter could not be made. Otherwise the entry stays valid until a later call
// adds a number entry or drops the locale, so use it at once.
IcuNumberEntry *icuNumberFormatter(
    const QLocale &locale, IcuNumberStyle style, int fractionDigits, const char16_t *currency = u"")
{
    IcuLocaleFormats &formats = icuFormatsFor(locale);
    IcuNumberEntry *entry = nullptr;
    for (IcuNumberEntry &candidate : formats.numbers) {
        if (candidate.style == style && candidate.fractionDigits == fractionDigits
            && candidate.currency == currency) {
            entry = &candidate;
            break;
        }
    }
    if (!entry) {
        formats.numbers.push_back(IcuNumberEntry{style, fractionDigits, currency, {}});
        entry = &formats.numbers.back();
    }
    if (!entry->made.tried) {
        // Set before building, so a currency code ICU rejects is not tried again: later calls find
        // no formatter and return null.
        entry->made.tried = true;
        number::LocalizedNumberFormatter settings
            = number::NumberFormatter::withLocale(formats.icu)
                  .precision(number::Precision::fixedFraction(fractionDigits));
        switch (style) {
        case IcuNumberStyle::Decimal:
            break;
        case IcuNumberStyle::Percent:
            // This unit adds the percent sign and does not scale, so 12.5 is written as 12.5
            // percent, not 1250.
            settings = settings.unit(NoUnit::percent());
            break;
        case IcuNumberStyle::Currency: {
            UErrorCode status = U_ZERO_ERROR;
            const CurrencyUnit unit(currency, status);
            if (U_FAILURE(status))
                return nullptr;
            settings = settings.unit(unit);
            break;
        }
        }
        entry->made.formatter = std::make_unique<number::LocalizedNumberFormatter>(settings);
    }
    return entry->made.formatter ? entry : nullptr;
}

QString icuFormatWith(IcuNumberEntry *entry, double value)
{
    if (!entry)
        return {};
    const quint64 bits = std::bit_cast<quint64>(value);
    const size_t hash = icuMemoHash(value);
    if (const QString *known = entry->memo.find(bits, hash))
        return *known;
    QString text = formatNumber(*entry->made.formatter, value);
    // An empty text means failure and is not remembered.
    if (text.isEmpty())
        return text;
    return entry->memo.keep(bits, hash, std::move(text));
}

// Builds the formatters of all four units at once. As tried is set first, a failure at any step
// leaves ok false and later calls get null straight away.
IcuDurationFormats *icuDurationFormats(const QLocale &locale)
{
    IcuLocaleFormats &formats = icuFormatsFor(locale);
    IcuDurationFormats &durations = formats.durations;
    if (durations.tried)
        return durations.ok ? &durations : nullptr;
    durations.tried = true;

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<NumberFormat> plain(
        NumberFormat::createInstance(formats.icu, UNUM_DECIMAL, status));
    std::unique_ptr<NumberFormat> whole(
        NumberFormat::createInstance(formats.icu, UNUM_DECIMAL, status));
    if (U_FAILURE(status) || !plain || !whole)
        return nullptr;
    // toNumberFormatter belongs to DecimalFormat, while createInstance promises only a
    // NumberFormat, so another kind ends the attempt.
    auto *plainDecimal = dynamic_cast<DecimalFormat *>(plain.get());
    auto *wholeDecimal = dynamic_cast<DecimalFormat *>(whole.get());
    if (!plainDecimal || !wholeDecimal)
        return nullptr;
    // A leading amount must not round up, since the next part carries the rest: 1.9 hours before
    // minutes is written as 1.
    wholeDecimal->setMaximumFractionDigits(0);
    wholeDecimal->setRoundingMode(DecimalFormat::kRoundDown);
    // These pointers belong to plain and whole, so the loop below copies formatters out of them
    // before both are destroyed.
    const number::LocalizedNumberFormatter *plainNumbers = plainDecimal->toNumberFormatter(status);
    const number::LocalizedNumberFormatter *wholeNumbers = wholeDecimal->toNumberFormatter(status);
    if (U_FAILURE(status) || !plainNumbers || !wholeNumbers)
        return nullptr;
    // The order must match icuUnitIndex, which gives the position in leading and last.
    const MeasureUnit units[4] = {MeasureUnit::getDay(), MeasureUnit::getHour(),
        MeasureUnit::getMinute(), MeasureUnit::getSecond()};
    for (int i = 0; i < 4; ++i) {
        durations.leading[i] = wholeNumbers->unit(units[i]).unitWidth(UNUM_UNIT_WIDTH_NARROW);
        durations.last[i] = plainNumbers->unit(units[i]).unitWidth(UNUM_UNIT_WIDTH_NARROW);
    }
    durations.list.reset(ListFormatter::createInstance(
        formats.icu, ULISTFMT_TYPE_UNITS, ULISTFMT_WIDTH_NARROW, status));
    if (U_FAILURE(status) || !durations.list)
        return nullptr;
    durations.ok = true;
    return &durations;
}

int icuUnitIndex(DurationUnit unit)
{
    switch (unit) {
    case DurationUnit::Day:
        return 0;
    case DurationUnit::Hour:
        return 1;
    case DurationUnit::Minute:
        return 2;
    case DurationUnit::Second:
        break;
    }
    return 3;
}

} // namespace

// Writes the parts in the order given, without sorting or carrying. The final part uses last and
// those before it leading: 1 hour and 30 minutes take leading[1] and last[2].
QString duration(const QLocale &locale, const QList<DurationPart> &parts)
{
    if (parts.isEmpty())
        return {};
    IcuDurationFormats *formats = icuDurationFormats(locale);
    if (!formats)
        return {};
    // Two parts are all a report shows; longer lists are written each time.
    IcuDurationKey key;
    size_t hash = 0;
    const bool memoised = parts.size() <= 2;
    if (memoised) {
        for (qsizetype i = 0; i < parts.size(); ++i) {
            key.units[i] = icuUnitIndex(parts[i].unit);
            key.amounts[i] = std::bit_cast<quint64>(parts[i].amount);
            hash = ::qHash(key.amounts[i], ::qHash(key.units[i], hash));
        }
        if (const QString *known = formats->memo.find(key, hash))
            return *known;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::vector<UnicodeString> texts(size_t(parts.size()));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const int unit = icuUnitIndex(parts[i].unit);
        const number::LocalizedNumberFormatter &formatter
            = i + 1 == parts.size() ? *formats->last[unit] : *formats->leading[unit];
        texts[size_t(i)] = formatter.formatDouble(parts[i].amount, status).toString(status);
    }
    if (U_FAILURE(status))
        return {};
    QString text;
    if (texts.size() == 1) {
        text = fromIcu(texts.front());
    } else {
        UnicodeString out;
        formats->list->format(texts.data(), int32_t(texts.size()), out, status);
        if (U_FAILURE(status))
            return {};
        text = fromIcu(out);
    }
    // Comes after the failure checks, so a failed text is not remembered.
    if (memoised)
        formats->memo.keep(key, hash, text);
    return text;
}

QString decimal(const QLocale &locale, double value, int fractionDigits)
{
    return icuFormatWith(
        icuNumberFormatter(locale, IcuNumberStyle::Decimal, fractionDigits), value);
}

QString currency(const QLocale &locale, double amount, const char16_t *isoCode, int fractionDigits)
{
    return icuFormatWith(
        icuNumberFormatter(locale, IcuNumberStyle::Currency, fractionDigits, isoCode), amount);
}

QString percent(const QLocale &locale, double value, int fractionDigits)
{
    return icuFormatWith(
        icuNumberFormatter(locale, IcuNumberStyle::Percent, fractionDigits), value);
}

// The skeleton names the fields to show, and ICU chooses their order and how the ends are joined;
// "j" is the hour in the locale's own clock. An invalid end gives an empty text.
QString interval(const QLocale &locale, const char *skeleton, const QDateTime &from,
    const QDateTime &to, const QTimeZone &zone)
{
    if (!from.isValid() || !to.isValid())
        return {};
    IcuLocaleFormats &formats = icuFormatsFor(locale);
    IcuMade<DateIntervalFormat> &made = icuDatedFor(formats, skeleton, zone).interval;
    if (!made.tried) {
        made.tried = true;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<DateIntervalFormat> format(
            DateIntervalFormat::createInstance(UnicodeString(skeleton), formats.icu, status));
        if (U_FAILURE(status) || !format)
            return {};
        // The format takes ownership of the zone, hence release(). Without this call ICU would use
        // its default zone.
        format->adoptTimeZone(icuZone(zone).release());
        made.formatter = std::move(format);
    }
    if (!made.formatter)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const DateInterval range(UDate(from.toMSecsSinceEpoch()), UDate(to.toMSecsSinceEpoch()));
    UnicodeString out;
    FieldPosition position;
    made.formatter->format(&range, out, position, status);
    return U_FAILURE(status) ? QString() : fromIcu(out);
}

// Puts two finished texts into the locale's fallback pattern. With "{0} – {1}", first is 0 and
// second is 6, so the middle piece is mid(3, 3), which is " – ". A mark is three characters long,
// hence the + 3.
QString joinInterval(const QLocale &locale, const QString &from, const QString &to)
{
    IcuLocaleFormats &formats = icuFormatsFor(locale);
    if (!formats.intervalFallback) {
        UErrorCode status = U_ZERO_ERROR;
        const DateIntervalInfo info(formats.icu, status);
        UnicodeString pattern;
        if (U_SUCCESS(status))
            info.getFallbackIntervalPattern(pattern);
        // A failure is kept as an empty pattern, which the check below turns into an empty result.
        formats.intervalFallback = U_SUCCESS(status) ? fromIcu(pattern) : QString();
    }
    const QString &joined = *formats.intervalFallback;
    if (!joined.contains(QLatin1String("{0}")) || !joined.contains(QLatin1String("{1}")))
        return {};
    // Replace both places at once, so a "{1}" inside the first text stays as it is.
    const qsizetype first = joined.indexOf(QLatin1String("{0}"));
    const qsizetype second = joined.indexOf(QLatin1String("{1}"));
    if (first < second)
        return joined.left(first) + from + joined.mid(first + 3, second - first - 3) + to
            + joined.mid(second + 3);
    // For a pattern that puts the later end first, the same cut is made with the roles swapped.
    return joined.left(second) + to + joined.mid(second + 3, first - second - 3) + from
        + joined.mid(first + 3);
}

// A skeleton lists fields, not their order; the generator turns it into the locale's pattern,
// which SimpleDateFormat needs. The generator is dropped after use, the format is kept.
QString skeletonDate(
    const QLocale &locale, const char *skeleton, const QDateTime &when, const QTimeZone &zone)
{
    if (!when.isValid())
        return {};
    IcuLocaleFormats &formats = icuFormatsFor(locale);
    IcuMade<SimpleDateFormat> &made = icuDatedFor(formats, skeleton, zone).date;
    if (!made.tried) {
        made.tried = true;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<DateTimePatternGenerator> generator(
            DateTimePatternGenerator::createInstance(formats.icu, status));
        if (U_FAILURE(status))
            return {};
        const UnicodeString pattern = generator->getBestPattern(UnicodeString(skeleton), status);
        if (U_FAILURE(status))
            return {};
        auto format = std::make_unique<SimpleDateFormat>(pattern, formats.icu, status);
        if (U_FAILURE(status))
            return {};
        format->adoptTimeZone(icuZone(zone).release());
        made.formatter = std::move(format);
    }
    if (!made.formatter)
        return {};
    UnicodeString out;
    made.formatter->format(UDate(when.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

// "DE" and "419" pass the checks, while "de_DE" is too long and "d_" holds a wrong character. A
// refused code, or one without a name, gives an empty text.
QString regionName(const QLocale &locale, const QString &code)
{
    // Only a plain region code may reach the locale parser: "_" or "@" would change its meaning.
    if (code.size() < 2 || code.size() > 3)
        return {};
    for (QChar c : code) {
        if (c.unicode() >= 0x80 || !c.isLetterOrNumber())
            return {};
    }
    IcuLocaleFormats &formats = icuFormatsFor(locale);
    // Keyed by the code as given, so "de" and "DE" take an entry each. A stored empty result
    // counts as known too.
    if (const auto known = formats.regions.constFind(code); known != formats.regions.cend())
        return *known;
    const QString upper = code.toUpper();
    const ::icu::Locale region("", upper.toLatin1().constData());
    UnicodeString name;
    region.getDisplayCountry(formats.icu, name);
    QString result = fromIcu(name);
    // ICU answers the code itself when it has no name for it.
    if (result.isEmpty() || result == upper || result == code)
        result.clear();
    if (formats.regions.size() >= 1024)
        formats.regions.clear();
    formats.regions.insert(code, result);
    return result;
}

} // namespace tolvane::reports::icu
