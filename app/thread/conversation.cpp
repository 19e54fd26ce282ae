#include "app/thread/conversation.h"

#include "app/design/clear_layout.h"
#include "app/design/keyboard.h"
#include "app/design/launch.h"
#include "app/design/transitions.h"
#include "app/thread/composer.h"
#include "app/thread/thread_draft.h"
#include "app/thread/thread_style.h"
#include "app/thread/thread_toolbar.h"
#include "app/thread/thread_view.h"
#include "core/session/session.h"
#include "core/stores/bounty_store.h"
#include "core/stores/thread_store.h"

#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

ThreadDraftList::ThreadDraftList(ThreadStore *store, QWidget *parent)
    : QWidget(parent), store_(store)
{
    setObjectName(QStringLiteral("threadDrafts"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(store, &ThreadStore::threadChanged, this, &ThreadDraftList::sync);
    sync();
}

void ThreadDraftList::sync()
{
    QList<PendingDraft> drafts;
    if (store_ && store_->thread())
        drafts = store_->thread()->pendingDrafts;
    // An equal reload keeps the cards, and with them an open reject or edit sheet.
    if (drafts == shown_ && !drafts.isEmpty())
        return;
    // A card that comes fades in rising into its place; one whose draft went (decided here or
    // elsewhere) fades out where it stood. The conversation's first cards are simply there.
    const auto listed = [](const QList<PendingDraft> &list, qint64 id) {
        return std::any_of(
            list.cbegin(), list.cend(), [id](const PendingDraft &each) { return each.id == id; });
    };
    const QList<PendingDraft> before = shown_;
    const bool animate = loaded_;
    loaded_ = store_ && store_->thread();
    shown_ = drafts;
    // A decided draft's card may hold the focus (its button was pressed): hidden at once, so
    // the focus can move on to what is shown next.
    const bool hadFocus = TLKeyboard::holdsFocus(this);
    const QList<ThreadDraft *> old = findChildren<ThreadDraft *>(Qt::FindDirectChildrenOnly);
    for (ThreadDraft *card : old) {
        if (animate && !listed(shown_, card->draft().id))
            TLTransition::cardGoes(card);
        tlRetire(card);
    }
    for (const PendingDraft &draft : std::as_const(shown_)) {
        ThreadDraft *card = ThreadDraft::forStore(draft, store_, this);
        layout()->addWidget(card);
        card->show();
        if (animate && !listed(before, draft.id))
            TLTransition::cardComes(card);
    }
    setVisible(!shown_.isEmpty());
    // Focus goes on in the conversation: the next draft's approve button, else the reply field.
    if (hadFocus) {
        QWidget *conversation = parentWidget();
        while (conversation && !qobject_cast<TicketThreadView *>(conversation))
            conversation = conversation->parentWidget();
        TLKeyboard::land(conversation ? conversation : this);
    }
}

namespace {

// The banner shows while the ticket's bounty store holds a bounty; the toolbar reads "Funded" then.
void followBounty(TicketThreadView &view, BountyStore *bounty, const ConversationParts &parts)
{
    const bool funded = bounty && bounty->bounty().has_value();
    if (auto *toolbar = qobject_cast<ThreadToolbar *>(view.toolbarSlot()))
        toolbar->setFunded(funded);
    const bool shown = view.bountySlot() != nullptr;
    if (funded && !shown && parts.bountyBanner)
        view.setBountySlot(parts.bountyBanner(bounty));
    else if (!funded && shown)
        view.setBountySlot(nullptr);
}

void fill(TicketThreadView &view, ThreadStore *store, const ConversationParts &parts,
    const QPointer<Session> &session)
{
    if (!store)
        return;
    auto *toolbar = new ThreadToolbar(store);
    toolbar->setCanFund(session && session->isAdmin() && parts.fund);
    QObject::connect(toolbar, &ThreadToolbar::fund, &view, [&view, fund = parts.fund] {
        BountyStore *bounty = view.bountyStore();
        if (!bounty || !fund)
            return;
        const ThreadStore *thread = view.store();
        const QString subject
            = thread && thread->thread() ? thread->thread()->ticket.subject : QString();
        fund(bounty, subject, &view);
    });
    QObject::connect(toolbar, &ThreadToolbar::refreshed, &view, [&view] {
        if (BountyStore *bounty = view.bountyStore())
            tl::launch (&view)(bounty->refreshBadge(), "ticket bounty badge");
    });
    view.setToolbarSlot(toolbar);
    view.setDraftSlot(new ThreadDraftList(store));
    view.setComposerSlot(new Composer(store));
    followBounty(view, view.bountyStore(), parts);
}

} // namespace

void fitConversation(TicketThreadView &view, ConversationParts parts, Session *session)
{
    const QPointer<Session> member(session);
    QObject::connect(&view, &TicketThreadView::storeChanged, &view,
        [&view, parts, member](ThreadStore *store) { fill(view, store, parts, member); });
    QObject::connect(
        &view, &TicketThreadView::bountyStoreChanged, &view, [&view, parts](BountyStore *bounty) {
            followBounty(view, bounty, parts);
            if (bounty)
                QObject::connect(bounty, &BountyStore::changed, &view,
                    [&view, bounty, parts] { followBounty(view, bounty, parts); });
        });
    fill(view, view.store(), parts, member);
}

} // namespace tolvane
