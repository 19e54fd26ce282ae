#include "app/design/figures/report_chart_card.h"
#include "app/reports/report_body.h"
#include "app/reports/report_detail.h"
#include "app/reports/report_pdf.h"
#include "app/shell/app_router.h"
#include "client/api_client.h"
#include "client/json/record.h"
#include "core/reports/export.h"
#include "core/reports/presentation.h"
#include "core/session/session.h"
#include "core/session/token_store.h"
#include "core/stores/reports_store.h"
#include "tools/fake-service/fake_service.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtNetwork/QNetworkAccessManager>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <malloc.h>

namespace {

using tolvane::JSONValue;
using tolvane::ReportPresentation;

const QLocale english(QLocale::English, QLocale::UnitedStates);

// A large result: a daily series, a flow series (unless left out) and a list of answered
// questions, each with `rows` rows, plus a headline with previous-period values.
QByteArray largeReport(int rows, bool withFlows = true)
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
        + daily + (withFlows ? R"(],"flows":[)" + flows : QByteArray()) + R"(]},"gaps":[)" + gaps
        + "]}}";
}

// The "AI and people" report's shape: a series of labels that are no calendar day ("w1", "w2",
// ...), each with the AI's and the people's answers, drawn as stacked bars.
QByteArray aiPeopleReport(int rows)
{
    QByteArray daily;
    for (int i = 0; i < rows; ++i) {
        daily += QByteArray(i ? "," : "") + R"({"date":"w)" + QByteArray::number(i + 1)
            + R"(","ai_approved":)" + QByteArray::number(i * 7 % 40) + R"(,"human":)"
            + QByteArray::number(i * 3 % 25) + "}";
    }
    return R"({"timezone":"UTC","result":{"headline":{"aiRatePct":61.5,"ai_approved":900,)"
           R"("human":560},"series":{"daily":[)"
        + daily + "]}}}";
}

// Bytes the process holds on its heap now. The resident set would not show it: memory freed by
// the benchmarks before is reused without growing it.
qint64 heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

JSONValue parsed(const QByteArray &bytes)
{
    return JSONValue::fromJson(tolvane::json::parse(bytes));
}

ReportPresentation presentationOf(const QByteArray &reply, const QString &kind)
{
    return ReportPresentation::make(parsed(reply), kind, english, QTimeZone::utc());
}

// Makes one thing per iteration with `make`, and counts the most heap one of them holds.
template <typename Make> void measureHeld(benchmark::State &state, Make make)
{
    qint64 held = 0;
    for (auto _ : state) {
        const qint64 before = heapBytes();
        auto made = make();
        held = std::max(held, heapBytes() - before);
        benchmark::DoNotOptimize(made);
    }
    state.counters["heap_mb"] = double(held) / (1 << 20);
}

void parseReport(benchmark::State &state)
{
    const QByteArray bytes = largeReport(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(parsed(bytes));
}
BENCHMARK(parseReport)->Arg(10'000)->Unit(benchmark::kMillisecond);

// What the client does with a report's reply on the main thread before the page sees it: the
// bytes read straight into the result.
void decodeReportReply(benchmark::State &state)
{
    const QByteArray bytes = largeReport(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvane::json::decodeBytes<JSONValue>(bytes));
}
BENCHMARK(decodeReportReply)->Arg(10'000)->Unit(benchmark::kMillisecond);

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
    return presentationOf(largeReport(rows), QStringLiteral("volume"));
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

// A long two-column list: a bar list and its table.
QByteArray longList(int rows)
{
    QByteArray list;
    for (int i = 0; i < rows; ++i) {
        list += QByteArray(i ? "," : "") + R"({"question":"Question )" + QByteArray::number(i)
            + R"(, \"quoted\"","asked":)" + QByteArray::number(rows - i) + "}";
    }
    return R"({"result":{"headline":{"questions":)" + QByteArray::number(rows)
        + R"(},"unanswered":[)" + list + "]}}";
}

void showStall(benchmark::State &state, const QByteArray &reply,
    const QString &reportId = QStringLiteral("volume"),
    const QString &title = QStringLiteral("Volume"));

// The main thread's longest stall while the report page runs a 10,000-row report and shows it:
// the request, the reply's decoding, the shaping (on a worker) and the page's first paint. A
// 1 ms heartbeat on the main thread measures the gaps; the figure is the longest of all runs,
// beside shapeReport's time for the same rows.
void showReportStall(benchmark::State &state)
{
    showStall(state, largeReport(int(state.range(0))));
}
BENCHMARK(showReportStall)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same for a daily series alone, drawn as a line chart of every day.
void showChartStall(benchmark::State &state)
{
    showStall(state, largeReport(int(state.range(0)), false));
}
BENCHMARK(showChartStall)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same for a long two-column list, drawn as bars beside its table.
void showListStall(benchmark::State &state)
{
    showStall(state, longList(int(state.range(0))));
}
BENCHMARK(showListStall)->Arg(5'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline of the stacked-bar case: the document parser alone over its reply, and the heap
// the parsed document holds.
void parseStackedBare(benchmark::State &state)
{
    const QByteArray bytes = aiPeopleReport(int(state.range(0)));
    measureHeld(state, [&] { return QJsonDocument::fromJson(bytes); });
}
BENCHMARK(parseStackedBare)->Arg(40'000)->Unit(benchmark::kMillisecond);

// "AI and people" over 40,000 labels that are no day: stacked bars, folded to what the plot has
// room for where the report is shaped. The stall and heap of showing it, beside the bare parse.
void showStackedStall(benchmark::State &state)
{
    showStall(state, aiPeopleReport(int(state.range(0))), QStringLiteral("ai-vs-human"),
        QStringLiteral("AI and people"));
}
BENCHMARK(showStackedStall)->Arg(40'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Its PDF page, recorded on the main thread, and the heap the recording holds.
void recordStackedPage(benchmark::State &state)
{
    const ReportPresentation presentation
        = presentationOf(aiPeopleReport(int(state.range(0))), QStringLiteral("ai-vs-human"));
    measureHeld(state,
        [&] { return tolvane::drawReportPage(presentation, QStringLiteral("AI and people")); });
}
BENCHMARK(recordStackedPage)->Arg(40'000)->Unit(benchmark::kMillisecond);

// The volume report with no value on every other day, or (`gaps` false) the same reply with a
// value on every day. Calendar days show without their year, so 2,000 days fold over the 366 of a
// year: each series is one line through its values, back and forth over the axis.
QByteArray gappedReport(int rows, bool gaps = true)
{
    QByteArray daily;
    for (int i = 0; i < rows; ++i) {
        const QByteArray day = QDate(2020, 1, 1).addDays(i).toString(Qt::ISODate).toLatin1();
        const bool missing = gaps && i % 2 == 1;
        daily += QByteArray(i ? "," : "") + R"({"date":")" + day + R"(","new":)"
            + (missing ? QByteArray("null") : QByteArray::number(i % 50)) + R"(,"resolved":)"
            + (missing ? QByteArray("null") : QByteArray::number(i % 30)) + "}";
    }
    return R"({"timezone":"UTC","result":{"headline":{"new":900,"resolved":560},)"
           R"("series":{"daily":[)"
        + daily + "]}}}";
}

// The line without gaps: the same reply with a value on every day.
QByteArray wholeReport(int rows)
{
    return gappedReport(rows, false);
}

// A dense line: the 10,000-day reply of showChartStall, a value on every day rising all along,
// drawn to the point limit over a year's days.
QByteArray denseReport(int rows)
{
    return largeReport(rows, false);
}

// A line whose value changes from day to day: a value on every day, each a step of a walk up and
// down from the day before (the same walk in every run), so the line turns at almost every day.
QByteArray varyingReport(int rows)
{
    QByteArray daily;
    quint32 seed = 20'260'101;
    const auto step = [&seed] {
        seed = seed * 1'664'525u + 1'013'904'223u; // a fixed linear congruential walk
        return int(seed >> 28) - 8;                // -8 .. 7
    };
    int opened = 40, resolved = 25;
    for (int i = 0; i < rows; ++i) {
        const QByteArray day = QDate(2020, 1, 1).addDays(i).toString(Qt::ISODate).toLatin1();
        opened = std::clamp(opened + step(), 0, 120);
        resolved = std::clamp(resolved + step(), 0, 90);
        daily += QByteArray(i ? "," : "") + R"({"date":")" + day + R"(","new":)"
            + QByteArray::number(opened) + R"(,"resolved":)" + QByteArray::number(resolved) + "}";
    }
    return R"({"timezone":"UTC","result":{"headline":{"new":900,"resolved":560},)"
           R"("series":{"daily":[)"
        + daily + "]}}}";
}

// The baseline of the gaps: the document parser alone over their reply, and the heap the parsed
// document holds.
void parseGapsBare(benchmark::State &state)
{
    const QByteArray bytes = gappedReport(int(state.range(0)));
    measureHeld(state, [&] { return QJsonDocument::fromJson(bytes); });
}
BENCHMARK(parseGapsBare)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The line through the gaps shaped and shown: the stall and heap of the page, beside the bare
// parse, the same reply without gaps and the dense line (showChartStall).
void showGapsStall(benchmark::State &state)
{
    showStall(state, gappedReport(int(state.range(0))));
}
BENCHMARK(showGapsStall)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void showWholeStall(benchmark::State &state)
{
    showStall(state, wholeReport(int(state.range(0))));
}
BENCHMARK(showWholeStall)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One repaint of a shown chart card as wide as the report page shows it, as a scroll, a
// resize or a scheme change asks for. The baseline is the card of an ordinary month
// (repaintWholeChart/30); the heap the card holds once drawn is counted beside it.
void repaintChart(benchmark::State &state, const QByteArray &reply)
{
    const ReportPresentation presentation = presentationOf(reply, QStringLiteral("volume"));
    if (!presentation.chart) {
        state.SkipWithError("no chart");
        return;
    }
    const qint64 before = heapBytes();
    tolvane::ReportChartCard card(*presentation.chart);
    card.resize(1000, card.heightForWidth(1000));
    card.show();
    QElapsedTimer clock;
    clock.start();
    while (card.plotArea().isEmpty() && clock.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (card.plotArea().isEmpty()) {
        state.SkipWithError("the chart was not laid out");
        return;
    }
    // Painted as the window's buffer is: the card and its children over its whole size.
    QImage buffer(card.size(), QImage::Format_ARGB32_Premultiplied);
    card.render(&buffer);
    state.counters["heap_mb"] = double(heapBytes() - before) / (1 << 20);
    for (auto _ : state) {
        card.render(&buffer);
        benchmark::DoNotOptimize(buffer.constBits());
    }
}

void repaintGapsChart(benchmark::State &state)
{
    repaintChart(state, gappedReport(int(state.range(0))));
}
BENCHMARK(repaintGapsChart)
    ->Arg(30)
    ->Arg(2'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void repaintWholeChart(benchmark::State &state)
{
    repaintChart(state, wholeReport(int(state.range(0))));
}
BENCHMARK(repaintWholeChart)
    ->Arg(30)
    ->Arg(2'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The varying line beside the card of an ordinary month (repaintWholeChart/30, the baseline).
void repaintVaryingChart(benchmark::State &state)
{
    repaintChart(state, varyingReport(int(state.range(0))));
}
BENCHMARK(repaintVaryingChart)
    ->Arg(2'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void repaintDenseChart(benchmark::State &state)
{
    repaintChart(state, denseReport(int(state.range(0))));
}
BENCHMARK(repaintDenseChart)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A chart's PDF page: recorded on the main thread, and the heap the recording holds; then the
// document written from the recording (on a worker in the program).
void recordChartPage(benchmark::State &state, const QByteArray &reply)
{
    const ReportPresentation presentation = presentationOf(reply, QStringLiteral("volume"));
    measureHeld(
        state, [&] { return tolvane::drawReportPage(presentation, QStringLiteral("Volume")); });
}

void writeChartDocument(benchmark::State &state, const QByteArray &reply)
{
    const ReportPresentation presentation = presentationOf(reply, QStringLiteral("volume"));
    const auto drawing = tolvane::drawReportPage(presentation, QStringLiteral("Volume"));
    if (!drawing) {
        state.SkipWithError("no page");
        return;
    }
    measureHeld(state, [&] { return tolvane::writeReportPDF(*drawing); });
}

void recordGapsPage(benchmark::State &state)
{
    recordChartPage(state, gappedReport(int(state.range(0))));
}
BENCHMARK(recordGapsPage)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void writeGapsDocument(benchmark::State &state)
{
    writeChartDocument(state, gappedReport(int(state.range(0))));
}
BENCHMARK(writeGapsDocument)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The "Unanswered questions" report of eight questions, each the service's own words or one of
// 100,000 characters (without a space; with a line break every other character): its PDF page
// recorded on the main thread, and the document written from it (on a worker in the program),
// the ordinary questions the baseline.
QByteArray questionsReport(int value)
{
    QString question;
    switch (value) {
    case 0:
        question = QStringLiteral("Can I change my delivery address?");
        break;
    case 1:
        question = QStringLiteral("ab").repeated(50'000);
        break;
    default:
        question = QStringLiteral("ab\n").repeated(33'334).left(100'000);
        break;
    }
    const QByteArray text = QJsonDocument(QJsonArray{question}).toJson(QJsonDocument::Compact);
    const QByteArray quoted = text.mid(1, text.size() - 2);
    QByteArray rows;
    for (int i = 0; i < 8; ++i) {
        rows += QByteArray(i ? "," : "") + R"({"question":)" + quoted + R"(,"asked":)"
            + QByteArray::number(9 - i) + "}";
    }
    return R"({"result":{"headline":{"questions":44,"answerRatePct":71.5,"answered":31},)"
           R"("unanswered":[)"
        + rows + "]}}";
}

void recordQuestionsPage(benchmark::State &state)
{
    const ReportPresentation presentation
        = presentationOf(questionsReport(int(state.range(0))), QStringLiteral("content-gaps"));
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvane::drawReportPage(presentation, QStringLiteral("Gaps")));
    state.SetLabel(state.range(0) == 0 ? "ordinary" : "100,000 characters");
}
BENCHMARK(recordQuestionsPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void writeQuestionsDocument(benchmark::State &state)
{
    const ReportPresentation presentation
        = presentationOf(questionsReport(int(state.range(0))), QStringLiteral("content-gaps"));
    const auto drawing = tolvane::drawReportPage(presentation, QStringLiteral("Gaps"));
    if (!drawing) {
        state.SkipWithError("no page");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvane::writeReportPDF(*drawing));
    state.SetLabel(state.range(0) == 0 ? "ordinary" : "100,000 characters");
}
BENCHMARK(writeQuestionsDocument)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void recordWholePage(benchmark::State &state)
{
    recordChartPage(state, wholeReport(int(state.range(0))));
}
BENCHMARK(recordWholePage)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void writeWholeDocument(benchmark::State &state)
{
    writeChartDocument(state, wholeReport(int(state.range(0))));
}
BENCHMARK(writeWholeDocument)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void recordDensePage(benchmark::State &state)
{
    recordChartPage(state, denseReport(int(state.range(0))));
}
BENCHMARK(recordDensePage)->Arg(10'000)->Unit(benchmark::kMillisecond);

void writeDenseDocument(benchmark::State &state)
{
    writeChartDocument(state, denseReport(int(state.range(0))));
}
BENCHMARK(writeDenseDocument)->Arg(10'000)->Unit(benchmark::kMillisecond);

// What a PDF of a long list costs: the page recorded on the main thread, and the document
// written from the recording (on a worker in the program).
void recordListPage(benchmark::State &state)
{
    const ReportPresentation presentation
        = presentationOf(longList(int(state.range(0))), QStringLiteral("content-gaps"));
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvane::drawReportPage(presentation, QStringLiteral("Gaps")));
}
BENCHMARK(recordListPage)->Arg(5'000)->Unit(benchmark::kMillisecond);

void writeListDocument(benchmark::State &state)
{
    const ReportPresentation presentation
        = presentationOf(longList(int(state.range(0))), QStringLiteral("content-gaps"));
    const auto drawing = tolvane::drawReportPage(presentation, QStringLiteral("Gaps"));
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvane::writeReportPDF(*drawing));
}
BENCHMARK(writeListDocument)->Arg(5'000)->Unit(benchmark::kMillisecond);

void showStall(
    benchmark::State &state, const QByteArray &reply, const QString &reportId, const QString &title)
{
    using tolvane::test::FakeService;
    FakeService service;
    service.setRecording(false);
    service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/me"),
        FakeService::Reply::data(R"({"agent":{"id":1,"email":"ann@example.com","name":"Ann",)"
                                 R"("role":"admin"},"workspaces":[{"id":7,"slug":"seven",)"
                                 R"("name":"Seven","plan":"pro"}],"currentWorkspace":7})"));
    service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/reports/") + reportId,
        FakeService::Reply::data(reply));
    QTemporaryDir folder;
    QNetworkAccessManager network;
    tolvane::Session session(service.baseURL(), QStringLiteral("2.3"),
        std::make_shared<tolvane::InMemoryTokenStore>(QStringLiteral("token")),
        tolvane::DiskCache(folder.path() + "/cache"),
        tolvane::Defaults::atFile(folder.path() + "/defaults.json"), &network);
    QCoro::waitFor(session.restore()); // restoring never throws
    if (session.state() != tolvane::Session::State::signedIn) {
        state.SkipWithError("no session");
        return;
    }

    tolvane::AppRouter router;
    tolvane::ReportPlatform platform = tolvane::ReportPlatform::system();
    const tolvane::ReportRunFactory runs = [&session](const QString &id, QObject *parent) {
        return new tolvane::ReportRunStore(session.client(), id, parent);
    };
    qint64 longest = 0;
    // Where the longest gaps fell: while the report runs, while the page is built, its first
    // paint.
    qint64 phases[3] = {0, 0, 0};
    // The heap above what the process held before the page, at its highest on the main thread's
    // beats and once the page is shown.
    qint64 peak = 0, shown = 0;
    for (auto _ : state) {
        const qint64 before = heapBytes();
        QElapsedTimer beat;
        qint64 worst = 0;
        int phase = 0;
        QTimer heartbeat;
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            worst = std::max(worst, beat.nsecsElapsed());
            phases[phase] = std::max(phases[phase], beat.nsecsElapsed());
            peak = std::max(peak, heapBytes() - before);
            beat.restart();
        });
        beat.start();
        heartbeat.start();
        {
            tolvane::ReportDetail detail(runs, reportId, title, session, router, platform);
            detail.resize(1180, 760);
            detail.show();
            QElapsedTimer clock;
            clock.start();
            while ((detail.isRunning() || !detail.body() || !detail.body()->isComplete())
                && clock.elapsed() < 60'000) {
                phase = detail.isRunning() || !detail.body() ? 0 : 1;
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            }
            // The first paint of the page.
            phase = 2;
            detail.repaint();
            QCoreApplication::processEvents();
            worst = std::max(worst, beat.nsecsElapsed());
            phases[2] = std::max(phases[2], beat.nsecsElapsed());
            heartbeat.stop();
            shown = std::max(shown, heapBytes() - before);
            peak = std::max(peak, shown);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        longest = std::max(longest, worst);
    }
    state.counters["stall_ms"] = double(longest) / 1e6;
    state.counters["run_ms"] = double(phases[0]) / 1e6;
    state.counters["build_ms"] = double(phases[1]) / 1e6;
    state.counters["paint_ms"] = double(phases[2]) / 1e6;
    state.counters["heap_peak_mb"] = double(peak) / (1 << 20);
    state.counters["heap_shown_mb"] = double(shown) / (1 << 20);
}

} // namespace
