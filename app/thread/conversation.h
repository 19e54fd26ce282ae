#pragma once

// The conversation's pieces put into the thread screen's places: the toolbar above the header,
// the bounty banner below it, the pending drafts after the last message and the composer below
// the timeline. They are made again for each thread store the screen makes (a new ticket, the
// screen shown again); the banner and the toolbar's Fund item follow the ticket's bounty store.
// The bounty's banner and fund sheet belong to the vault: the program hands them in as
// `ConversationParts`.

#include "client/conversation/tickets.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

namespace tolvane {

class BountyStore;
class Session;
class ThreadStore;
class TicketThreadView;

// What the conversation shows of a ticket's bounty, made by the vault's screens.
struct ConversationParts {
    // The banner below the header while the ticket has a bounty.
    std::function<QWidget *(BountyStore *bounty)> bountyBanner;
    // Opens the fund sheet over `over` for the ticket titled `subject`.
    std::function<void(BountyStore *bounty, const QString &subject, QWidget *over)> fund;
};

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
// item is offered while `session`'s member is an administrator and `parts` can fund.
void fitConversation(
    TicketThreadView &view, ConversationParts parts = {}, Session *session = nullptr);

} // namespace tolvane
