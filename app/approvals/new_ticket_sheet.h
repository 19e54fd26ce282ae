#pragma once

// The form that starts a conversation with a customer: e-mail and optional name, subject,
// priority and an optional first message, which the service e-mails to the customer. Creating
// reloads the inbox and opens the new ticket there, then closes the sheet. A window-modal dialog:
// Escape cancels, Return creates. Closing it while a creation runs does not stop the creation:
// the inbox and the router still take its result.

#include "app/approvals/approvals_copy.h"
#include "app/design/sheet.h"
#include "core/stores/store_support.h"

#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace tolvane {

class AppRouter;
class InboxStore;
class TLButton;
class TLLabel;
class WriteState;

class NewTicketSheet : public TLSheet {
    Q_OBJECT
public:
    // `router` outlives the sheet; the inbox store may go first. Deleted when closed.
    NewTicketSheet(InboxStore &inbox, AppRouter &router, QWidget *parent = nullptr);

    NewTicketInput input() const;
    const std::optional<QString> &error() const { return error_; }

    QLineEdit *emailField() const { return email_; }
    QLineEdit *nameField() const { return name_; }
    QLineEdit *subjectField() const { return subject_; }
    QComboBox *priorityPicker() const { return priority_; }
    QPlainTextEdit *messageEditor() const { return body_; }
    TLButton *createButton() const { return create_; }
    TLButton *cancelButton() const { return cancel_; }
    TLLabel *errorLine() const { return errorText_; }
    // The rule an e-mail without "@" breaks, under the field; hidden otherwise.
    TLLabel *emailHint() const { return emailHint_; }

    // What the create button does.
    void create();

private:
    // Runs on after the sheet has gone, and touches no sheet: the failure, when not made.
    static QCoro::Task<std::optional<stores::WriteFailure>> run(QPointer<InboxStore> inbox,
        QPointer<AppRouter> router, NewTicketInput input, stores::Tell told);
    // The creation's failure, the words of an unknown outcome as soon as its deadline passed.
    void syncError();
    void syncCreate();

    QPointer<InboxStore> inbox_;
    AppRouter &router_;
    WriteState *writes_;
    std::optional<QString> error_;

    QLineEdit *email_;
    QLineEdit *name_;
    QLineEdit *subject_;
    QComboBox *priority_;
    QPlainTextEdit *body_;
    QWidget *errorRow_;
    TLLabel *emailHint_;
    TLLabel *errorText_;
    TLButton *cancel_;
    TLButton *create_;
};

} // namespace tolvane
