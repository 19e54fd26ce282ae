#pragma once

// Numbers from the service turned into ids, counts and money. The service sends them as JSON
// numbers or as numeric text; whatever cannot be held exactly enough (not a number, not finite,
// out of range) is unreadable, never a guess. "nan" and "inf" are never amounts.

#include "client/json/json_value.h"

#include <QtCore/QString>

#include <optional>

namespace tolvane::checked {

// A numeric text as the C library's strtod reads it in the "C" locale: not empty, no leading
// white space, consumed to its end (exponents included). Not finite counts as unreadable.
std::optional<double> numberFromText(const QString &text);

// A finite double truncated toward zero, when the result fits in a signed 64-bit integer.
std::optional<qint64> integerFrom(double value);

// A JSON number, or a JSON string holding a numeric text, as a finite double.
std::optional<double> number(const JSONValue &value);
// The same, truncated toward zero into a signed 64-bit integer.
std::optional<qint64> integer(const JSONValue &value);

// Sums and differences that report an overflow instead of wrapping.
std::optional<qint64> add(qint64 a, qint64 b);
std::optional<qint64> subtract(qint64 a, qint64 b);

} // namespace tolvane::checked
