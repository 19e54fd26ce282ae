#pragma once

// The tray icon's panel: a glance at the signed-in workspace without the main window. It reads
// the widget snapshot from the session's cache each time it opens (never the service), and its
// rows and buttons set the router and ask for the main window through `openMainWindow`.
// Service text is shown as plain text.

#include "core/services/widget_snapshot.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QSystemTrayIcon>

#include <functional>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace tolvane {

class AppRouter;
class Session;

namespace async {
class Clock;
}

class MenuBarView : public QFrame {
    Q_OBJECT

public:
    // Makes the brand mark over the empty panel's message; none leaves the mark out.
    using MarkFactory = std::function<QWidget *(QWidget *parent)>;

    MenuBarView(
        Session &session, AppRouter &router, MarkFactory mark = {}, QWidget *parent = nullptr);

    // The snapshot as the panel reads it: only while signed in, from the session's cache.
    std::optional<WidgetSnapshot> readSnapshot() const;
    // Reads the snapshot again and rebuilds the content.
    void reload();
    // Shows the panel under `anchor` (the tray icon's rectangle, global), or near the pointer
    // when the desktop gives none.
    void popUp(const QRect &anchor);

    const std::optional<WidgetSnapshot> &snapshot() const { return snapshot_; }
    // The clock of relative times (tests).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

signals:
    // Show the main window; `activate` brings the application to the front as well.
    void openMainWindow(bool activate);
    void quitRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    void clearContent();
    QWidget *buildEmpty();
    void buildFull(const WidgetSnapshot &snapshot);
    void go(const std::function<void()> &route);

    Session &session_;
    AppRouter &router_;
    MarkFactory mark_;
    std::function<QDateTime()> clock_;
    std::optional<WidgetSnapshot> snapshot_;
    QVBoxLayout *column_;
    QWidget *content_ = nullptr;
    bool readForShow_ = false;
};

// The tray icon that opens the panel.
class TrayIcon : public QSystemTrayIcon {
    Q_OBJECT

public:
    // Whether a tray is there to hold the icon.
    using TrayCheck = std::function<bool()>;
    // A tray that comes after the program is looked for this often, this many times.
    static constexpr int trayLookMs = 1000;
    static constexpr int trayLooks = 120;

    TrayIcon(Session &session, AppRouter &router, MenuBarView::MarkFactory mark = {},
        QObject *parent = nullptr);
    MenuBarView *panel() const { return panel_; }

    // Shows the icon once a tray holds it: at once when there is one, else when one comes (a
    // panel the session starts after the program), looked for on `clock` for two minutes.
    void showInTray();
    void showInTray(TrayCheck available, async::Clock &clock);

    // The tray's picture: the symbol on an accent tile, the same whatever the program's or the
    // tray's scheme, so it shows on a light tray and on a dark one alike.
    static QIcon image();

signals:
    // The icon is in a tray: the program can be reached without a window.
    void docked();

private:
    void lookForTray(TrayCheck available, async::Clock &clock, int looksLeft);

    QPointer<MenuBarView> panel_;
};

} // namespace tolvane
