#pragma once

// The main window's root: follows the session. While it restores, "Opening Tolvane" with a
// spinner; signed out, the sign-in screen; signed in, the main view of the current workspace,
// made with a fresh stores bundle. The bundle belongs to the session's workspace scope, so it
// ends (and every store in it) the moment the workspace does: on sign-out, on a switch, or when
// the user record moves the session elsewhere. The main view, and every screen and sheet in it,
// is deleted when the scope announces its end, before the stores go: nothing made over one
// workspace's stores outlives them or hears from the session afterwards.
//
// It also carries out workspace switches asked for through the router's `pendingWorkspace`.

#include "app/root/main_view.h"

#include <QtCore/QPointer>
#include <QtWidgets/QStackedWidget>

#include <optional>

namespace tolvane {

class AppContext;
class Stores;

class RootView : public QStackedWidget {
    Q_OBJECT

public:
    explicit RootView(AppContext &context, QWidget *parent = nullptr);
    RootView(AppContext &context, MainView::Options options, QWidget *parent = nullptr);
    ~RootView() override;

    // What is shown now; null when another page is.
    MainView *mainView() const { return main_; }
    // The sign-in screen the program made, or the frame's placeholder without one.
    QWidget *signInScreen() const;
    Stores *stores() const;
    // The two progress pages: "Opening Tolvane" while restoring, and a bare spinner for the
    // moment a signed-in session has no bundle yet.
    QWidget *openingPage() const { return opening_; }
    QWidget *waitingPage() const { return waiting_; }

private:
    void sync();
    void dropMain();
    void dropSignIn();
    void pendingWorkspaceChanged();
    static QCoro::Task<> switchWorkspace(QPointer<AppContext> context, qint64 workspace);

    AppContext &context_;
    MainView::Options options_;
    QWidget *opening_;
    QWidget *waiting_;
    QPointer<QWidget> signIn_;
    QPointer<MainView> main_;
    QPointer<Stores> stores_;
    // The workspace whose screens were shown last, while signed in.
    std::optional<qint64> shownWorkspace_;
};

} // namespace tolvane
