#pragma once

// A page that shows one value a store loads from the service, loaded when the page is first
// shown: a spinner until that load ends, then the page built from the value, or a failure pane
// with "Try again" while no value has been shown. Later loads (the page's reload, a retry, a
// load another screen asked of the store) replace the value when they succeed and change
// nothing on screen when they fail after a value was shown. When loads overlap, only the most
// recently started one is applied.
//
//     auto *loader = new Loader<TeamInfo, TeamPage>(store.team(),
//         [store = &store] { return store->loadTeam(); },
//         [](const TeamInfo &team, Loader<TeamInfo, TeamPage>::Reload reload) {
//             return new TeamPage(team, std::move(reload));
//         });
//
// The value, the load running and its failure, kept with its kind, are the store's
// `async::Resource`, which the loader observes and never owns. A loader made anew starts empty,
// at its spinner, even where the store still holds an earlier value: it shows what its own load
// brings (a page left and shown again loads again before it shows anything). The failure pane words
// the failure with the family's words (`setFailureWords`), the failure's own message unless a
// family gives its own.
//
// The page is built once, from the first value. A page with `setValue(const Value &)` gets each
// later value through it and keeps its own state (fields being edited, a WriteState); any other
// page is built anew from each new value.
//
// `load` must not be a capturing lambda coroutine (its captures would die with the loader while
// it waits): let it return the store operation's task, as above.

#include "client/transport/api_error.h"
#include "core/async/resource.h"
#include "core/async/work.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QStackedLayout;

namespace tolvane {

class LoaderBase : public QWidget {
    Q_OBJECT
public:
    enum class Phase { loading, loaded, failed };
    // What a person reads for a failure.
    using FailureWords = std::function<QString(const APIError &)>;

    Phase phase() const { return phase_; }
    // The failure the failure pane shows, with its kind; none once a value has loaded.
    const std::optional<APIError> &error() const { return error_; }
    // The failure as the failure pane words it.
    std::optional<QString> errorText() const;
    // The page built from the loaded value; null before the first value.
    QWidget *pageWidget() const { return page_; }

    // The family's words for a failure; the failure's own message by default.
    void setFailureWords(FailureWords words);

    // Loads again and ends when this load ends; its result is applied only if no newer load
    // started meanwhile.
    QCoro::Task<> reload();
    // "Try again": starts a load of the loader's own. The failure pane stays until it ends.
    void retry();

signals:
    // A load's result was applied (a value, or a failure).
    void loadApplied();

protected:
    explicit LoaderBase(QWidget *parent);

    // Starts a load into the resource and ends when it ends.
    virtual QCoro::Task<> loadValue() = 0;
    // Follows `resource`: each load it publishes is applied through `applyLoaded`.
    void observe(async::ResourceBase *resource);
    // The newest load ended with a value: show it.
    virtual void applyValue() = 0;
    // Shows `page` in place of what was shown; the loader owns it. A page shown before is
    // deleted once the current event is handled (it may be the caller).
    void showPage(QWidget *page);
    void applyValueShown();

    // The reload a page receives: loads again while the loader lives, else does nothing.
    static QCoro::Task<> reloadOf(QPointer<LoaderBase> loader);

    void showEvent(QShowEvent *event) override;

private:
    void applyLoaded();
    // A failed load: shown only while no value has loaded.
    void applyFailure(const APIError &failure);
    void setPhase(Phase phase);

    async::ResourceBase *resource_ = nullptr;
    QStackedLayout *stack_;
    QWidget *spinner_;
    QPointer<QWidget> failurePane_;
    QPointer<QWidget> page_;
    std::optional<APIError> error_;
    FailureWords words_;
    Phase phase_ = Phase::loading;
    bool started_ = false;
};

template <typename Value, typename Page = QWidget> class Loader : public LoaderBase {
public:
    // Asks the store for a load into the resource and ends when that load ends.
    using Load = std::function<QCoro::Task<>()>;
    using Reload = std::function<QCoro::Task<>()>;
    using Content = std::function<Page *(const Value &, Reload)>;

    // Shows `resource`, which a store holds and keeps (it outlives the loader); `load` asks the
    // store to load it again.
    Loader(async::Resource<Value> &resource, Load load, Content content, QWidget *parent = nullptr)
        : LoaderBase(parent),
          load_(std::make_shared<const Load>(std::move(load))),
          content_(std::move(content)),
          resource_(&resource)
    {
        observe(resource_);
    }
    // The value shown: none until this loader's own load (or a newer one of the store's) has
    // brought one, whatever the store held when the loader was made; the store keeps it.
    const std::optional<Value> &value() const
    {
        static const std::optional<Value> none;
        return pageWidget() ? resource_->value() : none;
    }
    Page *page() const { return static_cast<Page *>(pageWidget()); }

protected:
    QCoro::Task<> loadValue() override
    {
        // The frame keeps the load function alive should the loader die while it waits.
        const std::shared_ptr<const Load> load = load_;
        co_await (*load)();
    }

    void applyValue() override
    {
        constexpr bool updatable = requires(Page & page, const Value &v)
        {
            page.setValue(v);
        };
        const Value &loaded = *resource_->value();
        if constexpr (updatable) {
            if (Page *current = page()) {
                current->setValue(loaded);
                applyValueShown();
                return;
            }
        }
        const QPointer<LoaderBase> self(this);
        Reload reload = [self] { return reloadOf(self); };
        showPage(content_ ? content_(loaded, std::move(reload)) : nullptr);
    }

private:
    std::shared_ptr<const Load> load_;
    Content content_;
    async::Resource<Value> *resource_;
};

} // namespace tolvane
