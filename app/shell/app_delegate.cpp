/*
 * Joins the desktop's notifications to the session and the router, in two separate paths. A
 * permission answer leads to the token source, whose token goes to the service through the
 * session. A clicked notification leads to a route and then to a reload of the user. Service calls
 * are detached, so no caller waits for them, and session and router are tested before use because
 * either may be absent.
 */
#include "app/shell/app_delegate.h"

#include "app/shell/app_router.h"
#include "app/shell/desktop_notifications.h"
#include "app/shell/shell_log.h"
#include "client/api_client.h"
#include "client/transport/api_error.h"
#include "core/async/outcome.h"
#include "core/async/work.h"
#include "core/services/routes.h"
#include "core/session/session.h"

#include <QtGui/QGuiApplication>

namespace tolvane {

namespace {

// A QPointer turns null by itself when its object is destroyed, which is why the destructor has
// nothing to reset.
QPointer<AppDelegate> &sharedDelegate()
{
    static QPointer<AppDelegate> delegate;
    return delegate;
}

// The service keeps the token; whether it took it changes nothing here.
QCoro::Task<> registerToken(APIClient &client, QString hex)
{
    // Made before the await: g++ 12 mishandles an argument with a destructor inside one.
    QCoro::Task<> registering
        = client.registerPush(std::move(hex), QString::fromLatin1(AppDelegate::pushEnvironment));
    // A refusal is not logged, not retried, not shown.
    co_await async::attempt(std::move(registering));
}

} // namespace

QCoro::Task<NotificationStatus> notificationStatus()
{
    NotificationStatus status;
    // With no delegate the answer stays empty, which NotificationStatus reports as undetermined,
    // not as blocked.
    if (QPointer<AppDelegate> delegate = AppDelegate::shared()) {
        QCoro::Task<DesktopNotifications::Authorization> asking
            = delegate->notifications().authorization();
        status.answer = co_await std::move(asking);
    }
    co_return status;
}

// The bytes 0x0A 0xFF become "0aff"; an empty token gives an empty string.
QString pushTokenHex(const QByteArray &token)
{
    return QString::fromLatin1(token.toHex());
}

AppDelegate::AppDelegate(DesktopNotifications &notifications, QObject *parent)
    : QObject(parent), notifications_(notifications)
{
    sharedDelegate() = this;
}

AppDelegate::~AppDelegate() = default;

AppDelegate *AppDelegate::shared()
{
    return sharedDelegate();
}

void AppDelegate::applicationDidFinishLaunching()
{
    // requestNotificationPermission calls this method too. Without the unique connection a second
    // call would make one click open its route twice.
    connect(&notifications_, &DesktopNotifications::activated, this,
        &AppDelegate::didReceiveNotificationResponse, Qt::UniqueConnection);
    // The cast gives null when there is no application object or it has no GUI; there is then no
    // window rule to set.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}

void AppDelegate::setKeepsRunningWithoutWindows(bool keep)
{
    keepsRunning_ = keep;
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}

void AppDelegate::requestNotificationPermission()
{
    AppDelegate *delegate = shared();
    if (!delegate)
        return;
    delegate->applicationDidFinishLaunching();
    // The answer arrives later; the delegate may be gone by then.
    auto ask = [](QPointer<AppDelegate> asking) -> QCoro::Task<> {
        // The pointer is a parameter and not a capture: parameters are copied into the coroutine,
        // while captures would end with the `ask` object when the calling function returns.
        const DesktopNotifications::Authorization answer
            = co_await asking->notifications().authorization();
        if (asking)
            asking->notificationAuthorizationDidResolve(answer.granted, answer.error);
    };
    async::detach(delegate)(ask(QPointer<AppDelegate>(delegate)), "notification permission");
}

void AppDelegate::notificationAuthorizationDidResolve(
    bool granted, const std::optional<QString> &error)
{
    if (error)
        qCCritical(pushLog, "authorization failed: %s", qUtf8Printable(*error));
    if (granted)
        registerForRemoteNotifications();
}

void AppDelegate::registerForRemoteNotifications()
{
    // Without a push service there is nobody to ask.
    if (pushTokenSource_)
        pushTokenSource_(*this);
}

void AppDelegate::didRegisterForRemoteNotifications(const QByteArray &deviceToken)
{
    sendPushToken(deviceToken);
}

void AppDelegate::didFailToRegisterForRemoteNotifications(const QString &error)
{
    qCCritical(pushLog, "push registration failed: %s", qUtf8Printable(error));
}

void AppDelegate::sendPushToken(const QByteArray &deviceToken)
{
    const QString hex = pushTokenHex(deviceToken);
    if (!session_)
        return;
    async::detach(this)(registerToken(session_->client(), hex), "push token");
}

void AppDelegate::didReceiveNotificationResponse(const QVariantMap &payload)
{
    const std::optional<Route> route = NotificationRouter::route(payload);
    if (!route)
        return;
    if (router_)
        router_->open(*route);
    // Detached on the session, not on the delegate, since the reload is the session's own work.
    if (session_)
        async::detach(session_)(session_->refreshMe(), "user reload");
}

} // namespace tolvane
