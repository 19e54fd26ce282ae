#pragma once

// Points in time kept in a defaults suite: ISO-8601 text in UTC with milliseconds, which any
// later version (and a person reading the file) can read back.

#include "core/storage/defaults.h"

#include <QtCore/QDateTime>

#include <optional>

namespace tolvane::storedDate {

// Nothing when the key is missing or holds anything but such a text.
std::optional<QDateTime> read(const Defaults &defaults, const QString &key);
void write(Defaults &defaults, const QString &key, const QDateTime &time);
// What `write` keeps, for a record written with other keys at once.
QString text(const QDateTime &time);

} // namespace tolvane::storedDate
