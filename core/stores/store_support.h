#pragma once

// Small shared pieces of the stores: the text a failure shows, and property writes that report
// whether anything changed.

#include "client/transport/api_error.h"

#include <QtCore/QString>

#include <exception>
#include <utility>

namespace tolvane::store {

// Writes `value` when it differs; answers whether it did, so the caller signals only real
// changes.
template <typename T, typename U> bool assign(T &field, U &&value)
{
    if (field == value)
        return false;
    field = std::forward<U>(value);
    return true;
}

// What a failure other than APIError shows; service calls fail only with APIError, so this is
// the rare platform failure.
inline QString failureText(const std::exception &error)
{
    return QString::fromLocal8Bit(error.what());
}

} // namespace tolvane::store
