#pragma once

// The list half of the Approvals section: the drafts waiting for a person, one row each, in the
// store's order. A click selects a draft for the review stage through the router; whenever the
// list changes the selection is kept on a listed draft. Above the list a banner reports the
// drafts whose tickets were closed or marked spam and discards them after a confirmation; below
// it, a failed load or decision shows with "Retry" (a queue that could not be read at all shows
// its failure and "Retry" in the list's place). The store is loaded each time the view is shown,
// on `refresh()` and on "Retry".

#include "client/conversation/tickets.h"

#include <QtCore/QDateTime>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tolvane {

class AppRouter;
class ApprovalsStore;
class EmptyStateView;
class QueueErrorBanner;
class TLScrollArea;
class QueueRow;
class TLButton;
class TLConfirmDialog;
class TLLabel;

class ApprovalsView : public QWidget {
    Q_OBJECT
public:
    // `router` outlives the view; the store may go first (a workspace switch).
    ApprovalsView(ApprovalsStore &store, AppRouter &router, QWidget *parent = nullptr);

    // The navigation title and subtitle the window shows above the list.
    QString title() const;
    QString subtitle() const;

    enum class Content { queue, loading, empty, failed };
    Content content() const;
    QList<QueueRow *> rows() const;
    QueueRow *row(qint64 draftId) const;
    // Present while its store has stale drafts; null otherwise.
    QWidget *staleBanner() const;
    TLButton *discardButton() const { return discardButton_; }
    QueueErrorBanner *errorBanner() const { return errorBanner_; }
    EmptyStateView *emptyState() const { return empty_; }
    // Null while the failure is not shown in the list's place.
    EmptyStateView *failureState() const { return failure_; }
    // The open discard confirmation, if any.
    TLConfirmDialog *discardConfirmation() const;

public slots:
    // Loads the store again (the desktop's stand-in for pulling the list down; F5).
    void refresh();

signals:
    void subtitleChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void draftsChanged();
    void rebuildRows();
    // The rows brought from `before` to the drafts shown in place: only rows of drafts that came,
    // went or changed are made or go.
    void syncRows(const QList<PendingDraft> &before);
    QueueRow *makeRow(const PendingDraft &draft, bool isCurrent, const QDateTime &now);
    void syncContent();
    void syncCurrent();
    void syncLanding();
    void syncStale();
    void syncError();
    void placeErrorBanner();
    void confirmDiscard();
    static QCoro::Task<> discard(QPointer<ApprovalsView> view, QPointer<ApprovalsStore> store);

    QPointer<ApprovalsStore> store_;
    AppRouter &router_;
    // What the list showed last, to tell a real change of the drafts from a repeated one.
    QList<PendingDraft> shownDrafts_;
    QString subtitle_;

    QWidget *staleBanner_;
    TLScrollArea *staleScroll_;
    TLLabel *staleTitle_;
    TLLabel *staleExplanation_;
    TLButton *discardButton_;
    QPointer<TLConfirmDialog> confirmation_;
    QStackedWidget *pages_;
    QScrollArea *queueScroll_;
    QWidget *queueList_ = nullptr;
    // The row focus lands on as the current draft's.
    QPointer<QueueRow> landingRow_;
    QWidget *loading_;
    EmptyStateView *empty_;
    QWidget *failedHolder_;
    EmptyStateView *failure_ = nullptr;
    QString failureText_;
    QueueErrorBanner *errorBanner_;
};

} // namespace tolvane
