#pragma once

// The vault screen's state: the workspace's bounty credit with its balances per chain and the
// deposit addresses, the standing auto-funding rule, card top-up pages, and USDC deposits
// started per network and claimed by transaction hash. Failures are kept with their kind; the
// screen words them.

#include "client/market/autofund.h"
#include "client/market/bounties.h"
#include "client/transport/api_error.h"
#include "core/async/work.h"
#include "core/stores/call_result.h"
#include "core/stores/store_support.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <variant>

namespace tolvane {

class APIClient;

// What a deposit claim's reply says: whether it was credited and, when the reply names a
// readable amount (a JSON number or a numeric text), how much.
struct ClaimOutcome {
    bool credited = false;
    std::optional<double> amountUsd;
    // Not credited, in answer to a claim of a transfer an earlier claim of which got no answer:
    // the service credits a transfer once, so that claim may have credited it. The balance of
    // the claim's network as read after this answer, where that read answered and shows it.
    bool earlierUnanswered = false;
    std::optional<double> balanceUsd;

    static ClaimOutcome from(const JSONValue &reply);
    bool operator==(const ClaimOutcome &) const = default;
};

class VaultStore : public QObject {
    Q_OBJECT

public:
    // How a page gets a fresh store of its workspace, a child of `parent`.
    using Factory = std::function<VaultStore *(QObject *parent)>;

    // The service answered the card top-up with a page that is not a web address.
    struct UnusablePage {
        bool operator==(const UnusablePage &) const = default;
    };
    // Why no payment page opened: the service's failure, or the page it gave.
    using TopUpFailure = std::variant<APIError, UnusablePage>;
    // What a claim came to: the service's answer, or its failure (with what the credit read
    // again showed, when its outcome was unknown).
    using ClaimResult = std::variant<ClaimOutcome, stores::WriteFailure>;

    explicit VaultStore(APIClient &client, QObject *parent = nullptr);

    const std::optional<BountyCredit> &credit() const { return credit_; }
    const std::optional<DepositInfo> &deposit() const { return deposit_; }
    const QMap<QString, StartedDeposit> &intents() const { return intents_; }
    // A deposit is being started, and the failure of the last start (with what the credit read
    // again showed, when its outcome was unknown).
    bool isStarting() const { return isStarting_; }
    const std::optional<stores::WriteFailure> &startError() const { return startError_; }
    // What the last claim came to, the network it claimed on (its words belong to that
    // network's form, not to another chosen since), and whether one is being checked.
    const std::optional<ClaimResult> &claimResult() const { return claimResult_; }
    const QString &claimNetwork() const { return claimNetwork_; }
    bool isClaiming() const { return isClaiming_; }
    const std::optional<AutoFundConfig> &autoFund() const { return autoFund_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString> &deniedReason() const { return deniedReason_; }
    // A card payment page is being asked for.
    bool isToppingUp() const { return isToppingUp_; }
    // The failures of the last payment-page request and of the last auto-fund read.
    const std::optional<TopUpFailure> &topUpError() const { return topUpError_; }
    const std::optional<APIError> &autoFundError() const { return autoFundError_; }
    // The last load's failure (a refusal is `deniedReason` instead).
    const std::optional<APIError> &error() const { return error_; }
    void setError(std::optional<APIError> error);

    // The credit (with deposit details, or without them when those are refused), then the
    // auto-funding rule. When loads overlap, only the one started last publishes.
    QCoro::Task<> load();
    // The card payment page, only when it is a web address. One at a time: while one is asked
    // for, another sends nothing and gives no page (two presses open one checkout).
    QCoro::Task<std::optional<QUrl>> topUpLink(double amountUsd);
    // One start at a time and one claim at a time: while one runs, another sends nothing and
    // answers `alreadyRunning`.
    QCoro::Task<CallResult> startDeposit(QString network, double amountUsd);
    void forgetDeposit(const QString &network);
    // `done` when the service answered (credited or not yet confirmed: see `claimResult`).
    QCoro::Task<CallResult> claimDeposit(QString network, QString txHash);

Q_SIGNALS:
    void changed();

private:
    // Loads; true only when this load read the credit and no newer load overtook it.
    QCoro::Task<bool> reread();
    // The load; true when this run read the credit and published all it read.
    QCoro::Task<bool> loadCredit();
    APIClient &client_;
    std::optional<BountyCredit> credit_;
    std::optional<DepositInfo> deposit_;
    QMap<QString, StartedDeposit> intents_;
    bool isStarting_ = false;
    std::optional<stores::WriteFailure> startError_;
    std::optional<ClaimResult> claimResult_;
    QString claimNetwork_;
    bool isClaiming_ = false;
    std::optional<AutoFundConfig> autoFund_;
    bool isLoading_ = false;
    std::optional<QString> deniedReason_;
    bool isToppingUp_ = false;
    std::optional<TopUpFailure> topUpError_;
    std::optional<APIError> autoFundError_;
    std::optional<APIError> error_;
    async::Generation loads_;
    // The claims sent and never answered, each by the network and hash it sent, until a claim of
    // that transfer is answered credited.
    QSet<QString> claimsInDoubt_;
};

} // namespace tolvane
