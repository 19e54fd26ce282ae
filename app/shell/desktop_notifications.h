#pragma once

// Desktop notifications through the notification server of the session bus
// (org.freedesktop.Notifications). Posting one keeps its payload; when the user clicks it, the
// payload comes back through `activated`, to be routed like a tapped push notification.
//
// There is no permission dialog on this platform: notifications count as allowed while a
// notification server answers on the bus or the bus can start one, and as denied while neither.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusConnection>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tolvane {

class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    static constexpr char standardService[] = "org.freedesktop.Notifications";
    static constexpr char objectPath[] = "/org/freedesktop/Notifications";
    static constexpr char interfaceName[] = "org.freedesktop.Notifications";
    // The action a click on the notification's body invokes.
    static constexpr char defaultAction[] = "default";

    struct Authorization {
        bool granted = false;
        std::optional<QString> error; // the bus could not be asked
    };

    // The session bus and the standard server name. The bus is connected on first use, so a
    // start-up that posts nothing yet does not wait for it.
    explicit DesktopNotifications(QObject *parent = nullptr);
    // Another bus or server name (tests run their own server under a name of their own).
    DesktopNotifications(QDBusConnection bus, QString service, QObject *parent = nullptr);

    const QString &service() const { return service_; }

    // Granted while the server name has an owner on the bus, or the bus starts its server when
    // asked (an activatable name). Never blocks; never throws.
    QCoro::Task<Authorization> authorization();

    // Shows a notification; a click on it emits `activated` with `payload`. The server's id, or
    // nothing when no server took it (the failure is logged without the texts).
    QCoro::Task<std::optional<uint>> post(QString title, QString body, QVariantMap payload);

signals:
    void activated(const QVariantMap &payload);

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onNotificationClosed(uint id, uint reason);

private:
    // Connects the session bus when it is still to be connected, and listens to the server.
    void attach();
    void listen();

    bool attached_ = true;
    QDBusConnection bus_;
    QString service_;
    QHash<uint, QVariantMap> payloads_; // of notifications still shown
};

} // namespace tolvane
