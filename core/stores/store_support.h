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
// is ignored, and `changed` tells of the draft going in and out of that state. `call` starts the
// request only when the decision goes ahead. A failure goes to `failed`, which keeps it and, where
// the service may have taken the decision without answering, reads again what it changed: the
// draft counts as being decided until that is done, so no second press sends it again. True when
// it succeeded and the store still lives.
template <typename Store, typename Call, typename Failed>
QCoro::Task<bool> decideOnce(Store *store, QSet<qint64> Store::*deciding, void (Store::*changed)(),
    qint64 draftId, Call call, Failed failed)
{
    if ((store->*deciding).contains(draftId))
        co_return false;
    (store->*deciding).insert(draftId);
    (store->*changed)();
    const QPointer<Store> self(store);
    const auto decided = co_await async::attempt(call());
    if (!self)
        co_return false;
    if (!decided) {
        QCoro::Task<> failing = failed(decided.error());
        co_await std::move(failing);
        if (!self)
            co_return false;
    }
    (store->*deciding).remove(draftId);
    (store->*changed)();
    co_return decided.ok();
}

} // namespace tolvane::stores
