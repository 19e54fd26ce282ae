#pragma once

// The name this device signs in with: the machine's pretty host name as the desktop's host
// naming service reports it, else the plain host name, else "Linux".

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tolvane::DeviceName {

// The first of `pretty` and `hostName` that holds more than white space, trimmed; "Linux" when
// neither does.
QString choose(const std::optional<QString> &pretty, const QString &hostName);

// Asks org.freedesktop.hostname1 on the system bus for its PrettyHostname, without blocking and
// for at most a second, then chooses with QSysInfo::machineHostName(). Never fails.
QCoro::Task<QString> current();

} // namespace tolvane::DeviceName
