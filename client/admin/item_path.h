#pragma once

// How the administration calls address one item: the id becomes exactly one encoded path segment.

#include "client/json/any_id.h"
#include "client/transport/api_error.h"
#include "client/transport/request.h"

namespace tolvane::admin {

// pathSegment refuses an empty id, which would turn a rotation into a mint or a removal into one
// of the whole collection.
inline QString itemSegment(const QString &id)
{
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
