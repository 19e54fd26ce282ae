/*
 * Reads and changes the install settings, the origins and the branding through the service's JSON
 * calls. Each call builds a body if it needs one, awaits `send` once, and hands back the decoded
 * record, one optional field of it, or nothing. Several calls share a path and differ by HTTP
 * method or by a member of the body. Results are not kept in the client, and failures reach the
 * caller as APIError.
 */
#include "client/admin/site.h"

#include "client/send.h"

namespace tolvane {

namespace {

// The replies that carry one optional text: the rotated widget key, the rotated identify secret
// and the uploaded logo's address.
struct WidgetKeyReply {
    std::optional<QString> widgetKey;
    static auto fields()
    {
        return std::tuple{json::optionalField("widgetKey", &WidgetKeyReply::widgetKey)};
    }
};

struct SecretReply {
    std::optional<QString> secret;
    static auto fields() { return std::tuple{json::optionalField("secret", &SecretReply::secret)}; }
};

struct LogoReply {
    std::optional<QString> logoUrl;
    static auto fields() { return std::tuple{json::optionalField("logoUrl", &LogoReply::logoUrl)}; }
};

// `prepare` joins these to the base address's path and takes them as already encoded, so a
// character that needs percent-encoding must be written encoded here.
const QString installPath = QStringLiteral("/api/v1/app/install");
const QString originsPath = QStringLiteral("/api/v1/app/install/origins");
const QString rotatePath = QStringLiteral("/api/v1/app/install/rotate");
const QString identifySecretPath = QStringLiteral("/api/v1/app/install/identify-secret");
const QString brandingPath = QStringLiteral("/api/v1/app/branding");
const QString logoPath = QStringLiteral("/api/v1/app/branding/logo");

// An empty map gives an empty object, not null; `setInstall` relies on this when a language comes
// without texts.
QJsonObject textMap(const QMap<QString, QString> &texts)
{
    QJsonObject object;
    for (auto it = texts.begin(); it != texts.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Adding and removing share this body, so both name an entry by the same pair: portal = true gives
// kind "portal", false gives "widget".
RequestBody originBody(const QString &origin, bool portal)
{
    return RequestBody{{QStringLiteral("origin"), origin},
        {QStringLiteral("kind"), portal ? QStringLiteral("portal") : QStringLiteral("widget")}};
}

} // namespace

QCoro::Task<InstallConfig> APIClient::installConfig()
{
    co_return co_await send<InstallConfig>(
        QStringLiteral("GET"), installPath, {}, std::nullopt, scoped);
}

QCoro::Task<InstallConfig> APIClient::setInstall(InstallChange change)
{
    // With no member set the body stays an empty object, and the PATCH is still sent.
    RequestBody body;
    setIfPresent(body, QStringLiteral("portalThemeMode"), change.portalThemeMode);
    setIfPresent(body, QStringLiteral("widgetPosition"), change.widgetPosition);
    setIfPresent(body, QStringLiteral("boardSlug"), change.boardSlug);
    // A language of "de" without texts sends widgetLanguage "de" and widgetStrings {}. Texts
    // without a language are left out of the request.
    if (change.widgetLanguage) {
        body.insert(QStringLiteral("widgetLanguage"), *change.widgetLanguage);
        body.insert(QStringLiteral("widgetStrings"),
            textMap(change.widgetStrings.value_or(QMap<QString, QString>{})));
    }
    co_return co_await send<InstallConfig>(QStringLiteral("PATCH"), installPath, {}, body, scoped);
}

QCoro::Task<> APIClient::addOrigin(QString origin, bool portal)
{
    co_await send<JSONValue>(
        QStringLiteral("POST"), originsPath, {}, originBody(origin, portal), scoped);
}

QCoro::Task<> APIClient::removeOrigin(QString origin, bool portal)
{
    // The entry to remove is named in the body, because the path is the same one that `addOrigin`
    // posts to.
    co_await send<JSONValue>(
        QStringLiteral("DELETE"), originsPath, {}, originBody(origin, portal), scoped);
}

QCoro::Task<std::optional<QString>> APIClient::rotateWidgetKey()
{
    // Both rotations post to one path; "what" picks which of the two is replaced.
    const RequestBody body{{QStringLiteral("what"), QStringLiteral("widget")}};
    const WidgetKeyReply reply
        = co_await send<WidgetKeyReply>(QStringLiteral("POST"), rotatePath, {}, body, scoped);
    // An empty optional means the call succeeded but the reply named no key; a failed call has
    // already thrown.
    co_return reply.widgetKey;
}

QCoro::Task<std::optional<QString>> APIClient::rotateIdentifySecret()
{
    const RequestBody body{{QStringLiteral("what"), QStringLiteral("identify")}};
    const SecretReply reply
        = co_await send<SecretReply>(QStringLiteral("POST"), rotatePath, {}, body, scoped);
    co_return reply.secret;
}

QCoro::Task<JSONValue> APIClient::identifySecret()
{
    co_return co_await send<JSONValue>(
        QStringLiteral("GET"), identifySecretPath, {}, std::nullopt, scoped);
}

QCoro::Task<Branding> APIClient::branding()
{
    co_return co_await send<Branding>(
        QStringLiteral("GET"), brandingPath, {}, std::nullopt, scoped);
}

QCoro::Task<Branding> APIClient::setBranding(BrandingChange change)
{
    RequestBody body;
    setIfPresent(body, QStringLiteral("brandColor"), change.brandColor);
    setIfPresent(body, QStringLiteral("fullWhiteLabel"), change.fullWhiteLabel);
    // The name differs by direction: the change is sent as "aiAutoDraft", while Branding reads the
    // setting back as "aiAutoDraftEnabled".
    setIfPresent(body, QStringLiteral("aiAutoDraft"), change.aiAutoDraft);
    setIfPresent(body, QStringLiteral("name"), change.name);
    co_return co_await send<Branding>(QStringLiteral("PATCH"), brandingPath, {}, body, scoped);
}

// Base64 turns 3 bytes into 4 characters, so a 3,000-byte image travels as 4,000 characters, held
// in memory beside the original.
QCoro::Task<std::optional<QString>> APIClient::uploadLogo(QByteArray image)
{
    // The image travels inside the JSON body as one standard Base64 text, unchecked.
    const RequestBody body{{QStringLiteral("base64"), QString::fromLatin1(image.toBase64())}};
    const LogoReply reply
        = co_await send<LogoReply>(QStringLiteral("POST"), logoPath, {}, body, scoped);
    co_return reply.logoUrl;
}

QCoro::Task<> APIClient::removeLogo()
{
    co_await send<OK>(QStringLiteral("DELETE"), logoPath, {}, std::nullopt, scoped);
}

} // namespace tolvane
