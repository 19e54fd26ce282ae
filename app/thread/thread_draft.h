#pragma once

// A pending draft inside a ticket's conversation, and the two sheets that decide on a draft:
// `RejectSheet` asks for an optional reason, `EditDraftSheet` edits the text. None of them calls
// the service: each hands the decision to its caller, and the sheets close at once instead of
// waiting for the store call that follows. Neither sheet answers Return, so typing in a field
// never decides anything. `ThreadDraft::forStore` is the conversation's wiring
// of those decisions to its `ThreadStore`; the approval queue follows the store, not the card.

#include "app/design/sheet.h"
#include "client/conversation/tickets.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;

namespace tolvane {

class DraftCard;
class TLButton;
class TLLabel;
class ThreadStore;

class ThreadDraft : public QWidget {
    Q_OBJECT
public:
    ThreadDraft(const PendingDraft &draft, std::function<void()> approve,
        std::function<void()> reject, std::function<void()> edit, QWidget *parent = nullptr);

    // Approve at once; reject and edit through their sheets (window-modal over `parent`'s
    // window); each decision goes to `store`, and runs to its end also when the card is gone. A
    // second approve or reject of the same draft while the first runs does nothing.
    static ThreadDraft *forStore(
        const PendingDraft &draft, ThreadStore *store, QWidget *parent = nullptr);

    const PendingDraft &draft() const { return draft_; }
    DraftCard *card() const { return card_; }

private:
    PendingDraft draft_;
    DraftCard *card_;
};

class RejectSheet : public TLSheet {
    Q_OBJECT
public:
    // `onReject` receives the reason exactly as typed, or none when nothing was typed.
    RejectSheet(const PendingDraft &draft, std::function<void(std::optional<QString>)> onReject,
        QWidget *parent = nullptr);

    // A new sheet, window-modal over `parent`'s window, deleted when it closes.
    static RejectSheet *present(const PendingDraft &draft,
        std::function<void(std::optional<QString>)> onReject, QWidget *parent);

    QPlainTextEdit *reasonField() const { return reason_; }

private:
    void confirm();

    std::function<void(std::optional<QString>)> onReject_;
    QPlainTextEdit *reason_;
};

class EditDraftSheet : public TLSheet {
    Q_OBJECT
public:
    // `onSave` receives the edited text with its surrounding white space kept.
    EditDraftSheet(
        const PendingDraft &draft, std::function<void(QString)> onSave, QWidget *parent = nullptr);

    static EditDraftSheet *present(
        const PendingDraft &draft, std::function<void(QString)> onSave, QWidget *parent);

    // Characters of the text between its surrounding white space.
    qsizetype characterCount() const;
    // Something is left once trimmed, and it differs from the draft's own text trimmed.
    bool canSave() const;
    QPlainTextEdit *editor() const { return editor_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    void save();

    PendingDraft draft_;
    // The draft's text, given to the editor once it has the width it is shown at: the editor
    // lays a paragraph out whole for each width it is given, and a long one takes a while.
    bool filled_ = false;
    std::function<void(QString)> onSave_;
    QPlainTextEdit *editor_;
    TLLabel *counter_;
    TLButton *saveButton_;
};

} // namespace tolvane
