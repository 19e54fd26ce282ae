// Which program opens the notification settings: the desktop in use first, then any installed.

#include "app/shell/notification_settings.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace notification_settings_test {

TEST(NotificationSettings, TheDesktopInUseFirstThenAnyInstalled)
{
    struct Case {
        const char *name;
        QString desktops;
        QStringList installed;
        std::optional<SettingsCommand> command;
    };
    const SettingsCommand gnome{"gnome-control-center", {"notifications"}};
    const SettingsCommand plasma{"systemsettings", {"kcm_notifications"}};
    const Case cases[] = {
        {"GNOME", "ubuntu:GNOME", {"gnome-control-center", "systemsettings"}, gnome},
        {"Plasma beside GNOME's program", "KDE", {"gnome-control-center", "systemsettings"},
            plasma},
        {"letter case", "kde", {"systemsettings"}, plasma},
        {"older Plasma", "KDE", {"kcmshell5"}, SettingsCommand{"kcmshell5", {"kcm_notifications"}}},
        {"Xfce", "XFCE", {"xfce4-notifyd-config"}, SettingsCommand{"xfce4-notifyd-config", {}}},
        {"the desktop's program missing: another installed", "XFCE", {"gnome-control-center"},
            gnome},
        {"no desktop named", "", {"systemsettings"}, plasma},
        {"nothing installed", "GNOME", {}, std::nullopt},
        {"a name that is no program", "GNOME", {"sh -c gnome-control-center"}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto installed
            = [&](const QString &program) { return c.installed.contains(program); };
        EXPECT_EQ(notificationSettingsCommand(c.desktops, installed), c.command);
    }
}

} // namespace notification_settings_test
} // namespace tolvane
