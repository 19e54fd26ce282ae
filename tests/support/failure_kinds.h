#pragma once

// One failure of each kind a service call can end in, with the words a screen shows for it when
// it has no sentence of its own for that kind: the service's message, or the client's own text
// for the kinds that carry none (signed out, too many requests), or the status of a server
// failure it did not word.

#include "client/transport/api_error.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace tolvane::test {

struct FailureKind {
    const char *name;
    APIError error;
    QString text;
};

inline QList<FailureKind> failureKinds()
{
    return {
        {"offline", APIError::transport(QStringLiteral("Connection refused")),
            QStringLiteral("Connection refused")},
        {"unauthorized", APIError::unauthorized(),
            QStringLiteral("Signed out. Please sign in again.")},
        {"forbidden",
            APIError::forbidden(QStringLiteral("forbidden"), QStringLiteral("Admins only")),
            QStringLiteral("Admins only")},
        {"not found", APIError::notFound(QStringLiteral("Gone")), QStringLiteral("Gone")},
        {"invalid", APIError::invalid(QStringLiteral("Bad request")),
            QStringLiteral("Bad request")},
        {"conflict", APIError::conflict(QStringLiteral("Already done")),
            QStringLiteral("Already done")},
        {"rate limited", APIError::rateLimited(std::nullopt),
            QStringLiteral("Too many requests. Try again in a moment.")},
        {"server", APIError::server(500, QStringLiteral("Server trouble")),
            QStringLiteral("Server trouble")},
        {"gateway", APIError::server(502, QStringLiteral("request failed (502)")),
            QStringLiteral("request failed (502)")},
        {"decoding", APIError::decoding(APIError::decodingText()),
            QStringLiteral("could not read the server's reply")},
    };
}

} // namespace tolvane::test
