#pragma once

// The application's delegate for notifications: asks whether notifications may be shown,
// registers for push notifications once they may, sends the device token to the service, and turns
// a clicked notification into a navigation followed by a reload of the signed-in user.
//
// This platform has no push service: registration goes through an injected token source, which
// is absent unless a test or a future platform sets one.

#include "app/shell/app_router.h"
#include "app/shell/desktop_notifications.h"
#include "core/session/session.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>
#include <optional>

namespace tolvane {

class AppDelegate;

// Asks the platform for a device token. It answers later through
// `AppDelegate::didRegisterForRemoteNotifications` or
// `AppDelegate::didFailToRegisterForRemoteNotifications`.
using PushTokenSource = std::function<void(AppDelegate &delegate)>;

// Two lower-case hexadecimal digits per byte, in byte order, without separators.
QString pushTokenHex(const QByteArray &token);

// What is known of this computer's notification permission: allowed while a notification server
// answers, blocked when the bus answered that none does, and not known when nobody could be asked
// (no running delegate, or the bus failed).
struct NotificationStatus {
    std::optional<DesktopNotifications::Authorization> answer;

    bool on() const { return answer && answer->granted; }
    bool blocked() const { return answer && !answer->granted && !answer->error; }
    bool undetermined() const { return !on() && !blocked(); }
};

// Asks the running delegate's notification server. Never fails.
QCoro::Task<NotificationStatus> notificationStatus();

class AppDelegate : public QObject {
    Q_OBJECT

public:
    // The environment the service files every token under, in every build.
    static constexpr char pushEnvironment[] = "production";

    // Becomes `shared()` until it is destroyed. `notifications` must outlive the delegate.
    explicit AppDelegate(DesktopNotifications &notifications, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The running delegate; null before one is made and after it is gone.
    static AppDelegate *shared();

    Session *session() const { return session_; }
    AppRouter *router() const { return router_; }
    // Set once by the first launch task.
    void setSession(Session *session) { session_ = session; }
    void setRouter(AppRouter *router) { router_ = router; }

    void setPushTokenSource(PushTokenSource source) { pushTokenSource_ = std::move(source); }

    // Starts listening for clicked notifications and keeps the application running when its
    // last window closes. Asks nothing and registers nothing.
    void applicationDidFinishLaunching();
    // Closing the last window ends the application only when nothing else can bring a window
    // back or quit it: the tray icon does both, so with one the application keeps running.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return !keepsRunning_; }
    // Whether the application stays when its last window closes; true unless told otherwise.
    // Applied at once: a tray that comes after the launch keeps it running from then on.
    void setKeepsRunningWithoutWindows(bool keep);

    // Asks, without waiting, whether notifications may be shown; the answer arrives in
    // `notificationAuthorizationDidResolve`. Does nothing while no delegate exists.
    static void requestNotificationPermission();
    // An error is logged; a grant (with or without an error) asks for push registration.
    void notificationAuthorizationDidResolve(bool granted, const std::optional<QString> &error);

    void didRegisterForRemoteNotifications(const QByteArray &deviceToken);
    void didFailToRegisterForRemoteNotifications(const QString &error);
    // Sends the token to the service while a session exists; otherwise it is dropped. A refusal
    // by the service is ignored.
    void sendPushToken(const QByteArray &deviceToken);

    // A clicked notification: its payload becomes a route, which the router opens; then the
    // signed-in user is reloaded. A payload without a route does nothing.
    void didReceiveNotificationResponse(const QVariantMap &payload);

    DesktopNotifications &notifications() const { return notifications_; }

private:
    void registerForRemoteNotifications();

    DesktopNotifications &notifications_;
    QPointer<Session> session_;
    QPointer<AppRouter> router_;
    PushTokenSource pushTokenSource_;
    bool keepsRunning_ = true;
};

} // namespace tolvane
