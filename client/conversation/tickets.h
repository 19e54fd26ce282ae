#pragma once

// Tickets and their conversations, the ticket list, search, counts, team and the change feed.
//
// The ticket and the timeline entry read some nested values leniently: a malformed customer,
// assignee or author leaves that field absent instead of failing the whole inbox. Drafts and
// threads stay strict. An array of Ticket is the inbox's cache format: encoding then decoding
// gives an equal value.

#include "client/json/record.h"
#include "client/transport/replies.h" // BulkResult, CreatedTicket of the calls

namespace tolvane {

struct Customer {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> email;

    static auto fields()
    {
        using namespace json;
        return std::tuple{optionalField("id", &Customer::id),
            optionalField("name", &Customer::name), optionalField("email", &Customer::email)};
    }
};

// Arrives as an object or as a bare integer id; always written as an object.
struct Assignee {
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> email;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &Assignee::id), optionalField("name", &Assignee::name),
            optionalField("email", &Assignee::email)};
    }
};

namespace json {
template <> struct Codec<Assignee> {
    static Assignee decode(const QJsonValue &value);
    static Assignee read(ByteValue &value);
    static QJsonValue encode(const Assignee &value) { return encodeRecord(value); }
    static bool equal(const Assignee &a, const Assignee &b) { return recordEqual(a, b); }
    static size_t hash(const Assignee &value, size_t seed) { return recordHash(value, seed); }
};
} // namespace json

// The id arrives as text or as an integer and is kept as text; anything else leaves it absent.
struct Author {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> email;

    static std::optional<QString> readId(const QJsonValue &value);
    static auto fields()
    {
        using namespace json;
        return std::tuple{lenientField("id", &Author::id, &Author::readId),
            optionalField("name", &Author::name), optionalField("email", &Author::email)};
    }
};

struct Ticket {
    qint64 id = 0;
    QString subject; // empty when the service sends none
    QString status;  // "active" when the service sends none
    std::optional<QString> priority;
    std::optional<QString> source;
    std::optional<Customer> customer; // absent too when malformed
    std::optional<Assignee> assignee; // absent when unassigned or malformed
    std::optional<QString> lastMessageAt;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<bool> spam;

    bool isClosed() const { return status == QLatin1String("closed"); }

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &Ticket::id),
            defaultedField("subject", &Ticket::subject, QString()),
            defaultedField("status", &Ticket::status, QStringLiteral("active")),
            optionalField("priority", &Ticket::priority), optionalField("source", &Ticket::source),
            forgivingField("customer", &Ticket::customer),
            forgivingField("assignee", &Ticket::assignee),
            optionalField("lastMessageAt", &Ticket::lastMessageAt),
            optionalField("createdAt", &Ticket::createdAt),
            optionalField("updatedAt", &Ticket::updatedAt), optionalField("spam", &Ticket::spam)};
    }
};

struct TimelineEntry {
    qint64 id = 0;
    QString type;                 // empty when the service sends none
    QString body;                 // empty when the service sends none
    std::optional<Author> author; // absent too when malformed
    std::optional<QString> draftStatus;
    QString createdAt; // empty when the service sends none

    bool isCustomer() const { return type == QLatin1String("customer_message"); }
    bool isDraft() const
    {
        return (type == QLatin1String("ai_draft") || type == QLatin1String("resolution_proposal"))
            && draftStatus == QLatin1String("draft");
    }
    bool isReply() const
    {
        return type == QLatin1String("agent_reply") || type == QLatin1String("slack_reply")
            || type == QLatin1String("discord_reply");
    }

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &TimelineEntry::id),
            defaultedField("type", &TimelineEntry::type, QString()),
            defaultedField("body", &TimelineEntry::body, QString()),
            forgivingField("author", &TimelineEntry::author),
            optionalField("draftStatus", &TimelineEntry::draftStatus),
            defaultedField("createdAt", &TimelineEntry::createdAt, QString())};
    }
};

// Strict throughout: a malformed author fails the draft, and with it the approvals reply.
struct PendingDraft {
    qint64 id = 0;
    QString type;
    QString body;
    QString draftStatus;
    QString createdAt;
    std::optional<qint64> ticketId;
    std::optional<QString> ticketSubject;
    std::optional<Author> author;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &PendingDraft::id), field("type", &PendingDraft::type),
            field("body", &PendingDraft::body), field("draftStatus", &PendingDraft::draftStatus),
            field("createdAt", &PendingDraft::createdAt),
            optionalField("ticketId", &PendingDraft::ticketId),
            optionalField("ticketSubject", &PendingDraft::ticketSubject),
            optionalField("author", &PendingDraft::author)};
    }
};

struct TicketThread {
    Ticket ticket;
    QList<TimelineEntry> timeline;     // in the service's order
    QList<PendingDraft> pendingDrafts; // in the service's order

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("ticket", &TicketThread::ticket),
            field("timeline", &TicketThread::timeline),
            field("pendingDrafts", &TicketThread::pendingDrafts)};
    }
};

// ---- list, search, counts, team, change feed (all strict) --------------------------------------

// Arrives bare, without the envelope.
struct TicketPage {
    QList<Ticket> data;
    qint64 page = 0; // the first page is 1
    qint64 totalPages = 0;
    qint64 totalDocs = 0;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("data", &TicketPage::data), field("page", &TicketPage::page),
            field("totalPages", &TicketPage::totalPages),
            field("totalDocs", &TicketPage::totalDocs)};
    }
};

struct TicketHit {
    qint64 id = 0;
    QString subject;
    QString status;
    std::optional<QString> customer;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &TicketHit::id), field("subject", &TicketHit::subject),
            field("status", &TicketHit::status), optionalField("customer", &TicketHit::customer)};
    }
};

struct ThreadCounts {
    qint64 messages = 0;
    qint64 awaiting = 0;
    std::optional<QString> lastCustomerAt;
    std::optional<QString> lastAgentAt;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("messages", &ThreadCounts::messages),
            field("awaiting", &ThreadCounts::awaiting),
            optionalField("lastCustomerAt", &ThreadCounts::lastCustomerAt),
            optionalField("lastAgentAt", &ThreadCounts::lastAgentAt)};
    }
};

struct TeamMember {
    qint64 id = 0; // what assigns a ticket to this member
    QString name;
    QString email;
    std::optional<QString> role;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &TeamMember::id), field("name", &TeamMember::name),
            field("email", &TeamMember::email), optionalField("role", &TeamMember::role)};
    }
};

struct ChangedTicket {
    qint64 id = 0;
    std::optional<QString> status;
    std::optional<QString> subject;
    std::optional<QString> updatedAt;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &ChangedTicket::id),
            optionalField("status", &ChangedTicket::status),
            optionalField("subject", &ChangedTicket::subject),
            optionalField("updatedAt", &ChangedTicket::updatedAt)};
    }
};

struct Changes {
    QString cursor; // passed back as the next request's `since`
    QList<ChangedTicket> tickets;
    bool more = false; // the service holds changes this batch does not carry
    qint64 pendingDrafts = 0;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("cursor", &Changes::cursor), field("tickets", &Changes::tickets),
            field("more", &Changes::more), field("pendingDrafts", &Changes::pendingDrafts)};
    }
};

// ---- call arguments ----------------------------------------------------------------------------

// The assignee argument of a ticket update: leave it as it is, remove it, or assign a member.
class AssigneeChange {
public:
    enum class Kind { Keep, Clear, Set };

    static AssigneeChange keep() { return AssigneeChange(Kind::Keep, 0); }
    static AssigneeChange clear() { return AssigneeChange(Kind::Clear, 0); }
    static AssigneeChange set(qint64 memberId) { return AssigneeChange(Kind::Set, memberId); }

    Kind kind() const { return kind_; }
    qint64 memberId() const { return memberId_; } // meaningful only for Set

private:
    AssigneeChange(Kind kind, qint64 memberId) : kind_(kind), memberId_(memberId) { }
    Kind kind_;
    qint64 memberId_;
};

} // namespace tolvane

// Their readers are compiled once, in tickets_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::Customer);
TOLVANE_RECORD_READERS(extern, tolvane::Assignee);
TOLVANE_RECORD_READERS(extern, tolvane::Author);
TOLVANE_RECORD_READERS(extern, tolvane::Ticket);
TOLVANE_RECORD_READERS(extern, tolvane::TimelineEntry);
TOLVANE_RECORD_READERS(extern, tolvane::PendingDraft);
TOLVANE_RECORD_READERS(extern, tolvane::TicketThread);
TOLVANE_RECORD_READERS(extern, tolvane::TicketPage);
TOLVANE_RECORD_READERS(extern, tolvane::TicketHit);
TOLVANE_RECORD_READERS(extern, tolvane::ThreadCounts);
TOLVANE_RECORD_READERS(extern, tolvane::TeamMember);
TOLVANE_RECORD_READERS(extern, tolvane::ChangedTicket);
TOLVANE_RECORD_READERS(extern, tolvane::Changes);
