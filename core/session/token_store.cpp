#include "core/session/token_store.h"

#include "core/storage/log.h"

#include <qt6keychain/keychain.h>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace tolvane {

namespace {

// Jobs delete themselves only after their finished signal has returned, so the awaiting
// coroutine can read the result while the job is still alive; the guard deletes a job that never
// ran.
struct JobDeleter {
    void operator()(QKeychain::Job *job) const
    {
        if (job)
            job->deleteLater();
    }
};

template <typename Job> std::unique_ptr<Job, JobDeleter> makeJob(const QString &service)
{
    std::unique_ptr<Job, JobDeleter> job(new Job(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    return job;
}

template <typename Job> QCoro::Task<> run(Job *job)
{
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
}

} // namespace

KeychainError::KeychainError(qint32 status)
    : status_(status),
      description_(
          "The credential store refused the change (status " + std::to_string(status) + ").")
{ }

KeychainTokenStore::KeychainTokenStore(
    QString service, QString account, std::optional<QString> accessGroup)
    : service_(std::move(service)),
      account_(std::move(account)),
      accessGroup_(std::move(accessGroup))
{ }

QCoro::Task<std::optional<QString>> KeychainTokenStore::read()
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service_);
    job->setKey(account_);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError) {
        if (job->error() != QKeychain::EntryNotFound)
            qCWarning(sessionLog, "credential read failed: status %d", int(job->error()));
        co_return std::nullopt;
    }
    co_return job->textData();
}

QCoro::Task<> KeychainTokenStore::write(QString token)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(service_);
    job->setKey(account_);
    job->setTextData(token);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError) {
        const qint32 status = job->error();
        qCWarning(sessionLog, "credential write failed: status %d", status);
        throw KeychainError(status);
    }
}

QCoro::Task<> KeychainTokenStore::clear()
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(service_);
    job->setKey(account_);
    co_await run(job.get());
    // Nothing stored is no failure; anything else would leave the credential on the device, so
    // it is at least on record.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        qCWarning(sessionLog, "credential delete failed: status %d", int(job->error()));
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
