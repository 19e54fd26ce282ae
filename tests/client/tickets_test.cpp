/*
 * Fixes what the ticket, approval and draft calls put on the wire and how their records are read.
 * The call tests share a fake service with the client: replies are queued first and then used up
 * by the calls that follow. The record tests work on literal JSON alone and mark out where
 * decoding is lenient and where it is strict. A ticket drops a malformed customer or assignee and
 * a timeline entry drops a malformed author, but a wrong type in a plain field throws, and that
 * failure spreads to the page or thread around it. Encoding matters as much as decoding, since a
 * stored ticket list has to read back equal.
 */
#include "client/conversation/tickets.h"
#include "tests/client/call_shapes.h"

namespace tolvane {
namespace tickets_test {

using test::discard;

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// Adds nothing to the base; it only gives these tests a suite name of their own. The client, the
// service and checkAll are inherited.
class TicketCalls : public test::CallShapes { };

TEST_F(TicketCalls, RequestShapes)
{
    const char *page = R"({"data":[{"id":1}],"page":2,"totalPages":3,"totalDocs":41})";
    const char *changes = R"({"cursor":"c1","tickets":[{"id":4}],"more":false,"pendingDrafts":2})";
    const char *thread = R"({"ticket":{"id":42},"timeline":[],"pendingDrafts":[]})";
    // Many rows come in pairs that separate "not given" from "given but empty". changes() has no
    // query, while changes(QString()) sends "since=", so even a null string counts as given. In
    // the same way reject(5) sends "{}" and reject(5, q("")) sends an empty reason. The cursor row
    // shows that "+", "/" and "=" are escaped; a bare "+" could be read as a space on the other
    // side.
    const test::CallShape rows[] = {
        {"changes without cursor", [](APIClient &c) { return discard(c.changes()); }, "GET",
            "/api/v1/changes", "", nullptr, test::Reads::Record, changes},
        {"changes with an empty cursor", [](APIClient &c) { return discard(c.changes(QString())); },
            "GET", "/api/v1/changes", "since=", nullptr, test::Reads::Record, changes},
        {"changes since", [](APIClient &c) { return discard(c.changes(q("a+b/c=="))); }, "GET",
            "/api/v1/changes", "since=a%2Bb%2Fc%3D%3D", nullptr, test::Reads::Record, changes},
        {"tickets, first page", [](APIClient &c) { return discard(c.tickets(1)); }, "GET",
            "/api/v1/app/tickets", "page=1", nullptr, test::Reads::Bare, page},
        {"tickets, every filter",
            [](APIClient &c) {
                // The ids are joined into one parameter and the comma is escaped as well, so 7 and
                // 31 become "ids=7%2C31". Parameters keep a fixed order: page, status, priority,
                // ids.
                return discard(c.tickets(2, q("closed"), q("high"), QList<qint64>{7, 31}));
            },
            "GET", "/api/v1/app/tickets", "page=2&status=closed&priority=high&ids=7%2C31", nullptr,
            test::Reads::Bare, page},
        {"tickets, status and ids",
            [](APIClient &c) {
                // A filter in the middle that is not given disappears without leaving "priority="
                // behind, and the ids move up behind the status.
                return discard(c.tickets(2, q("closed"), std::nullopt, QList<qint64>{7, 31}));
            },
            "GET", "/api/v1/app/tickets", "page=2&status=closed&ids=7%2C31", nullptr,
            test::Reads::Bare, page},
        {"tickets, empty texts and ids",
            [](APIClient &c) { return discard(c.tickets(0, q(""), q(""), QList<qint64>{})); },
            "GET", "/api/v1/app/tickets", "page=0&status=&priority=&ids=", nullptr,
            test::Reads::Bare, page},
        {"searchTickets", [](APIClient &c) { return discard(c.searchTickets(q("c++ & co"))); },
            "GET", "/api/v1/app/tickets/search", "q=c%2B%2B%20%26%20co", nullptr,
            test::Reads::Record, R"([{"id":1,"subject":"s","status":"open"}])"},
        {"searchTickets, empty", [](APIClient &c) { return discard(c.searchTickets(QString())); },
            "GET", "/api/v1/app/tickets/search", "q=", nullptr, test::Reads::Record, "[]"},
        {"ticketCounts",
            [](APIClient &c) {
                // The ids go out as JSON numbers here, [1,2], whereas bulkUpdate below sends the
                // same ids as texts. The two forms must not be merged into one helper.
                return discard(c.ticketCounts({1, 2}));
            },
            "POST", "/api/v1/app/tickets/counts", "", R"({"ids":[1,2]})", test::Reads::Record,
            R"({"1":{"messages":3,"awaiting":1}})"},
        {"ticketCounts, none", [](APIClient &c) { return discard(c.ticketCounts({})); }, "POST",
            "/api/v1/app/tickets/counts", "", R"({"ids":[]})", test::Reads::Record, "{}"},
        {"thread", [](APIClient &c) { return discard(c.thread(42)); }, "GET",
            "/api/v1/app/tickets/42", "", nullptr, test::Reads::Record, thread},
        {"thread, negative id", [](APIClient &c) { return discard(c.thread(-3)); }, "GET",
            "/api/v1/app/tickets/-3", "", nullptr, test::Reads::Record, thread},
        {"assignable", [](APIClient &c) { return discard(c.assignable(42)); }, "GET",
            "/api/v1/app/tickets/42/assignable", "", nullptr, test::Reads::Record,
            R"([{"id":12,"name":"Bo","email":"b@x"}])"},
        {"pendingDrafts", [](APIClient &c) { return discard(c.pendingDrafts()); }, "GET",
            "/api/v1/app/approvals/pending", "", nullptr, test::Reads::Record,
            R"([{"id":1,"type":"ai_draft","body":"b","draftStatus":"draft","createdAt":"t"}])"},
        {"reply", [](APIClient &c) { return c.reply(42, q("")); }, "POST",
            "/api/v1/app/tickets/42/reply", "", R"({"body":""})", test::Reads::Confirmation, "{}"},
        {"updateTicket, nothing",
            [](APIClient &c) {
                // keep() leaves the assignee out of the body. With the other fields not given
                // either, the patch is "{}" and is still sent.
                return c.updateTicket(
                    42, std::nullopt, std::nullopt, AssigneeChange::keep(), std::nullopt);
            },
            "PATCH", "/api/v1/app/tickets/42", "", "{}", test::Reads::Confirmation, "{}"},
        {"updateTicket, everything",
            [](APIClient &c) {
                // false is a value and not the absence of one, so "spam":false must appear in the
                // body. The assignee is set from the number 12 but travels as the text "12".
                return c.updateTicket(42, q("closed"), q("low"), AssigneeChange::set(12), false);
            },
            "PATCH", "/api/v1/app/tickets/42", "",
            R"({"spam":false,"status":"closed","priority":"low","assignee":"12"})",
            test::Reads::Confirmation, "{}"},
        {"updateTicket, clear assignee",
            [](APIClient &c) {
                // clear() writes an explicit null, where keep() writes no key. If the two were
                // confused, a change of the spam flag alone would also remove the assignee.
                return c.updateTicket(
                    42, std::nullopt, std::nullopt, AssigneeChange::clear(), true);
            },
            "PATCH", "/api/v1/app/tickets/42", "", R"({"spam":true,"assignee":null})",
            test::Reads::Confirmation, "{}"},
        {"bulkUpdate",
            [](APIClient &c) {
                return discard(c.bulkUpdate({1, 2}, q("closed")));
            },
            "POST", "/api/v1/app/tickets/bulk", "", R"({"ids":["1","2"],"status":"closed"})",
            test::Reads::Record, R"({"updated":2,"failed":0})"},
        {"bulkUpdate, none",
            [](APIClient &c) { return discard(c.bulkUpdate({}, std::nullopt, q("high"))); }, "POST",
            "/api/v1/app/tickets/bulk", "", R"({"ids":[],"priority":"high"})", test::Reads::Record,
            R"({"updated":0,"failed":0})"},
        {"reopen", [](APIClient &c) { return c.reopen(42); }, "POST",
            "/api/v1/app/tickets/42/reopen", "", nullptr, test::Reads::Confirmation, "{}"},
        {"requestContact", [](APIClient &c) { return c.requestContact(42); }, "POST",
            "/api/v1/app/tickets/42/request-contact", "", nullptr, test::Reads::Confirmation, "{}"},
        {"retractReply", [](APIClient &c) { return c.retractReply(9); }, "POST",
            "/api/v1/app/replies/9/retract", "", nullptr, test::Reads::Confirmation, "{}"},
        {"createTicket, required only",
            [](APIClient &c) { return discard(c.createTicket(q("Hi"), q("c@x"))); }, "POST",
            "/api/v1/app/tickets", "", R"({"subject":"Hi","customerEmail":"c@x"})",
            test::Reads::Record, R"({"ticketId":12})"},
        {"createTicket, everything",
            [](APIClient &c) {
                // Leaving out the last three arguments drops their keys, as the row before shows;
                // here each one has to land under its own name. They are texts in a row, so
                // swapped arguments would still compile.
                return discard(c.createTicket(q("Hi"), q("c@x"), q("Cy"), q("Hello"), q("high")));
            },
            "POST", "/api/v1/app/tickets", "",
            R"({"subject":"Hi","customerEmail":"c@x","customerName":"Cy","body":"Hello","priority":"high"})",
            test::Reads::Record, R"({"ticketId":12,"customerId":3})"},
        {"approve", [](APIClient &c) { return c.approve(5); }, "POST",
            "/api/v1/app/approvals/5/approve", "", nullptr, test::Reads::Confirmation, "{}"},
        {"reject without reason", [](APIClient &c) { return c.reject(5); }, "POST",
            "/api/v1/app/approvals/5/reject", "", "{}", test::Reads::Confirmation, "{}"},
        {"reject, empty reason", [](APIClient &c) { return c.reject(5, q("")); }, "POST",
            "/api/v1/app/approvals/5/reject", "", R"({"reason":""})", test::Reads::Confirmation,
            "{}"},
        {"editDraft", [](APIClient &c) { return c.editDraft(5, q("New text")); }, "POST",
            "/api/v1/app/approvals/5/edit", "", R"({"body":"New text"})", test::Reads::Confirmation,
            "{}"},
    };
    checkAll(rows);
}

TEST_F(TicketCalls, RepliesComeBackUnchanged)
{
    // The page is queued with Reply::json, while the counts below use Reply::data. Its table row
    // is read as Bare, and the "data" key here is a field of TicketPage itself.
    service.enqueue(test::FakeService::Reply::json(
        R"({"data":[{"id":1,"status":"closed"},{"id":2}],"page":1,"totalPages":1,"totalDocs":2})"));
    const auto page = test::await(client->tickets(1));
    ASSERT_TRUE(page.ok());
    // ASSERT guards the at(0) below, which needs at least one element.
    ASSERT_EQ(page.value->data.size(), 2);
    EXPECT_TRUE(page.value->data.at(0).isClosed());
    EXPECT_EQ(page.value->totalDocs, 2);

    service.enqueue(test::FakeService::Reply::data(
        R"({"b":{"messages":1,"awaiting":0},"a":{"messages":2,"awaiting":1,"lastAgentAt":"t"}})"));
    // The reply's keys do not match the id asked for. The call must hand back what the service
    // sent, without filtering it by the request.
    const auto counts = test::await(client->ticketCounts({1}));
    ASSERT_TRUE(counts.ok());
    // The reply lists "b" first; QMap returns its keys sorted, so the expected order is a, b.
    EXPECT_EQ(counts.value->keys(), (QStringList{"a", "b"}));
    EXPECT_EQ(counts.value->value("a").lastAgentAt, q("t"));

    service.enqueue(test::FakeService::Reply::data(R"({"ticketId":12,"customerId":null})"));
    const auto created = test::await(client->createTicket(q("s"), q("e")));
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(created.value->ticketId, 12);
    // A customerId of null is read as absent and does not spoil the ticketId beside it.
    EXPECT_FALSE(created.value->customerId.has_value());

    // An approval answered 2xx was taken, whatever its body.
    for (const test::FakeService::Reply &reply :
        {test::FakeService::Reply::json(""), test::FakeService::Reply::json(R"({"ok":true})"),
            test::FakeService::Reply::data("[]")}) {
        // The bodies are an empty one, an object and a list in an envelope. One reply is queued
        // per pass and used up by the approve call in the same pass, so the order of these two
        // lines matters.
        service.enqueue(reply);
        EXPECT_TRUE(test::await(client->approve(1)).ok()) << reply.body.toStdString();
    }
    // The status 404 decides the kind of error and the service's message is carried along in it.
    // The ticket number 404 in the call is a coincidence and plays no part.
    service.enqueue(test::FakeService::Reply::error(404, "nf", "No such ticket"));
    EXPECT_EQ(test::await(client->thread(404)).error, APIError::notFound(q("No such ticket")));
}

// ---- records -----------------------------------------------------------------------------------

TEST(TicketRecords, TicketDecodingFallsBackWhereLenientAndFailsWhereStrict)
{
    // Only the id is required. A missing subject becomes empty and a missing status becomes
    // "active", which is why the ticket does not count as closed.
    const Ticket minimal = json::decodeBytes<Ticket>(R"({"id":5})");
    EXPECT_EQ(minimal.subject, QString());
    EXPECT_EQ(minimal.status, q("active"));
    EXPECT_FALSE(minimal.isClosed());
    // The defaults are written out like real values, so the encoding has three keys although the
    // input had one. The other fields are absent and leave no key.
    EXPECT_EQ(json::encode(minimal).toObject().keys(), (QStringList{"id", "status", "subject"}));

    // The status default matches the decoder's own fallback, so only a row that expects something
    // else has to name it.
    struct Case {
        const char *json;
        std::optional<Customer> customer;
        std::optional<Assignee> assignee;
        QString status = q("active");
    };
    // A bad part is dropped whole, not repaired: the customer with the text id "3" loses its name
    // too. An assignee may be a bare number or an object, so 7 and {"id":7,"name":"Bo"} both work,
    // but "7", [7] and 7.5 give none. The last row keeps "Closed" as it came; the comparison in
    // isClosed() is case-sensitive, so that ticket still counts as open.
    const Case lenient[] = {
        {R"({"id":1,"status":null,"subject":null})", std::nullopt, std::nullopt},
        {R"({"id":1,"customer":"Ann"})", std::nullopt, std::nullopt},
        {R"({"id":1,"customer":{"id":"3","name":"Ann"}})", std::nullopt, std::nullopt},
        {R"({"id":1,"customer":{"id":3,"name":"Ann"}})", Customer{3, q("Ann"), std::nullopt},
            std::nullopt},
        {R"({"id":1,"assignee":7})", std::nullopt, Assignee{7, std::nullopt, std::nullopt}},
        {R"({"id":1,"assignee":{"id":7,"name":"Bo"}})", std::nullopt,
            Assignee{7, q("Bo"), std::nullopt}},
        {R"({"id":1,"assignee":{"name":"Bo"}})", std::nullopt, std::nullopt},
        {R"({"id":1,"assignee":"7"})", std::nullopt, std::nullopt},
        {R"({"id":1,"assignee":[7]})", std::nullopt, std::nullopt},
        {R"({"id":1,"assignee":7.5})", std::nullopt, std::nullopt},
        {R"({"id":1,"status":"Closed"})", std::nullopt, std::nullopt, q("Closed")},
    };
    for (const Case &c : lenient) {
        SCOPED_TRACE(c.json);
        const Ticket ticket = json::decodeBytes<Ticket>(c.json);
        EXPECT_EQ(ticket.id, 1);
        EXPECT_EQ(ticket.customer, c.customer);
        EXPECT_EQ(ticket.assignee, c.assignee);
        EXPECT_EQ(ticket.status, c.status);
        EXPECT_FALSE(ticket.isClosed());
    }

    // Falling back covers missing and null, not a wrong type: "status":null gives "active" above,
    // while "status":3 throws here. The id has no fallback, and spam takes neither 0 nor "true".
    for (const char *strict : {R"({"status":"open"})", R"({"id":"1"})", R"({"id":1,"status":3})",
             R"({"id":1,"subject":false})", R"({"id":1,"priority":1})", R"({"id":1,"spam":"true"})",
             R"({"id":1,"spam":0})", R"({"id":1,"createdAt":1})", "[]"})
        EXPECT_THROW(json::decodeBytes<Ticket>(strict), json::DecodeError) << strict;
    // One bad ticket fails the page holding it.
    EXPECT_THROW(
        json::decodeBytes<TicketPage>(
            R"({"data":[{"id":1},{"id":2,"status":3}],"page":1,"totalPages":1,"totalDocs":2})"),
        json::DecodeError);
}

TEST(TicketRecords, TheCachedTicketListReadsBackEqual)
{
    // Puts a minimal ticket, a full one and one with an object as assignee next to each other, so
    // that the stored form has to cope with different sets of fields in one list.
    const QList<Ticket> inbox = json::decodeBytes<QList<Ticket>>(R"([
        {"id":1},
        {"id":2,"subject":"Refund","status":"closed","priority":"high","source":"email",
         "customer":{"id":3,"name":"Zoë","email":"z@x"},"assignee":7,
         "lastMessageAt":"2024-05-01T10:00:00Z","createdAt":"c","updatedAt":"u","spam":false,
         "unknown":{"kept":false}},
        {"id":-3,"customer":{},"assignee":{"id":8,"email":"e@x"},"spam":true}
    ])");
    const QByteArray stored = json::encodeBytes(inbox);
    // These checks search the raw bytes, so the sample values themselves must not contain the
    // words "unknown" or "null".
    EXPECT_FALSE(stored.contains("unknown"));
    // The bare 7 is stored in object form. Reading it back gives the same assignee, so the two
    // spellings in the input end up as one.
    EXPECT_TRUE(stored.contains(R"("assignee":{"id":7})"));
    EXPECT_FALSE(stored.contains("null"));
    const QList<Ticket> back = json::decodeBytes<QList<Ticket>>(stored);
    EXPECT_EQ(back, inbox);
    // Encoding a second time must give identical bytes, which shows that the stored form is
    // already settled after the first pass.
    EXPECT_EQ(json::encodeBytes(back), stored);

    // Equality has to tell "spam":false from no spam flag at all; here the only difference is that
    // the flag was reset.
    Ticket other = inbox.at(1);
    other.spam.reset();
    EXPECT_NE(other, inbox.at(1));
}

TEST(TicketRecords, TimelineAuthorsAndComputedFlags)
{
    // An empty expected value means that the timeline entry has no author, which is different from
    // an author whose fields are all empty.
    struct Case {
        const char *author;
        std::optional<Author> expected;
    };
    // Whole-number ids become text, so 42 turns into "42" and -7 into "-7". An id that is a
    // fraction or a boolean is dropped, but the author stays and keeps its email. A bad name is
    // treated more harshly: {"id":1,"name":5} loses the whole author.
    const Case authors[] = {
        {R"({"id":42})", Author{q("42"), std::nullopt, std::nullopt}},
        {R"({"id":"42","name":"Bo"})", Author{q("42"), q("Bo"), std::nullopt}},
        {R"({"id":-7})", Author{q("-7"), std::nullopt, std::nullopt}},
        {R"({"id":4.5})", Author{std::nullopt, std::nullopt, std::nullopt}},
        {R"({"id":true,"email":"e"})", Author{std::nullopt, std::nullopt, q("e")}},
        {R"({})", Author{}},
        {R"("Bo")", std::nullopt},
        {R"({"id":1,"name":5})", std::nullopt},
    };
    for (const Case &c : authors) {
        SCOPED_TRACE(c.author);
        const QByteArray entry
            = QByteArray(R"({"id":1,"type":"agent_reply","author":)") + c.author + "}";
        const TimelineEntry decoded = json::decodeBytes<TimelineEntry>(entry);
        EXPECT_EQ(decoded.author, c.expected);
        EXPECT_EQ(json::decodeBytes<TimelineEntry>(json::encodeBytes(decoded)), decoded);
        // The same author is strict inside a draft.
        const QByteArray draft
            = QByteArray(
                  R"({"id":1,"type":"t","body":"b","draftStatus":"d","createdAt":"c","author":)")
            + c.author + "}";
        // The same expected value serves both records: where the timeline falls back to no author,
        // the draft has to throw. Where the author is readable, both give the same result,
        // including the dropped ids.
        if (c.expected)
            EXPECT_EQ(json::decodeBytes<PendingDraft>(draft).author, c.expected);
        else
            EXPECT_THROW(json::decodeBytes<PendingDraft>(draft), json::DecodeError);
    }
    // An id decoded from a number is written back as text.
    EXPECT_EQ(json::encodeBytes(json::decodeBytes<Author>(R"({"id":42})")), R"({"id":"42"})");

    // Type, body and date default to empty texts in a timeline entry, and an empty type sets none
    // of the three flags.
    const TimelineEntry bare = json::decodeBytes<TimelineEntry>(R"({"id":1})");
    EXPECT_TRUE(bare.type.isEmpty() && bare.body.isEmpty() && bare.createdAt.isEmpty());
    EXPECT_FALSE(bare.isCustomer() || bare.isDraft() || bare.isReply());

    struct Flags {
        const char *type;
        std::optional<QString> draftStatus;
        bool customer, draft, reply;
    };
    // A draft needs both a drafting type and the status "draft"; "ai_draft" with "approved" or
    // with no status is not one. Replies go by type alone, so "agent_reply" stays a reply even
    // with the status "draft". The names are matched exactly: "Customer_message" fails because of
    // its capital, and "email_reply" is not among the reply types.
    const Flags flags[] = {
        {"customer_message", std::nullopt, true, false, false},
        {"Customer_message", std::nullopt, false, false, false},
        {"ai_draft", q("draft"), false, true, false},
        {"ai_draft", std::nullopt, false, false, false},
        {"ai_draft", q("approved"), false, false, false},
        {"resolution_proposal", q("draft"), false, true, false},
        {"agent_reply", q("draft"), false, false, true},
        {"slack_reply", std::nullopt, false, false, true},
        {"discord_reply", std::nullopt, false, false, true},
        {"email_reply", std::nullopt, false, false, false},
    };
    for (const Flags &f : flags) {
        // The entry is built by hand with just these two fields, so the flags can depend on
        // nothing else and decoding plays no part.
        TimelineEntry entry;
        entry.type = q(f.type);
        entry.draftStatus = f.draftStatus;
        EXPECT_EQ(entry.isCustomer(), f.customer) << f.type;
        EXPECT_EQ(entry.isDraft(), f.draft) << f.type;
        EXPECT_EQ(entry.isReply(), f.reply) << f.type;
    }

    // The fallbacks for missing fields do not extend to wrong types, and an entry without an id
    // fails altogether.
    for (const char *bad : {R"({"type":"t"})", R"({"id":1,"type":4})", R"({"id":1,"body":[]})",
             R"({"id":1,"draftStatus":1})", R"({"id":1,"createdAt":0})"})
        EXPECT_THROW(json::decodeBytes<TimelineEntry>(bad), json::DecodeError) << bad;
}

TEST(TicketRecords, DraftsAndThreadsAreStrict)
{
    // draftStatus may be missing from a timeline entry but not from a draft, and null is no
    // substitute. ticketId is optional, yet a text such as "3" is refused rather than converted.
    const char *fails[] = {
        R"({"id":1,"type":"t","body":"b","createdAt":"c"})",
        R"({"id":1,"type":"t","body":"b","draftStatus":null,"createdAt":"c"})",
        R"({"id":1,"type":"t","body":"b","draftStatus":"d","createdAt":"c","ticketId":"3"})",
    };
    for (const char *json : fails)
        EXPECT_THROW(json::decodeBytes<PendingDraft>(json), json::DecodeError) << json;

    // ticketSubject is null and the author is missing; they account for the two empty optionals at
    // the end of the expected value.
    const PendingDraft draft = json::decodeBytes<PendingDraft>(
        R"({"id":1,"type":"ai_draft","body":"b","draftStatus":"draft","createdAt":"c","ticketId":3,"ticketSubject":null})");
    EXPECT_EQ(draft,
        (PendingDraft{
            1, q("ai_draft"), q("b"), q("draft"), q("c"), 3, std::nullopt, std::nullopt}));
    EXPECT_EQ(json::decodeBytes<PendingDraft>(json::encodeBytes(draft)), draft);

    // The %1 is filled in by QString::arg below, so that the good and the bad thread differ in one
    // timeline entry only. Any other percent sign followed by a digit in this text would be taken
    // for a placeholder as well.
    const char *thread = R"({"ticket":{"id":9,"customer":5},
        "timeline":[{"id":1,"type":"customer_message","author":"x"},%1],
        "pendingDrafts":[]})";
    const TicketThread good
        = json::decodeBytes<TicketThread>(QString::fromLatin1(thread).arg(R"({"id":2})").toUtf8());
    EXPECT_EQ(good.timeline.size(), 2);
    // The customer 5 is no object. The ticket inside a thread is as lenient as a single one and
    // drops it without failing the thread.
    EXPECT_FALSE(good.ticket.customer.has_value());
    // The second entry has a type but no id, and that is enough to fail the thread as a whole; the
    // entry is not skipped.
    EXPECT_THROW(json::decodeBytes<TicketThread>(
                     QString::fromLatin1(thread).arg(R"({"type":"agent_reply"})").toUtf8()),
        json::DecodeError);
    // An empty list of drafts is fine, as in the thread above, but the key itself has to be there.
    EXPECT_THROW(
        json::decodeBytes<TicketThread>(R"({"ticket":{"id":9},"timeline":[]})"), json::DecodeError);
}

TEST(ListRecords, DecodeStrictlyAndReadBackEqual)
{
    // The page numbers have no defaults, so missing, null and text all throw. Key names are
    // matched exactly too: "Page" and "total_pages" do not count as the fields they resemble.
    const struct {
        const char *what;
        const char *json;
    } pages[] = {
        {"no totalDocs", R"({"data":[],"page":1,"totalPages":0})"},
        {"page null", R"({"data":[],"page":null,"totalPages":0,"totalDocs":0})"},
        {"totalPages as text", R"({"data":[],"page":1,"totalPages":"3","totalDocs":0})"},
        {"keys in another case", R"({"data":[],"Page":1,"total_pages":0,"totalDocs":0})"},
    };
    for (const auto &c : pages)
        EXPECT_THROW(json::decodeBytes<TicketPage>(c.json), json::DecodeError) << c.what;
    // No tickets and zero pages is a valid result, not an error.
    const TicketPage empty
        = json::decodeBytes<TicketPage>(R"({"data":[],"page":1,"totalPages":0,"totalDocs":0})");
    EXPECT_TRUE(empty.data.isEmpty());

    // The null customer equals a missing one, and priority is not a field of a hit, so both inputs
    // must give the same value.
    const TicketHit hit = json::decodeBytes<TicketHit>(
        R"({"id":1,"subject":"s","status":"open","customer":null,"priority":"x"})");
    EXPECT_EQ(hit, json::decodeBytes<TicketHit>(R"({"id":1,"subject":"s","status":"open"})"));
    // The keys come out in alphabetical order, "status" before "subject", although the input had
    // them the other way round. The expected bytes depend on that order.
    EXPECT_EQ(json::encodeBytes(hit), R"({"id":1,"status":"open","subject":"s"})");

    // Only the id is required here. Unlike a full ticket, a change has no default status: what is
    // missing stays empty, so "not reported" can't be mistaken for "active".
    const ChangedTicket changed = json::decodeBytes<ChangedTicket>(R"({"id":4})");
    EXPECT_FALSE(changed.status || changed.subject || changed.updatedAt);
    ChangedTicket touched = changed;
    touched.updatedAt = q("t");
    EXPECT_NE(changed, touched);

    const Changes batch = json::decodeBytes<Changes>(
        R"({"cursor":"c","tickets":[],"more":true,"pendingDrafts":0})");
    EXPECT_TRUE(batch.more);
    // more must be a real boolean; 1 is refused. The next check shows that one changed ticket
    // without an id fails the whole batch, cursor included.
    EXPECT_THROW(
        json::decodeBytes<Changes>(R"({"cursor":"c","tickets":[],"more":1,"pendingDrafts":0})"),
        json::DecodeError);
    EXPECT_THROW(json::decodeBytes<Changes>(
                     R"({"cursor":"c","tickets":[{"status":"x"}],"more":true,"pendingDrafts":0})"),
        json::DecodeError);

    // The two members differ in role alone, which proves that equality looks at it. The role is
    // optional in JSON, while the email is not, as the throwing check shows.
    const TeamMember bo{12, q("Bo"), q("b@x"), q("agent")};
    TeamMember boAdmin = bo;
    boAdmin.role = q("admin");
    EXPECT_NE(bo, boAdmin);
    EXPECT_THROW(json::decodeBytes<TeamMember>(R"({"id":12,"name":"Bo"})"), json::DecodeError);

    // One of the two optional dates is set and the other is empty, so the round trip covers a key
    // that is written and one that is left out.
    const ThreadCounts counts{3, 1, q("a"), std::nullopt};
    EXPECT_EQ(json::decodeBytes<ThreadCounts>(json::encodeBytes(counts)), counts);
    EXPECT_EQ(json::decodeBytes<TeamMember>(json::encodeBytes(bo)), bo);
    EXPECT_EQ(json::decodeBytes<TicketHit>(json::encodeBytes(hit)), hit);
    EXPECT_EQ(json::decodeBytes<ChangedTicket>(json::encodeBytes(touched)), touched);
}

} // namespace tickets_test
} // namespace tolvane
