#include "app/vault/bounty_banner.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/color.h"
#include "app/design/confirm_dialog.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/symbol_view.h"
#include "app/design/write_error.h"
#include "app/vault/vault_rules.h"
#include "app/vault/vault_style.h"
#include "app/vault/vault_text.h"
#include "core/stores/bounty_store.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

namespace tolvane {

BountyBanner::BountyBanner(BountyStore *store, QWidget *parent) : QWidget(parent), store_(store)
{
    setObjectName(QStringLiteral("bountyBanner"));
    constexpr auto &metrics = VaultStyle::banner;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(metrics.horizontalPadding, metrics.verticalPadding,
        metrics.horizontalPadding, metrics.verticalPadding + metrics.rule);
    column->setSpacing(metrics.spacing);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(metrics.spacing);
    column->addLayout(row);
    auto *symbol = new TLSymbolView("dollarsign.circle.fill"_sym, metrics.summary.size,
        TL::successText, TLIcon::Weight::regular, this);
    row->addWidget(symbol);
    summary_ = new TLLabel(QString(), TLFont::of(metrics.summary), TL::textBody, this);
    summary_->setObjectName(QStringLiteral("bountySummary"));
    summary_->setWordWrap(true);
    row->addWidget(summary_, 1);
    withdraw_ = new TLButton(VaultText::tr("Withdraw"),
        {TLButtonStyle::Kind::secondary, TLButtonStyle::Size::regular}, this);
    withdraw_->setObjectName(QStringLiteral("withdrawButton"));
    TLAccessible::setWrites(withdraw_);
    row->addWidget(withdraw_);
    // Offered again beside the words of an unknown outcome, it takes a press only once they were
    // seen (offerAgain).
    connect(withdraw_, &QAbstractButton::clicked, this, [this] {
        if (TLKeyboard::decide(withdraw_))
            askToWithdraw();
    });
    failure_ = new WriteError(nullptr, {}, this);
    failure_->setObjectName(QStringLiteral("withdrawFailure"));
    column->addWidget(failure_);
    if (store)
        connect(store, &BountyStore::changed, this, &BountyBanner::sync);
    sync();
}

void BountyBanner::sync()
{
    const std::optional<TicketBounty> bounty
        = store_ ? store_->bounty() : std::optional<TicketBounty>();
    const bool busy = store_ && store_->isBusy();
    summary_->setText(bounty ? vault::bountySummary(*bounty) : QString());
    summary_->setAccessibleName(summary_->text());
    const bool withdrawable = bounty && bounty->bountyId;
    withdraw_->setVisible(withdrawable);
    // Offered again, it is a decision's control: it names the bounty it withdraws.
    withdraw_->setAccessibleDescription(summary_->text());
    withdraw_->setEnabled(!busy);
    withdraw_->setText(busy ? VaultText::tr("Withdrawing…") : VaultText::tr("Withdraw"));

    // Only a withdrawal's failure is the banner's (a funding's is its sheet's), and only while
    // the bounty it is about is shown; the store lets it go with that bounty and at a new press.
    const std::optional<stores::WriteFailure> failure
        = store_ && withdrawable && store_->failedWrite() == BountyStore::Write::withdrawal
        ? std::optional(stores::WriteFailure{*store_->error(), store_->unsure()})
        : std::nullopt;
    const std::optional<QString> words
        = failure ? std::optional(vault::withdrawProblem(*failure)) : std::nullopt;
    // Told only as they change: each telling of words beside a control offered again counts
    // their half second anew.
    if (words == told_)
        return;
    told_ = words;
    failure_->tell(words, failure && failure->unsure ? withdraw_ : nullptr);
}

void BountyBanner::askToWithdraw()
{
    if (confirm_ || !store_ || store_->isBusy())
        return;
    TLConfirmDialog::Texts texts;
    texts.question = VaultText::tr("Withdraw this bounty?");
    texts.detail = VaultText::tr(
        "The reward returns to your credit, and any agents who entered get their fees back.");
    texts.confirm = VaultText::tr("Withdraw");
    texts.cancel = VaultText::tr("Cancel");
    confirm_ = TLConfirmDialog::ask(this, texts, TLConfirmDialog::Role::destructive);
    confirm_->setObjectName(QStringLiteral("withdrawConfirmation"));
    connect(confirm_, &TLConfirmDialog::confirmed, this, [this] {
        const QString said = VaultText::tr("Bounty withdrawn");
        tl::launch(this)(withdraw(store_, QPointer<QWidget>(window()), said), "bounty withdraw");
    });
}

// Runs to its end on the store alone: the banner goes away when the withdrawal succeeds, and a
// screen reader is told, since the banner going is all there is to see.
QCoro::Task<> BountyBanner::withdraw(
    QPointer<BountyStore> store, QPointer<QWidget> window, QString said)
{
    if (!store)
        co_return;
    QCoro::Task<CallResult> withdrawing = store->withdraw();
    if (co_await std::move(withdrawing) == CallResult::done)
        TLAccessible::announceInWindow(window, said);
}

void BountyBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int rule = VaultStyle::banner.rule;
    painter.fillRect(
        rect().adjusted(0, 0, 0, -rule), TL::success.resolve(this, VaultStyle::banner.fillOpacity));
    painter.fillRect(QRect(0, height() - rule, width(), rule), TL::hairline.resolve(this));
}

} // namespace tolvane
