// libtolvane-keychain.so: the credential store's jobs over QtKeychain (the Secret Service),
// opened by keychain_access.cpp on first use. Only this source includes QtKeychain.

#include "core/session/keychain_access.h"

#include <qt6keychain/keychain.h>

extern "C" __attribute__((visibility("default"))) void tolvane_keychain_start(
    tolvane::KeychainOperation operation, const QString &service, const QString &key,
    const QString &text, const std::function<void(tolvane::KeychainOutcome)> &done)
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
    QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job *finished) {
        tolvane::KeychainOutcome outcome;
        outcome.status = finished->error();
        outcome.notFound = finished->error() == QKeychain::EntryNotFound;
        if (auto *reading = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
            outcome.text = reading->textData();
        done(outcome);
    });
    job->start();
}
