/*
 * Holds the value types that the overview, notification, report and account calls decode their
 * replies into. Each type has a static fields() table pairing a JSON key with a member and
 * choosing how strictly it is read: `field` for a required value, `optionalField` for one that may
 * be absent, `lenientField` for one whose own reader replaces a bad value. A member left out of
 * its table is never filled from the reply and keeps its default.
 */
#pragma once

// The workspace overview, notification switches, reports and the member's account.

#include "client/conversation/tickets.h" // ChangedTicket
#include "client/json/json_value.h"
#include "client/json/record.h"

namespace tolvane {

// Optional as a whole inside Overview, but once present it needs all four figures, so a partly
// filled one does not occur.
struct CsatStats {
    qint64 total = 0;
    qint64 satisfied = 0;
    // Taken as sent, not worked out from `satisfied` and `total`, so nothing here makes the three
    // agree.
    double satisfiedPct = 0;
    double average = 0;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("total", &CsatStats::total),
            field("satisfied", &CsatStats::satisfied),
            field("satisfiedPct", &CsatStats::satisfiedPct), field("average", &CsatStats::average)};
    }
};

struct Overview {
    qint64 openTickets = 0;
    qint64 totalTickets = 0;
    qint64 boardIssues = 0;
    // Absent means no figures were given, which is not the same as a CsatStats whose total is 0.
    std::optional<CsatStats> csat;
    QList<ChangedTicket> recentTickets;
    std::optional<JSONValue> banners; // whatever the service sends; absent for null

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("openTickets", &Overview::openTickets),
            field("totalTickets", &Overview::totalTickets),
            field("boardIssues", &Overview::boardIssues), optionalField("csat", &Overview::csat),
            field("recentTickets", &Overview::recentTickets),
            optionalField("banners", &Overview::banners)};
    }
};

// The switches by notification kind. Never fails on its fields: a map that is not an object of
// booleans through and through is empty as a whole, and a malformed isAdmin is false.
struct NotificationPrefs {
    QMap<QString, bool> agentPrefs;  // the member's own switches
    QMap<QString, bool> tenantPrefs; // the workspace-wide switches
    bool isAdmin = false;

    // Returns an empty map at the first entry that is not a boolean: {"a": true, "b": 1} reads as
    // no switches, not as "a" alone. An empty map therefore does not prove that everything is
    // switched off.
    static QMap<QString, bool> readSwitches(const QJsonValue &value);
    // True only for the JSON value true; the text "true" and the number 1 both give false.
    static bool readFlag(const QJsonValue &value);
    static auto fields()
    {
        using namespace json;
        return std::tuple{lenientField("agentPrefs", &NotificationPrefs::agentPrefs, &readSwitches),
            lenientField("tenantPrefs", &NotificationPrefs::tenantPrefs, &readSwitches),
            lenientField("isAdmin", &NotificationPrefs::isAdmin, &readFlag)};
    }
};

// Describes a report that can be asked for, not its result, which runReport returns as a plain
// JSONValue.
struct ReportDef {
    QString id; // names the report in runReport; goes into the path escaped
    QString title;
    std::optional<QString> section;
    std::optional<QString> audience;
    std::optional<QString> minPlan;
    // Required in the reply; the false here is only the value before decoding, not a fallback for
    // a missing key.
    bool available = false;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &ReportDef::id), field("title", &ReportDef::title),
            optionalField("section", &ReportDef::section),
            optionalField("audience", &ReportDef::audience),
            optionalField("minPlan", &ReportDef::minPlan),
            field("available", &ReportDef::available)};
    }
};

struct ReportAccess {
    bool free = false;
    // This and `mcp` have three states. Test the value as well as its presence: an optional
    // holding false still converts to true in a condition.
    std::optional<bool> exports;
    std::optional<bool> mcp;
    // Kept as text and not parsed, so its format is unchecked here.
    std::optional<QString> earliestFrom;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("free", &ReportAccess::free),
            optionalField("exports", &ReportAccess::exports),
            optionalField("mcp", &ReportAccess::mcp),
            optionalField("earliestFrom", &ReportAccess::earliestFrom)};
    }
};

struct ReportsList {
    ReportAccess access;
    // setReportTimezone returns no data, so after a change this value is stale until reports() is
    // called again.
    std::optional<QString> timezone;
    QList<ReportDef> reports;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("access", &ReportsList::access),
            optionalField("timezone", &ReportsList::timezone),
            field("reports", &ReportsList::reports)};
    }
};

// Every field is optional, unlike in Person, so an object with none of these keys still decodes
// and callers must check each value before use. Both account() and updateAccount() answer with it,
// and only `name` and `signature` can be sent back.
struct Account {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> role;
    std::optional<QString> signature;
    std::optional<QString> avatarUrl;

    static auto fields()
    {
        using namespace json;
        return std::tuple{optionalField("id", &Account::id), optionalField("name", &Account::name),
            optionalField("email", &Account::email), optionalField("role", &Account::role),
            optionalField("signature", &Account::signature),
            optionalField("avatarUrl", &Account::avatarUrl)};
    }
};

} // namespace tolvane

// Their readers are compiled once, in reports_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::CsatStats);
// Each of these lines needs its partner without `extern` in reports_records.cpp, so a new record
// must be added in both places.
TOLVANE_RECORD_READERS(extern, tolvane::Overview);
TOLVANE_RECORD_READERS(extern, tolvane::NotificationPrefs);
TOLVANE_RECORD_READERS(extern, tolvane::ReportDef);
TOLVANE_RECORD_READERS(extern, tolvane::ReportAccess);
TOLVANE_RECORD_READERS(extern, tolvane::ReportsList);
TOLVANE_RECORD_READERS(extern, tolvane::Account);
