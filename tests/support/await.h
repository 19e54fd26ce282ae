#pragma once

// Tests await tasks through here: QCoro's waitFor hangs when the task throws, so the task runs
// inside a wrapper coroutine that catches and hands back an Outcome instead.

#include "client/transport/api_error.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <type_traits>
#include <variant>

namespace tolvane::test {

template <typename T> struct Outcome {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Value> value;
    std::optional<APIError> error;
    QString unexpected; // another exception escaped: always a fault

    bool ok() const { return value.has_value(); }
};

namespace detail {

template <typename T> QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.value.emplace();
        } else {
            outcome.value.emplace(co_await std::move(task));
        }
    } catch (const APIError &error) {
        outcome.error = error;
    } catch (const std::exception &error) {
        outcome.unexpected = QString::fromUtf8(error.what());
    } catch (...) {
        outcome.unexpected = QStringLiteral("unknown exception");
    }
    co_return outcome;
}

} // namespace detail

// Runs the event loop until the task ends.
template <typename T> Outcome<T> await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(detail::capture(std::move(task)));
}

} // namespace tolvane::test
