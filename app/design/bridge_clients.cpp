#include "app/design/bridge_clients.h"

#include "app/design/bridge_scroll.h"

#include <QtCore/QPointer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusServiceWatcher>
#include <QtDBus/QDBusVirtualObject>

#include <utility>

namespace tolvane {

namespace {

// Where Qt's bridge serves the accessible objects of the application, every path below too.
constexpr char bridgePath[] = "/org/a11y/atspi/accessible";

QString &currentCaller()
{
    static QString caller;
    return caller;
}

// Stands at the bridge's path in its place and hands every call on to it, its sender noted
// while the bridge answers; a request to see a piece of a text, which the bridge cannot answer,
// it answers itself (bridge_scroll.h). Qt delivers a call to the object at the path on that
// object's thread (the main one, as the bridge's own), so the answer comes as it did.
class BridgeCalls : public QDBusVirtualObject {
public:
    BridgeCalls(QDBusVirtualObject *bridge, QObject *parent)
        : QDBusVirtualObject(parent), bridge_(bridge)
    { }

    QString introspect(const QString &path) const override
    {
        return bridge_ ? bridge_->introspect(path) : QString();
    }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (!bridge_)
            return false;
        if (BridgeScroll::answer(message, connection))
            return true;
        const QString before = std::exchange(currentCaller(), message.service());
        const bool handled = bridge_->handleMessage(message, connection);
        currentCaller() = before;
        return handled;
    }

private:
    QPointer<QDBusVirtualObject> bridge_;
};

} // namespace

BridgeClients::BridgeClients(const QString &connection, QObject *parent)
    : QObject(parent), connection_(connection)
{ }

bool BridgeClients::asked(const QString &name)
{
    if (name.isEmpty())
        return false;
    if (names_.contains(name))
        return true;
    QDBusConnection bus(connection_);
    if (!bus.isConnected() || !bus.interface())
        return false;
    names_.insert(name);
    if (!watcher_) {
        watcher_ = new QDBusServiceWatcher(
            QString(), bus, QDBusServiceWatcher::WatchForUnregistration, this);
        connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
            [this](const QString &gone) { left(gone); });
    }
    watcher_->addWatchedService(name);
    // Asked after the watch is set: a client gone before it is dropped by this answer, one gone
    // after by the watch.
    auto *call = new QDBusPendingCallWatcher(
        bus.interface()->asyncCall(QStringLiteral("NameHasOwner"), name), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
        [this, name](QDBusPendingCallWatcher *finished) {
            finished->deleteLater();
            const QDBusPendingReply<bool> owned = *finished;
            if (owned.isValid() && !owned.value())
                left(name);
        });
    return true;
}

void BridgeClients::clear()
{
    for (const QString &name : std::as_const(names_)) {
        if (watcher_)
            watcher_->removeWatchedService(name);
    }
    names_.clear();
}

void BridgeClients::left(const QString &name)
{
    if (watcher_)
        watcher_->removeWatchedService(name);
    names_.remove(name);
}

QString BridgeClients::caller()
{
    return currentCaller();
}

void BridgeClients::followBridge(const QString &connection)
{
    QDBusConnection bus(connection);
    if (!bus.isConnected())
        return;
    const QString path = QLatin1String(bridgePath);
    auto *bridge = qobject_cast<QDBusVirtualObject *>(bus.objectRegisteredAt(path));
    if (!bridge || dynamic_cast<BridgeCalls *>(bridge))
        return;
    bus.unregisterObject(path);
    auto *calls = new BridgeCalls(bridge, bridge);
    if (!bus.registerVirtualObject(path, calls, QDBusConnection::SubPath)) {
        delete calls;
        bus.registerVirtualObject(path, bridge, QDBusConnection::SubPath);
    }
}

} // namespace tolvane
