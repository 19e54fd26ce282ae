/*
 * Finds a name for this machine by asking the host name service over the system bus and falling
 * back to local values. current() awaits prettyHostName(), which turns each failure it meets into
 * an empty optional, and hands the result to choose() together with the plain host name.
 */
#include "app/signin/device_name.h"

#include <QtCore/QPointer>
#include <QtCore/QSysInfo>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>

#include <qcoro/qcorosignal.h>

namespace tolvane::DeviceName {

namespace {

constexpr int deviceNameBusTimeoutMs = 1000;

// The watcher outlives the signal that resumes us; it is deleted from the event loop.
struct DeviceNameWatcherRelease {
    void operator()(QDBusPendingCallWatcher *watcher) const { watcher->deleteLater(); }
};

QCoro::Task<std::optional<QString>> prettyHostName()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        co_return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.hostname1"),
        QStringLiteral("/org/freedesktop/hostname1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.hostname1") << QStringLiteral("PrettyHostname");
    // A service that does not answer in time produces an error reply, which takes the same way out
    // as any other error below.
    const QDBusPendingCall pending = bus.asyncCall(call, deviceNameBusTimeoutMs);
    std::unique_ptr<QDBusPendingCallWatcher, DeviceNameWatcherRelease> watcher(
        new QDBusPendingCallWatcher(pending));
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    // Properties.Get wraps its result in a variant, so the value is unwrapped and its type checked
    // before it is used as a string.
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    if (reply.isError())
        co_return std::nullopt;
    const QVariant value = reply.value().variant();
    if (value.typeId() != QMetaType::QString)
        co_return std::nullopt;
    // A blank name is returned as it is; choose() is what passes over it.
    co_return value.toString();
}

} // namespace

// A pretty name of "  " with host name "box7" gives "box7", and " Studio PC " gives "Studio PC".
QString choose(const std::optional<QString> &pretty, const QString &hostName)
{
    if (pretty && !pretty->trimmed().isEmpty())
        return pretty->trimmed();
    if (!hostName.trimmed().isEmpty())
        return hostName.trimmed();
    return QStringLiteral("Linux");
}

QCoro::Task<QString> current()
{
    const std::optional<QString> pretty = co_await prettyHostName();
    co_return choose(pretty, QSysInfo::machineHostName());
}

} // namespace tolvane::DeviceName
