#pragma once

// A notification server of our own on the session bus, under a name of its own so tests running
// side by side never meet: it records what is posted and can play the user's click. Tests that
// need notifications allowed point a `DesktopNotifications` at `name()`; a name nobody owns plays
// a desktop without a server.

#include "app/shell/desktop_notifications.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

namespace tolvane::test {

class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Posted {
        QString app;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    FakeNotificationServer()
        : name_(QStringLiteral("app.tolvane.test.Notifications.p%1")
                    .arg(QCoreApplication::applicationPid())),
          bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_))
    { }
    ~FakeNotificationServer() override
    {
        bus_.unregisterService(name_);
        bus_.unregisterObject(QString::fromLatin1(DesktopNotifications::objectPath));
        QDBusConnection::disconnectFromBus(name_);
    }

    const QString &name() const { return name_; }
    bool start()
    {
        return bus_.isConnected()
            && bus_.registerObject(QString::fromLatin1(DesktopNotifications::objectPath), this,
                QDBusConnection::ExportAllSlots)
            && bus_.registerService(name_);
    }
    // The user clicks notification `id`.
    void invoke(uint id, const QString &action)
    {
        QDBusMessage signal
            = QDBusMessage::createSignal(QString::fromLatin1(DesktopNotifications::objectPath),
                QString::fromLatin1(DesktopNotifications::interfaceName),
                QStringLiteral("ActionInvoked"));
        signal << id << action;
        bus_.send(signal);
    }

    QList<Posted> posted;

public slots:
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary,
        const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(replaces);
        Q_UNUSED(timeout);
        posted.append({app, icon, summary, body, actions, hints});
        return uint(40 + posted.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    // As the server the desktop was tried with answers: one without a settings program.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("knopwob");
        version = QStringLiteral("1.9.0");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("dunst");
    }

private:
    QString name_;
    QDBusConnection bus_;
};

} // namespace tolvane::test
