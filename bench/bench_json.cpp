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

// Long texts as a queue of drafts carries them: ten of 100,000 characters each, of plain words
// (the baseline), of short lines, of zero-width characters between words, and of NUL and lone
// surrogates, each written as a JSON escape.
QByteArray longTexts(int kind)
{
    QString unit;
    switch (kind) {
    case 0:
        unit = QStringLiteral("Your order number is 4821 ");
        break;
    case 1:
        unit = QStringLiteral("ab\n");
        break;
    case 2:
        unit = QString::fromUtf16(u"Your\u200Border\u200C number\u200D is\uFEFF 4821 ")
            + QString::fromUtf16(u"\u200B\u200C\u200D\uFEFF").repeated(250);
        break;
    default:
        unit = QStringLiteral("Order") + QChar(char16_t(0)) + QStringLiteral("4821 ")
            + QChar(char16_t(0xD83D)) + QStringLiteral("shipped") + QChar(char16_t(0xDC00));
        break;
    }
    const QString text = unit.repeated(100'000 / unit.size() + 1).left(100'000);
    QByteArray written;
    for (const QChar c : text) {
        if (c.isSurrogate() || c.unicode() < 0x20)
            written += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        else if (c == u'"' || c == u'\\')
            written += '\\' + QString(c).toUtf8();
        else
            written += QString(c).toUtf8();
    }
    QByteArray out = "[";
    for (int i = 0; i < 10; ++i)
        out += (i ? ",\"" : "\"") + written + '"';
    return out + "]";
}

void decodeLongTexts(benchmark::State &state)
{
    const QByteArray body = longTexts(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvane::json::decodeBytes<QList<QString>>(body));
    state.SetBytesProcessed(qint64(state.iterations()) * body.size());
}
BENCHMARK(decodeLongTexts)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
