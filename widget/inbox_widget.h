#pragma once

// The desktop widget: open tickets, drafts to approve and the newest conversations, read from
// the snapshot the application writes into the shared cache. It holds no credential, makes no
// request, writes nothing and keeps no preference. It reads the snapshot again every 900
// seconds and whenever the cache folder changes (the application replaces the file
// atomically), and asks to sign in when there is none. Started before the application has
// made its folders, it watches the nearest folder that exists on the way to the application's
// own, and reads the snapshot once it is written. Its links open the application through
// its "tolvane" links.

#include "core/services/widget_snapshot.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QFileSystemWatcher;
class QVBoxLayout;

namespace tolvane {

enum class WidgetFamily { small, medium, large };

namespace InboxWidget {

// "small", "medium", "large".
QString familyName(WidgetFamily family);
std::optional<WidgetFamily> familyFromName(const QString &name);
// The window's size per family; the large one as tall as its content with every row the
// application writes, at the current text size.
QSize familySize(WidgetFamily family);
// Rows of recent tickets shown: none, 2, 6.
int recentRows(WidgetFamily family);
// Seconds between readings when nothing changes.
inline constexpr int reloadSeconds = 900;

// The cache folders the application may write to, in its order of preference, found without
// creating anything.
QStringList cacheFolders();
// Of `folders`, the one the application writes to now: the first whose parent folder exists,
// else the last.
QString currentFolder(const QStringList &folders);
// The snapshot in `folder`; nothing when the folder or file is missing or does not decode.
std::optional<WidgetSnapshot> readSnapshot(const QString &folder);

// The sample the widget shows as its placeholder (a preview of the widget, before any snapshot
// is read): "Acme", 4 open, 1 to approve, two recent tickets; read from nothing.
WidgetSnapshot placeholder(const QDateTime &now);

// The links of the counters and rows.
QUrl inboxLink();
QUrl approvalsLink();
QUrl ticketLink(qint64 id);

// Opens a link: through the desktop when a handler for "tolvane" links is registered, else
// through the `tolvane` program beside this one, with the link as its one argument.
// `program` is the `tolvane` to start when no handler is registered; empty: the one beside this
// program. When nothing takes it, that is said beside `from` with the link to copy.
void openLink(const QUrl &url, const QString &program = {}, QWidget *from = nullptr);

} // namespace InboxWidget

// The content for one family and one snapshot (or none).
class InboxWidgetView : public QWidget {
    Q_OBJECT

public:
    using Opener = std::function<void(const QUrl &)>;

    InboxWidgetView(WidgetFamily family, std::optional<WidgetSnapshot> snapshot, Opener open,
        QWidget *parent = nullptr);

    WidgetFamily family() const { return family_; }
    const std::optional<WidgetSnapshot> &snapshot() const { return snapshot_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildSignIn(QVBoxLayout *column);
    void buildSnapshot(QVBoxLayout *column, const WidgetSnapshot &snapshot);

    WidgetFamily family_;
    std::optional<WidgetSnapshot> snapshot_;
    Opener open_;
};

// The frameless window: the view at the family's size, a right-click menu with the other sizes
// and Quit, and the readings.
class InboxWidgetWindow : public QWidget {
    Q_OBJECT

public:
    // `folders` are the cache folders the snapshot may be in (`InboxWidget::cacheFolders`);
    // `open` defaults to `InboxWidget::openLink`.
    InboxWidgetWindow(WidgetFamily family, QStringList folders, InboxWidgetView::Opener open = {},
        QWidget *parent = nullptr);

    WidgetFamily family() const { return family_; }
    void setFamily(WidgetFamily family);
    // Reads the snapshot and rebuilds the view.
    void reload();
    // Shows the placeholder's sample instead, and reads nothing from then on.
    void showPlaceholder();
    InboxWidgetView *view() const { return view_; }
    const QTimer &timer() const { return timer_; }
    // The folders watched for a snapshot written or a folder made on the way to one.
    QStringList watchedFolders() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void watch();

    WidgetFamily family_;
    QStringList folders_;
    InboxWidgetView::Opener open_;
    InboxWidgetView *view_ = nullptr;
    QFileSystemWatcher *watcher_;
    QTimer timer_;
    QTimer settle_;
    QPoint dragFrom_;
    bool placeholder_ = false;
};

} // namespace tolvane
