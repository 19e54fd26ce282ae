#include "client/json/record.h"
#include "core/reports/export.h"
#include "core/reports/presentation.h"

#include <QtCore/QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

using tolvane::JSONValue;
using tolvane::ReportPresentation;

const QLocale english(QLocale::English, QLocale::UnitedStates);

// A large result: a daily series, a flow series and a list of answered questions, each with
// `rows` rows, plus a headline with previous-period values.
QByteArray largeReport(int rows)
{
    QByteArray daily, flows, gaps;
    for (int i = 0; i < rows; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray day = QDate(2020, 1, 1).addDays(i).toString(Qt::ISODate).toLatin1();
        daily += QByteArray(i ? "," : "") + R"({"date":")" + day + R"(","new":)" + n
            + R"(,"resolved":)" + QByteArray::number(i / 2) + R"(,"firstResponseSeconds":)"
            + QByteArray::number(i * 37 % 90000) + "}";
        flows += QByteArray(i ? "," : "") + R"({"channel":"c)" + QByteArray::number(i % 9)
            + R"(","firstHandler":")" + (i % 3 ? "ai" : "human") + R"(","outcome":")"
            + (i % 4 ? "resolved" : "open") + R"(","tickets":)" + QByteArray::number(i % 50) + "}";
        gaps += QByteArray(i ? "," : "") + R"({"term":"question )" + n + R"(, \"quoted\"","count":)"
            + QByteArray::number(i % 17) + R"(,"at":"2026-01-05T10:00:00Z","spentUsd":)"
            + QByteArray::number(i * 1.25, 'f', 2) + "}";
    }
    return R"({"range":{"from":"2020-01-01","to":"2026-01-01"},"timezone":"UTC","result":{)"
           R"("headline":{"new":120,"newPrev":100,"resolved":80,"backlog":12,"backlogPrev":15},)"
           R"("series":{"daily":[)"
        + daily + R"(],"flows":[)" + flows + R"(]},"gaps":[)" + gaps + "]}}";
}

JSONValue parsed(const QByteArray &bytes)
{
    return JSONValue::fromJson(tolvane::json::parse(bytes));
}

void parseReport(benchmark::State &state)
{
    const QByteArray bytes = largeReport(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(parsed(bytes));
}
BENCHMARK(parseReport)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The baseline of shaping: the document parser alone over the same bytes.
void parseReportBare(benchmark::State &state)
{
    const QByteArray bytes = largeReport(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
}
BENCHMARK(parseReportBare)->Arg(10'000)->Unit(benchmark::kMillisecond);

void shapeReport(benchmark::State &state)
{
    const JSONValue value = parsed(largeReport(int(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ReportPresentation::make(value, QStringLiteral("volume"), english, QTimeZone::utc()));
    }
}
BENCHMARK(shapeReport)->Arg(10'000)->Unit(benchmark::kMillisecond);

ReportPresentation shaped(int rows)
{
    return ReportPresentation::make(
        parsed(largeReport(rows)), QStringLiteral("volume"), english, QTimeZone::utc());
}

void exportCsv(benchmark::State &state)
{
    const ReportPresentation presentation = shaped(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvane::ReportCSV::make(presentation, QStringLiteral("Volume")));
}
BENCHMARK(exportCsv)->Arg(10'000)->Unit(benchmark::kMillisecond);

void exportMarkdown(benchmark::State &state)
{
    const ReportPresentation presentation = shaped(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tolvane::ReportExport::markdown(presentation, QStringLiteral("Volume"), english));
    }
}
BENCHMARK(exportMarkdown)->Arg(10'000)->Unit(benchmark::kMillisecond);

void exportJson(benchmark::State &state)
{
    const ReportPresentation presentation = shaped(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tolvane::ReportExport::json(
            presentation, QStringLiteral("volume"), QStringLiteral("Volume")));
    }
}
BENCHMARK(exportJson)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
