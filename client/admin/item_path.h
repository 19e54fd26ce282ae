#pragma once

// How the administration calls address one item: the id becomes exactly one encoded path segment.

#include "client/json/any_id.h"
#include "client/transport/api_error.h"
#include "client/transport/request.h"

namespace tolvane::admin {

// An empty id would leave the collection's own path ("/api-keys/"), so a rotation would become a
// mint and a removal would hit the whole collection; it is refused before anything is sent.
inline QString itemSegment(const QString &id)
{
    if (id.isEmpty())
        throw APIError::invalid(QStringLiteral("An empty identifier cannot address an item."));
    return pathSegment(id);
}

inline QString itemSegment(const AnyID &id)
{
    return itemSegment(id.value);
}

inline QString itemSegment(qint64 id)
{
    return QString::number(id);
}

} // namespace tolvane::admin
