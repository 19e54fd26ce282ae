/*
 * Supplies the desktop's own answers to the hooks of `ReportPlatform` and shows a saved file in
 * its folder. `system()` fills every hook but `openHelp`, which stays an empty function, so a
 * caller has to test it before calling. Revealing is asynchronous and falls back at two points: at
 * once when there is no session bus, or later when the D-Bus reply is an error.
 */
#include "app/reports/report_platform.h"

#include "app/design/desktop_open.h"
#include "app/design/popup_menu.h"
#include "app/reports/reports_text.h"
#include "core/services/checklist.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

namespace tolvane {

namespace {

// For `/home/a/june.pdf` this opens `/home/a`, not the file itself.
void openFolderOf(const QString &path, QWidget *from)
{
    TLDesktop::open(QUrl::fromLocalFile(QFileInfo(path).absolutePath()), from);
}

} // namespace

void revealInFileManager(const QString &path, QWidget *from)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(path, from);
        return;
    }
    QDBusMessage call
        = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The method takes a list of URIs, not paths, and then a startup id; both must be present in
    // this order to match its signature.
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()}
         << QString();
    // The call does not block the window. The watcher has no parent, so its handler deletes it
    // after either outcome.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [path, control = QPointer<QWidget>(from)](QDBusPendingCallWatcher *finished) {
            // No file manager that speaks the interface: the folder, in whatever opens folders.
            // The control may have gone meanwhile: the notice then hangs from the window.
            if (finished->isError())
                openFolderOf(path, control.data());
            finished->deleteLater();
        });
}

ReportPlatform ReportPlatform::system()
{
    ReportPlatform platform;
    platform.now = [] { return QDateTime::currentDateTime(); };
    platform.zone = [] {
        // The reading the onboarding checklist uses, so both name the zone alike.
        const QTimeZone zone(Onboarding::localTimezone().toUtf8());
        // An identifier Qt cannot resolve gives an invalid zone, which could not date a run.
        return zone.isValid() ? zone : QTimeZone::systemTimeZone();
    };
    platform.chooseSaveFile = [](QWidget *parent, const QString &suggested, const QString &filter,
                                  std::function<void(const QString &)> chosen) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty())
            folder = QDir::homePath();
        tlAskForFile(parent, {ReportsText::tr("Save report"), folder, filter, suggested, true},
            std::move(chosen));
    };
    platform.reveal = &revealInFileManager;
    return platform;
}

} // namespace tolvane
