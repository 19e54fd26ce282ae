#pragma once

// Tests await tasks through here: QCoro's waitFor hangs when the task throws, so the task runs
// inside a wrapper coroutine that catches and hands back an Outcome instead.

#include "client/transport/api_error.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <type_traits>
#include <variant>

namespace tolvane {

// A failure in a failed expectation: its kind and its text.
inline void PrintTo(const APIError &error, std::ostream *out)
{
    static constexpr std::array<const char *, std::variant_size_v<APIError::Case>> kinds{
        "Forbidden", "NotFound", "Invalid", "Conflict", "RateLimited", "Server", "Transport",
        "Decoding", "Unauthorized"};
    *out << kinds.at(error.value().index()) << "(\"" << error.message().toStdString() << "\")"
         << (error.isOutcomeUnknown() ? " with its outcome unknown" : "");
}

} // namespace tolvane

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

template <typename T> struct Bounded {
    std::optional<Outcome<T>> outcome;
    QEventLoop loop;
};

template <typename T>
QCoro::Task<> finishInto(QCoro::Task<T> task, std::shared_ptr<Bounded<T>> state)
{
    state->outcome = co_await capture(std::move(task));
    state->loop.quit();
}

} // namespace detail

// Runs the event loop until the task ends.
template <typename T> Outcome<T> await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(detail::capture(std::move(task)));
}

// Runs the event loop until the task ends or `ms` pass: nothing when the task is still suspended,
// so a test of "this call ends" fails instead of hanging. A task left running finishes into
// state of its own, never into this frame.
template <typename T> std::optional<Outcome<T>> awaitWithin(QCoro::Task<T> &&task, int ms)
{
    auto state = std::make_shared<detail::Bounded<T>>();
    auto runner = detail::finishInto(std::move(task), state);
    if (!state->outcome) {
        QTimer::singleShot(ms, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    return std::move(state->outcome);
}

} // namespace tolvane::test
