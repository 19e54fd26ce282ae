#pragma once

// Opening the desktop's notification settings, where the user allows or blocks notifications.
// Each desktop has its own settings program; the one of the desktop in use is tried first, then
// the others, and the first installed is started with fixed arguments, without a shell. With none
// installed nothing happens.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace tolvane {

struct SettingsCommand {
    QString program;
    QStringList arguments;

    bool operator==(const SettingsCommand &) const = default;
};

// The command for `desktops` (XDG_CURRENT_DESKTOP: names separated by ":"), trying the matching
// desktops' programs first; `installed` tells whether a program can be found (by name, on the
// path). Nothing when none is installed.
std::optional<SettingsCommand> notificationSettingsCommand(
    const QString &desktops, const std::function<bool(const QString &program)> &installed);

// Starts the settings of the desktop in use, detached. Answers whether one was started.
bool openNotificationSettings();

} // namespace tolvane
