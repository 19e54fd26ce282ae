#pragma once

// Small pieces every store shares: assignment that tells of real changes only, the failure text
// shown in place, and the core library's texts.

#include "client/i18n/texts.h"
#include "client/transport/api_error.h"

#include <QtCore/QString>
#include <QtCore/QTextBoundaryFinder>

#include <exception>
#include <utility>

namespace tolvane::stores {

// Stores `value` in `field`; true when it differed, so the caller emits its change signal.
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

// The core library's text for `english`, in the current locale.
inline QString text(const char *context, const char *english)
{
    return i18n::lookup(QStringLiteral("tolvane_core"), context, english);
}

// User-perceived characters (grapheme clusters), not UTF-16 units.
inline qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace tolvane::stores
