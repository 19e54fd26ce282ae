#pragma once

// Small pieces every store shares: the text of a platform failure, the core library's texts and
// the one-decision-at-a-time guard. The contract for the stores' asynchronous work (change-only
// setters, newest-run-publishes, detached tasks, calls read as outcomes) is in core/async/.

#include "client/i18n/texts.h"
#include "core/async/outcome.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <utility>

namespace tolvane::stores {

// The core library's text for `english`, in the current locale.
inline QString text(const char *context, const char *english)
{
    return i18n::lookup(QStringLiteral("tolvane_core"), context, english);
}

// One decision on a draft at a time: while an approve or reject of `draftId` is in flight, another
// is ignored. `call` starts the request only when the decision goes ahead. True when it succeeded
// and the store still lives; a failure shows in the store's error instead.
template <typename Store, typename Call>
QCoro::Task<bool> decideOnce(Store *store, QSet<qint64> Store::*deciding, qint64 draftId, Call call)
{
    if ((store->*deciding).contains(draftId))
        co_return false;
    (store->*deciding).insert(draftId);
    const QPointer<Store> self(store);
    const auto decided = co_await async::attempt(call());
    if (!self)
        co_return false;
    (store->*deciding).remove(draftId);
    if (!decided) {
        store->setError(decided.failedWith());
        co_return false;
    }
    co_return true;
}

} // namespace tolvane::stores
