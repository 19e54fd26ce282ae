/*
 * Turns times into defaults text and back.
 */
#include "core/services/stored_date.h"

#include "core/services/format.h"

namespace tolvane::storedDate {

std::optional<QDateTime> read(const Defaults &defaults, const QString &key)
{
    return Format::date(defaults.text(key));
}

void write(Defaults &defaults, const QString &key, const QDateTime &time)
{
    defaults.setText(key, text(time));
}

QString text(const QDateTime &time)
{
    // Converting first makes 12:00 at +02:00 read 10:00 with a Z, whatever zone `time` came in.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace tolvane::storedDate
