/*
 * Checks the account calls of APIClient from both ends: the request each one sends, and how its
 * reply becomes an outcome or a record. The AccountCalls tests run against a fake service, where a
 * reply must be queued before the call that is to receive it is awaited. The AccountRecords tests
 * need no service: they pass JSON straight through the decoder and encoder, and check equality,
 * hashing and the admin role on values built in place.
 */
#include "client/conversation/account.h"
#include "client/transport/platform.h"
#include "tests/client/call_shapes.h"

namespace tolvane {
namespace account_test {

using test::discard;

constexpr const char *device = R"({"id":3,"name":"Mac","platform":"macos"})";
// The rows of RequestShapes are given constData() of this array and of `me`, pointers that stay
// valid because both are constants of the namespace.
const QByteArray session
    = QByteArray(R"({"ok":true,"token":"tok","exp":99,"device":)") + device + "}";
// Workspace 7 is not in the empty list; decoding does not require the current workspace to be
// listed.
const QByteArray me = R"({"agent":{"id":1,"email":"a@b.c","name":"Ann","role":"admin"},
    "workspaces":[],"currentWorkspace":7})";

class AccountCalls : public test::CallShapes { };

TEST_F(AccountCalls, RequestShapes)
{
    // Calls that yield a record go through discard, so that their lambdas fit the same row type as
    // those that yield none. The GET and DELETE rows have nullptr in the place of the JSON body.
    const test::CallShape rows[] = {
        {"requestCode", [](APIClient &c) { return c.requestCode(QString()); }, "POST",
            "/api/auth/otp/request", "", R"({"email":""})", test::Reads::Bare, "{}",
            test::Access::Open, /*otherFormFails=*/false},
        {"verifyCode",
            [](APIClient &c) {
                // The appVersion in the expected body is no argument here: the call has to add it
                // to the name and platform it was given.
                return discard(c.verifyCode(QStringLiteral("a@b.c"), QStringLiteral("123456"),
                    QStringLiteral("Ann's Mac"), DevicePlatform::macOS()));
            },
            "POST", "/api/auth/otp/verify", "",
            R"({"email":"a@b.c","code":"123456","client":"apple",
                "device":{"name":"Ann's Mac","platform":"macos","appVersion":"2.3"}})",
            test::Reads::Bare, session.constData(), test::Access::Open},
        {"exchangeSignInCode",
            [](APIClient &c) {
                // The characters / + = would change under URL encoding; in the JSON body they must
                // arrive as they are.
                return discard(c.exchangeSignInCode(QStringLiteral("c0de"), QStringLiteral("v/+="),
                    QStringLiteral("Mac"), DevicePlatform{QStringLiteral("ipados")}));
            },
            "POST", "/api/apps/signin/token", "",
            R"({"code":"c0de","code_verifier":"v/+=",
                "device":{"name":"Mac","platform":"ipados","appVersion":"2.3"}})",
            test::Reads::Bare, session.constData(), test::Access::Open},
        {"me", [](APIClient &c) { return discard(c.me()); }, "GET", "/api/v1/me", "", nullptr,
            test::Reads::Record, me.constData(), test::Access::Account},
        {"registerPush",
            [](APIClient &c) {
                // This shares its path with signOutDevice, so the method has to tell the update
                // from the sign-out.
                return c.registerPush(QStringLiteral("0aff"), QStringLiteral("production"));
            },
            "PATCH", "/api/v1/devices/me", "",
            R"({"pushToken":"0aff","pushEnv":"production","appVersion":"2.3"})",
            test::Reads::Confirmation, "{}"},
        {"signOutDevice", [](APIClient &c) { return c.signOutDevice(); }, "DELETE",
            "/api/v1/devices/me", "", nullptr, test::Reads::Confirmation, "{}"},
    };
    checkAll(rows);
}

// A write answered 2xx was taken, whatever its body: the code went out, the device signed out.
TEST_F(AccountCalls, AWriteAnswered2xxIsTakenWhateverItsBody)
{
    // An empty body is not JSON and "[]" is not an object, so success cannot hang on parsing the
    // reply.
    for (const QByteArray &body :
        {QByteArray("{}"), QByteArray(R"({"ok":true})"), QByteArray(), QByteArray("[]")}) {
        service.enqueue(test::FakeService::Reply::json(body));
        EXPECT_TRUE(test::await(client->requestCode(QStringLiteral("a@b.c"))).ok())
            << body.toStdString();
    }
    service.enqueue(test::FakeService::Reply::json("", 200));
    EXPECT_TRUE(test::await(client->signOutDevice()).ok());
}

TEST_F(AccountCalls, ASessionIsReturnedWhateverItsFlagSays)
{
    // outcome.ok() speaks of the call, value->ok is only a decoded field: false there does not
    // fail the call. A negative exp is kept too, and the unknown key `extra` is ignored.
    service.enqueue(test::FakeService::Reply::json(
        R"({"ok":false,"token":"secret","exp":-1,"extra":1,"device":{"id":3,"name":"Mac","platform":"macos","appVersion":null,"createdAt":"2024-01-01"}})"));
    const auto outcome = test::await(client->verifyCode(QStringLiteral("a@b.c"),
        QStringLiteral("1"), QStringLiteral("Mac"), DevicePlatform::macOS()));
    ASSERT_TRUE(outcome.ok());
    EXPECT_FALSE(outcome.value->ok);
    EXPECT_EQ(outcome.value->token, QStringLiteral("secret"));
    EXPECT_EQ(outcome.value->exp, -1);
    // appVersion is null in the reply and the fifth field has no key at all; both become nullopt.
    EXPECT_EQ(outcome.value->device,
        (Device{3, QStringLiteral("Mac"), QStringLiteral("macos"), std::nullopt, std::nullopt,
            QStringLiteral("2024-01-01")}));
}

TEST(AccountRecords, DecodingFailsTheWholeReply)
{
    // Each row spoils one thing. No value is coerced or defaulted: 1 does not pass for true, nor
    // null for an empty token.
    const struct {
        const char *what;
        const char *json;
    } sessions[] = {
        {"no device", R"({"ok":true,"token":"t","exp":1})"},
        {"device without platform",
            R"({"ok":true,"token":"t","exp":1,"device":{"id":1,"name":"M"}})"},
        {"token null",
            R"({"ok":true,"token":null,"exp":1,"device":{"id":1,"name":"M","platform":"p"}})"},
        {"ok as a number",
            R"({"ok":1,"token":"t","exp":1,"device":{"id":1,"name":"M","platform":"p"}})"},
        {"not an object", "[]"},
    };
    for (const auto &c : sessions)
        EXPECT_THROW(json::decodeBytes<DeviceSession>(c.json), json::DecodeError) << c.what;

    // A fault deep inside, such as one workspace without its plan, rejects the whole record. The
    // device may be absent or null, but a value of another type still throws.
    const struct {
        const char *what;
        const char *json;
    } mes[] = {
        {"no currentWorkspace",
            R"({"agent":{"id":1,"email":"e","name":"n","role":"r"},"workspaces":[]})"},
        {"workspace without plan",
            R"({"agent":{"id":1,"email":"e","name":"n","role":"r"},"currentWorkspace":1,
                "workspaces":[{"id":1,"slug":"s","name":"n"}]})"},
        {"agent id as text",
            R"({"agent":{"id":"1","email":"e","name":"n","role":"r"},"workspaces":[],"currentWorkspace":1})"},
        {"device of the wrong type",
            R"({"agent":{"id":1,"email":"e","name":"n","role":"r"},"workspaces":[],"currentWorkspace":1,"device":[]})"},
    };
    for (const auto &c : mes)
        EXPECT_THROW(json::decodeBytes<Me>(c.json), json::DecodeError) << c.what;
}

TEST(AccountRecords, OptionalsAndTheStoredFormOfMe)
{
    const Me decoded = json::decodeBytes<Me>(
        R"({"agent":{"id":1,"email":"a@b.c","name":"Ann","role":"agent","isAdmin":true},
            "workspaces":[{"id":7,"slug":"acme","name":"Acme","plan":"pro","logoUrl":null},
                          {"id":8,"slug":"b","name":"B","plan":"free","logoUrl":"https://x/l.png","brandColor":"#fff"}],
            "currentWorkspace":99,"device":null})");
    EXPECT_FALSE(decoded.device.has_value());
    EXPECT_FALSE(decoded.workspaces.at(0).logoUrl.has_value());
    EXPECT_EQ(decoded.currentWorkspace, 99); // not among the workspaces, still accepted
    // The role alone decides: the reply says isAdmin true, but the role is "agent".
    EXPECT_FALSE(decoded.agent.isAdmin());

    // Exactly the keys of the stored form: no device, no absent optionals, no isAdmin.
    const QJsonObject stored = json::encode(decoded).toObject();
    // QJsonObject::keys() is sorted, so the expected lists are alphabetical, whatever order the
    // encoder writes in.
    EXPECT_EQ(stored.keys(), (QStringList{"agent", "currentWorkspace", "workspaces"}));
    EXPECT_EQ(
        stored.value("agent").toObject().keys(), (QStringList{"email", "id", "name", "role"}));
    EXPECT_EQ(stored.value("workspaces").toArray().at(0).toObject().keys(),
        (QStringList{"id", "name", "plan", "slug"}));

    // The round trip runs once without a device and once with one, since the stored form checked
    // above never holds that key.
    for (const Me &value : {decoded, [&] {
                                Me withDevice = decoded;
                                withDevice.device = Device{4, QStringLiteral("Mac"),
                                    QStringLiteral("macos"), QStringLiteral("2.3"), std::nullopt,
                                    QStringLiteral("2024-05-01T10:00:00Z")};
                                return withDevice;
                            }()}) {
        const Me back = json::decodeBytes<Me>(json::encodeBytes(value));
        EXPECT_EQ(back.agent, value.agent);
        EXPECT_EQ(back.workspaces, value.workspaces);
        EXPECT_EQ(back.currentWorkspace, value.currentWorkspace);
        EXPECT_EQ(back.device, value.device);
    }
}

TEST(AccountRecords, EqualityAndTheAdminRole)
{
    const Workspace plain{7, "acme", "Acme", "pro", std::nullopt, std::nullopt};
    Workspace branded = plain;
    branded.brandColor = QStringLiteral("#fff");
    EXPECT_NE(plain, branded);

    const Person a{1, "a@b.c", QString::fromUtf8("Zoë"), "admin"};
    // Here ë is the letter e plus a combining mark, two code units against one above. A plain
    // QString comparison would call the names different.
    const Person b{1, "a@b.c", QString::fromUtf8("Zoe\u0308"), "admin"}; // canonically equal
    EXPECT_EQ(a, b);
    // Equal values must hash alike under the same seed, or a QHash could miss a person it holds.
    EXPECT_EQ(qHash(a, 3), qHash(b, 3));

    // The match is exact: a capital letter or a trailing space is enough to lose the admin role.
    for (const auto &[role, admin] : {std::pair{"admin", true}, std::pair{"Admin", false},
             std::pair{"admin ", false}, std::pair{"agent", false}})
        EXPECT_EQ((Person{1, "e", "n", QString::fromLatin1(role)}.isAdmin()), admin) << role;
}

} // namespace account_test
} // namespace tolvane
