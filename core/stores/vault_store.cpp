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
    const auto run = loads_.begin(this);
    const async::Raised loading(this, isLoading_, announceVault, !credit_.has_value(), &run);

    auto view = co_await async::attempt(client_.bounties(true));
    if (!run)
        co_return;
    // An account that may not see the deposit details may still see the credit.
    bool withDeposit = true;
    if (!view && view.error().is<APIError::Forbidden>()) {
        withDeposit = false;
        view = co_await async::attempt(client_.bounties(false));
        if (!run)
            co_return;
    }

    if (!view) {
        if (const auto *forbidden = view.error().as<APIError::Forbidden>()) {
            async::setProperty(
                this, deniedReason_, std::optional(forbidden->message), announceVault);
            async::setProperty(this, error_, std::nullopt, announceVault);
        } else {
            async::setProperty(this, error_, view.failedWith(), announceVault);
        }
        co_return;
    }

    credit_ = view->credit;
    deposit_ = withDeposit ? view->deposit : std::nullopt;
    Q_EMIT changed();
    async::setProperty(this, deniedReason_, std::nullopt, announceVault);
    async::setProperty(this, error_, std::nullopt, announceVault);

    const auto rule = co_await async::attempt(client_.autoFund());
    if (!run)
        co_return;
    if (rule) {
        async::setProperty(this, autoFund_, rule->config, announceVault);
        async::setProperty(this, autoFundError_, std::nullopt, announceVault);
    } else if (rule.error().is<APIError::Forbidden>()) {
        // An account that may not see the rule is not told.
        async::setProperty(this, autoFundError_, std::nullopt, announceVault);
    } else {
        async::setProperty(this, autoFundError_, rule.failedWith(), announceVault);
    }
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

QCoro::Task<CallResult> VaultStore::startDeposit(QString network, double amountUsd)
{
    if (isStarting_)
        co_return CallResult::alreadyRunning;
    QPointer<VaultStore> self(this);
    const async::Raised starting(this, isStarting_, announceVault);
    async::setProperty(this, startError_, std::nullopt, announceVault);
    auto started = co_await async::attempt(client_.startDeposit(network, amountUsd));
    if (!self)
        co_return started.ok() ? CallResult::done : CallResult::failed;
    if (started) {
        intents_.insert(network, std::move(*started));
        Q_EMIT changed();
        co_return CallResult::done;
    }
    async::setProperty(this, startError_, started.failedWith(), announceVault);
    // Unanswered, it may have been started: the credit is read again before another start.
    if (started.error().isOutcomeUnknown())
        co_await load();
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
    const auto reply = co_await async::attempt(client_.claimDeposit(network, txHash.trimmed()));
    if (!self)
        co_return reply.ok() ? CallResult::done : CallResult::failed;
    if (!reply) {
        async::setProperty(
            this, claimResult_, std::optional<ClaimResult>(reply.error()), announceVault);
        // Unanswered, it may have been credited: the credit is read again before another claim.
        if (reply.error().isOutcomeUnknown())
            co_await load();
        co_return CallResult::failed;
    }
    const ClaimOutcome outcome = ClaimOutcome::from(*reply);
    async::setProperty(this, claimResult_, std::optional<ClaimResult>(outcome), announceVault);
    if (!outcome.credited)
        co_return CallResult::done;
    co_await load();
    co_return CallResult::done;
}

} // namespace tolvane
