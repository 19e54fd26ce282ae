#pragma once

// Table-driven checks for the administration calls: the request each call sends to the fake
// service, and how each record family reads.

#include "client/json/record.h"
#include "tests/support/client_fixture.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace tolvane::test {

template <typename T> QCoro::Task<> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// Wraps one call of the client for a table row.
#define ADMIN_CALL(expression)                                                                     \
    [](APIClient &c) -> QCoro::Task<> { return ::tolvane::test::discard(c.expression); }

// How a call reads its reply's "data": as a record of its own, as the administration
// confirmation (any object), or as any JSON value that is dropped.
enum class Reads { Record, Confirmation, Anything };

struct RequestShape {
    const char *name;
    std::function<QCoro::Task<>(APIClient &)> call;
    const char *method;
    const char *path;  // as sent, percent-encoding kept
    const char *query; // raw query; "" for none
    const char *body;  // the exact JSON body; nullptr for no body and no content type
    Reads reads = Reads::Confirmation;
    const char *reply = R"({"data":{}})"; // a reply the call accepts
    bool auth = true;                     // credential and workspace header
};

class AdminCalls : public ClientFixture {
protected:
    // Each call sends exactly the request of its row and accepts the row's reply.
    void expectShapes(const std::vector<RequestShape> &shapes)
    {
        for (const RequestShape &shape : shapes) {
            SCOPED_TRACE(shape.name);
            service.clear();
            service.enqueue(FakeService::Reply::json(shape.reply));
            const auto outcome = await(shape.call(*client));
            ASSERT_TRUE(outcome.ok())
                << outcome.unexpected.toStdString()
                << (outcome.error ? outcome.error->message().toStdString() : std::string());
            ASSERT_EQ(service.requests().size(), 1);
            const FakeService::Request &request = service.last();
            EXPECT_EQ(request.method, QLatin1String(shape.method));
            EXPECT_EQ(request.path, QLatin1String(shape.path));
            EXPECT_EQ(request.query, QByteArray(shape.query));
            EXPECT_EQ(request.header("authorization"),
                shape.auth ? std::optional(QByteArray("Bearer device-token")) : std::nullopt);
            EXPECT_EQ(request.header("x-workspace"),
                shape.auth ? std::optional(QByteArray("7")) : std::nullopt);
            if (shape.body) {
                EXPECT_EQ(request.header("content-type"), QByteArray("application/json"));
                EXPECT_EQ(request.json(), json::parse(shape.body)) << request.body.toStdString();
            } else {
                EXPECT_FALSE(request.hasHeader("content-type"));
                EXPECT_TRUE(request.body.isEmpty());
            }
        }
    }

    // A confirmation needs an object under "data"; a dropped reply may be any JSON value.
    void expectReplyKinds(const std::vector<RequestShape> &shapes)
    {
        for (const RequestShape &shape : shapes) {
            if (shape.reads == Reads::Record)
                continue;
            SCOPED_TRACE(shape.name);
            for (const char *data : {"[]", "null", "\"done\""}) {
                service.enqueue(FakeService::Reply::data(data));
                const auto outcome = await(shape.call(*client));
                if (shape.reads == Reads::Anything)
                    EXPECT_TRUE(outcome.ok()) << data;
                else
                    EXPECT_EQ(outcome.error, APIError::decoding(APIError::decodingText())) << data;
            }
            service.enqueue(FakeService::Reply::data(R"({"ok":"yes"})"));
            EXPECT_EQ(await(shape.call(*client)).ok(), shape.reads == Reads::Anything);
            service.enqueue(FakeService::Reply::json(R"({"ok":true})"));
            EXPECT_FALSE(await(shape.call(*client)).ok()) << "a reply without \"data\"";
        }
    }

    // Signed out, every authenticated call fails before anything goes out.
    void expectSignedOutRefusal(const std::vector<RequestShape> &shapes)
    {
        context->setToken(std::nullopt);
        service.clear();
        for (const RequestShape &shape : shapes) {
            if (!shape.auth)
                continue;
            EXPECT_EQ(await(shape.call(*client)).error, APIError::unauthorized()) << shape.name;
        }
        EXPECT_TRUE(service.requests().isEmpty());
        context->setToken(QStringLiteral("device-token"));
    }
};

// One reading case: the JSON in, and the record written back out, or nullptr when the reading
// must fail.
struct DecodeCase {
    const char *json;
    const char *encoded;
};

template <typename T> void expectDecoding(std::initializer_list<DecodeCase> cases)
{
    for (const DecodeCase &c : cases) {
        if (c.encoded) {
            try {
                EXPECT_EQ(json::encode(json::decodeBytes<T>(c.json)), json::parse(c.encoded))
                    << c.json;
            } catch (const json::DecodeError &error) {
                ADD_FAILURE() << c.json << ": " << error.reason.toStdString();
            }
        } else {
            EXPECT_THROW(json::decodeBytes<T>(c.json), json::DecodeError) << c.json;
        }
    }
}

} // namespace tolvane::test
