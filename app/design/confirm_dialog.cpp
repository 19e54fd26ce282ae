#include "app/design/confirm_dialog.h"

#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

// Wide enough for a two-line explanation, narrow enough to read as a question.
constexpr int confirmWidth = 400;

} // namespace

TLConfirmDialog::TLConfirmDialog(const Texts &texts, Role role, QWidget *parent)
    : QDialog(parent), role_(role)
{
    setWindowTitle(texts.question);
    setAccessibleName(texts.question);
    setAccessibleDescription(texts.detail);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(TLInsets::sheet);
    column->setSpacing(TLSpace::gapY::sm);
    column->setSizeConstraint(QLayout::SetFixedSize);

    question_ = new TLLabel(texts.question, TLFont::of(TLText::dialogTitle), TL::textPrimary);
    question_->setObjectName(QStringLiteral("confirmQuestion"));
    question_->setWordWrap(true);
    question_->setFixedWidth(confirmWidth - TLInsets::sheet.left() - TLInsets::sheet.right());
    column->addWidget(question_);

    detail_ = new TLLabel(texts.detail, TLFont::of(TLText::body), TL::textSecondary);
    detail_->setObjectName(QStringLiteral("confirmDetail"));
    detail_->setWordWrap(true);
    detail_->setFixedWidth(question_->width());
    detail_->setVisible(!texts.detail.isEmpty());
    column->addWidget(detail_);

    column->addSpacing(TLSpace::gapY::md);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(TLSpace::gapX::sm);
    buttons->addStretch(1);
    cancel_ = new TLButton(texts.cancel, {TLButtonStyle::Kind::secondary});
    cancel_->setObjectName(QStringLiteral("confirmCancel"));
    confirm_ = new TLButton(texts.confirm,
        {role == Role::destructive ? TLButtonStyle::Kind::reject : TLButtonStyle::Kind::primary});
    confirm_->setObjectName(QStringLiteral("confirmChoice"));
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    column->addLayout(buttons);

    // Cancel is what Return does; the choice takes a deliberate press.
    confirm_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    cancel_->setDefault(true);
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QAbstractButton::clicked, this, [this] {
        emit confirmed();
        accept();
    });
}

TLConfirmDialog *TLConfirmDialog::ask(QWidget *parent, const Texts &texts, Role role)
{
    auto *dialog = new TLConfirmDialog(texts, role, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    return dialog;
}

QString TLConfirmDialog::question() const
{
    return question_->text();
}

QString TLConfirmDialog::detail() const
{
    return detail_->text();
}

QSize TLConfirmDialog::sizeHint() const
{
    return QDialog::sizeHint().expandedTo(QSize(confirmWidth, 0));
}

void TLConfirmDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), TL::paneBackground.resolve(this));
}

void TLConfirmDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    cancel_->setFocus(Qt::OtherFocusReason);
}

} // namespace tolvane
