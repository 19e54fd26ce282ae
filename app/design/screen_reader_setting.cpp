#include "app/design/screen_reader_setting.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusVariant>

#include <utility>

namespace tolvane {

namespace {

constexpr char busPath[] = "/org/a11y/bus";
constexpr char statusInterface[] = "org.a11y.Status";
constexpr char propertiesInterface[] = "org.freedesktop.DBus.Properties";
constexpr char screenReaderKey[] = "ScreenReaderEnabled";

} // namespace

ScreenReaderSetting::ScreenReaderSetting(const QString &service, QObject *parent)
    : QObject(parent), service_(service)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Matching the signal by sender would have Qt look the owner up with a blocking call; the
    // slot checks the sender against the owner the last reply named instead.
    bus.connect(QString(), QLatin1String(busPath), QLatin1String(propertiesInterface),
        QStringLiteral("PropertiesChanged"), this,
        SLOT(onPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    read();
}

void ScreenReaderSetting::read()
{
    QDBusMessage call = QDBusMessage::createMethodCall(service_, QLatin1String(busPath),
        QLatin1String(propertiesInterface), QStringLiteral("Get"));
    call << QLatin1String(statusInterface) << QLatin1String(screenReaderKey);
    // A desktop without the launcher running has no reader on; asking must not start one.
    call.setAutoStartService(false);
    const quint64 asked = ++reads_;
    auto *watcher
        = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, asked](QDBusPendingCallWatcher *finished) {
            finished->deleteLater();
            if (asked != reads_)
                return;
            const QDBusMessage reply = finished->reply();
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                owner_.clear();
                set(false);
                return;
            }
            owner_ = reply.service();
            set(qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool());
        });
}

void ScreenReaderSetting::set(bool enabled)
{
    if (std::exchange(enabled_, enabled) && !enabled)
        emit wentOff();
}

void ScreenReaderSetting::onPropertiesChanged(const QString &interface, const QVariantMap &changed,
    const QStringList &invalidated, const QDBusMessage &message)
{
    if (interface != QLatin1String(statusInterface))
        return;
    const QString key = QLatin1String(screenReaderKey);
    // From a launcher not yet heard from (one started since, or another's on the bus): asked
    // again of the service, whose reply names its owner.
    if (owner_.isEmpty() || message.service() != owner_ || invalidated.contains(key)) {
        read();
        return;
    }
    if (const auto value = changed.constFind(key); value != changed.cend())
        set(value->toBool());
}

} // namespace tolvane
