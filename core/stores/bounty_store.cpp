#include "core/stores/bounty_store.h"

#include "client/api_client.h"
#include "core/async/outcome.h"
#include "core/stores/store_support.h"
#include "core/util/checked_number.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <variant>

namespace tolvane {

namespace {

// The first of `keys` whose member reads as a number.
template <typename T>
std::optional<T> firstNumber(const JSONValue &object, std::initializer_list<const char *> keys,
    std::optional<T> (*read)(const JSONValue &))
{
    for (const char *key : keys) {
        if (const auto member = object[QLatin1String(key)]) {
            if (auto value = read(*member))
                return value;
        }
    }
    return std::nullopt;
}

std::optional<QString> firstText(const JSONValue &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (const auto member = object[QLatin1String(key)]) {
            if (auto text = member->stringValue())
                return text;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<TicketBounty> TicketBounty::from(const JSONValue &value)
{
    JSONValue object = value;
    if (const auto elements = value.arrayValue()) {
        if (!elements->isEmpty())
            object = elements->first();
    } else if (value.kind() != JSONValue::Kind::Object) {
        return std::nullopt;
    }
    // A non-object here (an empty array, or an array of scalars) has no members: every field
    // stays none.
    TicketBounty out;
    out.bountyId = firstNumber<qint64>(object, {"bountyId", "id"}, &checked::integer);
    out.amountUsd = firstNumber<double>(
        object, {"amountUsd", "rewardUsd", "usd", "amount"}, &checked::number);
    out.network = firstText(object, {"network", "chain"});
    out.status = firstText(object, {"status", "state", "outcome"});
    return out;
}

BountyStore::BountyStore(APIClient &client, qint64 ticketId, QObject *parent)
    : QObject(parent), client_(client), ticketId_(ticketId)
{ }

void BountyStore::setError(std::optional<APIError> error, Write of)
{
    setFailure(of,
        error ? std::optional(stores::WriteFailure{std::move(*error), std::nullopt})
              : std::nullopt);
}

void BountyStore::setFailure(Write write, std::optional<stores::WriteFailure> failure)
{
    std::optional<APIError> error = failure ? std::optional(failure->error) : std::nullopt;
    std::optional<stores::Unsure> unsure = failure ? failure->unsure : std::nullopt;
    if (error_ == error && unsure_ == unsure && (!error || failedWrite_ == write))
        return;
    error_ = std::move(error);
    unsure_ = std::move(unsure);
    failedWrite_ = write;
    Q_EMIT changed();
}

void BountyStore::setBounty(std::optional<TicketBounty> bounty)
{
    const bool other = bounty_ != bounty;
    bounty_ = std::move(bounty);
    // A withdrawal's failure is about the bounty it sent: it goes with that bounty.
    const bool gone = error_ && failedWrite_ == Write::withdrawal
        && !(bounty_ && bounty_->bountyId == withdrawing_);
    if (gone) {
        error_.reset();
        unsure_.reset();
    }
    if (other || gone)
        Q_EMIT changed();
}

void BountyStore::setBusy(bool busy)
{
    async::setProperty(this, isBusy_, busy, &BountyStore::changed);
}

QList<NetworkBalance> BountyStore::payable(double amountUsd) const
{
    QList<NetworkBalance> out;
    if (!credit_)
        return out;
    for (const NetworkBalance &balance : credit_->byNetwork) {
        if (amountUsd <= balance.balanceUsd)
            out.append(balance);
    }
    std::stable_sort(out.begin(), out.end(), [](const NetworkBalance &a, const NetworkBalance &b) {
        return a.balanceUsd > b.balanceUsd;
    });
    return out;
}

QCoro::Task<> BountyStore::reloadCredit()
{
    const auto run = creditReads_.begin(this);
    const auto view = co_await async::attempt(client_.bounties(false));
    if (!run)
        co_return;
    // A credit that cannot be read is not shown rather than shown stale. Told on every read.
    credit_ = view ? std::optional(view->credit) : std::nullopt;
    Q_EMIT changed();
}

QCoro::Task<> BountyStore::load()
{
    QPointer<BountyStore> self(this);
    co_await reloadCredit();
    if (!self)
        co_return;
    co_await refreshBadge();
}

QCoro::Task<> BountyStore::refreshBadge()
{
    co_await readBadge();
}

QCoro::Task<bool> BountyStore::readBadge(bool keeps)
{
    const auto run = badgeReads_.begin(this);
    const QList<qint64> ids{ticketId_}; // named: GCC 12 mishandles braced lists in co_await
    const auto badges = co_await async::attempt(client_.bountyBadges(ids));
    // Overtaken by a newer read: the badge held is not what this one found.
    if (!run)
        co_return false;
    if (!badges && keeps)
        co_return false;
    std::optional<TicketBounty> bounty;
    if (badges) {
        const auto found = badges->constFind(QString::number(ticketId_));
        if (found != badges->cend())
            bounty = TicketBounty::from(*found);
    }
    setBounty(std::move(bounty));
    co_return badges.ok();
}

QCoro::Task<CallResult> BountyStore::fund(double amountUsd, QString network, QString acceptance)
{
    // Real money: a second press while one runs must not send a second bounty.
    if (isBusy_)
        co_return CallResult::alreadyRunning;
    QPointer<BountyStore> self(this);
    const async::Raised busy(this, isBusy_, &BountyStore::changed);
    setError(std::nullopt);
    // Attached: the ticket carries a bounty that it did not carry before, of the amount and on
    // the network sent where the badge shows them.
    const QString brief = acceptance.trimmed();
    const auto near = [](double shown, double sent) { return std::abs(shown - sent) < 0.005; };
    stores::WriteOnce<std::optional<TicketBounty>, JSONValue, TicketBounty> step{
        [this] { return std::optional(bounty_); }, [this] { return readBadge(); },
        [amountUsd, network, near](const std::optional<TicketBounty> &before,
            const std::optional<TicketBounty> &now) -> std::optional<TicketBounty> {
            if (before || !now)
                return std::nullopt;
            const bool holds = stores::holdsSent(now->amountUsd, std::optional(amountUsd),
                                   stores::Listed::sometimes, near)
                && stores::holdsSent(
                    now->network, std::optional(network), stores::Listed::sometimes);
            return holds ? now : std::nullopt;
        },
        stores::doubtIn(fundDoubts_, stores::payloadKey(amountUsd, network, brief)),
        [this, amountUsd, network, brief] {
            return client_.attachBounty(ticketId_, amountUsd, network, brief);
        },
        {}, false};
    step.unknown
        = [this](const stores::WriteFailure &failure) { setFailure(Write::fund, failure); };
    const auto attached = co_await stores::writeOnce(this, std::move(step));
    if (!self)
        co_return attached.ok() ? CallResult::done : CallResult::failed;
    if (!attached.ok()) {
        // Kept also when the badge read again shows it: the sheet says it is funded in place of
        // its doubt, and stays open over that.
        setFailure(Write::fund, attached.failure);
        // Unanswered, it may have been attached: the credit shows what it took.
        if (attached.failure->unsure)
            co_await reloadCredit();
        co_return CallResult::failed;
    }
    // Answered after its words at the deadline were told: they go.
    setError(std::nullopt);
    co_await refreshBadge();
    if (!self)
        co_return CallResult::done;
    if (!bounty_) {
        // The badge may lag behind the attach: show what was funded until it catches up.
        auto fromAnswer = TicketBounty::from(*attached.value);
        setBounty(fromAnswer
                ? fromAnswer
                : TicketBounty{std::nullopt, amountUsd, network, QStringLiteral("open")});
    }
    co_await reloadCredit();
    co_return CallResult::done;
}

QCoro::Task<CallResult> BountyStore::withdraw()
{
    if (isBusy_)
        co_return CallResult::alreadyRunning;
    if (!bounty_ || !bounty_->bountyId)
        co_return CallResult::failed;
    QPointer<BountyStore> self(this);
    const qint64 bountyId = *bounty_->bountyId;
    const async::Raised busy(this, isBusy_, &BountyStore::changed);
    withdrawing_ = bountyId;
    setError(std::nullopt);
    // Withdrawn: the bounty of that id the ticket carried is gone from it (a bounty shown
    // without an id may still be it).
    stores::WriteOnce<std::optional<TicketBounty>, stores::Taken, TicketBounty> step{
        // A read that fails keeps the bounty shown: its banner, with Withdraw and the words of
        // this withdrawal, goes only once the ticket is read without it.
        [this] { return std::optional(bounty_); }, [this] { return readBadge(true); },
        [bountyId](const std::optional<TicketBounty> &before,
            const std::optional<TicketBounty> &now) -> std::optional<TicketBounty> {
            const bool was = before && before->bountyId == bountyId;
            const bool gone = !now || (now->bountyId && *now->bountyId != bountyId);
            return was && gone ? before : std::nullopt;
        },
        stores::doubtIn(withdrawDoubts_, stores::payloadKey(bountyId)),
        [this, bountyId]() -> QCoro::Task<stores::Taken> {
            co_await client_.voidBounty(ticketId_, bountyId);
            co_return stores::Taken();
        },
        {}, false};
    step.unknown
        = [this](const stores::WriteFailure &failure) { setFailure(Write::withdrawal, failure); };
    const auto voided = co_await stores::writeOnce(this, std::move(step));
    if (!self)
        co_return voided.ok() ? CallResult::done : CallResult::failed;
    if (!voided.ok()) {
        // Read back as withdrawn, its banner goes and says so: no words of its doubt stay behind
        // for a later screen to take as its own.
        setFailure(Write::withdrawal, voided.made() ? std::nullopt : voided.failure);
        if (voided.failure->unsure)
            co_await reloadCredit();
        co_return voided.made() ? CallResult::done : CallResult::failed;
    }
    setError(std::nullopt);
    // A badge read that began before the service let go of the bounty would put it back.
    badgeReads_.supersede();
    setBounty(std::nullopt);
    co_await reloadCredit();
    co_return CallResult::done;
}

} // namespace tolvane
