// The bounty market as a ticket sees it: the workspace's credit by network, the bounties on
// tickets (badges), putting a bounty on a ticket out of one network's credit and withdrawing it,
// which gives the amount back.

#include "tools/dev-service/dev_calls.h"

#include <QtCore/QJsonArray>

#include <cmath>

namespace tolvane::dev {

namespace {

// A bounty as the badges and the attach reply describe it.
QJsonObject bountyJson(const BountyRecord &bounty)
{
    return QJsonObject{{QStringLiteral("bountyId"), bounty.id},
        {QStringLiteral("ticketId"), bounty.ticketId},
        {QStringLiteral("amountUsd"), bounty.amountUsd},
        {QStringLiteral("network"), bounty.network},
        {QStringLiteral("status"), QStringLiteral("open")},
        {QStringLiteral("acceptance"), bounty.acceptance},
        {QStringLiteral("createdAt"), bounty.createdAt}};
}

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

Reply bountyAttach(Call &call)
{
    const QJsonObject body = call.body();
    WorkspaceData &data = call.data;
    const QJsonValue ticketId = body.value(QStringLiteral("ticketId"));
    TicketRecord *record = ticketId.isDouble() ? data.ticket(ticketId.toInteger(-1)) : nullptr;
    if (!record)
        return failure(404, "not_found", QStringLiteral("No such ticket."));
    const double amount = body.value(QStringLiteral("amountUsd")).toDouble(-1);
    if (!std::isfinite(amount) || amount <= 0)
        return invalid(QStringLiteral("A bounty needs an amount above zero."));
    if (amount > data.credit.maxBountyUsd)
        return invalid(QStringLiteral("A bounty can be at most $%1.")
                           .arg(data.credit.maxBountyUsd, 0, 'f', 2));
    if (record->ticket.status == QLatin1String("closed") || record->ticket.spam.value_or(false))
        return conflict(QStringLiteral("Only open tickets can carry a bounty."));
    if (data.bounty(record->ticket.id))
        return conflict(QStringLiteral("This ticket already carries a bounty."));

    // Without a network named, the one with the most credit pays, if it can.
    QString network = body.value(QStringLiteral("network")).toString().trimmed();
    if (network.isEmpty()) {
        for (const NetworkBalance &balance : std::as_const(data.credit.byNetwork)) {
            if (network.isEmpty() || balance.balanceUsd > data.balance(network)->balanceUsd)
                network = balance.network;
        }
    }
    NetworkBalance *balance = network.isEmpty() ? nullptr : data.balance(network);
    if (!balance)
        return invalid(QStringLiteral("There is no bounty credit on that network."));
    if (balance->balanceUsd < amount)
        return invalid(QStringLiteral("Not enough bounty credit on %1.").arg(network));

    data.addCredit(*balance, -amount);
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
    const BountyRecord *bounty = data.bounty(ticketId);
    if (!bounty || bounty->id != bountyId)
        return failure(404, "not_found", QStringLiteral("This bounty was already withdrawn."));
    if (NetworkBalance *balance = data.balance(bounty->network))
        data.addCredit(*balance, bounty->amountUsd);
    data.bounties.removeIf([&](const BountyRecord &each) { return each.id == bountyId; });
    if (TicketRecord *record = data.ticket(ticketId))
        data.touch(*record, call.now);
    return ok();
}

} // namespace

std::optional<Reply> bountyCall(Call &call)
{
    if (call.path != QStringList{"bounties"})
        return std::nullopt;
    if (call.isMethod("GET"))
        return enveloped(QJsonObject{{QStringLiteral("credit"), json::encode(call.data.credit)}});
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
    return notFound();
}

} // namespace tolvane::dev
