/*
 * Talks to the notification server over D-Bus with calls awaited on the event loop. A posted
 * notification's payload is kept under the id the server returns; an ActionInvoked signal with
 * that id hands it out through `activated`, and NotificationClosed drops it. An object made
 * without a bus connects on the first `authorization` or `post`, while one given a bus listens
 * from construction.
 */
#include "app/shell/desktop_notifications.h"

#include "app/shell/shell_log.h"
#include "client/identity.h"

#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

#include <qcoro/qcorosignal.h>

namespace tolvane {

namespace {

constexpr int callTimeoutMs = 5000;

// The program's mark as installed in the icon theme: its file where one is found, since not every
// server looks names up in the theme; else its name.
QString notificationIcon()
{
    const QString name = QString::fromLatin1(identity::iconName);
    const QString file = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
        QStringLiteral("icons/hicolor/48x48/apps/") + name + QStringLiteral(".png"));
    return file.isEmpty() ? name : QUrl::fromLocalFile(file).toString();
}

// Waits on the event loop for the call's answer.
QCoro::Task<> finished(const QDBusPendingCall &call)
{
    // The watcher lives in this coroutine's frame, so it outlasts the wait. `call` is only a
    // reference: the caller must keep the reply alive until this task finishes, as the callers
    // here do by awaiting it at once.
    QDBusPendingCallWatcher watcher(call);
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
}

} // namespace

// The empty name gives a placeholder that is not connected, and `attached_` overrides its default
// of true so that the first `attach` replaces it.
DesktopNotifications::DesktopNotifications(QObject *parent)
    : QObject(parent),
      attached_(false),
      bus_(QString()),
      service_(QString::fromLatin1(standardService))
{ }

// `attached_` keeps its default of true here, so `attach` returns early and never swaps the given
// bus for the session bus.
DesktopNotifications::DesktopNotifications(QDBusConnection bus, QString service, QObject *parent)
    : QObject(parent), bus_(std::move(bus)), service_(std::move(service))
{
    listen();
}

void DesktopNotifications::attach()
{
    if (attached_)
        return;
    // Set before the outcome is known: the session bus is asked for once, and later calls keep
    // that connection even if it failed.
    attached_ = true;
    bus_ = QDBusConnection::sessionBus();
    listen();
}

void DesktopNotifications::listen()
{
    if (!bus_.isConnected())
        return;
    const QString path = QString::fromLatin1(objectPath);
    const QString interface = QString::fromLatin1(interfaceName);
    // The slots are matched by their text signatures, so their parameter types must stay in step
    // with the signal's D-Bus arguments, here an unsigned id and a string.
    bus_.connect(service_, path, interface, QStringLiteral("ActionInvoked"), this,
        SLOT(onActionInvoked(uint, QString)));
    bus_.connect(service_, path, interface, QStringLiteral("NotificationClosed"), this,
        SLOT(onNotificationClosed(uint, uint)));
}

QCoro::Task<DesktopNotifications::Authorization> DesktopNotifications::authorization()
{
    attach();
    if (!bus_.isConnected()) {
        const QString reason = bus_.lastError().isValid() ? bus_.lastError().message()
                                                          : QStringLiteral("no session bus");
        co_return Authorization{false, reason};
    }
    // Both questions go to the bus itself, not to the notification server, so asking does not
    // start a server.
    const auto askBus = [](const char *method) {
        return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
            QString::fromLatin1(method));
    };
    QDBusMessage ask = askBus("NameHasOwner");
    ask << service_;
    const QDBusPendingReply<bool> owned = bus_.asyncCall(ask, callTimeoutMs);
    co_await finished(owned);
    if (owned.isError())
        co_return Authorization{false, owned.error().message()};
    if (owned.value())
        co_return Authorization{true, std::nullopt};
    // A server the bus starts on the first notification (installed, not yet running) is on too.
    const QDBusPendingReply<QStringList> startable
        = bus_.asyncCall(askBus("ListActivatableNames"), callTimeoutMs);
    co_await finished(startable);
    if (startable.isError())
        co_return Authorization{false, startable.error().message()};
    // No server at all is a denial without an error text; an error is given only when the bus
    // could not answer.
    co_return Authorization{startable.value().contains(service_), std::nullopt};
}

QCoro::Task<std::optional<uint>> DesktopNotifications::post(
    QString title, QString body, QVariantMap payload)
{
    attach();
    if (!bus_.isConnected())
        co_return std::nullopt;
    const QString application = QString::fromLatin1(identity::bundleIdentifier);
    QDBusMessage notify = QDBusMessage::createMethodCall(service_, QString::fromLatin1(objectPath),
        QString::fromLatin1(interfaceName), QStringLiteral("Notify"));
    const QStringList actions{QString::fromLatin1(defaultAction), QStringLiteral("Open")};
    const QVariantMap hints{{QStringLiteral("desktop-entry"), application}};
    // Order and types must match what Notify expects. The zero replaces no earlier notification,
    // -1 leaves the expiry to the server, and `actions` alternates key and label.
    notify << QStringLiteral("Tolvane") << uint(0) << notificationIcon() << title << body << actions
           << hints << int(-1);
    // The object may be destroyed during the wait, so members are touched afterwards only while
    // `self` holds. The id is returned either way.
    const QPointer<DesktopNotifications> self(this);
    const QDBusPendingReply<uint> reply = bus_.asyncCall(notify, callTimeoutMs);
    co_await finished(reply);
    if (reply.isError()) {
        qCWarning(shellLog, "the notification server refused a notification: %s",
            qUtf8Printable(reply.error().name()));
        co_return std::nullopt;
    }
    const uint id = reply.value();
    if (self)
        payloads_.insert(id, std::move(payload));
    co_return id;
}

void DesktopNotifications::onActionInvoked(uint id, const QString &action)
{
    // The signal reaches every client of the server: only our own notifications count.
    const auto it = payloads_.constFind(id);
    if (it == payloads_.cend() || action != QLatin1String(defaultAction))
        return;
    // Copied before the removal invalidates the iterator, and removed before the emit, so a
    // repeated signal for this id emits nothing and a slot may post again.
    const QVariantMap payload = *it;
    payloads_.remove(id);
    emit activated(payload);
}

void DesktopNotifications::onNotificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    // Ids of other programs' notifications, or of one already activated, are not in the hash, and
    // removing them does nothing.
    payloads_.remove(id);
}

} // namespace tolvane
