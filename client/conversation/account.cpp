/*
 * Makes the sign-in and device calls: asking for a code, trading a code for a session, reading the
 * signed-in member, registering for push and signing the device out. Each call gathers its
 * arguments into a body, if it needs one, and awaits `send`, whose type argument decides how the
 * reply is read. The two calls that trade a code hand the decoded DeviceSession, token included,
 * straight to the caller; nothing here keeps it.
 */
#include "client/conversation/account.h"

#include "client/send.h"
#include "client/transport/platform.h"

namespace tolvane {

namespace json {

DeviceSession Codec<DeviceSession>::decode(const QJsonValue &value)
{
    // Checked first because toObject() turns an array, a string or null into an empty object,
    // which would hide what was really received.
    if (!value.isObject())
        fail(QStringLiteral("expected an object, found ") + detail::describe(value));
    const QJsonObject object = value.toObject();
    DeviceSession out;
    // These lines stand in for a field table, so a member added to DeviceSession needs a line here
    // too, or it keeps its default without an error.
    detail::readField(out, object, field("ok", &DeviceSession::ok));
    detail::readField(out, object, field("token", &DeviceSession::token));
    detail::readField(out, object, field("exp", &DeviceSession::exp));
    detail::readField(out, object, field("device", &DeviceSession::device));
    return out;
}

} // namespace json

namespace {

// The device as the sign-in calls describe it.
RequestBody deviceBody(const QString &name, const DevicePlatform &platform, const QString &version)
{
    return RequestBody{{QStringLiteral("name"), name},
        {QStringLiteral("platform"), platform.rawValue}, {QStringLiteral("appVersion"), version}};
}

// `auth` is not set, unlike in the calls further down: the token only arrives with the
// DeviceSession these calls lead to.
constexpr SendFlags signInFlags{.raw = true, .workspaceScoped = true};

} // namespace

QCoro::Task<void> APIClient::requestCode(QString email)
{
    // Bodies are built before the co_await: g++ 12 cannot keep a braced temporary in one.
    const RequestBody body{{QStringLiteral("email"), email}};
    co_await send<EmptyOK>(
        QStringLiteral("POST"), QStringLiteral("/api/auth/otp/request"), {}, body, signInFlags);
}

QCoro::Task<DeviceSession> APIClient::verifyCode(
    QString email, QString code, QString deviceName, DevicePlatform platform)
{
    const RequestBody body{{QStringLiteral("email"), email}, {QStringLiteral("code"), code},
        {QStringLiteral("client"), QStringLiteral("apple")},
        {QStringLiteral("device"), deviceBody(deviceName, platform, context_->appVersion())}};
    co_return co_await send<DeviceSession>(
        QStringLiteral("POST"), QStringLiteral("/api/auth/otp/verify"), {}, body, signInFlags);
}

QCoro::Task<DeviceSession> APIClient::exchangeSignInCode(
    QString code, QString verifier, QString deviceName, DevicePlatform platform)
{
    // No email goes along, unlike in verifyCode: the code is matched with its verifier instead.
    const RequestBody body{{QStringLiteral("code"), code},
        {QStringLiteral("code_verifier"), verifier},
        {QStringLiteral("device"), deviceBody(deviceName, platform, context_->appVersion())}};
    co_return co_await send<DeviceSession>(
        QStringLiteral("POST"), QStringLiteral("/api/apps/signin/token"), {}, body, signInFlags);
}

QCoro::Task<Me> APIClient::me()
{
    // The one call here not marked workspaceScoped; its reply is what lists the workspaces and
    // names the current one.
    co_return co_await send<Me>(
        QStringLiteral("GET"), QStringLiteral("/api/v1/me"), {}, std::nullopt, {.auth = true});
}

QCoro::Task<void> APIClient::registerPush(QString token, QString env)
{
    // The path holds no device id, so the device meant must follow from the authentication sent
    // with the request.
    const RequestBody body{{QStringLiteral("pushToken"), token}, {QStringLiteral("pushEnv"), env},
        {QStringLiteral("appVersion"), context_->appVersion()}};
    co_await send<EmptyOK>(QStringLiteral("PATCH"), QStringLiteral("/api/v1/devices/me"), {}, body,
        {.auth = true, .workspaceScoped = true});
}

QCoro::Task<void> APIClient::signOutDevice()
{
    co_await send<EmptyOK>(QStringLiteral("DELETE"), QStringLiteral("/api/v1/devices/me"), {},
        std::nullopt, {.auth = true, .workspaceScoped = true});
}

} // namespace tolvane
