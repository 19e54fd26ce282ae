// libtolvane-keychain.so: the credential store's jobs over QtKeychain (the Secret Service),
// opened by keychain_access.cpp on first use. Only this source includes QtKeychain.

#include "core/session/keychain_access.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>

#include <qt6keychain/keychain.h>

namespace {

using KeychainAttributes = QMap<QString, QString>;

const QString secretService = QStringLiteral("org.freedesktop.secrets");

// QtKeychain names its Secret Service item by the service and finds it by two attributes, the
// key ("user") and the service ("server"). The label is only what a person reads in their
// keyring, so it is set on the item found by those attributes, which stay as they were: items
// written before are found the same way, and one named otherwise (written before the label was
// given, or by another writer) is renamed; one named so already is left alone. Then `then` runs,
// whatever came of it; a keyring with no such item (another backend) keeps its own naming.
void keychainLabel(const QString &service, const QString &key, const QString &label,
    const std::function<void()> &then)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (label.isEmpty() || !bus.isConnected()) {
        then();
        return;
    }
    qDBusRegisterMetaType<KeychainAttributes>();
    QDBusMessage search
        = QDBusMessage::createMethodCall(secretService, QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    search << QVariant::fromValue(
        KeychainAttributes{{QStringLiteral("user"), key}, {QStringLiteral("server"), service}});
    auto *searching = new QDBusPendingCallWatcher(bus.asyncCall(search));
    QObject::connect(searching, &QDBusPendingCallWatcher::finished, searching,
        [bus, label, then](QDBusPendingCallWatcher *found) mutable {
            found->deleteLater();
            const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> items = *found;
            if (items.isError()) {
                then();
                return;
            }
            // Only the unlocked ones: a locked item keeps its name rather than ask to unlock.
            const QList<QDBusObjectPath> unlocked = items.argumentAt<0>();
            auto left = std::make_shared<qsizetype>(unlocked.size());
            if (unlocked.isEmpty()) {
                then();
                return;
            }
            const auto done = [left, then] {
                if (--*left == 0)
                    then();
            };
            const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
            const QString itemInterface = QStringLiteral("org.freedesktop.Secret.Item");
            for (const QDBusObjectPath &item : unlocked) {
                QDBusMessage reading = QDBusMessage::createMethodCall(
                    secretService, item.path(), properties, QStringLiteral("Get"));
                reading << itemInterface << QStringLiteral("Label");
                auto *asking = new QDBusPendingCallWatcher(bus.asyncCall(reading));
                QObject::connect(asking, &QDBusPendingCallWatcher::finished, asking,
                    [bus, label, done, path = item.path(), properties, itemInterface](
                        QDBusPendingCallWatcher *asked) mutable {
                        asked->deleteLater();
                        const QDBusPendingReply<QDBusVariant> named = *asked;
                        if (!named.isError() && named.value().variant().toString() == label) {
                            done();
                            return;
                        }
                        QDBusMessage naming = QDBusMessage::createMethodCall(
                            secretService, path, properties, QStringLiteral("Set"));
                        naming << itemInterface << QStringLiteral("Label")
                               << QVariant::fromValue(QDBusVariant(label));
                        auto *setting = new QDBusPendingCallWatcher(bus.asyncCall(naming));
                        QObject::connect(setting, &QDBusPendingCallWatcher::finished, setting,
                            [done](QDBusPendingCallWatcher *set) {
                                set->deleteLater();
                                done();
                            });
                    });
            }
        });
}

} // namespace

extern "C" __attribute__((visibility("default"))) void tolvane_keychain_start(
    tolvane::KeychainOperation operation, const QString &service, const QString &key,
    const QString &text, const QString &label,
    const std::function<void(tolvane::KeychainOutcome)> &done)
{
    QKeychain::Job *job = nullptr;
    switch (operation) {
    case tolvane::KeychainOperation::read:
        job = new QKeychain::ReadPasswordJob(service);
        break;
    case tolvane::KeychainOperation::write: {
        auto *writing = new QKeychain::WritePasswordJob(service);
        writing->setTextData(text);
        job = writing;
        break;
    }
    case tolvane::KeychainOperation::remove:
        job = new QKeychain::DeletePasswordJob(service);
        break;
    }
    // The job deletes itself once its finished signal has returned.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    const bool writing = operation == tolvane::KeychainOperation::write;
    QObject::connect(job, &QKeychain::Job::finished, job,
        [done, operation, writing, service, key, label](QKeychain::Job *finished) {
            tolvane::KeychainOutcome outcome;
            outcome.status = finished->error();
            outcome.notFound = finished->error() == QKeychain::EntryNotFound;
            if (auto *reading = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                outcome.text = reading->textData();
            if (writing && outcome.status == 0) {
                keychainLabel(service, key, label, [done, outcome] { done(outcome); });
                return;
            }
            done(outcome);
            // An item read is named as this program names it, after the reader has its answer.
            if (operation == tolvane::KeychainOperation::read && outcome.status == 0)
                keychainLabel(service, key, label, [] {});
        });
    job->start();
}
