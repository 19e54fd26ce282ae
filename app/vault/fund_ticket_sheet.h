#pragma once

// The sheet in which an administrator puts a bounty on a ticket: the reward (a preset or "Other",
// read strictly, "," as "."), the brief the competing agents get, the network whose credit pays,
// then a confirmation naming the amount and the network. The amount is rounded to cents before
// it is checked, shown and sent, so what the confirmation names is what is spent. One funding at
// a time: the store refuses a second one, and the sheet closes only on a funding that went
// through. A failure keeps the sheet open with everything as typed. Once the ticket is read as
// funded (a funding that got no answer and went through after all), the sheet says so and offers
// no funding.

#include "app/design/confirm_dialog.h"
#include "app/design/sheet.h"
#include "app/vault/vault_rules.h"

#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class QHBoxLayout;

namespace tolvane {

class AppRouter;
class BountyStore;
class ChoiceChip;
class LinkButton;
class TLButton;
class TLFlowLayout;
class TLLabel;

class FundTicketSheet : public TLSheet {
    Q_OBJECT
public:
    // `router` (optional) takes "Add credit in Vault" to the Vault section. The acceptance brief
    // is the design's labelled editor, with its help under it.
    FundTicketSheet(
        BountyStore *store, const QString &subject, AppRouter *router, QWidget *parent = nullptr);

    // A new sheet, window-modal over `parent`'s window, deleted when it closes.
    static FundTicketSheet *present(
        BountyStore *store, const QString &subject, AppRouter *router, QWidget *parent);

    const vault::FundChoice &choice() const { return choice_; }
    QList<ChoiceChip *> presetChips() const { return presets_; }
    QList<ChoiceChip *> networkChips() const { return networks_; }
    QLineEdit *otherField() const { return other_; }
    QPlainTextEdit *briefField() const { return brief_; }
    TLButton *fundButton() const { return fund_; }
    TLButton *cancelButton() const { return cancel_; }
    LinkButton *vaultLink() const { return vaultLink_; }
    TLLabel *errorLabel() const { return error_; }
    // Shown while the ticket carries a bounty.
    TLLabel *fundedLabel() const { return funded_; }
    TLConfirmDialog *confirmation() const { return confirm_; }
    // The height that shows the whole sheet at its width.
    int wantedHeight() const;

    // Fund pressed: the confirmation, unless one is open or Fund cannot be pressed.
    void askToFund();
    // "Fund the ticket": the amount worked out now, sent once.
    void fundNow();

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void choosePreset(double value);
    void chooseNetwork(const QString &network);
    void amountChanged(std::optional<double> before);
    QList<NetworkBalance> payableFor(std::optional<double> amount) const;
    void rebuildPresets();
    void rebuildNetworks();
    void sync();
    void openVault();
    // The sheet as tall as it needs, within its window's height.
    void fitHeight();
    static QCoro::Task<> fund(QPointer<FundTicketSheet> self, QPointer<BountyStore> store,
        double amount, QString network, QString acceptance);

    QPointer<BountyStore> store_;
    QPointer<AppRouter> router_;
    QString subject_;
    vault::FundChoice choice_;
    QList<double> shownPresets_;
    QList<NetworkBalance> shownNetworks_;

    TLFlowLayout *rewardGrid_;
    QList<ChoiceChip *> presets_;
    QLineEdit *other_;
    TLLabel *capNote_;
    TLLabel *otherInvalid_;
    QPlainTextEdit *brief_;
    TLLabel *noCredit_;
    QHBoxLayout *networkRow_;
    QList<ChoiceChip *> networks_;
    TLLabel *payNote_;
    QWidget *shortRow_;
    TLLabel *shortNote_;
    LinkButton *vaultLink_;
    QWidget *messages_;
    TLLabel *error_;
    TLLabel *funded_;
    TLButton *cancel_;
    TLButton *fund_;
    QPointer<TLConfirmDialog> confirm_;
};

} // namespace tolvane
