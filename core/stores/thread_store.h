#pragma once

// One ticket's conversation for the conversation screen, with every action a person takes on it.
// Every action the service accepts is followed by a full reload, so the screen shows the
// service's view of the ticket. Main thread; nothing on disk.
//
// The store publishes what it changed to its workspace's events (workspace_events.h): the ticket
// with what changed after a status, spam, priority, assignee change, a reopen, a reply sent or a
// refresh, and each decision on a draft. It follows what the events tell of its ticket from
// elsewhere: a decision on one of its drafts, the conversation read by another store after a
// change it made, a newer copy of the ticket in the inbox. The workspace's bundle (stores.h) makes
// these stores and hands them its events; no screen does.
//
// The reply being written (`draft`, where the composer's cursor stood in it, `keptAfterSend`)
// outlives the store: the bundle has it kept in the session's `UnsentReplies`, so the ticket's
// next conversation, after another ticket, another section or a workspace switch and back, starts
// where this one was left. A send still on its way when the store goes settles what is kept when
// it ends, and a conversation of the ticket opened meanwhile sends nothing until it has.

#include "client/conversation/tickets.h"
#include "client/transport/api_error.h"
#include "core/stores/store_support.h"
#include "core/stores/workspace_events.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

namespace tolvane {

class APIClient;
class UnsentReplies;
class Wins;
struct ReplyInDoubt;
struct UnsentReply;

class ThreadStore : public QObject {
    Q_OBJECT
public:
    // A change the service took without the ticket showing it (a status left as it was), or
    // refused where it is not open to apps (spam marking).
    enum class Refusal { statusNotChanged, spamUnavailable };
    // A reply or an approval the service gave no answer to, carried as every write's failure is
    // (`stores::WriteFailure`): it never got there (a transport failure before the request was
    // out), or it went out and no answer came (`failure.error.isOutcomeUnknown()`: the service
    // may have applied it). For a reply, `failure.unsure` tells what the conversation read after
    // it showed: not there, or not read; on a press of Send offered again (`sent` false), the
    // reply there after all, or the read failed and nothing was sent. A reply whose outcome is
    // unknown stays so, through every load that does not show it, until one does (it counts as
    // sent) or a later press sends it again.
    struct Unanswered {
        enum class Write { reply, approval };
        Write write;
        stores::WriteFailure failure;
        bool operator==(const Unanswered &) const = default;
    };
    // Why the last load or action did not go through: the service's failure with its kind, a
    // refusal of the store's own, or a write with no answer. The screen words it.
    using Failure = std::variant<APIError, Refusal, Unanswered>;

    // `client` outlives the store; `wins` (optional) counts approved drafts; `events` (optional)
    // hears what the store changed, while it lives.
    ThreadStore(qint64 ticketId, APIClient &client, Wins *wins = nullptr,
        WorkspaceEvents *events = nullptr, QObject *parent = nullptr);

    qint64 ticketId() const { return ticketId_; }
    const std::optional<TicketThread> &thread() const { return thread_; }
    std::optional<Ticket> ticket() const;
    const QList<TeamMember> &assignable() const { return assignable_; }
    bool isLoading() const { return isLoading_; }
    // No ticket was ever read and the last load that answered failed (the ticket does not exist,
    // or the service could not be reached): nothing here can be acted on until a load succeeds.
    bool loadFailed() const { return !thread_ && loadShown_ > 0 && !fresh_; }
    // True from Send until the service answered, and, when no answer came, until the
    // conversation has been read again: the reply may have been posted. Also while a send of this
    // ticket's reply from a conversation before this one is on its way.
    bool isSending() const { return isSending_ || sending_ != 0; }
    // An approve or reject of the draft is under way.
    bool isDeciding(qint64 draftId) const { return deciding_.contains(draftId); }
    const std::optional<Failure> &error() const { return error_; }
    const QString &draft() const { return draft_; }
    // The last reply went out while its words in the field were being edited: the field was kept
    // whole, so no emptying shows that the reply went. Until the draft changes; `draftChanged`
    // tells both.
    bool keptAfterSend() const { return keptAfterSend_; }
    // Where the composer's cursor stands in the draft, and the other end of its selection: kept
    // with the draft, so the next conversation of the ticket puts it back. Told by the composer;
    // no signal.
    int draftCursor() const { return cursor_; }
    int draftAnchor() const { return anchor_; }
    void setDraftCursor(int cursor, int anchor);
    // Keeps the draft in `replies` for this ticket of workspace `workspaceId`, from now on, and
    // takes what is kept there. The bundle calls it as it makes the store.
    void keepDraftIn(UnsentReplies &replies, qint64 workspaceId);
    bool isRefreshing() const { return isRefreshing_; }
    const std::optional<QDateTime> &refreshedAt() const { return refreshedAt_; }

    void setError(std::optional<Failure> error);
    void setDraft(QString draft);

    QCoro::Task<> load();
    QCoro::Task<> refresh();
    QCoro::Task<> loadAssignable();
    // Posts the draft; true when the reply went out. A reply counts as sent once the service
    // confirmed it, or, where its outcome is unknown, once a load shows it in the conversation
    // (the read right after it, or any later one); its words then leave the draft (what was
    // typed after them while it was sending stays; a draft edited within them stays whole), and
    // the inbox is told. While a reply's outcome is unknown, a press reads the conversation first
    // and sends nothing when the reply is there or the read fails; only a press after a failed
    // check, or one whose read shows the reply is not there, posts again.
    QCoro::Task<bool> send();
    // A reply went out with no answer and no load has shown it since: Send is offered again.
    bool replyInDoubt() const { return replyDoubt() != nullptr; }
    // True once the ticket read again shows `status` (and reopen's: the ticket reopened), and
    // the inbox was told, so that a screen can say what the press did.
    QCoro::Task<bool> setStatus(QString status);
    // True once the ticket read again shows `spam` and the inbox was told.
    QCoro::Task<bool> setSpam(bool spam);
    QCoro::Task<> setPriority(QString priority);
    // Nothing unassigns (the service receives a JSON null).
    QCoro::Task<> assign(std::optional<qint64> memberId);
    QCoro::Task<bool> reopen();
    QCoro::Task<> requestContact();
    QCoro::Task<> retract(qint64 replyId);
    // A second approve or reject of a draft being decided is ignored until the first returns.
    QCoro::Task<> approve(qint64 draftId);
    QCoro::Task<> reject(qint64 draftId, std::optional<QString> reason);
    QCoro::Task<> editDraft(qint64 draftId, QString body);

    // How long the refresh stamp stays (2.5 s); tests shorten it.
    void setRefreshStampDuration(int milliseconds) { stampMs_ = milliseconds; }

signals:
    void threadChanged(); // on every successful load, equal or not
    void assignableChanged();
    void isLoadingChanged();
    void isSendingChanged();
    void decidingChanged();
    void errorChanged();
    void draftChanged();
    void isRefreshingChanged();
    void refreshedAtChanged();

private:
    using Timeline = QList<TimelineEntry>;

    // Reads the conversation; `keepsError` leaves the failure shown alone (the read is the end of
    // an action that failed). True when the service answered.
    QCoro::Task<bool> read(bool keepsError);
    // Shows a conversation the service answered with; true when it brought in the unanswered
    // reply.
    bool show(TicketThread thread, bool keepsError);
    // A reply `sent` went out: its words leave the draft, and what was typed after them stays;
    // a draft that no longer begins with them is kept whole (`UnsentReply::settled`).
    void settleDraft(const QString &sent);
    // The draft as it is kept.
    UnsentReply heldDraft() const;
    // Takes `reply` as the draft, telling `draftChanged` when its text or `keptAfterSend` moved.
    void takeDraft(const UnsentReply &reply);
    // Takes the reply in doubt kept for the ticket (by a conversation before this one, or beside
    // it), with its words.
    void takeDoubt(const std::optional<ReplyInDoubt> &inDoubt);
    // Writes the draft through to where it is kept, if anywhere.
    void remember();
    // What is kept for a ticket changed: this ticket's, changed from elsewhere (a send that
    // ended after its store went), is taken as the draft.
    void followKept(qint64 workspaceId, qint64 ticketId);
    // The warning of the reply whose outcome is unknown, as a load that `read` the conversation
    // (or failed to) leaves it, unless a check failed and was told.
    Unanswered doubt(bool read) const;
    // The reply in doubt, where one is: the entry of `unanswered_` kept by its text.
    const stores::Doubt<Timeline> *replyDoubt() const;
    stores::Doubt<Timeline> *replyDoubt();
    // Where the send step keeps the doubt of the reply it is about (the one in doubt, then the
    // one it posts), written through to where the draft is kept.
    stores::DoubtPlace<Timeline> replyDoubtPlace();
    // A reply in `now` that is not in `before` and reads `text`: one that went out from here.
    static std::optional<TimelineEntry> newReply(
        const Timeline &before, const Timeline &now, const QString &text);
    // What the workspace's events tell of this ticket from elsewhere.
    void followDecision(qint64 draftId, const QObject *by);
    void takeThread(const TicketThread &thread);
    void followListed(const QList<Ticket> &tickets);
    // Keeps a decision's failure; one that may have been applied reads the conversation again.
    QCoro::Task<> decisionFailed(APIError error, bool approving);
    // Runs `action`; on success reloads. Failures go to `error`.
    QCoro::Task<bool> act(QCoro::Task<> action);
    // Tells the workspace, and ends when what follows there (the inbox's reload) has ended; the
    // ticket goes along when the last load read it.
    QCoro::Task<> publish(WorkspaceEvents::TicketChange change);

    qint64 ticketId_;
    APIClient &client_;
    Wins *wins_;
    QPointer<WorkspaceEvents> events_;
    bool fresh_ = false; // the last load answered
    std::optional<TicketThread> thread_;
    QList<TeamMember> assignable_;
    bool isLoading_ = false;
    bool isSending_ = false;
    std::optional<Failure> error_;
    QString draft_;
    bool keptAfterSend_ = false;
    int cursor_ = 0;
    int anchor_ = 0;
    QPointer<UnsentReplies> kept_;
    qint64 keptWorkspace_ = 0;
    // The send of this ticket's reply on its way as kept (`UnsentReply::sending`): this store's
    // own, or one from a conversation before it.
    quint64 sending_ = 0;
    bool isRefreshing_ = false;
    std::optional<QDateTime> refreshedAt_;
    int stampMs_ = 2500;
    // Loads overlap (a refresh beside an action). Unlike the stores whose newest-started load
    // alone publishes, any reply newer than the one shown is taken: an action checks its own
    // reload's ticket, and a refresh started meanwhile must not make that check fail. Only a reply
    // older than the one shown is dropped.
    quint64 loadsStarted_ = 0;
    quint64 loadShown_ = 0;
    QSet<qint64> deciding_;
    // A reply that went out with no answer and has not shown up in the conversation since, kept
    // with the timeline held when it went out, by its text (`payloadKey`) as every write's doubt:
    // one at most, the ticket's one reply being written.
    stores::Doubts<Timeline> unanswered_;
    QString unansweredText_;
};

} // namespace tolvane
