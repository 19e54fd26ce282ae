#pragma once

// The long-lived objects of the process, built once in a fixed order and handed to every window
// and screen: the navigation model, the update check, the session with its credential store and
// cache, and the browser sign-in flow the program's screens make. While someone is signed in it
// also points at the current workspace's stores, which the window root makes and ends.

#include "app/root/main_screens.h"
#include "core/storage/defaults.h"
#include "core/storage/disk_cache.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QWidget;

namespace tolvane {

class AppDelegate;
class AppRouter;
class Session;
class Stores;
class TokenStore;
class UpdateCheck;

// What start-up takes from outside. The program leaves every optional part empty; tests fill
// in the parts that would otherwise reach the user's own credential, folders or the internet.
struct AppSetup {
    // The process's one network manager; outlives the context.
    QNetworkAccessManager *network = nullptr;
    // The running delegate, made before anything else; may be null.
    AppDelegate *delegate = nullptr;
    // Empty: the Secret Service item of this application, account "device-session".
    std::shared_ptr<TokenStore> tokens;
    // Empty: `TolvaneDefaults::baseURL()`, read after the legacy suite's migration.
    std::optional<QUrl> baseURL;
    // Empty: the update manifest on the service's web host.
    std::optional<QUrl> manifestURL;
    // Empty: a local development service from `TolvaneDefaults::localSignInWeb()`, else the
    // build's own sign-in host.
    std::optional<QUrl> signInWeb;
    // The web host of the help board. Empty: a local development service from
    // `TolvaneDefaults::localHelpWeb()`, else the service's own web host.
    std::optional<QUrl> helpWeb;
};

class AppContext : public QObject {
    Q_OBJECT

public:
    // Builds, in this order: the router, the update check, the legacy suite's migration and the
    // session (base URL, version, credential store, shared cache, shared suite, network), and
    // chooses the sign-in host. Makes no request.
    explicit AppContext(AppSetup setup, QObject *parent = nullptr);
    ~AppContext() override;

    AppRouter &router() const { return *router_; }
    UpdateCheck &updates() const { return *updates_; }
    Session &session() const { return *session_; }
    // The sign-in screen the screens make; null without one.
    QWidget *makeSignInScreen() const;
    AppDelegate *delegate() const { return delegate_; }
    // The application group's shared suite, as the session was given it.
    Defaults suite() const { return suite_; }
    QUrl baseURL() const { return baseURL_; }
    // The process's network manager, as set up; may be null in tests.
    QNetworkAccessManager *network() const { return network_; }
    QUrl helpWeb() const { return helpWeb_; }

    // The one way to the help window, for menus, screens and links alike: asks the router for
    // `slug` (none: no article in particular), then shows the window and brings it forward.
    void openHelp(std::optional<QString> slug);
    // The window `openHelp` brings forward; the help window registers itself.
    void setHelpWindow(QWidget *window) { helpWindow_ = window; }
    QWidget *helpWindow() const { return helpWindow_; }

    // The current workspace's bundle while signed in to one; null otherwise.
    Stores *stores() const;
    void setStores(Stores *stores);

    // Every link the application is asked to open: the sign-in flow first, then the router. At
    // once, or, while an open sheet holds words typed in it, once it closed, as every way to a
    // page goes (AppRouter::go): of the links that came meanwhile, the last.
    void openURL(const QString &link);

    // The first launch task: the delegate learns the session and the router, then the stored
    // credential is tried. Never fails.
    QCoro::Task<> restore();
    // The second: the day's update check. Never fails.
    QCoro::Task<> checkForUpdates();

    // Values the vault, replay and invite screens read. Nothing in the program sets them, so
    // every reader sees the defaults; the setters exist for a screen's host (or a test).
    const std::optional<QString> &tlVaultChain() const { return tlVaultChain_; }
    void setTlVaultChain(std::optional<QString> chain) { tlVaultChain_ = std::move(chain); }
    bool tlAutoPlay() const { return tlAutoPlay_; }
    void setTlAutoPlay(bool autoPlay) { tlAutoPlay_ = autoPlay; }
    bool tlInvitePreview() const { return tlInvitePreview_; }
    void setTlInvitePreview(bool preview) { tlInvitePreview_ = preview; }

    // How the screens are made; set once by the program before its window. The sign-in flow is
    // made here, the first time screens that have one are set.
    const MainScreens &screens() const { return screens_; }
    void setScreens(MainScreens screens);

signals:
    void storesChanged();

private:
    MainScreens screens_;
    std::optional<QString> tlVaultChain_;
    bool tlAutoPlay_ = false;
    bool tlInvitePreview_ = false;
    AppDelegate *delegate_;
    QNetworkAccessManager *network_;
    QUrl helpWeb_;
    QPointer<QWidget> helpWindow_;
    std::unique_ptr<AppRouter> router_;
    std::unique_ptr<UpdateCheck> updates_;
    QUrl baseURL_;
    Defaults suite_ = Defaults::inMemory();
    std::unique_ptr<Session> session_;
    std::optional<QUrl> signInWeb_;
    SignInParts signIn_;
    QPointer<Stores> stores_;
};

} // namespace tolvane
