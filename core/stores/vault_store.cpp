#include "core/stores/vault_store.h"

#include "client/api_client.h"
#include "core/async/outcome.h"
#include "core/services/format.h"
#include "core/stores/store_support.h"
#include "core/util/checked_number.h"

#include <QtCore/QPointer>

#include <algorithm>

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
    // Another deposit's claim (another hash, another network) is another write: a doubt of one
    // never answers for another.
    const QString key = stores::payloadKey(network, hash);
    stores::Doubts<ClaimHeld> &doubts = claimDoubts_[network];
    // What the deposit claimed adds: as it was when this claim was first pressed, else the one
    // started on the network now.
    std::optional<double> depositUsd;
    if (const auto open = doubts.find(key); open != doubts.end())
        depositUsd = open->second.before.depositUsd;
    else if (const auto started = intents_.constFind(network); started != intents_.cend())
        depositUsd = started->intent.baseUsd;
    if (depositUsd && !(*depositUsd > 0))
        depositUsd.reset();
    const auto balanceOn = [network](const BountyCredit &credit) {
        for (const NetworkBalance &balance : credit.byNetwork) {
            if (balance.network == network)
                return balance.balanceUsd;
        }
        return 0.0;
    };
    // Credited: the network's balance read again rose by exactly what the deposit adds, so
    // nothing else explains the rise (a teammate's bounty withdrawn there, another deposit). A
    // rise of any other size tells nothing: the next press sends the claim, and the service
    // answers for it, crediting a transfer once.
    const auto micros = [](double usd) { return qRound64(usd * 1e6); };
    stores::WriteOnce<ClaimHeld, JSONValue, BountyCredit> step{
        [this, depositUsd]() -> std::optional<ClaimHeld> {
            return credit_ ? std::optional(ClaimHeld{*credit_, depositUsd}) : std::nullopt;
        },
        [this] { return reread(); },
        [balanceOn, micros](
            const ClaimHeld &before, const ClaimHeld &now) -> std::optional<BountyCredit> {
            if (!before.depositUsd)
                return std::nullopt;
            const qint64 rise = micros(balanceOn(now.credit)) - micros(balanceOn(before.credit));
            return rise == micros(*before.depositUsd) ? std::optional(now.credit) : std::nullopt;
        },
        stores::doubtIn(doubts, key),
        [this, network, hash] { return client_.claimDeposit(network, hash); }, {}, false};
    // Another credit may have come since the vault was last read: the credit is read right
    // before the claim, and only a rise past that counts as this claim's.
    step.readsBefore = true;
    step.unknown = [this](const stores::WriteFailure &failure) {
        async::setProperty(this, claimResult_, std::optional<ClaimResult>(failure), announceVault);
    };

    auto reply = co_await stores::writeOnce(this, std::move(step));
    if (!self)
        co_return reply.ok() ? CallResult::done : CallResult::failed;
    if (!reply.ok()) {
        // Sent and unanswered, it may have credited the network since the other claims' reads;
        // found by a rise, it did, at a moment not known.
        if (reply.failure->unsure && (reply.failure->unsure->sent || reply.made()))
            creditedBeside(network, key, std::nullopt);
        // Kept only where a rise could still tell it: with nothing read right before it, or no
        // deposit of this store to know its amount, none can, and its next press sends it.
        if (const auto open = doubts.find(key);
            open != doubts.end() && (!open->second.beforeKnown || !open->second.before.depositUsd))
            doubts.erase(open);
        // Shown credited by the credit read again, its amount not told.
        const std::optional<ClaimResult> result = reply.made()
            ? std::optional<ClaimResult>(ClaimOutcome{true, std::nullopt})
            : std::optional<ClaimResult>(*reply.failure);
        async::setProperty(this, claimResult_, result, announceVault);
        co_return reply.made() ? CallResult::done : CallResult::failed;
    }
    const ClaimOutcome outcome = ClaimOutcome::from(*reply.value);
    if (outcome.credited)
        creditedBeside(network, key, outcome.amountUsd);
    async::setProperty(this, claimResult_, std::optional<ClaimResult>(outcome), announceVault);
    if (!outcome.credited)
        co_return CallResult::done;
    co_await load();
    co_return CallResult::done;
}

void VaultStore::creditedBeside(
    const QString &network, const QString &key, std::optional<double> credited)
{
    const auto doubts = claimDoubts_.find(network);
    if (doubts == claimDoubts_.end())
        return;
    for (auto each = doubts->second.begin(); each != doubts->second.end();) {
        if (each->first == key) {
            ++each;
            continue;
        }
        if (!credited) {
            // A rise since it may be this claim's: it cannot be told from the other's.
            each = doubts->second.erase(each);
            continue;
        }
        // Held as if this claim's credit had been there before the other claim was made.
        QList<NetworkBalance> &held = each->second.before.credit.byNetwork;
        const auto balance = std::find_if(held.begin(), held.end(),
            [&network](const NetworkBalance &one) { return one.network == network; });
        if (balance == held.end())
            held.append(NetworkBalance{network, *credited});
        else
            balance->balanceUsd += *credited;
        ++each;
    }
}

} // namespace tolvane
