#pragma once

// The bounty market's money: the workspace's credit by network, deposit details, started USDC
// deposits and what a claimed deposit credited. Amounts in USD are doubles; the USDC amount a
// deposit must send is exact decimal text.

#include "client/json/record.h"

namespace tolvane {

struct NetworkBalance {
    QString network;
    double balanceUsd = 0;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("network", &NetworkBalance::network),
            field("balanceUsd", &NetworkBalance::balanceUsd)};
    }
};

// The card address is the service's data: whoever opens it checks that it is http or https.
struct BountyCredit {
    double balanceUsd = 0;
    QList<NetworkBalance> byNetwork;
    QList<double> topUpAmounts;
    double maxBountyUsd = 0;
    std::optional<QString> cardUrl;
    std::optional<QString> cardSetupIssue;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("balanceUsd", &BountyCredit::balanceUsd),
            field("byNetwork", &BountyCredit::byNetwork),
            field("topUpAmounts", &BountyCredit::topUpAmounts),
            field("maxBountyUsd", &BountyCredit::maxBountyUsd),
            optionalField("cardUrl", &BountyCredit::cardUrl),
            optionalField("cardSetupIssue", &BountyCredit::cardSetupIssue)};
    }
};

struct DepositInfo {
    QMap<QString, QString> addresses; // network name -> deposit address
    QStringList networks;
    qint64 confirmations = 0;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("addresses", &DepositInfo::addresses),
            field("networks", &DepositInfo::networks),
            field("confirmations", &DepositInfo::confirmations)};
    }
};

struct BountiesView {
    BountyCredit credit;
    std::optional<DepositInfo> deposit; // only when asked for

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("credit", &BountiesView::credit),
            optionalField("deposit", &BountiesView::deposit)};
    }
};

// One started USDC deposit, read leniently where the service has been loose.
struct DepositIntent {
    QString id; // a string as sent, or an integer's decimal text
    QString network;
    double baseUsd = 0; // a number, or a text holding one; 0 otherwise
    QString exactUsdc;  // the exact amount to send, digit for digit as the service wrote it
    std::optional<QString> createdAt;
    std::optional<QString> expiresAt;
    std::optional<QString> status;

    static QString readId(const QJsonValue &value);
    static double readBaseUsd(const QJsonValue &value);
    // Takes only text: a reply reaches it with its number already turned into exact text
    // (readStartedDeposit); a number parsed into a double could no longer be exact.
    static QString readExactUsdc(const QJsonValue &value);

    static auto fields()
    {
        using namespace json;
        return std::tuple{lenientField("id", &DepositIntent::id, &DepositIntent::readId),
            field("network", &DepositIntent::network),
            lenientField("baseUsd", &DepositIntent::baseUsd, &DepositIntent::readBaseUsd),
            lenientField("exactUsdc", &DepositIntent::exactUsdc, &DepositIntent::readExactUsdc),
            optionalField("createdAt", &DepositIntent::createdAt),
            optionalField("expiresAt", &DepositIntent::expiresAt),
            optionalField("status", &DepositIntent::status)};
    }
};

struct StartedDeposit {
    DepositIntent intent;
    QString address; // where to send the USDC

    static auto fields()
    {
        using namespace json;
        return std::tuple{
            field("intent", &StartedDeposit::intent), field("address", &StartedDeposit::address)};
    }
};

// The enveloped reply of startDeposit, read from its bytes so that "exactUsdc" keeps the number
// exactly as written. Throws json::DecodeError.
StartedDeposit readStartedDeposit(const QByteArray &reply);

// A text that holds one number in the service's notation (full stop, optional exponent), nothing
// before or after it; absent for anything else and for values beyond double range.
std::optional<double> numberFromText(const QString &text);

// What a deposit claim reports: "credited" must be the boolean true; "amountUsd" is then a
// number or a text holding one (0 when it is neither).
struct DepositCredit {
    bool credited = false;
    double amountUsd = 0;

    static DepositCredit fromClaimReply(const JSONValue &reply);
    bool operator==(const DepositCredit &) const = default;
};

} // namespace tolvane

// Their readers are compiled once, in bounties_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::NetworkBalance);
TOLVANE_RECORD_READERS(extern, tolvane::BountyCredit);
TOLVANE_RECORD_READERS(extern, tolvane::DepositInfo);
TOLVANE_RECORD_READERS(extern, tolvane::BountiesView);
