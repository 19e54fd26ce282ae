#pragma once

// One destination type for tapped notifications, links of the application's "tolvane" scheme and
// the widget's links, and the translation in both directions. Pure: no state, no input or output.

#include <QtCore/QHashFunctions>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>

#include <optional>

namespace tolvane {

class Route {
public:
    enum class Kind { inbox, ticket, approvals, knowledge, reports, settings };

    static Route inbox() { return Route(Kind::inbox); }
    static Route ticket(qint64 id, std::optional<qint64> workspace = std::nullopt)
    {
        return Route(Kind::ticket, id, workspace);
    }
    static Route approvals(std::optional<qint64> workspace = std::nullopt)
    {
        return Route(Kind::approvals, 0, workspace);
    }
    static Route knowledge() { return Route(Kind::knowledge); }
    static Route reports() { return Route(Kind::reports); }
    static Route settings() { return Route(Kind::settings); }

    Kind kind() const { return kind_; }
    // The ticket of a ticket route; 0 for every other kind.
    qint64 ticketId() const { return ticketId_; }
    // The workspace a ticket or approvals route names, if any.
    std::optional<qint64> workspace() const { return workspace_; }

    bool operator==(const Route &) const = default;

private:
    explicit Route(Kind kind, qint64 ticketId = 0, std::optional<qint64> workspace = std::nullopt)
        : kind_(kind), ticketId_(ticketId), workspace_(workspace)
    { }

    Kind kind_;
    qint64 ticketId_;
    std::optional<qint64> workspace_;
};

size_t qHash(const Route &route, size_t seed);

namespace NotificationRouter {

// A tapped notification's payload: "kind", "ticketId" (required) and "workspaceId" (optional),
// each id a number or decimal text. Nothing when no usable ticket id is there; a ticket id must be
// positive.
std::optional<Route> route(const QVariantMap &payload);
// A link of the "tolvane" scheme, as the text it was handed as (scheme and host are matched as
// written). Nothing for any other link. A ticket link whose id is not a positive integer opens the
// inbox.
std::optional<Route> route(const QString &link);
// The link of a route; a workspace is not part of links.
QUrl url(const Route &route);

// A payload value as an integer: a whole number, a finite number within 64 bits (truncated
// toward zero) or decimal text (an optional sign, then ASCII digits only).
std::optional<qint64> integerValue(const QVariant &value);
std::optional<qint64> decimalInteger(const QString &text);

} // namespace NotificationRouter

} // namespace tolvane
