#pragma once

// The settings screens' rules without widgets, tested as tables: which pages the list shows in
// which group, what the save bar shows, when a page has unsaved changes, and the texts the
// workspace, team, devices and notifications pages make from service records.

#include "app/design/symbol.h"
#include "app/shell/app_router.h"
#include "client/transport/api_error.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace tolvane {

struct FormatEnv;
struct TeamDevice;

namespace SettingsRules {

// --- The list ---------------------------------------------------------------------------------

enum class Group { you, workspace, money };

struct ListGroup {
    Group group;
    QString title; // "YOU", "WORKSPACE", "MONEY"
    QList<SettingsPage> pages;
};

// The page's symbol in the list.
TLSymbol pageSymbol(SettingsPage page);
// The group a page belongs to: the member's own pages, the money pages, else the workspace's.
Group groupOf(SettingsPage page);
// The groups the list shows, in order: "YOU" for everyone, then "WORKSPACE" and "MONEY" for
// admins only; each group's pages in declaration order.
QList<ListGroup> listGroups(bool isAdmin);

// --- The save bar -----------------------------------------------------------------------------

enum class SaveStatus { none, error, unsaved, saved };

// What the settings pages say when a read or a save failed: the failure's own sentence (the
// service's, or the client's for the kinds that carry none), the same on every page. A save
// whose outcome is unknown (no answer, a gateway's) may have been applied: it says so, and the
// page then shows what the service holds, read again.
QString failureText(const APIError &error);

SaveStatus saveStatus(const std::optional<QString> &error, bool dirty, bool saved);
bool saveEnabled(bool busy, bool dirty);

// --- Workspace --------------------------------------------------------------------------------

// The name and colour differ from the loaded ones, compared exactly (case and blanks count).
bool workspaceDirty(const QString &name, const QString &color, const QString &loadedName,
    const QString &loadedColor);

// Where the help board's public answers are: "https://<web host>/board/<slug>/answers", the slug
// as it came.
QString publicAnswersAddress(const QString &webHost, const QString &slug);

// --- Team -------------------------------------------------------------------------------------

// "1 member", else the count in decimal digits and " members" (also for none).
QString memberCount(qsizetype count);
// Each word's first letter in upper case, the rest in lower case ("admin" → "Admin").
QString capitalizedWords(const QString &text);
// The first character of the name in upper case; empty for an empty name.
QString avatarInitial(const QString &name);

// The invitation's form may be sent: an "@" in the e-mail, a name, and no invitation running.
bool canInvite(const QString &email, const QString &name, bool busy);

struct Invitation {
    QString email;
    QString name;
    std::optional<QString> workspaceName; // the session's current workspace, when there is one
    QString webOrigin;                    // scheme and host, "https://tolvane.app"
};

// The message for the new member, and the mail link carrying it: the address as the link's path
// and "subject" and "body" as query values, each fully encoded, so nothing typed can add a
// recipient or a header. Nothing when no link can be made of the address.
QString inviteMessage(const Invitation &invitation);
QString inviteSubject();
std::optional<QUrl> inviteMailLink(const Invitation &invitation);
// A fresh temporary password: a random UUID in its canonical text form, letters upper-case.
QString temporaryPassword();

// --- Devices ----------------------------------------------------------------------------------

// "laptopcomputer" for "macos", "ipad" for "ipados", "iphone" for anything else (exactly).
TLSymbol deviceSymbol(const QString &platform);
// The owner (name, else e-mail), "v" and the version, and the time since last seen (else since
// made), each left out when absent, joined by " · ".
QString deviceDetails(const TeamDevice &device, const QDateTime &now, const FormatEnv &env);

// --- Account ----------------------------------------------------------------------------------

bool accountDirty(const QString &name, const QString &signature,
    const std::optional<QString> &loadedName, const std::optional<QString> &loadedSignature);
// The role shown: the account's, capitalised; without one "Admin" or "Agent" by the session.
QString accountRole(const std::optional<QString> &role, bool sessionIsAdmin);

// --- Notifications ----------------------------------------------------------------------------

struct EventKind {
    QString key;
    QString title;
    QString description;
};

// The kinds of event, in the order shown.
QList<EventKind> eventKinds();
// A switch's position: the map's entry, on when the key is absent.
bool switchValue(const QMap<QString, bool> &map, const QString &key);

// What the "This computer" card shows for the notification permission.
enum class DeviceStatus { notDetermined, denied, authorized };

} // namespace SettingsRules

} // namespace tolvane
