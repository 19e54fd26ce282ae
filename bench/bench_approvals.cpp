// "All drafts" at a queue's size: the main thread's time to open the page with 25, 100 and 250
// waiting drafts (built, laid out and first drawn), and to take one wheel notch over it (the
// scroll, the cards it brings in, the press rule's look at what moved, and the frame), each
// beside the 25 drafts of a small queue in the same run. Then an approval in a queue of each
// size, with the queue list beside the stage as the section shows them, one at a time and in
// "All drafts": the main thread's longest stall (its own CPU time between two beats of a
// heartbeat) from the press until the queue and the stage show what follows.

#include "app/approvals/approvals_stage.h"
#include "app/approvals/approvals_view.h"
#include "app/design/appearance.h"
#include "app/shell/app_router.h"
#include "app/thread/draft_card.h"
#include "client/api_client.h"
#include "core/session/context_box.h"
#include "core/stores/approvals_store.h"
#include "core/stores/review.h"
#include "tools/fake-service/fake_service.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QWheelEvent>
#include <QtNetwork/QNetworkAccessManager>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <time.h>

namespace {

using namespace tolvane;
using tolvane::test::FakeService;

// Drafts as a queue holds them: a reply of a few lines, every fifth an outside agent's.
QByteArray pendingDrafts(int count)
{
    QJsonArray drafts;
    for (int i = 1; i <= count; ++i) {
        QJsonObject draft{{"id", i}, {"type", "ai_draft"},
            {"body",
                QStringLiteral("Hi Anna,\n\nOrder #%1 left our warehouse this morning and should "
                               "reach you within two working days. You can follow it with the "
                               "tracking link in your confirmation e-mail.\n\nBest regards")
                    .arg(4800 + i)},
            {"draftStatus", "draft"}, {"createdAt", "2024-05-01T10:00:00Z"}, {"ticketId", i},
            {"ticketSubject", QStringLiteral("Where is my parcel? Order #%1").arg(4800 + i)}};
        if (i % 5 == 0)
            draft.insert(
                "author", QJsonObject{{"id", "x402:base:0x8f3Ca1e2b4D5967aB1c2d3E4f5A6b7C8d9"}});
        drafts.append(draft);
    }
    return QJsonDocument(drafts).toJson(QJsonDocument::Compact);
}

// The program's draft card.
StageParts programParts()
{
    StageParts parts;
    parts.card = [](const DraftCardContent &content, QWidget *parent) -> QWidget * {
        auto *card = new DraftCard(content.source, content.timeText, content.text,
            DraftCard::Style::inline_, content.bindsShortcuts, content.onApprove, content.onEdit,
            content.onReject, parent);
        card->setDeciding(content.deciding);
        card->setSpokenDraft(content.spoken);
        return card;
    };
    return parts;
}

// A queue of `count` drafts read from a fake service, and a router showing "All drafts".
struct Queue {
    explicit Queue(int count)
        : context(std::make_shared<ContextBox>(service.baseURL(), QStringLiteral("2.3"))),
          client(context, &network),
          store(client)
    {
        service.setRecording(false);
        context->setToken(QStringLiteral("device-token"));
        context->setWorkspace(7);
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/approvals/pending"),
            FakeService::Reply::data(pendingDrafts(count)));
        QCoro::waitFor(store.load());
        router.setApprovalsOneAtATime(false);
    }
    std::unique_ptr<ApprovalsStage> open()
    {
        auto stage = std::make_unique<ApprovalsStage>(
            store, [this](QObject *parent) { return new ReviewContext(client, parent); }, router,
            programParts(), Defaults::inMemory());
        // The review pane of the default window beside the queue.
        stage->resize(820, 700);
        stage->show();
        // Laid out and drawn.
        QCoreApplication::sendPostedEvents();
        stage->repaint();
        return stage;
    }

    FakeService service;
    QNetworkAccessManager network;
    std::shared_ptr<ContextBox> context;
    APIClient client;
    ApprovalsStore store;
    AppRouter router;
};

void openAllDrafts(benchmark::State &state)
{
    TLAppearance::setReduceMotion(true);
    Queue queue(int(state.range(0)));
    if (queue.store.drafts().size() != state.range(0)) {
        state.SkipWithError("the queue did not load");
        return;
    }
    for (auto _ : state) {
        auto stage = queue.open();
        state.PauseTiming();
        stage.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(openAllDrafts)->Arg(25)->Arg(100)->Arg(250)->Unit(benchmark::kMillisecond);

// One notch of the wheel down the list (up again at its end), and the frame it draws.
void wheelNotch(benchmark::State &state)
{
    TLAppearance::setReduceMotion(true);
    Queue queue(int(state.range(0)));
    if (queue.store.drafts().size() != state.range(0)) {
        state.SkipWithError("the queue did not load");
        return;
    }
    auto stage = queue.open();
    auto *scroll = stage->findChild<QScrollArea *>(QStringLiteral("allDraftsScroll"));
    if (!scroll) {
        state.SkipWithError("no list");
        return;
    }
    QWidget *viewport = scroll->viewport();
    QScrollBar *bar = scroll->verticalScrollBar();
    int direction = -1;
    qint64 worst = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (bar->value() >= bar->maximum())
            direction = 1;
        else if (bar->value() <= bar->minimum())
            direction = -1;
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * direction),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QCoreApplication::sendPostedEvents();
        stage->repaint();
        worst = std::max(worst, clock.nsecsElapsed());
    }
    state.counters["worst_ms"] = double(worst) / 1e6;
}
BENCHMARK(wheelNotch)->Arg(25)->Arg(100)->Arg(250)->Unit(benchmark::kMillisecond);

// The Approvals section as the window shows it: the queue list beside the stage, the first draft
// chosen, each approval answered at once by the service.
struct Section {
    Section(int count, bool oneAtATime) : queue(count)
    {
        // Each draft's ticket, read for the stage: its customer and the message the draft
        // answers.
        queue.service.setHandler(
            [](const FakeService::Request &request) -> std::optional<FakeService::Reply> {
                if (request.method == QLatin1String("POST") && request.path.endsWith(u"/approve"))
                    return FakeService::Reply::data("{}");
                const QString tickets = QStringLiteral("/api/v1/app/tickets/");
                if (request.method != QLatin1String("GET") || !request.path.startsWith(tickets))
                    return std::nullopt;
                const qint64 id = request.path.mid(tickets.size()).toLongLong();
                const QJsonObject ticket{{"id", id},
                    {"subject", QStringLiteral("Where is my parcel? Order #%1").arg(4800 + id)},
                    {"status", "active"}, {"priority", "high"}, {"source", "email"},
                    {"customer",
                        QJsonObject{{"name", "Anna Berg"}, {"email", "anna@example.com"}}}};
                const QJsonArray timeline{QJsonObject{{"id", id * 10}, {"type", "customer_message"},
                    {"body",
                        QStringLiteral("Hello, I ordered #%1 a week ago and it has not arrived. "
                                       "Could you tell me where it is?")
                            .arg(4800 + id)},
                    {"createdAt", "2024-05-01T09:00:00Z"}}};
                return FakeService::Reply::data(QJsonDocument(
                    QJsonObject{{"ticket", ticket}, {"timeline", timeline},
                        {"pendingDrafts",
                            QJsonArray()}}).toJson(QJsonDocument::Compact));
            });
        queue.router.setApprovalsOneAtATime(oneAtATime);
        view = new ApprovalsView(queue.store, queue.router);
        stage = new ApprovalsStage(
            queue.store,
            [this](QObject *parent) { return new ReviewContext(queue.client, parent); },
            queue.router, programParts(), Defaults::inMemory());
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(view, 1);
        row->addWidget(stage, 2);
        window.resize(1180, 760);
        queue.router.setDraftId(queue.store.drafts().first().id);
        window.show();
        settle([] { return true; });
    }

    // Runs the event loop until `done` and nothing is on its way; the most work the main thread
    // did between two beats of a millisecond heartbeat meanwhile, in nanoseconds of its own CPU
    // time: the longest stall the window's thread made, however busy the computer is.
    template <typename Done> qint64 settle(Done done)
    {
        qint64 worst = 0;
        qint64 last = threadTime();
        QTimer heartbeat;
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = threadTime();
            worst = std::max(worst, now - last);
            last = now;
        });
        heartbeat.start();
        QElapsedTimer clock;
        clock.start();
        // A few beats past the end: the frame that shows it, and what the answer set off.
        int quiet = 0;
        while (quiet < 20 && clock.elapsed() < 10'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            quiet = done() && !queue.store.isLoading() ? quiet + 1 : 0;
        }
        return std::max(worst, threadTime() - last);
    }

    static qint64 threadTime()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

    Queue queue;
    QWidget window;
    ApprovalsView *view;
    ApprovalsStage *stage;
};

void approveInQueue(benchmark::State &state)
{
    TLAppearance::setReduceMotion(true);
    const bool oneAtATime = state.range(1) == 0;
    Section section(int(state.range(0)), oneAtATime);
    if (section.queue.store.drafts().size() != state.range(0)) {
        state.SkipWithError("the queue did not load");
        return;
    }
    qint64 worst = 0;
    // Each decision's longest stall: their median says what a decision costs on a busy computer,
    // where the longest of all may be another program's doing.
    std::vector<qint64> stalls;
    for (auto _ : state) {
        const QList<PendingDraft> &drafts = section.queue.store.drafts();
        if (drafts.isEmpty()) {
            state.SkipWithError("the queue ran out");
            return;
        }
        const qint64 id = section.queue.router.draftId().value_or(drafts.first().id);
        section.stage->approve(id, !oneAtATime);
        stalls.push_back(section.settle([&] {
            return !section.queue.store.isDeciding(id)
                && ReviewQueue::position(id, section.queue.store.drafts()) == std::nullopt;
        }));
        worst = std::max(worst, stalls.back());
    }
    state.counters["worst_ms"] = double(worst) / 1e6;
    std::nth_element(stalls.begin(), stalls.begin() + stalls.size() / 2, stalls.end());
    state.counters["median_stall_ms"] = double(stalls.at(stalls.size() / 2)) / 1e6;
    state.SetLabel(oneAtATime ? "one at a time" : "all drafts");
}
// Ten approvals in each queue: the 25 drafts of a small queue are the baseline.
BENCHMARK(approveInQueue)
    ->ArgsProduct({{25, 100, 250}, {0, 1}})
    ->ArgNames({"drafts", "allDrafts"})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
