#pragma once

// Whether the desktop says its screen reader is on: `ScreenReaderEnabled` of `org.a11y.Status`,
// on the accessibility bus launcher's object of the session bus, read once and then followed.
// Used by TLAccessible only (readerListens). Every call is asynchronous and starts no service; a
// missing bus or launcher reads as off.

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusMessage>

namespace tolvane {

class ScreenReaderSetting : public QObject {
    Q_OBJECT
public:
    // Starts the read and the watch of `service`'s setting.
    ScreenReaderSetting(const QString &service, QObject *parent);

    bool enabled() const { return enabled_; }

signals:
    // The setting went off: a reader known by its questions may have gone with it.
    void wentOff();

private slots:
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed,
        const QStringList &invalidated, const QDBusMessage &message);

private:
    void read();
    void set(bool enabled);

    QString service_;
    // The launcher's unique bus name, learnt from its last reply: changes are taken from it only.
    QString owner_;
    bool enabled_ = false;
    // Of the last read asked: an older reply is dropped.
    quint64 reads_ = 0;
};

} // namespace tolvane
