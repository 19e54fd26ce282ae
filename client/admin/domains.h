#pragma once

// Records of the domain and e-mail settings: the help centre's custom domain, the domain replies
// are e-mailed from, and the forwarding address that turns e-mails into tickets. Texts (domains,
// record types, handles) are kept exactly as the service sends them.

#include "client/json/record.h"

namespace tolvane {

// One DNS record the customer must add; `valid` is absent while the service has not checked it.
struct DnsRecord {
    std::optional<QString> type;
    std::optional<QString> name;
    std::optional<QString> value;
    std::optional<bool> valid;
    static auto fields()
    {
        using namespace json;
        return std::tuple{optionalField("type", &DnsRecord::type),
            optionalField("name", &DnsRecord::name), optionalField("value", &DnsRecord::value),
            optionalField("valid", &DnsRecord::valid)};
    }
    bool operator==(const DnsRecord &) const = default;
};

struct DomainState {
    bool enabled = false;
    bool planAllowed = false; // a plan limit the service reports; shown, never enforced
    std::optional<QString> domain;
    bool verified = false;
    QList<DnsRecord> records;
    bool live = false; // served on the domain, certificate issued
    QString planLabel;
    static auto fields()
    {
        using namespace json;
        using C = DomainState;
        return std::tuple{field("enabled", &C::enabled), field("planAllowed", &C::planAllowed),
            optionalField("domain", &C::domain), field("verified", &C::verified),
            field("records", &C::records), field("live", &C::live),
            field("planLabel", &C::planLabel)};
    }
};

struct SendDomainState {
    bool enabled = false;
    bool planAllowed = false;
    std::optional<QString> domain;
    QString localPart; // the mailbox name before the at sign
    bool verified = false;
    QList<DnsRecord> records;
    std::optional<QString> replySignature;
    static auto fields()
    {
        using namespace json;
        using C = SendDomainState;
        return std::tuple{field("enabled", &C::enabled), field("planAllowed", &C::planAllowed),
            optionalField("domain", &C::domain), field("localPart", &C::localPart),
            field("verified", &C::verified), field("records", &C::records),
            optionalField("replySignature", &C::replySignature)};
    }
    bool operator==(const SendDomainState &) const = default;
};

struct InboxForwardingState {
    std::optional<QString> handle;
    std::optional<QString> address;
    bool verified = false; // a forwarded e-mail has arrived
    bool planAllowed = false;
    static auto fields()
    {
        using namespace json;
        using C = InboxForwardingState;
        return std::tuple{optionalField("handle", &C::handle),
            optionalField("address", &C::address), field("verified", &C::verified),
            field("planAllowed", &C::planAllowed)};
    }
};

} // namespace tolvane

// Their readers are compiled once, in domains_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::DnsRecord);
TOLVANE_RECORD_READERS(extern, tolvane::DomainState);
TOLVANE_RECORD_READERS(extern, tolvane::SendDomainState);
TOLVANE_RECORD_READERS(extern, tolvane::InboxForwardingState);
