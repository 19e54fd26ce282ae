#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <variant>

namespace tolvane {

// The one failure of every service call. A value: thrown through the call's task, caught by the
// stores, which show `message()` in place.
class APIError {
public:
    struct Forbidden {
        QString code;
        QString message;
        bool operator==(const Forbidden &) const = default;
    };
    struct NotFound {
        QString message;
        bool operator==(const NotFound &) const = default;
    };
    struct Invalid {
        QString message;
        bool operator==(const Invalid &) const = default;
    };
    struct Conflict {
        QString message;
        bool operator==(const Conflict &) const = default;
    };
    struct RateLimited {
        std::optional<qint64> retryAfter;
        bool operator==(const RateLimited &) const = default;
    };
    struct Server {
        int status = 0;
        QString message;
        bool operator==(const Server &) const = default;
    };
    struct Transport {
        QString text;
        // The request had gone out whole, and no answer came back (a time-out, a connection lost
        // after sending): the service may have acted on it. Only a write can be such; a read
        // that fails this way has changed nothing.
        bool outcomeUnknown = false;
        bool operator==(const Transport &) const = default;
    };
    struct Decoding {
        QString text;
        bool operator==(const Decoding &) const = default;
    };
    struct Unauthorized {
        bool operator==(const Unauthorized &) const = default;
    };

    using Case = std::variant<Forbidden, NotFound, Invalid, Conflict, RateLimited, Server,
        Transport, Decoding, Unauthorized>;

    explicit APIError(Case value) : case_(std::move(value)) { }

    static APIError forbidden(QString code, QString message)
    {
        return APIError(Forbidden{std::move(code), std::move(message)});
    }
    static APIError notFound(QString message) { return APIError(NotFound{std::move(message)}); }
    static APIError invalid(QString message) { return APIError(Invalid{std::move(message)}); }
    static APIError conflict(QString message) { return APIError(Conflict{std::move(message)}); }
    static APIError rateLimited(std::optional<qint64> retryAfter)
    {
        return APIError(RateLimited{retryAfter});
    }
    static APIError server(int status, QString message)
    {
        return APIError(Server{status, std::move(message)});
    }
    static APIError transport(QString text) { return APIError(Transport{std::move(text)}); }
    // A write that was sent and never answered: whether the service applied it is not known.
    static APIError outcomeUnknown(QString text)
    {
        return APIError(Transport{std::move(text), true});
    }
    static APIError decoding(QString text) { return APIError(Decoding{std::move(text)}); }
    static APIError unauthorized() { return APIError(Unauthorized{}); }

    // The text of a successful reply that did not decode.
    static QString decodingText();

    const Case &value() const { return case_; }
    template <typename T> const T *as() const { return std::get_if<T>(&case_); }
    template <typename T> bool is() const { return std::holds_alternative<T>(case_); }

    // What the user reads; the texts of our own are translated, the service's are shown as
    // sent. A failure the service did not word reads "request failed (" + its status + ")".
    QString message() const;
    // The service refused the action because of the workspace's plan.
    bool isPlanRequired() const;
    // A write that may have been applied although it failed: what it changed must be read
    // again before it is offered again.
    bool isOutcomeUnknown() const;
    // A 502, 503 or 504 that the service did not word itself: a gateway in front of it answered.
    bool isGatewayFailure() const;
    // The words of a time-out, as the network layer says them.
    static QString timedOutText();

    // Turns a reply outside 200..299 into its error.
    static APIError mapFailure(
        int status, const QByteArray &body, const std::optional<QString> &retryAfter);
    // The "retry-after" header as whole seconds: an optional sign and decimal digits only.
    static std::optional<qint64> parseRetryAfter(const std::optional<QString> &text);

    bool operator==(const APIError &) const = default;

private:
    Case case_;
};

} // namespace tolvane
