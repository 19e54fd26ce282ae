#pragma once

// What every settings page takes from around it. The page host builds each page from a
// `SettingsEnvironment`: the session, the router, the workspace's settings stores, the page's
// title, and the parts that come from elsewhere (other families' views, the desktop), which the
// program fills in and tests replace.

#include "app/shell/app_router.h"

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QUrl;
class QWidget;

namespace tolvane {

namespace async {
class Clock;
}

class AccountSettingsStore;
class AgentSettingsStore;
class MoneySettingsStore;
class Session;
class SettingsStores;
class SiteSettingsStore;
class TeamSettingsStore;
struct SettingsEnvironment;

// The service's web host, where the settings pages send the member (the help board's public
// answers, the sign-in and download pages). A fixed setting: it does not follow the address the
// client talks to.
inline constexpr char settingsWebHost[] = "tolvane.app";

struct SettingsParts {
    // The current workspace's mark, name and plan, at the top of the list.
    std::function<QWidget *()> workspaceLabel;
    // A workspace's mark of `size` points: its logo, else its initials on its colour.
    std::function<QWidget *(const std::optional<QString> &logoUrl,
        const std::optional<QString> &color, const std::optional<QString> &name, int size)>
        brandMark;
    // The pages that other families build (the collections page): null for the others.
    std::function<QWidget *(SettingsPage page, const SettingsEnvironment &environment)> page;
    // Asks the member for a logo file over `parent`: returns at once; `chosen` runs with its path
    // only where one was chosen, never once `parent` went. By default the kit's file dialog
    // limited to PNG, JPEG and SVG.
    std::function<void(QWidget *parent, std::function<void(const QString &path)> chosen)>
        chooseLogo;
    // Opens the notification server's settings; answers whether a program was started. By
    // default `openNotificationSettings()`.
    std::function<QCoro::Task<bool>()> openNotificationSettings;
    // When the pages' delayed steps run ("Sent", the permission watch). The event loop's timers
    // by default.
    async::Clock *clock = nullptr;
};

struct SettingsEnvironment {
    Session &session;
    AppRouter &router;
    SettingsStores &stores;
    SettingsParts parts;
    // The title of the page shown, as the host hands it down; none outside the host.
    std::optional<QString> title;
    QString webHost = QString::fromLatin1(settingsWebHost);
    // Where people reach the service the program talks to ("https://tolvane.app", or the
    // development service's own address): the invitation sends the new member there.
    QString webOrigin = QStringLiteral("https://") + QString::fromLatin1(settingsWebHost);

    // The same environment with every part not given filled with the program's default.
    SettingsEnvironment withDefaults() const;
};

} // namespace tolvane
