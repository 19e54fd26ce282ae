#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>
#include <optional>

namespace tolvane::util {

// A text reads as a number only when it is not empty, does not begin with white space or NUL,
// and strtod in the "C" locale consumes all of it (whatever the process locale is). Infinity and
// not-a-number words are read by strtod but count as unreadable: nothing downstream can use them.
std::optional<double> readNumber(QStringView text);

// A typed amount of money: `readNumber`, and never hexadecimal (strtod reads "0x10" as 16; nobody
// types money so), and above zero. Anything else is no amount.
std::optional<double> readAmount(QStringView text);

// The most a member can type as one amount of money. Far above any real payment, and low enough
// that whole cents stay exact in a double.
inline constexpr double moneyCeiling = 1'000'000'000;

// Money a member types, as it is checked, shown and sent: `readAmount`, rounded to whole cents,
// then at least one cent and at most `cap` (never above `moneyCeiling`). "1e-7" rounds to nothing
// and "1e300" passes every ceiling: both are no amount. Anything else is no amount either.
std::optional<double> readMoney(QStringView text, double cap = moneyCeiling);

// An amount rounded to whole cents (half away from zero); a value that is not finite as it is.
double wholeCents(double amount);

// The integer part of a number (toward zero); absent when it is not finite or does not fit.
std::optional<qint64> integerPart(double value);

// Sums that stay within qint64: saturates instead of wrapping.
qint64 saturatingAdd(qint64 a, qint64 b);

// Order of texts: Unicode scalar values, case-sensitive. `textLess` compares the canonically
// composed forms (the order lists of people's texts use); `codePointLess` the texts as they are
// (the order of JSON keys).
int compareCodePoints(QStringView a, QStringView b);
bool codePointLess(QStringView a, QStringView b);
bool textLess(const QString &a, const QString &b);

// Keys sorted by code points (QMap sorts by UTF-16 code units, which differs past U+D7FF).
template <typename Map> QStringList sortedKeys(const Map &map)
{
    QStringList keys = map.keys();
    // Code-unit order equals code-point order unless a key holds U+D800 or above.
    const bool plain = std::all_of(keys.cbegin(), keys.cend(), [](const QString &key) {
        return std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() < 0xD800; });
    });
    if (plain)
        return keys;
    std::stable_sort(keys.begin(), keys.end(),
        [](const QString &a, const QString &b) { return codePointLess(a, b); });
    return keys;
}

} // namespace tolvane::util
