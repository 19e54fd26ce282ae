/*
 * Finds the bytes of one value in JSON text and rewrites numbers as exact plain decimals, working
 * on the text so that no digit passes through a double. One recursive scanner does the grammar
 * work: it moves a single position forward, each rule leaving it just past what it accepted, and a
 * failed rule ends the whole scan. The same scan finds a value by key path, checks that a text is
 * JSON and checks a single number token. Quoting a number combines these steps: find its span,
 * spell it out, splice it back in as a string.
 */
#include "client/json/raw_number.h"

#include "client/json/json_common.h"

namespace tolvane::json {

namespace {

// Deeper than any reply the service sends; keeps the recursion bounded on hostile input.
constexpr int maxDepth = 512;
// Past the document reader's own limit, which then has the last word on depth.
constexpr int checkDepth = 1100;
// The longest plain decimal an exponent may spell out.
constexpr qsizetype maxDigits = 400;

// A scanner over JSON text that checks the grammar as it goes and follows one key path.
class Scanner {
public:
    Scanner(QByteArrayView text, const QList<QString> &keys, int depthLimit)
        : text_(text), keys_(keys), depthLimit_(depthLimit)
    { }

    // The span of the value at the key path, when the whole text is one well-formed value.
    std::optional<RawSpan> run()
    {
        skipSpace();
        std::optional<RawSpan> found;
        if (!value(0, true, found))
            return std::nullopt;
        skipSpace();
        if (pos_ != text_.size())
            return std::nullopt;
        return found;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    // The '\0' given at the end matches no character the grammar looks for, so callers need no
    // separate end check; a real NUL byte in the text is refused the same way.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

    void skipSpace()
    {
        while (!atEnd()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++pos_;
        }
    }

    bool literal(QByteArrayView word)
    {
        if (text_.sliced(pos_).startsWith(word)) {
            pos_ += word.size();
            return true;
        }
        return false;
    }

    // `onPath`: this value is the one keys_[0..depth) leads to. `found` receives the span of the
    // value at the whole path when it lies inside this one.
    bool value(int depth, bool onPath, std::optional<RawSpan> &found)
    {
        // The root is depth 0, so a limit of 512 admits 513 nested levels and refuses the next.
        if (depth > depthLimit_)
            return false;
        const qsizetype start = pos_;
        bool ok = false;
        switch (peek()) {
        case '{':
            ok = object(depth, onPath, found);
            break;
        case '[':
            ok = array(depth);
            break;
        case '"':
            ok = string(nullptr);
            break;
        case 't':
            ok = literal("true");
            break;
        case 'f':
            ok = literal("false");
            break;
        case 'n':
            ok = literal("null");
            break;
        default:
            ok = number();
            break;
        }
        if (ok && onPath && depth == keys_.size())
            found = RawSpan{start, pos_ - start};
        return ok;
    }

    bool object(int depth, bool onPath, std::optional<RawSpan> &found)
    {
        ++pos_; // '{'
        skipSpace();
        if (peek() == '}') {
            ++pos_;
            return true;
        }
        const bool seeking = onPath && depth < keys_.size();
        for (;;) {
            skipSpace();
            QString key;
            if (peek() != '"' || !string(seeking ? &key : nullptr))
                return false;
            skipSpace();
            if (peek() != ':')
                return false;
            ++pos_;
            skipSpace();
            // Compared unit for unit, unlike sameText: an equivalent spelling in other code points
            // is a different key here.
            const bool match = seeking && key == keys_.at(depth);
            std::optional<RawSpan> inner;
            // The walk goes on after a match, because the rest of the text must still be
            // well-formed and a later duplicate may take over. For the path a, b, the text
            // {"a":{"b":1},"a":2} ends with nothing found.
            if (!value(depth + 1, match, inner))
                return false;
            // A repeated key replaces what the earlier one led to, found or not.
            if (match)
                found = inner;
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == '}') {
                ++pos_;
                return true;
            }
            return false;
        }
    }

    bool array(int depth)
    {
        ++pos_; // '['
        skipSpace();
        if (peek() == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            skipSpace();
            std::optional<RawSpan> unused;
            if (!value(depth + 1, false, unused))
                return false;
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == ']') {
                ++pos_;
                return true;
            }
            return false;
        }
    }

    bool hex4(char16_t &unit)
    {
        if (pos_ + 4 > text_.size())
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(text_[pos_ + i]);
            if (digit < 0)
                return false;
            unit = char16_t(unit * 16 + digit);
        }
        pos_ += 4;
        return true;
    }

    // A string token; `out`, when given, receives its decoded text (keys are compared decoded, so
    // an escaped spelling of a key still matches).
    bool string(QString *out)
    {
        ++pos_; // '"'
        QByteArray raw;
        QString decoded;
        // Unescaped bytes pile up in raw and are decoded together, since one character can span
        // several UTF-8 bytes; an escape flushes them first to keep the order.
        auto flush = [&] {
            if (out && !raw.isEmpty())
                decoded += textFromUtf8(raw);
            raw.clear();
        };
        while (!atEnd()) {
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                flush();
                if (out)
                    *out = decoded;
                return true;
            }
            // The cast matters where char is signed: the bytes of a multi-byte character would be
            // negative there and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                if (out)
                    raw.append(c);
                ++pos_;
                continue;
            }
            ++pos_;
            if (atEnd())
                return false;
            const char e = text_[pos_++];
            char16_t unit = 0;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                unit = char16_t(e);
                break;
            case 'b':
                unit = u'\b';
                break;
            case 'f':
                unit = u'\f';
                break;
            case 'n':
                unit = u'\n';
                break;
            case 'r':
                unit = u'\r';
                break;
            case 't':
                unit = u'\t';
                break;
            case 'u':
                if (!hex4(unit))
                    return false;
                break;
            default:
                return false;
            }
            flush();
            if (out)
                decoded += QChar(unit);
        }
        return false;
    }

    bool digits()
    {
        const qsizetype start = pos_;
        while (!atEnd() && text_[pos_] >= '0' && text_[pos_] <= '9')
            ++pos_;
        return pos_ > start;
    }

    bool number()
    {
        if (peek() == '-')
            ++pos_;
        // A leading 0 stands alone: in 01 the scan stops after the 0, and the caller refuses the 1
        // left over.
        if (peek() == '0')
            ++pos_;
        else if (!digits())
            return false;
        if (peek() == '.') {
            ++pos_;
            if (!digits())
                return false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-')
                ++pos_;
            if (!digits())
                return false;
        }
        return true;
    }

    QByteArrayView text_;
    // A reference, so the list must outlive the scanner; the callers here build and run it in one
    // expression, which keeps even a temporary list alive.
    const QList<QString> &keys_;
    int depthLimit_;
    qsizetype pos_ = 0;
};

bool isNumberToken(QByteArrayView token)
{
    if (token.isEmpty())
        return false;
    const char first = token.front();
    return first == '-' || (first >= '0' && first <= '9');
}

} // namespace

std::optional<RawSpan> findRawValue(QByteArrayView document, const QList<QString> &keys)
{
    return Scanner(document, keys, maxDepth).run();
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The empty path makes the root the value sought, so a span comes back exactly when the text is
// well-formed and nested no deeper than checkDepth allows.
bool isJsonText(QByteArrayView text)
{
    return Scanner(text, {}, checkDepth).run().has_value();
}

std::optional<QString> exactDecimal(QByteArrayView token)
{
    // Check the token against the number grammar by scanning it as a whole document.
    const std::optional<RawSpan> all = findRawValue(token, {});
    // The scan accepts space around a value, so the length test is what refuses " 5";
    // isNumberToken refuses strings, literals and containers, which the scan takes too.
    if (!isNumberToken(token) || !all || all->length != token.size())
        return std::nullopt;
    const qsizetype e = std::max(token.indexOf('e'), token.indexOf('E'));
    if (e < 0)
        return QString::fromLatin1(token);

    const bool negative = token.front() == '-';
    const QByteArrayView mantissa = token.sliced(negative ? 1 : 0, e - (negative ? 1 : 0));
    const qsizetype point = mantissa.indexOf('.');
    const QByteArray intPart = (point < 0 ? mantissa : mantissa.first(point)).toByteArray();
    const QByteArray fracPart = point < 0 ? QByteArray() : mantissa.sliced(point + 1).toByteArray();

    QByteArrayView expText = token.sliced(e + 1);
    const bool expNegative = expText.startsWith('-');
    if (expText.startsWith('+') || expText.startsWith('-'))
        expText = expText.sliced(1);
    // Leading zeros go first so that only significant digits count: e0000005 is accepted. The cap
    // of six digits keeps the conversion and the sums after it far from overflow.
    while (expText.size() > 1 && expText.front() == '0')
        expText = expText.sliced(1);
    if (expText.size() > 6)
        return std::nullopt;
    const qsizetype shift = expText.toLongLong() * (expNegative ? -1 : 1);

    // The digits with the decimal point moved `shift` places to the right.
    const QByteArray allDigits = intPart + fracPart;
    // The point sits after pointAt digits. 1.25e1 gives digits 125 and pointAt 2, so 12.5; 1.5e-3
    // gives 15 and -2, so two zeros go in front: 0.0015; 1.5e3 gives 15 and 4, so two zeros go
    // behind: 1500.
    const qsizetype pointAt = intPart.size() + shift;
    // Checked before anything is built, so a short token such as 1e999999 can't ask for a million
    // zeros.
    if (pointAt > maxDigits || pointAt < -maxDigits)
        return std::nullopt;
    QByteArray whole;
    QByteArray fraction;
    if (pointAt <= 0) {
        fraction = QByteArray(-pointAt, '0') + allDigits;
    } else if (pointAt >= allDigits.size()) {
        whole = allDigits + QByteArray(pointAt - allDigits.size(), '0');
    } else {
        whole = allDigits.first(pointAt);
        fraction = allDigits.sliced(pointAt);
    }
    // Moving the point can leave zeros in front: 0.05e3 gives 0050, spelt 50 here. One digit is
    // kept so that zero stays 0.
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = "0";
    QByteArray out = negative ? QByteArray("-") : QByteArray();
    out += whole;
    if (!fraction.isEmpty())
        out += '.' + fraction;
    return QString::fromLatin1(out);
}

// Gives the document back unchanged when the path leads nowhere, the text is malformed, the value
// is no number or its exponent is refused. Otherwise {"a":1.5e2} with the path a becomes
// {"a":"150"}.
QByteArray quoteExactNumber(const QByteArray &document, const QList<QString> &keys)
{
    const std::optional<RawSpan> span = findRawValue(document, keys);
    if (!span)
        return document;
    const QByteArrayView token = QByteArrayView(document).sliced(span->offset, span->length);
    if (!isNumberToken(token))
        return document;
    const std::optional<QString> decimal = exactDecimal(token);
    if (!decimal)
        return document;
    QByteArray out = document;
    // The decimal holds only digits, a sign and a point, so it needs no escaping between the
    // quotes.
    out.replace(span->offset, span->length, '"' + decimal->toLatin1() + '"');
    return out;
}

} // namespace tolvane::json
