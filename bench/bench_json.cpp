#include "client/json/record.h"
#include "client/transport/replies.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray bulkReplies(int count)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += R"({"ticketId":)" + QByteArray::number(i) + R"(,"customerId":)"
            + QByteArray::number(i * 3) + "}";
    }
    return out + "]";
}

void decodeRecords(benchmark::State &state)
{
    const QByteArray body = bulkReplies(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvane::json::decodeBytes<QList<tolvane::CreatedTicket>>(body));
}
BENCHMARK(decodeRecords)->Arg(100)->Arg(10'000);

void decodeLoose(benchmark::State &state)
{
    const QByteArray body = bulkReplies(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvane::JSONValue::fromJson(tolvane::json::parse(body)));
}
BENCHMARK(decodeLoose)->Arg(100)->Arg(10'000);

} // namespace

BENCHMARK_MAIN();
