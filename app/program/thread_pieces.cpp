#include "app/program/thread_pieces.h"

#include "app/design/keyboard.h"
#include "app/inbox/thread_view.h"
#include "app/thread/composer.h"
#include "app/thread/thread_draft.h"
#include "app/thread/thread_toolbar.h"
#include "core/stores/thread_store.h"

#include <QtWidgets/QVBoxLayout>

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
    shown_ = drafts;
    // A decided draft's card may hold the focus (its button was pressed): hidden at once, so
    // the focus can move on to what is shown next.
    const bool hadFocus = TLKeyboard::holdsFocus(this);
    const QList<ThreadDraft *> old = findChildren<ThreadDraft *>(Qt::FindDirectChildrenOnly);
    for (ThreadDraft *card : old) {
        card->hide();
        card->deleteLater();
    }
    for (const PendingDraft &draft : std::as_const(shown_)) {
        ThreadDraft *card = ThreadDraft::forStore(draft, store_, this);
        layout()->addWidget(card);
        card->show();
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

void fill(TicketThreadView &view, ThreadStore *store)
{
    if (!store)
        return;
    view.setToolbarSlot(new ThreadToolbar(store));
    view.setDraftSlot(new ThreadDraftList(store));
    view.setComposerSlot(new Composer(store));
}

} // namespace

void fitThreadPieces(TicketThreadView &view)
{
    QObject::connect(&view, &TicketThreadView::storeChanged, &view,
        [&view](ThreadStore *store) { fill(view, store); });
    fill(view, view.store());
}

} // namespace tolvane
