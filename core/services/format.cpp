/*
 * Timestamps pass through a strict hand-written parser that yields UTC times, which ICU then
 * writes as an age, a medium date or a date with a short time. The ICU writers come in pairs: an
 * outer function builds a key from the inputs and asks a per-thread cache, and the inner one runs
 * when the key is missing. Unreadable times become empty text and ICU failures fall back to
 * plainer text, so callers of the text functions handle no errors. Status and priority words are
 * looked up in the translation catalog, with title casing for unknown ones. Web links take a
 * separate path that checks scheme and host.
 */
#include "core/services/format.h"

#include "client/i18n/texts.h"
#include "core/util/icu_text.h"

#include <QtCore/QHash>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace tolvane {

namespace {

const QString formatCatalog = QStringLiteral("tolvane_core");

UDate icuDate(const QDateTime &time)
{
    // UDate is a double counting milliseconds since the epoch in UTC, so the value needs no
    // scaling or zone shift; the zone is applied by the formatter.
    return static_cast<UDate>(time.toMSecsSinceEpoch());
}

QString formatDateWithIcu(const QDateTime &time, const FormatEnv &env, bool withTime)
{
    const icu::Locale locale = icuLocale(env.locale, env.calendar);
    std::unique_ptr<icu::DateFormat> formatter(withTime
            ? icu::DateFormat::createDateTimeInstance(
                icu::DateFormat::kMedium, icu::DateFormat::kShort, locale)
            : icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
    // ICU's factory functions return null when they cannot build a formatter. Qt's short format
    // then stands in, with the time moved to the requested zone first, or to UTC when that zone is
    // invalid.
    if (!formatter) {
        const QDateTime local = time.toTimeZone(env.zone.isValid() ? env.zone : QTimeZone::utc());
        return withTime ? env.locale.toString(local, QLocale::ShortFormat)
                        : env.locale.toString(local.date(), QLocale::ShortFormat);
    }
    // The formatter takes ownership of the zone, hence release(). Without this call ICU would
    // write the time in its default zone instead of the one in `env`.
    formatter->adoptTimeZone(icuZone(env.zone).release());
    icu::UnicodeString out;
    formatter->format(icuDate(time), out);
    return fromIcu(out);
}

QString nowTextWithIcu(const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icuLocale(locale), status);
    icu::UnicodeString out;
    // One status runs through construction and formatting. A failed constructor skips the format
    // call, and a failure or an empty result in either step ends at the catalog's word below.
    if (U_SUCCESS(status))
        formatter.format(UDAT_DIRECTION_PLAIN, UDAT_ABSOLUTE_NOW, out, status);
    if (U_FAILURE(status) || out.isEmpty())
        return i18n::lookup(formatCatalog, "Format", "now");
    return fromIcu(out);
}

QString narrowUnitWithIcu(qint64 count, const icu::MeasureUnit &unit, const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = icu::number::NumberFormatter::withLocale(icuLocale(locale))
                                       .unit(unit)
                                       .unitWidth(UNUM_UNIT_WIDTH_NARROW)
                                       .formatInt(count, status)
                                       .toString(status);
    // The whole builder chain reports through the one status, so a single check is enough. On
    // failure the bare count is shown without its unit.
    if (U_FAILURE(status))
        return QString::number(count);
    return fromIcu(out);
}

// Screens show the same ages and dates again and again (a queue's rows, each card made anew), and
// ICU reads its locale's data to make each formatter, many times what a format costs: each thread
// keeps what it wrote, by everything ICU is given (`key`).
template <typename Write> QString remembered(const QString &key, Write write)
{
    // Being thread_local, the map needs no lock. Each caller passes its own lambda type, so each
    // gets its own instantiation and its own map: a key has to be unique within one caller, not
    // across all three.
    thread_local QHash<QString, QString> written;
    if (const auto known = written.constFind(key); known != written.cend())
        return *known;
    // The map is emptied whole at 512 entries, which bounds memory per thread without tracking age
    // of use. Results are returned by value, so clearing cannot invalidate text already handed
    // out.
    if (written.size() >= 512)
        written.clear();
    return written.insert(key, write()).value();
}

QString formatDate(const QDateTime &time, const FormatEnv &env, bool withTime)
{
    // Each input that changes the text must be part of the key, or a stale text would be returned
    // for a different request. For 2024-03-05T14:07:09Z with time, locale en_US, no calendar and
    // zone Europe/Berlin, the key is "1709647629000Ten_US@/Europe/Berlin". An invalid zone shares
    // the key of UTC.
    const QString key = QString::number(time.toMSecsSinceEpoch()) + (withTime ? u'T' : u'D')
        + env.locale.name() + u'@' + env.calendar + u'/'
        + QString::fromLatin1(env.zone.isValid() ? env.zone.id() : QByteArray("UTC"));
    return remembered(key, [&] { return formatDateWithIcu(time, env, withTime); });
}

QString nowText(const QLocale &locale)
{
    return remembered(locale.name(), [&] { return nowTextWithIcu(locale); });
}

QString narrowUnit(qint64 count, const icu::MeasureUnit &unit, const QLocale &locale)
{
    // The subtype keeps equal counts of different units apart: five minutes in German is
    // "5minute@de_DE", five hours "5hour@de_DE".
    return remembered(
        QString::number(count) + QString::fromLatin1(unit.getSubtype()) + u'@' + locale.name(),
        [&] { return narrowUnitWithIcu(count, unit, locale); });
}

// ---- the strict RFC 3339 reader ----------------------------------------------------------------

class Reader {
public:
    // Only a reference is kept, so the text must outlive the reader.
    explicit Reader(const QString &text) : text_(text) { }

    bool atEnd() const { return pos_ == text_.size(); }
    // At the end this gives the null character, which is neither a digit nor one of the separators
    // asked for, so the methods below fail on short input without reading past it.
    QChar peek() const { return atEnd() ? QChar() : text_.at(pos_); }

    // The position moves only on a match, so a caller can try one character after another at the
    // same place, as the offset's sign does.
    bool literal(char16_t c)
    {
        if (peek() != QChar(c))
            return false;
        ++pos_;
        return true;
    }

    // Exactly `width` ASCII digits.
    std::optional<int> digits(int width)
    {
        // A failure may leave some digits consumed; callers give up at once then and do not resume
        // from that position. The widest field read is four digits, so the value stays far inside
        // int.
        int value = 0;
        for (int i = 0; i < width; ++i) {
            const QChar c = peek();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
            ++pos_;
        }
        return value;
    }

    // One to nine digits of a fraction, as milliseconds (rounded down).
    std::optional<int> fraction()
    {
        int count = 0;
        int millis = 0;
        while (!atEnd() && peek() >= u'0' && peek() <= u'9') {
            // Digits after the third are consumed and counted but do not change the value: ".1239"
            // gives 123.
            if (count < 3)
                millis = millis * 10 + (peek().unicode() - u'0');
            ++count;
            ++pos_;
        }
        if (count == 0 || count > 9)
            return std::nullopt;
        // Short fractions are padded to thousandths: ".2" reads as 2 and becomes 200, ".25"
        // becomes 250.
        for (int i = count; i < 3; ++i)
            millis *= 10;
        return millis;
    }

private:
    const QString &text_;
    qsizetype pos_ = 0;
};

// The reader only moves forward, so the fields must be read in the order they are written. Syntax
// is checked along the way; the ranges of date and time wait until the whole text has been
// consumed.
std::optional<QDateTime> readDateTime(const QString &text)
{
    Reader in(text);
    const auto year = in.digits(4);
    if (!year || !in.literal(u'-'))
        return std::nullopt;
    const auto month = in.digits(2);
    if (!month || !in.literal(u'-'))
        return std::nullopt;
    const auto day = in.digits(2);
    if (!day || !in.literal(u'T'))
        return std::nullopt;
    const auto hour = in.digits(2);
    if (!hour || !in.literal(u':'))
        return std::nullopt;
    const auto minute = in.digits(2);
    if (!minute || !in.literal(u':'))
        return std::nullopt;
    const auto second = in.digits(2);
    if (!second)
        return std::nullopt;
    int millis = 0;
    if (in.literal(u'.')) {
        const auto fraction = in.fraction();
        if (!fraction)
            return std::nullopt;
        millis = *fraction;
    }
    int offsetSeconds = 0;
    // "Z" leaves the offset at zero. Otherwise a sign, two digits, a colon and two digits are
    // required, so "+0200" and a missing zone are both refused.
    if (!in.literal(u'Z')) {
        int sign = 0;
        if (in.literal(u'+'))
            sign = 1;
        else if (in.literal(u'-'))
            sign = -1;
        else
            return std::nullopt;
        const auto offsetHours = in.digits(2);
        if (!offsetHours || !in.literal(u':'))
            return std::nullopt;
        const auto offsetMinutes = in.digits(2);
        if (!offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59)
            return std::nullopt;
        // The sign covers hours and minutes together: "-05:30" gives -(5 * 3600 + 30 * 60) =
        // -19800.
        offsetSeconds = sign * (*offsetHours * 3600 + *offsetMinutes * 60);
    }
    // Trailing characters, even a single space, make the whole text unreadable.
    if (!in.atEnd())
        return std::nullopt;

    // QDate rejects days that do not exist, such as 30 February, and year 0. A leap second written
    // as 60 is refused as well.
    const QDate date(*year, *month, *day);
    if (!date.isValid() || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    // The written clock time is first labelled UTC, then the offset is subtracted to reach the
    // real instant: 14:07:09+02:00 becomes 14:07:09 minus 7200 seconds, 12:07:09 UTC.
    const QDateTime local(date, QTime(*hour, *minute, *second, millis), Qt::UTC);
    return local.addSecs(-offsetSeconds);
}

} // namespace

FormatEnv FormatEnv::current()
{
    return {QLocale(), QTimeZone::systemTimeZone(), QString()};
}

std::optional<QDateTime> Format::date(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return readDateTime(*text);
}

QString Format::relative(
    const std::optional<QString> &text, const QDateTime &now, const FormatEnv &env)
{
    const auto time = date(text);
    if (!time)
        return {};
    // The age is negative for a time ahead of `now`, which also passes the first test. Each later
    // limit is where the next unit starts, and integer division drops the remainder: 3,599,999 ms
    // is 59 minutes, 3,600,000 ms is one hour.
    const qint64 ageMs = time->msecsTo(now);
    if (ageMs < 60'000)
        return nowText(env.locale);
    if (ageMs < 3'600'000)
        return narrowUnit(ageMs / 60'000, icu::MeasureUnit::getMinute(), env.locale);
    if (ageMs < 86'400'000)
        return narrowUnit(ageMs / 3'600'000, icu::MeasureUnit::getHour(), env.locale);
    if (ageMs < 604'800'000)
        return narrowUnit(ageMs / 86'400'000, icu::MeasureUnit::getDay(), env.locale);
    return mediumDate(*time, env);
}

QString Format::full(const std::optional<QString> &text, const FormatEnv &env)
{
    const auto time = date(text);
    if (!time)
        return {};
    return formatDate(*time, env, true);
}

QString Format::mediumDate(const QDateTime &time, const FormatEnv &env)
{
    return formatDate(time, env, false);
}

QString Format::subject(const QString &subject)
{
    return subject.isEmpty() ? i18n::lookup(formatCatalog, "Format", "(no subject)") : subject;
}

QString Format::customer(const std::optional<QString> &name, const std::optional<QString> &email)
{
    if (name)
        return *name;
    if (email)
        return *email;
    return i18n::lookup(formatCatalog, "Format", "Unknown");
}

QString Format::status(const std::optional<QString> &status)
{
    // No status gives empty text, unlike a missing priority, which counts as normal. The
    // comparisons below are case-sensitive, so a differently cased word goes to `capitalized`
    // untranslated.
    if (!status)
        return {};
    const QString &s = *status;
    if (s == u"active")
        return i18n::lookup(formatCatalog, "Format", "Open");
    if (s == u"closed")
        return i18n::lookup(formatCatalog, "Format", "Closed");
    if (s == u"pending")
        return i18n::lookup(formatCatalog, "Format", "Pending");
    if (s == u"spam")
        return i18n::lookup(formatCatalog, "Format", "Spam");
    return capitalized(s);
}

QString Format::priority(const std::optional<QString> &priority)
{
    // Matching uses the lower-case copy, so "URGENT" is still translated. An unknown word is
    // capitalized from the text as given.
    const QString given = priority.value_or(QStringLiteral("normal"));
    const QString lower = given.toLower();
    if (lower == u"urgent")
        return i18n::lookup(formatCatalog, "Format", "Urgent");
    if (lower == u"high")
        return i18n::lookup(formatCatalog, "Format", "High");
    if (lower == u"normal")
        return i18n::lookup(formatCatalog, "Format", "Normal");
    if (lower == u"low")
        return i18n::lookup(formatCatalog, "Format", "Low");
    return capitalized(given);
}

QString Format::plan(const std::optional<QString> &plan)
{
    // An empty optional compares unequal to each word, so an absent plan and an unknown one both
    // end at "Free".
    if (plan == u"pro")
        return QStringLiteral("Pro");
    if (plan == u"team")
        return QStringLiteral("Team");
    if (plan == u"agency")
        return QStringLiteral("Agency");
    return QStringLiteral("Free");
}

QString Format::usd(double amount, const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::CurrencyUnit dollars(u"USD", status);
    icu::UnicodeString out;
    if (U_SUCCESS(status)) {
        // POSIX English writes "$ 110.00"; the "C" locale writes dollars as the rest of the
        // program does where no locale is known ("$110.00", as the replay's receipt).
        const icu::Locale where
            = locale.language() == QLocale::C ? icu::Locale("en_US") : icuLocale(locale);
        out = icu::number::NumberFormatter::withLocale(where)
                  .unit(dollars)
                  .formatDouble(amount, status)
                  .toString(status);
    }
    // Without ICU the amount gets a plain dollar sign and the shortest digits that read back as
    // the same double, with no fixed number of cents: 0.5 becomes "$0.5".
    if (U_FAILURE(status) || out.isEmpty())
        return u'$' + QString::number(amount, 'g', QLocale::FloatingPointShortest);
    return fromIcu(out);
}

namespace {

// Words end only at these: a hyphen, an underscore or an apostrophe stays inside its word.
bool formatWordSeparator(char32_t c)
{
    switch (c) {
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case 0x85:   // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        // This category includes the no-break space, so it ends a word too.
        return u_charType(UChar32(c)) == U_SPACE_SEPARATOR;
    }
}

} // namespace

QString Format::capitalized(const QString &text)
{
    const icu::UnicodeString source = toIcu(text);
    icu::UnicodeString out;
    int32_t start = 0;
    // Each pass takes one word, possibly empty, and then one separator. Separators are copied
    // unchanged, so leading, trailing and repeated spaces survive: "IN-REVIEW  now" becomes
    // "In-review  Now".
    while (start < source.length()) {
        int32_t end = start;
        // Stepping by code point keeps a surrogate pair together; stepping by UTF-16 unit could
        // test half a character.
        while (end < source.length() && !formatWordSeparator(char32_t(source.char32At(end))))
            end = source.moveIndex32(end, 1);
        if (end > start) {
            // The word alone, titled as one piece: its first cased letter upper (or title) case,
            // the rest lower case, whatever Unicode's word-break rules would say inside it.
            icu::UnicodeString word(source, start, end - start);
            word.toTitle(nullptr, icu::Locale::getRoot(), U_TITLECASE_WHOLE_STRING);
            out.append(word);
        }
        if (end < source.length()) {
            const int32_t next = source.moveIndex32(end, 1);
            out.append(source, end, next - end);
            // Moving past the separator is what guarantees progress when the word was empty.
            end = next;
        }
        start = end;
    }
    return fromIcu(out);
}

std::optional<QUrl> ExternalLink::web(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Strict mode refuses malformed text instead of repairing it, so the text is judged as it was
    // sent.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https" && scheme != u"http")
        return std::nullopt;
    // A valid web scheme can still lack a host, as in "https:page".
    if (url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace tolvane
