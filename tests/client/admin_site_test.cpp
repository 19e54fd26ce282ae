/*
 * Pins down which requests the client sends for the install and branding settings and how it reads
 * their replies. One table of calls, built by shapes(), feeds three fixture tests that pass it to
 * helpers of the shared base, so a new row is covered by those tests at once. Another fixture test
 * queues replies on the fake service and awaits the calls that answer a single text. The last test
 * needs no client: it decodes records from variants of the two sample replies, which also serve as
 * replies in the table.
 */
#include "client/admin/site.h"
#include "tests/client/call_shapes.h"

namespace tolvane {
namespace admin_site_test {

using test::CallShape;
using test::FakeService;
using test::Reads;

// A complete install record that must survive decoding and encoding unchanged. It leaves out
// blockedOrigins on purpose: a record read with that key null is expected to be written back as
// exactly this text.
constexpr const char *installJson = R"({"widgetKey":"wk_1","allowedOrigins":["https://a.example"],
    "portalEmbedOrigins":[],"boardSlug":"acme","boardUrl":"https://acme.example/board",
    "scriptSnippet":"<script></script>","embedSnippet":"<iframe></iframe>",
    "changelogSnippet":"<div></div>","identifyConfigured":false,"portalThemeMode":"auto",
    "widgetPosition":"right","widgetLanguage":"en","widgetStrings":{"greeting":"Hi"}})";
// A complete branding record without logoUrl, the one key the decoding cases add. The drafting
// switch is read here as aiAutoDraftEnabled, while setBranding sends it as aiAutoDraft, so the two
// names must not be merged.
constexpr const char *brandingJson = R"({"brandColor":"#6366F1","name":"Acme","slug":"acme",
    "fullWhiteLabel":false,"aiAutoDraftEnabled":true,"whiteLabelAllowed":false})";

// The client and service members that the tests use come from the base; this class adds only the
// table of calls.
class SiteCalls : public test::CallShapes {
protected:
    // Builds the table anew for each caller, so the tests share no state through it.
    static std::vector<CallShape> shapes()
    {
        // The settings rows show that a patch carries only the fields that were set:
        // setInstall({}) still sends a PATCH, with the body {}. A slug set to a null QString
        // counts as set and goes out as "". Language and texts travel together: "de" alone sends
        // an empty widgetStrings, and texts without a language are dropped, leaving {}. The
        // "everything" row fills the struct by position, so it depends on the order of its fields.
        // For origins, the flag picks the kind: false gives "widget", true gives "portal".
        return {
            {"installConfig", CLIENT_CALL(installConfig()), "GET", "/api/v1/app/install", "",
                nullptr, test::Reads::Record, installJson},
            {"setInstall position only",
                CLIENT_CALL(setInstall({.widgetPosition = QStringLiteral("left")})), "PATCH",
                "/api/v1/app/install", "", R"({"widgetPosition":"left"})", test::Reads::Record,
                installJson},
            {"setInstall nothing", CLIENT_CALL(setInstall({})), "PATCH", "/api/v1/app/install", "",
                "{}", test::Reads::Record, installJson},
            {"setInstall empty slug", CLIENT_CALL(setInstall({.boardSlug = QString()})), "PATCH",
                "/api/v1/app/install", "", R"({"boardSlug":""})", test::Reads::Record, installJson},
            {"setInstall language without texts",
                CLIENT_CALL(setInstall({.widgetLanguage = QStringLiteral("de")})), "PATCH",
                "/api/v1/app/install", "", R"({"widgetLanguage":"de","widgetStrings":{}})",
                test::Reads::Record, installJson},
            {"setInstall texts without language",
                CLIENT_CALL(
                    setInstall({.widgetStrings = QMap<QString, QString>{{QStringLiteral("greeting"),
                                    QStringLiteral("Hallo")}}})),
                "PATCH", "/api/v1/app/install", "", "{}", test::Reads::Record, installJson},
            {"setInstall everything",
                CLIENT_CALL(setInstall({QStringLiteral("dark"), QStringLiteral("left"),
                    QStringLiteral("help"), QStringLiteral("de"),
                    QMap<QString, QString>{
                        {QStringLiteral("greeting"), QStringLiteral("Hallo")}}})),
                "PATCH", "/api/v1/app/install", "",
                R"({"portalThemeMode":"dark","widgetPosition":"left","boardSlug":"help",
                    "widgetLanguage":"de","widgetStrings":{"greeting":"Hallo"}})",
                test::Reads::Record, installJson},
            {"addOrigin widget", CLIENT_CALL(addOrigin(QStringLiteral("https://a.example"), false)),
                "POST", "/api/v1/app/install/origins", "",
                R"({"origin":"https://a.example","kind":"widget"})", test::Reads::Anything},
            {"addOrigin portal", CLIENT_CALL(addOrigin(QStringLiteral("https://b.example"), true)),
                "POST", "/api/v1/app/install/origins", "",
                R"({"origin":"https://b.example","kind":"portal"})", test::Reads::Anything},
            {"removeOrigin", CLIENT_CALL(removeOrigin(QStringLiteral("https://a.example"), false)),
                "DELETE", "/api/v1/app/install/origins", "",
                R"({"origin":"https://a.example","kind":"widget"})", test::Reads::Anything},
            {"rotateWidgetKey", CLIENT_CALL(rotateWidgetKey()), "POST",
                "/api/v1/app/install/rotate", "", R"({"what":"widget"})"},
            {"rotateIdentifySecret", CLIENT_CALL(rotateIdentifySecret()), "POST",
                "/api/v1/app/install/rotate", "", R"({"what":"identify"})"},
            {"identifySecret", CLIENT_CALL(identifySecret()), "GET",
                "/api/v1/app/install/identify-secret", "", nullptr, test::Reads::Anything},
            {"branding", CLIENT_CALL(branding()), "GET", "/api/v1/app/branding", "", nullptr,
                test::Reads::Record, brandingJson},
            {"setBranding white label off", CLIENT_CALL(setBranding({.fullWhiteLabel = false})),
                "PATCH", "/api/v1/app/branding", "", R"({"fullWhiteLabel":false})",
                test::Reads::Record, brandingJson},
            {"setBranding name and colour",
                CLIENT_CALL(setBranding(
                    {.brandColor = QStringLiteral("#000000"), .name = QStringLiteral("Acme")})),
                "PATCH", "/api/v1/app/branding", "", R"({"brandColor":"#000000","name":"Acme"})",
                test::Reads::Record, brandingJson},
            {"setBranding drafting switch", CLIENT_CALL(setBranding({.aiAutoDraft = true})),
                "PATCH", "/api/v1/app/branding", "", R"({"aiAutoDraft":true})", test::Reads::Record,
                brandingJson},
            {"setBranding nothing", CLIENT_CALL(setBranding({})), "PATCH", "/api/v1/app/branding",
                "", "{}", test::Reads::Record, brandingJson},
            {"uploadLogo", CLIENT_CALL(uploadLogo(QByteArray("\x89PNG\r\n\x1a\n\xff\xfe", 10))),
                "POST", "/api/v1/app/branding/logo", "", R"({"base64":"iVBORw0KGgr//g=="})"},
            {"uploadLogo empty", CLIENT_CALL(uploadLogo(QByteArray())), "POST",
                "/api/v1/app/branding/logo", "", R"({"base64":""})"},
            {"removeLogo", CLIENT_CALL(removeLogo()), "DELETE", "/api/v1/app/branding/logo", "",
                nullptr, test::Reads::Confirmation},
        };
    }
};

TEST_F(SiteCalls, SendTheirRequests)
{
    // The whole table goes in, so reads, patches, posts and deletes are all checked against the
    // method, path and body of their row.
    expectShapes(shapes());
}

TEST_F(SiteCalls, ConfirmationsNeedAnObject)
{
    // In this table removeLogo is the one row marked Confirmation. The origin calls and
    // identifySecret are marked Anything, and rows that name no kind take the default of
    // CallShape.
    expectReplyKinds(shapes());
}

TEST_F(SiteCalls, SignedOutSendsNothing)
{
    expectSignedOut(shapes());
}

// Separates a reply that lacks the text from a reply that cannot be read. The outcome's value is
// an optional inside an optional: the outer one tells whether the call succeeded, the inner one
// whether the key was there.
TEST_F(SiteCalls, OneTextRepliesAnswerAbsentWithoutTheirKey)
{
    using Call = std::function<QCoro::Task<std::optional<QString>>(APIClient &)>;
    const struct {
        const char *name;
        Call call;
        // The reply key that holds the text; it differs for each call, so a call reading a
        // neighbour's key would answer absent and fail the "v-1" step.
        const char *key;
    } calls[] = {
        {"rotateWidgetKey", [](APIClient &c) { return c.rotateWidgetKey(); }, "widgetKey"},
        {"rotateIdentifySecret", [](APIClient &c) { return c.rotateIdentifySecret(); }, "secret"},
        {"uploadLogo", [](APIClient &c) { return c.uploadLogo("x"); }, "logoUrl"},
    };
    // Awaits one call that must succeed. If it fails, the text "failed" stands in for the value,
    // which equals neither an absent text nor "v-1", so the comparison at the caller fails as
    // well.
    const auto answer = [&](const Call &call) {
        const auto outcome = test::await(call(*client));
        EXPECT_TRUE(outcome.ok());
        return outcome.value.value_or(QStringLiteral("failed"));
    };
    for (const auto &c : calls) {
        // The same assertions run for each call, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.name);
        // Held as a QByteArray so that + joins the pieces below: for widgetKey the second reply
        // becomes {"widgetKey":null}.
        const QByteArray key(c.key);
        // Each step queues its one reply before it makes the call. An object without the key is a
        // success with no text, as is the null in the next step.
        service.enqueue(FakeService::Reply::data(R"({"unrelated":"x"})"));
        EXPECT_EQ(answer(c.call), std::optional<QString>());
        service.enqueue(FakeService::Reply::data("{\"" + key + "\":null}"));
        EXPECT_EQ(answer(c.call), std::optional<QString>());
        service.enqueue(FakeService::Reply::data("{\"" + key + "\":\"v-1\",\"x\":2}"));
        EXPECT_EQ(answer(c.call), QStringLiteral("v-1"));
        // A number where text belongs is a failure, not an absent text. These calls are writes, so
        // the error is outcomeUnknown around the decoding text: the service answered, and the
        // change may already have been made.
        service.enqueue(FakeService::Reply::data("{\"" + key + "\":7}"));
        EXPECT_EQ(
            test::await(c.call(*client)).error, APIError::outcomeUnknown(APIError::decodingText()));
        // An array has no keys to miss, so it fails like a wrong type instead of reading as
        // absent.
        service.enqueue(FakeService::Reply::data("[]"));
        EXPECT_EQ(
            test::await(c.call(*client)).error, APIError::outcomeUnknown(APIError::decodingText()));
    }
}

// Each case pairs an input with the JSON expected after decoding and encoding again; nullptr in
// second place marks an input that must be refused.
TEST(SiteRecords, Decoding)
{
    const QByteArray install(installJson);
    // Parses the sample afresh on each call, so the removal of one key never carries over into the
    // next variant.
    const auto without = [&](const char *key) {
        QJsonObject object = json::parse(install).toObject();
        object.remove(QLatin1String(key));
        return json::serialize(object);
    };
    // The value is JSON source, not plain text: a string needs its own quotes inside the raw
    // literal. An existing key is replaced, a new one is added.
    const auto with = [&](const char *key, const char *value) {
        QJsonObject object = json::parse(install).toObject();
        object.insert(QLatin1String(key), json::parse(value));
        return json::serialize(object);
    };
    // The elements are deliberately mixed, an object, a number and a null: the list must come back
    // as it was, so its elements are not checked one by one.
    const QByteArray blocked = with("blockedOrigins", R"([{"origin":"https://x.example"},3,null])");
    // Null reads as a missing list, and the key is not written back.
    const QByteArray blockedNull = with("blockedOrigins", "null");
    const QByteArray noStrings = without("widgetStrings");
    const QByteArray noAllowed = without("allowedOrigins");
    // The map is stricter than the blocked list: one value that is not text refuses the whole
    // record.
    const QByteArray numberStrings = with("widgetStrings", R"({"greeting":1})");
    // The inner quotes make this the text "true", which must not pass for a boolean.
    const QByteArray textIdentify = with("identifyConfigured", R"("true")");
    // The cases hold bare pointers into the byte arrays above, which own the text and therefore
    // have to outlive this call.
    test::expectDecoding<InstallConfig>({
        {installJson, installJson},
        {blockedNull.constData(), installJson},
        {blocked.constData(), blocked.constData()},
        {noStrings.constData(), nullptr},
        {noAllowed.constData(), nullptr},
        {numberStrings.constData(), nullptr},
        {textIdentify.constData(), nullptr},
    });

    // A nullptr value removes the key, while the text "null" keeps it with a JSON null. The cases
    // below need both forms.
    const auto brandingWith = [&](const char *key, const char *value) {
        QJsonObject object = json::parse(brandingJson).toObject();
        if (value)
            object.insert(QLatin1String(key), json::parse(value));
        else
            object.remove(QLatin1String(key));
        return json::serialize(object);
    };
    const QByteArray logo = brandingWith("logoUrl", R"("https://cdn.example/l.png")");
    // A null logo is the same as none and is dropped on writing; the null colour on the next line
    // is refused, because brandColor is required.
    const QByteArray logoNull = brandingWith("logoUrl", "null");
    const QByteArray colourNull = brandingWith("brandColor", "null");
    const QByteArray noAllowed2 = brandingWith("whiteLabelAllowed", nullptr);
    const QByteArray draftText = brandingWith("aiAutoDraftEnabled", R"("yes")");
    test::expectDecoding<Branding>({
        {brandingJson, brandingJson},
        {logo.constData(), logo.constData()},
        {logoNull.constData(), brandingJson},
        {colourNull.constData(), nullptr},
        {noAllowed2.constData(), nullptr},
        {draftText.constData(), nullptr},
    });
}

} // namespace admin_site_test
} // namespace tolvane
