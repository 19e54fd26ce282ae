#include "app/approvals/approvals_stage.h"

#include "app/approvals/approvals_copy.h"
#include "app/approvals/approvals_style.h"
#include "app/approvals/approvals_text.h"
#include "app/approvals/approvals_widgets.h"
#include "app/design/accessibility.h"
#include "app/design/appearance.h"
#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/fit.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/into_view.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/marks.h"
#include "app/design/metrics.h"
#include "app/design/motion.h"
#include "app/design/near_view.h"
#include "app/design/pane_states.h"
#include "app/design/scroll.h"
#include "app/design/segmented.h"
#include "app/design/symbol_view.h"
#include "app/design/transitions.h"
#include "app/shell/app_router.h"
#include "core/stores/approvals_store.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QShortcut>
#include <QtGui/QShowEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace tolvane {

using namespace literals;

namespace {

const QString stageOneAtATime = QStringLiteral("oneAtATime");
const QString stageAllDrafts = QStringLiteral("allDrafts");

// Puts `part`, which came into the stage in place and so stands after all the rest, before
// `card` among the stage's widgets (the order the window's keys take) and its stops (it and what
// it holds) just after `after` in Qt's order of keys: Tab reaches it where it shows. The last of
// its stops, or `after` where it holds none.
QWidget *placeBefore(QWidget *part, QWidget *card, QWidget *after)
{
    part->stackUnder(card);
    QList<QWidget *> stops;
    QWidget *each = part;
    do {
        if ((each == part || part->isAncestorOf(each)) && each->focusPolicy() != Qt::NoFocus)
            stops.append(each);
        each = each->nextInFocusChain();
    } while (each != part);
    for (QWidget *stop : std::as_const(stops)) {
        QWidget::setTabOrder(after, stop);
        after = stop;
    }
    return after;
}

// A widget laid out as if it were `outset` smaller on every side: its box reaches that far
// beyond its place, over the room its neighbours keep (a title whose focus ring stands around
// text that lines up with the rest).
class StageOutset : public QWidgetItem {
public:
    StageOutset(QWidget *widget, int outset) : QWidgetItem(widget), outset_(outset) { }

    QSize sizeHint() const override { return inner(QWidgetItem::sizeHint()); }
    QSize minimumSize() const override { return inner(QWidgetItem::minimumSize()); }
    QSize maximumSize() const override { return inner(QWidgetItem::maximumSize()); }
    int heightForWidth(int width) const override
    {
        return inner(QWidgetItem::heightForWidth(width + 2 * outset_));
    }
    int minimumHeightForWidth(int width) const override
    {
        return inner(QWidgetItem::minimumHeightForWidth(width + 2 * outset_));
    }
    void setGeometry(const QRect &rect) override
    {
        QWidgetItem::setGeometry(rect.marginsAdded(QMargins(outset_, outset_, outset_, outset_)));
    }

private:
    QSize inner(const QSize &size) const
    {
        return QSize(inner(size.width()), inner(size.height()));
    }
    // A length of the widget less the outset on both sides; none (-1) stays none.
    int inner(int length) const { return length < 0 ? length : std::max(0, length - 2 * outset_); }

    int outset_;
};

QScrollArea *stageScroll(QWidget *content, const QString &name)
{
    auto *scroll = new TLScrollArea;
    scroll->setObjectName(name);
    scroll->setWidget(content);
    // The scroll area would fill the content with the palette; the stage paints its own token.
    content->setAutoFillBackground(false);
    return scroll;
}

} // namespace

ApprovalsStage::ApprovalsStage(ApprovalsStore &store, ContextFactory makeContext, AppRouter &router,
    StageParts parts, Defaults preferences, QWidget *parent)
    : QWidget(parent),
      store_(&store),
      makeContext_(std::move(makeContext)),
      router_(router),
      parts_(std::move(parts)),
      preferences_(std::move(preferences))
{
    setObjectName(QStringLiteral("approvalsStage"));
    if (const std::optional<bool> saved = preferences_.boolean(QString::fromLatin1(modeKey)))
        router_.setApprovalsOneAtATime(*saved);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(TLInsets::banner);
    bar->addStretch();
    modeSwitch_ = new TLSegmented;
    modeSwitch_->setObjectName(QStringLiteral("modeSwitch"));
    modeSwitch_->setAccessibleName(ApprovalsText::tr("Mode"));
    modeSwitch_->addSegment(
        ApprovalsText::tr("One at a time"), stageOneAtATime, QStringLiteral("modeOneAtATime"));
    modeSwitch_->addSegment(
        ApprovalsText::tr("All drafts"), stageAllDrafts, QStringLiteral("modeAllDrafts"));
    bar->addWidget(modeSwitch_);
    outer->addLayout(bar);
    body_ = new QVBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(body_, 1);

    connect(modeSwitch_, &TLSegmented::chosen, this,
        [this](const QString &value) { router_.setApprovalsOneAtATime(value == stageOneAtATime); });
    connect(&router, &AppRouter::approvalsOneAtATimeChanged, this, [this] {
        preferences_.setBoolean(QString::fromLatin1(modeKey), router_.approvalsOneAtATime());
        sync();
    });
    connect(&router, &AppRouter::draftIdChanged, this, &ApprovalsStage::sync);
    connect(&store, &ApprovalsStore::draftsChanged, this, &ApprovalsStage::sync);
    const auto queueSettling = [this] {
        if (showing_ == Showing::emptyStage && queueNotYetKnown() != emptyStageBlank_)
            rebuild();
    };
    connect(&store, &ApprovalsStore::isLoadingChanged, this, queueSettling);
    connect(&store, &ApprovalsStore::knownChanged, this, queueSettling);
    connect(&store, &ApprovalsStore::decidingChanged, this, &ApprovalsStage::showDeciding);
    connect(&store, &ApprovalsStore::draftDecided, this, &ApprovalsStage::draftDecided);
    sync();
}

std::optional<PendingDraft> ApprovalsStage::currentDraft() const
{
    const std::optional<qint64> id = router_.draftId();
    if (!id || !store_)
        return std::nullopt;
    for (const PendingDraft &draft : store_->drafts()) {
        if (draft.id == *id)
            return draft;
    }
    return std::nullopt;
}

void ApprovalsStage::showDeciding()
{
    // The cards shown are told in place: rebuilding would take the focus off the one pressed.
    if (!content_ || !store_)
        return;
    // One walk over the content finds every card: a search for each draft's would walk it once
    // per draft of a long queue.
    const QString named = QStringLiteral("draftCard-");
    for (QWidget *card : content_->findChildren<QWidget *>()) {
        if (!card->objectName().startsWith(named))
            continue;
        bool known = false;
        const qint64 id = QStringView(card->objectName()).sliced(named.size()).toLongLong(&known);
        if (!known || !ReviewQueue::position(id, store_->drafts()))
            continue;
        card->setProperty("deciding", store_->isDeciding(id));
        // The rule is told here too, so a card that does not tell it still answers a press
        // meanwhile with why nothing happens.
        TLKeyboard::setDeciding(card, store_->isDeciding(id));
    }
}

std::optional<qint64> ApprovalsStage::currentTicketId() const
{
    const std::optional<PendingDraft> draft = currentDraft();
    return draft ? draft->ticketId : std::nullopt;
}

void ApprovalsStage::sync()
{
    modeSwitch_->setCurrentValue(router_.approvalsOneAtATime() ? stageOneAtATime : stageAllDrafts);
    syncing_ = true;
    syncContext();
    syncing_ = false;
    if (!refreshPlace())
        rebuild();
}

bool ApprovalsStage::refreshPlace()
{
    const std::optional<PendingDraft> draft = currentDraft();
    if (!router_.approvalsOneAtATime() || !draft || showing_ != Showing::stage || !content_
        || shownDraftId_ != draft->id || stageDraft_ != draft || !store_)
        return false;
    showPlace(content_, *draft);
    return true;
}

void ApprovalsStage::showPlace(QWidget *stage, const PendingDraft &draft)
{
    const QList<PendingDraft> drafts = store_ ? store_->drafts() : QList<PendingDraft>();
    const std::optional<qsizetype> place = ReviewQueue::position(draft.id, drafts);
    if (auto *position = stage->findChild<QLabel *>(QStringLiteral("stagePosition")))
        position->setText(ApprovalsCopy::position(place.value_or(0), drafts.size()));
    if (auto *strip = stage->findChild<ProgressStrip *>(QStringLiteral("stageProgress")))
        strip->setPlace(int(drafts.size()), place ? int(*place - 1) : -1);
}

void ApprovalsStage::prepareSoon(qint64 decidedId, std::optional<qint64> draftId)
{
    // After the press has been answered on screen, in a turn of its own, while the service has
    // not answered yet.
    QTimer::singleShot(0, this, [this, decidedId, draftId] {
        const auto decided = decisions_.constFind(decidedId);
        if (decided != decisions_.cend() && decided->onStage && !decided->returned)
            prepareStage(draftId);
    });
}

void ApprovalsStage::prepareStage(std::optional<qint64> draftId)
{
    dropPrepared();
    if (!draftId || !store_ || !router_.approvalsOneAtATime() || showing_ != Showing::stage
        || !isVisible())
        return;
    const QList<PendingDraft> &drafts = store_->drafts();
    const auto found = std::find_if(drafts.cbegin(), drafts.cend(),
        [&](const PendingDraft &draft) { return draft.id == *draftId; });
    if (found == drafts.cend())
        return;
    const PendingDraft draft = *found;
    // Building records what the stage shows; it still shows the decided draft.
    const QScopedValueRollback<const PendingDraft *> preparing(preparing_, &draft);
    const QScopedValueRollback<std::optional<PendingDraft>> shownDraft(stageDraft_);
    const QScopedValueRollback<ShownContext> shownContext(stageContext_);
    QWidget *made = buildStage(draft);
    prepared_ = Prepared{made, draft, stageContext_};
    // Hidden in the stage until it is put in place: no key, shortcut or listener reaches it.
    made->hide();
    made->setParent(this);
}

QWidget *ApprovalsStage::takePrepared(const PendingDraft &draft)
{
    if (!prepared_)
        return nullptr;
    Prepared held = std::move(*prepared_);
    prepared_.reset();
    if (!held.content)
        return nullptr;
    if (held.draft != draft || held.context != shownContext(draft)) {
        tlRetire(held.content);
        return nullptr;
    }
    stageDraft_ = held.draft;
    stageContext_ = held.context;
    // The queue may have changed since.
    showPlace(held.content, draft);
    return held.content;
}

void ApprovalsStage::dropPrepared()
{
    if (prepared_ && prepared_->content)
        tlRetire(prepared_->content);
    prepared_.reset();
}

void ApprovalsStage::syncContext()
{
    const std::optional<qint64> ticket = currentTicketId();
    if (contextTicket_ && *contextTicket_ == ticket)
        return;
    contextTicket_ = ticket;
    answeredTicket_.reset();
    if (!context_) {
        context_ = makeContext_(this);
        // A change the context makes while the selection is being followed is drawn by that
        // sync's own rebuild: the stage is built once, and fades once.
        const auto changed = [this] {
            if (showing_ == Showing::stage && !syncing_ && !refreshContext())
                rebuild();
        };
        connect(context_, &ReviewContext::ticketChanged, this, changed);
        connect(context_, &ReviewContext::customerMessageChanged, this, changed);
        connect(context_, &ReviewContext::errorChanged, this, changed);
    }
    tl::launch(this)(loadContext(ticket), "review context load");
}

QCoro::Task<> ApprovalsStage::loadContext(std::optional<qint64> ticketId)
{
    const QPointer<ApprovalsStage> self(this);
    co_await context_->load(ticketId);
    if (!self)
        co_return;
    // A load that returns after the selection moved to another ticket shows nothing.
    if (currentTicketId() != ticketId)
        co_return;
    answeredTicket_ = ticketId;
    if (showing_ == Showing::stage && !refreshContext())
        rebuild();
}

bool ApprovalsStage::refreshContext()
{
    const std::optional<PendingDraft> draft = currentDraft();
    if (showing_ != Showing::stage || !content_ || !draft || stageDraft_ != draft
        || shownDraftId_ != draft->id || !router_.approvalsOneAtATime() || holdsDecidedDraft())
        return false;
    auto *column = content_->findChild<QWidget *>(QStringLiteral("stageColumn"));
    auto *stack = column ? qobject_cast<QVBoxLayout *>(column->layout()) : nullptr;
    QWidget *line = content_->findChild<QWidget *>(QStringLiteral("ticketLine"));
    QWidget *card = content_->findChild<QWidget *>(QStringLiteral("draftCard-%1").arg(draft->id));
    if (!stack || !line || !card || stack->indexOf(card) < 0)
        return false;
    ShownContext shown = shownContext(*draft);
    if (shown == stageContext_)
        return true;
    QWidget *message = content_->findChild<QWidget *>(QStringLiteral("customerMessage"));
    if (!message)
        message = content_->findChild<QWidget *>(QStringLiteral("contextProblem"));
    // Keys on what would go: the stage is built again, and lands them as it does.
    if (holdsKeys(line) || (message && holdsKeys(message)))
        return false;
    // The ticket's facts and the customer's message come to the draft's stage in place: its
    // title and card (and the keys on them) stay, and nothing else is made again.
    QWidget *facts = buildTicketLine(*draft, shownTicket());
    delete stack->replaceWidget(line, facts);
    tlRetire(line);
    facts->show();
    QWidget *keys
        = placeBefore(facts, card, content_->findChild<QWidget *>(QStringLiteral("stageTitle")));
    if (message) {
        stack->removeWidget(message);
        tlRetire(message);
    }
    if (QWidget *now = buildMessageArea(*draft)) {
        stack->insertWidget(stack->indexOf(card), now);
        now->show();
        placeBefore(now, card, keys);
    }
    stageContext_ = std::move(shown);
    // A stage still fading in shows the message from its next frame, not the picture it started
    // from.
    TLTransition::changedWithin(stack->parentWidget());
    // The card moved down below the message: it is brought into view and seen anew.
    TLKeyboard::bringIntoView(card);
    return true;
}

ApprovalsStage::ShownContext ApprovalsStage::shownContext(const PendingDraft &draft) const
{
    // As buildTicketLine and buildMessageArea show it.
    ShownContext shown;
    if (const Ticket *ticket = shownTicket())
        shown.ticket = *ticket;
    if (!context_ || !draft.ticketId)
        return shown;
    if (shown.ticket && context_->customerMessage())
        shown.message = *context_->customerMessage();
    else if (answeredTicket_ == draft.ticketId && context_->error())
        shown.problem = ApprovalsCopy::contextProblem(*context_->error());
    return shown;
}

const Ticket *ApprovalsStage::shownTicket() const
{
    // A stage built ahead shows what its own draft's would: the selection has not moved yet.
    const std::optional<qint64> ticket = preparing_ ? preparing_->ticketId : currentTicketId();
    if (!context_ || !ticket || !context_->ticket() || context_->ticket()->id != *ticket)
        return nullptr;
    return &*context_->ticket();
}

bool ApprovalsStage::holdsDecidedDraft() const
{
    if (!router_.approvalsOneAtATime() || showing_ != Showing::stage || !shownDraftId_ || !content_)
        return false;
    const auto decided = decisions_.constFind(*shownDraftId_);
    return decided != decisions_.cend() && decided->onStage && !decided->returned;
}

void ApprovalsStage::rebuild()
{
    // A draft decided on the stage stays there, shown as being decided, until the service has
    // answered; the stage then moves on to its neighbour in one step. The queue keeps its
    // selection on a listed draft meanwhile, and that draft never passes by on the stage.
    if (holdsDecidedDraft())
        return;
    const std::optional<PendingDraft> draft = currentDraft();
    Showing showing = Showing::allDrafts;
    if (router_.approvalsOneAtATime())
        showing = draft ? Showing::stage : Showing::emptyStage;
    if (showing != Showing::stage)
        dropPrepared();
    const QList<PendingDraft> drafts = store_ ? store_->drafts() : QList<PendingDraft>();
    if (showing == Showing::allDrafts && showing_ == Showing::allDrafts && content_) {
        syncAllDrafts(drafts);
        sayDecision();
        return;
    }

    QWidget *next = nullptr;
    switch (showing) {
    case Showing::stage:
        next = takePrepared(*draft);
        if (!next)
            next = buildStage(*draft);
        break;
    case Showing::emptyStage:
        next = buildEmptyStage();
        break;
    case Showing::allDrafts:
        next = buildAllDrafts();
        break;
    }

    const std::optional<qint64> draftId = draft ? std::optional(draft->id) : std::nullopt;
    const std::optional<qint64> stageId = showing == Showing::stage ? draftId : std::nullopt;
    // The stage is one draft's: moving to another fades the old stage out and the new one in,
    // with the motion of the change that moved it (the selection moving on after a decision),
    // else quickly.
    const TLAnimation &motion = TLMotion::ofChange(TLMotion::quick());
    const bool stageGoes = showing_ == Showing::stage && content_ && shownDraftId_ != stageId;
    const bool stageComes = stageId && shownDraftId_ != stageId;

    // The stage leaves a draft decided here once the service answered: the keys go on with it.
    if (stageGoes && shownDraftId_) {
        const auto decided = decisions_.find(*shownDraftId_);
        if (decided != decisions_.end() && decided->returned && decided->carriesFocus) {
            decided->carriesFocus = false;
            focusOwed_ = true;
        }
    }

    // The old content may hold the button whose click led here: it goes once the click is done,
    // hidden at once so its shortcuts stop answering.
    const bool hadFocus = holdsKeys(content_);
    QWidget *old = content_;
    content_ = next;
    body_->addWidget(content_);
    // A layout shows a widget added to a shown parent only later; the stage shows it now.
    content_->show();
    if (stageGoes) {
        // Its draft card goes as a card goes, the rest of the stage with the stage.
        if (QWidget *oldCard = old->findChild<QWidget *>(
                QStringLiteral("draftCard-%1").arg(shownDraftId_.value_or(0)))) {
            TLTransition::cardGoes(oldCard, this);
            oldCard->hide();
        }
        TLTransition::fadeAway(old, 0, motion);
    }
    tlRetire(old);
    if (showing != Showing::allDrafts) {
        allDraftsColumn_ = nullptr;
        allDraftsScroll_ = nullptr;
        allDraftsEntries_.clear();
        listBuiltFrom_.clear();
    }
    showing_ = showing;
    shownDraftId_ = stageId;
    // Keys that were on the old content, or that a decision moved on, go to the next draft's
    // title: read as that draft, and deciding nothing. Without a draft on the stage they stay in
    // the pane (the mode switch) when they were on the content; a decision whose draft is not
    // followed by another yet keeps them where they are until it has moved on.
    if (auto *heading = content_->findChild<StageHeading *>();
        heading && (hadFocus || focusOwed_)) {
        heading->setFocus(Qt::OtherFocusReason);
        focusOwed_ = false;
    } else if (hadFocus && !TLKeyboard::land(content_)) {
        TLKeyboard::land(this);
    }

    QWidget *card = stageId
        ? content_->findChild<QWidget *>(QStringLiteral("draftCard-%1").arg(*stageId))
        : nullptr;
    if (stageComes && isVisible()) {
        TLTransition::riseIn(content_, 0, motion);
        if (card)
            TLTransition::cardComes(card);
    }
    // The draft shows its reply and its buttons before it can take a decision, also when its
    // stage is built again around it (its customer's message come above it); it counts as seen
    // from the end of its arrival (the keyboard rules watch the motion).
    if (card)
        TLKeyboard::bringIntoView(card);
    sayDecision();
}

void ApprovalsStage::syncAllDrafts(const QList<PendingDraft> &drafts)
{
    if (listBuiltFrom_ == drafts)
        return;
    const QList<PendingDraft> before = listBuiltFrom_;
    listBuiltFrom_ = drafts;
    // Looked up by id: a list of hundreds is walked once, not once per draft.
    QHash<qint64, const PendingDraft *> now;
    for (const PendingDraft &draft : drafts)
        now.insert(draft.id, &draft);
    QSet<qint64> was;
    for (const PendingDraft &draft : before)
        was.insert(draft.id);
    const auto kept = [&now](const PendingDraft &draft) {
        const PendingDraft *same = now.value(draft.id);
        return same && *same == draft;
    };
    // A draft that went (decided here or elsewhere) fades out where its card stood; an edited one
    // is made again in place; the others keep their cards, and an open sheet with them.
    const bool hadFocus = holdsKeys(content_);
    // The place in the list of the entry the keys were in, when it goes.
    std::optional<qsizetype> focusGoes;
    QHash<qint64, QPointer<QWidget>> entries;
    for (qsizetype at = 0; at < before.size(); ++at) {
        const PendingDraft &draft = before.at(at);
        QWidget *entry = allDraftsEntries_.value(draft.id);
        if (!entry)
            continue;
        if (!kept(draft) && holdsKeys(entry))
            focusGoes = at;
        if (kept(draft)) {
            entries.insert(draft.id, entry);
            continue;
        }
        if (!now.contains(draft.id))
            TLTransition::cardGoes(entry);
        allDraftsColumn_->removeWidget(entry);
        tlRetire(entry);
    }
    // Entries that stayed keep their place in the column; only those that came, or that another
    // order moved, are put in.
    int index = 0;
    const int estimate = estimatedEntryHeight();
    for (const PendingDraft &draft : drafts) {
        QWidget *entry = entries.value(draft.id);
        const bool comes = !entry;
        if (comes) {
            entry = allDraftsEntry(draft, estimate);
            entries.insert(draft.id, entry);
        }
        if (allDraftsColumn_->indexOf(entry) != index) {
            allDraftsColumn_->removeWidget(entry);
            allDraftsColumn_->insertWidget(index, entry);
            entry->show();
        }
        ++index;
        if (comes && !was.contains(draft.id) && isVisible())
            TLTransition::cardComes(entry);
    }
    allDraftsEntries_ = entries;
    fillNearView();
    // Cards that moved up into the place of one that went take no press until seen there anew
    // (the keyboard rules count a card that moved as not yet seen). The keys go on where the
    // person was looking: to the card that took the place of the one they were on, or the one
    // before it at the end, brought into view; never to a card out of sight.
    if (focusGoes && !drafts.isEmpty()) {
        const PendingDraft &instead = drafts.at(std::min<qsizetype>(*focusGoes, drafts.size() - 1));
        QWidget *entry = entries.value(instead.id);
        fillEntry(instead);
        if (entry && TLKeyboard::land(entry)) {
            if (QWidget *card
                = entry->findChild<QWidget *>(QStringLiteral("draftCard-%1").arg(instead.id)))
                TLKeyboard::bringIntoView(card);
            return;
        }
    }
    if (hadFocus && !holdsKeys(content_) && !TLKeyboard::land(content_))
        TLKeyboard::land(this);
}

QWidget *ApprovalsStage::buildStage(const PendingDraft &draft)
{
    auto *page = new QWidget;
    // The column keeps the title's ring room at its sides, taken from the page's padding.
    constexpr int room = ApprovalsStyle::stageTitleRoom;
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(ApprovalsStyle::stageInsets - QMargins(room, 0, room, 0));
    centre->setSpacing(0);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("stageColumn"));
    column->setMaximumWidth(ApprovalsStyle::stageColumnMaxWidth + 2 * room);
    // The sides beyond the padding take only what the column leaves at its greatest width: in a
    // narrow pane (the smallest window, the largest text) the draft has the room.
    const auto side
        = [] { return new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum); };
    centre->addSpacerItem(side());
    centre->addWidget(column, 100);
    centre->addSpacerItem(side());
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(room, 0, room, 0);
    stack->setSpacing(ApprovalsStyle::stageGap);

    stageDraft_ = draft;
    stageContext_ = shownContext(draft);
    const QList<PendingDraft> drafts = store_->drafts();
    const std::optional<qsizetype> place = ReviewQueue::position(draft.id, drafts);
    auto *positionRow = new QHBoxLayout;
    positionRow->setSpacing(TLSpace::gapX::sm);
    if (place) {
        auto *position = new TLLabel(ApprovalsCopy::position(*place, drafts.size()),
            TLFont::of(TLText::code), TL::textTertiary);
        position->setObjectName(QStringLiteral("stagePosition"));
        positionRow->addWidget(position);
    }
    auto *strip = new ProgressStrip(int(drafts.size()), place ? int(*place - 1) : -1);
    strip->setObjectName(QStringLiteral("stageProgress"));
    positionRow->addWidget(strip, 1);
    stack->addLayout(positionRow);

    auto *header = new QVBoxLayout;
    header->setSpacing(TLSpace::gapY::sm);
    // The title's text stands in line with the column; its ring reaches into the room around.
    auto *heading = new StageHeading(
        ApprovalsCopy::ticketTitle(draft), ApprovalsCopy::spokenDraft(draft), column);
    header->addItem(new StageOutset(heading, room));
    header->addWidget(buildTicketLine(draft, shownTicket()));
    stack->addLayout(header);

    if (QWidget *message = buildMessageArea(draft))
        stack->addWidget(message);
    if (QWidget *made = card(draft, DraftCardStyle::stage)) {
        stack->addWidget(made);
        // The title says the draft whole where it is short: heard of the card as the keys land.
        TLKeyboard::setSaysFor(heading, made);
    }

    auto *reminder = new TLLabel(
        ApprovalsText::tr("Nothing sends until you approve it."), TLFont::body(), TL::textTertiary);
    reminder->setObjectName(QStringLiteral("stageReminder"));
    reminder->setAlignment(Qt::AlignHCenter);
    reminder->setWordWrap(true);
    stack->addWidget(reminder);
    // The room the pane has to spare stays below all of it: a stretch of its own, else the card
    // (its reply keeps room under its lines for height it is given) would take its share of it,
    // between the reply and its buttons.
    stack->addStretch(1);
    return stageScroll(page, QStringLiteral("stageScroll"));
}

QWidget *ApprovalsStage::buildFacts(
    const PendingDraft &draft, const Ticket *ticket, QWidget *trailing)
{
    auto *facts = new QWidget;
    facts->setObjectName(QStringLiteral("ticketFacts"));
    // The facts wrap between each other where the column is short; the customer is read whole.
    auto *row = new TLFlowLayout(facts, TLSpace::gapX::sm);
    row->setCentersRows(true);
    if (ticket) {
        auto *dot = new PriorityDot(
            ApprovalsCopy::linePriority(*ticket), ApprovalsStyle::priorityDotSide);
        dot->setObjectName(QStringLiteral("ticketPriority"));
        row->addWidget(dot);
        auto *customer = new TLLabel(ApprovalsCopy::customerLabel(*ticket),
            TLFont::of(TLText::rowDetail), TL::textSecondary);
        customer->setObjectName(QStringLiteral("ticketCustomer"));
        customer->setWordWrap(true);
        row->addWidget(customer);
        if (ticket->source) {
            auto *tag = new SourceTag(*ticket->source);
            tag->setObjectName(QStringLiteral("ticketSource"));
            row->addWidget(tag);
        }
    }
    auto *waiting = new TLLabel(ApprovalsCopy::waiting(draft.createdAt,
                                    QDateTime::currentDateTimeUtc(), FormatEnv::current()),
        TLFont::of(TLText::rowDetail), TL::textTertiary);
    waiting->setObjectName(QStringLiteral("ticketWaiting"));
    row->addWidget(waiting);
    if (trailing)
        row->addWidget(trailing);
    return facts;
}

QWidget *ApprovalsStage::buildTicketLine(const PendingDraft &draft, const Ticket *ticket)
{
    const auto button = [this, &draft]() -> QWidget * {
        if (!draft.ticketId)
            return nullptr;
        auto *open
            = new TLButton(ApprovalsText::tr("Open conversation"), {TLButtonStyle::Kind::ghost});
        open->setObjectName(QStringLiteral("openConversation"));
        open->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        const qint64 ticketId = *draft.ticketId;
        connect(open, &QAbstractButton::clicked, this,
            [this, ticketId] { openConversation(ticketId); });
        return open;
    };
    auto *fit = new TLFit;
    fit->setObjectName(QStringLiteral("ticketLine"));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(TLSpace::gapX::sm);
    row->addWidget(buildFacts(draft, ticket), 1);
    if (QWidget *open = button()) {
        row->addSpacing(TLSpace::gapX::xs);
        row->addWidget(open);
    }
    fit->addCandidate(row);
    // Where the facts and the button do not fit side by side, the button follows the facts in
    // their flow: beside the age where the two fit, so a short pane keeps its height for the
    // draft.
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildFacts(draft, ticket, button()));
    fit->addCandidate(column);
    return fit;
}

QWidget *ApprovalsStage::buildMessageArea(const PendingDraft &draft)
{
    if (!context_ || !draft.ticketId)
        return nullptr;
    if (const Ticket *ticket = shownTicket(); ticket && context_->customerMessage()) {
        const TimelineEntry &message = *context_->customerMessage();
        return new StageBubble(ApprovalsCopy::messageAuthor(*ticket),
            Format::relative(message.createdAt, QDateTime::currentDateTimeUtc()), message.body);
    }
    if (answeredTicket_ == draft.ticketId && context_->error()) {
        auto *failure = new QWidget;
        failure->setObjectName(QStringLiteral("contextProblem"));
        auto *row = new QHBoxLayout(failure);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(TLSpace::gapX::sm);
        row->addWidget(
            new TLSymbolView("exclamationmark.triangle"_sym, 13, TL::warningText), 0, Qt::AlignTop);
        auto *text = new TLLabel(
            ApprovalsCopy::contextProblem(*context_->error()), TLFont::body(), TL::warningText);
        text->setObjectName(QStringLiteral("contextProblemText"));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        TLAccessible::setAlert(failure, text->text());
        return failure;
    }
    return nullptr;
}

QWidget *ApprovalsStage::card(const PendingDraft &draft, DraftCardStyle style)
{
    if (!parts_.card)
        return nullptr;
    const QPointer<ApprovalsStage> self(this);
    const qint64 id = draft.id;
    const bool inPlace = style == DraftCardStyle::inlineCard;
    // Whatever card the parts make decides only once the person has seen it (the keyboard
    // rules): asked again here, so a card that does not ask keeps the rule too.
    const auto made = std::make_shared<QPointer<QWidget>>();
    // Through the card's button of that name, where it has one.
    const auto takes = [made](const char *button) {
        return *made
            && TLKeyboard::decide(*made, (*made)->findChild<QWidget *>(QLatin1String(button)));
    };
    DraftCardContent content{draft, DraftSource::of(draft.author),
        Format::relative(draft.createdAt, QDateTime::currentDateTimeUtc()), draft.body, style,
        style == DraftCardStyle::stage, store_ && store_->isDeciding(id),
        [self, id, inPlace, takes] {
            if (self && takes("approveButton"))
                self->approve(id, inPlace);
        },
        [self, draft] {
            // Editing decides nothing: it opens the sheet whatever the card was shown for.
            if (self)
                self->startEditing(draft);
        },
        [self, draft, takes] {
            if (self && takes("rejectButton"))
                self->startRejecting(draft);
        },
        ApprovalsCopy::spokenDraft(draft)};
    *made = parts_.card(content, nullptr);
    if (!*made)
        return nullptr;
    (*made)->setObjectName(QStringLiteral("draftCard-%1").arg(id));
    TLKeyboard::setDecisionItem(*made);
    TLKeyboard::setDeciding(*made, store_ && store_->isDeciding(id));
    return *made;
}

bool ApprovalsStage::queueNotYetKnown() const
{
    return !store_ || (store_->drafts().isEmpty() && (store_->isLoading() || !store_->isKnown()));
}

QWidget *ApprovalsStage::buildEmptyStage()
{
    // "All caught up" beside a queue that is loading or could not load would say that nothing
    // waits, which nobody knows yet.
    emptyStageBlank_ = queueNotYetKnown();
    caughtUp_ = false;
    if (emptyStageBlank_) {
        auto *blank = new QWidget;
        blank->setObjectName(QStringLiteral("emptyStageWaiting"));
        return blank;
    }
    const bool waiting = store_ && !store_->drafts().isEmpty();
    caughtUp_ = !waiting;
    auto *view = new EmptyStateView(
        EmptyState{ApprovalsText::tr("all caught up"),
            waiting ? ApprovalsText::tr("Pick a draft") : ApprovalsText::tr("All caught up"),
            waiting ? ApprovalsText::tr("Choose a draft from the queue to review it.")
                    : ApprovalsText::tr(
                        "Nothing is waiting for you. Drafts appear here the moment one needs "
                        "a person."),
            std::nullopt, false, {}},
        new SymbolTile("checkmark.seal"_sym, TL::textSecondary, !waiting));
    view->setObjectName(QStringLiteral("emptyStage"));
    // The queue emptying changes nothing a listener hears otherwise; where the decision that
    // emptied it is still to be said, it is said with that, once.
    if (!waiting && !decisionSaid_)
        TLAccessible::setStatus(view->titleLine());
    return view;
}

namespace {

// On an "All drafts" entry once its title and card are in.
constexpr char entryFilled[] = "allDraftsFilled";

} // namespace

QWidget *ApprovalsStage::allDraftsEntry(const PendingDraft &draft, int height)
{
    auto *entry = new QWidget;
    entry->setObjectName(QStringLiteral("allDraftsEntry-%1").arg(draft.id));
    auto *column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(TLSpace::gapY::sm);
    entry->setMinimumHeight(height);
    return entry;
}

bool ApprovalsStage::fillEntry(const PendingDraft &draft)
{
    QWidget *entry = allDraftsEntries_.value(draft.id);
    if (!entry || entry->property(entryFilled).toBool())
        return false;
    entry->setProperty(entryFilled, true);
    auto *title
        = new TLLabel(ApprovalsCopy::ticketTitle(draft), TLFont::headline(), TL::textPrimary);
    title->setWordWrap(true);
    entry->layout()->addWidget(title);
    QWidget *made = card(draft, DraftCardStyle::inlineCard);
    if (made)
        entry->layout()->addWidget(made);
    entry->setMinimumHeight(0);
    // A layout shows what it is given only later: the entry shows its card now, so the card's
    // time in view counts from the frame that draws it.
    if (entry->isVisible()) {
        title->show();
        if (made)
            made->show();
    }
    return true;
}

int ApprovalsStage::estimatedEntryHeight() const
{
    int total = 0;
    int filled = 0;
    for (const PendingDraft &draft : listBuiltFrom_) {
        const QWidget *entry = allDraftsEntries_.value(draft.id);
        if (entry && entry->property(entryFilled).toBool() && entry->height() > 0) {
            total += entry->height();
            ++filled;
        }
    }
    if (filled > 0)
        return total / filled;
    // A title and a short reply in a card with its buttons, at the text size in use.
    return ApprovalsStyle::estimatedEntryLines * QFontMetrics(TLFont::body()).lineSpacing();
}

void ApprovalsStage::fillNearView(Reach reach)
{
    if (!allDraftsScroll_ || !allDraftsColumn_ || filling_)
        return;
    const QScopedValueRollback<bool> inside(filling_, true);
    // Entries out of sight are filled once what shows is drawn: a decision or a notch of the
    // wheel that brings one near pays for what it shows, and the next turn for the rest.
    bool later = false;
    QScrollBar *bar = allDraftsScroll_->verticalScrollBar();
    QWidget *list = allDraftsScroll_->widget();
    // The entry the keys are in, and those beside it: Tab and Shift+Tab go on to a card.
    const QWidget *focus = window()->focusWidget();
    qsizetype focusAt = -2;
    if (focus && list->isAncestorOf(focus)) {
        for (qsizetype at = 0; at < listBuiltFrom_.size(); ++at) {
            const QWidget *entry = allDraftsEntries_.value(listBuiltFrom_.at(at).id);
            if (entry && entry->isAncestorOf(focus)) {
                focusAt = at;
                break;
            }
        }
    }
    // A few passes: entries filled shorter than they stood for bring more into reach.
    for (int pass = 0; pass < 8; ++pass) {
        allDraftsColumn_->activate();
        const int viewHeight = std::max(allDraftsScroll_->viewport()->height(), 1);
        const int top = bar->value();
        const QRect near(0, top - viewHeight, std::max(list->width(), 1), 3 * viewHeight);
        const QRect shows(0, top, std::max(list->width(), 1), viewHeight);
        int shifted = 0; // how far entries filled above the view moved what shows
        bool filled = false;
        for (qsizetype at = 0; at < listBuiltFrom_.size(); ++at) {
            QWidget *entry = allDraftsEntries_.value(listBuiltFrom_.at(at).id);
            if (!entry || entry->property(entryFilled).toBool())
                continue;
            const bool besideKeys = std::abs(at - focusAt) <= 1;
            if (!entry->geometry().intersects(near) && !besideKeys)
                continue;
            if (reach == Reach::inView && !entry->geometry().intersects(shows) && !besideKeys) {
                later = true;
                continue;
            }
            const bool above = entry->geometry().bottom() < top;
            const int before = entry->height();
            fillEntry(listBuiltFrom_.at(at));
            if (above)
                shifted
                    += entry->layout()->totalHeightForWidth(std::max(entry->width(), 1)) - before;
            filled = true;
        }
        if (!filled)
            break;
        if (shifted != 0) {
            // The list grows or shrinks above the view: the scroll moves with it.
            allDraftsColumn_->activate();
            list->resize(list->width(), allDraftsColumn_->totalHeightForWidth(list->width()));
            bar->setValue(top + shifted);
        }
    }
    // Cards far from the view go again, each entry keeping the height it had, so nothing moves:
    // what is made, watched and laid out stays what is near the view wherever the list is
    // scrolled to. The keys' card and its neighbours stay.
    allDraftsColumn_->activate();
    const int viewHeight = std::max(allDraftsScroll_->viewport()->height(), 1);
    const QRect kept(0, bar->value() - 2 * viewHeight, std::max(list->width(), 1), 5 * viewHeight);
    for (qsizetype at = 0; at < listBuiltFrom_.size(); ++at) {
        QWidget *entry = allDraftsEntries_.value(listBuiltFrom_.at(at).id);
        if (!entry || !entry->property(entryFilled).toBool() || entry->height() <= 0
            || entry->geometry().intersects(kept) || std::abs(at - focusAt) <= 1)
            continue;
        const int height = entry->height();
        tlClearLayout(entry->layout());
        entry->setMinimumHeight(height);
        entry->setProperty(entryFilled, false);
    }
    if (later && !fillPending_) {
        fillPending_ = true;
        QTimer::singleShot(0, this, [this] {
            fillPending_ = false;
            fillNearView(Reach::near);
        });
    }
}

QWidget *ApprovalsStage::buildAllDrafts()
{
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("allDraftsList"));
    allDraftsColumn_ = new QVBoxLayout(list);
    allDraftsColumn_->setContentsMargins(TLInsets::page);
    allDraftsColumn_->setSpacing(TLSpace::gapY::lg);
    allDraftsEntries_.clear();
    listBuiltFrom_ = store_ ? store_->drafts() : QList<PendingDraft>();
    const int estimate = estimatedEntryHeight();
    for (const PendingDraft &draft : std::as_const(listBuiltFrom_)) {
        QWidget *entry = allDraftsEntry(draft, estimate);
        allDraftsEntries_.insert(draft.id, entry);
        allDraftsColumn_->addWidget(entry);
    }
    // As on the stage: the room to spare stays below the entries, never in a card.
    allDraftsColumn_->addStretch(1);
    // What the first view shows is there when it is first drawn: the entries that would reach
    // twice the window's height, as tall as they are thought to be.
    const int reach = 2 * std::max(window()->height(), height());
    int filledHeight = 0;
    for (const PendingDraft &draft : std::as_const(listBuiltFrom_)) {
        if (filledHeight > reach)
            break;
        filledHeight += estimate;
        fillEntry(draft);
    }
    auto *scroll = stageScroll(list, QStringLiteral("allDraftsScroll"));
    allDraftsScroll_ = scroll;
    // No card here binds the keys that decide (each card's own buttons do): such a key, pressed
    // from the stage's habit, says which button decides instead of doing nothing unheard.
    const auto refuse = [this, scroll](const QKeySequence &keys, const QString &button) {
        auto *shortcut = new QShortcut(keys, scroll);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        const QString named = keys.toString(QKeySequence::NativeText);
        connect(shortcut, &QShortcut::activated, this, [this, named, button] {
            TLAccessible::announceInWindow(this,
                ApprovalsText::tr("%1 decides only in \u201COne at a time\u201D. Here, press the "
                                  "draft's own %2.")
                    .arg(named, button));
        });
    };
    refuse(QKeySequence(Qt::CTRL | Qt::Key_Return), ApprovalsText::tr("Approve"));
    refuse(QKeySequence(Qt::CTRL | Qt::Key_Enter), ApprovalsText::tr("Approve"));
    refuse(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), ApprovalsText::tr("Reject"));
    // Scrolling, a new size of the view or the list (a resize, another text size), and the keys
    // moving bring the entries near the view in; each does nothing once all are in.
    connect(
        scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fillNearView(); });
    TLNearView::watch(*scroll, this, [this] { fillNearView(); });
    connect(qApp, &QApplication::focusChanged, scroll, [this, scroll](QWidget *, QWidget *now) {
        if (now && scroll->isAncestorOf(now))
            fillNearView();
    });
    return scroll;
}

int ApprovalsStage::heightForWidth(int width) const
{
    // What it would like (its scroll area asks for up to two dozen lines of text) is no need.
    return layout()->totalMinimumHeightForWidth(width);
}

void ApprovalsStage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), TL::paneBackground.resolve(this));
}

bool ApprovalsStage::draftSeen() const
{
    const QWidget *card = content_ && shownDraftId_
        ? content_->findChild<QWidget *>(QStringLiteral("draftCard-%1").arg(*shownDraftId_))
        : nullptr;
    return (!card || TLKeyboard::takesDecision(card)) && !TLKeyboard::focusSettling();
}

bool ApprovalsStage::holdsKeys(const QWidget *area) const
{
    // The window's own focus, also while another window has the keys (a sheet over it, or no
    // window at all as a sheet closes): they come back to it.
    const QWidget *focus = window()->focusWidget();
    return area && focus && (focus == area || area->isAncestorOf(focus));
}

bool ApprovalsStage::keysInWindow() const
{
    const QWidget *focus = QApplication::focusWidget();
    return isVisible() && (!focus || focus->window() == window());
}

// A decision taken from the pane. The neighbour (`next`, when the selection moves) was worked out
// before the service is asked; the selection moves to it whatever the answer, also when the pane
// has gone meanwhile. The pane is told when the answer came and when the selection has moved.
QCoro::Task<> ApprovalsStage::decide(QPointer<ApprovalsStore> store, QPointer<AppRouter> router,
    QPointer<ApprovalsStage> stage, qint64 draftId, bool approving, std::optional<QString> reason,
    std::optional<std::optional<qint64>> next)
{
    // The task is made before the co_await: g++ 12 mishandles temporaries with destructors
    // inside one.
    QCoro::Task<> decision
        = approving ? store->approve(draftId) : store->reject(draftId, std::move(reason));
    co_await std::move(decision);
    if (stage)
        stage->decisionReturned(draftId);
    // The selection moves on as one springy change: the stage follows it with that motion.
    TLMotion::animated(TLMotion::spring(), [&] {
        if (next && router)
            router->setDraftId(*next);
        if (stage)
            stage->followDecision();
    });
    if (stage)
        stage->decisionDone(draftId);
}

void ApprovalsStage::draftDecided(qint64 draftId, bool approved)
{
    const auto decided = decisions_.find(draftId);
    if (decided == decisions_.end())
        return;
    decided->returned = true;
    const QString said = approved ? ApprovalsText::tr("Approved") : ApprovalsText::tr("Rejected");
    // The last draft on the stage: the stage says "All caught up" next, and says it with this.
    if (decided->onStage && store_ && store_->drafts().size() == 1)
        decisionSaid_ = said;
    else
        TLAccessible::announceAfterLanding(this, said);
    if (!decided->onStage)
        return;
    const std::optional<qint64> next = decided->next;
    TLMotion::animated(TLMotion::spring(), [&] {
        router_.setDraftId(next);
        followDecision();
    });
}

void ApprovalsStage::sayDecision()
{
    if (!decisionSaid_)
        return;
    // On the way to what follows, the decided draft still listed: said once that shows.
    if (showing_ == Showing::emptyStage && !caughtUp_ && store_ && !store_->drafts().isEmpty())
        return;
    const QString said = showing_ == Showing::emptyStage && caughtUp_
        ? ApprovalsText::tr("%1. %2").arg(*decisionSaid_, ApprovalsText::tr("All caught up"))
        : *decisionSaid_;
    decisionSaid_.reset();
    TLAccessible::announceAfterLanding(this, said);
}

void ApprovalsStage::decisionReturned(qint64 draftId)
{
    const auto decided = decisions_.find(draftId);
    if (decided != decisions_.end())
        decided->returned = true;
}

void ApprovalsStage::followDecision()
{
    if (showing_ != Showing::stage)
        return;
    const std::optional<PendingDraft> draft = currentDraft();
    const bool staged = draft && router_.approvalsOneAtATime();
    if (staged ? shownDraftId_ != draft->id : shownDraftId_.has_value())
        rebuild();
}

void ApprovalsStage::decisionDone(qint64 draftId)
{
    decisions_.remove(draftId);
    // What was prepared for it and not shown is of no use now.
    if (decisions_.isEmpty())
        dropPrepared();
    if (!focusOwed_ || !decisions_.isEmpty())
        return;
    // No draft came after it (the queue is empty, or a refused only draft is not chosen): the
    // keys stay in the pane, never on the window around it.
    focusOwed_ = false;
    if (isVisible() && !holdsKeys(this) && !TLKeyboard::land(content_))
        TLKeyboard::land(this);
}

void ApprovalsStage::approve(qint64 draftId, bool inPlace)
{
    // A press while the draft is being decided is not taken: it neither asks again nor moves.
    if (!store_ || store_->isDeciding(draftId))
        return;
    const std::optional<qint64> next = ReviewQueue::next(draftId, store_->drafts());
    decisions_.insert(draftId, Decision{true, next, !inPlace, !inPlace && keysInWindow()});
    if (!inPlace)
        prepareSoon(draftId, next);
    tl::launch(this)(
        decide(store_, QPointer<AppRouter>(&router_), this, draftId, true, std::nullopt,
            inPlace ? std::nullopt : std::optional<std::optional<qint64>>(next)),
        "draft approval");
}

void ApprovalsStage::reject(qint64 draftId, std::optional<QString> reason)
{
    if (!store_ || store_->isDeciding(draftId))
        return;
    const std::optional<qint64> next = ReviewQueue::next(draftId, store_->drafts());
    // The keys were in the window before the sheet took them.
    const bool onStage = router_.approvalsOneAtATime();
    decisions_.insert(
        draftId, Decision{false, next, onStage, onStage && rejectCarriesFocus_ && isVisible()});
    if (onStage)
        prepareSoon(draftId, next);
    tl::launch(this)(decide(store_, QPointer<AppRouter>(&router_), this, draftId, false,
                         std::move(reason), std::optional<std::optional<qint64>>(next)),
        "draft rejection");
}

void ApprovalsStage::edit(qint64 draftId, QString body)
{
    if (store_)
        tl::launch(this)(store_->edit(draftId, std::move(body)), "draft edit");
}

void ApprovalsStage::startRejecting(const PendingDraft &draft)
{
    // A draft being decided offers no rejection: its sheet would take a reason and then do
    // nothing with it (its Reject is disabled, but Ctrl+Shift+R still reaches the card).
    if (rejecting_ || !parts_.rejectSheet || (store_ && store_->isDeciding(draft.id)))
        return;
    const QPointer<ApprovalsStage> self(this);
    const qint64 id = draft.id;
    QDialog *sheet = parts_.rejectSheet(
        draft,
        [self, id](std::optional<QString> reason) {
            if (self)
                self->reject(id, std::move(reason));
        },
        this);
    if (!sheet)
        return;
    rejecting_ = draft;
    rejectCarriesFocus_ = keysInWindow();
    sheet->setObjectName(QStringLiteral("rejectSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, this, [this] { rejecting_.reset(); });
    sheet->open();
}

void ApprovalsStage::startEditing(const PendingDraft &draft)
{
    if (editing_ || !parts_.editSheet)
        return;
    const QPointer<ApprovalsStage> self(this);
    const qint64 id = draft.id;
    QDialog *sheet = parts_.editSheet(
        draft,
        [self, id](QString body) {
            if (self)
                self->edit(id, std::move(body));
        },
        this);
    if (!sheet)
        return;
    editing_ = draft;
    sheet->setObjectName(QStringLiteral("editSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, this, [this] { editing_.reset(); });
    sheet->open();
}

void ApprovalsStage::openConversation(qint64 ticketId)
{
    router_.go([ticketId](AppRouter &router) { router.openTicket(ticketId); });
}

} // namespace tolvane
