/*
 * Opens the credential store's library on first use and turns its callback into a result a
 * coroutine can await. The entry point is looked up once and shared by later jobs, while each job
 * gets its own promise, filled by the callback and read through the future.
 */
#include "core/session/keychain_access.h"

#include "core/storage/log.h"
#include "core/util/first_use_library.h"

#include <QtCore/QFuture>
#include <QtCore/QPromise>

#include <qcoro/qcorofuture.h>

#include <dlfcn.h>

#include <memory>

namespace tolvane {

namespace {

constexpr char keychainLibrary[] = "libtolvane-keychain.so";

// Opened once, never closed: its jobs may outlive any one caller.
KeychainStart keychainEntry()
{
    // The initialiser runs once per process, so a failed opening is remembered too and not tried
    // again.
    static const KeychainStart entry = []() -> KeychainStart {
        QString failure;
        void *library = openFirstUseLibrary(keychainLibrary, failure);
        if (!library) {
            qCWarning(
                sessionLog, "the credential store cannot be opened: %s", qUtf8Printable(failure));
            return nullptr;
        }
        void *symbol = dlsym(library, keychainStartSymbol);
        if (!symbol)
            qCWarning(sessionLog, "the credential store's library has no entry point");
        return reinterpret_cast<KeychainStart>(symbol);
    }();
    return entry;
}

} // namespace

QCoro::Task<KeychainOutcome> runKeychain(
    KeychainOperation operation, QString service, QString key, QString text, QString label)
{
    const KeychainStart start = keychainEntry();
    if (!start)
        co_return KeychainOutcome{keychainUnavailable, false, {}};
    // The job reports to the promise, which outlives this coroutine if it is dropped first.
    auto promise = std::make_shared<QPromise<KeychainOutcome>>();
    promise->start();
    QFuture<KeychainOutcome> future = promise->future();
    const std::function<void(KeychainOutcome)> done = [promise](KeychainOutcome outcome) {
        // The result must go in before `finish`, because a finished promise accepts no more.
        promise->addResult(std::move(outcome));
        promise->finish();
    };
    // The callback may fire before this returns; the future keeps the result for the await below.
    start(operation, service, key, text, label, done);
    const KeychainOutcome outcome = co_await future;
    co_return outcome;
}

} // namespace tolvane
