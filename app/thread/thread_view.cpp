#include "app/thread/thread_view.h"

#include "app/design/appearance.h"
#include "app/design/color.h"
#include "app/design/error_banner.h"
#include "app/design/into_view.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/metrics.h"
#include "app/design/motion.h"
#include "app/design/near_view.h"
#include "app/design/read_caret.h"
#include "app/design/read_text.h"
#include "app/design/scroll.h"
#include "app/shell/app_router.h"
#include "app/thread/draft_card.h"
#include "app/thread/message_bubble.h"
#include "app/thread/thread_style.h"
#include "app/thread/thread_text.h"
#include "app/thread/ticket_header.h"
#include "core/stores/bounty_store.h"
#include "core/stores/stores.h"
#include "core/stores/thread_store.h"

#include <QtCore/QHash>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

constexpr QMargins timelinePadding = ThreadStyle::timelinePadding;
constexpr int timelineGap = ThreadStyle::timelineGap;

QWidget *slotHolder(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    holder->hide();
    return holder;
}

// Bubbles made together lay the timeline out once, after them: Qt lays out the layouts of a
// widget's parents the moment it is shown, which for each bubble of a long conversation would
// place every entry again.
class HeldLayout {
public:
    explicit HeldLayout(QLayout *layout) : layout_(layout), enabled_(layout->isEnabled())
    {
        layout_->setEnabled(false);
    }
    ~HeldLayout()
    {
        layout_->setEnabled(enabled_);
        layout_->invalidate();
    }
    HeldLayout(const HeldLayout &) = delete;
    HeldLayout &operator=(const HeldLayout &) = delete;

private:
    QLayout *layout_;
    bool enabled_;
};

} // namespace

QString TicketThreadView::failureText(const ThreadStore::Failure &failure)
{
    if (const auto *service = std::get_if<APIError>(&failure))
        return service->message();
    if (const auto *unanswered = std::get_if<ThreadStore::Unanswered>(&failure)) {
        const APIError &error = unanswered->failure.error;
        const std::optional<stores::Unsure> &unsure = unanswered->failure.unsure;
        switch (unanswered->write) {
        case ThreadStore::Unanswered::Write::reply:
            if (!error.isOutcomeUnknown())
                return ThreadText::tr("This reply was not sent: %1").arg(error.message());
            // Send pressed again read the conversation first and sent nothing.
            if (unsure && !unsure->sent && unsure->found == stores::Unsure::Found::record)
                return ThreadText::tr("This reply had already been sent: it is in the "
                                      "conversation, and was not sent again.");
            if (unsure && !unsure->sent)
                return ThreadText::tr("Could not check whether this reply was sent, so it was "
                                      "not sent again. Press Send again to send it anyway.");
            return ThreadText::tr("No answer from the service: this reply may have been sent. "
                                  "Check the conversation before sending it again.");
        case ThreadStore::Unanswered::Write::approval:
            if (!error.isOutcomeUnknown())
                return error.message();
            return ThreadText::tr("No answer from the service: this draft may have been approved "
                                  "and sent. Check the conversation before approving it again.");
        }
        return error.message();
    }
    switch (std::get<ThreadStore::Refusal>(failure)) {
    case ThreadStore::Refusal::statusNotChanged:
        return ThreadText::tr("The status did not change. Try again, or change it on the web.");
    case ThreadStore::Refusal::spamUnavailable:
        return ThreadText::tr(
            "Marking spam is not available from the app yet. Use the website for now.");
    }
    return {};
}

TicketThreadView::TicketThreadView(
    qint64 ticketId, TicketStores &stores, AppRouter &router, QWidget *parent)
    : QWidget(parent), ticketId_(ticketId), stores_(&stores), router_(&router)
{
    setObjectName(QStringLiteral("ticketThread"));
    title_ = ThreadText::tr("Ticket");
    setWindowTitle(title_);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("threadProgress"));
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setMaximumWidth(ThreadStyle::progressMaxWidth);
    column_->addWidget(progress_, 1, Qt::AlignCenter);

    body_ = new QWidget(this);
    body_->hide();
    body_->installEventFilter(this);
    auto *bodyColumn = new QVBoxLayout(body_);
    bodyColumn_ = bodyColumn;
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    bannerHolder_ = slotHolder(body_);
    toolbarHolder_ = slotHolder(body_);
    headerHolder_ = slotHolder(body_);
    bountyHolder_ = slotHolder(body_);
    composerHolder_ = slotHolder(body_);
    bodyColumn->addWidget(bannerHolder_);
    bodyColumn->addWidget(toolbarHolder_);
    bodyColumn->addWidget(headerHolder_);
    bodyColumn->addWidget(bountyHolder_);

    scroll_ = new TLScrollArea(body_);
    scroll_->setObjectName(QStringLiteral("timeline"));
    // What scrolls: the header when it gives way (see placeHeader), then the padded timeline.
    auto *scrolled = new QWidget;
    scrolledColumn_ = new QVBoxLayout(scrolled);
    scrolledColumn_->setContentsMargins(0, 0, 0, 0);
    scrolledColumn_->setSpacing(0);
    timelineContent_ = new QWidget(scrolled);
    scrolledColumn_->addWidget(timelineContent_, 1);
    timelineContent_->setAutoFillBackground(false);
    timelineColumn_ = new QVBoxLayout(timelineContent_);
    timelineColumn_->setContentsMargins(timelinePadding);
    timelineColumn_->setSpacing(timelineGap);
    draftHolder_ = slotHolder(timelineContent_);
    timelineColumn_->addWidget(draftHolder_);
    // The end marker: what "scrolled to the end" shows at the bottom edge.
    auto *marker = new QWidget(timelineContent_);
    marker->setObjectName(QStringLiteral("bottom"));
    marker->setFixedHeight(ThreadStyle::endMarkerHeight);
    timelineColumn_->addWidget(marker);
    timelineColumn_->addStretch(1);
    scroll_->setWidget(scrolled);
    // The scroll area makes its content fill itself; the pane behind paints the background.
    scrolled->setAutoFillBackground(false);
    bodyColumn->addWidget(scroll_, 1);
    bodyColumn->addWidget(composerHolder_);
    // Read and reached by Tab as drawn: the composer after the timeline.
    composerHolder_->raise();
    column_->addWidget(body_, 1);

    connect(&stores, &TicketStores::leftInbox, this, &TicketThreadView::closeConversation);
    // Scrolling brings the entries near the view in at once. A new size of the view or the
    // timeline (a resize, another text size, the view shown again; TLNearView) does once the
    // layouts are done: the bar tells of its
    // new range (and the value it clamped) in the middle of laying out the panes around it, while
    // the view may still stand at a height it had for a moment (none, a few points), where
    // entries near it would be taken for far. Still before the frame is drawn, which waits for
    // what comes first.
    QScrollBar *bar = scroll_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        if (!fillQueued_)
            fillNearView();
    });
    TLNearView::watch(*scroll_, this, [this] { fillNearViewSoon(); });
}

TicketThreadView::~TicketThreadView() = default;

bool TicketThreadView::showsProgress() const
{
    return !store_;
}

QString TicketThreadView::title() const
{
    return title_;
}

QSize TicketThreadView::minimumSizeHint() const
{
    QSize hint = QWidget::minimumSizeHint();
    // A header above the timeline goes into it when the height runs short, so it asks for none.
    if (!headerScrolls_ && header_)
        hint.rheight() -= headerHolder_->minimumSizeHint().height();
    return hint;
}

bool TicketThreadView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == body_
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        placeHeader();
    return QWidget::eventFilter(watched, event);
}

void TicketThreadView::placeHeader()
{
    // The header stays above the timeline while the timeline keeps a third of the height under
    // it; shorter (a small window at a large text size) the header goes to the top of the
    // timeline and scrolls with the messages, so neither is cut.
    const int width = body_->width();
    const auto heightOf = [width](const QWidget *piece) {
        return piece->hasHeightForWidth() ? piece->heightForWidth(width)
                                          : piece->sizeHint().height();
    };
    // The header's holder is hidden for a moment each time it changes places: what counts is
    // whether there is a header.
    int pinned = header_ ? heightOf(headerHolder_) : 0;
    for (const QWidget *piece : {bannerHolder_, toolbarHolder_, bountyHolder_, composerHolder_}) {
        if (!piece->isHidden())
            pinned += heightOf(piece);
    }
    const int timelineLeast = std::max(scroll_->minimumSizeHint().height(), body_->height() / 3);
    const bool scrolls = pinned + timelineLeast > body_->height();
    if (scrolls == headerScrolls_)
        return;
    headerScrolls_ = scrolls;
    if (scrolls) {
        bodyColumn_->removeWidget(headerHolder_);
        scrolledColumn_->insertWidget(0, headerHolder_);
    } else {
        scrolledColumn_->removeWidget(headerHolder_);
        bodyColumn_->insertWidget(bodyColumn_->indexOf(bountyHolder_), headerHolder_);
    }
    // A widget that changes parents is hidden until told otherwise.
    headerHolder_->setVisible(header_ != nullptr);
    updateGeometry();
}

void TicketThreadView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the conversation comes on screen it starts from a fresh store and reads its
    // ticket, one that could not be read last time too; a window coming back from the taskbar is
    // not the conversation coming on screen.
    if (!event->spontaneous())
        start();
}

void TicketThreadView::setTicketId(qint64 ticketId)
{
    if (ticketId_ == ticketId)
        return;
    ticketId_ = ticketId;
    if (isVisible())
        start();
}

void TicketThreadView::start()
{
    if (!stores_)
        return;
    // The old stores go with their in-flight work: a late reply finds its store gone.
    delete store_;
    delete bounty_;
    bounty_ = nullptr;
    timelineCount_.reset();
    keysEntry_.reset();
    store_ = stores_->thread(ticketId_, this);
    ThreadStore &store = *store_;
    connect(&store, &ThreadStore::threadChanged, this, &TicketThreadView::threadChanged);
    connect(&store, &ThreadStore::errorChanged, this, &TicketThreadView::updateBanner);
    connect(&store, &ThreadStore::errorChanged, this, &TicketThreadView::syncComposer);
    progress_->hide();
    body_->show();
    threadChanged();
    updateBanner();
    emit storeChanged(store_);
    bounty_ = stores_->bounty(ticketId_, this);
    emit bountyStoreChanged(bounty_);
    tl::launch(this)(bounty_->load(), "ticket bounty load");
    tl::launch(this)(store.load(), "thread load");
    tl::launch(this)(store.loadAssignable(), "thread members");
}

void TicketThreadView::refresh()
{
    if (!store_)
        return;
    // A ticket that could not be read could not have its members or its badge read either: they
    // come along.
    const bool unread = store_->loadFailed();
    tl::launch(this)(store_->refresh(), "thread refresh");
    if (!unread)
        return;
    tl::launch(this)(store_->loadAssignable(), "thread members");
    if (bounty_)
        tl::launch(this)(bounty_->load(), "ticket bounty load");
}

void TicketThreadView::closeConversation(qint64 ticketId)
{
    // The conversation closes with its ticket, unless the router already shows another one.
    if (router_ && router_->ticketId() == ticketId)
        router_->setTicketId(std::nullopt);
}

void TicketThreadView::threadChanged()
{
    syncComposer();
    const std::optional<TicketThread> &thread = store_ ? store_->thread() : std::nullopt;
    // Focus on the header or a message goes with them; it comes back to the conversation.
    const bool hadFocus = TLKeyboard::holdsFocus(headerHolder_)
        || (TLKeyboard::holdsFocus(timelineContent_) && !TLKeyboard::holdsFocus(draftHolder_));

    delete header_;
    header_ = nullptr;
    if (thread) {
        header_ = new TicketHeader(thread->ticket, headerHolder_);
        headerHolder_->layout()->addWidget(header_);
    }
    headerHolder_->setVisible(header_ != nullptr);

    // What the entries stood for, so the conversation read again stands where it stood; and the
    // entry the keys are in with its caret, where they are put back.
    QHash<qint64, std::pair<QString, ThreadMessage::Kept>> kept;
    std::optional<std::pair<qint64, int>> keysIn;
    const QWidget *focus = QApplication::focusWidget();
    for (const ThreadMessage *message : std::as_const(messages_)) {
        kept.insert(message->entryId(), {message->body(), message->kept()});
        if (focus && message->isAncestorOf(focus))
            keysIn = {message->entryId(), TLReadCaret::at(focus)};
    }
    qDeleteAll(messages_);
    messages_.clear();
    qDeleteAll(draftLines_);
    draftLines_.clear();
    if (thread) {
        const HeldLayout held(timelineColumn_);
        // Each row is stacked under the drafts, so the timeline is read and reached by Tab in
        // the order it is drawn: the messages, then the drafts waiting.
        int index = 0;
        for (const TimelineEntry &entry : thread->timeline) {
            const EntryShown shown = entryShown(entry);
            if (shown == EntryShown::nothing)
                continue;
            if (shown == EntryShown::draftLine) {
                auto *line = new DraftLine(entry,
                    Format::relative(entry.createdAt, QDateTime::currentDateTimeUtc()),
                    timelineContent_);
                timelineColumn_->insertWidget(index++, line);
                line->show();
                line->stackUnder(draftHolder_);
                draftLines_.append(line);
                continue;
            }
            const qint64 entryId = entry.id;
            auto *message = new ThreadMessage(
                entry,
                [this, store = QPointer<ThreadStore>(store_), entryId] {
                    if (store)
                        tl::launch(this)(store->retract(entryId), "retract reply");
                },
                timelineContent_);
            timelineColumn_->insertWidget(index++, message);
            // Shown now, with the layout held: a layout shows what it is given on the next turn,
            // one at a time, laying out every entry again for each.
            message->show();
            message->stackUnder(draftHolder_);
            messages_.append(message);
            connect(message, &ThreadMessage::keysCame, this, [this, message] {
                keysEntry_ = message->entryId();
                syncKeysStop();
            });
            connect(message, &ThreadMessage::stepRequested, this,
                [this, message](int step) { stepKeys(message, step); });
            if (const auto before = kept.constFind(entryId);
                before != kept.constEnd() && before->first == entry.body)
                message->takeOver(before->second);
        }
        // The conversation opens at its end: what reaches twice the window's height from there
        // is there when it is first drawn.
        const int reach = 2 * std::max(window()->height(), height());
        const int width = std::max(timelineContent_->width(), 1);
        int filled = 0;
        for (auto at = messages_.rbegin();
             kept.isEmpty() && at != messages_.rend() && filled <= reach; ++at) {
            (*at)->fill();
            filled += (*at)->heightForWidth(width);
        }
    }
    syncKeysStop();
    // The keys read in a message read again stay where they were, at their caret.
    ThreadMessage *keysBack = nullptr;
    for (ThreadMessage *message : std::as_const(messages_)) {
        if (keysIn && message->entryId() == keysIn->first
            && kept.value(keysIn->first).first == message->body())
            keysBack = message;
    }
    if (keysBack) {
        TLLabel *text = keysBack->bubble()->bodyLabel();
        TLReadCaret::place(text, keysIn->second, false);
        text->setFocus(Qt::OtherFocusReason);
    } else if (hadFocus && !TLKeyboard::holdsFocus(this)) {
        TLKeyboard::land(this);
    }

    const QString title = thread ? thread->ticket.subject : ThreadText::tr("Ticket");
    if (title != title_) {
        title_ = title;
        setWindowTitle(title_);
        emit titleChanged(title_);
    }

    const std::optional<qsizetype> count
        = thread ? std::optional(thread->timeline.size()) : std::nullopt;
    // An entry that came (a reply sent, one read in) is filled whether or not the bar moves: a
    // conversation shorter than its view has no range to move. After the scroll to the end where
    // there is one, which would otherwise find the timeline not yet laid out at its end.
    if (count != timelineCount_) {
        timelineCount_ = count;
        if (count)
            scrollToEnd();
    } else {
        fillNearViewSoon();
    }
}

void TicketThreadView::scrollToEnd()
{
    // After the new rows are laid out. The timeline glides to its end where motion is wanted and
    // it is on screen; the glide stops where a newer one starts or the reader takes the bar.
    // The entries are filled from where the scroll takes the timeline, not from a timeline not
    // yet laid out, which would count as standing at its end.
    endPending_ = true;
    QTimer::singleShot(0, this, [this] {
        endPending_ = false;
        // Where the bar does not move (the timeline is shorter than its view, or already at its
        // end) no scroll fills what came.
        fillNearViewSoon();
        scroll_->widget()->adjustSize();
        QScrollBar *bar = scroll_->verticalScrollBar();
        delete scrolling_;
        // A draft waiting is what the conversation was opened for: brought into view as every
        // draft that arrives is, its reply and its buttons, and kept there while the panes
        // around the timeline (the bounty banner, the composer) are still laid out.
        if (auto *draft = draftHolder_->findChild<DraftCard *>();
            draft && draft->isVisibleTo(scroll_)) {
            TLKeyboard::bringIntoView(draft);
            return;
        }
        const int end = bar->maximum();
        if (TLAppearance::reduceMotion() || !isVisible() || bar->value() == end) {
            bar->setValue(end);
            return;
        }
        // Toward the end as it stands at each step: the entries the glide passes take their
        // bubbles and their own heights on the way, and the end moves with them.
        const int from = bar->value();
        scrolling_ = new QVariantAnimation(this);
        TLMotion::apply(*scrolling_, TLMotion::standard());
        scrolling_->setStartValue(0.0);
        scrolling_->setEndValue(1.0);
        connect(scrolling_, &QVariantAnimation::valueChanged, bar,
            [bar, from](const QVariant &progress) {
                bar->setValue(from + qRound((bar->maximum() - from) * progress.toDouble()));
            });
        connect(bar, &QAbstractSlider::sliderPressed, scrolling_, &QAbstractAnimation::stop);
        scrolling_->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void TicketThreadView::fillNearViewSoon()
{
    if (fillQueued_)
        return;
    fillQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            fillQueued_ = false;
            fillNearView();
        },
        Qt::QueuedConnection);
}

void TicketThreadView::fillNearView()
{
    // A timeline not on screen keeps what it holds until it shows again.
    if (filling_ || endPending_ || messages_.isEmpty() || !scroll_->widget()
        || !scroll_->isVisible())
        return;
    const QScopedValueRollback<bool> inside(filling_, true);
    QScrollBar *bar = scroll_->verticalScrollBar();
    QWidget *scrolled = scroll_->widget();
    const QWidget *focus = window()->focusWidget();
    // An entry's place in what scrolls.
    const auto place = [&](const QWidget *entry) {
        return QRect(entry->mapTo(scrolled, QPoint(0, 0)), entry->size());
    };
    // The layouts and the scroll range brought up to what the entries hold now: a filled entry's
    // height reaches the timeline's layout only through the requests it posted.
    // A long message measures what it has laid out near the view once it stands at its width
    // (TLReadHeights): before the layouts, and again for what they resized.
    const auto settle = [&] {
        TLReadHeights::settleWaiting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        scrolled->resize(scrolled->width(),
            std::max(scrolled->heightForWidth(scrolled->width()), scroll_->viewport()->height()));
        TLReadHeights::settleWaiting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    // A timeline at its end stays there, though what settles now moves the end.
    const bool wasAtEnd = bar->value() >= bar->maximum();
    // Long messages near the view lay out as far as they come near it: one above it is measured
    // before a scroll up reaches its last lines.
    // What shows at the top of the view stays where it is, however the entries above it measure:
    // held by the first entry that starts in view, so one reaching in from above may take its
    // height above the view (a long message measured once its last lines came near), else by
    // the one at the top: by its end where what shows of it was laid out from its end (its lines
    // above the view measure next), else by its top.
    const auto byEnd = [](const ThreadMessage *message) {
        const auto texts = message->findChildren<QWidget *>();
        return std::any_of(texts.cbegin(), texts.cend(), [](const QWidget *each) {
            const TLReadText *text = tlReadText(each);
            return text && text->laidFromEnd();
        });
    };
    struct Anchor {
        const ThreadMessage *message = nullptr;
        int at = 0;
        bool end = false;
    };
    const auto edge = [&](const Anchor &anchor) {
        const QRect at = place(anchor.message);
        return anchor.end ? at.bottom() : at.top();
    };
    const auto anchorAt = [&]() -> Anchor {
        const int top = bar->value();
        const int bottom = top + std::max(scroll_->viewport()->height(), 1);
        const ThreadMessage *spanning = nullptr;
        for (const ThreadMessage *message : std::as_const(messages_)) {
            const QRect at = place(message);
            if (at.bottom() < top)
                continue;
            if (!spanning)
                spanning = message;
            if (at.top() >= top && at.top() < bottom)
                return {message, at.top(), false};
            if (at.top() >= bottom)
                break;
        }
        if (!spanning)
            return {};
        Anchor anchor{spanning, 0, byEnd(spanning)};
        anchor.at = edge(anchor);
        return anchor;
    };
    // Held across what the long messages near the view measure now, once the layouts asked for
    // before (a resize, another text size) have placed the entries.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const Anchor firstAnchor = anchorAt();
    const int firstTop = bar->value();
    {
        const int view = std::max(scroll_->viewport()->height(), 1);
        const QRect near(0, firstTop - view, std::max(scrolled->width(), 1), 3 * view);
        for (ThreadMessage *message : std::as_const(messages_)) {
            if (message->isFilled() && place(message).intersects(near))
                TLReadHeights::lookAgain(*message);
        }
    }
    settle();
    if (wasAtEnd)
        bar->setValue(bar->maximum());
    else if (firstAnchor.message)
        bar->setValue(firstTop + edge(firstAnchor) - firstAnchor.at);
    // A few passes: entries filled shorter than they stood for bring more into reach.
    for (int pass = 0; pass < 8; ++pass) {
        const int view = std::max(scroll_->viewport()->height(), 1);
        const int top = bar->value();
        const bool atEnd = top >= bar->maximum();
        const QRect near(0, top - view, std::max(scrolled->width(), 1), 3 * view);
        const Anchor anchor = anchorAt();
        bool filled = false;
        {
            const HeldLayout held(timelineColumn_);
            for (ThreadMessage *message : std::as_const(messages_)) {
                if (!message->isFilled() && place(message).intersects(near))
                    filled = message->fill() || filled;
            }
        }
        if (!filled)
            break;
        settle();
        if (atEnd)
            bar->setValue(bar->maximum());
        else if (anchor.message)
            bar->setValue(top + edge(anchor) - anchor.at);
    }
    // Bubbles far from the view go again, each entry keeping the height it had, so nothing
    // moves; the one the keys are in stays.
    const int view = std::max(scroll_->viewport()->height(), 1);
    const QRect kept(0, bar->value() - 2 * view, std::max(scrolled->width(), 1), 5 * view);
    for (ThreadMessage *message : std::as_const(messages_)) {
        if (!message->isFilled() || message->height() <= 0 || place(message).intersects(kept)
            || (focus && message->isAncestorOf(focus)))
            continue;
        message->empty();
    }
    syncKeysStop();
}

void TicketThreadView::syncKeysStop()
{
    // The entry the keys were last in, else the newest, while it holds its bubble; else the
    // lowest one in view: Tab reaches a text near what shows, never an entry far from it.
    ThreadMessage *stop = nullptr;
    for (ThreadMessage *message : std::as_const(messages_)) {
        if (keysEntry_ && message->isFilled() && message->entryId() == *keysEntry_)
            stop = message;
    }
    if (!stop && !messages_.isEmpty() && messages_.last()->isFilled())
        stop = messages_.last();
    if (!stop) {
        const QWidget *viewport = scroll_->viewport();
        for (ThreadMessage *message : std::as_const(messages_)) {
            const QRect place(message->mapTo(viewport, QPoint(0, 0)), message->size());
            if (message->isFilled() && (!stop || place.intersects(viewport->rect())))
                stop = message;
        }
    }
    for (ThreadMessage *message : std::as_const(messages_))
        message->setKeysStop(message == stop);
}

void TicketThreadView::stepKeys(ThreadMessage *from, int step)
{
    const qsizetype next = messages_.indexOf(from) + step;
    if (messages_.contains(from) && next >= 0 && next < messages_.size())
        messages_.at(next)->takeKeys(step < 0);
}

void TicketThreadView::syncComposer()
{
    // A reply needs a ticket to go to: none while the ticket could not be read.
    composerHolder_->setVisible(composerSlot_ && !(store_ && store_->loadFailed()));
}

void TicketThreadView::updateBanner()
{
    const std::optional<QString> error
        = store_ && store_->error() ? std::optional(failureText(*store_->error())) : std::nullopt;
    if (!error) {
        delete banner_;
        banner_ = nullptr;
        bannerHolder_->hide();
        return;
    }
    if (banner_) {
        banner_->setText(*error);
        return;
    }
    banner_ = new ErrorBanner(
        *error, ThreadText::tr("Dismiss"),
        [self = QPointer<TicketThreadView>(this), store = QPointer<ThreadStore>(store_)] {
            if (!store)
                return;
            // Without the failure, a ticket that could not be read has nothing left to show: the
            // conversation closes, and the inbox shows what it shows without one.
            const bool unread = store->loadFailed();
            const qint64 ticketId = store->ticketId();
            const QPointer<TicketThreadView> view = self;
            store->setError(std::nullopt);
            if (unread && view)
                view->closeConversation(ticketId);
        },
        bannerHolder_);
    bannerHolder_->layout()->addWidget(banner_);
    bannerHolder_->show();
}

void TicketThreadView::setSlot(QWidget *holder, QPointer<QWidget> &slot, QWidget *widget)
{
    delete slot.data();
    slot = widget;
    if (widget)
        holder->layout()->addWidget(widget);
    holder->setVisible(widget != nullptr);
}

void TicketThreadView::setToolbarSlot(QWidget *widget)
{
    setSlot(toolbarHolder_, toolbarSlot_, widget);
}

void TicketThreadView::setBountySlot(QWidget *widget)
{
    setSlot(bountyHolder_, bountySlot_, widget);
}

void TicketThreadView::setDraftSlot(QWidget *widget)
{
    setSlot(draftHolder_, draftSlot_, widget);
}

void TicketThreadView::setComposerSlot(QWidget *widget)
{
    setSlot(composerHolder_, composerSlot_, widget);
    syncComposer();
}

void TicketThreadView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), TL::paneBackground.resolve(this));
}

} // namespace tolvane
