#pragma once

// The workspace's one standing auto-funding rule: a fixed bounty on every new ticket from the
// chosen sources, paid on one network while the credit lasts.

#include "client/market/bounties.h"

namespace tolvane {

struct AutoFundConfig {
    double usd = 0;
    QString network;
    QString acceptance;
    QString enabledAt;
    QStringList sources;   // the service's source names, in its order
    QList<qint64> skipped; // the service's own bookkeeping, kept and compared as sent
    std::optional<qint64> windowHours;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("usd", &AutoFundConfig::usd),
            field("network", &AutoFundConfig::network),
            field("acceptance", &AutoFundConfig::acceptance),
            field("enabledAt", &AutoFundConfig::enabledAt),
            field("sources", &AutoFundConfig::sources), field("skipped", &AutoFundConfig::skipped),
            optionalField("windowHours", &AutoFundConfig::windowHours)};
    }
};

// The reply of reading, setting and clearing the rule alike.
struct AutoFundView {
    std::optional<AutoFundConfig> config; // absent: no rule
    QList<NetworkBalance> credit;

    static auto fields()
    {
        using namespace json;
        return std::tuple{
            optionalField("config", &AutoFundView::config), field("credit", &AutoFundView::credit)};
    }
};

} // namespace tolvane

// Their readers are compiled once, in autofund_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::AutoFundConfig);
TOLVANE_RECORD_READERS(extern, tolvane::AutoFundView);
