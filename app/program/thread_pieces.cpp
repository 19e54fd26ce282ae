#include "app/program/thread_pieces.h"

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
    const QList<ThreadDraft *> old = findChildren<ThreadDraft *>(Qt::FindDirectChildrenOnly);
    for (ThreadDraft *card : old)
        card->deleteLater();
    for (const PendingDraft &draft : std::as_const(shown_))
        layout()->addWidget(ThreadDraft::forStore(draft, store_, this));
    setVisible(!shown_.isEmpty());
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
