#pragma once

// The desktop's accessibility status as the accessibility bus's launcher serves it on the session
// bus (`ScreenReaderEnabled` of `org.a11y.Status` at /org/a11y/bus), under a name of its own so
// tests running side by side never meet: it answers whether the screen reader is on and says when
// that changes. Started, the program reads the setting from it, and from a name no one owns once
// it goes.

#include "app/design/accessibility.h"

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>
#include <QtDBus/QDBusVirtualObject>

namespace tolvane::test {

// A name no one owns on the session bus: the desktop's setting read from there is off, whatever
// the machine's desktop says.
inline QString noA11yStatus()
{
    return QStringLiteral("app.tolvane.test.NoA11yStatus.p%1")
        .arg(QCoreApplication::applicationPid());
}

class FakeA11yStatus : public QDBusVirtualObject {
public:
    FakeA11yStatus()
        : name_(QStringLiteral("app.tolvane.test.A11yStatus.p%1")
                    .arg(QCoreApplication::applicationPid())),
          bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_))
    { }
    ~FakeA11yStatus() override
    {
        TLAccessible::useScreenReaderSetting(noA11yStatus());
        bus_.unregisterService(name_);
        bus_.unregisterObject(QLatin1String(path));
        QDBusConnection::disconnectFromBus(name_);
    }
    FakeA11yStatus(const FakeA11yStatus &) = delete;
    FakeA11yStatus &operator=(const FakeA11yStatus &) = delete;

    const QString &name() const { return name_; }
    bool start()
    {
        if (!bus_.isConnected() || !bus_.registerVirtualObject(QLatin1String(path), this)
            || !bus_.registerService(name_))
            return false;
        TLAccessible::useScreenReaderSetting(name_);
        return true;
    }

    // The desktop turns its screen reader on or off, and says so.
    void setScreenReaderEnabled(bool enabled)
    {
        enabled_ = enabled;
        QDBusMessage changed = QDBusMessage::createSignal(QLatin1String(path),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
        changed << QStringLiteral("org.a11y.Status")
                << QVariantMap{{QStringLiteral("ScreenReaderEnabled"), enabled}} << QStringList();
        bus_.send(changed);
    }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties")
            || message.member() != QLatin1String("Get")
            || message.arguments()
                != QVariantList{
                    QStringLiteral("org.a11y.Status"), QStringLiteral("ScreenReaderEnabled")})
            return false;
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(enabled_))));
        return true;
    }

private:
    static constexpr char path[] = "/org/a11y/bus";
    QString name_;
    QDBusConnection bus_;
    bool enabled_ = false;
};

} // namespace tolvane::test
