#include "client/json/record.h"
#include "client/market/bounties.h"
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

// Amounts with cents, or with cents and the scale a decimal type prints (20 fraction digits).
QByteArray balances(int count, bool scaled)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += R"({"network":"base","balanceUsd":)" + QByteArray::number(i) + '.'
            + QByteArray::number(i % 100).rightJustified(2, '0')
            + (scaled ? QByteArray(18, '0') : QByteArray()) + "}";
    }
    return out + "]";
}

// Beside decodeRecords: the same count of records, each with an amount that is no integer.
void decodeAmounts(benchmark::State &state)
{
    const QByteArray body = balances(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvane::json::decodeBytes<QList<tolvane::NetworkBalance>>(body));
}
BENCHMARK(decodeAmounts)->Args({10'000, 0})->Args({10'000, 1});

} // namespace

BENCHMARK_MAIN();
