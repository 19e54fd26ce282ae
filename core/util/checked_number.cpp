/*
 * Reads a JSON value as a finite double, then optionally as a whole number, with an empty optional
 * passed up from whichever step fails.
 */
#include "core/util/checked_number.h"

#include "core/util/numeric.h"

#include <cmath>

namespace tolvane::checked {

// One reading of numeric text and one integer conversion serve the whole core.
std::optional<double> numberFromText(const QString &text)
{
    return util::readNumber(text);
}

std::optional<qint64> integerFrom(double value)
{
    return util::integerPart(value);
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
    // Text and numbers share this path, so "-12.9" and -12.9 both give -12.
    const auto read = number(value);
    return read ? integerFrom(*read) : std::nullopt;
}

std::optional<qint64> add(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // The builtin returns true on overflow and leaves the wrapped sum behind, so it must be
    // discarded.
    if (__builtin_add_overflow(a, b, &sum))
        return std::nullopt;
    return sum;
}

std::optional<qint64> subtract(qint64 a, qint64 b)
{
    qint64 difference = 0;
    // Not add(a, -b): negating the minimum overflows, though -1 minus the minimum fits exactly.
    if (__builtin_sub_overflow(a, b, &difference))
        return std::nullopt;
    return difference;
}

} // namespace tolvane::checked
