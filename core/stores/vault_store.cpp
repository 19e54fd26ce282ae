#include "core/stores/vault_store.h"

#include "client/api_client.h"
#include "core/services/format.h"
#include "core/stores/store_support.h"
#include "core/util/checked_number.h"
#include "core/vault/vault_copy.h"

#include <QtCore/QPointer>

namespace tolvane {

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

template <typename T, typename U> void VaultStore::set(T &field, U &&value)
{
    if (stores::assign(field, std::forward<U>(value)))
        Q_EMIT changed();
}

void VaultStore::setError(std::optional<QString> error)
{
    set(error_, std::move(error));
}

QCoro::Task<> VaultStore::load()
{
    QPointer<VaultStore> self(this);
    const quint64 generation = ++loadGeneration_;
    set(isLoading_, !credit_.has_value());

    std::optional<BountiesView> view;
    std::optional<APIError> failure;
    bool withDeposit = true;
    try {
        view = co_await client_.bounties(true);
    } catch (const APIError &error) {
        failure = error;
    }
    if (!self)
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
        if (!self)
            co_return;
    }
    if (generation != loadGeneration_)
        co_return; // a newer load owns the store's state now

    if (failure) {
        if (const auto *forbidden = failure->as<APIError::Forbidden>()) {
            set(deniedReason_, std::optional(forbidden->message));
            set(error_, std::nullopt);
        } else {
            set(error_, std::optional(failure->message()));
        }
        set(isLoading_, false);
        co_return;
    }

    credit_ = view->credit;
    deposit_ = withDeposit ? view->deposit : std::nullopt;
    touch();
    set(deniedReason_, std::nullopt);
    set(error_, std::nullopt);

    std::optional<AutoFundView> rule;
    std::optional<APIError> ruleFailure;
    try {
        rule = co_await client_.autoFund();
    } catch (const APIError &error) {
        ruleFailure = error;
    }
    if (!self || generation != loadGeneration_)
        co_return;
    if (rule) {
        set(autoFund_, rule->config);
        set(autoFundUnknown_, std::nullopt);
    } else if (ruleFailure->is<APIError::Forbidden>()) {
        set(autoFundUnknown_, std::nullopt); // an account that may not see the rule is not told
    } else {
        set(autoFundUnknown_, std::optional(ruleFailure->message()));
    }
    set(isLoading_, false);
}

QCoro::Task<std::optional<QUrl>> VaultStore::topUpLink(double amountUsd)
{
    QPointer<VaultStore> self(this);
    set(topUpProblem_, std::nullopt);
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
        set(topUpProblem_,
            std::optional(failure->is<APIError::Forbidden>() ? VaultCopy::topUpForbidden()
                                                             : failure->message()));
        co_return std::nullopt;
    }
    // The page opens in the browser: only an http or https address with a host goes there.
    const auto link = ExternalLink::web(page);
    if (!link)
        set(topUpProblem_, std::optional(VaultCopy::topUpUnusable()));
    co_return link;
}

QCoro::Task<> VaultStore::startDeposit(QString network, double amountUsd)
{
    QPointer<VaultStore> self(this);
    set(starting_, true);
    set(startProblem_, std::nullopt);
    try {
        StartedDeposit started = co_await client_.startDeposit(network, amountUsd);
        if (!self)
            co_return;
        intents_.insert(network, std::move(started));
        touch();
    } catch (const APIError &failure) {
        if (!self)
            co_return;
        set(startProblem_,
            std::optional(failure.is<APIError::Forbidden>() ? VaultCopy::startForbidden()
                                                            : failure.message()));
    }
    set(starting_, false);
}

void VaultStore::forgetDeposit(const QString &network)
{
    intents_.remove(network);
    touch();
    set(startProblem_, std::nullopt);
}

QCoro::Task<> VaultStore::claimDeposit(QString network, QString txHash)
{
    QPointer<VaultStore> self(this);
    set(claiming_, true);
    set(claimResult_, std::nullopt);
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
        set(claimResult_, std::optional(failure->message()));
    } else if (outcome->credited) {
        set(claimResult_,
            std::optional(outcome->amountUsd ? VaultCopy::credited(*outcome->amountUsd)
                                             : VaultCopy::creditedWithoutAmount()));
        co_await load();
        if (!self)
            co_return;
    } else {
        set(claimResult_, std::optional(VaultCopy::notConfirmedYet()));
    }
    set(claiming_, false);
}

} // namespace tolvane
