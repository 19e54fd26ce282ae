#include "client/json/byte_reader.h"

#include "client/json/json_common.h"
#include "client/json/json_value.h"
#include "client/json/raw_number.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tolvane::json {

namespace od = simdjson::ondemand;

static_assert(readPadding == qsizetype(simdjson::SIMDJSON_PADDING));

namespace {

// The text is not JSON as the fast reader sees it. Never a DecodeError: a lenient reader that
// forgives a malformed value must not forgive a malformed document.
struct ByteSyntaxError {
    simdjson::error_code code;
};

// Containers nested deeper than this are left to the document reader, which refuses them; it
// also bounds the recursion below.
constexpr int byteMaxDepth = 1024;

// Arrays this near the top are counted before they are read.
constexpr int byteCountDepth = 4;

// A parser keeps the buffers it grew; one this large is let go after use.
constexpr size_t byteParserKeep = 8u << 20;

[[noreturn]] void byteRefuse(simdjson::error_code code)
{
    throw ByteSyntaxError{code};
}

std::string_view byteTake(std::string_view token)
{
    return token;
}

template <typename T> T byteTake(simdjson::simdjson_result<T> &&result)
{
    T value{};
    if (const simdjson::error_code error = std::move(result).get(value))
        byteRefuse(error);
    return value;
}

bool byteIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A scalar's token without the white space that follows it.
std::string_view byteTrimmed(std::string_view token)
{
    while (!token.empty() && byteIsSpace(token.back()))
        token.remove_suffix(1);
    return token;
}

// The text between a string's quotes with its escapes resolved as the document reader resolves
// them: each \u escape is the one UTF-16 unit it names, so a lone surrogate (which the library
// refuses, and a reply of pasted text carries) is kept as it stands rather than sending the whole
// reply to the far slower document reader; the runs between are UTF-8 the library checked. A
// malformed escape refuses the text.
QString byteUnescaped(std::string_view inner)
{
    QString text;
    text.reserve(qsizetype(inner.size()));
    size_t at = 0;
    while (at < inner.size()) {
        const size_t escape = std::min(inner.find('\\', at), inner.size());
        const std::string_view run = inner.substr(at, escape - at);
        if (std::all_of(run.cbegin(), run.cend(), [](char c) { return uchar(c) < 0x80; }))
            text.append(QLatin1StringView(run.data(), qsizetype(run.size())));
        else
            text.append(textFromUtf8(QByteArrayView(run.data(), qsizetype(run.size()))));
        if (escape == inner.size())
            break;
        if (escape + 1 == inner.size())
            byteRefuse(simdjson::STRING_ERROR);
        at = escape + 2;
        const char kind = inner[escape + 1];
        if (kind != 'u') {
            // The escapes of one character, and the character each stands for.
            static constexpr std::pair<char, char16_t> single[] = {{'"', u'"'}, {'\\', u'\\'},
                {'/', u'/'}, {'b', u'\b'}, {'f', u'\f'}, {'n', u'\n'}, {'r', u'\r'}, {'t', u'\t'}};
            const auto *found = std::find_if(std::cbegin(single), std::cend(single),
                [kind](const auto &each) { return each.first == kind; });
            if (found == std::cend(single))
                byteRefuse(simdjson::STRING_ERROR);
            text.append(QChar(found->second));
            continue;
        }
        if (inner.size() - at < 4)
            byteRefuse(simdjson::STRING_ERROR);
        char16_t unit = 0;
        for (size_t i = 0; i < 4; ++i) {
            const int digit = hexDigit(inner[at + i]);
            if (digit < 0)
                byteRefuse(simdjson::STRING_ERROR);
            unit = char16_t(unit * 16 + digit);
        }
        text.append(QChar(unit));
        at += 4;
    }
    return text;
}

// A literal's token is the literal and nothing more. The library's own check misses a text that
// is a whole literal followed by something else: "false" and a NUL, "null@" and a line break.
template <typename Node>
void byteCheckAtom(Node &node, std::string_view one, std::string_view other)
{
    const std::string_view token = byteTrimmed(byteTake(node.raw_json_token()));
    if (token != one && token != other)
        byteRefuse(simdjson::INCORRECT_TYPE);
}

bool byteIsIntegerToken(std::string_view token)
{
    return token.find_first_of(".eE") == std::string_view::npos;
}

// A decimal integer token ("-12", no fraction or exponent) read exactly; none beyond int64.
std::optional<qint64> byteExactInteger(std::string_view digits)
{
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const quint64 digit = quint64(c - '0');
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative)
        return value == 0 ? 0 : qint64(0 - value);
    return qint64(value);
}

// An integer token within int64, read by the library. Checked against the token when it is the
// whole text: there the library drops the last digit of "-92233720368547758070" and reads a
// smaller number. False for anything else; the value can then be read again.
template <typename Node> bool byteInteger(Node &node, int64_t &whole)
{
    if (node.get_int64().get(whole))
        return false;
    if constexpr (std::is_same_v<Node, od::document>) {
        const auto exact = byteExactInteger(byteTrimmed(byteTake(node.raw_json_token())));
        return exact && *exact == whole;
    }
    return true;
}

bool byteHasNonZeroDigit(std::string_view token)
{
    for (const char c : token) {
        if (c == 'e' || c == 'E')
            return false;
        if (c >= '1' && c <= '9')
            return true;
    }
    return false;
}

// Short texts repeat across the records of one reply (statuses, sources, times, names): within
// one read, equal ones share one QString rather than each allocating its own. A direct-mapped
// table: a collision only costs the sharing.
class ByteTextShare {
public:
    QString text(std::string_view bytes)
    {
        const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
        if (bytes.size() > maxShared)
            return textFromUtf8(view);
        const size_t slot = ::qHash(view, 0) & (slotCount - 1);
        Entry &entry = entries_[slot];
        if (entry.used && entry.bytes == bytes)
            return entry.text;
        if (!entry.used)
            touched_.push_back(slot);
        entry.used = true;
        entry.bytes = bytes; // the text being read outlives the read
        entry.text = textFromUtf8(view);
        return entry.text;
    }
    // Called after each read: nothing of a read outlives it here.
    void clear()
    {
        for (const size_t slot : touched_)
            entries_[slot] = Entry{};
        touched_.clear();
    }

private:
    static constexpr size_t maxShared = 48;
    static constexpr size_t slotCount = 1024;
    struct Entry {
        std::string_view bytes;
        QString text;
        bool used = false;
    };
    std::unique_ptr<Entry[]> entries_ = std::make_unique<Entry[]>(slotCount);
    std::vector<size_t> touched_;
};

// One parser, one padded buffer and one text share per thread, reused; a nested read on the
// same thread gets its own.
struct ByteParserSlot {
    std::unique_ptr<od::parser> parser;
    std::unique_ptr<char[]> buffer;
    size_t bufferSize = 0;
    std::unique_ptr<ByteTextShare> share;
    bool busy = false;
};

class ByteParserLease {
public:
    ByteParserLease()
    {
        thread_local ByteParserSlot slot;
        slot_ = slot.busy ? &own_ : &slot;
        slot_->busy = true;
        if (!slot_->parser)
            slot_->parser = std::make_unique<od::parser>();
        if (!slot_->share)
            slot_->share = std::make_unique<ByteTextShare>();
    }
    ~ByteParserLease()
    {
        slot_->share->clear();
        if (slot_->parser->capacity() > byteParserKeep)
            slot_->parser.reset();
        if (slot_->bufferSize > byteParserKeep) {
            slot_->buffer.reset();
            slot_->bufferSize = 0;
        }
        slot_->busy = false;
    }
    ByteParserLease(const ByteParserLease &) = delete;
    ByteParserLease &operator=(const ByteParserLease &) = delete;

    od::parser &parser() { return *slot_->parser; }
    ByteTextShare &share() { return *slot_->share; }

    // The bytes copied into a buffer with room after them.
    const char *padded(const QByteArray &bytes)
    {
        const size_t needed = size_t(bytes.size() + readPadding);
        if (slot_->bufferSize < needed) {
            slot_->buffer.reset(new char[needed]);
            slot_->bufferSize = needed;
        }
        std::memcpy(slot_->buffer.get(), bytes.constData(), size_t(bytes.size()));
        std::memset(slot_->buffer.get() + bytes.size(), 0, size_t(readPadding));
        return slot_->buffer.get();
    }

private:
    ByteParserSlot own_;
    ByteParserSlot *slot_ = nullptr;
};

} // namespace

// The parser-side half of ByteValue: the node is an od::document at the root, else an od::value.
struct ByteValueAccess {
    template <typename F> static decltype(auto) with(ByteValue &value, F &&f)
    {
        if (value.root_)
            return f(*static_cast<od::document *>(value.node_));
        return f(*static_cast<od::value *>(value.node_));
    }
    static ByteValue make(void *node, ByteTextShare &share, int depth)
    {
        return ByteValue(node, &share, true, depth);
    }
    static ByteTextShare &share(ByteValue &value)
    {
        return *static_cast<ByteTextShare *>(value.read_);
    }
    static void finish(ByteValue &value) { value.done_ = true; }
    static int depth(const ByteValue &value) { return value.depth_; }
};

ByteValue::ByteValue(void *node, void *read, bool root, int depth)
    : node_(node), read_(read), depth_(depth), root_(root)
{
    const od::json_type type
        = ByteValueAccess::with(*this, [](auto &n) { return byteTake(n.type()); });
    switch (type) {
    case od::json_type::array:
        type_ = Type::Array;
        break;
    case od::json_type::object:
        type_ = Type::Object;
        break;
    case od::json_type::number:
        type_ = Type::Number;
        break;
    case od::json_type::string:
        type_ = Type::String;
        break;
    case od::json_type::boolean:
        type_ = Type::Bool;
        break;
    case od::json_type::null:
        type_ = Type::Null;
        break;
    }
}

QString ByteValue::describe() const
{
    switch (type_) {
    case Type::Null:
        return QStringLiteral("null");
    case Type::Bool:
        return QStringLiteral("a boolean");
    case Type::Number:
        return QStringLiteral("a number");
    case Type::String:
        return QStringLiteral("a string");
    case Type::Array:
        return QStringLiteral("an array");
    case Type::Object:
        return QStringLiteral("an object");
    }
    return QStringLiteral("nothing");
}

void ByteValue::mismatch(const QString &expected)
{
    const QString found = describe();
    skip();
    fail(expected + QStringLiteral(", found ") + found);
}

QString ByteValue::string()
{
    if (type_ != Type::String || done_)
        mismatch(QStringLiteral("expected a string"));
    done_ = true;
    ByteTextShare &share = ByteValueAccess::share(*this);
    return ByteValueAccess::with(*this, [&](auto &n) {
        // Most texts hold no escape: they are taken from the reply's bytes as they stand.
        const std::string_view token = byteTrimmed(byteTake(n.raw_json_token()));
        if (token.size() >= 2 && token.back() == '"') {
            const std::string_view inner = token.substr(1, token.size() - 2);
            if (inner.find('\\') == std::string_view::npos) {
                byteTake(n.get_raw_json_string());
                return share.text(inner);
            }
            // The library resolves escapes fastest but refuses a lone surrogate's: the text is
            // read all the same, and its escapes are resolved here.
            std::string_view resolved;
            if (!n.get_string().get(resolved))
                return share.text(resolved);
            return byteUnescaped(inner);
        }
        return share.text(byteTake(n.get_string()));
    });
}

bool ByteValue::boolean()
{
    if (type_ != Type::Bool || done_)
        mismatch(QStringLiteral("expected true or false"));
    done_ = true;
    return ByteValueAccess::with(*this, [](auto &n) {
        byteCheckAtom(n, "true", "false");
        return byteTake(n.get_bool());
    });
}

double ByteValue::readNumber()
{
    done_ = true;
    return ByteValueAccess::with(*this, [](auto &n) {
        int64_t whole = 0;
        if (byteInteger(n, whole))
            return double(whole);
        const std::string_view token = byteTrimmed(byteTake(n.raw_json_token()));
        // The library checks the token's grammar and range, but its value is not to be trusted:
        // with more than 19 digits it misreads some ("0.50000000000000000000" as 0.131). The
        // value is the token's own, correctly rounded, as the document reader reads it.
        byteTake(n.get_double());
        double number = 0;
        const auto [end, error]
            = std::from_chars(token.data(), token.data() + token.size(), number);
        if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(number))
            byteRefuse(simdjson::NUMBER_ERROR);
        if (number == 0) {
            // The document reader refuses a number too small for a double, and holds every zero
            // ("-0", "-0.0", "-0e5") as the integer 0.
            if (byteHasNonZeroDigit(token))
                byteRefuse(simdjson::NUMBER_ERROR);
            return 0.0;
        }
        return number;
    });
}

double ByteValue::number()
{
    if (type_ != Type::Number || done_)
        mismatch(QStringLiteral("expected a number"));
    return readNumber();
}

std::optional<qint64> ByteValue::readWhole()
{
    const auto [fast, token] = ByteValueAccess::with(*this, [](auto &n) {
        int64_t whole = 0;
        if (byteInteger(n, whole))
            return std::pair(std::optional<qint64>(whole), std::string_view());
        return std::pair(std::optional<qint64>(), byteTrimmed(byteTake(n.raw_json_token())));
    });
    if (fast) {
        done_ = true;
        return fast;
    }
    const double number = readNumber(); // checks the token and reads past it
    if (byteIsIntegerToken(token)) {
        if (const auto exact = byteExactInteger(token))
            return exact;
    }
    // Any other number is what the document reader holds of it: its double, whole when that is
    // (see wholeDouble), so the reply and the disk cache never read one id two ways.
    return json::wholeDouble(number);
}

std::optional<qint64> ByteValue::wholeNumber()
{
    if (type_ != Type::Number || done_)
        return std::nullopt;
    return readWhole();
}

qint64 ByteValue::integer()
{
    if (type_ != Type::Number || done_)
        mismatch(QStringLiteral("expected a number"));
    if (const auto whole = readWhole())
        return *whole;
    fail(QStringLiteral("expected a whole number within 64 bits"));
}

void ByteValue::members(void *context, MemberVisit visit)
{
    if (type_ != Type::Object || done_)
        mismatch(QStringLiteral("expected an object"));
    if (depth_ >= byteMaxDepth)
        byteRefuse(simdjson::DEPTH_ERROR);
    done_ = true;
    od::object object
        = ByteValueAccess::with(*this, [](auto &n) { return byteTake(n.get_object()); });
    std::exception_ptr failure;
    for (auto item : object) {
        od::field field = byteTake(std::move(item));
        // Keys are scanned in place; only one that holds an escape is copied out to resolve it.
        const char *const start = field.key().raw();
        const char *end = start;
        bool escaped = false;
        while (*end != '"') {
            if (*end == '\\') {
                escaped = true;
                ++end;
            }
            ++end;
        }
        QByteArrayView key(start, end - start);
        if (escaped) {
            const std::string_view resolved = byteTake(field.unescaped_key());
            key = QByteArrayView(resolved.data(), qsizetype(resolved.size()));
        }
        ByteValue member(&field.value(), read_, false, depth_ + 1);
        if (failure) {
            member.skip();
            continue;
        }
        try {
            visit(context, key, member);
        } catch (const DecodeError &) {
            failure = std::current_exception();
        }
        member.skip();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void ByteValue::elements(void *context, ElementVisit visit, void *countContext, CountVisit count)
{
    if (type_ != Type::Array || done_)
        mismatch(QStringLiteral("expected an array"));
    if (depth_ >= byteMaxDepth)
        byteRefuse(simdjson::DEPTH_ERROR);
    done_ = true;
    od::array array = ByteValueAccess::with(*this, [](auto &n) { return byteTake(n.get_array()); });
    // Counting walks the array's tokens once without reading them, cheaper than growing a list
    // of large records element by element. Only near the top, where lists of records sit: an
    // array inside each counted one would walk the same tokens again, once a level.
    if (count && depth_ <= byteCountDepth)
        count(countContext, qsizetype(byteTake(array.count_elements())));
    std::exception_ptr failure;
    qsizetype index = 0;
    for (auto item : array) {
        od::value value = byteTake(std::move(item));
        ByteValue element(&value, read_, false, depth_ + 1);
        if (!failure) {
            try {
                visit(context, index, element);
            } catch (const DecodeError &) {
                failure = std::current_exception();
            }
        }
        element.skip();
        ++index;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void ByteValue::skip()
{
    if (done_)
        return;
    switch (type_) {
    case Type::Object:
        forEachMember([](QByteArrayView, ByteValue &member) { member.skip(); });
        break;
    case Type::Array:
        forEachElement([](qsizetype, ByteValue &element) { element.skip(); });
        break;
    case Type::String:
        string();
        break;
    case Type::Number:
        readNumber();
        break;
    case Type::Bool:
        boolean();
        break;
    case Type::Null:
        done_ = true;
        if (!ByteValueAccess::with(*this, [](auto &n) {
                byteCheckAtom(n, "null", "null");
                return byteTake(n.is_null());
            }))
            byteRefuse(simdjson::N_ATOM_ERROR);
        break;
    }
}

QJsonValue ByteValue::toJson()
{
    switch (type_) {
    case Type::Null:
        skip();
        return QJsonValue(QJsonValue::Null);
    case Type::Bool:
        return boolean();
    case Type::Number: {
        // As the document reader stores them: integers that fit exactly, doubles otherwise.
        int64_t whole = 0;
        if (!done_
            && ByteValueAccess::with(*this, [&](auto &n) { return byteInteger(n, whole); })) {
            done_ = true;
            return QJsonValue(qint64(whole));
        }
        return number();
    }
    case Type::String:
        return string();
    case Type::Array: {
        QJsonArray array;
        forEachElement([&](qsizetype, ByteValue &element) { array.append(element.toJson()); });
        return array;
    }
    case Type::Object: {
        QJsonObject object;
        ByteTextShare &share = ByteValueAccess::share(*this);
        forEachMember([&](QByteArrayView key, ByteValue &member) {
            object.insert(
                share.text(std::string_view(key.data(), size_t(key.size()))), member.toJson());
        });
        return object;
    }
    }
    return {};
}

JSONValue ByteValue::toJSONValue()
{
    switch (type_) {
    case Type::Null:
        skip();
        return JSONValue::null();
    case Type::Bool:
        return JSONValue::boolean(boolean());
    case Type::Number:
        return JSONValue::number(number());
    case Type::String:
        return JSONValue::string(string());
    case Type::Array: {
        JSONValue::Array elements;
        const auto reserve = [&](qsizetype count) { elements.reserve(count); };
        forEachElement(reserve,
            [&](qsizetype, ByteValue &element) { elements.append(element.toJSONValue()); });
        return JSONValue::array(std::move(elements));
    }
    case Type::Object: {
        JSONValue::Object members;
        ByteTextShare &share = ByteValueAccess::share(*this);
        forEachMember([&](QByteArrayView key, ByteValue &member) {
            members.insert(
                share.text(std::string_view(key.data(), size_t(key.size()))), member.toJSONValue());
        });
        return JSONValue::object(std::move(members));
    }
    }
    return {};
}

namespace detail {

bool readBytes(const QByteArray &bytes, void *context, RootVisit visit)
{
    ByteParserLease lease;
    // The parser reads a little past the end of the text: a buffer with room to spare is read
    // where it is, any other copied once into the lease's own.
    const char *text = bytes.constData();
    // data_ptr() only hands out the array's own pointer (it does not detach); Qt offers no const
    // form of it, and capacity() counts room before the data too.
    if (const_cast<QByteArray &>(bytes).data_ptr().freeSpaceAtEnd() < readPadding)
        text = lease.padded(bytes);
    od::document document;
    if (lease.parser()
            .iterate(text, size_t(bytes.size()), size_t(bytes.size() + readPadding))
            .get(document))
        return false;
    try {
        ByteValue root = ByteValueAccess::make(&document, lease.share(), 1);
        visit(context, root);
        root.skip();
        // Nothing but white space may follow the value.
        return document.current_location().error() == simdjson::OUT_OF_BOUNDS;
    } catch (const ByteSyntaxError &) {
        return false;
    }
}

} // namespace detail

} // namespace tolvane::json
