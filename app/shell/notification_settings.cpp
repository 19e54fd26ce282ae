/*
 * Finds the settings program that belongs to the desktop's notification server and starts it.
 * Opening first asks the server on the session bus for its name and vendor, then matches them
 * against a fixed table of programs. A server that answers settles the choice alone, even when no
 * row fits it; the desktop names count only when none answered. Of the rows that fit, the first
 * whose program is installed wins, so the order of the table is the order of preference.
 */
#include "app/shell/notification_settings.h"

#include "app/shell/desktop_notifications.h"
#include "app/shell/shell_text.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

#include <qcoro/qcorosignal.h>

namespace tolvane {

namespace {

constexpr int serverCallTimeoutMs = 5000;

// One program that can open the settings. A server with several possible programs has one row for
// each, the preferred one first.
struct ServerSettings {
    // As GetServerInformation gives them, compared without case; the name decides before the
    // vendor.
    QStringList names;
    // May be empty, as in the cinnamon row, which is then found by name only.
    QStringList vendors;
    // As XDG_CURRENT_DESKTOP names the desktop whose server this is.
    QStringList desktops;
    const char *program;
    QStringList arguments;
};

const QList<ServerSettings> &knownSettings()
{
    // Static, since the callers keep pointers to its rows.
    static const QList<ServerSettings> table{
        {{QStringLiteral("gnome-shell")}, {QStringLiteral("GNOME")},
            {QStringLiteral("GNOME"), QStringLiteral("Unity")}, "gnome-control-center",
            {QStringLiteral("notifications")}},
        {{QStringLiteral("Plasma")}, {QStringLiteral("KDE")}, {QStringLiteral("KDE")},
            "systemsettings", {QStringLiteral("kcm_notifications")}},
        {{QStringLiteral("Plasma")}, {QStringLiteral("KDE")}, {QStringLiteral("KDE")}, "kcmshell6",
            {QStringLiteral("kcm_notifications")}},
        {{QStringLiteral("Plasma")}, {QStringLiteral("KDE")}, {QStringLiteral("KDE")}, "kcmshell5",
            {QStringLiteral("kcm_notifications")}},
        {{QStringLiteral("Xfce Notify Daemon"), QStringLiteral("xfce4-notifyd")},
            {QStringLiteral("Xfce")}, {QStringLiteral("XFCE")}, "xfce4-notifyd-config", {}},
        {{QStringLiteral("cinnamon")}, {}, {QStringLiteral("X-Cinnamon")}, "cinnamon-settings",
            {QStringLiteral("notifications")}},
        {{QStringLiteral("mate-notification-daemon")}, {QStringLiteral("MATE")},
            {QStringLiteral("MATE")}, "mate-notification-properties", {}},
        {{QStringLiteral("lxqt-notificationd")}, {QStringLiteral("lxqt.org")},
            {QStringLiteral("LXQt")}, "lxqt-config-notificationd", {}},
    };
    return table;
}

// With the three Plasma rows and only kcmshell5 installed, the first two are passed over and
// kcmshell5 is returned. No rows give nothing.
std::optional<SettingsCommand> firstInstalled(const QList<const ServerSettings *> &rows,
    const std::function<bool(const QString &program)> &installed)
{
    for (const ServerSettings *row : rows) {
        const QString program = QString::fromLatin1(row->program);
        if (installed(program))
            return SettingsCommand{program, row->arguments};
    }
    return std::nullopt;
}

} // namespace

// The parameters are taken by value because the coroutine may still need them after it has been
// suspended.
QCoro::Task<std::optional<NotificationServer>> notificationServer(
    QDBusConnection bus, QString service)
{
    if (!bus.isConnected())
        co_return std::nullopt;
    const QDBusMessage ask = QDBusMessage::createMethodCall(service,
        QString::fromLatin1(DesktopNotifications::objectPath),
        QString::fromLatin1(DesktopNotifications::interfaceName),
        QStringLiteral("GetServerInformation"));
    const QDBusPendingReply<QString, QString, QString, QString> reply
        = bus.asyncCall(ask, serverCallTimeoutMs);
    QDBusPendingCallWatcher watcher(reply);
    // A call that has already finished is not waited for.
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    // Also true after the timeout, or when the reply does not hold four strings.
    if (reply.isError())
        co_return std::nullopt;
    co_return NotificationServer{reply.argumentAt<0>(), reply.argumentAt<1>()};
}

std::optional<SettingsCommand> notificationSettingsCommand(
    const std::optional<NotificationServer> &server, const QString &desktops,
    const std::function<bool(const QString &program)> &installed)
{
    // An empty name matches no row, so a server that gives none is looked up by its vendor.
    const auto listed = [](const QStringList &names, const QString &name) {
        return !name.isEmpty() && names.contains(name, Qt::CaseInsensitive);
    };
    QList<const ServerSettings *> rows;
    if (server) {
        // The server's own program, found by its name, else by its vendor; none for another.
        for (const bool byName : {true, false}) {
            for (const ServerSettings &row : knownSettings()) {
                if (byName ? listed(row.names, server->name) : listed(row.vendors, server->vendor))
                    rows.append(&row);
            }
            // Rows found by name end the search; the vendor pass runs only when there are none.
            if (!rows.isEmpty())
                break;
        }
        // Rows may be empty here: a server named "dunst" with an unlisted vendor gets nothing,
        // even where gnome-control-center is installed.
        return firstInstalled(rows, installed);
    }
    // No server: the desktop in use first, in its own order; then every other, in table order.
    const QStringList current = desktops.split(u':', Qt::SkipEmptyParts);
    const auto inUse = [&](const ServerSettings &row) {
        for (const QString &desktop : current) {
            if (listed(row.desktops, desktop))
                return true;
        }
        return false;
    };
    // Each row fits exactly one of the two passes, so none is added twice. For "ubuntu:GNOME" the
    // GNOME row comes first through its second part, then all the others.
    for (const bool matching : {true, false}) {
        for (const ServerSettings &row : knownSettings()) {
            if (inUse(row) == matching)
                rows.append(&row);
        }
    }
    return firstInstalled(rows, installed);
}

QCoro::Task<bool> openNotificationSettings()
{
    QCoro::Task<std::optional<NotificationServer>> asking = notificationServer(
        QDBusConnection::sessionBus(), QString::fromLatin1(DesktopNotifications::standardService));
    const std::optional<NotificationServer> server = co_await std::move(asking);
    // The same lookup on the path serves here as the test and below as the source of the full
    // path.
    const std::optional<SettingsCommand> command = notificationSettingsCommand(server,
        qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
        [](const QString &program) { return !QStandardPaths::findExecutable(program).isEmpty(); });
    if (!command)
        co_return false;
    // The full path found, so nothing else on the path can stand in for it.
    co_return QProcess::startDetached(
        QStandardPaths::findExecutable(command->program), command->arguments);
}

QString noNotificationSettingsText()
{
    return ShellText::tr("This desktop's notification server has no settings program to open. "
                         "Change how notifications show in its own settings.");
}

} // namespace tolvane
