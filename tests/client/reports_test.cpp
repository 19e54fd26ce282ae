/*
 * Holds the report-side client calls and their records to exact expectations. The call tests run
 * against a fake service: a table states what each call must send and what it gets back, and a
 * separate test queues its reply before calling and then looks at the last request received. The
 * record tests need no client; they decode literal JSON, compare fields, and often encode and
 * decode again to check that the value survives. Notification switches are expected to fall back
 * on odd input, while the overview, report list and account must throw.
 */
#include "client/conversation/reports.h"
#include "tests/client/call_shapes.h"

namespace tolvane {
namespace reports_test {

using test::discard;

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// Reply shared by the three notification rows, which differ in what they send and not in what they
// read.
constexpr const char *prefs = R"({"agentPrefs":{"mention":true},"tenantPrefs":{},"isAdmin":false})";
constexpr const char *account = R"({"id":1,"name":"Ann"})";

class ReportCalls : public test::CallShapes { };

TEST_F(ReportCalls, RequestShapes)
{
    // The values are positional: label, call, HTTP method, path, encoded query, body, way of
    // reading, reply, then access and otherFormFails. That is why a row that ends in false must
    // also spell out its access. A nullptr body means none is sent, which differs from "{}":
    // updateAccount() without arguments still sends an empty object, and updateAccount(q(""), ...)
    // sends "name":"" because an empty text counts as given.
    const test::CallShape rows[] = {
        {"overview", [](APIClient &c) { return discard(c.overview()); }, "GET",
            "/api/v1/app/overview", "", nullptr, test::Reads::Record,
            R"({"openTickets":1,"totalTickets":2,"boardIssues":0,"recentTickets":[]})"},
        {"notificationPrefs", [](APIClient &c) { return discard(c.notificationPrefs()); }, "GET",
            "/api/v1/app/notifications", "", nullptr, test::Reads::Record, prefs,
            test::Access::Workspace,
            /*otherFormFails=*/false}, // any object is a valid set of switches
        {"setNotification, mine",
            [](APIClient &c) { return discard(c.setNotification(q("mention"), false, false)); },
            "PATCH", "/api/v1/app/notifications", "",
            R"({"type":"mention","enabled":false,"scope":"me"})", test::Reads::Record, prefs,
            test::Access::Workspace, false},
        {"setNotification, workspace",
            [](APIClient &c) { return discard(c.setNotification(q("digest"), true, true)); },
            "PATCH", "/api/v1/app/notifications", "",
            R"({"type":"digest","enabled":true,"scope":"workspace"})", test::Reads::Record, prefs,
            test::Access::Workspace, false},
        {"reports", [](APIClient &c) { return discard(c.reports()); }, "GET", "/api/v1/app/reports",
            "", nullptr, test::Reads::Record, R"({"access":{"free":true},"reports":[]})"},
        {"setReportTimezone", [](APIClient &c) { return c.setReportTimezone(q("Europe/Berlin")); },
            "PATCH", "/api/v1/app/reports/timezone", "", R"({"timezone":"Europe/Berlin"})",
            test::Reads::Confirmation, "{}"},
        // A JSON value reads anything, so only the envelope-less object tells the forms apart.
        {"runReport, no range", [](APIClient &c) { return discard(c.runReport(q("volume"))); },
            "GET", "/api/v1/app/reports/volume", "", nullptr, test::Reads::Record, R"({"rows":[]})",
            test::Access::Workspace, false},
        {"runReport, only to",
            [](APIClient &c) {
                // The nullopt only holds the place of the start date. The query must then be
                // "to=2024-05-31" alone, without an empty "from=".
                return discard(c.runReport(q("volume"), std::nullopt, q("2024-05-31")));
            },
            "GET", "/api/v1/app/reports/volume", "to=2024-05-31", nullptr, test::Reads::Record,
            "null", test::Access::Workspace, false},
        {"runReport, everything, awkward id",
            [](APIClient &c) {
                // The id has to stay one path segment, so its separators are escaped: "/" becomes
                // %2F, "?" %3F, "#" %23 and "%" %25. Unescaped, the "?" would start the query and
                // the "#" would cut off the rest as a fragment. The space in the channel becomes
                // %20, not "+".
                return discard(
                    c.runReport(q("a/b?c#d%e"), q("2024-05-01"), q("2024-05-31"), q("e mail")));
            },
            "GET", "/api/v1/app/reports/a%2Fb%3Fc%23d%25e",
            "from=2024-05-01&to=2024-05-31&channel=e%20mail", nullptr, test::Reads::Record, "[1,2]",
            test::Access::Workspace, false},
        {"account", [](APIClient &c) { return discard(c.account()); }, "GET", "/api/v1/app/account",
            "", nullptr, test::Reads::Record, account, test::Access::Workspace, false},
        {"updateAccount, nothing", [](APIClient &c) { return discard(c.updateAccount()); }, "PATCH",
            "/api/v1/app/account", "", "{}", test::Reads::Record, account, test::Access::Workspace,
            false},
        {"updateAccount, name", [](APIClient &c) { return discard(c.updateAccount(q("Ann"))); },
            "PATCH", "/api/v1/app/account", "", R"({"name":"Ann"})", test::Reads::Record, account,
            test::Access::Workspace, false},
        {"updateAccount, both",
            [](APIClient &c) { return discard(c.updateAccount(q(""), q("-- A"))); }, "PATCH",
            "/api/v1/app/account", "", R"({"name":"","signature":"-- A"})", test::Reads::Record,
            account, test::Access::Workspace, false},
    };
    checkAll(rows);
}

TEST_F(ReportCalls, ReportIdsThatWouldClimbThePathAreRefusedBeforeSending)
{
    // Escaping can't help with these ids, since dots are legal in a path. As a segment, "." stands
    // for the current level and ".." for the one above, and an empty id would leave the path
    // ending at "reports/".
    for (const char *id : {".", "..", ""}) {
        const auto outcome = test::await(client->runReport(q(id)));
        // ASSERT rather than EXPECT, because the next line looks inside the optional and needs an
        // error to be there.
        ASSERT_TRUE(outcome.error.has_value()) << id;
        EXPECT_TRUE(outcome.error->is<APIError::Invalid>()) << id;
    }
    // An Invalid error alone could also come after a round trip; the empty request list shows that
    // the refusal happened locally.
    EXPECT_TRUE(service.requests().isEmpty());

    // Three dots have no special meaning in a path, so "..." must go through unchanged. This keeps
    // the refusal above from growing into a ban on every id made of dots.
    service.enqueue(test::FakeService::Reply::data(R"({"series":[{"day":"2024-05-01","n":3}]})"));
    const auto result = test::await(client->runReport(q("..."), q("2024-05-01")));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(service.last().path, q("/api/v1/app/reports/..."));
    EXPECT_EQ((*result.value)[q("series")]->arrayValue()->at(0)[q("n")]->doubleValue(), 3.0);
}

// ---- records -----------------------------------------------------------------------------------

TEST(ReportRecords, NotificationSwitchesNeverFailOnTheirFields)
{
    struct Case {
        const char *json;
        QMap<QString, bool> mine, workspace;
        bool admin;
    };
    // One value that is not a boolean empties the whole map it sits in: "b":"yes" in the third row
    // also discards a and c, while tenantPrefs beside it keeps x. The maps fall back separately,
    // and isAdmin is true only for a real JSON true, not for "true" or 1.
    const Case rows[] = {
        {R"({"agentPrefs":null,"tenantPrefs":[],"isAdmin":"true"})", {}, {}, false},
        {R"({})", {}, {}, false},
        {R"({"agentPrefs":{"a":true,"b":"yes","c":false},"tenantPrefs":{"x":false},"isAdmin":true})",
            {}, {{q("x"), false}}, true},
        {R"({"agentPrefs":{"a":true,"c":false},"tenantPrefs":{"x":1},"isAdmin":1})",
            {{q("a"), true}, {q("c"), false}}, {}, false},
    };
    for (const Case &c : rows) {
        SCOPED_TRACE(c.json);
        const auto decoded = json::decodeBytes<NotificationPrefs>(c.json);
        EXPECT_EQ(decoded.agentPrefs, c.mine);
        EXPECT_EQ(decoded.tenantPrefs, c.workspace);
        EXPECT_EQ(decoded.isAdmin, c.admin);
        // Values that came from a fallback must survive too: an emptied map is written and read
        // back as an empty map.
        EXPECT_EQ(json::decodeBytes<NotificationPrefs>(json::encodeBytes(decoded)), decoded);
    }
    // Only a reply that is not an object fails.
    for (const char *bad : {"[]", "null", "\"x\""})
        EXPECT_THROW(json::decodeBytes<NotificationPrefs>(bad), json::DecodeError) << bad;
}

TEST(ReportRecords, OverviewReportsAndAccountAreStrict)
{
    // The two optional parts are missing in different ways, csat by having no key and banners by
    // being null. Both must end up as an empty optional.
    const Overview overview = json::decodeBytes<Overview>(
        R"({"openTickets":1,"totalTickets":2,"boardIssues":3,"banners":null,
            "recentTickets":[{"id":4,"status":"open"}]})");
    EXPECT_FALSE(overview.csat.has_value());
    EXPECT_FALSE(overview.banners.has_value());
    EXPECT_EQ(overview.recentTickets.at(0).status, q("open"));

    const Overview full = json::decodeBytes<Overview>(
        R"({"openTickets":1,"totalTickets":2,"boardIssues":3,"recentTickets":[],
            "csat":{"total":10,"satisfied":9,"satisfiedPct":90.5,"average":4.25},
            "banners":[{"kind":"trial","daysLeft":3}]})");
    // 90.5 and 4.25 have exact binary forms, so comparing them with EXPECT_EQ is sound. A figure
    // such as 90.1 would rest on rounding.
    EXPECT_EQ(full.csat->satisfiedPct, 90.5);
    EXPECT_EQ(full.banners->arrayValue()->size(), 1);
    const Overview back = json::decodeBytes<Overview>(json::encodeBytes(full));
    EXPECT_EQ(back.csat, full.csat);
    EXPECT_EQ(back.banners, full.banners);

    // Being optional does not make csat lenient: once the object is there, {"total":1} without its
    // other figures fails the whole overview. A count given as "1" is not converted either.
    const struct {
        const char *what;
        const char *json;
    } overviews[] = {
        {"no recentTickets", R"({"openTickets":1,"totalTickets":2,"boardIssues":3})"},
        {"csat incomplete",
            R"({"openTickets":1,"totalTickets":2,"boardIssues":3,"recentTickets":[],"csat":{"total":1}})"},
        {"count as text",
            R"({"openTickets":"1","totalTickets":2,"boardIssues":3,"recentTickets":[]})"},
    };
    for (const auto &c : overviews)
        EXPECT_THROW(json::decodeBytes<Overview>(c.json), json::DecodeError) << c.what;

    const ReportsList list = json::decodeBytes<ReportsList>(
        R"({"access":{"free":false,"exports":true},"timezone":null,
            "reports":[{"id":"volume","title":"Volume","available":true,"minPlan":null}]})");
    EXPECT_FALSE(list.timezone.has_value());
    // The three empty optionals cover both a null minPlan and keys that are not in the JSON. The
    // last value is available, which has no default, as the "report without available" row below
    // shows.
    EXPECT_EQ(list.reports.at(0),
        (ReportDef{q("volume"), q("Volume"), std::nullopt, std::nullopt, std::nullopt, true}));
    const ReportsList listBack = json::decodeBytes<ReportsList>(json::encodeBytes(list));
    EXPECT_EQ(listBack.reports, list.reports);
    EXPECT_EQ(listBack.access.exports, true);

    const struct {
        const char *what;
        const char *json;
    } lists[] = {
        {"no access", R"({"reports":[]})"},
        {"report without available",
            R"({"access":{"free":true},"reports":[{"id":"v","title":"V"}]})"},
        {"access without free", R"({"access":{},"reports":[]})"},
        {"report id as number",
            R"({"access":{"free":true},"reports":[{"id":1,"title":"V","available":true}]})"},
    };
    for (const auto &c : lists)
        EXPECT_THROW(json::decodeBytes<ReportsList>(c.json), json::DecodeError) << c.what;

    // An account needs no field at all, and absent fields are left out of the encoding instead of
    // being written as null, so "{}" comes back as "{}". A field that is present must still have
    // the right type.
    const Account empty = json::decodeBytes<Account>("{}");
    EXPECT_EQ(json::encodeBytes(empty), "{}");
    EXPECT_THROW(json::decodeBytes<Account>(R"({"signature":1})"), json::DecodeError);
}

} // namespace reports_test
} // namespace tolvane
