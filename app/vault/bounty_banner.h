#pragma once

// The strip at the top of a conversation that says the ticket carries a bounty: its amount,
// network and status, and "Withdraw" after a confirmation. It shows the store's bounty and follows
// it; the conversation shows it only while the store has one. A bounty without an id (the
// provisional one shown after funding until the service names it) cannot be withdrawn here. A
// withdrawal that fails is worded under the row, beside Withdraw, and said once: a refusal, an
// outcome left unknown (Withdraw offered again beside those words) or a press that sent nothing.

#include "app/design/confirm_dialog.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tolvane {

class BountyStore;
class TLButton;
class TLLabel;
class WriteError;

class BountyBanner : public QWidget {
    Q_OBJECT
public:
    explicit BountyBanner(BountyStore *store, QWidget *parent = nullptr);

    TLLabel *summaryLabel() const { return summary_; }
    TLButton *withdrawButton() const { return withdraw_; }
    // The words of the last withdrawal's failure, hidden while there are none.
    WriteError *failureLine() const { return failure_; }
    // The withdraw confirmation while it is open.
    TLConfirmDialog *confirmation() const { return confirm_; }

    // Opens the withdraw confirmation (the button's action).
    void askToWithdraw();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    // `said` is spoken in `window` once the bounty is gone.
    static QCoro::Task<> withdraw(
        QPointer<BountyStore> store, QPointer<QWidget> window, QString said);

    QPointer<BountyStore> store_;
    TLLabel *summary_;
    TLButton *withdraw_;
    WriteError *failure_;
    std::optional<QString> told_; // the words `failure_` was told last
    QPointer<TLConfirmDialog> confirm_;
};

} // namespace tolvane
