#pragma once

// The conversation's pieces put into the thread screen's places: the toolbar above the header,
// the bounty banner below it, the pending drafts after the last message and the composer below
// the timeline. They are made again for each thread store the screen makes (a new ticket, the
// screen shown again); the banner and the toolbar's Fund item follow the ticket's bounty store.

#include "client/conversation/tickets.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace tolvane {

class AppRouter;
class Session;
class ThreadStore;
class TicketThreadView;

// The thread's pending drafts, one review card each, rebuilt only when the drafts change.
class ThreadDraftList : public QWidget {
    Q_OBJECT
public:
    explicit ThreadDraftList(ThreadStore *store, QWidget *parent = nullptr);

    const QList<PendingDraft> &shown() const { return shown_; }

private:
    void sync();

    QPointer<ThreadStore> store_;
    QList<PendingDraft> shown_;
    // Whether the cards shown stand for a loaded conversation: only then do changes animate.
    bool loaded_ = false;
};

// Fills `view`'s places for its current store now and for every store it makes later. The Fund
// item is offered while `session`'s member is an administrator; the fund sheet's "Add credit in
// Vault" goes through `router`.
void fitThreadPieces(
    TicketThreadView &view, Session *session = nullptr, AppRouter *router = nullptr);

} // namespace tolvane
