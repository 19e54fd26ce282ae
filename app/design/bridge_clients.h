#pragma once

// The clients of Qt's accessibility bridge that asked what only a screen reader asks, each known
// by its unique name on the accessibility bus and followed there until it leaves (its connection
// closed: the reader quit, a script ended). Used by TLAccessible only (readerListens): a reader
// known by its questions is one that runs now. Every bus call is asynchronous; where the bus is
// gone or never came, no client is followed.

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

class QDBusServiceWatcher;

namespace tolvane {

class BridgeClients : public QObject {
    Q_OBJECT
public:
    // Follows the clients on the connection named `connection` (Qt's bridge connects to the
    // accessibility bus as "a11y"; a test's own).
    BridgeClients(const QString &connection, QObject *parent);

    // The client `name` asked what a reader asks: followed from now, and dropped at once where it
    // has left already (a script that asked once and ended before its call was answered). False
    // where it cannot be followed (no such connection).
    bool asked(const QString &name);
    // Whether a client that asked is on the bus still.
    bool any() const { return !names_.isEmpty(); }
    // Forgets every client (the bridge came on or went off, the desktop's reader went off).
    void clear();

    // Who calls Qt's bridge on `connection` now: the unique name of the client whose call the
    // bridge is answering on the main thread, else empty (the program's own questions; a call
    // that reached the bridge before it was followed). Calls reach the bridge's object through
    // one of ours put before it on the bus, which notes their sender; put there once the
    // bridge's object is (`followBridge`, again after the bridge came on).
    static QString caller();
    static void followBridge(const QString &connection);

private:
    void left(const QString &name);

    QString connection_;
    QSet<QString> names_;
    QDBusServiceWatcher *watcher_ = nullptr;
};

} // namespace tolvane
