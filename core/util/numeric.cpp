#include "core/util/numeric.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace tolvane::util {

namespace {

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

bool isLeadingSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r'
        || c == u'\0';
}

} // namespace

std::optional<double> readNumber(QStringView text)
{
    if (text.isEmpty() || isLeadingSpace(text.front().unicode()))
        return std::nullopt;
    // strtod reads only ASCII; anything else cannot be part of a number.
    for (QChar c : text) {
        if (c.unicode() >= 0x80 || c.unicode() == 0)
            return std::nullopt;
    }
    const QByteArray bytes = text.toLatin1();
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale());
    if (end != bytes.constData() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> readAmount(QStringView text)
{
    if (text.contains(QLatin1Char('x'), Qt::CaseInsensitive))
        return std::nullopt;
    const std::optional<double> number = readNumber(text);
    if (!number || !(*number > 0))
        return std::nullopt;
    return number;
}

double wholeCents(double amount)
{
    if (!std::isfinite(amount))
        return amount;
    const double rounded = std::round(amount * 100) / 100;
    // Past about 1e306 the multiplication overflows; such an amount has no cents to round.
    return std::isfinite(rounded) ? rounded : amount;
}

std::optional<double> readMoney(QStringView text, double cap)
{
    const std::optional<double> amount = readAmount(text);
    if (!amount)
        return std::nullopt;
    const double rounded = wholeCents(*amount);
    if (!(rounded >= 0.01) || !(rounded <= std::min(cap, moneyCeiling)))
        return std::nullopt;
    return rounded;
}

std::optional<qint64> integerPart(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double truncated = std::trunc(value);
    // 2^63 is exactly representable; every double below it converts without overflow.
    if (truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0)
        return std::nullopt;
    return qint64(truncated);
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

int compareCodePoints(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // Surrogates (supplementary characters) sort after U+E000..U+FFFF in code-point order.
        if (x >= 0xD800 && y >= 0xD800) {
            x = x >= 0xE000 ? char16_t(x - 0x800) : char16_t(x + 0x2000);
            y = y >= 0xE000 ? char16_t(y - 0x800) : char16_t(y + 0x2000);
        }
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool codePointLess(QStringView a, QStringView b)
{
    return compareCodePoints(a, b) < 0;
}

namespace {

bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

bool textLess(const QString &a, const QString &b)
{
    if (isAscii(a) && isAscii(b))
        return compareCodePoints(a, b) < 0;
    return compareCodePoints(a.normalized(QString::NormalizationForm_C),
               b.normalized(QString::NormalizationForm_C))
        < 0;
}

} // namespace tolvane::util
