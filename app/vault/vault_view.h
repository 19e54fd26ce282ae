#pragma once

// The Vault section: the workspace's bounty credit (balance, the door line, the split by chain),
// adding credit by card or by sending USDC (admins only), and the standing order. The page makes
// its VaultStore, as its own child, the first time it comes on screen; the main view is built
// anew for every workspace, so a store and its late replies end with the page. The page's own
// state (the card amount chosen, the way of adding credit, the deposit network, amount and hash)
// lives as long as the page.
//
// The page is drawn from the store: the ready content is built again whenever the store changes,
// from the store and the page's state, and the focus goes back to the control of the same name.

#include "app/vault/deposit_section.h"
#include "core/stores/vault_store.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAbstractButton;
class QVBoxLayout;
class QLayout;

namespace tolvane {

class AppRouter;
class ChoiceChip;
class Session;

class VaultView : public QWidget {
    Q_OBJECT
public:
    enum class Method { card, usdc };
    using HelpOpener = std::function<void(const QString &slug)>;

    // `makeStore` gives the page its workspace's vault store the first time it shows;
    // `openHelp` shows a help article in the help window (the deposit guides).
    VaultView(VaultStore::Factory makeStore, Session &session, AppRouter &router,
        HelpOpener openHelp, QWidget *parent = nullptr);
    ~VaultView() override;

    // What sits above the balance: the section's introduction, made by the program.
    void setIntro(QWidget *intro);
    VaultStore *store() const { return store_; }
    Method method() const { return method_; }
    std::optional<double> chosen() const { return chosen_; }
    const QString &claimNetwork() const { return deposit_.network; }
    const QString &depositUsd() const { return deposit_.usd; }
    const QString &txHash() const { return deposit_.hash; }

public slots:
    // Loads the vault again with the same store (F5, "Try again").
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void start();
    void rebuild();
    QWidget *buildReady();
    QWidget *buildBalance();
    QWidget *buildAddCredit();
    void buildCardSection(QVBoxLayout *column);
    // Chooses the card amount in place: the chips' looks move, the buy button follows.
    void chooseAmount(double amount);
    // Opens a payment page; one the desktop would not open is said in place.
    void openPage(const QUrl &url);
    // The page said as not opened, or none.
    void showUnopened(const std::optional<QUrl> &unopened);
    void addUnopened(QVBoxLayout *stack);
    QWidget *buildStanding();

    void buy();
    void startDeposit();
    void claim();
    static QCoro::Task<> buyTask(
        QPointer<VaultView> self, QPointer<VaultStore> store, double amount);
    static QCoro::Task<> claimTask(
        QPointer<VaultView> self, QPointer<VaultStore> store, QString network, QString hash);

    VaultStore::Factory makeStore_;
    Session &session_;
    QPointer<AppRouter> router_;
    HelpOpener openHelp_;
    QPointer<VaultStore> store_;
    QPointer<QWidget> intro_;
    QVBoxLayout *column_;
    QPointer<QWidget> body_;

    std::optional<double> chosen_;
    QList<QPair<double, QPointer<ChoiceChip>>> amountChips_;
    QPointer<QAbstractButton> buyButton_;
    // A payment page the desktop would not open: said in place with the link to copy.
    std::optional<QUrl> unopened_;
    Method method_ = Method::card;
    DepositEntry deposit_;
};

} // namespace tolvane
