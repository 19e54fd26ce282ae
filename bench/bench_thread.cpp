// A conversation at its length: the main thread's time to open it (read from a fake service on
// this thread, built, laid out, scrolled to its end and first drawn), to take one resize step
// with its frame, to take a text-size change with its frame, and to leave it, with 211 entries
// and a 25,000-character message among them, each beside a conversation of 12 ordinary messages
// in the same run, and a conversation of 12 whose message before the last is 100,000 characters of
// right-to-left text (Hebrew with its points, Arabic with its marks), shaped and broken into lines
// as a whole.

#include "app/design/appearance.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/shell/app_router.h"
#include "app/thread/thread_view.h"
#include "client/api_client.h"
#include "client/json/record.h"
#include "core/session/context_box.h"
#include "core/storage/disk_cache.h"
#include "core/stores/inbox_store.h"
#include "core/stores/stores.h"
#include "core/stores/workspace_events.h"
#include "tools/fake-service/fake_service.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tolvane;
using tolvane::test::FakeService;

// An e-mail with its quoted history, past 25,000 characters.
QString longMessage()
{
    QString mail;
    for (int i = 0; mail.size() < 25'000; ++i) {
        mail += QStringLiteral("> On Monday the courier wrote: parcel %1 is held at the depot "
                               "until the customs form is signed and sent back to us. Please "
                               "reply to this message with the signed form attached.\n")
                    .arg(4800 + i);
    }
    return mail + QStringLiteral("Thanks, Ava");
}

// Hebrew letters with their points and Arabic with its vowel marks, in words.
QString rightToLeftMessage()
{
    return QString::fromUtf16(u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD \u0643\u064E"
                              u"\u062A\u064E\u0628\u064E ")
        .repeated(6'667)
        .left(100'000);
}

// What the message before the last holds.
enum class Long { none, mail, rightToLeft };

// `count` entries as a conversation holds them: the customer and the team in turn, a note now
// and then; with `long_`, the one before the last is the long e-mail or the right-to-left text,
// in view at the end where the conversation opens.
TicketThread conversation(int count, Long long_)
{
    TicketThread thread;
    thread.ticket.id = 1;
    thread.ticket.subject = QStringLiteral("Order #4821 arrived damaged");
    thread.ticket.status = QStringLiteral("active");
    thread.ticket.source = QStringLiteral("email");
    thread.ticket.customer = Customer{101, QStringLiteral("Ava Lind"), std::nullopt};
    thread.ticket.createdAt = QStringLiteral("2024-04-30T09:00:00Z");
    thread.ticket.updatedAt = thread.ticket.createdAt;
    for (int i = 0; i < count; ++i) {
        TimelineEntry entry;
        entry.id = 100 + i;
        entry.type = i % 10 == 9 ? QStringLiteral("internal_note")
            : i % 2 == 0         ? QStringLiteral("customer_message")
                                 : QStringLiteral("agent_reply");
        entry.body = long_ == Long::mail && i == count - 2 ? longMessage()
            : long_ == Long::rightToLeft && i == count - 2
            ? rightToLeftMessage()
            : QStringLiteral("Message %1. Two of the tins in my order were crushed and the lid of "
                             "the third does not close any more. Could you send replacements, "
                             "or should I send the damaged ones back first?")
                  .arg(i);
        entry.author = Author{QStringLiteral("a%1").arg(i),
            i % 2 == 0 ? QStringLiteral("Ava Lind") : QStringLiteral("Ann Lee"), std::nullopt};
        entry.createdAt = QStringLiteral("2024-05-01T09:00:00Z");
        thread.timeline.append(entry);
    }
    return thread;
}

// The profile's folders in a temporary folder, so nothing of the user's is read or written.
struct Home {
    Home()
    {
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        qputenv("XDG_CACHE_HOME", (dir.path() + "/cache").toUtf8());
    }
    QTemporaryDir dir;
};

// A workspace's ticket stores over a fake service that serves one conversation.
struct Conversation {
    Conversation(int count, Long long_)
        : context(std::make_shared<ContextBox>(service.baseURL(), QStringLiteral("2.3"))),
          client(context, &network),
          inbox(client, DiskCache(dir.path() + QStringLiteral("/cache")), Defaults::inMemory()),
          tickets(client, inbox, events, nullptr, nullptr, std::nullopt, nullptr)
    {
        service.setRecording(false);
        context->setToken(QStringLiteral("device-token"));
        context->setWorkspace(7);
        const QByteArray body
            = QJsonDocument(json::encode(conversation(count, long_)).toObject()).toJson();
        service.setHandler(
            [body](const FakeService::Request &request) -> std::optional<FakeService::Reply> {
                if (request.path == QLatin1String("/api/v1/app/tickets/1"))
                    return FakeService::Reply::data(body);
                if (request.path.endsWith(QLatin1String("/assignable")))
                    return FakeService::Reply::data("[]");
                return std::nullopt;
            });
    }

    // Opened in the conversation pane of the smallest window, read and drawn at its end.
    std::unique_ptr<TicketThreadView> open()
    {
        auto view = std::make_unique<TicketThreadView>(1, tickets, router);
        view->resize(720, 560);
        view->show();
        while (!view->store() || !view->store()->thread())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Scrolled to its end on the next turn, then drawn.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        view->repaint();
        return view;
    }

    Home home;
    QTemporaryDir dir;
    FakeService service;
    QNetworkAccessManager network;
    std::shared_ptr<ContextBox> context;
    APIClient client;
    InboxStore inbox;
    WorkspaceEvents events;
    TicketStores tickets;
    AppRouter router;
};

// The runs: 12 ordinary entries, 211 with the long e-mail, 12 with the right-to-left text.
void conversations(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Args({12, int(Long::none)})
        ->Args({211, int(Long::mail)})
        ->Args({12, int(Long::rightToLeft)})
        ->ArgNames({"entries", "long"});
}

Long longOne(const benchmark::State &state)
{
    return Long(state.range(1));
}

void openConversation(benchmark::State &state)
{
    TLAppearance::setReduceMotion(true);
    Conversation world(int(state.range(0)), longOne(state));
    for (auto _ : state) {
        auto view = world.open();
        state.PauseTiming();
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(openConversation)->Apply(conversations)->Unit(benchmark::kMillisecond);

// One step of a window's edge dragged: 8 points narrower or wider, laid out and drawn.
void resizeStep(benchmark::State &state)
{
    TLAppearance::setReduceMotion(true);
    Conversation world(int(state.range(0)), longOne(state));
    auto view = world.open();
    int step = -8;
    for (auto _ : state) {
        if (view->width() <= 600 || view->width() >= 840)
            step = -step;
        view->resize(view->width() + step, view->height());
        QCoreApplication::sendPostedEvents();
        view->repaint();
    }
}
BENCHMARK(resizeStep)->Apply(conversations)->Unit(benchmark::kMillisecond);

// Large to extra large and back, each applied, laid out and drawn.
void textSizeChange(benchmark::State &state)
{
    TLAppearance::setReduceMotion(true);
    Conversation world(int(state.range(0)), longOne(state));
    auto view = world.open();
    bool settled = false;
    QObject::connect(&TLTextSizeRoot::instance(), &TLTextSizeRoot::settled, view.get(),
        [&settled] { settled = true; });
    bool bigger = true;
    for (auto _ : state) {
        settled = false;
        TLTextSizeRoot::setTextSize(bigger ? TextSize::Case::extraLarge : TextSize::Case::large);
        bigger = !bigger;
        while (!settled)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        view->repaint();
    }
    TLTextSizeRoot::setTextSize(TextSize::Case::large);
    QCoreApplication::processEvents();
}
BENCHMARK(textSizeChange)->Apply(conversations)->Unit(benchmark::kMillisecond);

// Back to the inbox: the conversation closed and gone.
void leaveConversation(benchmark::State &state)
{
    TLAppearance::setReduceMotion(true);
    Conversation world(int(state.range(0)), longOne(state));
    for (auto _ : state) {
        state.PauseTiming();
        auto view = world.open();
        state.ResumeTiming();
        view->hide();
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(leaveConversation)->Apply(conversations)->Unit(benchmark::kMillisecond);

} // namespace
