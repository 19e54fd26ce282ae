#include "app/design/confirm_dialog.h"

#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/texts.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

// Wide enough for a two-line explanation, narrow enough to read as a question.
constexpr int confirmWidth = 400;

} // namespace

TLConfirmDialog::TLConfirmDialog(const Texts &texts, Role role, QWidget *parent)
    : TLSheet(texts.question, parent), role_(role)
{
    // The title bar names the choice: a long question ("Spend 10.00 USDC of Base credit on this
    // ticket?") would be cut there; the question itself wraps in the dialog and names it aloud.
    // The detail is read as the dialog's text, from its label: given as the dialog's description
    // too, it would be read twice.
    setWindowTitle(texts.confirm);
    setAccessibleName(texts.question);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    const QMargins insets = TLInsets::sheet;
    column->setContentsMargins(insets.left(), insets.top(), insets.right(), 0);
    column->setSpacing(TLSpace::gapY::sm);

    question_ = new TLLabel(texts.question, TLFont::of(TLText::dialogTitle), TL::textPrimary);
    question_->setObjectName(QStringLiteral("confirmQuestion"));
    question_->setWordWrap(true);
    // A question may name a record by an unbroken run (an address, a key): it breaks inside it
    // rather than run past the dialog's edge.
    question_->setBreaksWords(true);
    question_->setFixedWidth(confirmWidth - insets.left() - insets.right());
    column->addWidget(question_);

    detail_ = new TLLabel(texts.detail, TLFont::of(TLText::body), TL::textSecondary);
    detail_->setObjectName(QStringLiteral("confirmDetail"));
    detail_->setWordWrap(true);
    detail_->setFixedWidth(question_->width());
    detail_->setVisible(!texts.detail.isEmpty());
    column->addWidget(detail_);
    setBody(body);

    setFooterInsets(
        {insets.left(), TLSpace::gapY::sm + TLSpace::gapY::md, insets.right(), insets.bottom()});
    cancel_ = addCancel(texts.cancel, QStringLiteral("confirmCancel"));
    confirm_ = new TLButton(texts.confirm,
        {role == Role::destructive ? TLButtonStyle::Kind::reject : TLButtonStyle::Kind::primary});
    confirm_->setObjectName(QStringLiteral("confirmChoice"));
    addFooterButton(confirm_);
    // Cancel is what Return does; the choice takes a deliberate press.
    setDefaultButton(cancel_);
    setInitialFocus(cancel_);
    connect(confirm_, &QAbstractButton::clicked, this, [this] {
        emit confirmed();
        accept();
    });
}

TLConfirmDialog *TLConfirmDialog::ask(QWidget *parent, const Texts &texts, Role role)
{
    auto *dialog = new TLConfirmDialog(texts, role, parent);
    dialog->present();
    return dialog;
}

void TLConfirmDialog::quitAsking(
    const std::function<void()> &quit, QWidget *window, const QString &loses)
{
    static QPointer<TLConfirmDialog> asking;
    if (asking) {
        asking->activateWindow();
        asking->raise();
        return;
    }
    TLSheet *holding = TLSheet::holdingTypedWords();
    if (!holding && loses.isEmpty()) {
        quit();
        return;
    }
    QWidget *over = holding;
    if (!over) {
        over = QApplication::activeWindow();
        if (!over && window) {
            TLSheet::bringForward(window);
            over = window;
        }
        // A sheet over it holds the keys: the question comes over that.
        if (QWidget *front = over ? TLSheet::frontOver(over->window()) : nullptr)
            over = front;
    }
    QStringList detail;
    if (holding)
        detail.append(DesignText::tr("What you typed in \u201C%1\u201D is not kept.")
                          .arg(holding->windowTitle()));
    if (!loses.isEmpty())
        detail.append(loses);
    asking = ask(over,
        {DesignText::tr("Quit Tolvane?"), detail.join(QLatin1Char(' ')), DesignText::tr("Quit"),
            DesignText::tr("Cancel")},
        Role::destructive);
    asking->setObjectName(QStringLiteral("quitConfirmation"));
    // Once the question has closed: quitting ends every window, the question's too.
    connect(
        asking, &TLConfirmDialog::confirmed, qApp, [quit] { QTimer::singleShot(0, qApp, quit); });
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

} // namespace tolvane
