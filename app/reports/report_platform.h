#pragma once

// What the report screens ask of the computer, in one place so tests can stand in for each: the
// clock and the time zone (a run's dates and the time-zone note), the save dialog, showing a
// saved file in the file manager, and the help window.

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <functional>
#include <optional>

class QWidget;

namespace tolvane {

struct ReportPlatform {
    // Now, and this computer's time zone: a run's dates are the days of `zone` ending today.
    std::function<QDateTime()> now;
    std::function<QTimeZone()> zone;
    // Asks where to save over `parent`: `suggested` is the proposed file name, `filter` the one
    // file type offered. Returns at once; `chosen` runs with the path only where one was chosen,
    // never once `parent` went.
    std::function<void(QWidget *parent, const QString &suggested, const QString &filter,
        std::function<void(const QString &path)> chosen)>
        chooseSaveFile;
    // Shows the saved file selected in the desktop's file manager; a failure is said beside
    // `from`, the control that asked.
    std::function<void(const QString &path, QWidget *from)> reveal;
    // Opens the help window on an article (none: no article in particular).
    std::function<void(std::optional<QString> slug)> openHelp;

    // The computer's own: the system clock and zone, the kit's file dialog (tlAskForFile), the file
    // manager over D-Bus (org.freedesktop.FileManager1, else the folder is opened); no help window.
    static ReportPlatform system();
};

// Asks the file manager to show `path` selected; when none answers on the session bus, opens the
// folder that holds it, and when nothing opens that, says so beside `from` with the folder's path
// to copy. Returns at once.
void revealInFileManager(const QString &path, QWidget *from);

} // namespace tolvane
