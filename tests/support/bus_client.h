#pragma once

// A client of the accessibility bridge that runs on a bus, as a screen reader, a voice control or
// a script does: a connection of its own to the session bus (tests have no accessibility bus),
// where the program follows the clients that ask it questions while one lives. Its questions are
// asked as its own (`ask`); `leave` closes its connection, as a client that quits or ends does.

#include "app/design/accessibility.h"
#include "tests/support/accessibility_check.h"

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <optional>

namespace tolvane::test {

class BusClient {
public:
    BusClient()
        : connection_(QStringLiteral("app.tolvane.test.BusClient.p%1.%2")
                          .arg(QCoreApplication::applicationPid())
                          .arg(++made()))
    {
        bus_.emplace(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection_));
        name_ = bus_->baseService();
        TLAccessible::followClientsOn(QDBusConnection::sessionBus().name());
    }
    ~BusClient()
    {
        leave();
        TLAccessible::followClientsOn();
    }
    BusClient(const BusClient &) = delete;
    BusClient &operator=(const BusClient &) = delete;

    // Whether it is on the bus, known by a unique name.
    bool connected() const { return bus_ && bus_->isConnected() && !name_.isEmpty(); }
    // Its unique name on the bus.
    QString name() const { return name_; }
    // Asks what `asked` asks of the program's interfaces as this client.
    void ask(const std::function<void()> &asked) const { askAsClient(asked, name_); }
    // Quits: its connection closes, and the bus says its name has gone.
    void leave()
    {
        if (!bus_)
            return;
        bus_.reset();
        QDBusConnection::disconnectFromBus(connection_);
    }

private:
    static int &made()
    {
        static int count = 0;
        return count;
    }

    QString connection_;
    std::optional<QDBusConnection> bus_;
    QString name_;
};

} // namespace tolvane::test
