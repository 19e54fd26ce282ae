// The reply reader (straight from the bytes) against the document reader (the disk cache's, and
// the reply reader's when it refuses a text). On every input:
// - what the fast reader accepts, the document reader accepts with the same value, to a zero's
//   sign and every unit of a text, as a loose value and as a record;
// - what the fast reader refuses, the document reader refuses too, unless it is JSON the fast
//   reader is known to refuse: a lone surrogate escape (even in a member a later one replaces); a
//   number whose exponent has 19 digits or more, or that runs past a thousand characters; a whole
//   text that is one scalar the library misjudges at the top ("false" and two spaces), which the
//   fast reader reads inside an array. The document reader's value, written out again, then reads
//   alike in the fast reader (lone surrogates apart);
// - a reply read through the record machinery ends in a value or a DecodeError, nothing else.
// A difference aborts, which libFuzzer reports with the input.

#include "client/json/any_id.h"
#include "client/json/json_value.h"
#include "client/json/record.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

using namespace tolvane;

struct Probe {
    std::optional<qint64> id;
    std::optional<double> amount;
    std::optional<QString> name;
    std::optional<QList<double>> list;
    std::optional<QMap<QString, double>> map;
    std::optional<AnyID> any;

    static auto fields()
    {
        using namespace json;
        return std::tuple{optionalField("id", &Probe::id), optionalField("amount", &Probe::amount),
            optionalField("name", &Probe::name), optionalField("list", &Probe::list),
            optionalField("map", &Probe::map), optionalField("any", &Probe::any)};
    }
};

[[noreturn]] void differ(const char *what)
{
    std::fprintf(stderr, "the readers differ: %s\n", what);
    std::abort();
}

bool sameBits(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

bool identical(const JSONValue &a, const JSONValue &b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::Number:
        return sameBits(*a.doubleValue(), *b.doubleValue());
    case JSONValue::Kind::String:
        return *a.asString() == *b.asString();
    case JSONValue::Kind::Array: {
        const JSONValue::Array &x = *a.asArray();
        const JSONValue::Array &y = *b.asArray();
        return x.size() == y.size() && std::equal(x.cbegin(), x.cend(), y.cbegin(), identical);
    }
    case JSONValue::Kind::Object: {
        const JSONValue::Object &x = *a.asObject();
        const JSONValue::Object &y = *b.asObject();
        return x.keys() == y.keys() && std::equal(x.cbegin(), x.cend(), y.cbegin(), identical);
    }
    case JSONValue::Kind::Bool:
    case JSONValue::Kind::Null:
        return a == b;
    }
    return false;
}

bool loneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

bool holdsLoneSurrogate(const JSONValue &value)
{
    if (const QString *text = value.asString())
        return loneSurrogate(*text);
    if (const JSONValue::Array *array = value.asArray())
        return std::any_of(array->cbegin(), array->cend(), holdsLoneSurrogate);
    if (const JSONValue::Object *object = value.asObject()) {
        for (auto it = object->cbegin(); it != object->cend(); ++it) {
            if (loneSurrogate(it.key()) || holdsLoneSurrogate(it.value()))
                return true;
        }
    }
    return false;
}

// Whether the text escapes a lone surrogate anywhere, also in a member a later one of the same key
// replaces.
bool escapesLoneSurrogate(QByteArrayView text)
{
    const auto unit = [&](qsizetype at) -> int {
        if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
            return -1;
        bool ok = false;
        const int value = QByteArrayView(text.data() + at + 2, 4).toInt(&ok, 16);
        return ok ? value : -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\')
            continue;
        const int first = unit(i);
        if (first < 0) {
            ++i; // another escape: skip what it escapes
            continue;
        }
        const int second = unit(i + 6);
        if (QChar::isHighSurrogate(char32_t(first)) && second >= 0
            && QChar::isLowSurrogate(char32_t(second))) {
            i += 11;
            continue;
        }
        if (QChar::isSurrogate(char32_t(first)))
            return true;
        i += 5;
    }
    return false;
}

// Whether a number token outside the texts is spelled as the fast reader refuses to read.
bool spelledPastTheFastReader(QByteArrayView text)
{
    bool inText = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
            continue;
        }
        if (c == '"') {
            inText = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9'))
            continue;
        qsizetype end = i;
        qsizetype exponentDigits = -1;
        for (; end < text.size(); ++end) {
            const char d = text[end];
            if (d == 'e' || d == 'E')
                exponentDigits = 0;
            else if (d >= '0' && d <= '9' && exponentDigits >= 0)
                ++exponentDigits;
            else if (!(d >= '0' && d <= '9') && d != '-' && d != '+' && d != '.')
                break;
        }
        if (exponentDigits >= 19 || end - i > 1000)
            return true;
        i = end - 1;
    }
    return false;
}

template <typename T> std::optional<T> attempt(auto read)
{
    try {
        return read();
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

bool sameDoubles(const QList<double> &a, const QList<double> &b)
{
    return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin(), sameBits);
}

bool sameProbe(const Probe &a, const Probe &b)
{
    const auto sameMap = [](const QMap<QString, double> &x, const QMap<QString, double> &y) {
        return x.keys() == y.keys() && sameDoubles(x.values(), y.values());
    };
    return a.id == b.id && a.amount.has_value() == b.amount.has_value()
        && (!a.amount || sameBits(*a.amount, *b.amount)) && a.name == b.name
        && a.list.has_value() == b.list.has_value() && (!a.list || sameDoubles(*a.list, *b.list))
        && a.map.has_value() == b.map.has_value() && (!a.map || sameMap(*a.map, *b.map))
        && a.any == b.any;
}

} // namespace

namespace {

// The fast reader alone, without the document reader behind it.
std::optional<JSONValue> readFast(const QByteArray &bytes)
{
    std::optional<JSONValue> out;
    const bool read = attempt<bool>([&] {
        return json::detail::readBytes(bytes, &out, [](void *context, json::ByteValue &root) {
            static_cast<std::optional<JSONValue> *>(context)->emplace(root.toJSONValue());
        });
    }).value_or(false);
    return read ? out : std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const std::optional<JSONValue> fast = readFast(bytes);
    const std::optional<JSONValue> document
        = attempt<JSONValue>([&] { return JSONValue::fromJson(json::parse(bytes)); });

    if (fast) {
        if (!document)
            differ("only the reply reader accepts the text");
        if (!identical(*fast, *document))
            differ("the readers read different values");
    } else if (document) {
        const bool lone = holdsLoneSurrogate(*document);
        const auto wrapped = [&] {
            const std::optional<JSONValue> inArray = readFast("[" + bytes + "]");
            return inArray && identical(*inArray, JSONValue::array({*document}));
        };
        if (!escapesLoneSurrogate(bytes) && !spelledPastTheFastReader(bytes) && !wrapped())
            differ("only the document reader accepts the text");
        if (!lone) {
            const std::optional<JSONValue> again = readFast(json::serialize(document->toJson()));
            if (!again || !identical(*again, *document))
                differ("the document reader's value, written out, reads otherwise");
        }
    }

    // Through the record machinery, typed fields included: a reply and the cache read alike.
    const auto fromReply = attempt<Probe>([&] { return json::decodeBytes<Probe>(bytes); });
    const auto fromCache = attempt<Probe>([&] { return json::decode<Probe>(json::parse(bytes)); });
    if (fromReply.has_value() != fromCache.has_value())
        differ("a record reads from one reader only");
    if (fromReply && !sameProbe(*fromReply, *fromCache))
        differ("a record reads differently");
    return 0;
}
