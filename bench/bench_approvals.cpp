// "All drafts" at a queue's size: the main thread's time to open the page with 25, 100 and 250
// waiting drafts (built, laid out and first drawn), and to take one wheel notch over it (the
// scroll, the cards it brings in, the press rule's look at what moved, and the frame), each
// beside the 25 drafts of a small queue in the same run. Then ten approvals in a queue of 25,
// 100 and 250 drafts, beside an ordinary queue of 12 in the same run, in each place a decision
// shows: on the stage and in "All drafts" (each with the queue list beside it, as the section
// shows them), and in the queue list alone, each with the default motion and with reduced motion;
// for each decision, from the press until the window has drawn what follows and its motion has
// ended, the main thread's longest frame (its own CPU time from the end of one frame the window
// drew to the end of the next: what must fit in 16 ms), its longest stall (its CPU time between
// two beats of a heartbeat) and all its work. On the stage also ten approvals of outside agents'
// long answers (the tallest card, its Approve the largest), beside the small queue's.

#include "app/approvals/approvals_stage.h"
#include "app/approvals/approvals_view.h"
#include "app/design/appearance.h"
#include "app/design/launch.h"
#include "app/design/transitions.h"
#include "app/shell/app_router.h"
#include "app/thread/draft_card.h"
#include "bench/support/frames.h"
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
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tolvane;
using tolvane::test::FakeService;

// Drafts as a queue holds them: a reply of a few lines, every fifth an outside agent's. A tall
// queue holds only outside agents' answers of several paragraphs: the tallest card the stage
// shows (the bounty's note, the wallet, the reply) with the largest Approve.
QByteArray pendingDrafts(int count, bool tall = false)
{
    QJsonArray drafts;
    for (int i = 1; i <= count; ++i) {
        QString body
            = QStringLiteral("Hi Anna,\n\nOrder #%1 left our warehouse this morning and should "
                             "reach you within two working days. You can follow it with the "
                             "tracking link in your confirmation e-mail.\n\nBest regards")
                  .arg(4800 + i);
        if (tall) {
            body
                = QStringLiteral("Hi Anna,\n\nYour parcel #%1 is held at the **Leipzig hub** after "
                                 "a scanning fault. It moves again today and should reach you "
                                 "within two working days.\n\nThe new tracking link is "
                                 "[here](https://track.example.com/%1); the old one shows the "
                                 "parcel as lost, which it is not.\n\nIf it has not arrived by "
                                 "Friday, reply to this e-mail and we send a replacement at no "
                                 "cost, with express delivery.\n\nBest regards")
                      .arg(4800 + i);
        }
        QJsonObject draft{{"id", i}, {"type", "ai_draft"}, {"body", body}, {"draftStatus", "draft"},
            {"createdAt", "2024-05-01T10:00:00Z"}, {"ticketId", i},
            {"ticketSubject", QStringLiteral("Where is my parcel? Order #%1").arg(4800 + i)}};
        if (tall || i % 5 == 0)
            draft.insert(
                "author", QJsonObject{{"id", "x402:base:0x8f3Ca1e2b4D5967aB1c2d3E4f5A6b7C8d9"}});
        drafts.append(draft);
    }
    return QJsonDocument(drafts).toJson(QJsonDocument::Compact);
}

// The program's draft card, in the style it is asked for (the stage's with its large, glowing
// Approve).
StageParts programParts()
{
    StageParts parts;
    parts.card = [](const DraftCardContent &content, QWidget *parent) -> QWidget * {
        const DraftCard::Style style = content.style == DraftCardStyle::stage
            ? DraftCard::Style::stage
            : DraftCard::Style::inline_;
        auto *card = new DraftCard(content.source, content.timeText, content.text, style,
            content.bindsShortcuts, content.onApprove, content.onEdit, content.onReject, parent);
        card->setDeciding(content.deciding);
        card->setSpokenDraft(content.spoken);
        return card;
    };
    return parts;
}

// A queue of `count` drafts read from a fake service, and a router showing "All drafts".
struct Queue {
    explicit Queue(int count, bool tall = false)
        : context(std::make_shared<ContextBox>(service.baseURL(), QStringLiteral("2.3"))),
          client(context, &network),
          store(client)
    {
        service.setRecording(false);
        context->setToken(QStringLiteral("device-token"));
        context->setWorkspace(7);
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/approvals/pending"),
            FakeService::Reply::data(pendingDrafts(count, tall)));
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

// Where a decision is taken and shown: on the stage (one at a time) and in "All drafts", each
// with the queue list beside it as the section shows them; and the queue list alone, told of a
// decision as it is of one taken anywhere (its conversation, the stage).
enum class Place { stage, allDrafts, queue };

// The Approvals section as the window shows it, the first draft chosen, each approval answered
// at once by the service.
struct Section {
    Section(int count, Place place, bool tall = false) : queue(count, tall)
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
        queue.router.setApprovalsOneAtATime(place != Place::allDrafts);
        view = new ApprovalsView(queue.store, queue.router);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(view, 1);
        if (place != Place::queue) {
            stage = new ApprovalsStage(
                queue.store,
                [this](QObject *parent) { return new ReviewContext(queue.client, parent); },
                queue.router, programParts(), Defaults::inMemory());
            row->addWidget(stage, 2);
        }
        window.resize(1180, 760);
        queue.router.setDraftId(queue.store.drafts().first().id);
        window.show();
        settle([] { return true; });
    }

    // Runs the event loop until `done` and nothing is on its way, and a few beats past it (the
    // frame that shows it, and what the answer set off). What the main thread did meanwhile, in
    // nanoseconds of its own CPU time, however busy the computer is: the most it did for one
    // frame (from the end of the frame before), the most between two beats of a millisecond
    // heartbeat (the longest stall of the window), and all of it.
    struct Work {
        qint64 frame = 0;
        qint64 stall = 0;
        qint64 total = 0;
    };
    template <typename Done> Work settle(Done done)
    {
        Work work;
        bench::startFrames();
        const qint64 start = threadTime();
        qint64 last = start;
        QTimer heartbeat;
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = threadTime();
            work.stall = std::max(work.stall, now - last);
            last = now;
        });
        heartbeat.start();
        QElapsedTimer clock;
        clock.start();
        int quiet = 0;
        while (quiet < 20 && clock.elapsed() < 10'000) {
            // Asleep while nothing is due, woken by the heartbeat: the loop's own spinning
            // would count as the window's work.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            quiet = done() && !queue.store.isLoading() ? quiet + 1 : 0;
        }
        const qint64 end = threadTime();
        work.stall = std::max(work.stall, end - last);
        work.total = end - start;
        qint64 frameStart = start;
        for (const qint64 frameEnd : bench::frameEnds()) {
            work.frame = std::max(work.frame, frameEnd - frameStart);
            frameStart = frameEnd;
        }
        return work;
    }

    static qint64 threadTime() { return bench::threadTime(); }

    Queue queue;
    QWidget window;
    ApprovalsView *view;
    ApprovalsStage *stage = nullptr;
};

const char *placeName(Place place)
{
    switch (place) {
    case Place::stage:
        return "on the stage";
    case Place::allDrafts:
        return "in all drafts";
    case Place::queue:
        return "in the queue";
    }
    return "";
}

qint64 median(std::vector<qint64> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values.at(values.size() / 2);
}

// Each decision from the press (the call the card's Approve makes; the store's approval for the
// queue alone) until the window has drawn what follows: the longest stall and all the main
// thread's work of each. Their medians say what a decision costs on a busy computer, where the
// worst may be another program's doing.
void approveInQueue(benchmark::State &state)
{
    const bool motion = state.range(2) != 0;
    TLAppearance::setReduceMotion(!motion);
    const auto place = Place(state.range(1));
    const bool tall = state.range(3) != 0;
    // One more, decided first: what a first decision of the run makes once (glyphs drawn, styles
    // read) is no decision's cost.
    Section section(int(state.range(0)) + 1, place, tall);
    if (section.queue.store.drafts().size() != state.range(0) + 1) {
        state.SkipWithError("the queue did not load");
        return;
    }
    const auto decide = [&]() -> std::optional<Section::Work> {
        const QList<PendingDraft> &drafts = section.queue.store.drafts();
        if (drafts.isEmpty())
            return std::nullopt;
        const qint64 id = section.queue.router.draftId().value_or(drafts.first().id);
        if (section.stage)
            section.stage->approve(id, place == Place::allDrafts);
        else
            tl::launch(section.view)(section.queue.store.approve(id), "bench approval");
        return section.settle([&] {
            // With the default motion, until the draft that comes has risen into its place.
            return !section.queue.store.isDeciding(id)
                && ReviewQueue::position(id, section.queue.store.drafts()) == std::nullopt
                && TLTransition::running() == 0;
        });
    };
    decide();
    std::vector<qint64> frames;
    std::vector<qint64> stalls;
    std::vector<qint64> totals;
    for (auto _ : state) {
        const std::optional<Section::Work> work = decide();
        if (!work) {
            state.SkipWithError("the queue ran out");
            return;
        }
        frames.push_back(work->frame);
        stalls.push_back(work->stall);
        totals.push_back(work->total);
    }
    state.counters["worst_frame_ms"]
        = double(*std::max_element(frames.begin(), frames.end())) / 1e6;
    state.counters["median_frame_ms"] = double(median(frames)) / 1e6;
    state.counters["worst_ms"] = double(*std::max_element(stalls.begin(), stalls.end())) / 1e6;
    state.counters["median_stall_ms"] = double(median(stalls)) / 1e6;
    state.counters["median_work_ms"] = double(median(totals)) / 1e6;
    state.SetLabel(std::string(placeName(place))
        + (motion ? ", default motion" : ", reduced motion")
        + (tall ? ", tall outside agents' cards" : ""));
    TLAppearance::setReduceMotion(false);
}
// Ten approvals in each queue at each place, with reduced motion and the default one: the 12
// drafts of an ordinary small queue are the baseline. "worst_frame_ms" is the longest frame's
// work over the ten decisions, which a frame of 16 ms must hold ("median_frame_ms": the longest
// frame of the median decision); "worst_ms" and "median_stall_ms" the longest stalls. On the
// stage the tall cards of outside agents' long answers are decided beside the small queue's.
BENCHMARK(approveInQueue)
    ->ArgsProduct({{12, 25, 100, 250},
        {int(Place::stage), int(Place::allDrafts), int(Place::queue)}, {0, 1}, {0}})
    ->Args({12, int(Place::stage), 0, 1})
    ->Args({12, int(Place::stage), 1, 1})
    ->ArgNames({"drafts", "place", "motion", "tall"})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
