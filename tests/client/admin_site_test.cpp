#include "client/admin/site.h"
#include "tests/client/admin_calls.h"

namespace tolvane {
namespace {

using test::FakeService;
using test::Reads;
using test::RequestShape;

constexpr const char *installJson = R"({"widgetKey":"wk_1","allowedOrigins":["https://a.example"],
    "portalEmbedOrigins":[],"boardSlug":"acme","boardUrl":"https://acme.example/board",
    "scriptSnippet":"<script></script>","embedSnippet":"<iframe></iframe>",
    "changelogSnippet":"<div></div>","identifyConfigured":false,"portalThemeMode":"auto",
    "widgetPosition":"right","widgetLanguage":"en","widgetStrings":{"greeting":"Hi"}})";
constexpr const char *brandingJson = R"({"brandColor":"#6366F1","name":"Acme","slug":"acme",
    "fullWhiteLabel":false,"aiAutoDraftEnabled":true,"whiteLabelAllowed":false})";

QByteArray data(const char *json)
{
    return QByteArray(R"({"data":)") + json + "}";
}

class SiteCalls : public test::AdminCalls {
protected:
    static std::vector<RequestShape> shapes()
    {
        static const QByteArray install = data(installJson);
        static const QByteArray brand = data(brandingJson);
        return {
            {"installConfig", ADMIN_CALL(installConfig()), "GET", "/api/v1/app/install", "",
                nullptr, Reads::Record, install},
            {"setInstall position only",
                ADMIN_CALL(setInstall({.widgetPosition = QStringLiteral("left")})), "PATCH",
                "/api/v1/app/install", "", R"({"widgetPosition":"left"})", Reads::Record, install},
            {"setInstall nothing", ADMIN_CALL(setInstall({})), "PATCH", "/api/v1/app/install", "",
                "{}", Reads::Record, install},
            {"setInstall empty slug", ADMIN_CALL(setInstall({.boardSlug = QString()})), "PATCH",
                "/api/v1/app/install", "", R"({"boardSlug":""})", Reads::Record, install},
            {"setInstall language without texts",
                ADMIN_CALL(setInstall({.widgetLanguage = QStringLiteral("de")})), "PATCH",
                "/api/v1/app/install", "", R"({"widgetLanguage":"de","widgetStrings":{}})",
                Reads::Record, install},
            {"setInstall texts without language",
                ADMIN_CALL(
                    setInstall({.widgetStrings = QMap<QString, QString>{{QStringLiteral("greeting"),
                                    QStringLiteral("Hallo")}}})),
                "PATCH", "/api/v1/app/install", "", "{}", Reads::Record, install},
            {"setInstall everything",
                ADMIN_CALL(setInstall({QStringLiteral("dark"), QStringLiteral("left"),
                    QStringLiteral("help"), QStringLiteral("de"),
                    QMap<QString, QString>{
                        {QStringLiteral("greeting"), QStringLiteral("Hallo")}}})),
                "PATCH", "/api/v1/app/install", "",
                R"({"portalThemeMode":"dark","widgetPosition":"left","boardSlug":"help",
                    "widgetLanguage":"de","widgetStrings":{"greeting":"Hallo"}})",
                Reads::Record, install},
            {"addOrigin widget", ADMIN_CALL(addOrigin(QStringLiteral("https://a.example"), false)),
                "POST", "/api/v1/app/install/origins", "",
                R"({"origin":"https://a.example","kind":"widget"})", Reads::Anything},
            {"addOrigin portal", ADMIN_CALL(addOrigin(QStringLiteral("https://b.example"), true)),
                "POST", "/api/v1/app/install/origins", "",
                R"({"origin":"https://b.example","kind":"portal"})", Reads::Anything},
            {"removeOrigin", ADMIN_CALL(removeOrigin(QStringLiteral("https://a.example"), false)),
                "DELETE", "/api/v1/app/install/origins", "",
                R"({"origin":"https://a.example","kind":"widget"})", Reads::Anything},
            {"rotateWidgetKey", ADMIN_CALL(rotateWidgetKey()), "POST", "/api/v1/app/install/rotate",
                "", R"({"what":"widget"})", Reads::Record},
            {"rotateIdentifySecret", ADMIN_CALL(rotateIdentifySecret()), "POST",
                "/api/v1/app/install/rotate", "", R"({"what":"identify"})", Reads::Record},
            {"identifySecret", ADMIN_CALL(identifySecret()), "GET",
                "/api/v1/app/install/identify-secret", "", nullptr, Reads::Anything},
            {"branding", ADMIN_CALL(branding()), "GET", "/api/v1/app/branding", "", nullptr,
                Reads::Record, brand},
            {"setBranding white label off", ADMIN_CALL(setBranding({.fullWhiteLabel = false})),
                "PATCH", "/api/v1/app/branding", "", R"({"fullWhiteLabel":false})", Reads::Record,
                brand},
            {"setBranding name and colour",
                ADMIN_CALL(setBranding(
                    {.brandColor = QStringLiteral("#000000"), .name = QStringLiteral("Acme")})),
                "PATCH", "/api/v1/app/branding", "", R"({"brandColor":"#000000","name":"Acme"})",
                Reads::Record, brand},
            {"setBranding drafting switch", ADMIN_CALL(setBranding({.aiAutoDraft = true})), "PATCH",
                "/api/v1/app/branding", "", R"({"aiAutoDraft":true})", Reads::Record, brand},
            {"setBranding nothing", ADMIN_CALL(setBranding({})), "PATCH", "/api/v1/app/branding",
                "", "{}", Reads::Record, brand},
            {"uploadLogo", ADMIN_CALL(uploadLogo(QByteArray("\x89PNG\r\n\x1a\n\xff\xfe", 10))),
                "POST", "/api/v1/app/branding/logo", "", R"({"base64":"iVBORw0KGgr//g=="})",
                Reads::Record},
            {"uploadLogo empty", ADMIN_CALL(uploadLogo(QByteArray())), "POST",
                "/api/v1/app/branding/logo", "", R"({"base64":""})", Reads::Record},
            {"removeLogo", ADMIN_CALL(removeLogo()), "DELETE", "/api/v1/app/branding/logo", "",
                nullptr},
        };
    }
};

TEST_F(SiteCalls, SendTheirRequests)
{
    expectShapes(shapes());
}

TEST_F(SiteCalls, ConfirmationsNeedAnObject)
{
    expectReplyKinds(shapes());
}

TEST_F(SiteCalls, SignedOutSendsNothing)
{
    expectSignedOutRefusal(shapes());
}

TEST_F(SiteCalls, OneTextRepliesAnswerAbsentWithoutTheirKey)
{
    using Call = std::function<QCoro::Task<std::optional<QString>>(APIClient &)>;
    const struct {
        const char *name;
        Call call;
        const char *key;
    } calls[] = {
        {"rotateWidgetKey", [](APIClient &c) { return c.rotateWidgetKey(); }, "widgetKey"},
        {"rotateIdentifySecret", [](APIClient &c) { return c.rotateIdentifySecret(); }, "secret"},
        {"uploadLogo", [](APIClient &c) { return c.uploadLogo("x"); }, "logoUrl"},
    };
    const auto answer = [&](const Call &call) {
        const auto outcome = test::await(call(*client));
        EXPECT_TRUE(outcome.ok());
        return outcome.value.value_or(QStringLiteral("failed"));
    };
    for (const auto &c : calls) {
        SCOPED_TRACE(c.name);
        const QByteArray key(c.key);
        service.enqueue(FakeService::Reply::data(R"({"unrelated":"x"})"));
        EXPECT_EQ(answer(c.call), std::optional<QString>());
        service.enqueue(FakeService::Reply::data("{\"" + key + "\":null}"));
        EXPECT_EQ(answer(c.call), std::optional<QString>());
        service.enqueue(FakeService::Reply::data("{\"" + key + "\":\"v-1\",\"x\":2}"));
        EXPECT_EQ(answer(c.call), QStringLiteral("v-1"));
        service.enqueue(FakeService::Reply::data("{\"" + key + "\":7}"));
        EXPECT_EQ(test::await(c.call(*client)).error, APIError::decoding(APIError::decodingText()));
        service.enqueue(FakeService::Reply::data("[]"));
        EXPECT_EQ(test::await(c.call(*client)).error, APIError::decoding(APIError::decodingText()));
    }
}

TEST(SiteRecords, Decoding)
{
    const QByteArray install(installJson);
    const auto without = [&](const char *key) {
        QJsonObject object = json::parse(install).toObject();
        object.remove(QLatin1String(key));
        return json::serialize(object);
    };
    const auto with = [&](const char *key, const char *value) {
        QJsonObject object = json::parse(install).toObject();
        object.insert(QLatin1String(key), json::parse(value));
        return json::serialize(object);
    };
    const QByteArray blocked = with("blockedOrigins", R"([{"origin":"https://x.example"},3,null])");
    const QByteArray blockedNull = with("blockedOrigins", "null");
    const QByteArray noStrings = without("widgetStrings");
    const QByteArray noAllowed = without("allowedOrigins");
    const QByteArray numberStrings = with("widgetStrings", R"({"greeting":1})");
    const QByteArray textIdentify = with("identifyConfigured", R"("true")");
    test::expectDecoding<InstallConfig>({
        {installJson, installJson},
        {blockedNull.constData(), installJson},
        {blocked.constData(), blocked.constData()},
        {noStrings.constData(), nullptr},
        {noAllowed.constData(), nullptr},
        {numberStrings.constData(), nullptr},
        {textIdentify.constData(), nullptr},
    });

    const auto brandingWith = [&](const char *key, const char *value) {
        QJsonObject object = json::parse(brandingJson).toObject();
        if (value)
            object.insert(QLatin1String(key), json::parse(value));
        else
            object.remove(QLatin1String(key));
        return json::serialize(object);
    };
    const QByteArray logo = brandingWith("logoUrl", R"("https://cdn.example/l.png")");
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

} // namespace
} // namespace tolvane
