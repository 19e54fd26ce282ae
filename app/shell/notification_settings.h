#pragma once

// Opening the settings of the notification server that shows the desktop's notifications, where
// the user allows or blocks them. The server that answers on the session bus says who it is
// (GetServerInformation); its own settings program is started with fixed arguments, without a
// shell. A server without a settings program (dunst, mako and their kin read a file) gets none,
// and the screen that asked says so in place. Only when no server answers is the desktop in use
// asked instead.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtDBus/QDBusConnection>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tolvane {

struct SettingsCommand {
    QString program;
    QStringList arguments;

    bool operator==(const SettingsCommand &) const = default;
};

// Who the notification server says it is.
struct NotificationServer {
    QString name;
    QString vendor;
};

// The server that answers under `service` on `bus`; nothing when none does. Never blocks.
QCoro::Task<std::optional<NotificationServer>> notificationServer(
    QDBusConnection bus, QString service);

// The command for `server`: the settings program of the server by its name (then by its vendor),
// none for a server without one. With no server, the program of the desktops in `desktops`
// (XDG_CURRENT_DESKTOP: names separated by ":") first, then of any other. `installed` tells
// whether a program can be found (by name, on the path). Nothing when none applies and is
// installed.
std::optional<SettingsCommand> notificationSettingsCommand(
    const std::optional<NotificationServer> &server, const QString &desktops,
    const std::function<bool(const QString &program)> &installed);

// Asks the session's server, then starts its settings program, detached. Answers whether one
// was started.
QCoro::Task<bool> openNotificationSettings();

// What a screen says in place when no settings program was started.
QString noNotificationSettingsText();

} // namespace tolvane
