#include "client/transport/api_error.h"

#include "client/i18n/texts.h"
#include "client/json/any_id.h"
#include "client/transport/replies.h"

#include <QtCore/QCoreApplication>

namespace tolvane {

namespace {

template <class... F> struct Overloaded : F... {
    using F::operator()...;
};
template <class... F> Overloaded(F...) -> Overloaded<F...>;

QString apiText(const char *english)
{
    return i18n::lookup(QStringLiteral("tolvane_api"), "APIError", english);
}

// The message of a failure whose body the service did not word.
QString unwordedText(int status)
{
    return QStringLiteral("request failed (%1)").arg(status);
}

bool unworded(const APIError::Server &failure)
{
    return failure.message == unwordedText(failure.status);
}

bool isGatewayStatus(int status)
{
    return status == 502 || status == 503 || status == 504;
}

} // namespace

QString APIError::decodingText()
{
    return QStringLiteral("could not read the server's reply");
}

QString APIError::message() const
{
    return std::visit(
        Overloaded{
            [](const Forbidden &e) { return e.message; },
            [](const NotFound &e) { return e.message; },
            [](const Invalid &e) { return e.message; },
            [](const Conflict &e) { return e.message; },
            [](const RateLimited &) {
                return apiText("Too many requests. Try again in a moment.");
            },
            [](const Server &e) { return e.message; },
            [](const Transport &e) { return e.text; },
            [](const Decoding &e) { return e.text; },
            [](const Unauthorized &) { return apiText("Signed out. Please sign in again."); },
        },
        case_);
}

bool APIError::isPlanRequired() const
{
    const auto *forbidden = as<Forbidden>();
    return forbidden
        && (forbidden->code == QLatin1String("PLAN_REQUIRED")
            || forbidden->code == QLatin1String("plan"));
}

bool APIError::isOutcomeUnknown() const
{
    const auto *transport = as<Transport>();
    return transport && transport->outcomeUnknown;
}

bool APIError::isGatewayFailure() const
{
    const auto *failure = as<Server>();
    return failure && isGatewayStatus(failure->status) && unworded(*failure);
}

QString APIError::timedOutText()
{
    // The network layer's own words for its time-out error, in its own translation context.
    return QCoreApplication::translate("QAbstractSocket", "Socket operation timed out");
}

std::optional<qint64> APIError::parseRetryAfter(const std::optional<QString> &text)
{
    return text ? AnyID::decimalInteger(*text) : std::nullopt;
}

APIError APIError::mapFailure(
    int status, const QByteArray &body, const std::optional<QString> &retryAfter)
{
    QString code;
    QString message;
    try {
        const auto parsed = json::decodeBytes<APIErrorBody>(body);
        code = parsed.error.code;
        message = parsed.error.message;
    } catch (const json::DecodeError &) {
        message = unwordedText(status);
    }
    // A failure the service left without words reads as one it did not word: shown or said, a
    // blank message would be a failure no one can read (an empty line, an alert that says
    // nothing), and a gateway's is a gateway's, whose outcome is unknown.
    if (message.trimmed().isEmpty())
        message = unwordedText(status);
    switch (status) {
    case 401:
        return unauthorized();
    case 403:
        return forbidden(code, message);
    case 400:
        return invalid(message);
    case 404:
        return notFound(message);
    case 409:
        return conflict(message);
    case 429:
        return rateLimited(parseRetryAfter(retryAfter));
    default:
        return server(status, message);
    }
}

} // namespace tolvane
