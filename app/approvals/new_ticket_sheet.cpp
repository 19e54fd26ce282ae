#include "app/approvals/new_ticket_sheet.h"

#include "app/approvals/approvals_style.h"
#include "app/approvals/approvals_text.h"
#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/field_text.h"
#include "app/design/font.h"
#include "app/design/form_field.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/metrics.h"
#include "app/design/pane_states.h"
#include "app/design/sheet.h"
#include "app/design/style.h"
#include "app/design/symbol_view.h"
#include "app/design/write_error.h"
#include "app/design/write_state.h"
#include "app/shell/app_router.h"
#include "core/services/format.h"
#include "core/stores/inbox_store.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

namespace {

// A one-line field in the design's one field well; `field` is its editor.
TLTextInput *sheetInput(const QString &name, const QString &placeholder, QLineEdit *&field)
{
    auto *input = new TLTextInput(placeholder);
    field = input->edit();
    field->setObjectName(name);
    return input;
}

TLLabel *sheetFieldLabel(const QString &text)
{
    return new TLLabel(text, TLFont::of(ApprovalsStyle::fieldLabel), TL::textSecondary);
}

// `control` under its label; the field `named` (the control or the one in its well) is called
// by the label's text.
QWidget *sheetLabelled(const QString &label, QWidget *control, QWidget *named)
{
    named->setAccessibleName(label);
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ApprovalsStyle::fieldLabelGap);
    TLLabel *caption = sheetFieldLabel(label);
    caption->setBuddy(control);
    column->addWidget(caption);
    column->addWidget(control);
    return block;
}

} // namespace

NewTicketSheet::NewTicketSheet(InboxStore &inbox, AppRouter &router, QWidget *parent)
    : TLSheet(ApprovalsText::tr("New ticket"), parent),
      inbox_(&inbox),
      router_(router),
      writes_(new WriteState(this))
{
    setObjectName(QStringLiteral("newTicketSheet"));
    deleteOnceClosed();
    setHeader("square.and.pencil"_sym,
        ApprovalsText::tr(
            "Start a conversation with a customer. Your first message is emailed to them."));

    auto *content = new QWidget;
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(ApprovalsStyle::sheetFormInsets);
    form->setSpacing(TLSpace::gapY::lg);
    form->addWidget(new Eyebrow(ApprovalsText::tr("Customer")));
    auto *customer = new QHBoxLayout;
    customer->setSpacing(TLSpace::gapX::lg);
    TLTextInput *email
        = sheetInput(QStringLiteral("email"), QStringLiteral("jane@example.com"), email_);
    TLTextInput *name = sheetInput(QStringLiteral("name"), QStringLiteral("Jane Cooper"), name_);
    QWidget *emailBlock = sheetLabelled(ApprovalsText::tr("Email"), email, email_);
    emailHint_ = new TLLabel(ApprovalsText::tr("Write the whole address, with its @."),
        TLFont::of(ApprovalsStyle::fieldHint), TL::textSecondary);
    emailHint_->setObjectName(QStringLiteral("emailHint"));
    emailHint_->setWordWrap(true);
    emailHint_->hide();
    emailBlock->layout()->addWidget(emailHint_);
    customer->addWidget(emailBlock, 1, Qt::AlignTop);
    customer->addWidget(
        sheetLabelled(ApprovalsText::tr("Name (optional)"), name, name_), 1, Qt::AlignTop);
    form->addLayout(customer);
    form->addSpacing(ApprovalsStyle::sheetGroupGap);
    form->addWidget(new Eyebrow(ApprovalsText::tr("Ticket")));
    auto *ticket = new QHBoxLayout;
    ticket->setSpacing(TLSpace::gapX::lg);
    TLTextInput *subject
        = sheetInput(QStringLiteral("subject"), ApprovalsText::tr("Where is my order?"), subject_);
    ticket->addWidget(
        sheetLabelled(ApprovalsText::tr("Subject"), subject, subject_), 1, Qt::AlignTop);
    priority_ = new QComboBox;
    priority_->setObjectName(QStringLiteral("priority"));
    // As tall as the sheet's other fields, or taller where the text size needs it.
    priority_->setMinimumHeight(TLControl::heightLarge);
    priority_->setSizePolicy(priority_->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    for (const QString &value : NewTicketInput::priorities())
        priority_->addItem(Format::priority(value), value);
    priority_->setCurrentIndex(int(NewTicketInput::priorities().indexOf(QStringLiteral("normal"))));
    auto *priorityBlock = sheetLabelled(ApprovalsText::tr("Priority"), priority_, priority_);
    priorityBlock->setFixedWidth(ApprovalsStyle::priorityWidth);
    ticket->addWidget(priorityBlock, 0, Qt::AlignTop);
    form->addLayout(ticket);

    auto *bodyWell = new TLTextArea(ApprovalsStyle::messageMinHeight);
    body_ = bodyWell->editor();
    body_->setObjectName(QStringLiteral("firstMessage"));
    auto *message = sheetLabelled(ApprovalsText::tr("First message (optional)"), bodyWell, body_);
    form->addWidget(message, 1);

    errorRow_ = new QWidget;
    errorRow_->setObjectName(QStringLiteral("createError"));
    auto *errorLayout = new QHBoxLayout(errorRow_);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(TLSpace::gapX::sm);
    errorLayout->addWidget(
        new TLSymbolView("exclamationmark.circle"_sym, 13.5, TL::dangerText), 0, Qt::AlignTop);
    errorText_ = new TLLabel(QString(), TLFont::callout(), TL::dangerText);
    errorText_->setObjectName(QStringLiteral("createErrorText"));
    errorText_->setWordWrap(true);
    errorLayout->addWidget(errorText_, 1);
    errorRow_->hide();
    form->addWidget(errorRow_);
    setBody(content);

    setFooter(Footer::band);
    cancel_ = addCancel(ApprovalsText::tr("Cancel"), QStringLiteral("cancel"));
    create_ = new TLButton(QString(), {TLButtonStyle::Kind::primary});
    create_->setObjectName(QStringLiteral("create"));
    addFooterButton(create_);
    setDefaultButton(create_);
    TLKeyboard::setAsksRule(create_);

    connect(create_, &QAbstractButton::clicked, this, [this] {
        if (TLKeyboard::decide(create_))
            create();
    });
    for (QLineEdit *edit : {email_, subject_})
        connect(edit, &QLineEdit::textChanged, this, &NewTicketSheet::syncCreate);
    // Closing the sheet by any means lowers the router's flag that presents it.
    connect(this, &QDialog::finished, this, [this] { router_.setShowNewTicket(false); });
    followWrites(writes_);
    connect(this, &TLSheet::busyChanged, this, &NewTicketSheet::syncCreate);
    connect(writes_, &WriteState::errorChanged, this, &NewTicketSheet::syncError);
    syncCreate();
    email_->setFocus();
    setInitialFocus(email_);
    // Never smaller than the form needs: a larger text size makes it taller.
    setMinimumSize(minimumSizeHint().expandedTo(ApprovalsStyle::sheetMinimumSize));
    resize(sizeHint().expandedTo(ApprovalsStyle::sheetSize));
}

NewTicketInput NewTicketSheet::input() const
{
    return NewTicketInput{subject_->text(), email_->text(), name_->text(), tlFieldText(body_),
        priority_->currentData().toString()};
}

void NewTicketSheet::create()
{
    const NewTicketInput typed = input();
    if (!typed.canCreate(isBusy()))
        return;
    WriteState::Step step = [inbox = inbox_, router = QPointer<AppRouter>(&router_), typed](
                                stores::Tell told) { return run(inbox, router, typed, told); };
    // Made, it closes; the creation and the router's turn to it run on after the sheet went.
    WriteState::Work then = [sheet = QPointer<NewTicketSheet>(this)]() -> QCoro::Task<> {
        if (sheet)
            sheet->accept();
        co_return;
    };
    tl::launch(this)(writes_->run(std::move(step), std::move(then)), "ticket creation");
}

QCoro::Task<std::optional<stores::WriteFailure>> NewTicketSheet::run(
    QPointer<InboxStore> inbox, QPointer<AppRouter> router, NewTicketInput input, stores::Tell told)
{
    if (!inbox)
        co_return std::nullopt;
    // Made before the co_await: g++ 12 mishandles temporaries with destructors inside one.
    QCoro::Task<InboxStore::Created> creating = inbox->createTicket(input.subject, input.email,
        input.customerName(), input.firstMessage(), input.priority, std::move(told));
    const InboxStore::Created created = co_await std::move(creating);
    // What was typed stays, beside what became of it.
    if (!created.made())
        co_return created.failure;
    // The ticket exists now, as the service said or as the read showed: the router takes it even
    // when the sheet was closed.
    if (router) {
        const qint64 id = created.value ? created.value->ticketId : created.record->id;
        router->go([id](AppRouter &to) { to.openTicket(id); });
    }
    co_return std::nullopt;
}

void NewTicketSheet::syncError()
{
    const std::optional<APIError> &error = writes_->error();
    if (!error) {
        error_.reset();
        errorRow_->hide();
        return;
    }
    // At the deadline nothing was read yet: the words say no more than that it may exist.
    const QString said = writes_->interim()
        ? ApprovalsCopy::newTicketUnanswered()
        : ApprovalsCopy::newTicketFailure({*error, writes_->unsure()});
    error_ = said;
    errorText_->setText(said);
    errorRow_->show();
    TLAccessible::announce(errorRow_, said);
    // Create is offered again once the read after an unknown outcome concluded, not at the
    // write's deadline.
    offerAgain(create_, errorRow_, writes_->unsure().has_value() && !writes_->interim());
}

void NewTicketSheet::syncCreate()
{
    create_->setText(
        isBusy() ? ApprovalsText::tr("Creating…") : ApprovalsText::tr("Create ticket"));
    create_->setEnabled(input().canCreate(isBusy()));
    const bool hint = input().needsEmailHint();
    if (hint == emailHint_->isHidden()) {
        emailHint_->setVisible(hint);
        // The hint's line is more than the form had: the sheet grows rather than cut it.
        if (hint && layout()) {
            const int least = layout()->hasHeightForWidth()
                ? layout()->totalMinimumHeightForWidth(width())
                : layout()->totalMinimumSize().height();
            setMinimumHeight(std::max(minimumHeight(), least));
        }
    }
}

} // namespace tolvane
