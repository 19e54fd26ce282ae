/*
 * Measures how fast ticket JSON is turned into typed records, and how much of that time is plain
 * parsing. Two builders assemble a ticket page and a ticket thread as bytes in memory. Each body
 * goes through two benchmarks: one decodes it into the client's record type, the other only runs
 * QJsonDocument over it. The gap between the two times shows what decoding costs beyond Qt's
 * parser.
 */
#include "client/conversation/tickets.h"
#include "client/json/record.h"

#include <QtCore/QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

// Both arrays are indexed with i % 4, so each needs at least four entries and a fifth would never
// be used.
const char *const statuses[] = {"active", "pending", "closed", "snoozed"};
const char *const sources[] = {"email", "widget", "slack", "discord"};

// A page as the service sends it: most tickets with a customer and an assignee, some with the
// service's looser shapes (a bare assignee id), a few accented names.
QByteArray ticketPage(int count)
{
    QByteArray out
        = R"({"page":1,"totalPages":1,"totalDocs":)" + QByteArray::number(count) + R"(,"data":[)";
    for (int i = 0; i < count; ++i) {
        // The comma goes before every ticket but the first, so a count of 0 still gives a valid
        // empty array.
        if (i)
            out += ',';
        const QByteArray n = QByteArray::number(i);
        // The moduli mix the shapes: ticket 30 is "closed" from "slack", has the accented name (30
        // % 10 is 0) and the bare assignee 12 (30 % 3 is 0).
        out += R"({"id":)" + n + R"(,"subject":"Order )" + n
            + R"( has not arrived yet, can you check?","status":")" + statuses[i % 4]
            + R"(","priority":"normal","source":")" + sources[i % 4] + R"(","customer":{"id":)"
            + QByteArray::number(i * 7) + R"(,"name":")"
            + (i % 10 == 0 ? QByteArray("Zoë Müller") : QByteArray("Sam Carter"))
            + R"(","email":"c)" + n + R"(@example.com"},"assignee":)"
            + (i % 3 == 0 ? QByteArray("12")
                          : QByteArray(R"({"id":12,"name":"Ann Lee","email":"ann@example.com"})"))
            + R"(,"lastMessageAt":"2024-05-01T10:00:00.000Z","createdAt":"2024-04-30T09:12:44.000Z","updatedAt":"2024-05-01T10:00:00.000Z","spam":false})";
    }
    return out + "]}";
}

// Even entries are customer messages whose author id is a string, odd ones agent replies whose
// author id is a number, so decoding meets both id types in turn.
QByteArray ticketThread(int entries)
{
    QByteArray out
        = R"({"ticket":{"id":1,"subject":"Refund","status":"active","customer":{"id":3,"name":"Sam","email":"s@x.com"},"assignee":12},"timeline":[)";
    for (int i = 0; i < entries; ++i) {
        if (i)
            out += ',';
        const bool customer = i % 2 == 0;
        out += R"({"id":)" + QByteArray::number(i) + R"(,"type":")"
            + (customer ? "customer_message" : "agent_reply")
            + R"(","body":"Hello, thanks for writing in. We looked at order )"
            + QByteArray::number(i)
            + R"( and it is on its way; you should have it by Friday.","author":{"id":)"
            + (customer ? QByteArray("\"c-3\"") : QByteArray("12"))
            + R"(,"name":"Ann Lee","email":"ann@example.com"},"createdAt":"2024-05-01T10:00:00.000Z"})";
    }
    out += R"(],"pendingDrafts":[{"id":9,"type":"ai_draft","body":"Draft reply","draftStatus":"draft","createdAt":"2024-05-01T10:00:00.000Z","ticketId":1}]})";
    return out;
}

void BM_DecodeTicketPage(benchmark::State &state)
{
    // Built before the loop, so only the decoding is timed.
    const QByteArray body = ticketPage(5'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvane::json::decodeBytes<tolvane::TicketPage>(body));
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_DecodeTicketPage)->Unit(benchmark::kMillisecond);

void BM_ParseTicketPageBare(benchmark::State &state)
{
    // Keep this count equal to the one in BM_DecodeTicketPage, or the two times no longer compare.
    const QByteArray body = ticketPage(5'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(body));
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ParseTicketPageBare)->Unit(benchmark::kMillisecond);

void BM_DecodeTicketThread(benchmark::State &state)
{
    const QByteArray body = ticketThread(2'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvane::json::decodeBytes<tolvane::TicketThread>(body));
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_DecodeTicketThread)->Unit(benchmark::kMillisecond);

void BM_ParseTicketThreadBare(benchmark::State &state)
{
    // The same 2,000 entries as BM_DecodeTicketThread, for the same reason.
    const QByteArray body = ticketThread(2'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(body));
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ParseTicketThreadBare)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
