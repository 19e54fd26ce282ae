/*
 * Turns texts, doubles and JSON values into finite numbers or nothing, and adds and subtracts
 * 64-bit integers without wrapping. `integer` reads its value through `number` and then
 * `integerFrom`, so a JSON integer passes through a double on the way and may be rounded beyond
 * 2^53. An absent result is the one signal for unreadable or out-of-range input.
 */
#include "core/stores/checked_number.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace tolvane::checked {

namespace {

// strtod follows the process's numeric locale, which a desktop program sets from the user's
// settings; the service's numbers always use the C notation.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

std::optional<double> numberFromText(const QString &text)
{
    // strtod skips leading white space by itself, so " 5" has to be turned away here; "5 " fails
    // the end test below.
    if (text.isEmpty() || text.front().isSpace())
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    const char *begin = bytes.constData();
    char *end = nullptr;
    const double value = strtod_l(begin, &end, cLocale());
    // "12abc" stops after two of its five bytes; "1e999" and "nan" are read to the end but are not
    // finite.
    if (end != begin + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> integerFrom(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    // 2^63 is exact as a double; the range is [-2^63, 2^63).
    constexpr double limit = 9223372036854775808.0;
    if (whole < -limit || whole >= limit)
        return std::nullopt;
    return static_cast<qint64>(whole);
}

std::optional<double> number(const JSONValue &value)
{
    if (const auto number = value.doubleValue())
        return std::isfinite(*number) ? std::optional(*number) : std::nullopt;
    if (const auto text = value.stringValue())
        return numberFromText(*text);
    return std::nullopt;
}

std::optional<qint64> integer(const JSONValue &value)
{
    const auto read = number(value);
    return read ? integerFrom(*read) : std::nullopt;
}

std::optional<qint64> add(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return std::nullopt;
    return sum;
}

std::optional<qint64> subtract(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return std::nullopt;
    return difference;
}

} // namespace tolvane::checked
