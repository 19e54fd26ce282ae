#pragma once

// A service call read as a value, and a busy flag held for the length of an operation. A store's
// load reads as
//
//     const auto run = loads_.begin(this);
//     const async::Raised loading(this, isLoading_, &Store::isLoadingChanged, true, &run);
//     const auto page = co_await async::attempt(client_.tickets(...));
//     if (!run)
//         co_return;
//     if (!page) {
//         setError(page.failedWith());
//         co_return;
//     }
//     ... publish *page ...
//
// `attempt` takes only APIError out of the call: anything else still escapes, to be logged by
// `startDetached` or `tl::launch`.

#include "client/transport/api_error.h"
#include "core/async/work.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace tolvane::async {

// What a call came to: its value (nothing to hold for a call without one), or its APIError.
template <typename T> class Outcome {
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    static Outcome success(Value value)
    {
        return Outcome(std::variant<Value, APIError>(std::in_place_index<0>, std::move(value)));
    }
    static Outcome failed(APIError error)
    {
        return Outcome(std::variant<Value, APIError>(std::in_place_index<1>, std::move(error)));
    }

    bool ok() const { return result_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only on success.
    Value &operator*() { return std::get<0>(result_); }
    const Value &operator*() const { return std::get<0>(result_); }
    Value *operator->() { return &std::get<0>(result_); }
    const Value *operator->() const { return &std::get<0>(result_); }

    // The failure; only when the call failed.
    const APIError &error() const { return std::get<1>(result_); }
    // The failure with its kind, nothing on success: what a store keeps as its `error`, for the
    // screen to word.
    std::optional<APIError> failedWith() const
    {
        return ok() ? std::nullopt : std::optional(error());
    }
    // The failure's text, nothing on success: for a caller that shows it as it comes.
    std::optional<QString> failure() const
    {
        return ok() ? std::nullopt : std::optional(error().message());
    }

private:
    explicit Outcome(std::variant<Value, APIError> result) : result_(std::move(result)) { }

    std::variant<Value, APIError> result_;
};

// Awaits `call` and hands back its outcome instead of throwing its APIError. The call starts when
// `call` was made, so several attempts made before the first is awaited run at once.
template <typename T> QCoro::Task<Outcome<T>> attempt(QCoro::Task<T> call)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(call);
            co_return Outcome<T>::success(std::monostate());
        } else {
            co_return Outcome<T>::success(co_await std::move(call));
        }
    } catch (const APIError &error) {
        co_return Outcome<T>::failed(error);
    }
}

// A busy flag raised for one operation: set to `value` now and back to false when the operation's
// frame ends or `lower()` is called, each announced only on a real change. Nothing is lowered once
// the owner died, nor, when a run is given, once a newer run took the operation over: the newest
// run owns the flag.
template <typename Owner> class Raised {
public:
    Raised(Owner *owner, bool &flag, void (Owner::*changed)(), bool value = true,
        const Generation::Run *run = nullptr)
        : owner_(owner), flag_(&flag), changed_(changed), run_(run)
    {
        setProperty(owner, flag, value, changed);
    }
    ~Raised() { lower(); }
    Raised(const Raised &) = delete;
    Raised &operator=(const Raised &) = delete;

    // Lowers the flag now, where more work follows that must see it down.
    void lower()
    {
        if (!armed_)
            return;
        armed_ = false;
        if (owner_ && (!run_ || *run_))
            setProperty(owner_.data(), *flag_, false, changed_);
    }

private:
    QPointer<Owner> owner_;
    bool *flag_; // a member of the owner: touched only while it lives
    void (Owner::*changed_)();
    const Generation::Run *run_;
    bool armed_ = true;
};

} // namespace tolvane::async
