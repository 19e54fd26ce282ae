/*
 * Covers the client's calls for teammates, devices and API keys, from the request that leaves to
 * the record that is read. A table of calls built by shapes() feeds three fixture tests through
 * helpers of the shared base, and further fixture tests queue replies on the fake service to check
 * ids, optional answers, lists and logging. Record tests decode JSON directly, without a client.
 * Compile-time assertions keep the minted key from being encoded or compared, and a log capture
 * checks that passwords and key texts stay out of the log.
 */
#include "client/admin/team.h"
#include "client/transport/log.h"
#include "tests/client/call_shapes.h"

namespace tolvane {
namespace admin_team_test {

using test::CallShape;
using test::DecodeCase;
using test::FakeService;
using test::Reads;

class TeamCalls : public test::CallShapes {
protected:
    // Returns a new table on each call; the tests below hand it to the base's helpers unchanged.
    static std::vector<CallShape> shapes()
    {
        // Key ids may be numbers or text and end up as one path segment. The text id 0017ab keeps
        // its leading zeros. Separators are percent-encoded, so a/../b?c#d becomes
        // a%2F..%2Fb%3Fc%23d and cannot change the path or start a query, and a literal percent
        // sign becomes %25. Device ids are plain signed numbers, so -3 is written as it is. An
        // empty scope list is sent as [] and not left out. A nullptr body stands for a request
        // without one, which differs from an empty object.
        return {
            {"team", CLIENT_CALL(team()), "GET", "/api/v1/app/team", "", nullptr,
                test::Reads::Record, "[]"},
            {"inviteTeammate",
                CLIENT_CALL(inviteTeammate(QStringLiteral("ann@example.com"), QStringLiteral("Ann"),
                    QStringLiteral("agent"), QStringLiteral("temp-1"))),
                "POST", "/api/v1/app/team", "",
                R"({"email":"ann@example.com","name":"Ann","role":"agent","tempPassword":"temp-1"})"},
            {"setRole", CLIENT_CALL(setRole(42, QStringLiteral("admin"))), "PATCH",
                "/api/v1/app/team/42", "", R"({"role":"admin"})", test::Reads::Confirmation},
            {"removeTeammate", CLIENT_CALL(removeTeammate(42)), "DELETE", "/api/v1/app/team/42", "",
                nullptr, test::Reads::Confirmation},
            {"devices", CLIENT_CALL(devices()), "GET", "/api/v1/app/team/devices", "", nullptr,
                test::Reads::Record, "[]"},
            {"revokeDevice", CLIENT_CALL(revokeDevice(-3)), "DELETE", "/api/v1/app/team/devices/-3",
                "", nullptr, test::Reads::Confirmation},
            {"apiKeys", CLIENT_CALL(apiKeys()), "GET", "/api/v1/app/api-keys", "", nullptr,
                test::Reads::Record, "[]"},
            {"mintApiKey without scopes", CLIENT_CALL(mintApiKey(QStringLiteral("ci"), {})), "POST",
                "/api/v1/app/api-keys", "", R"({"label":"ci","scopes":[]})"},
            {"mintApiKey",
                CLIENT_CALL(mintApiKey(QStringLiteral("ci"),
                    {QStringLiteral("tickets:read"), QStringLiteral("kb:write")})),
                "POST", "/api/v1/app/api-keys", "",
                R"({"label":"ci","scopes":["tickets:read","kb:write"]})"},
            {"rotateApiKey number id", CLIENT_CALL(rotateApiKey(AnyID(17))), "POST",
                "/api/v1/app/api-keys/17", "", nullptr},
            {"rotateApiKey text id", CLIENT_CALL(rotateApiKey(AnyID(QStringLiteral("0017ab")))),
                "POST", "/api/v1/app/api-keys/0017ab", "", nullptr},
            {"rotateApiKey id with separators",
                CLIENT_CALL(rotateApiKey(AnyID(QStringLiteral("a/../b?c#d")))), "POST",
                "/api/v1/app/api-keys/a%2F..%2Fb%3Fc%23d", "", nullptr},
            {"revokeApiKey", CLIENT_CALL(revokeApiKey(AnyID(QStringLiteral("k 1%")))), "DELETE",
                "/api/v1/app/api-keys/k%201%25", "", nullptr, test::Reads::Confirmation},
        };
    }
};

TEST_F(TeamCalls, SendTheirRequests)
{
    expectShapes(shapes());
}

TEST_F(TeamCalls, ConfirmationsNeedAnObject)
{
    // The Confirmation rows here are setRole, removeTeammate, revokeDevice and revokeApiKey. The
    // lists are marked Record with [] as their reply, so an empty list is a valid answer.
    expectReplyKinds(shapes());
}

TEST_F(TeamCalls, SignedOutSendsNothing)
{
    expectSignedOut(shapes());
}

// Percent-encoding cannot help with these ids. An empty one would leave the path of the whole key
// collection, and dots need no encoding, so "." and ".." would still be resolved as steps within
// the path. The client has to refuse them itself.
TEST_F(TeamCalls, IdsThatWouldLeaveTheItemAreRefusedBeforeSending)
{
    for (const char *id : {"", ".", ".."}) {
        const AnyID anyId{QString::fromLatin1(id)};
        EXPECT_TRUE(test::await(client->rotateApiKey(anyId)).error->is<APIError::Invalid>()) << id;
        EXPECT_TRUE(test::await(client->revokeApiKey(anyId)).error->is<APIError::Invalid>()) << id;
    }
    // Checked after all six calls, since an Invalid error alone would not show that nothing had
    // been sent before it was raised.
    EXPECT_TRUE(service.requests().isEmpty());
}

// A missing or null agentId is a success without an id, but an id of the wrong kind, such as "12"
// or 1.5, fails the call instead of being converted.
TEST_F(TeamCalls, InviteAnswersTheOptionalAgentId)
{
    const struct {
        const char *data;
        // The id expected on success; it is not looked at when fails is set.
        std::optional<qint64> agentId;
        bool fails;
    } cases[] = {
        {"{}", std::nullopt, false},
        {R"({"agentId":null})", std::nullopt, false},
        {R"({"agentId":12,"other":"x"})", 12, false},
        {R"({"agentId":"12"})", std::nullopt, true},
        {R"({"agentId":1.5})", std::nullopt, true},
        {"[]", std::nullopt, true},
    };
    for (const auto &c : cases) {
        service.enqueue(FakeService::Reply::data(c.data));
        const auto outcome = test::await(client->inviteTeammate(
            QStringLiteral("a@b.c"), QStringLiteral("A"), QStringLiteral("agent"), {}));
        if (c.fails) {
            // The invitation is a POST, so an unreadable reply leaves open whether the teammate
            // was added, and the error says so instead of being a plain decoding error.
            EXPECT_EQ(outcome.error, APIError::outcomeUnknown(APIError::decodingText())) << c.data;
        } else {
            // Has to stop the test on failure, because the next line dereferences the value.
            ASSERT_TRUE(outcome.ok()) << c.data;
            EXPECT_EQ(*outcome.value, c.agentId) << c.data;
        }
    }
}

TEST(TeamRecords, Decoding)
{
    // Unknown keys are accepted and not written back, as "extra" shows. All four fields are
    // required, null counts as missing, and the id must be a number: "1" is refused here, although
    // an API key may have a text id.
    test::expectDecoding<TeamMemberRow>({
        {R"({"id":1,"name":"Ann","email":"a@b.c","role":"admin","extra":[1]})",
            R"({"id":1,"name":"Ann","email":"a@b.c","role":"admin"})"},
        {R"({"id":1,"name":"Ann","role":"admin"})", nullptr},
        {R"({"id":1,"name":"Ann","email":null,"role":"admin"})", nullptr},
        {R"({"id":"1","name":"Ann","email":"a@b.c","role":"admin"})", nullptr},
    });
    // The fields after platform are optional: a null appVersion disappears on writing. Optional
    // does not mean lenient, though, since an agentId of "7" or a numeric appVersion refuses the
    // whole record.
    test::expectDecoding<TeamDevice>({
        {R"({"id":3,"name":"Mac","platform":"macos"})",
            R"({"id":3,"name":"Mac","platform":"macos"})"},
        {R"({"id":3,"name":"Mac","platform":"macos","appVersion":null,"agentId":7,
             "agentName":"Ann","agentEmail":"a@b.c","lastSeenAt":"2024-01-02T03:04:05Z",
             "createdAt":"2024-01-01T00:00:00Z"})",
            R"({"id":3,"name":"Mac","platform":"macos","agentId":7,"agentName":"Ann",
                "agentEmail":"a@b.c","lastSeenAt":"2024-01-02T03:04:05Z",
                "createdAt":"2024-01-01T00:00:00Z"})"},
        {R"({"id":3,"name":"Mac"})", nullptr},
        {R"({"id":3,"name":"Mac","platform":"macos","agentId":"7"})", nullptr},
        {R"({"id":3,"name":"Mac","platform":"macos","appVersion":2})", nullptr},
    });
    // The id keeps its kind, so 17 is written as a number and "k-1" as text, while true and 1.5
    // are neither and are refused. Times are kept as plain text without parsing, which is why "c"
    // and "u" pass. The scope list may be empty but not missing.
    test::expectDecoding<ApiKey>({
        {R"({"id":17,"label":"ci","keyPrefix":"tv_ab","scopes":["kb:read"],"status":"active",
             "createdAt":"2024-01-01T00:00:00Z"})",
            R"({"id":17,"label":"ci","keyPrefix":"tv_ab","scopes":["kb:read"],"status":"active",
                "createdAt":"2024-01-01T00:00:00Z"})"},
        {R"({"id":"k-1","label":"ci","keyPrefix":"tv","scopes":[],"status":"revoked",
             "createdAt":"c","lastUsedAt":"u"})",
            R"({"id":"k-1","label":"ci","keyPrefix":"tv","scopes":[],"status":"revoked",
                "createdAt":"c","lastUsedAt":"u"})"},
        {R"({"id":true,"label":"ci","keyPrefix":"tv","scopes":[],"status":"a","createdAt":"c"})",
            nullptr},
        {R"({"id":1.5,"label":"ci","keyPrefix":"tv","scopes":[],"status":"a","createdAt":"c"})",
            nullptr},
        {R"({"id":1,"label":"ci","keyPrefix":"tv","scopes":[1],"status":"a","createdAt":"c"})",
            nullptr},
        {R"({"id":1,"label":"ci","keyPrefix":"tv","status":"a","createdAt":"c"})", nullptr},
    });
}

// The role is compared with case: "Admin" does not count, and neither does an empty role.
TEST(TeamRecords, IsAdminComparesExactly)
{
    const struct {
        const char *role;
        bool admin;
    } cases[] = {{"admin", true}, {"agent", false}, {"Admin", false}, {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ((TeamMemberRow{1, {}, {}, QString::fromLatin1(c.role)}.isAdmin()), c.admin)
            << c.role;
}

TEST(TeamRecords, EqualityCoversEveryField)
{
    const auto key = json::decodeBytes<ApiKey>(
        R"({"id":17,"label":"ci","keyPrefix":"tv","scopes":["a","b"],"status":"active",
            "createdAt":"c"})");
    ApiKey textId = key;
    // The number 17 and the text "17" name the same key, so an id that arrives in the other form
    // must still compare equal.
    textId.id = json::decodeBytes<AnyID>(R"("17")");
    EXPECT_EQ(key, textId);
    // Equal values must hash alike under the same seed, or a QHash lookup with the text form would
    // miss an entry stored under the number.
    EXPECT_EQ(qHash(key, 3), qHash(textId, 3));
    ApiKey reordered = key;
    // Scopes compare as a list: the same two in another order make a different key.
    reordered.scopes = {QStringLiteral("b"), QStringLiteral("a")};
    EXPECT_NE(key, reordered);
    ApiKey used = key;
    // Set against absent is a difference too, even though the text is the same as createdAt.
    used.lastUsedAt = QStringLiteral("c");
    EXPECT_NE(key, used);
}

// The minted secret can be read but never written back out, compared or hashed, so no cache,
// snapshot or log path can take it in by accident.
template <typename T>
concept Encodable = requires(const T &value)
{
    // This is never run; the concept holds when the expression compiles. Giving the codec of
    // MintedKey an encode that accepts it would therefore stop the build at the first assertion
    // below.
    json::Codec<T>::encode(value);
};
static_assert(!Encodable<MintedKey>);
static_assert(!std::equality_comparable<MintedKey>);
// The counterpart that must hold: if the concept were false for every type, the assertion on
// MintedKey would pass without proving anything.
static_assert(Encodable<ApiKey>);

TEST(TeamRecords, MintedKeyReadsEveryKeyOptionally)
{
    // The id is text with leading zeros and has to stay text; read as a number it would become 17
    // and no longer match.
    const auto full = json::decodeBytes<MintedKey>(
        R"({"id":"0017","plaintextKey":"tv_secret","keyPrefix":"tv_se","other":1})");
    EXPECT_EQ(full.id, AnyID(QStringLiteral("0017")));
    EXPECT_EQ(full.plaintextKey, QStringLiteral("tv_secret"));
    EXPECT_EQ(full.keyPrefix, QStringLiteral("tv_se"));

    // Two keys are null and the third is missing, and all of them read as absent.
    const auto empty = json::decodeBytes<MintedKey>(R"({"id":null,"plaintextKey":null})");
    EXPECT_FALSE(empty.id || empty.plaintextKey || empty.keyPrefix);

    // Optional keys still need the right type, and the document itself must be an object: a bare
    // null is refused, not read as an empty record.
    for (const char *bad : {R"({"id":true})", R"({"plaintextKey":5})", "[]", "null"})
        EXPECT_THROW(json::decodeBytes<MintedKey>(bad), json::DecodeError) << bad;
}

TEST_F(TeamCalls, ListRepliesFailWholeOnOneBadElement)
{
    // The second member has no email. The call fails as a whole instead of answering with Ann
    // alone, so a caller never takes a shortened list for the full team. As this is a read, the
    // error is plain decoding and not outcomeUnknown.
    service.enqueue(FakeService::Reply::data(
        R"([{"id":1,"name":"Ann","email":"a@b.c","role":"admin"},{"id":2,"name":"Bo","role":"agent"}])"));
    EXPECT_EQ(test::await(client->team()).error, APIError::decoding(APIError::decodingText()));

    // The ids arrive as 2 and then 1, so a client that sorted the list would fail the check on the
    // first element.
    service.enqueue(FakeService::Reply::data(
        R"([{"id":2,"name":"iPhone","platform":"ios"},{"id":1,"name":"Mac","platform":"macos"}])"));
    const auto devices = test::await(client->devices());
    ASSERT_TRUE(devices.ok());
    ASSERT_EQ(devices.value->size(), 2);
    EXPECT_EQ(devices.value->at(0).id, 2); // the service's order

    service.enqueue(FakeService::Reply::data(
        R"([{"id":true,"label":"x","keyPrefix":"p","scopes":[],"status":"active","createdAt":"c"}])"));
    EXPECT_EQ(test::await(client->apiKeys()).error, APIError::decoding(APIError::decodingText()));
}

// Collects every line of the client's log categories while alive.
class LogCapture {
public:
    // The message handler is one for the whole process, so the one in place before is kept and put
    // back by the destructor, even when an ASSERT leaves the test early.
    LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    // Qt takes a plain function as handler, with no pointer to an object, so the lines live in
    // static storage. They outlast the capture, and a test must clear them before it starts.
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    // Stores the text and passes nothing on to the previous handler, so log lines are not printed
    // while a capture is alive.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        lines().append(message);
    }
    QtMessageHandler previous_ = nullptr;
};

TEST_F(TeamCalls, SecretsNeverReachTheLog)
{
    // Drops lines left by an earlier capture; the capture itself must then be in place before the
    // first call.
    LogCapture::lines().clear();
    LogCapture capture;
    // Here the secret is in the request: the service refuses the invitation, and logging that
    // refusal must not bring along the password that was sent.
    service.enqueue(FakeService::Reply::error(409, "taken", "Email already used"));
    EXPECT_FALSE(test::await(client->inviteTeammate(QStringLiteral("a@b.c"), QStringLiteral("A"),
                                 QStringLiteral("agent"), QStringLiteral("temp-password-1")))
                     .ok());
    // Here it is in the reply. The key text is valid, but the array as id makes decoding fail, so
    // the failure is reported while the secret is at hand.
    service.enqueue(FakeService::Reply::data(R"({"plaintextKey":"tv_live_secret","id":[]})"));
    EXPECT_FALSE(test::await(client->mintApiKey(QStringLiteral("ci"), {})).ok());
    // Here it is in the service's own error message, which the client keeps in the error but must
    // not log.
    service.enqueue(FakeService::Reply::error(500, "x", "tv_live_other"));
    EXPECT_FALSE(test::await(client->rotateApiKey(AnyID(4))).ok());

    // Without this check the loop below would pass on an empty list, for instance if the handler
    // had never been installed.
    ASSERT_FALSE(LogCapture::lines().isEmpty()); // the refusals are logged, without bodies
    for (const QString &line : LogCapture::lines()) {
        EXPECT_FALSE(line.contains(QLatin1String("temp-password"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("tv_live"))) << line.toStdString();
    }
}

} // namespace admin_team_test
} // namespace tolvane
