#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <type_traits>
#include <utility>

namespace tolvane {

// Name and value pairs, in the order they appear in the URL.
using QueryItems = QList<std::pair<QString, QString>>;

// A request body: one JSON object. Optional arguments add their key only when given; a key that
// must reach the service as JSON null holds `jsonNull()`.
using RequestBody = QJsonObject;

inline QJsonValue jsonNull()
{
    return QJsonValue(QJsonValue::Null);
}

// Any method but GET and HEAD may change something on the service.
inline bool isWrite(QStringView method)
{
    return method != u"GET" && method != u"HEAD";
}

struct SendFlags {
    bool auth = false;            // attach the credential; fail before sending without one
    bool raw = false;             // the reply is the record itself, not an envelope
    bool workspaceScoped = false; // attach "x-workspace" when set; only together with auth
    // A write whose 2xx alone answers it: a body that could not be read whole confirms all the
    // same. Any other write answered 2xx without its body read has an unknown outcome.
    bool confirms = false;
};

} // namespace tolvane

namespace tolvane {

inline QJsonValue toBodyValue(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

// Adds `key` only when the optional argument carries a value; an absent one leaves the key out.
template <typename T>
void setIfPresent(RequestBody &body, const QString &key, const std::optional<T> &value)
{
    if (!value)
        return;
    if constexpr (std::is_constructible_v<QJsonValue, T>)
        body.insert(key, QJsonValue(*value));
    else
        body.insert(key, toBodyValue(*value));
}

// An id or slug from the service or the user, percent-encoded as exactly one path segment ("/",
// "?", "#" and "%" included). Throws APIError (invalid) for "." and "..", which would climb the
// path, and for the empty text, which would address the collection instead of one item.
QString pathSegment(const QString &text);

// The query string: every character outside the unreserved set is percent-encoded, "+" included,
// so "c++" reaches the service as typed.
QByteArray encodeQuery(const QueryItems &items);

} // namespace tolvane
