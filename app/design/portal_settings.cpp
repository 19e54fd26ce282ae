#include "app/design/portal_settings.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

namespace tolvane {

namespace {

constexpr char portalPath[] = "/org/freedesktop/portal/desktop";
constexpr char settingsInterface[] = "org.freedesktop.portal.Settings";

// The portal wraps a value in one variant, and older versions of Read in a second one.
QVariant unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace

PortalSettings::PortalSettings(const QString &service, QObject *parent)
    : QObject(parent), service_(service)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    connected_ = true;
    // Matching the signal by sender alone would make Qt look the owner up with a blocking call;
    // the slot checks the sender against the owner the first reply names instead. The slot's
    // argument types are looked up by name, which needs QDBusVariant registered.
    qRegisterMetaType<QDBusVariant>();
    bus.connect(QString(), QLatin1String(portalPath), QLatin1String(settingsInterface),
        QStringLiteral("SettingChanged"), this,
        SLOT(onSettingChanged(QString, QString, QDBusVariant, QDBusMessage)));
    read(QLatin1String(appearanceNamespace), QLatin1String(colorSchemeKey));
    read(QLatin1String(interfaceNamespace), QLatin1String(animationsKey));
}

std::optional<bool> PortalSettings::prefersDark(const QVariant &colorScheme)
{
    bool ok = false;
    const uint value = colorScheme.toUInt(&ok);
    if (!ok || (value != 1 && value != 2))
        return std::nullopt;
    return value == 1;
}

void PortalSettings::read(const QString &nameSpace, const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service_, QLatin1String(portalPath),
        QLatin1String(settingsInterface), QStringLiteral("Read"));
    call << nameSpace << key;
    auto *watcher
        = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, nameSpace, key](QDBusPendingCallWatcher *finished) {
            finished->deleteLater();
            const QDBusMessage reply = finished->reply();
            const bool isColorScheme = nameSpace == QLatin1String(appearanceNamespace)
                && key == QLatin1String(colorSchemeKey);
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                if (isColorScheme)
                    emit colorSchemeUnavailable();
                return;
            }
            owner_ = reply.service();
            emit valueChanged(nameSpace, key, unwrapped(reply.arguments().constFirst()));
        });
}

void PortalSettings::onSettingChanged(const QString &nameSpace, const QString &key,
    const QDBusVariant &value, const QDBusMessage &message)
{
    if (owner_.isEmpty() || message.service() != owner_)
        return;
    emit valueChanged(nameSpace, key, unwrapped(value.variant()));
}

} // namespace tolvane
