#pragma once

// A page that loads one value from the service when it is first shown: a spinner until the
// first load ends, then the page built from the value, or a failure pane with "Try again" while
// no value has loaded. Later loads (the page's reload, a retry) replace the value when they
// succeed and change nothing on screen when they fail after a value was shown. When loads
// overlap, only the most recently started one is applied.
//
//     auto *loader = new Loader<TeamInfo, TeamPage>(
//         [client] { return client->team(); },
//         [](const TeamInfo &team, Loader<TeamInfo, TeamPage>::Reload reload) {
//             return new TeamPage(team, std::move(reload));
//         });
//
// The page is built once, from the first value. A page with `setValue(const Value &)` gets each
// later value through it and keeps its own state (fields being edited, a WriteState); any other
// page is built anew from each new value.
//
// `load` must not be a capturing lambda coroutine (its captures would die with the loader while
// it waits): let it return the service call's task, as above, or pass what it needs as the
// parameters of a coroutine of its own.

#include "core/async/work.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QStackedLayout;

namespace tolvane {

class LoaderBase : public QWidget {
    Q_OBJECT
public:
    enum class Phase { loading, loaded, failed };

    Phase phase() const { return phase_; }
    // The failure text the failure pane shows; none once a value has loaded.
    const std::optional<QString> &error() const { return error_; }
    // The page built from the loaded value; null before the first value.
    QWidget *pageWidget() const { return page_; }

    // Loads again and ends when this load ends; its result is applied only if no newer load
    // started meanwhile.
    QCoro::Task<> reload();
    // "Try again": starts a load of the loader's own. The failure pane stays until it ends.
    void retry();

signals:
    // A load's result was applied (a value, or a failure text).
    void loadApplied();

protected:
    explicit LoaderBase(QWidget *parent);

    // Awaits the load and, while `run` is current, applies its result through the two below.
    virtual QCoro::Task<> loadValue(async::Generation::Run run) = 0;
    // Shows `page` in place of what was shown; the loader owns it. A page shown before is
    // deleted once the current event is handled (it may be the caller).
    void showPage(QWidget *page);
    // A failed load: shown only while no value has loaded.
    void applyFailure(const std::exception_ptr &failure);
    void applyValueShown();
    // Whether a value has loaded: the template keeps it.
    virtual bool hasValue() const = 0;

    // The reload a page receives: loads again while the loader lives, else does nothing.
    static QCoro::Task<> reloadOf(QPointer<LoaderBase> loader);

    void showEvent(QShowEvent *event) override;

private:
    void setPhase(Phase phase);

    async::Generation loads_;
    QStackedLayout *stack_;
    QWidget *spinner_;
    QPointer<QWidget> failurePane_;
    QPointer<QWidget> page_;
    std::optional<QString> error_;
    Phase phase_ = Phase::loading;
    bool started_ = false;
};

template <typename Value, typename Page = QWidget> class Loader : public LoaderBase {
public:
    using Load = std::function<QCoro::Task<Value>()>;
    using Reload = std::function<QCoro::Task<>()>;
    using Content = std::function<Page *(const Value &, Reload)>;

    Loader(Load load, Content content, QWidget *parent = nullptr)
        : LoaderBase(parent),
          load_(std::make_shared<const Load>(std::move(load))),
          content_(std::move(content))
    { }

    // The last value loaded.
    const std::optional<Value> &value() const { return value_; }
    Page *page() const { return static_cast<Page *>(pageWidget()); }

protected:
    QCoro::Task<> loadValue(async::Generation::Run run) override
    {
        // The frame keeps the load function alive should the loader die while it waits.
        const std::shared_ptr<const Load> load = load_;
        std::optional<Value> loaded;
        std::exception_ptr failure;
        try {
            loaded.emplace(co_await (*load)());
        } catch (...) {
            failure = std::current_exception();
        }
        if (!run)
            co_return; // the loader died, or a newer load started
        if (loaded)
            take(std::move(*loaded));
        else
            applyFailure(failure);
    }

    bool hasValue() const override { return value_.has_value(); }

private:
    void take(Value value)
    {
        value_ = std::move(value);
        constexpr bool updatable = requires(Page & page, const Value &v)
        {
            page.setValue(v);
        };
        if constexpr (updatable) {
            if (Page *current = page()) {
                current->setValue(*value_);
                applyValueShown();
                return;
            }
        }
        const QPointer<LoaderBase> self(this);
        Reload reload = [self] { return reloadOf(self); };
        showPage(content_ ? content_(*value_, std::move(reload)) : nullptr);
    }

    std::shared_ptr<const Load> load_;
    Content content_;
    std::optional<Value> value_;
};

} // namespace tolvane
