// Every record family read from its bytes and from a parsed document: same verdict, same value,
// and the value reads back equal from its own encoding. The administration, board and market
// families go through the same check in their own tests (call_shapes.h); these are the rest.

#include "client/admin/crew.h"
#include "client/conversation/account.h"
#include "client/conversation/knowledge.h"
#include "client/conversation/reports.h"
#include "client/conversation/tickets.h"
#include "client/transport/replies.h"
#include "tests/client/both_readers.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

using test::expectBothReaders;

// Sets the optional ticket fields together, so that each of them passes through both readers. The
// assignee is a bare number, the name has a letter outside ASCII, and the unknown key holds nested
// lists and objects that a reader must skip as a whole to find the end of the ticket.
const QByteArray roundTripTicket
    = R"({"id":2,"subject":"Refund","status":"closed","priority":"high",
    "source":"email","customer":{"id":3,"name":"Zoë","email":"z@x"},"assignee":7,
    "lastMessageAt":"2024-05-01T10:00:00Z","createdAt":"c","updatedAt":"u","spam":false,
    "unknown":{"kept":[1,{"deep":null}]}})";

TEST(RoundTrip, Tickets)
{
    for (const QByteArray &json : {QByteArray(R"({"id":5})"), roundTripTicket,
             QByteArray(R"({"id":-3,"customer":{},"assignee":{"id":8,"email":"e@x"},"spam":true})"),
             QByteArray(R"({"id":1,"customer":{"id":"3","name":"Ann"},"assignee":7.5})"),
             QByteArray(R"({"id":1,"customer":"Ann","assignee":[7],"status":null})"),
             QByteArray(R"({"id":1,"assignee":{"name":"Bo"},"subject":"caf\u00e9 \"quoted\""})"),
             QByteArray(R"({"id":"1"})"), QByteArray(R"({"id":1,"spam":0})"), QByteArray("[]")})
        expectBothReaders<Ticket>(json, "ticket");

    // The bare {"id":1} follows the full ticket on purpose: a field carried over from one element
    // to the next would show up as a difference.
    expectBothReaders<QList<Ticket>>("[" + roundTripTicket + R"(,{"id":1}])", "inbox");
    expectBothReaders<TicketPage>(
        R"({"data":[)" + roundTripTicket + R"(],"page":1,"totalPages":3,"totalDocs":41})", "page");
    // The status 3 spoils the second ticket only after the first has been read, so the readers
    // must agree on a failure in the middle of a list.
    expectBothReaders<TicketPage>(
        R"({"data":[{"id":1},{"id":2,"status":3}],"page":1,"totalPages":1,"totalDocs":2})",
        "page with a bad ticket");

    // Ids come as whole number, text, fraction, boolean and not at all, followed by an author that
    // is no object and one with a bad name.
    const char *authors[] = {R"({"id":42})", R"({"id":"42","name":"Bo"})", R"({"id":4.5})",
        R"({"id":true,"email":"e"})", R"({})", R"("Bo")", R"({"id":1,"name":5})"};
    // Each author is read in two settings because they treat a bad one differently: a timeline
    // entry drops the author "Bo", while a draft with it fails.
    for (const char *author : authors) {
        expectBothReaders<TimelineEntry>(
            QByteArray(R"({"id":1,"type":"agent_reply","author":)") + author + "}", author);
        expectBothReaders<PendingDraft>(
            QByteArray(
                R"({"id":1,"type":"t","body":"b","draftStatus":"d","createdAt":"c","author":)")
                + author + "}",
            author);
    }
    expectBothReaders<TicketThread>(
        R"({"ticket":{"id":9,"customer":5},"timeline":[{"id":1,"type":"customer_message",
        "author":"x","body":"Line\nbreak \ud83d\ude00"},{"id":2}],"pendingDrafts":[{"id":9,
        "type":"ai_draft","body":"b","draftStatus":"draft","createdAt":"c","ticketId":1}]})",
        "thread");
    // pendingDrafts is required, so the agreement checked here is on a refusal.
    expectBothReaders<TicketThread>(R"({"ticket":{"id":9},"timeline":[]})", "thread, no drafts");
    // Here pendingDrafts is a count, unlike the list of the same name in a thread.
    expectBothReaders<Changes>(
        R"({"cursor":"c1","tickets":[{"id":4,"status":"open"}],"more":false,"pendingDrafts":2})",
        "changes");
    // QMap sorts its keys, so "b" before "a" in the input comes out as "a" before "b". Only the
    // values can be compared after a round trip, not the bytes.
    expectBothReaders<QMap<QString, ThreadCounts>>(
        R"({"b":{"messages":1,"awaiting":0},"a":{"messages":2,"awaiting":1,"lastAgentAt":"t"}})",
        "counts");
    expectBothReaders<QList<TeamMember>>(R"([{"id":12,"name":"Bo","email":"b@x"}])", "team");
    expectBothReaders<QList<TicketHit>>(
        R"([{"id":1,"subject":"s","status":"open","customer":null}])", "hits");
}

TEST(RoundTrip, KnowledgeAccountAndReports)
{
    // 7.0 is a whole number written with a fraction. A reader working on the text and one working
    // on parsed numbers could easily disagree about it.
    for (const char *json : {R"({"id":3,"title":"T","categoryId":"x","sourceTicketId":5})",
             R"({"id":3,"categoryId":7.0,"bodyPreview":null})", R"({"id":3,"title":5})"})
        expectBothReaders<KbArticleSummary>(json, json);
    expectBothReaders<KbArticle>(R"({"id":3,"title":"T","body":"# Hi","categoryId":2})", "article");
    expectBothReaders<QList<KbCategory>>(
        R"([{"id":1,"name":"Billing","slug":"billing","order":2,"articleCount":4}])", "categories");

    expectBothReaders<Me>(R"({"agent":{"id":1,"email":"a@b.c","name":"Ann","role":"admin"},
        "workspaces":[{"id":7,"slug":"acme","name":"Acme","plan":"pro","logoUrl":null}],
        "currentWorkspace":7,"device":{"id":3,"name":"Mac","platform":"macos"}})",
        "me");
    // Leaves out currentWorkspace and device, the parts that the longer reply above includes.
    expectBothReaders<Me>(
        R"({"agent":{"id":1,"email":"e","name":"n","role":"r"},"workspaces":[]})", "me, short");
    expectBothReaders<DeviceSession>(
        R"({"ok":true,"token":"t","exp":1,"device":{"id":1,"name":"M","platform":"p"}})",
        "device session");

    expectBothReaders<Overview>(R"({"openTickets":1,"totalTickets":2,"boardIssues":3,
        "csat":{"total":4,"satisfied":3,"satisfiedPct":75.5,"average":4.25},
        "recentTickets":[{"id":1,"status":"open"}],"banners":[{"text":"Hi","level":1}]})",
        "overview");
    // Covers a map with one bad switch, maps of the wrong kind, and an empty object. The JSON
    // doubles as the label, so a failure names its input.
    for (const char *json : {R"({"agentPrefs":{"a":true,"b":"yes"},"tenantPrefs":{"x":false},
             "isAdmin":true})",
             R"({"agentPrefs":null,"tenantPrefs":[],"isAdmin":"true"})", "{}"})
        expectBothReaders<NotificationPrefs>(json, json);
    expectBothReaders<ReportsList>(R"({"access":{"free":false,"exports":true},"timezone":null,
        "reports":[{"id":"volume","title":"Volume","section":"s","available":true}]})",
        "reports");
    expectBothReaders<Account>(R"({"id":1,"name":"Ann","signature":"-- A"})", "account");
    // A report result has no fixed fields, so nothing may be tidied away: the null under x and the
    // empty list under b are part of the value and must still be there when it is read back.
    expectBothReaders<JSONValue>(
        R"({"series":[{"day":"2024-05-01","n":3,"x":null}],"b":[]})", "report result");
}

TEST(RoundTrip, CrewAndReplies)
{
    // The first member has no earnedAt and the second has one, so both forms of the optional field
    // occur in one list.
    expectBothReaders<Crew>(
        R"({"level":2,"xp":40,"xpToNext":100,"slots":{"used":1,"total":3,"planLimit":3},
        "members":[{"id":"scout","role":"r1","state":"locked"},
        {"id":"writer","role":"r2","state":"active","earnedAt":"2024-01-01"}],
        "milestones":[{"id":"m","achievedAt":"a","seen":true}]})",
        "crew");
    expectBothReaders<Crew>(
        R"({"level":1,"xp":1,"xpToNext":2,"members":[],"milestones":[]})", "crew without slots");

    // The reply has a "meta" key next to "data", which the readers must handle alike, and a
    // customerId that is null rather than missing.
    expectBothReaders<Envelope<CreatedTicket>>(
        R"({"data":{"ticketId":12,"customerId":null},"meta":1})", "created");
    expectBothReaders<Envelope<BulkResult>>(R"({"data":{"updated":4,"failed":0}})", "bulk");
    // The 1 stands where a confirmation has true. A loose reader could take it for a boolean, so
    // both must come to the same verdict.
    expectBothReaders<Envelope<EmptyOK>>(R"({"data":{"ok":1}})", "bad confirmation");
    expectBothReaders<APIErrorBody>(
        R"({"error":{"code":"not_found","message":"No such ticket"}})", "error body");
}

} // namespace
} // namespace tolvane
