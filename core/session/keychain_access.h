#pragma once

// The credential store's jobs run in a library of their own, libtolvane-keychain.so, opened the
// first time the credential is read or written: the program's first frame does not wait for it
// and what it brings along (QtKeychain). The library is found through the program's run path
// (the build folder's lib/tolvane, or lib/tolvane beside the installed program).

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tolvane {

enum class KeychainOperation { read, write, remove };

struct KeychainOutcome {
    // QtKeychain's error code: 0 is none.
    qint32 status = 0;
    // The item is not there (a status of its own, no failure for a read or a removal).
    bool notFound = false;
    QString text; // what a read found
};

// QtKeychain's "no backend available", for when the library cannot be opened.
inline constexpr qint32 keychainUnavailable = 5;

// The library's one entry point: starts the job and calls `done` once, on the calling thread,
// when it ends. A write gives the item `label` (when not empty), the name a person sees in the
// keyring, and a read renames an item found under another name; the item is still found by
// service and key alone.
using KeychainStart = void (*)(KeychainOperation operation, const QString &service,
    const QString &key, const QString &text, const QString &label,
    const std::function<void(KeychainOutcome)> &done);
inline constexpr char keychainStartSymbol[] = "tolvane_keychain_start";

// Runs one job through the library, opening it on first use. Never throws; a library that
// cannot be opened answers keychainUnavailable (and is logged once).
QCoro::Task<KeychainOutcome> runKeychain(KeychainOperation operation, QString service, QString key,
    QString text = {}, QString label = {});

} // namespace tolvane
