#pragma once

// One row per call: what the call must put on the wire, and how it reads its reply. Every row
// is run twice against the fake service: signed in (the request must match the row and the reply
// must decode in the row's form, and not in the other one), and signed out (calls that need the
// credential fail before sending; the others go out as usual).

#include "client/json/record.h"
#include "tests/support/client_fixture.h"

#include <gtest/gtest.h>

namespace tolvane::test {

struct CallShape {
    const char *name;
    QCoro::Task<void> (*run)(APIClient &);
    const char *method;
    const char *path;  // as sent, percent-encoding kept
    const char *query; // raw query without "?"; "" for none
    const char *body;  // exact JSON; nullptr for a request without a body
    bool auth;         // "authorization" expected
    bool workspace;    // "x-workspace" expected (the fixture sets workspace 7)
    bool raw;          // the reply is read bare, not enveloped
    const char *reply; // a valid reply record, bare
    // False where the other form happens to decode as well (a bare confirmation accepts any
    // object, the envelope included).
    bool otherFormFails = true;
};

class CallShapes : public ClientFixture {
protected:
    void check(const CallShape &row)
    {
        SCOPED_TRACE(row.name);
        const QByteArray reply(row.reply);
        service.clear();
        service.enqueue(
            row.raw ? FakeService::Reply::json(reply) : FakeService::Reply::data(reply));
        const Outcome<void> outcome = await(row.run(*client));
        ASSERT_TRUE(outcome.ok()) << (outcome.error ? outcome.error->message().toStdString()
                                                    : outcome.unexpected.toStdString());
        ASSERT_EQ(service.requests().size(), 1);
        const FakeService::Request &request = service.last();
        EXPECT_EQ(request.method, QString::fromLatin1(row.method));
        EXPECT_EQ(request.path, QString::fromLatin1(row.path));
        EXPECT_EQ(request.query, QByteArray(row.query));
        if (row.body) {
            EXPECT_EQ(request.json(), json::parse(row.body)) << request.body.toStdString();
        } else {
            EXPECT_TRUE(request.body.isEmpty()) << request.body.toStdString();
        }
        EXPECT_EQ(request.header("authorization"),
            row.auth ? std::optional(QByteArray("Bearer device-token")) : std::nullopt);
        EXPECT_EQ(request.header("x-workspace"),
            row.workspace ? std::optional(QByteArray("7")) : std::nullopt);
        EXPECT_EQ(request.header("content-type"),
            row.body ? std::optional(QByteArray("application/json")) : std::nullopt);

        if (row.otherFormFails) {
            service.enqueue(
                row.raw ? FakeService::Reply::data(reply) : FakeService::Reply::json(reply));
            EXPECT_EQ(await(row.run(*client)).error, APIError::decoding(APIError::decodingText()));
        }
    }

    void checkSignedOut(const CallShape &row)
    {
        SCOPED_TRACE(row.name);
        context->setToken(std::nullopt);
        service.clear();
        const QByteArray reply(row.reply);
        service.enqueue(
            row.raw ? FakeService::Reply::json(reply) : FakeService::Reply::data(reply));
        const Outcome<void> outcome = await(row.run(*client));
        if (row.auth) {
            EXPECT_EQ(outcome.error, APIError::unauthorized());
            EXPECT_TRUE(service.requests().isEmpty());
        } else {
            EXPECT_TRUE(outcome.ok());
            ASSERT_EQ(service.requests().size(), 1);
            EXPECT_FALSE(service.last().hasHeader("authorization"));
        }
        context->setToken(QStringLiteral("device-token"));
    }

    template <size_t N> void checkAll(const CallShape (&rows)[N])
    {
        for (const CallShape &row : rows)
            check(row);
        for (const CallShape &row : rows)
            checkSignedOut(row);
    }
};

// Drops a call's result: the rows only look at the request and whether the reply decodes.
template <typename T> QCoro::Task<void> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

} // namespace tolvane::test
