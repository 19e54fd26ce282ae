#pragma once

// One ticket's bounty: the workspace's bounty credit, the bounty the ticket carries, funding it
// on a network whose credit covers the amount, and withdrawing it.

#include "client/json/json_value.h"
#include "client/market/bounties.h"
#include "client/transport/api_error.h"
#include "core/async/work.h"
#include "core/stores/call_result.h"
#include "core/stores/store_support.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tolvane {

class APIClient;

// A bounty as the service reports it, read leniently from whatever shape it sends.
struct TicketBounty {
    std::optional<qint64> bountyId; // needed to withdraw it
    std::optional<double> amountUsd;
    std::optional<QString> network;
    std::optional<QString> status;

    // An object, or an array read through its first element; none for any other value. Ids and
    // amounts come from JSON numbers or numeric texts; an id that is not finite or lies outside
    // the 64-bit range is unreadable, and so is an amount that is not finite.
    static std::optional<TicketBounty> from(const JSONValue &value);

    bool operator==(const TicketBounty &) const = default;
};

class BountyStore : public QObject {
    Q_OBJECT

public:
    BountyStore(APIClient &client, qint64 ticketId, QObject *parent = nullptr);

    const std::optional<BountyCredit> &credit() const { return credit_; }
    const std::optional<TicketBounty> &bounty() const { return bounty_; }
    // True while a fund or withdraw runs.
    bool isBusy() const { return isBusy_; }
    // The writes whose failure `error` may be.
    enum class Write { fund, withdrawal };
    // The last fund's or withdrawal's failure, with its kind: the fund sheet words a fund's, the
    // banner a withdrawal's (`failedWrite`).
    const std::optional<APIError> &error() const { return error_; }
    // With `error`, for a fund or withdrawal whose outcome was unknown: what the badge read again
    // showed (store_support.h).
    const std::optional<stores::Unsure> &unsure() const { return unsure_; }
    // Which write `error` is the failure of; none while there is none. A withdrawal's is about
    // the bounty it sent: it goes once the ticket no longer shows that bounty.
    std::optional<Write> failedWrite() const
    {
        return error_ ? std::optional(failedWrite_) : std::nullopt;
    }
    void setError(std::optional<APIError> error, Write of = Write::fund);

    // The networks whose balance covers the amount, highest balance first (ties keep the
    // credit's order).
    QList<NetworkBalance> payable(double amountUsd) const;

    // The credit, then the ticket's bounty; failures clear the value concerned, silently.
    QCoro::Task<> load();
    QCoro::Task<> refreshBadge();
    // One fund or withdraw at a time: while either runs, another sends nothing and answers
    // `alreadyRunning`. Both go through the stores' one write step: one whose outcome is unknown
    // reads the badge again, and a press while that is in doubt reads first. `done` when the
    // service attached the bounty, or the badge read again shows it.
    QCoro::Task<CallResult> fund(double amountUsd, QString network, QString acceptance);
    // A withdrawn bounty stays withdrawn: badge reads started before the withdrawal answered are
    // dropped. `failed` also when there is no bounty with an id to withdraw.
    QCoro::Task<CallResult> withdraw();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> reloadCredit();
    // Reads the badge; true when the read answered. A failed read shows no bounty, except one
    // that `keeps` the bounty held: a withdrawal's, where a bounty gone from view would read as
    // withdrawn.
    QCoro::Task<bool> readBadge(bool keeps = false);
    // The end of `write`, kept as its screen words it.
    void setFailure(Write write, std::optional<stores::WriteFailure> failure);
    void setBounty(std::optional<TicketBounty> bounty);
    void setBusy(bool busy);

    APIClient &client_;
    const qint64 ticketId_;
    std::optional<BountyCredit> credit_;
    std::optional<TicketBounty> bounty_;
    bool isBusy_ = false;
    std::optional<APIError> error_;
    std::optional<stores::Unsure> unsure_;
    Write failedWrite_ = Write::fund;
    qint64 withdrawing_ = 0; // the bounty id the last withdrawal sent
    // Funds and withdrawals left in doubt, each by what it sent: the bounty the ticket carried
    // before it went.
    stores::Doubts<std::optional<TicketBounty>> fundDoubts_;
    stores::Doubts<std::optional<TicketBounty>> withdrawDoubts_;
    // Only the newest read of each kind may publish: an older answer arriving late is stale.
    async::Generation creditReads_;
    async::Generation badgeReads_;
};

} // namespace tolvane
