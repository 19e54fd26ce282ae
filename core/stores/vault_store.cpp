#include "core/stores/vault_store.h"

#include "client/api_client.h"
#include "core/services/format.h"
#include "core/stores/store_support.h"
#include "core/util/checked_number.h"
#include "core/vault/vault_copy.h"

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

void VaultStore::setError(std::optional<QString> error)
{
    async::setProperty(this, error_, std::move(error), announceVault);
}

QCoro::Task<> VaultStore::load()
{
    const auto run = loads_.begin(this);
    async::setProperty(this, isLoading_, !credit_.has_value(), announceVault);

    std::optional<BountiesView> view;
    std::optional<APIError> failure;
    bool withDeposit = true;
    try {
        view = co_await client_.bounties(true);
    } catch (const APIError &error) {
        failure = error;
    }
    if (!run)
        co_return;
    // An account that may not see the deposit details may still see the credit.
    if (failure && failure->is<APIError::Forbidden>()) {
        failure.reset();
        withDeposit = false;
        try {
            view = co_await client_.bounties(false);
        } catch (const APIError &error) {
            failure = error;
        }
        if (!run)
            co_return;
    }

    if (failure) {
        if (const auto *forbidden = failure->as<APIError::Forbidden>()) {
            async::setProperty(
                this, deniedReason_, std::optional(forbidden->message), announceVault);
            async::setProperty(this, error_, std::nullopt, announceVault);
        } else {
            async::setProperty(this, error_, std::optional(failure->message()), announceVault);
        }
        async::setProperty(this, isLoading_, false, announceVault);
        co_return;
    }

    credit_ = view->credit;
    deposit_ = withDeposit ? view->deposit : std::nullopt;
    Q_EMIT changed();
    async::setProperty(this, deniedReason_, std::nullopt, announceVault);
    async::setProperty(this, error_, std::nullopt, announceVault);

    std::optional<AutoFundView> rule;
    std::optional<APIError> ruleFailure;
    try {
        rule = co_await client_.autoFund();
    } catch (const APIError &error) {
        ruleFailure = error;
    }
    if (!run)
        co_return;
    if (rule) {
        async::setProperty(this, autoFund_, rule->config, announceVault);
        async::setProperty(this, autoFundError_, std::nullopt, announceVault);
    } else if (ruleFailure->is<APIError::Forbidden>()) {
        // An account that may not see the rule is not told.
        async::setProperty(this, autoFundError_, std::nullopt, announceVault);
    } else {
        async::setProperty(
            this, autoFundError_, std::optional(ruleFailure->message()), announceVault);
    }
    async::setProperty(this, isLoading_, false, announceVault);
}

QCoro::Task<std::optional<QUrl>> VaultStore::topUpLink(double amountUsd)
{
    QPointer<VaultStore> self(this);
    async::setProperty(this, topUpError_, std::nullopt, announceVault);
    std::optional<QString> page;
    std::optional<APIError> failure;
    try {
        page = co_await client_.topUpURL(amountUsd);
    } catch (const APIError &error) {
        failure = error;
    }
    if (!self)
        co_return std::nullopt;
    if (failure) {
        const QString text
            = failure->is<APIError::Forbidden>() ? VaultCopy::topUpForbidden() : failure->message();
        async::setProperty(this, topUpError_, std::optional(text), announceVault);
        co_return std::nullopt;
    }
    // The page opens in the browser: only an http or https address with a host goes there.
    const auto link = ExternalLink::web(page);
    if (!link)
        async::setProperty(
            this, topUpError_, std::optional(VaultCopy::topUpUnusable()), announceVault);
    co_return link;
}

QCoro::Task<> VaultStore::startDeposit(QString network, double amountUsd)
{
    QPointer<VaultStore> self(this);
    async::setProperty(this, isStarting_, true, announceVault);
    async::setProperty(this, startError_, std::nullopt, announceVault);
    try {
        StartedDeposit started = co_await client_.startDeposit(network, amountUsd);
        if (!self)
            co_return;
        intents_.insert(network, std::move(started));
        Q_EMIT changed();
    } catch (const APIError &failure) {
        if (!self)
            co_return;
        const QString text
            = failure.is<APIError::Forbidden>() ? VaultCopy::startForbidden() : failure.message();
        async::setProperty(this, startError_, std::optional(text), announceVault);
    }
    async::setProperty(this, isStarting_, false, announceVault);
}

void VaultStore::forgetDeposit(const QString &network)
{
    intents_.remove(network);
    Q_EMIT changed();
    async::setProperty(this, startError_, std::nullopt, announceVault);
}

QCoro::Task<> VaultStore::claimDeposit(QString network, QString txHash)
{
    QPointer<VaultStore> self(this);
    async::setProperty(this, isClaiming_, true, announceVault);
    async::setProperty(this, claimResult_, std::nullopt, announceVault);
    std::optional<ClaimOutcome> outcome;
    std::optional<APIError> failure;
    try {
        outcome = ClaimOutcome::from(co_await client_.claimDeposit(network, txHash.trimmed()));
    } catch (const APIError &error) {
        failure = error;
    }
    if (!self)
        co_return;
    if (failure) {
        async::setProperty(this, claimResult_, std::optional(failure->message()), announceVault);
    } else if (outcome->credited) {
        const QString text = outcome->amountUsd ? VaultCopy::credited(*outcome->amountUsd)
                                                : VaultCopy::creditedWithoutAmount();
        async::setProperty(this, claimResult_, std::optional(text), announceVault);
        co_await load();
        if (!self)
            co_return;
    } else {
        async::setProperty(
            this, claimResult_, std::optional(VaultCopy::notConfirmedYet()), announceVault);
    }
    async::setProperty(this, isClaiming_, false, announceVault);
}

} // namespace tolvane
