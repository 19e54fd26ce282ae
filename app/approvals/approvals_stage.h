#pragma once

// The review half of the Approvals section. "One at a time" shows the selected draft on a
// stage: where it stands in the queue, which ticket and customer it answers, the customer's
// message it answers, the draft card and a reminder that nothing sends before approval. "All
// drafts" shows every waiting draft as a card under its ticket's title; the cards are made as
// they near the view and go again far from it (a queue may hold hundreds), each draft's place
// held at a likely height, or the one it had, meanwhile. The mode and the selection live on the
// router; the mode is also kept as a preference.
//
// The draft card and the reject and edit sheets are handed in (`StageParts`): the stage only says
// what to show and what each action does. After an approval on the stage, and after a rejection
// in either mode, the selection moves to the neighbouring draft, worked out before the service is
// asked and applied whatever it answers. What was decided is said, and the keys go on to the
// draft's title on the stage, which reads as that draft.
//
// Decisions may follow each other quickly, but only on a draft the person has seen: every card
// the stage shows is a decision item of the keyboard rules (`TLKeyboard::setDecisionItem`), so a
// draft that comes on the stage, or a card that moved up in "All drafts", takes no decision (its
// keys, its buttons) until it has been in view half a second since its arrival ended. A draft
// that comes is scrolled into view. A press before then does nothing.

#include "app/design/keyboard.h"
#include "core/storage/defaults.h"
#include "core/stores/review.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QDialog;
class QScrollArea;
class QVBoxLayout;

namespace tolvane {

class AppRouter;
class ApprovalsStore;
class TLSegmented;

enum class DraftCardStyle { inlineCard, stage };

// What a draft card shows and does.
struct DraftCardContent {
    PendingDraft draft;
    DraftSource source;
    std::optional<QString> timeText;
    QString text;
    DraftCardStyle style = DraftCardStyle::inlineCard;
    // Ctrl+Return approves and Ctrl+Shift+R starts a rejection while the card is shown.
    bool bindsShortcuts = false;
    // A decision on the draft is under way: the card takes no press and shows it. A card made by
    // the factory follows later changes through its "deciding" property.
    bool deciding = false;
    std::function<void()> onApprove;
    std::function<void()> onEdit;
    std::function<void()> onReject;
    // The draft named for a listener (its ticket, its reply's start, what approving pays): heard
    // first wherever the keys reach one of its buttons.
    QString spoken;
};

using DraftCardFactory = std::function<QWidget *(const DraftCardContent &content, QWidget *parent)>;
// A sheet that asks for an optional reason and reports it (none when left empty).
using RejectSheetFactory = std::function<QDialog *(const PendingDraft &draft,
    std::function<void(std::optional<QString>)> onReject, QWidget *parent)>;
// A sheet that edits the reply and reports the new text.
using EditSheetFactory = std::function<QDialog *(
    const PendingDraft &draft, std::function<void(QString)> onSave, QWidget *parent)>;

struct StageParts {
    DraftCardFactory card;
    RejectSheetFactory rejectSheet;
    EditSheetFactory editSheet;
};

class ApprovalsStage : public QWidget {
    Q_OBJECT
public:
    // The preference that keeps the mode: true for one at a time.
    static constexpr char modeKey[] = "approvals.oneAtATime";

    // Makes the review context beside the stage (the workspace's bundle does, as the stage's
    // child); the stage asks once, when it first shows a draft.
    using ContextFactory = std::function<ReviewContext *(QObject *parent)>;

    // `router` outlives the stage; the store may go first. `preferences` keeps the mode (the
    // standard defaults in the program).
    ApprovalsStage(ApprovalsStore &store, ContextFactory makeContext, AppRouter &router,
        StageParts parts, Defaults preferences, QWidget *parent = nullptr);

    // The "Mode" switch, for the window's toolbar; the stage shows it above its content until
    // the window takes it.
    TLSegmented *modeSwitch() const { return modeSwitch_; }

    enum class Showing { stage, emptyStage, allDrafts };
    Showing showing() const { return showing_; }
    // The draft the router selects, when listed.
    std::optional<PendingDraft> currentDraft() const;
    ReviewContext *context() const { return context_; }
    // The draft on the stage has been in view long enough to take a decision (always true when
    // no draft is on the stage), and the keys press where the focus stands (a decision that moved
    // it there did so long enough ago).
    bool draftSeen() const;
    // The draft whose reject or edit sheet is open.
    const std::optional<PendingDraft> &rejecting() const { return rejecting_; }
    const std::optional<PendingDraft> &editing() const { return editing_; }

    // The actions of the cards and sheets.
    void approve(qint64 draftId, bool inPlace);
    void startRejecting(const PendingDraft &draft);
    void startEditing(const PendingDraft &draft);
    void reject(qint64 draftId, std::optional<QString> reason);
    void edit(qint64 draftId, QString body);
    void openConversation(qint64 ticketId);

    // The stage scrolls its own content: a holder that scrolls what is taller than itself (the
    // detail column) is asked for no more height than the stage cannot do without, so only one
    // of the two scrolls.
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // A decision taken here on the draft the stage shows, until the stage has moved on from it.
    struct Decision {
        bool approving = true;
        // Where the selection goes after it, worked out before the service was asked.
        std::optional<qint64> next;
        // Taken on the stage (one at a time): the stage stays on the draft until the answer.
        bool onStage = false;
        // The keys were in this window when it was taken: they go on to the next draft.
        bool carriesFocus = false;
        // The service answered (the selection moves on next, also after a refusal).
        bool returned = false;
    };

    bool keysInWindow() const;
    // Whether the keys are in `area`, or come back there when its window is active again.
    bool holdsKeys(const QWidget *area) const;
    // Whether the stage keeps showing a draft decided on it while the service has not answered.
    bool holdsDecidedDraft() const;
    // The store took the decision: the stage moves on, before the draft leaves the queue (the
    // queue would otherwise take the keys to one of its rows first), and says so once the keys
    // landed.
    void draftDecided(qint64 draftId, bool approved);
    void decisionReturned(qint64 draftId);
    // Brings the stage to the selection once the decision has moved it (it may not have changed).
    void followDecision();
    // Says what a decision did (see decisionSaid_), once the stage shows what follows.
    void sayDecision();
    void decisionDone(qint64 draftId);
    static QCoro::Task<> decide(QPointer<ApprovalsStore> store, QPointer<AppRouter> router,
        QPointer<ApprovalsStage> stage, qint64 draftId, bool approving,
        std::optional<QString> reason, std::optional<std::optional<qint64>> next);
    // The same draft still on the stage, only its place in the queue changed: told in place, so
    // the keys stay where they are.
    bool refreshPlace();
    // The context of the draft on the stage came (or failed): its ticket's facts and customer's
    // message shown in place. False where the stage must be built again.
    bool refreshContext();
    // What the stage shows of its draft's context: the ticket's facts, and the customer's message
    // or the problem reading it. A load tells of its ticket, its message and its end apart: the
    // stage shows each change once, not once per signal.
    struct ShownContext {
        std::optional<Ticket> ticket;
        std::optional<TimelineEntry> message;
        std::optional<QString> problem;
        bool operator==(const ShownContext &) const = default;
    };
    ShownContext shownContext(const PendingDraft &draft) const;
    std::optional<qint64> currentTicketId() const;
    void sync();
    // The cards shown follow the decisions under way.
    void showDeciding();
    void syncContext();
    void rebuild();
    QWidget *buildStage(const PendingDraft &draft);
    // The stage of the draft a decision taken here moves to, built while the service is asked:
    // the answer then only puts it in place, and the frame the motion starts on does not also
    // make and measure the next draft's widgets.
    void prepareStage(std::optional<qint64> draftId);
    void prepareSoon(qint64 decidedId, std::optional<qint64> draftId);
    // The prepared stage when it shows `draft` as the stage would be built now; null otherwise.
    // Either way none stays prepared.
    QWidget *takePrepared(const PendingDraft &draft);
    void dropPrepared();
    // The draft's place in the queue, told on a stage built for it.
    void showPlace(QWidget *stage, const PendingDraft &draft);
    QWidget *buildEmptyStage();
    // The queue is empty and not known to be: its first load runs or failed, or it loads again.
    // The empty stage then says nothing of it.
    bool queueNotYetKnown() const;
    QWidget *buildAllDrafts();
    // A draft's place in the "All drafts" list: empty, as tall as an entry is thought to be,
    // until `fillEntry` puts its title and card in.
    QWidget *allDraftsEntry(const PendingDraft &draft, int height);
    // Puts the title and card in the entry of `draft` when it has none yet; true when it did.
    bool fillEntry(const PendingDraft &draft);
    // Fills the entries within a view's height of the visible part of the list, those around
    // the keys too; an entry filled above the visible part keeps what shows where it stood.
    // Entries far from the view are emptied again, keeping their height. Asked for what is in
    // view, it fills the rest of what is near on the event loop's next turn.
    enum class Reach { inView, near };
    void fillNearView(Reach reach = Reach::inView);
    // The height an entry not filled yet stands for: what the filled ones take on average.
    int estimatedEntryHeight() const;
    // The "All drafts" list brought to `drafts` in place: cards come and go, the rest stay.
    void syncAllDrafts(const QList<PendingDraft> &drafts);
    // The ticket's facts in a flow that wraps, `trailing` (when given) last.
    QWidget *buildFacts(
        const PendingDraft &draft, const Ticket *ticket, QWidget *trailing = nullptr);
    QWidget *buildTicketLine(const PendingDraft &draft, const Ticket *ticket);
    QWidget *buildMessageArea(const PendingDraft &draft);
    QWidget *card(const PendingDraft &draft, DraftCardStyle style);
    // The context's ticket, only when it is the one behind the current draft.
    const Ticket *shownTicket() const;
    QCoro::Task<> loadContext(std::optional<qint64> ticketId);

    QPointer<ApprovalsStore> store_;
    ContextFactory makeContext_;
    AppRouter &router_;
    StageParts parts_;
    Defaults preferences_;
    ReviewContext *context_ = nullptr;
    std::optional<std::optional<qint64>> contextTicket_; // the ticket last asked for
    std::optional<qint64> answeredTicket_; // the current ticket whose load has returned
    std::optional<PendingDraft> rejecting_;
    std::optional<PendingDraft> editing_;
    bool rejectCarriesFocus_ = false;

    // What a decision taken here said it did, said once the stage shows what follows it (with
    // "All caught up" where nothing does: said apart, the second would cut the first short).
    std::optional<QString> decisionSaid_;
    QHash<qint64, Decision> decisions_;
    // A decision moved the keys off the stage while it passed through no draft: the next draft's
    // stage takes them.
    bool focusOwed_ = false;

    TLSegmented *modeSwitch_;
    QVBoxLayout *body_;
    QWidget *content_ = nullptr;
    Showing showing_ = Showing::emptyStage;
    std::optional<qint64> shownDraftId_;
    std::optional<PendingDraft> stageDraft_; // the draft the stage was built from
    // A stage built ahead for a decision's next draft (prepareStage), hidden until it is shown,
    // with the draft and context it was built from.
    struct Prepared {
        QPointer<QWidget> content;
        PendingDraft draft;
        ShownContext context;
    };
    std::optional<Prepared> prepared_;
    const PendingDraft *preparing_ = nullptr; // the draft prepareStage builds for, meanwhile
    ShownContext stageContext_;               // what the stage shows of its context
    bool syncing_ = false;                    // inside sync(), which rebuilds once at its end
    bool emptyStageBlank_ = false;            // the empty stage shown says nothing
    bool caughtUp_ = false;                   // the empty stage shown says "All caught up"
    // The drafts the "All drafts" list shows, and their entries; the list is built only when
    // shown.
    QList<PendingDraft> listBuiltFrom_;
    QVBoxLayout *allDraftsColumn_ = nullptr;
    QPointer<QScrollArea> allDraftsScroll_;
    QHash<qint64, QPointer<QWidget>> allDraftsEntries_;
    bool filling_ = false;     // inside fillNearView
    bool fillPending_ = false; // the entries near the view are filled on the next turn
};

} // namespace tolvane
