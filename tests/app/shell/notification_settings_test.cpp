// Which program opens the notification settings: the one of the server that answers, none for a
// server without one, and the desktop in use first when no server answers.

#include "app/shell/notification_settings.h"

#include "tests/support/await.h"
#include "tests/support/fake_notification_server.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace notification_settings_test {

// The server is passed as a plain value and the installed programs as a predicate, so the rows
// depend neither on a running notification server nor on what this machine has installed.
TEST(NotificationSettings, TheAnsweringServersProgramElseTheDesktopsWhenNoneAnswers)
{
    // An empty server means that none answered, and an empty command means that there is nothing
    // to open. The desktops string may hold several names separated by colons, as in
    // "ubuntu:GNOME".
    struct Case {
        const char *name;
        std::optional<NotificationServer> server;
        QString desktops;
        QStringList installed;
        std::optional<SettingsCommand> command;
    };
    const SettingsCommand gnome{"gnome-control-center", {"notifications"}};
    const SettingsCommand plasma{"systemsettings", {"kcm_notifications"}};
    const SettingsCommand xfce{"xfce4-notifyd-config", {}};
    // With all three programs installed, a choice made from the wrong source shows up: dunst on
    // XFCE must give no command although xfce4-notifyd-config is there to be picked.
    const QStringList every{"gnome-control-center", "systemsettings", "xfce4-notifyd-config"};
    const NotificationServer dunst{"dunst", "knopwob"};
    const Case cases[] = {
        // A server answers: its own program, whatever the desktop says.
        {"dunst on Xfce: no program of its own", dunst, "XFCE", every, std::nullopt},
        {"Xfce's server on Xfce", NotificationServer{"Xfce Notify Daemon", "Xfce"}, "XFCE", every,
            xfce},
        {"GNOME Shell under another desktop's name", NotificationServer{"gnome-shell", "GNOME"},
            "XFCE", every, gnome},
        {"Plasma, letter case", NotificationServer{"plasma", "KDE"}, "", every, plasma},
        {"older Plasma", NotificationServer{"Plasma", "KDE"}, "KDE", {"kcmshell5"},
            SettingsCommand{"kcmshell5", {"kcm_notifications"}}},
        {"an unknown name of a known vendor", NotificationServer{"Notifications", "KDE"}, "", every,
            plasma},
        {"the server's program not installed", NotificationServer{"gnome-shell", "GNOME"}, "GNOME",
            {"systemsettings"}, std::nullopt},
        {"an unknown server", NotificationServer{"mako", "emersion"}, "GNOME", every, std::nullopt},
        // None answers: the desktop in use first, then any installed.
        {"GNOME", std::nullopt, "ubuntu:GNOME", {"gnome-control-center", "systemsettings"}, gnome},
        {"Plasma beside GNOME's program", std::nullopt, "KDE",
            {"gnome-control-center", "systemsettings"}, plasma},
        {"the desktop's program missing: another installed", std::nullopt, "XFCE",
            {"gnome-control-center"}, gnome},
        {"nothing installed", std::nullopt, "GNOME", {}, std::nullopt},
        {"a name that is no program", std::nullopt, "GNOME", {"sh -c gnome-control-center"},
            std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The match is on the whole string, so the entry "sh -c gnome-control-center" does not
        // count as gnome-control-center and that row expects no command.
        const auto installed
            = [&](const QString &program) { return c.installed.contains(program); };
        EXPECT_EQ(notificationSettingsCommand(c.server, c.desktops, installed), c.command);
    }
}

TEST(NotificationSettings, TheServerSaysWhoItIs)
{
    // The skip returns from the test body, so nothing below runs without a bus.
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus: notifications need D-Bus (scripts/test starts one)";
    test::FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    // The query names the fake's own bus name, which directs it to the fake started above.
    const auto answered
        = test::await(notificationServer(QDBusConnection::sessionBus(), server.name()));
    // There are two layers to check before reading the fields: ok() covers the call itself, and
    // the optional inside tells whether a server answered.
    ASSERT_TRUE(answered.ok());
    ASSERT_TRUE(answered.value->has_value());
    EXPECT_EQ((*answered.value)->name, "dunst");
    EXPECT_EQ((*answered.value)->vendor, "knopwob");
    // A bus name without an owner is a successful result holding an empty optional, the same value
    // the table above uses for "none answers".
    const auto nobody
        = test::await(notificationServer(QDBusConnection::sessionBus(), "app.tolvane.test.Nobody"));
    ASSERT_TRUE(nobody.ok());
    EXPECT_FALSE(nobody.value->has_value());
}

} // namespace notification_settings_test
} // namespace tolvane
