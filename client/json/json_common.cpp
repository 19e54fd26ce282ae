/*
 * Throws the shared decode failure and gives texts and numbers one meaning of equality, with
 * hashes that agree with it: whatever sameText calls equal, hashText hashes alike for one seed.
 */
#include "client/json/json_common.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QStringDecoder>

#include <cmath>

namespace tolvane::json {

void fail(const QString &reason)
{
    throw DecodeError{reason};
}

QString textFromUtf8(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringConverter::Utf8,
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

namespace {

// ASCII is its own canonical form. Only both texts being ASCII settles a comparison, though:
// some other characters compose to ASCII (U+212A KELVIN SIGN is "K").
bool jsonIsAscii(const QString &text)
{
    // OR-ing the units keeps every high bit seen, so one test at the end covers the whole text;
    // empty text counts as ASCII.
    char16_t seen = 0;
    for (const QChar c : text)
        seen |= c.unicode();
    return seen < 0x80;
}

} // namespace

bool sameText(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    if (jsonIsAscii(a) && jsonIsAscii(b))
        return false;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

size_t hashText(const QString &text, size_t seed)
{
    if (jsonIsAscii(text))
        return ::qHash(text, seed);
    return ::qHash(text.normalized(QString::NormalizationForm_C), seed);
}

size_t hashNumber(double value, size_t seed)
{
    return ::qHash(value == 0 ? 0.0 : value, seed);
}

std::optional<qint64> wholeDouble(double number)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // upper bound is exclusive because 2^63 is one past the largest qint64.
    if (!(number >= -limit && number < limit) || std::trunc(number) != number)
        return std::nullopt;
    return qint64(number);
}

} // namespace tolvane::json
