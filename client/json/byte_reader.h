#pragma once

// Reading records straight from reply bytes, without building a document first. The parser
// behind it stays in byte_reader.cpp: this header is included wherever records are, so it names
// none of the parser's types.
//
// A ByteValue is one value of the text being read. It lives only while the reader's callback
// runs. Every operation reads the value to its end and checks its grammar on the way, whether it
// answers or throws DecodeError, so a failure inside a nested value never leaves a half-read
// value behind for the caller's next step.

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <optional>
#include <type_traits>

namespace tolvane {
class JSONValue;
}

namespace tolvane::json {

// Bytes the reader may look at past the end of the text. A buffer that already has this much
// room after its data is read in place; any other is copied once into one that has.
inline constexpr qsizetype readPadding = 64;

class ByteValue {
public:
    enum class Type : unsigned char { Null, Bool, Number, String, Array, Object };

    ByteValue(const ByteValue &) = delete;
    ByteValue &operator=(const ByteValue &) = delete;

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    // "a string", "null", ...: the words the document reader's messages use.
    QString describe() const;

    // Each reads the value, or throws DecodeError with the document reader's message for the
    // same case.
    QString string();
    bool boolean();
    double number();  // finite
    qint64 integer(); // a whole number within int64, read exactly from its text
    // The whole number within int64 a number holds; none (the value read all the same) for
    // anything else.
    std::optional<qint64> wholeNumber();

    void skip();
    // Reads the value, then throws DecodeError "<expected>, found <what it is>".
    [[noreturn]] void mismatch(const QString &expected);
    QJsonValue toJson();
    JSONValue toJSONValue();

    // Calls `visit(QByteArrayView key, ByteValue &member)` for each member in order; the key is
    // UTF-8 with escapes resolved. Throws DecodeError when the value is not an object. A
    // DecodeError thrown by `visit` ends the walk (the rest is still checked) and leaves here.
    template <typename Visit> void forEachMember(Visit &&visit)
    {
        members(address(visit), [](void *context, QByteArrayView key, ByteValue &member) {
            (*static_cast<std::remove_reference_t<Visit> *>(context))(key, member);
        });
    }
    // Calls `visit(qsizetype index, ByteValue &element)` for each element; as above.
    template <typename Visit> void forEachElement(Visit &&visit)
    {
        elements(address(visit), elementVisit<Visit>(), nullptr, nullptr);
    }
    // The same, telling `count(qsizetype)` how many elements there are before the first one.
    template <typename Count, typename Visit> void forEachElement(Count &&count, Visit &&visit)
    {
        elements(address(visit), elementVisit<Visit>(), address(count),
            [](void *context, qsizetype size) {
                (*static_cast<std::remove_reference_t<Count> *>(context))(size);
            });
    }

private:
    friend struct ByteValueAccess;
    ByteValue(void *node, void *read, bool root, int depth);

    using MemberVisit = void (*)(void *, QByteArrayView, ByteValue &);
    using ElementVisit = void (*)(void *, qsizetype, ByteValue &);
    using CountVisit = void (*)(void *, qsizetype);
    // A callable handed through the parser's side and called back with its own type.
    template <typename F> static void *address(F &f)
    {
        return const_cast<void *>(static_cast<const void *>(&f));
    }
    template <typename Visit> static ElementVisit elementVisit()
    {
        return [](void *context, qsizetype index, ByteValue &element) {
            (*static_cast<std::remove_reference_t<Visit> *>(context))(index, element);
        };
    }
    void members(void *context, MemberVisit visit);
    void elements(void *context, ElementVisit visit, void *countContext, CountVisit count);

    // Whole numbers, read exactly; the value is read either way.
    std::optional<qint64> readWhole();
    double readNumber();

    void *node_;
    void *read_; // what the whole read shares
    int depth_;
    bool root_;
    bool done_ = false; // read to its end
    Type type_ = Type::Null;
};

namespace detail {

using RootVisit = void (*)(void *, ByteValue &);
// Reads `bytes` as one JSON value and hands it to `visit`. False when the fast reader refuses the
// text (the caller then asks the document reader, which reads the little JSON the fast one
// refuses and refuses the rest); a DecodeError from `visit` passes through. The bytes are read in
// place when their buffer has readPadding bytes to spare after them.
bool readBytes(const QByteArray &bytes, void *context, RootVisit visit);

} // namespace detail

} // namespace tolvane::json
