/*
 * Checks how outside input becomes a place in the application, and which picture a screen shows.
 * Notification payloads and links of the application's scheme are turned into routes, and routes
 * are turned back into links that are read again. The screen state is computed from a store's
 * flags, its error and whether it has content. The tests are tables of plain calls that share no
 * state, so a new rule is usually one more row.
 */
#include "core/services/routes.h"
#include "core/services/screen_state.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace tolvane {
namespace routes_test {

// Goes through Qt's JSON parser so that the router meets the variant types a parsed payload has.
// The text must be a valid JSON object: anything else gives an empty map, and a row expecting no
// route would then pass for the wrong reason.
QVariantMap payload(const char *json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

// A ticket id is converted first and then has to be at least 1: the number 42.9 becomes 42, while
// 0.9 becomes 0 and names nothing. Text must be a whole integer within 64 bits, so "4.2" is
// refused although the number 42.9 is not. The workspace is optional and looser: -3 is kept, and
// an unusable one is dropped without losing the ticket. An approval needs a ticket id too,
// although its route carries only the workspace.
TEST(NotificationRouter, PayloadsNameATicketOrTheQueue)
{
    struct Case {
        const char *name;
        QVariantMap payload;
        std::optional<Route> route;
    };
    const Case cases[] = {
        {"new ticket in a workspace",
            payload(R"({"kind":"newTicket","ticketId":5,"workspaceId":3})"), Route::ticket(5, 3)},
        {"approval in a workspace",
            payload(R"({"kind":"approvalNeeded","ticketId":5,"workspaceId":3})"),
            Route::approvals(3)},
        {"approval without ticket", payload(R"({"kind":"approvalNeeded","workspaceId":3})"),
            std::nullopt},
        {"ticket id as text", payload(R"({"kind":"customerReplied","ticketId":"42"})"),
            Route::ticket(42)},
        {"signed text", payload(R"({"ticketId":"+42","workspaceId":"-3"})"), Route::ticket(42, -3)},
        {"text with a trailing space", payload(R"({"ticketId":"42 "})"), std::nullopt},
        {"text with a decimal point", payload(R"({"ticketId":"4.2"})"), std::nullopt},
        {"text beyond 64 bits", payload(R"({"ticketId":"9223372036854775808"})"), std::nullopt},
        {"text at the 64-bit limit", payload(R"({"ticketId":"9223372036854775807"})"),
            Route::ticket(std::numeric_limits<qint64>::max())},
        {"sign alone", payload(R"({"ticketId":"-"})"), std::nullopt},
        {"fraction truncates", payload(R"({"ticketId":42.9})"), Route::ticket(42)},
        // Tickets are numbered from 1: zero and negative ids name none, in every form.
        {"negative number", payload(R"({"kind":"newTicket","ticketId":-5})"), std::nullopt},
        {"negative text", payload(R"({"ticketId":"-5"})"), std::nullopt},
        {"zero", payload(R"({"ticketId":0})"), std::nullopt},
        {"zero as text", payload(R"({"ticketId":"-0"})"), std::nullopt},
        {"fraction truncating to zero", payload(R"({"ticketId":0.9})"), std::nullopt},
        {"negative fraction", payload(R"({"ticketId":-42.9})"), std::nullopt},
        {"approval naming ticket zero", payload(R"({"kind":"approvalNeeded","ticketId":0})"),
            std::nullopt},
        {"most negative", payload(R"({"ticketId":"-9223372036854775808"})"), std::nullopt},
        {"number beyond 64 bits", payload(R"({"ticketId":1e19})"), std::nullopt},
        {"kind not text", payload(R"({"kind":7,"ticketId":8})"), Route::ticket(8)},
        {"unknown kind", payload(R"({"kind":"mystery","ticketId":8})"), Route::ticket(8)},
        {"boolean id", payload(R"({"ticketId":true})"), std::nullopt},
        {"null id", payload(R"({"ticketId":null})"), std::nullopt},
        {"workspace unusable", payload(R"({"ticketId":8,"workspaceId":"x"})"), Route::ticket(8)},
        {"native integers", QVariantMap{{"ticketId", 9}, {"workspaceId", qulonglong(2)}},
            Route::ticket(9, 2)},
        {"unsigned beyond 64 bits",
            QVariantMap{{"ticketId", std::numeric_limits<qulonglong>::max()}}, std::nullopt},
    };
    // The checks share one line for all rows, so the trace is what names the failing row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotificationRouter::route(c.payload), c.route);
    }
}

// A known place with a bad id still opens something: a ticket link without a usable number leads
// to the inbox, where a payload with such an id gives no route. An unknown place gives none. Empty
// path pieces are skipped, and what follows the id, the query and the fragment are ignored.
TEST(NotificationRouter, LinksOfOurSchemeAreRead)
{
    struct Case {
        const char *link;
        std::optional<Route> route;
    };
    const Case cases[] = {
        {"tolvane://ticket/12", Route::ticket(12)},
        {"tolvane://ticket/12/extra?x=1#f", Route::ticket(12)},
        {"tolvane://ticket//12", Route::ticket(12)},
        {"tolvane://ticket", Route::inbox()},
        {"tolvane://ticket/abc", Route::inbox()},
        {"tolvane://ticket/1.5", Route::inbox()},
        {"tolvane://ticket/-5", Route::inbox()},
        {"tolvane://ticket/0", Route::inbox()},
        {"tolvane://ticket/+5", Route::ticket(5)},
        {"tolvane://approvals", Route::approvals()},
        {"tolvane://inbox", Route::inbox()},
        {"tolvane://knowledge/anything", Route::knowledge()},
        {"tolvane://reports", Route::reports()},
        {"tolvane://settings?page=team", Route::settings()},
        {"tolvane://unknown", std::nullopt},
        {"tolvane:", std::nullopt},
        {"tolvane:inbox", std::nullopt},
        {"https://inbox", std::nullopt},
        {"TOLVANE://inbox", std::nullopt},
        {"tolvane://INBOX", std::nullopt},
        {"inbox", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        // The link goes in as text because QUrl lowers the case of scheme and host, which would
        // make the two capital rows look like valid links.
        EXPECT_EQ(NotificationRouter::route(QString::fromLatin1(c.link)), c.route);
    }
}

TEST(NotificationRouter, RoutesBecomeLinksThatReadBack)
{
    struct Case {
        Route route;
        const char *link;
        // Kept apart from route because a link carries no workspace: ticket 5 of workspace 3 reads
        // back as ticket 5 alone.
        Route readBack;
    };
    const Case cases[] = {
        {Route::ticket(5, 3), "tolvane://ticket/5", Route::ticket(5)},
        {Route::ticket(-7), "tolvane://ticket/-7", Route::inbox()}, // not a ticket when read
        {Route::approvals(3), "tolvane://approvals", Route::approvals()},
        {Route::inbox(), "tolvane://inbox", Route::inbox()},
        {Route::knowledge(), "tolvane://knowledge", Route::knowledge()},
        {Route::reports(), "tolvane://reports", Route::reports()},
        {Route::settings(), "tolvane://settings", Route::settings()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        const QUrl url = NotificationRouter::url(c.route);
        EXPECT_EQ(url.toString(), QString::fromLatin1(c.link));
        EXPECT_EQ(NotificationRouter::route(url.toString()), c.readBack);
    }
    // Unequal values may share a hash in general; this pair is checked to show that the workspace
    // takes part in it.
    EXPECT_NE(qHash(Route::ticket(5, 3), 0), qHash(Route::ticket(5), 0));
    EXPECT_NE(Route::approvals(3), Route::approvals());
}

// The order of the questions decides. Without a store the screen is loading, even with an error;
// unavailable goes before loading; content goes before loading and before a failure, so a failed
// refresh does not hide what is there; loading goes before an old error. Only when none of these
// applies is there nothing to show.
TEST(ScreenState, PicksTheFirstMatchingPicture)
{
    const auto error = std::optional<QString>(QStringLiteral("offline"));
    struct Case {
        const char *name;
        bool hasStore, isLoading, unavailable;
        std::optional<QString> error;
        bool hasContent;
        ScreenState expected;
    };
    const Case cases[] = {
        {"empty", true, false, false, std::nullopt, false, ScreenState::nothingToShow()},
        {"no store yet, with failure", false, false, false, error, false, ScreenState::loading()},
        {"loading and unavailable", true, true, true, std::nullopt, false,
            ScreenState::unavailable()},
        {"content while loading", true, true, false, std::nullopt, true, ScreenState::ready()},
        {"content after a failure", true, false, false, error, true, ScreenState::ready()},
        {"failure", true, false, false, error, false, ScreenState::failed("offline")},
        {"loading", true, true, false, error, false, ScreenState::loading()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenState state
            = ScreenState::of(c.hasStore, c.isLoading, c.unavailable, c.error, c.hasContent);
        EXPECT_EQ(state, c.expected);
    }
    // The message is part of the comparison; without that, the failure row above would pass with
    // any text.
    EXPECT_NE(ScreenState::failed("a"), ScreenState::failed("b"));
}

} // namespace routes_test
} // namespace tolvane
