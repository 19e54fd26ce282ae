#pragma once

// Where the device credential lives: the session reads it at launch, writes it after a sign-in
// and clears it on sign-out. The platform store answers asynchronously, so every operation is a
// task; all of them are called on the main thread.

#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <string>

namespace tolvane {

// A write the credential store refused, with the store's status code (for the Secret Service,
// QKeychain::Error).
class KeychainError : public std::exception {
public:
    explicit KeychainError(qint32 status);
    qint32 status() const { return status_; }
    const char *what() const noexcept override { return description_.c_str(); }
    bool operator==(const KeychainError &other) const { return status_ == other.status_; }

private:
    qint32 status_;
    std::string description_;
};

class TokenStore {
public:
    virtual ~TokenStore() = default;
    // The stored credential; nothing when none is stored or it cannot be read.
    virtual QCoro::Task<std::optional<QString>> read() = 0;
    // Replaces any earlier credential. Throws KeychainError.
    virtual QCoro::Task<> write(QString token) = 0;
    // Removes the credential; never fails.
    virtual QCoro::Task<> clear() = 0;
};

// One item of the user's Secret Service (through QtKeychain), never in a plain file: the
// insecure fallback stays off. The item is found by service and account.
class KeychainTokenStore final : public TokenStore {
public:
    // `accessGroup` has no counterpart in the Secret Service; it is kept for callers that share
    // one configuration across platforms and otherwise ignored.
    // `label` names the item for a person reading their keyring; it is given on every write,
    // and on a read to an item named otherwise.
    KeychainTokenStore(
        QString service, QString account, std::optional<QString> accessGroup, QString label = {});

    // The account the device credential is stored under.
    static constexpr char deviceAccount[] = "device-session";
    // The device credential's item for the service at `baseURL`: the bundle identifier, the
    // device account, named "Tolvane sign-in for <its host>".
    static KeychainTokenStore device(const QUrl &baseURL);

    const QString &service() const { return service_; }
    const QString &account() const { return account_; }
    const std::optional<QString> &accessGroup() const { return accessGroup_; }
    const QString &label() const { return label_; }

    QCoro::Task<std::optional<QString>> read() override;
    QCoro::Task<> write(QString token) override;
    QCoro::Task<> clear() override;

private:
    QString service_;
    QString account_;
    std::optional<QString> accessGroup_;
    QString label_;
};

// Memory only, for tests and previews; safe from any thread.
class InMemoryTokenStore final : public TokenStore {
public:
    explicit InMemoryTokenStore(std::optional<QString> token = std::nullopt);

    QCoro::Task<std::optional<QString>> read() override;
    QCoro::Task<> write(QString token) override;
    QCoro::Task<> clear() override;

    // The value right now, without a task.
    std::optional<QString> value() const;

private:
    mutable QMutex lock_;
    std::optional<QString> value_;
};

} // namespace tolvane
