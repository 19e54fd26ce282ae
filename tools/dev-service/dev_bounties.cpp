// The bounty market: the workspace's credit by network, the bounties on tickets (badges), putting
// a bounty on a ticket out of one network's credit and withdrawing it, which gives the amount
// back; the vault's card pages, USDC deposits started per network and claimed by hash, and the
// standing auto-funding rule.

#include "tools/dev-service/dev_calls.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrlQuery>

#include <cmath>

namespace tolvane::dev {

namespace {

// A bounty as the badges and the attach reply describe it.
// A paid bounty carries no id to withdraw it by.
QJsonObject bountyJson(const BountyRecord &bounty)
{
    QJsonObject out{{QStringLiteral("ticketId"), bounty.ticketId},
        {QStringLiteral("amountUsd"), bounty.amountUsd},
        {QStringLiteral("network"), bounty.network},
        {QStringLiteral("status"), bounty.paid ? QStringLiteral("paid") : QStringLiteral("open")},
        {QStringLiteral("acceptance"), bounty.acceptance},
        {QStringLiteral("createdAt"), bounty.createdAt}};
    if (!bounty.paid)
        out.insert(QStringLiteral("bountyId"), bounty.id);
    return out;
}

// The reply is keyed by ticket id, and tickets without a bounty are left out rather than listed as
// empty. An id that is not a whole number is looked up as -1.
Reply bountyBadges(WorkspaceData &data, const QJsonValue &ids)
{
    if (!ids.isArray())
        return invalid(QStringLiteral("Badges are asked for by a list of ticket ids."));
    QJsonObject out;
    for (const QJsonValue &id : ids.toArray()) {
        if (const BountyRecord *bounty = data.bounty(id.toInteger(-1)))
            out.insert(QString::number(bounty->ticketId), bountyJson(*bounty));
    }
    return enveloped(out);
}

// Every check comes before the first change, so a refusal leaves the credit, the bounties and the
// ticket as they were.
Reply bountyAttach(Call &call)
{
    const QJsonObject body = call.body();
    WorkspaceData &data = call.data;
    const QJsonValue ticketId = body.value(QStringLiteral("ticketId"));
    // The id must be a JSON number: 12 is looked up, "12" in quotes gets the 404.
    TicketRecord *record = ticketId.isDouble() ? data.ticket(ticketId.toInteger(-1)) : nullptr;
    if (!record)
        return failure(404, "not_found", QStringLiteral("No such ticket."));
    // A missing or non-numeric amount becomes -1 and falls into the same refusal as zero.
    const double amount = body.value(QStringLiteral("amountUsd")).toDouble(-1);
    if (!std::isfinite(amount) || amount <= 0)
        return invalid(QStringLiteral("A bounty needs an amount above zero."));
    if (amount > data.credit.maxBountyUsd)
        return invalid(QStringLiteral("A bounty can be at most $%1.")
                           .arg(data.credit.maxBountyUsd, 0, 'f', 2));
    if (record->ticket.status == QLatin1String("closed") || record->ticket.spam.value_or(false))
        return conflict(QStringLiteral("Only open tickets can carry a bounty."));
    // One bounty per ticket lets bountyVoid and the approval of a draft find it by the ticket
    // alone.
    if (data.bounty(record->ticket.id))
        return conflict(QStringLiteral("This ticket already carries a bounty."));

    // Without a network named, the one with the most credit pays, if it can.
    QString network = body.value(QStringLiteral("network")).toString().trimmed();
    if (network.isEmpty()) {
        // The strict comparison lets the earlier network win a tie: balances of 5, 20 and 20 pick
        // the second. The empty name is tested first, so balance() is asked only for a name taken
        // from this list and its result can be dereferenced.
        for (const NetworkBalance &balance : std::as_const(data.credit.byNetwork)) {
            if (network.isEmpty() || balance.balanceUsd > data.balance(network)->balanceUsd)
                network = balance.network;
        }
    }
    NetworkBalance *balance = network.isEmpty() ? nullptr : data.balance(network);
    if (!balance)
        return invalid(QStringLiteral("There is no bounty credit on that network."));
    // Credit equal to the amount is enough: 20 pays a bounty of 20 and leaves 0.
    if (balance->balanceUsd < amount)
        return invalid(QStringLiteral("Not enough bounty credit on %1.").arg(network));

    data.addCredit(*balance, -amount);
    // The network that paid is stored with the bounty, because a withdrawal credits that network
    // again.
    data.bounties.append(BountyRecord{data.nextId++, record->ticket.id, amount, network,
        body.value(QStringLiteral("acceptance")).toString().trimmed(), call.now});
    data.touch(*record, call.now);
    return enveloped(bountyJson(data.bounties.constLast()));
}

Reply bountyVoid(Call &call)
{
    const QJsonObject body = call.body();
    WorkspaceData &data = call.data;
    const qint64 ticketId = body.value(QStringLiteral("ticketId")).toInteger(-1);
    const qint64 bountyId = body.value(QStringLiteral("bountyId")).toInteger(-1);
    // The ticket's bounty must also have the id asked for. If bounty 7 was withdrawn and 9
    // attached since, a repeated withdrawal of 7 gets the 404 and leaves 9 in place.
    const BountyRecord *bounty = data.bounty(ticketId);
    if (!bounty || bounty->id != bountyId)
        return failure(404, "not_found", QStringLiteral("This bounty was already withdrawn."));
    if (bounty->paid)
        return conflict(QStringLiteral("This bounty was already paid."));
    // The network and the amount are read through the pointer before removeIf, which may leave it
    // pointing at another record.
    if (NetworkBalance *balance = data.balance(bounty->network))
        data.addCredit(*balance, bounty->amountUsd);
    data.bounties.removeIf([&](const BountyRecord &each) { return each.id == bountyId; });
    if (TicketRecord *record = data.ticket(ticketId))
        data.touch(*record, call.now);
    return ok();
}

bool isAdmin(const Call &call)
{
    return call.member.role == QLatin1String("admin");
}

// Missing, non-numeric and infinite amounts all come back as -1, so callers refuse them with a
// single test for zero or less.
double requestedUsd(const QJsonObject &body)
{
    const double amount = body.value(QStringLiteral("amountUsd")).toDouble(-1);
    return std::isfinite(amount) ? amount : -1;
}

// No credit changes here: the reply carries only a payment page's address with the amount in two
// decimals, 25 as 25.00.
Reply topUp(Call &call)
{
    if (!isAdmin(call))
        return failure(403, "forbidden", QStringLiteral("Only an admin can add credit."));
    const double amount = requestedUsd(call.body());
    if (amount <= 0)
        return invalid(QStringLiteral("A top-up needs an amount above zero."));
    const QString url = QStringLiteral("https://pay.tolvane.test/checkout?workspace=%1&usd=%2")
                            .arg(call.data.workspace.id)
                            .arg(amount, 0, 'f', 2);
    return enveloped(QJsonObject{{QStringLiteral("url"), url}});
}

// The exact amount to send: the asked dollars plus a few millionths that tell this deposit
// apart from any other of the same size. Written as a bare JSON number, as the service does.
Reply startDeposit(Call &call)
{
    if (!isAdmin(call))
        return failure(403, "forbidden", QStringLiteral("Only an admin can add credit."));
    const QJsonObject body = call.body();
    const QString network = body.value(QStringLiteral("network")).toString();
    WorkspaceData &data = call.data;
    const auto address = data.deposit.addresses.constFind(network);
    // A network must be offered and also have an address; the iterator found here supplies the
    // address stored below.
    if (!data.deposit.networks.contains(network) || address == data.deposit.addresses.cend())
        return invalid(QStringLiteral("Deposits are not taken on that network."));
    const double amount = requestedUsd(body);
    if (amount <= 0 || amount > 1e9)
        return invalid(QStringLiteral("A deposit needs an amount above zero."));
    const qint64 id = data.nextId++;
    // Two decimals of the amount are followed by the id's last four digits, padded with zeros: 25
    // dollars with id 1007 gives 25.001007, and id 42 gives 25.000042.
    const QString exact = QString::number(amount, 'f', 2)
        + QStringLiteral("%1").arg(id % 10000, 4, 10, QLatin1Char('0'));
    // The expiry is reckoned one day on from this clock value, since call.now is text.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    StartedDeposit started;
    started.intent.id = QString::number(id);
    started.intent.network = network;
    started.intent.baseUsd = amount;
    started.intent.exactUsdc = exact;
    started.intent.createdAt = isoTime(now);
    started.intent.expiresAt = isoTime(now.addDays(1));
    started.intent.status = QStringLiteral("pending");
    started.address = *address;
    data.deposits.insert(network, started);
    // The amount goes in as text, so trailing zeros such as that of 25.001010 survive, which a
    // double would not keep. Passing all values to one arg() call fills the markers in a single
    // pass, so a percent sign in a value is not taken for a marker.
    const QByteArray intent = QStringLiteral(
        R"({"data":{"intent":{"id":"%1","network":"%2","baseUsd":%3,"exactUsdc":%4,"createdAt":"%5","expiresAt":"%6","status":"pending"},"address":"%7"}})")
                                  .arg(started.intent.id, network, QString::number(amount, 'g', 17),
                                      exact, *started.intent.createdAt, *started.intent.expiresAt,
                                      started.address)
                                  .toUtf8();
    return Reply::json(intent);
}

// A hash of at least 20 characters on a network with a started deposit credits it; any other
// hash is seen but not confirmed yet.
Reply claimDeposit(Call &call)
{
    if (!isAdmin(call))
        return failure(403, "forbidden", QStringLiteral("Only an admin can add credit."));
    const QJsonObject body = call.body();
    const QString network = body.value(QStringLiteral("network")).toString();
    const QString hash = body.value(QStringLiteral("txHash")).toString().trimmed();
    WorkspaceData &data = call.data;
    if (!data.deposit.networks.contains(network))
        return invalid(QStringLiteral("Deposits are not taken on that network."));
    const auto started = data.deposits.constFind(network);
    // Neither case is an error: the caller gets credited false and a started deposit stays
    // started, so the claim can be sent again.
    if (hash.size() < 20 || started == data.deposits.cend())
        return enveloped(QJsonObject{{QStringLiteral("credited"), false}});
    // The asked dollars are credited, 25 and not 25.001007. They are copied before the removal,
    // which ends the iterator's use, and the removal keeps a second claim from crediting again.
    const double amount = started->intent.baseUsd;
    data.deposits.remove(network);
    NetworkBalance *balance = data.balance(network);
    if (!balance) {
        data.credit.byNetwork.append(NetworkBalance{network, 0});
        // Taken after the append, since growing the list may move its elements.
        balance = &data.credit.byNetwork.last();
    }
    data.addCredit(*balance, amount);
    return enveloped(
        QJsonObject{{QStringLiteral("credited"), true}, {QStringLiteral("amountUsd"), amount}});
}

Reply autoFundRead(const WorkspaceData &data)
{
    // "config" is present only while a rule is set; the credit is sent either way.
    QJsonObject view{{QStringLiteral("credit"), json::encode(data.credit.byNetwork)}};
    if (data.autoFund)
        view.insert(QStringLiteral("config"), json::encode(*data.autoFund));
    return enveloped(view);
}

} // namespace

std::optional<Reply> bountyCall(Call &call)
{
    // Setting and clearing the rule belong to the admin settings' calls (dev_admin.cpp).
    if (call.path == QStringList{"auto-fund"})
        return call.isMethod("GET") ? std::optional(autoFundRead(call.data)) : std::nullopt;
    // Other paths give none so that the other areas can be asked, while an unknown action or
    // method on this path ends in a 404.
    if (call.path != QStringList{"bounties"})
        return std::nullopt;
    if (call.isMethod("GET")) {
        QJsonObject view{{QStringLiteral("credit"), json::encode(call.data.credit)}};
        const QUrlQuery query(QString::fromUtf8(call.request.query));
        if (query.queryItemValue(QStringLiteral("deposit")) == QLatin1String("1"))
            view.insert(QStringLiteral("deposit"), json::encode(call.data.deposit));
        return enveloped(view);
    }
    if (!call.isMethod("POST"))
        return notFound();
    const QJsonObject body = call.body();
    const QString action = body.value(QStringLiteral("action")).toString();
    if (action == QLatin1String("badges"))
        return bountyBadges(call.data, body.value(QStringLiteral("ids")));
    if (action == QLatin1String("attach"))
        return bountyAttach(call);
    if (action == QLatin1String("void"))
        return bountyVoid(call);
    if (action == QLatin1String("topup"))
        return topUp(call);
    if (action == QLatin1String("start-deposit"))
        return startDeposit(call);
    if (action == QLatin1String("claim-deposit"))
        return claimDeposit(call);
    return notFound();
}

} // namespace tolvane::dev
