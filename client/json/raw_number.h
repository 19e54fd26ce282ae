#pragma once

// Numbers that must stay exact. QJsonDocument keeps only a double, so an amount that must reach
// the user digit for digit is taken from the reply's own text before the document is parsed.
// The same scanner checks a text's grammar before QJsonDocument, which is laxer, reads it.

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace tolvane::json {

// Where the value at `keys` (object keys from the top of the document) sits in the JSON text:
// its first byte and its length, whitespace excluded. Absent when the text is not JSON, when a
// key on the way is missing or a value on the way is not an object. Of repeated keys the last
// one counts, as it does for the document parser.
struct RawSpan {
    qsizetype offset = 0;
    qsizetype length = 0;
};
std::optional<RawSpan> findRawValue(QByteArrayView document, const QList<QString> &keys);

// Whether the text is one JSON value and nothing else, by the grammar alone: no leading or
// trailing "." in a number, only the escapes JSON has, no raw control character inside quotes.
// UTF-8 is not checked here, and nesting only past the document reader's own limit.
bool isJsonText(QByteArrayView text);

// The value of one hexadecimal digit of a \u escape, either case; -1 for any other character.
int hexDigit(char c);

// A JSON number token as plain decimal text, exactly: "10.000123" and "1.50" are kept as written,
// an exponent is worked into the digits ("1.5e3" gives "1500", "2E-3" gives "0.002"). Absent for
// anything that is not a JSON number token, and for an exponent that would spell out more than a
// few hundred digits.
std::optional<QString> exactDecimal(QByteArrayView numberToken);

// The document with the number at `keys` turned into a JSON string holding its exact decimal
// text, so that the parser hands it over as text. Anything else at `keys` (a string, null, a
// missing key) and a document that is not JSON come back unchanged.
QByteArray quoteExactNumber(const QByteArray &document, const QList<QString> &keys);

} // namespace tolvane::json
