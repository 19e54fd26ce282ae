#include "core/stores/vault_store.h"

#include "client/api_client.h"
#include "core/async/outcome.h"
#include "core/services/format.h"
#include "core/stores/store_support.h"
#include "core/util/checked_number.h"

#include <QtCore/QPointer>

namespace tolvane {

namespace {

// Every property of the store tells of its changes through this one signal.
constexpr auto announceVault = &VaultStore::changed;

} // namespace

ClaimOutcome ClaimOutcome::from(const JSONValue &reply)
{
    ClaimOutcome out;
    const auto credited = reply[QStringLiteral("credited")];
    out.credited = credited && credited->boolValue() == std::optional(true);
    if (out.credited) {
        if (const auto amount = reply[QStringLiteral("amountUsd")])
            out.amountUsd = checked::number(*amount);
    }
    return out;
}

VaultStore::VaultStore(APIClient &client, QObject *parent) : QObject(parent), client_(client) { }

void VaultStore::setError(std::optional<APIError> error)
{
    async::setProperty(this, error_, std::move(error), announceVault);
}

QCoro::Task<> VaultStore::load()
{
    co_await loadCredit();
}

QCoro::Task<bool> VaultStore::loadCredit()
{
    const auto run = loads_.begin(this);
    const async::Raised loading(this, isLoading_, announceVault, !credit_.has_value(), &run);

    auto view = co_await async::attempt(client_.bounties(true));
    if (!run)
        co_return false;
    // An account that may not see the deposit details may still see the credit.
    bool withDeposit = true;
    if (!view && view.error().is<APIError::Forbidden>()) {
        withDeposit = false;
        view = co_await async::attempt(client_.bounties(false));
        if (!run)
            co_return false;
    }

    if (!view) {
        if (const auto *forbidden = view.error().as<APIError::Forbidden>()) {
            async::setProperty(
                this, deniedReason_, std::optional(forbidden->message), announceVault);
            async::setProperty(this, error_, std::nullopt, announceVault);
        } else {
            async::setProperty(this, error_, view.failedWith(), announceVault);
        }
        co_return false;
    }

    credit_ = view->credit;
    deposit_ = withDeposit ? view->deposit : std::nullopt;
    Q_EMIT changed();
    async::setProperty(this, deniedReason_, std::nullopt, announceVault);
    async::setProperty(this, error_, std::nullopt, announceVault);

    const auto rule = co_await async::attempt(client_.autoFund());
    if (!run)
        co_return false;
    if (rule) {
        async::setProperty(this, autoFund_, rule->config, announceVault);
        async::setProperty(this, autoFundError_, std::nullopt, announceVault);
    } else if (rule.error().is<APIError::Forbidden>()) {
        // An account that may not see the rule is not told.
        async::setProperty(this, autoFundError_, std::nullopt, announceVault);
    } else {
        async::setProperty(this, autoFundError_, rule.failedWith(), announceVault);
    }
    co_return true;
}

QCoro::Task<std::optional<QUrl>> VaultStore::topUpLink(double amountUsd)
{
    if (isToppingUp_)
        co_return std::nullopt;
    QPointer<VaultStore> self(this);
    const async::Raised toppingUp(this, isToppingUp_, announceVault);
    async::setProperty(this, topUpError_, std::nullopt, announceVault);
    const auto page = co_await async::attempt(client_.topUpURL(amountUsd));
    if (!self)
        co_return std::nullopt;
    if (!page) {
        async::setProperty(
            this, topUpError_, std::optional<TopUpFailure>(page.error()), announceVault);
        co_return std::nullopt;
    }
    // The page opens in the browser: only an http or https address with a host goes there.
    const auto link = ExternalLink::web(*page);
    if (!link)
        async::setProperty(
            this, topUpError_, std::optional<TopUpFailure>(UnusablePage()), announceVault);
    co_return link;
}

QCoro::Task<bool> VaultStore::reread()
{
    // The store may close while it reads (its section left, the workspace switched). A load
    // overtaken by a newer one (a refresh pressed meanwhile) leaves the credit another read
    // holds, or the one held before both: not what this read found.
    const QPointer<VaultStore> self(this);
    const bool answered = co_await loadCredit();
    co_return self &&answered;
}

QCoro::Task<CallResult> VaultStore::startDeposit(QString network, double amountUsd)
{
    if (isStarting_)
        co_return CallResult::alreadyRunning;
    QPointer<VaultStore> self(this);
    const async::Raised starting(this, isStarting_, announceVault);
    async::setProperty(this, startError_, std::nullopt, announceVault);
    // No read shows a started deposit, so none is ever found: one left in doubt is read again
    // (the credit) and told; starting another pays nothing.
    stores::WriteOnce<BountyCredit, StartedDeposit, BountyCredit> step;
    step.held = [this] { return credit_; };
    step.reread = [this] { return reread(); };
    step.write = [this, network, amountUsd] { return client_.startDeposit(network, amountUsd); };
    step.readAfter = false;
    step.unknown = [this](const stores::WriteFailure &failure) {
        async::setProperty(this, startError_, std::optional(failure), announceVault);
    };
    auto started = co_await stores::writeOnce(this, std::move(step));
    if (!self)
        co_return started.ok() ? CallResult::done : CallResult::failed;
    if (started.ok()) {
        // Answered after its words at the deadline were told: they go.
        async::setProperty(this, startError_, std::nullopt, announceVault);
        intents_.insert(network, std::move(*started.value));
        Q_EMIT changed();
        co_return CallResult::done;
    }
    async::setProperty(this, startError_, started.failure, announceVault);
    co_return CallResult::failed;
}

void VaultStore::forgetDeposit(const QString &network)
{
    intents_.remove(network);
    Q_EMIT changed();
    async::setProperty(this, startError_, std::nullopt, announceVault);
}

QCoro::Task<CallResult> VaultStore::claimDeposit(QString network, QString txHash)
{
    if (isClaiming_)
        co_return CallResult::alreadyRunning;
    QPointer<VaultStore> self(this);
    const async::Raised claiming(this, isClaiming_, announceVault);
    async::setProperty(this, claimResult_, std::nullopt, announceVault);
    claimNetwork_ = network;
    const QString hash = txHash.trimmed();
    // A claim is the transfer it names: another hash, or the same one on another network, is
    // another transfer's, and a doubt of one never answers for another.
    const QString key = stores::payloadKey(network, hash);
    // Nothing the credit shows tells a claim credited: it gives balances by network only, and a
    // teammate's bounty withdrawn there, or another deposit, rises as this one would. Only the
    // service's answer about this transfer does, and it credits a transfer once: a claim left
    // unanswered is read again for the balance to show, and sent again when pressed again.
    stores::WriteOnce<BountyCredit, JSONValue, BountyCredit> step;
    step.held = [this] { return credit_; };
    step.reread = [this] { return reread(); };
    step.write = [this, network, hash] { return client_.claimDeposit(network, hash); };
    step.readAfter = false;
    step.unknown = [this, key](const stores::WriteFailure &failure) {
        claimsInDoubt_.insert(key);
        async::setProperty(this, claimResult_, std::optional<ClaimResult>(failure), announceVault);
    };
    auto reply = co_await stores::writeOnce(this, std::move(step));
    if (!self)
        co_return reply.ok() ? CallResult::done : CallResult::failed;
    if (!reply.ok()) {
        // A claim refused says nothing of one left unanswered before it: that doubt stays.
        if (reply.failure->unsure)
            claimsInDoubt_.insert(key);
        async::setProperty(
            this, claimResult_, std::optional<ClaimResult>(*reply.failure), announceVault);
        co_return CallResult::failed;
    }
    ClaimOutcome outcome = ClaimOutcome::from(*reply.value);
    if (outcome.credited) {
        // Credited by this claim, so by none before it.
        claimsInDoubt_.remove(key);
        async::setProperty(this, claimResult_, std::optional<ClaimResult>(outcome), announceVault);
        co_await load();
        co_return CallResult::done;
    }
    if (claimsInDoubt_.contains(key)) {
        // Not credited now may be credited by the claim that got no answer: the balance it would
        // show is read for the person to judge by.
        outcome.earlierUnanswered = true;
        const bool read = co_await reread();
        if (!self)
            co_return CallResult::done;
        if (read && credit_) {
            for (const NetworkBalance &balance : credit_->byNetwork) {
                if (balance.network == network)
                    outcome.balanceUsd = balance.balanceUsd;
            }
        }
    }
    async::setProperty(this, claimResult_, std::optional<ClaimResult>(outcome), announceVault);
    co_return CallResult::done;
}

} // namespace tolvane
