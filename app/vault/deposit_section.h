#pragma once

// The "Send USDC" way of adding credit, in three steps: choose the network, start a deposit for an
// exact amount, then claim it with the transaction hash. The section is drawn from the vault store
// and made again with the page on every change; what the member chose and typed lives in the
// page's `DepositEntry`, and the page starts and claims.

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class QVBoxLayout;

namespace tolvane {

class VaultStore;

// What the member chose and typed in the deposit section, kept by the page across redraws.
struct DepositEntry {
    QString network; // the network to send on; empty until chosen
    QString usd;     // the amount to start a deposit for, as typed
    QString hash;    // the transaction hash to claim, as typed
};

class DepositSection : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> start;  // start a deposit for the entry's network and amount
        std::function<void()> claim;  // claim the entry's hash on its network
        std::function<void()> redraw; // the entry changed what the section shows
        std::function<void(const QString &slug)> openHelp; // a network's deposit guide
    };

    // `store` holds a deposit offer; `store` and `entry` outlive the section.
    DepositSection(
        VaultStore &store, DepositEntry &entry, Actions actions, QWidget *parent = nullptr);

private:
    void build(QVBoxLayout *stack);
    void start();
    void claim();

    VaultStore &store_;
    DepositEntry &entry_;
    Actions actions_;
};

} // namespace tolvane
