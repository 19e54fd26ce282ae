/*
 * Supplies the application's and the running system's version strings, read afresh on each call.
 */
#include "app/root/distribution.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSysInfo>

namespace tolvane::Distribution {

QString version()
{
    // Set it before building AppContext, whose constructor hands this value to Session.
    const QString set = QCoreApplication::applicationVersion();
    return set.isEmpty() ? QStringLiteral("0") : set;
}

QString runningOS()
{
    return QSysInfo::productVersion();
}

} // namespace tolvane::Distribution
