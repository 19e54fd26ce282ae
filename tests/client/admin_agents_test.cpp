/*
 * Checks the agent administration calls from both ends: the request a call sends, and how its
 * reply is read into records. One static table feeds the first three fixture tests, so a row added
 * there is picked up by all three. The fixture's service and client are shared within a test, and
 * a reply is queued before the call that uses it up. The AgentRecords tests need no service: they
 * decode JSON literals directly and compare what is written back, with nullptr marking input that
 * must be refused.
 */
#include "client/admin/agents.h"
#include "client/admin/team.h"
#include "tests/client/call_shapes.h"

namespace tolvane {
namespace admin_agents_test {

using test::CallShape;
using test::FakeService;
using test::Reads;

// agentAccessEnabled is true and accessRequests is false, so a reader that mixed up the nested
// flag with the outer one would fail the checks in RepliesAreReadIntoTheirRecords.
constexpr const char *doorReply
    = R"({"door":{"agentAccessEnabled":true,"agentPaymentsEnabled":false},"accessRequests":false})";
// The values are repeated by hand as ExternalAgentSettings{false, 20} further down, so change both
// together.
constexpr const char *externalReply = R"({"liveReplies":false,"dailyReplyCap":20})";

class AgentCalls : public test::CallShapes {
protected:
    // A row holds a name, the call, the method, the path, the query, the expected body, how the
    // reply is read and a reply to serve. The mintCredential rows stop after the body and leave
    // the last two to CallShape's defaults.
    static std::vector<CallShape> shapes()
    {
        // The rows pin how optional arguments reach the body. An absent one is left out, while
        // false, 0 and an empty wallet are sent: setDoor(nullopt, false) gives
        // {"accessRequests":false}, and a null QString wallet gives "walletAddress":"" where {}
        // gives no key. With nothing set, the PATCH still carries "{}". Ids go into the path
        // percent-encoded, so "007/x" becomes 007%2Fx: it stays one path segment and keeps its
        // leading zeros.
        return {
            {"door", CLIENT_CALL(door()), "GET", "/api/v1/app/agents/door", "", nullptr,
                test::Reads::Record, doorReply},
            {"setDoor open only", CLIENT_CALL(setDoor(true, std::nullopt)), "PATCH",
                "/api/v1/app/agents/door", "", R"({"open":true})", test::Reads::Record, doorReply},
            {"setDoor requests only", CLIENT_CALL(setDoor(std::nullopt, false)), "PATCH",
                "/api/v1/app/agents/door", "", R"({"accessRequests":false})", test::Reads::Record,
                doorReply},
            {"setDoor nothing", CLIENT_CALL(setDoor(std::nullopt, std::nullopt)), "PATCH",
                "/api/v1/app/agents/door", "", "{}", test::Reads::Record, doorReply},
            {"credentials", CLIENT_CALL(credentials()), "GET", "/api/v1/app/agents/credentials", "",
                nullptr, test::Reads::Record, "[]"},
            {"mintCredential no wallet", CLIENT_CALL(mintCredential(QStringLiteral("bot"), {})),
                "POST", "/api/v1/app/agents/credentials", "", R"({"label":"bot"})"},
            {"mintCredential empty wallet",
                CLIENT_CALL(mintCredential(QStringLiteral("bot"), QString())), "POST",
                "/api/v1/app/agents/credentials", "", R"({"label":"bot","walletAddress":""})"},
            {"setCredentialTier",
                CLIENT_CALL(setCredentialTier(
                    AnyID(5), QStringLiteral("tickets.reply"), QStringLiteral("draft"))),
                "PATCH", "/api/v1/app/agents/credentials/5", "",
                R"({"tool":"tickets.reply","tier":"draft"})", test::Reads::Confirmation},
            {"setCredentialCaps",
                CLIENT_CALL(setCredentialCaps(AnyID(QStringLiteral("c-9")), 0, 500)), "PATCH",
                "/api/v1/app/agents/credentials/c-9", "",
                R"({"caps":{"ratePerMin":0,"dailyActionLimit":500}})", test::Reads::Confirmation},
            {"revokeCredential number id", CLIENT_CALL(revokeCredential(AnyID(5))), "DELETE",
                "/api/v1/app/agents/credentials/5", "", nullptr, test::Reads::Confirmation},
            {"revokeCredential text id",
                CLIENT_CALL(revokeCredential(AnyID(QStringLiteral("007/x")))), "DELETE",
                "/api/v1/app/agents/credentials/007%2Fx", "", nullptr, test::Reads::Confirmation},
            {"externalAgent", CLIENT_CALL(externalAgent()), "GET", "/api/v1/app/agents/external",
                "", nullptr, test::Reads::Record, externalReply},
            {"setExternalAgent cap only", CLIENT_CALL(setExternalAgent(std::nullopt, 0)), "PATCH",
                "/api/v1/app/agents/external", "", R"({"dailyReplyCap":0})", test::Reads::Record,
                externalReply},
            {"setExternalAgent switch only", CLIENT_CALL(setExternalAgent(true, std::nullopt)),
                "PATCH", "/api/v1/app/agents/external", "", R"({"liveReplies":true})",
                test::Reads::Record, externalReply},
            {"setExternalAgent nothing", CLIENT_CALL(setExternalAgent(std::nullopt, std::nullopt)),
                "PATCH", "/api/v1/app/agents/external", "", "{}", test::Reads::Record,
                externalReply},
        };
    }
};

TEST_F(AgentCalls, SendTheirRequests)
{
    expectShapes(shapes());
}

TEST_F(AgentCalls, ConfirmationsNeedAnObject)
{
    expectReplyKinds(shapes());
}

TEST_F(AgentCalls, SignedOutSendsNothing)
{
    expectSignedOut(shapes());
}

TEST_F(AgentCalls, RepliesAreReadIntoTheirRecords)
{
    // The reply is queued first because the awaited call on the next line is answered from it. The
    // same pairing repeats below, so an extra or missing enqueue would shift replies onto the
    // wrong calls.
    service.enqueue(FakeService::Reply::data(doorReply));
    const auto door = test::await(client->setDoor(true, std::nullopt));
    // ASSERT stops the test here, since the next lines dereference door.value and would have
    // nothing to read after a failed call.
    ASSERT_TRUE(door.ok());
    EXPECT_TRUE(door.value->door.agentAccessEnabled);
    EXPECT_FALSE(door.value->accessRequests);

    service.enqueue(FakeService::Reply::data(externalReply));
    const auto external = test::await(client->externalAgent());
    ASSERT_TRUE(external.ok());
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma in {false, 20} would otherwise split the macro's arguments.
    EXPECT_EQ(*external.value, (ExternalAgentSettings{false, 20}));

    // The reply to a mint carries the key in plain text beside the id, unlike the listed
    // credentials below, which have only a keyPrefix. The numeric 8 must come out equal to
    // AnyID(8).
    service.enqueue(FakeService::Reply::data(R"({"id":8,"plaintextKey":"agent-secret"})"));
    const auto minted = test::await(client->mintCredential(QStringLiteral("bot"), {}));
    ASSERT_TRUE(minted.ok());
    EXPECT_EQ(minted.value->plaintextKey, QStringLiteral("agent-secret"));
    EXPECT_EQ(minted.value->id, AnyID(8));

    // A complete, readable credential, placed first in the list so that the failure below can come
    // only from the second element.
    const char *good = R"({"id":1,"label":"a","keyPrefix":"p","status":"active",
        "permissions":{},"caps":{"ratePerMin":1,"dailyActionLimit":2}})";
    // The second credential has the number 1 as a permission tier, where text is required. One bad
    // element fails the whole list; it is not skipped to return the good one. The QByteArray
    // around "[" is what makes + join the pieces, as two plain char pointers cannot be added.
    service.enqueue(FakeService::Reply::data(QByteArray("[") + good
        + R"(,{"id":2,"label":"b","keyPrefix":"p","status":"active","permissions":{"x":1},
              "caps":{"ratePerMin":1,"dailyActionLimit":2}}])"));
    EXPECT_EQ(
        test::await(client->credentials()).error, APIError::decoding(APIError::decodingText()));
}

TEST(AgentRecords, Decoding)
{
    // The accepted cases show what survives a round trip: an unknown key is dropped, number and
    // text ids keep their kind, and walletAddress and lastUsedAt are written only if they held
    // text. Null and missing therefore look the same afterwards. Zero caps are valid values, but
    // leaving out the caps or one of the two limits is an error.
    test::expectDecoding<Credential>({
        {R"({"id":5,"label":"bot","keyPrefix":"ag_1","status":"active",
             "permissions":{"tickets.read":"read","tickets.reply":"draft"},
             "caps":{"ratePerMin":10,"dailyActionLimit":100},"unknown":true})",
            R"({"id":5,"label":"bot","keyPrefix":"ag_1","status":"active",
                "permissions":{"tickets.read":"read","tickets.reply":"draft"},
                "caps":{"ratePerMin":10,"dailyActionLimit":100}})"},
        {R"({"id":"c-1","label":"bot","keyPrefix":"ag","walletAddress":"0xab","status":"revoked",
             "permissions":{},"caps":{"ratePerMin":0,"dailyActionLimit":0},"lastUsedAt":"t"})",
            R"({"id":"c-1","label":"bot","keyPrefix":"ag","walletAddress":"0xab","status":"revoked",
                "permissions":{},"caps":{"ratePerMin":0,"dailyActionLimit":0},"lastUsedAt":"t"})"},
        {R"({"id":"c-1","label":"bot","keyPrefix":"ag","walletAddress":null,"status":"active",
             "permissions":{},"caps":{"ratePerMin":0,"dailyActionLimit":0},"lastUsedAt":null})",
            R"({"id":"c-1","label":"bot","keyPrefix":"ag","status":"active","permissions":{},
                "caps":{"ratePerMin":0,"dailyActionLimit":0}})"},
        // a tier that is not text, caps missing or incomplete, an id of the wrong kind
        {R"({"id":5,"label":"b","keyPrefix":"p","status":"a","permissions":{"t":1},
             "caps":{"ratePerMin":1,"dailyActionLimit":1}})",
            nullptr},
        {R"({"id":5,"label":"b","keyPrefix":"p","status":"a","permissions":{}})", nullptr},
        {R"({"id":5,"label":"b","keyPrefix":"p","status":"a","permissions":{},
             "caps":{"ratePerMin":1}})",
            nullptr},
        {R"({"id":5,"label":"b","keyPrefix":"p","status":"a","permissions":[],
             "caps":{"ratePerMin":1,"dailyActionLimit":1}})",
            nullptr},
        {R"({"id":false,"label":"b","keyPrefix":"p","status":"a","permissions":{},
             "caps":{"ratePerMin":1,"dailyActionLimit":1}})",
            nullptr},
    });
    // The reply's stray "open" key is ignored, although setDoor sends a key of that name. Both
    // nested flags and accessRequests are required, and 1 does not pass for true.
    test::expectDecoding<DoorView>({
        {R"({"door":{"agentAccessEnabled":false,"agentPaymentsEnabled":true},"accessRequests":true,"open":false})",
            R"({"door":{"agentAccessEnabled":false,"agentPaymentsEnabled":true},"accessRequests":true})"},
        {R"({"door":{"agentAccessEnabled":false},"accessRequests":true})", nullptr},
        {R"({"door":{"agentAccessEnabled":false,"agentPaymentsEnabled":true}})", nullptr},
        {R"({"door":{"agentAccessEnabled":1,"agentPaymentsEnabled":true},"accessRequests":true})",
            nullptr},
    });
    // The cap has to be a whole number: 0 is read, 2.5 is refused and not rounded. The text "true"
    // is not taken as a boolean.
    test::expectDecoding<ExternalAgentSettings>({
        {R"({"liveReplies":true,"dailyReplyCap":0})", R"({"liveReplies":true,"dailyReplyCap":0})"},
        {R"({"liveReplies":true,"dailyReplyCap":2.5})", nullptr},
        {R"({"liveReplies":"true","dailyReplyCap":2})", nullptr},
        {R"({"liveReplies":true})", nullptr},
    });
}

// Two credentials with the same content must be equal and hash alike however their JSON was
// ordered, and a change in a single nested value must still be noticed.
TEST(AgentRecords, PermissionsCompareAsAMap)
{
    const auto a = json::decodeBytes<Credential>(
        R"({"id":5,"label":"b","keyPrefix":"p","status":"active","permissions":{"x":"read","y":"send"},
            "caps":{"ratePerMin":1,"dailyActionLimit":2}})");
    // The same credential as above with its keys in another order, inside permissions and caps
    // too. Its id is the text "5" against the number 5, so this also requires the two id forms to
    // compare equal.
    const auto b = json::decodeBytes<Credential>(
        R"({"caps":{"dailyActionLimit":2,"ratePerMin":1},"permissions":{"y":"send","x":"read"},
            "status":"active","keyPrefix":"p","label":"b","id":"5"})");
    EXPECT_EQ(a, b);
    // Equal values must give equal hashes under the same seed, or lookups in hashed containers
    // would miss them. Ids 5 and "5" therefore have to hash alike as well.
    EXPECT_EQ(qHash(a, 11), qHash(b, 11));
    Credential other = b;
    // Only the tier behind "y" changes, from send to draft, so comparing the permission names
    // alone would not be enough.
    other.permissions[QStringLiteral("y")] = QStringLiteral("draft");
    EXPECT_NE(a, other);
    // Starting again from b undoes the changed tier, which leaves the daily limit, 3 against 2, as
    // the single difference.
    other = b;
    other.caps.dailyActionLimit = 3;
    EXPECT_NE(a, other);
}

} // namespace admin_agents_test
} // namespace tolvane
