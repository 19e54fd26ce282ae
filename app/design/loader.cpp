/*
 * Loads once when the widget first shows, and turns each result the observed resource publishes
 * into one current widget in a stack: spinner, page or failure pane. First show, retry and a
 * page's own reload all go through reload(), while results come back separately through the
 * resource's loaded signal, so a load started elsewhere on the same resource is applied too.
 * observe() must have run before a result is applied, since applyLoaded reads resource_ without a
 * null check.
 */
#include "app/design/loader.h"

#include "app/design/appearance.h"
#include "app/design/launch.h"
#include "app/design/pane_states.h"
#include "app/design/spinner.h"
#include "app/design/texts.h"
#include "client/transport/api_error.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QStackedLayout>

namespace tolvane {

using namespace literals;

LoaderBase::LoaderBase(QWidget *parent)
    : QWidget(parent), stack_(new QStackedLayout(this)), spinner_(new TLSpinner)
{
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(spinner_);
}

QCoro::Task<> LoaderBase::reload()
{
    // Set before the load starts, so a reload asked for ahead of the first show keeps showEvent
    // from starting another.
    started_ = true;
    return loadValue();
}

void LoaderBase::observe(async::ResourceBase *resource)
{
    resource_ = resource;
    connect(resource, &async::ResourceBase::loaded, this, &LoaderBase::applyLoaded);
}

void LoaderBase::setFailureWords(FailureWords words)
{
    words_ = std::move(words);
}

std::optional<QString> LoaderBase::errorText() const
{
    if (!error_)
        return std::nullopt;
    return words_ ? words_(*error_) : error_->message();
}

void LoaderBase::applyLoaded()
{
    if (const std::optional<APIError> &failure = resource_->error())
        applyFailure(*failure);
    else
        applyValue();
}

void LoaderBase::retry()
{
    tl::launch(this)(reload(), "page retry");
}

QCoro::Task<> LoaderBase::reloadOf(QPointer<LoaderBase> loader)
{
    if (!loader)
        co_return;
    co_await loader->reload();
}

void LoaderBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!started_)
        tl::launch(this)(reload(), "page load");
}

void LoaderBase::showPage(QWidget *page)
{
    if (!page)
        page = new QWidget;
    QWidget *old = page_;
    page_ = page;
    stack_->addWidget(page);
    // The new page is current before the old one leaves the stack, so the stack never falls back
    // to another widget in between.
    stack_->setCurrentWidget(page);
    if (old) {
        stack_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    if (failurePane_) {
        stack_->removeWidget(failurePane_);
        failurePane_->deleteLater();
    }
    applyValueShown();
}

void LoaderBase::applyValueShown()
{
    error_.reset();
    setPhase(Phase::loaded);
    emit loadApplied();
}

void LoaderBase::applyFailure(const APIError &failure)
{
    if (page_)
        return; // a failed reload leaves the page as it was
    // Stored before the pane is built: errorText() reads error_, and its result is dereferenced
    // below, which needs a failure to be there.
    error_ = failure;
    // The failure text is shown as it came, never looked up as one of our texts.
    auto *pane = new EmptyStateView(
        {
            .title = DesignText::tr("This page could not load"),
            .message = *errorText(),
            .actionTitle = DesignText::tr("Try again"),
            .primaryAction = false,
            .action = [this] { retry(); },
        },
        new SymbolTile("exclamationmark.triangle"_sym, TL::textSecondary));
    pane->setObjectName(QStringLiteral("loaderFailure"));
    if (failurePane_) {
        stack_->removeWidget(failurePane_);
        failurePane_->deleteLater();
    }
    failurePane_ = pane;
    stack_->addWidget(pane);
    stack_->setCurrentWidget(pane);
    setPhase(Phase::failed);
    emit loadApplied();
}

void LoaderBase::setPhase(Phase phase)
{
    phase_ = phase;
}

} // namespace tolvane
