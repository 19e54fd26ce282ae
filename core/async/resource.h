#pragma once

// One thing loaded from the service, kept the way every store keeps what it shows: the value of
// the last load that succeeded, whether a load runs, and the failure of the last load with its
// kind. When loads overlap only the newest one started publishes; a failure leaves the value that
// was loaded before. One resource per loaded thing, owned by whatever shows it:
//
//     auto *team = new async::Resource<QList<TeamMemberRow>>(this);
//     connect(team, &async::ResourceBase::loaded, this, [this] { ... team->value() ... });
//     team->load(store.team());

#include "client/transport/api_error.h"
#include "core/async/outcome.h"
#include "core/async/work.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

namespace tolvane::async {

class ResourceBase : public QObject {
    Q_OBJECT
public:
    bool isLoading() const { return isLoading_; }
    // The failure of the newest load, with its kind; cleared by the next load that succeeds.
    const std::optional<APIError> &error() const { return error_; }
    virtual bool hasValue() const = 0;
    // Which load is the newest (Generation::newest): a load overtaken by a newer one publishes
    // nothing, so what the resource holds then is not its answer.
    quint64 newestLoad() const { return loads_.newest(); }

signals:
    void isLoadingChanged();
    void errorChanged();
    // The newest load ended: with a value (`error()` empty) or with a failure.
    void loaded();

protected:
    explicit ResourceBase(QObject *parent) : QObject(parent) { }

    void setError(std::optional<APIError> error)
    {
        async::setProperty(this, error_, std::move(error), &ResourceBase::errorChanged);
    }

    Generation loads_;
    bool isLoading_ = false;

private:
    std::optional<APIError> error_;
};

template <typename T> class Resource : public ResourceBase {
public:
    explicit Resource(QObject *parent = nullptr) : ResourceBase(parent) { }

    // The value of the last load that succeeded.
    const std::optional<T> &value() const { return value_; }
    bool hasValue() const override { return value_.has_value(); }

    // Awaits `call` and publishes its outcome, unless the resource died or a newer load began.
    // Ends when this load ends.
    QCoro::Task<> load(QCoro::Task<T> call)
    {
        const Generation::Run run = loads_.begin(this);
        // Lowered however the load ends (a fault that is no service error included), unless a
        // newer load took it over.
        Raised<ResourceBase> loading(this, isLoading_, &ResourceBase::isLoadingChanged, true, &run);
        Outcome<T> outcome = co_await attempt(std::move(call));
        if (!run)
            co_return;
        if (outcome) {
            value_ = std::move(*outcome);
            setError(std::nullopt);
        } else {
            setError(outcome.failedWith());
        }
        loading.lower();
        emit loaded();
    }

private:
    std::optional<T> value_;
};

} // namespace tolvane::async
