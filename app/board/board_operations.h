#pragma once

// How a board page writes to the service: one call, then the board store follows. On success the
// store's error is cleared and the touched list reloaded; on failure the store's error takes the
// failure's text and nothing is reloaded. A write is neither queued nor cancelled and outlives
// the page that started it; it touches only the store, and nothing once the store died.

#include "core/stores/grow_store.h"

#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <exception>

namespace tolvane::GrowOps {

// What the board's banner says for a caught failure: an APIError's message, else the failure's
// own description.
QString failureText(const std::exception_ptr &failure);

// Awaits `call`, then does as above with the list `key`. Answers whether the call went through
// (a failed reload still counts: the store holds its text).
QCoro::Task<bool> write(QPointer<GrowStore> store, QCoro::Task<> call, GrowStore::Key key);

} // namespace tolvane::GrowOps
