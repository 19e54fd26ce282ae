#include "app/thread/thread_draft.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/draft_names.h"
#include "app/design/field_text.h"
#include "app/design/field_well.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/sheet.h"
#include "app/markdown/markdown_article.h"
#include "app/thread/draft_card.h"
#include "app/thread/thread_style.h"
#include "app/thread/thread_text.h"
#include "core/async/work.h"
#include "core/services/format.h"
#include "core/stores/thread_store.h"
#include "core/util/graphemes.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>
#include <memory>

namespace tolvane {

// ---- ThreadDraft -------------------------------------------------------------------------------

ThreadDraft::ThreadDraft(const PendingDraft &draft, std::function<void()> approve,
    std::function<void()> reject, std::function<void()> edit, QWidget *parent)
    : QWidget(parent), draft_(draft)
{
    setObjectName(QStringLiteral("threadDraft"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const QString age = Format::relative(draft.createdAt, QDateTime::currentDateTimeUtc());
    card_ = new DraftCard(DraftSource::of(draft.author),
        age.isEmpty() ? std::nullopt : std::optional(age), draft.body, DraftCard::Style::inline_,
        true, std::move(approve), std::move(edit), std::move(reject));
    // Its buttons say which draft they decide, as everywhere a draft is decided: the reply's
    // text is no Tab stop, and a listener hears only what the keys reach.
    card_->setSpokenDraft(TLDraftNames::spoken(draft));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(card_);
}

namespace {

// Approves (no reason) or rejects the draft, and says so in `window` once the store took the
// decision: the card going is all a sighted person sees. `ended` runs once the decision and the
// read of the conversation after it are over, however it went.
QCoro::Task<> decideDraft(QPointer<ThreadStore> thread, qint64 id, bool approving,
    std::optional<QString> reason, QPointer<QWidget> window, std::function<void()> ended)
{
    const auto end = qScopeGuard([&ended] { ended(); });
    // Built before the co_await: g++ 12 mishandles a temporary task inside one.
    QCoro::Task<> deciding
        = approving ? thread->approve(id) : thread->reject(id, std::move(reason));
    co_await std::move(deciding);
    if (!thread || !thread->thread())
        co_return;
    const QList<PendingDraft> &waiting = thread->thread()->pendingDrafts;
    if (std::any_of(waiting.cbegin(), waiting.cend(),
            [id](const PendingDraft &draft) { return draft.id == id; }))
        co_return;
    // Said after the focus the card's going moved (the next draft's Approve, the reply field):
    // said before it, the reader's telling of that focus buries it.
    TLAccessible::announceAfterLanding(
        window, approving ? ThreadText::tr("Approved") : ThreadText::tr("Rejected"));
}

} // namespace

ThreadDraft *ThreadDraft::forStore(const PendingDraft &shown, ThreadStore *store, QWidget *parent)
{
    // A draft in its conversation is named by the conversation's ticket where it comes without.
    PendingDraft draft = shown;
    if (store && store->thread()) {
        const Ticket &ticket = store->thread()->ticket;
        if (!draft.ticketSubject)
            draft.ticketSubject = ticket.subject;
        if (!draft.ticketId)
            draft.ticketId = ticket.id;
    }
    const QPointer<ThreadStore> thread(store);
    const qint64 id = draft.id;
    // The view the sheets open over, known once it is built.
    const auto host = std::make_shared<QPointer<ThreadDraft>>();
    const auto windowOf = [host] { return QPointer<QWidget>(*host ? (*host)->window() : nullptr); };
    // The card shows a decision as being made from the press until the conversation was read
    // again after it, not only while the store waits for the service: a press between the answer
    // and the read (the draft still shown) would ask for the same decision again.
    const auto running = std::make_shared<bool>(false);
    const auto follow = [host, thread, id, running] {
        if (*host)
            (*host)->card_->setDeciding(*running || (thread && thread->isDeciding(id)));
    };
    const auto decideHere
        = [thread, id, running, follow](bool approving, std::optional<QString> reason,
              QPointer<QWidget> window, const char *what) {
              if (!thread)
                  return;
              *running = true;
              follow();
              async::detach(thread)(decideDraft(thread, id, approving, std::move(reason), window,
                                        [running, follow] {
                                            *running = false;
                                            follow();
                                        }),
                  what);
          };
    const auto approve
        = [decideHere, windowOf] { decideHere(true, std::nullopt, windowOf(), "draft approve"); };
    // The sheets hang off the window, not the card: a reload that rebuilds the drafts while a
    // sheet is open must not take the sheet with it.
    const auto reject = [draft, host, windowOf, decideHere] {
        RejectSheet::present(
            draft,
            [decideHere, window = windowOf()](std::optional<QString> reason) {
                decideHere(false, std::move(reason), window, "draft reject");
            },
            *host ? (*host)->window() : nullptr);
    };
    const auto edit = [thread, id, draft, host] {
        EditDraftSheet::present(
            draft,
            [thread, id](QString body) {
                if (thread)
                    async::detach(thread)(thread->editDraft(id, std::move(body)), "draft edit");
            },
            *host ? (*host)->window() : nullptr);
    };
    auto *view = new ThreadDraft(draft, approve, reject, edit, parent);
    *host = view;
    // The card shows a decision under way and takes no second one meanwhile.
    if (store) {
        follow();
        connect(store, &ThreadStore::decidingChanged, view, follow);
    }
    return view;
}

// ---- RejectSheet -------------------------------------------------------------------------------

RejectSheet::RejectSheet(const PendingDraft &draft,
    std::function<void(std::optional<QString>)> onReject, QWidget *parent)
    : TLSheet(ThreadText::tr("Reject draft"), parent), onReject_(std::move(onReject))
{
    setObjectName(QStringLiteral("rejectSheet"));
    setMinimumSize(ThreadStyle::rejectMinimumSize);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(ThreadStyle::sheetInsets);
    stack->setSpacing(ThreadStyle::rejectGap);

    auto *preview = new TLCard(TL::surface, TLRadius::card);
    auto *previewStack = new QVBoxLayout(preview);
    previewStack->setContentsMargins(ThreadStyle::previewInsets);
    previewStack->setSpacing(TLSpace::gapY::sm);
    previewStack->addWidget(new Eyebrow(QStringLiteral("DRAFT"), TL::accentText));
    // What is rejected reads as its card shows it, whole: its blocks show all of their source.
    auto *body = new MarkdownArticle(draft.body);
    body->setObjectName(QStringLiteral("draftBody"));
    previewStack->addWidget(body);
    stack->addWidget(preview);

    auto *reasonBlock = new QVBoxLayout;
    reasonBlock->setSpacing(ThreadStyle::fieldLabelGap);
    const QString why = ThreadText::tr("Why reject it?");
    reasonBlock->addWidget(
        new TLLabel(why, TLFont::of(ThreadStyle::fieldLabel), TL::textSecondary));
    auto *reason = new GrowingTextEdit(2, 6, TLFont::of(ThreadStyle::reasonText));
    reason->setObjectName(QStringLiteral("reasonField"));
    reason->setAccessibleName(why);
    reason->setPlaceholderText(ThreadText::tr("Optional. The team sees this on the ticket."));
    reason_ = reason;
    reasonBlock->addWidget(new FieldFrame(reason, ThreadStyle::reasonPadding));
    auto *note = new TLLabel(
        ThreadText::tr("Nothing is sent to the customer. Rejecting only clears the draft."),
        TLFont::of(ThreadStyle::note), TL::textTertiary);
    note->setWordWrap(true);
    reasonBlock->addWidget(note);
    stack->addLayout(reasonBlock);
    stack->addStretch(1);
    setBody(content, Body::scrolling);

    addCancel(ThreadText::tr("Cancel"), QStringLiteral("cancelButton"));
    auto *confirmButton = new TLButton(ThreadText::tr("Reject"), {TLButtonStyle::Kind::reject});
    confirmButton->setObjectName(QStringLiteral("confirmRejectButton"));
    // The sheet's title says only "Reject draft": the button that rejects says which one.
    confirmButton->setAccessibleDescription(TLDraftNames::spoken(draft));
    TLAccessible::setWrites(confirmButton);
    connect(confirmButton, &QPushButton::clicked, this, &RejectSheet::confirm);
    addFooterButton(confirmButton);
}

RejectSheet *RejectSheet::present(const PendingDraft &draft,
    std::function<void(std::optional<QString>)> onReject, QWidget *parent)
{
    auto *sheet = new RejectSheet(draft, std::move(onReject), parent);
    sheet->TLSheet::present();
    return sheet;
}

void RejectSheet::confirm()
{
    // Nothing typed is no reason; anything typed goes as typed, spaces included.
    const QString typed = tlFieldText(reason_);
    const std::optional<QString> reason = typed.isEmpty() ? std::nullopt : std::optional(typed);
    // Handed over, then closed without waiting: the store call that follows never reaches the
    // sheet.
    const QPointer<RejectSheet> self(this);
    if (onReject_)
        onReject_(reason);
    if (self)
        accept();
}

// ---- EditDraftSheet ----------------------------------------------------------------------------

EditDraftSheet::EditDraftSheet(
    const PendingDraft &draft, std::function<void(QString)> onSave, QWidget *parent)
    : TLSheet(ThreadText::tr("Edit draft"), parent), draft_(draft), onSave_(std::move(onSave))
{
    setObjectName(QStringLiteral("editDraftSheet"));
    setMinimumSize(ThreadStyle::editMinimumSize);

    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(ThreadStyle::editInsets);
    stack->setSpacing(ThreadStyle::editGap);
    auto *header = new QHBoxLayout;
    header->setSpacing(TLSpace::gapX::sm);
    header->addWidget(new Eyebrow(QStringLiteral("EDITING"), TL::accentText));
    header->addSpacing(TLSpace::gapX::sm);
    header->addStretch(1);
    counter_ = new TLLabel(QString(), TLFont::of(ThreadStyle::counter), TL::textTertiary);
    counter_->setObjectName(QStringLiteral("characterCounter"));
    header->addWidget(counter_);
    stack->addLayout(header);

    editor_ = new QPlainTextEdit;
    editor_->setObjectName(QStringLiteral("draftEditor"));
    editor_->setAccessibleName(ThreadText::tr("Reply text"));
    TLFont::set(editor_, TLFont::of(ThreadStyle::draftText));
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setTabChangesFocus(true);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->document()->setDocumentMargin(0);
    tlWrapLongWordsAnywhere(editor_);
    // The text wraps at the field's width: there is never anything to scroll sideways.
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stack->addWidget(new FieldFrame(editor_, ThreadStyle::editorPadding), 1);

    auto *note = new TLLabel(
        ThreadText::tr("Saving keeps it waiting for approval. It still does not send on "
                       "its own."),
        TLFont::of(ThreadStyle::note), TL::textTertiary);
    note->setWordWrap(true);
    stack->addWidget(note);
    setBody(content);

    addCancel(ThreadText::tr("Cancel"), QStringLiteral("cancelButton"));
    saveButton_ = new TLButton(ThreadText::tr("Save"), {TLButtonStyle::Kind::primary});
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    saveButton_->setAccessibleDescription(TLDraftNames::spoken(draft));
    TLAccessible::setWrites(saveButton_);
    connect(saveButton_, &QPushButton::clicked, this, &EditDraftSheet::save);
    addFooterButton(saveButton_);
    connect(editor_, &QPlainTextEdit::textChanged, this, &EditDraftSheet::sync);
    sync();
}

void EditDraftSheet::showEvent(QShowEvent *event)
{
    if (!filled_) {
        filled_ = true;
        // A text far longer than the field holds is laid out beside the scroll bar it is read
        // with, not laid out once more when the bar comes.
        const QFontMetrics metrics(editor_->font());
        const QSize room = editor_->viewport()->size();
        const qsizetype lines = room.height() / std::max(1, metrics.lineSpacing()) + 1;
        const qsizetype holds
            = lines * (room.width() / std::max(1, metrics.averageCharWidth()) + 1);
        const bool overflows
            = draft_.body.size() > 4 * holds || draft_.body.count(u'\n') > 2 * lines;
        if (overflows)
            editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        tlFillField(editor_, draft_.body);
        if (overflows)
            editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    TLSheet::showEvent(event);
}

EditDraftSheet *EditDraftSheet::present(
    const PendingDraft &draft, std::function<void(QString)> onSave, QWidget *parent)
{
    auto *sheet = new EditDraftSheet(draft, std::move(onSave), parent);
    sheet->TLSheet::present();
    return sheet;
}

qsizetype EditDraftSheet::characterCount() const
{
    return Graphemes::count(tlFieldText(editor_).trimmed());
}

bool EditDraftSheet::canSave() const
{
    const QString trimmed = tlFieldText(editor_).trimmed();
    return !trimmed.isEmpty() && trimmed != draft_.body.trimmed();
}

void EditDraftSheet::sync()
{
    counter_->setText(ThreadText::tr("%1 characters").arg(characterCount()));
    saveButton_->setEnabled(canSave());
}

void EditDraftSheet::save()
{
    if (!canSave())
        return;
    const QPointer<EditDraftSheet> self(this);
    if (onSave_)
        onSave_(tlFieldText(editor_));
    if (self)
        accept();
}

} // namespace tolvane
