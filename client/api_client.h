#pragma once

// The one gateway to the service. Every service operation is a member returning a task that
// resolves to a record or throws APIError; it works out its path, query and body and runs the
// private pipeline `send` exactly once.
//
// Records live in their area's header (client/tickets.h, ...) and are only forward-declared here;
// each area's calls are defined in its own source, which includes client/transport/send.h.
//
// Rule for every call: after its `co_await send(...)` a call touches no member of the client, so a
// call still in flight when its creator drops the client finishes safely.

#include "client/transport/api_context.h"
#include "client/transport/request.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tolvane {

class JSONValue;
struct PreparedRequest;
struct EmptyOK;
struct BulkResult;
struct CreatedTicket;
struct CreatedId;
struct OK;
struct DevicePlatform;
struct DeviceSession;
struct Me;

class APIClient {
public:
    // The context is read afresh on every request; the network manager carries every transfer
    // and is shared with other code, so the client does not own it.
    APIClient(std::shared_ptr<APIContext> context, QNetworkAccessManager *network);
    APIClient(const APIClient &) = delete;
    APIClient &operator=(const APIClient &) = delete;

    const std::shared_ptr<APIContext> &context() const { return context_; }

    // Small reply records of action calls (defined in client/transport/replies.h).
    using EmptyOK = tolvane::EmptyOK;
    using BulkResult = tolvane::BulkResult;
    using CreatedTicket = tolvane::CreatedTicket;
    using CreatedId = tolvane::CreatedId;
    using OK = tolvane::OK;

    // ---- calls, one section per service area; each section's definitions live in the source
    //      named beside it ----

    // sign-in, signed-in user, devices (client/account.cpp)
    // The three sign-in calls run before there is a credential and read their reply bare.
    QCoro::Task<void> requestCode(QString email);
    QCoro::Task<DeviceSession> verifyCode(
        QString email, QString code, QString deviceName, DevicePlatform platform);
    // The browser sign-in: the code the sign-in page handed back and the PKCE verifier.
    QCoro::Task<DeviceSession> exchangeSignInCode(
        QString code, QString verifier, QString deviceName, DevicePlatform platform);
    QCoro::Task<Me> me(); // never workspace-scoped
    QCoro::Task<void> registerPush(QString token, QString env);
    QCoro::Task<void> signOutDevice();

    // tickets, change feed, approvals (client/tickets.cpp)

    // knowledge base (client/knowledge.cpp)

    // overview, notifications, reports, account (client/reports.cpp)

    // administration, board and market calls (client/admin/*.cpp)

private:
    friend struct APIClientProbe; // tests reach the pipeline directly

    // The pipeline. Throws APIError and nothing else. Definition in client/transport/send.h.
    template <typename T>
    QCoro::Task<T> send(QString method, QString path, QueryItems query,
        std::optional<RequestBody> body, SendFlags flags);

    // Builds, sends and maps the status; answers the body of a 2xx reply.
    QCoro::Task<QByteArray> sendRaw(QString method, QString path, QueryItems query,
        std::optional<RequestBody> body, SendFlags flags);
    // Reads the context and builds the request; throws unauthorized or an unwritable body.
    PreparedRequest prepare(const QString &method, const QString &path, const QueryItems &query,
        const std::optional<RequestBody> &body, SendFlags flags) const;

    std::shared_ptr<APIContext> context_;
    QPointer<QNetworkAccessManager> network_;
};

} // namespace tolvane
