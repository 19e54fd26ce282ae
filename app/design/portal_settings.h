#pragma once

// The desktop portal's settings (org.freedesktop.portal.Settings) over the session bus: the
// colour scheme and the animation switch, read once and then followed. Used by TLAppearance
// only. Every call is asynchronous; a missing bus, portal or key leaves things as they are.

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

#include <optional>

namespace tolvane {

class PortalSettings : public QObject {
    Q_OBJECT
public:
    static constexpr char appearanceNamespace[] = "org.freedesktop.appearance";
    static constexpr char colorSchemeKey[] = "color-scheme";
    static constexpr char interfaceNamespace[] = "org.gnome.desktop.interface";
    static constexpr char animationsKey[] = "enable-animations";

    // Starts the reads and the watch; false when there is no session bus.
    PortalSettings(const QString &service, QObject *parent);
    bool connected() const { return connected_; }

    // The portal's "color-scheme": 1 prefers dark, 2 prefers light, 0 (or anything else) has no
    // preference.
    static std::optional<bool> prefersDark(const QVariant &colorScheme);

signals:
    // A value read or changed, with nested variants unwrapped.
    void valueChanged(const QString &nameSpace, const QString &key, const QVariant &value);
    // The colour scheme could not be read (no portal, or the key is unknown).
    void colorSchemeUnavailable();

private slots:
    void onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value,
        const QDBusMessage &message);

private:
    void read(const QString &nameSpace, const QString &key);
    QString service_;
    // The portal's unique bus name, learnt from its first reply: changes are taken from it only.
    QString owner_;
    bool connected_ = false;
};

} // namespace tolvane
