#pragma once

// One row per call: what the call must put on the wire, and how it reads its reply. Signed in,
// every row must send exactly its request and read its reply in the row's form and not in the
// other one; confirmations of a read must also refuse a "data" that is not an object, while a
// write answered 2xx was taken, whatever its body. Signed out, the calls that need the credential
// fail before sending and the others go out without it.

#include "client/json/record.h"
#include "tests/client/both_readers.h"
#include "tests/support/client_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <span>

namespace tolvane::test {

// Drops a call's result: the rows only look at the request and whether the reply decodes.
template <typename T> QCoro::Task<void> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

using Call = std::function<QCoro::Task<void>(APIClient &)>;

// Turns any call into a task without a value, for a row.
template <typename F> Call callOf(F f)
{
    return [f](APIClient &client) { return discard(f(client)); };
}

// A row's call written as the member call on the client: CLIENT_CALL(team()).
#define CLIENT_CALL(expression)                                                                    \
    ::tolvane::test::callOf([](::tolvane::APIClient &c) { return c.expression; })

// How a call reads its reply: a record under "data", the reply bare, the confirmation (any
// object under "data"), or any "data" at all, dropped.
enum class Reads { Record, Bare, Confirmation, Anything };

// What a call sends besides the request itself.
enum class Access {
    Workspace, // the credential and the workspace header (the fixture sets workspace 7)
    Account,   // the credential only
    Open,      // neither: the call also goes out signed out
};

struct CallShape {
    const char *name;
    Call run;
    const char *method;
    const char *path;  // as sent, percent-encoding kept
    const char *query; // raw query without "?"; "" for none
    const char *body;  // exact JSON; nullptr for no body and no content-type
    Reads reads = Reads::Record;
    const char *reply = "{}"; // a valid reply record, bare; enveloped unless read bare
    Access access = Access::Workspace;
    // False where the other form happens to decode as well (a bare confirmation accepts any
    // object, the envelope included).
    bool otherFormFails = true;
};

// A 2xx answer to a write means the service took it: its confirmation is read whatever its body.
inline bool takenWhateverItsBody(const CallShape &row)
{
    return row.reads == Reads::Confirmation && isWrite(QString::fromLatin1(row.method));
}

inline const APIError &decodingError()
{
    static const APIError error = APIError::decoding(APIError::decodingText());
    return error;
}

// A write that returns a record, answered 2xx with a body it cannot read: taken, but what it made
// is not known, so its outcome is unknown.
inline const APIError &unreadWriteError()
{
    static const APIError error = APIError::outcomeUnknown(APIError::decodingText());
    return error;
}

// What a 2xx answer the row's call cannot read fails as.
inline const APIError &unreadError(const CallShape &row)
{
    return isWrite(QString::fromLatin1(row.method)) ? unreadWriteError() : decodingError();
}

class CallShapes : public ClientFixture {
protected:
    static FakeService::Reply replyOf(const CallShape &row, bool otherForm = false)
    {
        const QByteArray reply(row.reply);
        return (row.reads == Reads::Bare) != otherForm ? FakeService::Reply::json(reply)
                                                       : FakeService::Reply::data(reply);
    }

    // Signed in: each call sends exactly the request of its row and reads the row's reply in the
    // row's form only.
    void expectShapes(std::span<const CallShape> rows)
    {
        for (const CallShape &row : rows)
            expectShape(row);
    }

    void expectShape(const CallShape &row)
    {
        SCOPED_TRACE(row.name);
        service.clear();
        service.enqueue(replyOf(row));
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
            row.access != Access::Open ? std::optional(QByteArray("Bearer device-token"))
                                       : std::nullopt);
        EXPECT_EQ(request.header("x-workspace"),
            row.access == Access::Workspace ? std::optional(QByteArray("7")) : std::nullopt);
        EXPECT_EQ(request.header("content-type"),
            row.body ? std::optional(QByteArray("application/json")) : std::nullopt);

        if (row.otherFormFails) {
            service.enqueue(replyOf(row, true));
            const Outcome<void> other = await(row.run(*client));
            if (takenWhateverItsBody(row))
                EXPECT_TRUE(other.ok()) << "a write's confirmation in the other reply form";
            else
                EXPECT_EQ(other.error, unreadError(row)) << "the other reply form";
        }
    }

    // A confirmation needs an object under "data"; a dropped reply may be any JSON value. Both
    // need the envelope, but for a write's confirmation, taken whatever its body.
    void expectReplyKinds(std::span<const CallShape> rows)
    {
        for (const CallShape &row : rows) {
            if (row.reads != Reads::Confirmation && row.reads != Reads::Anything)
                continue;
            SCOPED_TRACE(row.name);
            const bool taken = takenWhateverItsBody(row);
            for (const char *data : {"[]", "null", "\"done\""}) {
                service.enqueue(FakeService::Reply::data(data));
                const auto outcome = await(row.run(*client));
                if (row.reads == Reads::Anything || taken)
                    EXPECT_TRUE(outcome.ok()) << data;
                else
                    EXPECT_EQ(outcome.error, unreadError(row)) << data;
            }
            service.enqueue(FakeService::Reply::data(R"({"ok":"yes"})"));
            EXPECT_EQ(await(row.run(*client)).ok(), row.reads == Reads::Anything || taken);
            service.enqueue(FakeService::Reply::json(R"({"ok":true})"));
            EXPECT_EQ(await(row.run(*client)).ok(), taken) << "a reply without \"data\"";
        }
    }

    // Signed out, the calls that need the credential fail before anything goes out; the open
    // ones go out as usual, without it.
    void expectSignedOut(std::span<const CallShape> rows)
    {
        for (const CallShape &row : rows)
            expectSignedOut(row);
    }

    void expectSignedOut(const CallShape &row)
    {
        SCOPED_TRACE(row.name);
        context->setToken(std::nullopt);
        service.clear();
        service.enqueue(replyOf(row));
        const Outcome<void> outcome = await(row.run(*client));
        if (row.access != Access::Open) {
            EXPECT_EQ(outcome.error, APIError::unauthorized());
            EXPECT_TRUE(service.requests().isEmpty());
        } else {
            EXPECT_TRUE(outcome.ok());
            ASSERT_EQ(service.requests().size(), 1);
            EXPECT_FALSE(service.last().hasHeader("authorization"));
        }
        service.clear();
        context->setToken(QStringLiteral("device-token"));
    }

    void checkAll(std::span<const CallShape> rows)
    {
        expectShapes(rows);
        expectReplyKinds(rows);
        expectSignedOut(rows);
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
        expectBothReaders<T>(c.json);
    }
}

// One reading case: whether the JSON reads as the record at all.
struct ReadCase {
    const char *name;
    QByteArray json;
    bool decodes;
};

template <typename T> void expectReads(std::span<const ReadCase> cases)
{
    for (const ReadCase &c : cases) {
        if (c.decodes)
            EXPECT_NO_THROW(json::decodeBytes<T>(c.json)) << c.name;
        else
            EXPECT_THROW(json::decodeBytes<T>(c.json), json::DecodeError) << c.name;
        expectBothReaders<T>(c.json, c.name);
    }
}

} // namespace tolvane::test
