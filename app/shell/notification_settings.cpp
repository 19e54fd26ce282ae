#include "app/shell/notification_settings.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

namespace tolvane {

namespace {

struct DesktopSettings {
    const char *desktop; // as XDG_CURRENT_DESKTOP names it, compared without case
    const char *program;
    QStringList arguments;
};

const QList<DesktopSettings> &knownSettings()
{
    static const QList<DesktopSettings> table{
        {"GNOME", "gnome-control-center", {QStringLiteral("notifications")}},
        {"Unity", "gnome-control-center", {QStringLiteral("notifications")}},
        {"KDE", "systemsettings", {QStringLiteral("kcm_notifications")}},
        {"KDE", "kcmshell6", {QStringLiteral("kcm_notifications")}},
        {"KDE", "kcmshell5", {QStringLiteral("kcm_notifications")}},
        {"XFCE", "xfce4-notifyd-config", {}},
        {"X-Cinnamon", "cinnamon-settings", {QStringLiteral("notifications")}},
        {"MATE", "mate-notification-properties", {}},
        {"LXQt", "lxqt-config-notificationd", {}},
    };
    return table;
}

} // namespace

std::optional<SettingsCommand> notificationSettingsCommand(
    const QString &desktops, const std::function<bool(const QString &program)> &installed)
{
    const QStringList current = desktops.split(u':', Qt::SkipEmptyParts);
    const auto inUse = [&](const DesktopSettings &settings) {
        return current.contains(QLatin1String(settings.desktop), Qt::CaseInsensitive);
    };
    // The desktop in use first, in its own order; then every other, in table order.
    for (const bool matching : {true, false}) {
        for (const DesktopSettings &settings : knownSettings()) {
            if (inUse(settings) != matching)
                continue;
            const QString program = QString::fromLatin1(settings.program);
            if (installed(program))
                return SettingsCommand{program, settings.arguments};
        }
    }
    return std::nullopt;
}

bool openNotificationSettings()
{
    const std::optional<SettingsCommand> command = notificationSettingsCommand(
        qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
        [](const QString &program) { return !QStandardPaths::findExecutable(program).isEmpty(); });
    if (!command)
        return false;
    // The full path found, so nothing else on the path can stand in for it.
    return QProcess::startDetached(
        QStandardPaths::findExecutable(command->program), command->arguments);
}

} // namespace tolvane
