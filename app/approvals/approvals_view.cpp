#include "app/approvals/approvals_view.h"

#include "app/approvals/approvals_copy.h"
#include "app/approvals/approvals_style.h"
#include "app/approvals/approvals_text.h"
#include "app/approvals/approvals_widgets.h"
#include "app/approvals/queue_row.h"
#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/clear_layout.h"
#include "app/design/confirm_dialog.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/metrics.h"
#include "app/design/pane_states.h"
#include "app/design/scroll.h"
#include "app/design/symbol_view.h"
#include "app/shell/app_router.h"
#include "core/stores/approvals_store.h"
#include "core/stores/review.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace tolvane {

using namespace literals;

ApprovalsView::ApprovalsView(ApprovalsStore &store, AppRouter &router, QWidget *parent)
    : QWidget(parent), store_(&store), router_(router), shownDrafts_(store.drafts())
{
    setObjectName(QStringLiteral("approvalsView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The stale-draft banner sits above the content and moves it down rather than covering it.
    staleBanner_ = new QWidget;
    staleBanner_->setObjectName(QStringLiteral("staleBanner"));
    auto *bannerMargins = new QVBoxLayout(staleBanner_);
    bannerMargins->setContentsMargins(ApprovalsStyle::staleBannerInsets);
    auto *card = new TLCard(TL::surface, TLRadius::row);
    bannerMargins->addWidget(card);
    auto *stack = new QVBoxLayout(card);
    stack->setContentsMargins(ApprovalsStyle::staleCardInsets);
    stack->setSpacing(TLSpace::gapY::sm);
    auto *first = new QHBoxLayout;
    first->setSpacing(TLSpace::gapX::sm);
    first->addWidget(new TLSymbolView("eye.slash"_sym, 13.5, TL::textTertiary));
    staleTitle_ = new TLLabel(QString(), TLFont::of(ApprovalsStyle::rowTitle), TL::textPrimary);
    staleTitle_->setObjectName(QStringLiteral("staleTitle"));
    first->addWidget(staleTitle_, 1);
    stack->addLayout(first);
    staleExplanation_ = new TLLabel(QString(), TLFont::of(TLText::rowDetail), TL::textSecondary);
    staleExplanation_->setObjectName(QStringLiteral("staleExplanation"));
    staleExplanation_->setWordWrap(true);
    stack->addWidget(staleExplanation_);
    discardButton_ = new TLButton(QString(), {TLButtonStyle::Kind::secondary});
    discardButton_->setObjectName(QStringLiteral("discardStale"));
    discardButton_->setToolTip(
        ApprovalsText::tr("Reject these drafts so they stop counting as waiting"));
    connect(discardButton_, &QAbstractButton::clicked, this, &ApprovalsView::confirmDiscard);
    TLAccessible::setWrites(discardButton_);
    stack->addWidget(discardButton_, 0, Qt::AlignLeft);
    // Where the column is short the banner scrolls rather than squeezing the queue away.
    staleScroll_ = new TLScrollArea;
    staleScroll_->setObjectName(QStringLiteral("staleScroll"));
    staleScroll_->setFitsContent(true);
    staleScroll_->setWidget(staleBanner_);
    staleBanner_->setAutoFillBackground(false);
    outer->addWidget(staleScroll_);

    pages_ = new QStackedWidget;
    queueScroll_ = new TLScrollArea;
    queueScroll_->setObjectName(QStringLiteral("queueScroll"));
    pages_->addWidget(queueScroll_);

    loading_ = new QWidget;
    auto *loadingMargins = new QVBoxLayout(loading_);
    loadingMargins->setContentsMargins(ApprovalsStyle::loadingInsets);
    loadingMargins->addWidget(new SkeletonList(5));
    loadingMargins->addStretch();
    pages_->addWidget(loading_);

    empty_ = new EmptyStateView(
        EmptyState{ApprovalsText::tr("all caught up"), ApprovalsText::tr("Nothing to approve"),
            ApprovalsText::tr(
                "Drafts that need a person appear here. Nothing sends until you approve it."),
            std::nullopt, false, {}},
        new SymbolTile("checkmark.seal"_sym, TL::textSecondary, true));
    pages_->addWidget(empty_);
    failedHolder_ = new QWidget;
    failedHolder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    new QVBoxLayout(failedHolder_);
    pages_->addWidget(failedHolder_);
    outer->addWidget(pages_, 1);

    // Laid over the content, along its bottom edge.
    errorBanner_ = new QueueErrorBanner(
        ApprovalsText::tr("Retry"), [this] { refresh(); }, this);
    errorBanner_->setObjectName(QStringLiteral("approvalsError"));

    connect(&store, &ApprovalsStore::draftsChanged, this, &ApprovalsView::draftsChanged);
    connect(&store, &ApprovalsStore::isLoadingChanged, this, &ApprovalsView::syncContent);
    connect(&store, &ApprovalsStore::staleChanged, this, &ApprovalsView::syncStale);
    connect(&store, &ApprovalsStore::staleClosedChanged, this, &ApprovalsView::syncStale);
    connect(&store, &ApprovalsStore::staleSpamChanged, this, &ApprovalsView::syncStale);
    connect(&store, &ApprovalsStore::isDiscardingChanged, this, &ApprovalsView::syncStale);
    connect(&store, &ApprovalsStore::errorChanged, this, &ApprovalsView::syncContent);
    connect(&store, &ApprovalsStore::knownChanged, this, &ApprovalsView::syncContent);
    connect(&router, &AppRouter::draftIdChanged, this, &ApprovalsView::syncCurrent);

    // A queue read before the section opened is chosen from as a read would choose: its first
    // draft, unless one of its drafts is chosen already. A read that brings the same drafts
    // again changes nothing, so it would never choose. An empty queue may not have been read
    // yet: a draft chosen elsewhere stays for the read to find.
    if (!shownDrafts_.isEmpty())
        router_.setDraftId(ReviewQueue::resolve(router_.draftId(), shownDrafts_));
    subtitle_ = ApprovalsCopy::waitingSubtitle(shownDrafts_.size());
    rebuildRows();
    syncContent();
    syncStale();
}

QString ApprovalsView::title() const
{
    return ApprovalsText::tr("Approvals");
}

QString ApprovalsView::subtitle() const
{
    return subtitle_;
}

ApprovalsView::Content ApprovalsView::content() const
{
    const QWidget *shown = pages_->currentWidget();
    if (shown == queueScroll_)
        return Content::queue;
    if (shown == failedHolder_)
        return Content::failed;
    return shown == loading_ ? Content::loading : Content::empty;
}

QList<QueueRow *> ApprovalsView::rows() const
{
    if (!queueList_)
        return {};
    return queueList_->findChildren<QueueRow *>(QString(), Qt::FindDirectChildrenOnly);
}

QueueRow *ApprovalsView::row(qint64 draftId) const
{
    for (QueueRow *row : rows()) {
        if (row->draftId() == draftId)
            return row;
    }
    return nullptr;
}

QWidget *ApprovalsView::staleBanner() const
{
    return staleBanner_->isHidden() ? nullptr : staleBanner_;
}

TLConfirmDialog *ApprovalsView::discardConfirmation() const
{
    return confirmation_ && confirmation_->isVisible() ? confirmation_.data() : nullptr;
}

void ApprovalsView::refresh()
{
    if (store_)
        tl::launch(this)(store_->load(), "approvals load");
}

void ApprovalsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each opening of the section loads; a window coming back from the taskbar does not.
    if (!event->spontaneous())
        refresh();
}

void ApprovalsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), TL::sunkenBackground.resolve(this));
}

void ApprovalsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeErrorBanner();
}

void ApprovalsView::draftsChanged()
{
    if (!store_ || store_->drafts() == shownDrafts_)
        return;
    const QList<PendingDraft> before = std::exchange(shownDrafts_, store_->drafts());
    // The chosen draft gone from the queue (decided in its conversation, or elsewhere) gives its
    // place to its neighbour, as a decision on the stage does, and the keys on its row go there:
    // not back to the top of the queue.
    std::optional<qint64> current = router_.draftId();
    if (current && !ReviewQueue::position(*current, shownDrafts_))
        current = ReviewQueue::next(*current, before);
    router_.setDraftId(ReviewQueue::resolve(current, shownDrafts_));
    const QString subtitle = ApprovalsCopy::waitingSubtitle(shownDrafts_.size());
    if (subtitle != subtitle_) {
        subtitle_ = subtitle;
        emit subtitleChanged();
    }
    if (queueList_ && !before.isEmpty() && !shownDrafts_.isEmpty())
        syncRows(before);
    else
        rebuildRows();
    syncContent();
}

void ApprovalsView::syncRows(const QList<PendingDraft> &before)
{
    // A decision takes one row out, a load may bring a few in or change some: the rows of drafts
    // that stayed as they were stay, with whatever they hold (the focus among them), and only
    // what changed is made or goes. A queue of hundreds thus takes a decision at the cost of a
    // row.
    const bool hadFocus = TLKeyboard::holdsFocus(queueList_);
    QHash<qint64, QueueRow *> kept;
    for (QueueRow *row : rows())
        kept.insert(row->draftId(), row);
    QHash<qint64, const PendingDraft *> shown;
    for (const PendingDraft &draft : std::as_const(shownDrafts_))
        shown.insert(draft.id, &draft);
    auto *column = static_cast<QVBoxLayout *>(queueList_->layout());
    for (const PendingDraft &draft : before) {
        QueueRow *row = kept.value(draft.id);
        const PendingDraft *now = shown.value(draft.id);
        if (!row || (now && *now == draft))
            continue;
        kept.remove(draft.id);
        column->removeWidget(row);
        tlRetire(row);
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::optional<qint64> current = router_.draftId();
    // The header stands first; the rows follow in the store's order.
    int index = 1;
    for (const PendingDraft &draft : std::as_const(shownDrafts_)) {
        QueueRow *row = kept.value(draft.id);
        if (!row) {
            row = makeRow(draft, current == draft.id, now);
            column->insertWidget(index, row);
            row->show();
        } else if (column->indexOf(row) != index) {
            column->removeWidget(row);
            column->insertWidget(index, row);
        }
        ++index;
    }
    syncLanding();
    // Focus on the rows lands in the queue as it did on rows made again.
    if (hadFocus && isVisible() && !TLKeyboard::land(queueList_))
        TLKeyboard::land(this);
}

QueueRow *ApprovalsView::makeRow(const PendingDraft &draft, bool isCurrent, const QDateTime &now)
{
    auto *row = new QueueRow(draft, isCurrent, now, queueList_);
    TLKeyboard::setLanding(row, TLKeyboard::Landing::list);
    const qint64 id = draft.id;
    connect(row, &QAbstractButton::clicked, this, [this, id] { router_.setDraftId(id); });
    return row;
}

void ApprovalsView::rebuildRows()
{
    // The old list may hold the row whose click led here: it goes once the click is done.
    // Focus on the old rows stays in the queue, and so does focus that landed in the window
    // while the queue showed no rows to land on (it was still loading). Focus that landed
    // beside shown rows was put where it is on purpose (the card that took a decided draft's
    // place): a later change of the list leaves it there.
    const QWidget *focus = QApplication::focusWidget();
    const bool hadFocus = TLKeyboard::holdsFocus(queueList_)
        || (rows().isEmpty() && !shownDrafts_.isEmpty() && focus && focus->window() == window()
            && TLKeyboard::holdsLandedFocus(focus));
    tlRetire(queueList_);
    queueList_ = new QWidget;
    queueList_->setObjectName(QStringLiteral("queueList"));
    TLAccessible::setRole(queueList_, QAccessible::List);
    queueList_->setAccessibleName(ApprovalsText::tr("Drafts waiting"));
    auto *column = new QVBoxLayout(queueList_);
    column->setContentsMargins(ApprovalsStyle::listInsets);
    column->setSpacing(ApprovalsStyle::listGap);
    auto *header = new Eyebrow(ApprovalsText::tr("QUEUE · NEWEST FIRST"));
    header->setContentsMargins(ApprovalsStyle::listHeaderInsets);
    header->setWordWrap(true);
    column->addWidget(header);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::optional<qint64> current = router_.draftId();
    for (const PendingDraft &draft : std::as_const(shownDrafts_))
        column->addWidget(makeRow(draft, current == draft.id, now));
    column->addStretch();
    queueScroll_->takeWidget();
    queueScroll_->setWidget(queueList_);
    queueList_->setAutoFillBackground(false);
    queueList_->show();
    syncLanding();
    if (hadFocus && isVisible() && !TLKeyboard::land(queueList_))
        TLKeyboard::land(this);
}

void ApprovalsView::syncContent()
{
    QWidget *shown = queueScroll_;
    if (shownDrafts_.isEmpty()) {
        // A queue that could not be read is no empty queue: its failure stands in its place.
        if (!store_ || store_->isLoading())
            shown = loading_;
        else if (!store_->isKnown() && store_->error())
            shown = failedHolder_;
        else
            shown = empty_;
    }
    if (shown == failedHolder_) {
        const QString text = ApprovalsCopy::failure(*store_->error());
        if (!failure_ || text != failureText_) {
            delete failure_;
            failureText_ = text;
            failure_ = new EmptyStateView(
                EmptyState{std::nullopt, ApprovalsText::tr("Could not load the queue"), text,
                    ApprovalsText::tr("Retry"), false, [this] { refresh(); }},
                new SymbolTile("exclamationmark.triangle"_sym, TL::textSecondary));
            failure_->setObjectName(QStringLiteral("approvalsFailed"));
            failedHolder_->layout()->addWidget(failure_);
            if (isVisible())
                TLAccessible::announceInWindow(this, text);
        }
    }
    pages_->setCurrentWidget(shown);
    syncError();
}

void ApprovalsView::syncCurrent()
{
    const std::optional<qint64> current = router_.draftId();
    for (QueueRow *row : rows())
        row->setCurrent(current == row->draftId());
    syncLanding();
}

void ApprovalsView::syncLanding()
{
    // Focus lands on the current draft's row, else on the first; the queue is one Tab stop, there.
    // Each row is made to land as one of the list: only the current one changes.
    const std::optional<qint64> current = router_.draftId();
    const QList<QueueRow *> queue = rows();
    QueueRow *currentRow = nullptr;
    for (QueueRow *row : queue) {
        if (current == row->draftId()) {
            currentRow = row;
            break;
        }
    }
    if (landingRow_ != currentRow) {
        if (landingRow_)
            TLKeyboard::setLanding(landingRow_, TLKeyboard::Landing::list);
        if (currentRow)
            TLKeyboard::setLanding(currentRow, TLKeyboard::Landing::current);
        landingRow_ = currentRow;
    }
    if (queueList_)
        TLKeyboard::setListRows(queueList_, queue, currentRow);
}

void ApprovalsView::syncStale()
{
    if (!store_ || store_->stale().isEmpty()) {
        staleBanner_->hide();
        staleScroll_->hide();
        return;
    }
    const qsizetype count = store_->stale().size();
    staleTitle_->setText(ApprovalsCopy::hiddenDrafts(count));
    staleExplanation_->setText(
        ApprovalsCopy::staleExplanation(store_->staleClosed(), store_->staleSpam()));
    const bool discarding = store_->isDiscarding();
    discardButton_->setText(
        discarding ? ApprovalsText::tr("Discarding…") : ApprovalsText::tr("Discard them"));
    discardButton_->setEnabled(!discarding);
    // "Discard them" names which drafts to a listener, as the banner's title counts them.
    discardButton_->setAccessibleDescription(ApprovalsCopy::discardedDrafts(store_->stale()));
    staleBanner_->show();
    staleScroll_->show();
}

void ApprovalsView::syncError()
{
    // Over the list only: a queue that could not be read shows its failure in its own place.
    const std::optional<QString> error = store_ && store_->error() && content() != Content::failed
        ? std::optional(ApprovalsCopy::failure(*store_->error()))
        : std::nullopt;
    // The text first: the banner is announced as it comes on screen.
    if (error) {
        errorBanner_->setText(*error);
        placeErrorBanner();
        errorBanner_->raise();
    }
    errorBanner_->setVisible(error.has_value());
}

void ApprovalsView::placeErrorBanner()
{
    const int margin = ApprovalsStyle::errorBannerMargin;
    const int width = std::max(0, this->width() - 2 * margin);
    const int height = errorBanner_->heightForWidth(width) > 0 ? errorBanner_->heightForWidth(width)
                                                               : errorBanner_->sizeHint().height();
    errorBanner_->setGeometry(margin, this->height() - margin - height, width, height);
}

void ApprovalsView::confirmDiscard()
{
    if (!store_ || store_->isDiscarding() || store_->stale().isEmpty() || discardConfirmation())
        return;
    const QList<PendingDraft> stale = store_->stale();
    const qsizetype count = stale.size();
    auto *dialog = TLConfirmDialog::ask(this,
        {ApprovalsCopy::discardTitle(count),
            ApprovalsCopy::discardedDrafts(stale) + u' '
                + ApprovalsText::tr(
                    "Each draft is rejected, so it is never sent to a customer. The tickets stay "
                    "closed or in spam, and their conversations are not changed."),
            ApprovalsCopy::discardButton(count), ApprovalsText::tr("Cancel")},
        TLConfirmDialog::Role::destructive);
    dialog->setObjectName(QStringLiteral("discardConfirmation"));
    dialog->confirmButton()->setObjectName(QStringLiteral("confirmDiscard"));
    dialog->cancelButton()->setObjectName(QStringLiteral("cancelDiscard"));
    connect(dialog, &TLConfirmDialog::confirmed, this, [this] {
        if (store_)
            tl::launch(this)(discard(this, store_), "stale drafts discard");
    });
    confirmation_ = dialog;
}

QCoro::Task<> ApprovalsView::discard(QPointer<ApprovalsView> view, QPointer<ApprovalsStore> store)
{
    const qsizetype before = store->stale().size();
    co_await store->discardStale();
    if (!view || !store)
        co_return;
    // The banner goes without a word; the drafts it rejected are said (a refusal is said by the
    // store's error, the drafts left still listed).
    const qsizetype gone = before - store->stale().size();
    if (gone > 0)
        TLAccessible::announceAfterLanding(view, ApprovalsCopy::discarded(gone));
}

} // namespace tolvane
