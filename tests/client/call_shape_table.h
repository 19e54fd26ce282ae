#pragma once

// A table of service calls and the requests they must send, run against the fake service. The
// same table, run signed out, shows that no call sends anything without a credential.

#include "client/json/record.h"
#include "tests/support/client_fixture.h"

#include <functional>

namespace tolvane::test {

struct CallShape {
    const char *name;
    std::function<QCoro::Task<void>(APIClient &)> call;
    const char *method;
    const char *path;  // as sent, percent-encoding kept
    const char *query; // raw query; "" for none
    const char *body;  // JSON compared as a value; nullptr: no body and no content-type
    const char *reply = R"({"data":{}})";
};

// Turns any call into a task without a value, for the table.
template <typename F> std::function<QCoro::Task<void>(APIClient &)> callOf(F f)
{
    return [f](APIClient &client) -> QCoro::Task<void> { co_await f(client); };
}

inline void expectShapes(FakeService &service, APIClient &client, const QList<CallShape> &cases)
{
    for (const CallShape &c : cases) {
        SCOPED_TRACE(c.name);
        service.clear();
        service.enqueue(FakeService::Reply::json(c.reply));
        const auto outcome = await(c.call(client));
        ASSERT_TRUE(outcome.ok()) << (outcome.error ? outcome.error->message().toStdString()
                                                    : outcome.unexpected.toStdString());
        ASSERT_EQ(service.requests().size(), 1);
        const FakeService::Request &request = service.last();
        EXPECT_EQ(request.method, QString::fromLatin1(c.method));
        EXPECT_EQ(request.path, QString::fromLatin1(c.path));
        EXPECT_EQ(request.query, QByteArray(c.query));
        EXPECT_EQ(request.header("authorization"), QByteArray("Bearer device-token"));
        EXPECT_EQ(request.header("x-workspace"), QByteArray("7"));
        if (c.body) {
            EXPECT_EQ(request.header("content-type"), QByteArray("application/json"));
            EXPECT_EQ(request.json(), json::parse(c.body)) << request.body.toStdString();
        } else {
            EXPECT_TRUE(request.body.isEmpty()) << request.body.toStdString();
            EXPECT_FALSE(request.hasHeader("content-type"));
        }
    }
}

inline void expectNothingSentSignedOut(
    FakeService &service, APIClient &client, ContextBox &context, const QList<CallShape> &cases)
{
    context.setToken(std::nullopt);
    service.clear();
    for (const CallShape &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(await(c.call(client)).error, APIError::unauthorized());
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

inline const APIError &decodingError()
{
    static const APIError error
        = APIError::decoding(QStringLiteral("could not read the server's reply"));
    return error;
}

} // namespace tolvane::test
