#include "core/stores/thread_store.h"

#include "client/api_client.h"
#include "core/async/outcome.h"
#include "core/services/wins.h"
#include "core/session/unsent_replies.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <algorithm>
#include <utility>

namespace tolvane {

ThreadStore::ThreadStore(
    qint64 ticketId, APIClient &client, Wins *wins, WorkspaceEvents *events, QObject *parent)
    : QObject(parent), ticketId_(ticketId), client_(client), wins_(wins), events_(events)
{
    if (!events)
        return;
    connect(events, &WorkspaceEvents::draftDecided, this,
        [this](qint64 draftId, WorkspaceEvents::Decision, const QObject *by) {
            followDecision(draftId, by);
        });
    connect(events, &WorkspaceEvents::threadRead, this, &ThreadStore::takeThread);
    connect(events, &WorkspaceEvents::ticketsListed, this, &ThreadStore::followListed);
}

QCoro::Task<> ThreadStore::publish(WorkspaceEvents::TicketChange change)
{
    if (!events_)
        co_return;
    // A ticket the last load did not read would put an older copy into the lists.
    QCoro::Task<> told
        = events_->publishTicket(ticketId_, change, fresh_ ? ticket() : std::nullopt);
    co_await std::move(told);
}

std::optional<Ticket> ThreadStore::ticket() const
{
    if (!thread_)
        return std::nullopt;
    return thread_->ticket;
}

void ThreadStore::setError(std::optional<Failure> error)
{
    async::setProperty(this, error_, std::move(error), &ThreadStore::errorChanged);
}

void ThreadStore::setDraft(QString draft)
{
    if (draft != draft_)
        keptAfterSend_ = false;
    async::setProperty(this, draft_, std::move(draft), &ThreadStore::draftChanged);
    remember();
}

void ThreadStore::setDraftCursor(int cursor, int anchor)
{
    cursor_ = cursor;
    anchor_ = anchor;
    remember();
}

void ThreadStore::keepDraftIn(UnsentReplies &replies, qint64 workspaceId)
{
    if (kept_)
        disconnect(kept_, nullptr, this, nullptr);
    kept_ = &replies;
    keptWorkspace_ = workspaceId;
    connect(&replies, &UnsentReplies::changed, this, &ThreadStore::followKept);
    followKept(workspaceId, ticketId_);
}

UnsentReply ThreadStore::heldDraft() const
{
    std::optional<ReplyInDoubt> inDoubt;
    if (const stores::Doubt<Timeline> *open = replyDoubt()) {
        QList<qint64> before;
        before.reserve(open->before.size());
        for (const TimelineEntry &entry : open->before)
            before.append(entry.id);
        inDoubt = ReplyInDoubt{
            unansweredText_, std::move(before), open->error, open->checkFailed, open->beforeKnown};
    }
    return UnsentReply{draft_, cursor_, anchor_, keptAfterSend_, sending_, std::move(inDoubt)};
}

void ThreadStore::takeDoubt(const std::optional<ReplyInDoubt> &inDoubt)
{
    if (inDoubt == heldDraft().inDoubt)
        return;
    const bool wasInDoubt = replyInDoubt();
    unanswered_.clear();
    if (inDoubt) {
        // Only the ids of what was held before tell the reply apart (`newReply`).
        Timeline before;
        before.reserve(inDoubt->before.size());
        for (const qint64 id : inDoubt->before) {
            TimelineEntry entry;
            entry.id = id;
            before.append(entry);
        }
        unansweredText_ = inDoubt->text;
        unanswered_.insert_or_assign(stores::payloadKey(unansweredText_),
            stores::Doubt<Timeline>{
                std::move(before), inDoubt->error, inDoubt->checkFailed, inDoubt->beforeKnown});
    }
    // A conversation opened again says what the one before it said of the reply, until its read
    // shows the reply or not; one that saw it land elsewhere says nothing more of it.
    const auto *shown = error_ ? std::get_if<Unanswered>(&*error_) : nullptr;
    const bool worded = shown && shown->write == Unanswered::Write::reply
        && shown->failure.error.isOutcomeUnknown();
    if (replyInDoubt() && !worded)
        setError(doubt(fresh_));
    else if (!replyInDoubt() && wasInDoubt && worded)
        setError(std::nullopt);
}

void ThreadStore::takeDraft(const UnsentReply &reply)
{
    const bool moved = reply.text != draft_ || reply.keptAfterSend != keptAfterSend_;
    draft_ = reply.text;
    keptAfterSend_ = reply.keptAfterSend;
    cursor_ = reply.cursor;
    anchor_ = reply.anchor;
    sending_ = reply.sending;
    takeDoubt(reply.inDoubt);
    if (moved)
        emit draftChanged();
}

void ThreadStore::remember()
{
    if (kept_)
        kept_->keep(keptWorkspace_, ticketId_, heldDraft());
}

void ThreadStore::followKept(qint64 workspaceId, qint64 ticketId)
{
    if (!kept_ || workspaceId != keptWorkspace_ || ticketId != ticketId_)
        return;
    const UnsentReply kept = kept_->reply(workspaceId, ticketId);
    const bool wasSending = isSending();
    // A send from a conversation before this one ended: what it did shows in a read.
    const bool sendEnded = sending_ != 0 && kept.sending == 0 && !isSending_;
    takeDraft(kept);
    if (isSending() != wasSending)
        emit isSendingChanged();
    if (sendEnded)
        async::detach(this)(load(), "conversation follows a reply sent before it opened");
}

QCoro::Task<> ThreadStore::load()
{
    co_await read(false);
}

QCoro::Task<bool> ThreadStore::read(bool keepsError)
{
    const QPointer<ThreadStore> self(this);
    const quint64 generation = ++loadsStarted_;
    async::setProperty(this, isLoading_, !thread_.has_value(), &ThreadStore::isLoadingChanged);
    auto loaded = co_await async::attempt(client_.thread(ticketId_));
    if (!self)
        co_return false;
    // A newer load has already answered: this older reply would put the clock back, and what the
    // store shows is not what this read found.
    if (generation < loadShown_)
        co_return false;
    loadShown_ = generation;
    const bool answered = loaded.ok();
    fresh_ = answered;
    bool arrived = false;
    if (loaded) {
        arrived = show(std::move(*loaded), keepsError);
    } else if (!keepsError) {
        // A failed read shows nothing new: a reply that may have been sent stays the warning.
        setError(replyInDoubt() ? Failure(doubt(false)) : Failure(*loaded.failedWith()));
    }
    if (generation == loadsStarted_)
        async::setProperty(this, isLoading_, false, &ThreadStore::isLoadingChanged);
    // The inbox row shows the reply at once, not at the next refresh.
    if (arrived)
        co_await publish(WorkspaceEvents::TicketChange::reply);
    co_return answered;
}

ThreadStore::Unanswered ThreadStore::doubt(bool read) const
{
    // A check that failed is told as the press that made it told it: nothing was sent.
    const stores::Doubt<Timeline> &open = *replyDoubt();
    const stores::Unsure unsure = open.checkFailed
        ? stores::Unsure{stores::Unsure::Found::unread, false, {}}
        : stores::Unsure{
            read ? stores::Unsure::Found::nothing : stores::Unsure::Found::unread, true, {}};
    return {Unanswered::Write::reply, {open.error, unsure}};
}

const stores::Doubt<ThreadStore::Timeline> *ThreadStore::replyDoubt() const
{
    if (unanswered_.empty())
        return nullptr;
    const auto found = unanswered_.find(stores::payloadKey(unansweredText_));
    return found == unanswered_.end() ? nullptr : &found->second;
}

stores::Doubt<ThreadStore::Timeline> *ThreadStore::replyDoubt()
{
    return const_cast<stores::Doubt<Timeline> *>(std::as_const(*this).replyDoubt());
}

stores::DoubtPlace<ThreadStore::Timeline> ThreadStore::replyDoubtPlace()
{
    // By the text of the reply the step is about now: the one in doubt, until the press posts
    // its own.
    const auto place
        = [this] { return stores::doubtIn(unanswered_, stores::payloadKey(unansweredText_)); };
    return {[place] { return place().kept(); },
        [this, place](stores::Doubt<Timeline> doubt) {
            place().keep(std::move(doubt));
            remember();
        },
        [this, place] {
            place().end();
            remember();
        }};
}

std::optional<TimelineEntry> ThreadStore::newReply(
    const Timeline &before, const Timeline &now, const QString &text)
{
    for (const TimelineEntry &entry : now) {
        if (!entry.isReply() || entry.body.trimmed() != text)
            continue;
        const bool held = std::any_of(before.cbegin(), before.cend(),
            [&entry](const TimelineEntry &old) { return old.id == entry.id; });
        if (!held)
            return entry;
    }
    return std::nullopt;
}

void ThreadStore::settleDraft(const QString &sent)
{
    takeDraft(heldDraft().settled(sent));
    remember();
}

bool ThreadStore::show(TicketThread thread, bool keepsError)
{
    thread_ = std::move(thread);
    emit threadChanged();
    // Whatever read it (a refresh, another store, a press's check), the reply found counts as
    // sent.
    stores::Doubt<Timeline> *open = replyDoubt();
    const bool arrived
        = open && newReply(open->before, thread_->timeline, unansweredText_).has_value();
    if (!arrived) {
        // A load without the reply says nothing of it: it may still land. A check that failed
        // before is answered now: the reply is not there yet.
        if (open && open->checkFailed) {
            open->checkFailed = false;
            remember();
        }
        if (!keepsError)
            setError(open ? std::optional<Failure>(doubt(true)) : std::nullopt);
        return false;
    }
    unanswered_.clear();
    const auto *unanswered = error_ ? std::get_if<Unanswered>(&*error_) : nullptr;
    if (!keepsError || (unanswered && unanswered->write == Unanswered::Write::reply))
        setError(std::nullopt);
    settleDraft(unansweredText_);
    return true;
}

void ThreadStore::followDecision(qint64 draftId, const QObject *by)
{
    if (by == this || !thread_)
        return;
    const bool shown = std::any_of(thread_->pendingDrafts.cbegin(), thread_->pendingDrafts.cend(),
        [draftId](const PendingDraft &draft) { return draft.id == draftId; });
    if (shown)
        async::detach(this)(load(), "conversation follows a decision made elsewhere");
}

void ThreadStore::takeThread(const TicketThread &thread)
{
    if (thread.ticket.id != ticketId_)
        return;
    // As a load that answered now: any load still in flight began before this read answered.
    loadShown_ = ++loadsStarted_;
    fresh_ = true;
    const bool arrived = show(thread, false);
    async::setProperty(this, isLoading_, false, &ThreadStore::isLoadingChanged);
    if (arrived)
        async::detach(this)(
            publish(WorkspaceEvents::TicketChange::reply), "a reply found in a conversation read");
}

void ThreadStore::followListed(const QList<Ticket> &tickets)
{
    for (const Ticket &listed : tickets) {
        if (listed.id != ticketId_)
            continue;
        const std::optional<Ticket> shown = ticket();
        if (listed.updatedAt != (shown ? shown->updatedAt : std::nullopt))
            async::detach(this)(load(), "conversation follows the inbox");
        return;
    }
}

QCoro::Task<> ThreadStore::refresh()
{
    const QPointer<ThreadStore> self(this);
    async::setProperty(this, isRefreshing_, true, &ThreadStore::isRefreshingChanged);
    co_await load();
    if (!self)
        co_return;
    co_await publish(WorkspaceEvents::TicketChange::refreshed);
    if (!self)
        co_return;
    if (!error_) {
        const QDateTime stamp = QDateTime::currentDateTimeUtc();
        async::setProperty(
            this, refreshedAt_, std::optional(stamp), &ThreadStore::refreshedAtChanged);
        // Tied to the store: it dies with it. A newer refresh keeps its own stamp.
        QTimer::singleShot(stampMs_, this, [this, stamp] {
            if (refreshedAt_ == stamp)
                async::setProperty(
                    this, refreshedAt_, std::nullopt, &ThreadStore::refreshedAtChanged);
        });
    }
    async::setProperty(this, isRefreshing_, false, &ThreadStore::isRefreshingChanged);
}

QCoro::Task<> ThreadStore::loadAssignable()
{
    const QPointer<ThreadStore> self(this);
    auto members = co_await async::attempt(client_.assignable(ticketId_));
    // A failure is not shown: the picker is only empty.
    if (self)
        async::setProperty(this, assignable_, members ? std::move(*members) : QList<TeamMember>(),
            &ThreadStore::assignableChanged);
}

QCoro::Task<bool> ThreadStore::act(QCoro::Task<> action)
{
    const QPointer<ThreadStore> self(this);
    const auto done = co_await async::attempt(std::move(action));
    if (!self)
        co_return false;
    if (!done) {
        setError(done.failedWith());
        co_return false;
    }
    co_await load();
    co_return bool(self);
}

QCoro::Task<bool> ThreadStore::send()
{
    const QString text = draft_.trimmed();
    if (text.isEmpty() || isSending())
        co_return false;
    const QPointer<ThreadStore> self(this);
    // Up from the press, through any read first, to the answer.
    const async::Raised sending(this, isSending_, &ThreadStore::isSendingChanged);
    // Kept with the draft while on its way: a conversation of this ticket opened meanwhile sends
    // nothing again, and the draft kept is settled when it ends, also once this store is gone.
    const QPointer<UnsentReplies> kept = kept_;
    const qint64 workspace = keptWorkspace_;
    const qint64 ticket = ticketId_;
    const quint64 sendNumber = kept ? kept->beginSend(workspace, ticket) : 0;
    // Pressed while a reply is in doubt, the step looks for that reply first; once it posts, for
    // this one.
    bool posted = false;
    stores::WriteOnce<Timeline, stores::Taken, TimelineEntry> step;
    step.held = [this]() -> std::optional<Timeline> {
        return thread_ ? std::optional(thread_->timeline) : std::nullopt;
    };
    step.reread = [this] { return read(true); };
    step.find = [this, text, &posted](const Timeline &before, const Timeline &now) {
        return newReply(before, now, posted ? text : unansweredText_);
    };
    // Kept with the reply being written too, so the next conversation of the ticket still says
    // the reply may have been sent, and looks for it.
    step.doubt = replyDoubtPlace();
    // What the conversation held as the reply went, for a doubt told after this store went.
    std::optional<QList<qint64>> heldAsSent;
    step.write = [this, text, &posted, &heldAsSent]() -> QCoro::Task<stores::Taken> {
        // A reply in doubt that the press showed absent is sent again: from here on the step
        // looks for this one, and no load counts a copy of it as the one in doubt.
        posted = true;
        if (thread_) {
            heldAsSent.emplace();
            for (const TimelineEntry &entry : thread_->timeline)
                heldAsSent->append(entry.id);
        }
        unanswered_.clear();
        unansweredText_ = text;
        remember();
        co_await client_.reply(ticketId_, text);
        co_return stores::Taken{};
    };
    // A reply confirmed is read again below, and the inbox told.
    step.readAfter = false;
    step.unknown = [this](const stores::WriteFailure &failure) {
        setError(Unanswered{Unanswered::Write::reply, failure});
    };
    QCoro::Task<stores::Written<stores::Taken, TimelineEntry>> stepping
        = stores::writeOnce(this, std::move(step));
    const auto written = co_await std::move(stepping);
    if (!self) {
        // The conversation went before the answer: the next one of the ticket says what came of
        // it, a reply with no answer as one that may have been sent.
        std::optional<ReplyInDoubt> inDoubt;
        if (posted && written.failure && written.failure->error.isOutcomeUnknown())
            inDoubt = ReplyInDoubt{text, heldAsSent.value_or(QList<qint64>()),
                written.failure->error, false, heldAsSent.has_value()};
        if (kept)
            kept->endSend(workspace, ticket, sendNumber,
                written.ok() ? std::optional(text) : std::nullopt, std::move(inDoubt));
        co_return false;
    }
    if (sending_ == sendNumber) {
        sending_ = 0;
        remember();
    }
    if (written.ok()) {
        settleDraft(text);
        co_await load();
        // The inbox row shows the reply at once, not at the next refresh.
        if (self)
            co_await publish(WorkspaceEvents::TicketChange::reply);
        co_return true;
    }
    const stores::WriteFailure &failure = *written.failure;
    if (!failure.unsure) {
        // Not sent: a transport failure before the reply was out says so; the service's refusal
        // is its own.
        if (failure.error.is<APIError::Transport>())
            setError(Unanswered{Unanswered::Write::reply, failure});
        else
            setError(failure.error);
        co_return false;
    }
    if (written.made() && failure.unsure->sent) {
        // The read after it shows it: sent.
        setError(std::nullopt);
        settleDraft(text);
        co_await publish(WorkspaceEvents::TicketChange::reply);
        co_return true;
    }
    if (failure.unsure->sent) {
        // The service may have posted it before the answer was lost, and the read after it did
        // not show it: it may still land, and every later load looks for it.
        setError(Unanswered{Unanswered::Write::reply, failure});
        co_return false;
    }
    // Pressed while in doubt, nothing went: the reply was there after all (the read that found
    // it counted it as sent), or the read failed and the person is told so.
    setError(Unanswered{Unanswered::Write::reply, failure});
    co_return false;
}

QCoro::Task<bool> ThreadStore::setStatus(QString status)
{
    // Built before the co_await: g++ 12 mishandles temporaries inside one.
    QCoro::Task<bool> acting
        = act(client_.updateTicket(ticketId_, status, std::nullopt, AssigneeChange::keep(), {}));
    if (!co_await std::move(acting))
        co_return false;
    if (!thread_)
        co_return false;
    if (thread_->ticket.status != status) {
        setError(Refusal::statusNotChanged);
        co_return false;
    }
    // Telling the inbox may end this store (the conversation closes with a ticket that left the
    // list): nothing of it is read after.
    co_await publish(WorkspaceEvents::TicketChange::status);
    co_return true;
}

QCoro::Task<bool> ThreadStore::setSpam(bool spam)
{
    const QPointer<ThreadStore> self(this);
    const auto marked = co_await async::attempt(
        client_.updateTicket(ticketId_, std::nullopt, std::nullopt, AssigneeChange::keep(), spam));
    if (!self)
        co_return false;
    if (!marked) {
        // The service refuses the change as invalid where spam marking is not open to apps.
        if (marked.error().is<APIError::Invalid>())
            setError(Refusal::spamUnavailable);
        else
            setError(marked.error());
        co_return false;
    }
    co_await load();
    if (!self)
        co_return false;
    const bool shown = thread_ && thread_->ticket.spam.value_or(false);
    if (shown != spam) {
        setError(Refusal::spamUnavailable);
        co_return false;
    }
    // Telling the inbox may end this store (the conversation leaves its folder with the ticket).
    co_await publish(WorkspaceEvents::TicketChange::spam);
    co_return true;
}

QCoro::Task<> ThreadStore::setPriority(QString priority)
{
    const QPointer<ThreadStore> self(this);
    if (co_await act(client_.updateTicket(
            ticketId_, std::nullopt, priority, AssigneeChange::keep(), std::nullopt))
        && self)
        co_await publish(WorkspaceEvents::TicketChange::priority);
}

QCoro::Task<> ThreadStore::assign(std::optional<qint64> memberId)
{
    const QPointer<ThreadStore> self(this);
    const AssigneeChange change
        = memberId ? AssigneeChange::set(*memberId) : AssigneeChange::clear();
    if (co_await act(
            client_.updateTicket(ticketId_, std::nullopt, std::nullopt, change, std::nullopt))
        && self)
        co_await publish(WorkspaceEvents::TicketChange::assignee);
}

QCoro::Task<bool> ThreadStore::reopen()
{
    const QPointer<ThreadStore> self(this);
    if (!co_await act(client_.reopen(ticketId_)) || !self)
        co_return false;
    co_await publish(WorkspaceEvents::TicketChange::status);
    co_return true;
}

QCoro::Task<> ThreadStore::requestContact()
{
    co_await act(client_.requestContact(ticketId_));
}

QCoro::Task<> ThreadStore::retract(qint64 replyId)
{
    co_await act(client_.retractReply(replyId));
}

QCoro::Task<> ThreadStore::approve(qint64 draftId)
{
    const QPointer<ThreadStore> self(this);
    // Built before the co_await: g++ 12 mishandles a temporary closure inside one.
    auto call = [this, draftId] { return client_.approve(draftId); };
    auto failed = [this](APIError error) { return decisionFailed(std::move(error), true); };
    const bool decided = co_await stores::decideOnce(this, &ThreadStore::deciding_,
        &ThreadStore::decidingChanged, draftId, std::move(call), std::move(failed));
    if (!decided)
        co_return;
    if (wins_)
        wins_->record(Win::DraftApproved, QDateTime::currentDateTimeUtc());
    if (self && events_)
        events_->publishDraft(draftId, WorkspaceEvents::Decision::approved, this);
    if (self)
        co_await load();
}

QCoro::Task<> ThreadStore::reject(qint64 draftId, std::optional<QString> reason)
{
    const QPointer<ThreadStore> self(this);
    // Built before the co_await: g++ 12 mishandles a temporary closure inside one.
    auto call = [this, draftId, reason] { return client_.reject(draftId, reason); };
    auto failed = [this](APIError error) { return decisionFailed(std::move(error), false); };
    const bool decided = co_await stores::decideOnce(this, &ThreadStore::deciding_,
        &ThreadStore::decidingChanged, draftId, std::move(call), std::move(failed));
    if (!decided)
        co_return;
    if (self && events_)
        events_->publishDraft(draftId, WorkspaceEvents::Decision::rejected, this);
    if (self)
        co_await load();
}

QCoro::Task<> ThreadStore::decisionFailed(APIError error, bool approving)
{
    if (!error.isOutcomeUnknown()) {
        setError(std::move(error));
        co_return;
    }
    // The draft may have been sent: the conversation is read again before it can be approved
    // again, and shows whether it is still waiting.
    if (approving)
        setError(Unanswered{Unanswered::Write::approval, {std::move(error), std::nullopt}});
    else
        setError(std::move(error));
    co_await read(true);
}

QCoro::Task<> ThreadStore::editDraft(qint64 draftId, QString body)
{
    const QPointer<ThreadStore> self(this);
    if (co_await act(client_.editDraft(draftId, body)) && self && events_)
        events_->publishDraft(draftId, WorkspaceEvents::Decision::edited, this);
}

} // namespace tolvane
