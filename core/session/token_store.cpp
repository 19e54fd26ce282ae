/*
 * Keeps one sign-in credential, either through the asynchronous keychain runner or in a string
 * guarded by a mutex. The keychain store turns each call into one keychain operation and waits for
 * its outcome, where status 0 means success. Failures then part ways: a read logs and answers
 * nothing, a write logs and throws, a clear only logs.
 */
#include "core/session/token_store.h"

#include "client/i18n/texts.h"
#include "client/identity.h"
#include "core/session/keychain_access.h"
#include "core/storage/log.h"

namespace tolvane {

KeychainError::KeychainError(qint32 status)
    : status_(status),
      description_(
          "The credential store refused the change (status " + std::to_string(status) + ").")
{ }

KeychainTokenStore KeychainTokenStore::device(const QUrl &baseURL)
{
    return KeychainTokenStore(QString::fromLatin1(identity::bundleIdentifier),
        QString::fromLatin1(deviceAccount), std::nullopt,
        i18n::lookup(QStringLiteral("tolvane_core"), "Session", "Tolvane sign-in for %1")
            .arg(baseURL.host()));
}

KeychainTokenStore::KeychainTokenStore(
    QString service, QString account, std::optional<QString> accessGroup, QString label)
    : service_(std::move(service)),
      account_(std::move(account)),
      accessGroup_(std::move(accessGroup)),
      label_(std::move(label))
{ }

QCoro::Task<std::optional<QString>> KeychainTokenStore::read()
{
    QCoro::Task<KeychainOutcome> reading
        = runKeychain(KeychainOperation::read, service_, account_, {}, label_);
    const KeychainOutcome outcome = co_await std::move(reading);
    // An absent item and a failed read both answer nothing, so callers cannot tell them apart;
    // only the failure reaches the log.
    if (outcome.status != 0) {
        if (!outcome.notFound)
            qCWarning(sessionLog, "credential read failed: status %d", int(outcome.status));
        co_return std::nullopt;
    }
    co_return outcome.text;
}

QCoro::Task<> KeychainTokenStore::write(QString token)
{
    QCoro::Task<KeychainOutcome> writing
        = runKeychain(KeychainOperation::write, service_, account_, std::move(token), label_);
    const KeychainOutcome outcome = co_await std::move(writing);
    if (outcome.status != 0) {
        qCWarning(sessionLog, "credential write failed: status %d", int(outcome.status));
        // The exception travels through the task to whoever awaits it, so a caller that drops the
        // task never learns that the credential was not stored.
        throw KeychainError(outcome.status);
    }
}

QCoro::Task<> KeychainTokenStore::clear()
{
    QCoro::Task<KeychainOutcome> removing
        = runKeychain(KeychainOperation::remove, service_, account_);
    const KeychainOutcome outcome = co_await std::move(removing);
    // Nothing stored is no failure; anything else would leave the credential on the device, so
    // it is at least on record.
    if (outcome.status != 0 && !outcome.notFound)
        qCWarning(sessionLog, "credential delete failed: status %d", int(outcome.status));
}

InMemoryTokenStore::InMemoryTokenStore(std::optional<QString> token) : value_(std::move(token)) { }

std::optional<QString> InMemoryTokenStore::value() const
{
    QMutexLocker locker(&lock_);
    return value_;
}

QCoro::Task<std::optional<QString>> InMemoryTokenStore::read()
{
    co_return value();
}

QCoro::Task<> InMemoryTokenStore::write(QString token)
{
    // No co_await may come between taking the lock and the end: a suspended coroutine would keep
    // the mutex held, and might resume on another thread than the one that locked it.
    QMutexLocker locker(&lock_);
    value_ = std::move(token);
    co_return;
}

QCoro::Task<> InMemoryTokenStore::clear()
{
    QMutexLocker locker(&lock_);
    value_.reset();
    co_return;
}

} // namespace tolvane
