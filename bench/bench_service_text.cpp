// Pages showing long values from the service: the API keys and team pages and one page of each
// family, and a conversation, against the development service whose every free-text string is a
// long value (10,000 and 100,000 characters of "ab" and line breaks, 100,000 without a space),
// beside the same pages with the service's own words, in the same run. "show": from asking for
// the page until its reads have answered and it has painted. The service runs on a thread of its
// own, so the time column is the person's wait, the service's work included, and the CPU column
// the window's own work. "repaint": one repaint of the window showing it. Last, a press and a
// double click on a one-line copy row value of zero-width characters, and the first press on an
// API key's and a teammate's name on a page just shown. The draft's stage, its Edit and Reject
// sheets, and the email and account pages (a long signature, a long name) are among them; every
// page and sheet is also shown with 100,000 characters of right-to-left words (Hebrew with its
// points, Arabic with its vowel marks), of words with zero-width characters in and between them,
// and of words with NUL characters and lone surrogates in and between them.

#include "app/approvals/approvals_stage.h"
#include "app/design/application.h"
#include "app/design/label.h"
#include "app/program/program_screens.h"
#include "app/root/app_context.h"
#include "app/root/main_view.h"
#include "app/root/root_view.h"
#include "app/root/windows.h"
#include "app/settings/install_page.h"
#include "app/shell/app_router.h"
#include "bench/program_bench_support.h"
#include "core/session/token_store.h"
#include "core/stores/approvals_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/stores.h"
#include "tools/dev-service/dev_service.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace tolvane;

enum class Value {
    ordinary,
    lines10k,
    lines100k,
    word100k,
    rightToLeft100k,
    zeroWidth100k,
    controls100k,
};

// `unit` again and again up to 100,000 characters.
QString filled(const QString &unit)
{
    return unit.repeated(100'000 / unit.size() + 1).left(100'000);
}

std::optional<QString> freeText(Value value)
{
    switch (value) {
    case Value::ordinary:
        return std::nullopt;
    case Value::lines10k:
        return QStringLiteral("ab\n").repeated(3'334).left(10'000);
    case Value::lines100k:
        return QStringLiteral("ab\n").repeated(33'334).left(100'000);
    case Value::word100k:
        return QStringLiteral("ab").repeated(50'000);
    case Value::rightToLeft100k:
        // Hebrew letters with their points and Arabic with its vowel marks, in words.
        return QString::fromUtf16(u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD \u0643\u064E"
                                  u"\u062A\u064E\u0628\u064E ")
            .repeated(6'667)
            .left(100'000);
    case Value::zeroWidth100k:
        // Zero-width spaces, joiners and non-joiners and byte-order marks inside words and in
        // runs of a thousand between them, as pasted text and tracking mail carry them.
        return filled(QString::fromUtf16(u"Your​order‌ number‍ is﻿ 4821 ")
            + QString::fromUtf16(u"​‌‍﻿").repeated(250) + QStringLiteral(" shipped"));
    case Value::controls100k: {
        // NUL characters and lone surrogates (high and low, each on its own) inside words and
        // between them.
        const QChar nul(char16_t(0));
        const QChar high(char16_t(0xD83D));
        const QChar low(char16_t(0xDC00));
        return filled(QStringLiteral("Order") + nul + QStringLiteral("4821 ") + high
            + QStringLiteral("shipped") + low + QStringLiteral(" today") + nul + nul + low + high
            + QStringLiteral(" ab") + high + high + QStringLiteral("cd "));
    }
    }
    return std::nullopt;
}

struct Page {
    const char *name;
    Section section;
    std::optional<SettingsPage> settings;
    // A conversation opened in the section: one with a draft waiting.
    bool ticket = false;
    // The first draft waiting on the approvals stage, one at a time.
    bool stage = false;
};

const Page pages[] = {
    {"apiKeys", Section::settings, SettingsPage::apiKeys},
    {"team", Section::settings, SettingsPage::team},
    {"settingsWorkspace", Section::settings, SettingsPage::workspace},
    {"inbox", Section::inbox, std::nullopt},
    {"approvals", Section::approvals, std::nullopt},
    {"knowledge", Section::knowledge, std::nullopt},
    {"reports", Section::reports, std::nullopt},
    {"crew", Section::crew, std::nullopt},
    {"vault", Section::vault, std::nullopt},
    {"roadmap", Section::roadmap, std::nullopt},
    {"changelog", Section::changelog, std::nullopt},
    {"ticket", Section::inbox, std::nullopt, true},
    {"stage", Section::approvals, std::nullopt, false, true},
    {"settingsEmail", Section::settings, SettingsPage::email},
    {"settingsAccount", Section::settings, SettingsPage::account},
};

void settle(QNetworkAccessManager &network)
{
    // The window's thread sleeps while it waits for the service, so its CPU time is what the
    // window itself spent; a tick wakes it to look again.
    QTimer tick;
    tick.start(2);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents();
        // What the program retired with deleteLater goes, as the program's own event loop deletes
        // it at once: events processed outside of any loop never delete it, and a retired page
        // kept alive goes on following its stores, so every copy of a page shown before is built
        // again with each read its store makes, counted to whichever page is shown then.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (network.findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly).isEmpty()
            && QThreadPool::globalInstance()->activeThreadCount() == 0)
            break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The development service on a thread of its own, as a service runs apart from the window: what
// it spends making and sending replies full of long values is not the window's work, and the
// window's thread is not held while it does.
class ServiceThread {
public:
    explicit ServiceThread(dev::Options options)
    {
        thread_.start();
        home_.moveToThread(&thread_);
        QMetaObject::invokeMethod(
            &home_, [&] { service_ = std::make_unique<dev::DevService>(std::move(options)); },
            Qt::BlockingQueuedConnection);
    }
    ~ServiceThread()
    {
        QMetaObject::invokeMethod(
            &home_, [&] { service_.reset(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    ServiceThread(const ServiceThread &) = delete;
    ServiceThread &operator=(const ServiceThread &) = delete;

    QUrl baseURL() const { return service_->baseURL(); }

private:
    QThread thread_;
    QObject home_;
    std::unique_ptr<dev::DevService> service_;
};

// The program against a service answering with one value, open on its inbox.
struct Program {
    explicit Program(Value value)
        : service([&] {
              dev::Options options;
              options.freeText = freeText(value);
              return options;
          }())
    {
        AppSetup setup;
        setup.network = &network;
        setup.tokens = std::make_shared<InMemoryTokenStore>(QStringLiteral("dev-token"));
        setup.baseURL = service.baseURL();
        setup.signInWeb = service.baseURL();
        context = std::make_unique<AppContext>(setup);
        context->suite().setBoolean(QStringLiteral("onboarding.welcomeSeen"), true);
        context->setScreens(programScreens());
        window = std::make_unique<MainWindow>(*context);
        window->resize(1180, 760);
        window->show();
        window->launch();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            MainView *main = window->root() ? window->root()->mainView() : nullptr;
            if (main && main->isVisible() && main->stores()
                && !main->stores()->inbox().tickets().isEmpty())
                break;
        }
        settle(network);
        // The conversation of a draft waiting for approval, else the first ticket's.
        Stores *stores = window->root()->mainView()->stores();
        context->router().setSection(Section::approvals);
        settle(network);
        const QList<PendingDraft> &drafts = stores->approvals().drafts();
        if (!drafts.isEmpty())
            draftId = drafts.first().id;
        if (!drafts.isEmpty() && drafts.first().ticketId)
            ticketId = drafts.first().ticketId;
        else if (!stores->inbox().tickets().isEmpty())
            ticketId = stores->inbox().tickets().first().id;
    }

    void show(const Page &page)
    {
        AppRouter &router = context->router();
        if (page.ticket && ticketId) {
            // As "Open conversation" and a ticket's link do.
            router.openTicket(*ticketId);
        } else if (page.stage) {
            router.setSection(Section::approvals);
            router.setApprovalsOneAtATime(true);
            router.setDraftId(draftId);
        } else {
            router.setSection(page.section);
            if (page.settings)
                router.setSettingsPage(*page.settings);
            router.setTicketId(std::nullopt);
        }
        settle(network);
        window->repaint();
    }

    tolvane::bench::Profile profile; // a throwaway home for this program
    ServiceThread service;
    QNetworkAccessManager network;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<MainWindow> window;
    std::optional<qint64> ticketId;
    std::optional<qint64> draftId;
};

// One program at a time: the one for the value asked for, closed before the application ends.
std::unique_ptr<Program> current;

Program &program(Value value)
{
    static Value shownValue = Value::ordinary;
    if (!current || shownValue != value) {
        current.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        current = std::make_unique<Program>(value);
        shownValue = value;
    }
    return *current;
}

// Another page between two shows: the page is built anew each time.
const Page elsewhere{"elsewhere", Section::settings, SettingsPage::notifications};

void showPage(benchmark::State &state)
{
    const Page &page = pages[state.range(0)];
    Program &shown = program(static_cast<Value>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        shown.show(elsewhere);
        state.ResumeTiming();
        shown.show(page);
    }
    state.SetLabel(page.name);
}

void repaintPage(benchmark::State &state)
{
    const Page &page = pages[state.range(0)];
    Program &shown = program(static_cast<Value>(state.range(1)));
    shown.show(page);
    for (auto _ : state)
        shown.window->repaint();
    state.SetLabel(page.name);
}

void pagesAndValues(benchmark::internal::Benchmark *benchmark)
{
    for (const Value value : {Value::ordinary, Value::lines10k, Value::lines100k, Value::word100k,
             Value::rightToLeft100k, Value::zeroWidth100k, Value::controls100k}) {
        for (int page = 0; page < int(std::size(pages)); ++page)
            benchmark->Args({page, static_cast<int>(value)});
    }
    benchmark->ArgNames({"page", "value"});
}

BENCHMARK(showPage)
    ->Apply(pagesAndValues)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(repaintPage)
    ->Apply(pagesAndValues)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// A draft's Edit and Reject sheets opened from the stage: from the press until the sheet has
// painted, and closed again untimed.
void showSheet(benchmark::State &state)
{
    const bool edit = state.range(0) == 0;
    Program &shown = program(static_cast<Value>(state.range(1)));
    shown.show(*std::find_if(
        std::begin(pages), std::end(pages), [](const Page &page) { return page.stage; }));
    auto *stage = shown.window->findChild<ApprovalsStage *>();
    const std::optional<PendingDraft> draft = stage ? stage->currentDraft() : std::nullopt;
    if (!draft) {
        state.SkipWithError("no draft on the stage");
        return;
    }
    const QLatin1String name = edit ? QLatin1String("editSheet") : QLatin1String("rejectSheet");
    for (auto _ : state) {
        if (edit)
            stage->startEditing(*draft);
        else
            stage->startRejecting(*draft);
        QWidget *sheet = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == name && top->isVisible())
                sheet = top;
        }
        if (!sheet) {
            state.SkipWithError("no sheet");
            return;
        }
        settle(shown.network);
        sheet->repaint();
        state.PauseTiming();
        sheet->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle(shown.network);
        state.ResumeTiming();
    }
    state.SetLabel(edit ? "edit" : "reject");
}
BENCHMARK(showSheet)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4, 5, 6}})
    ->ArgNames({"sheet", "value"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A press and a release of the left button at `at` in `widget`.
void click(QWidget *widget, const QPointF &at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// The first press on a name shown on a page just opened that is not selectable (an API key's
// and a teammate's), from the press until the window has painted it.
void pressName(benchmark::State &state)
{
    const bool keys = state.range(0) == 0;
    const Page &page = *std::find_if(std::begin(pages), std::end(pages), [&](const Page &each) {
        return each.settings == (keys ? SettingsPage::apiKeys : SettingsPage::team);
    });
    const QString nameKind = keys ? QStringLiteral("keyName") : QStringLiteral("memberName");
    Program &shown = program(static_cast<Value>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        shown.show(elsewhere);
        shown.show(page);
        TLLabel *name = nullptr;
        for (TLLabel *label : shown.window->findChildren<TLLabel *>(nameKind)) {
            if (label->isVisible() && !label->visibleRegion().isEmpty()) {
                name = label;
                break;
            }
        }
        if (!name) {
            state.SkipWithError("no name shown");
            return;
        }
        const QPointF at = QRectF(name->visibleRegion().boundingRect()).center();
        state.ResumeTiming();
        click(name, at);
        QCoreApplication::processEvents();
        shown.window->repaint();
    }
    state.SetLabel(keys ? "API key name" : "teammate name");
}
BENCHMARK(pressName)
    ->ArgsProduct({{0, 1}, {0, 2, 3, 4, 5, 6}})
    ->ArgNames({"team", "value"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A press and a double click on a copy row's one-line value, of ordinary characters and of
// 100,000 zero-width ones: the first on a row just shown, as a person's first press is.
void pressCopyRowValue(benchmark::State &state)
{
    const QString value = state.range(0) == 0
        ? QStringLiteral("wk_live_3f9a2c").repeated(4)
        : QString::fromUtf16(u"\u200B\u200C\u200D\uFEFF").repeated(25'000);
    std::unique_ptr<CopyValueRow> row;
    for (auto _ : state) {
        state.PauseTiming();
        row.reset();
        row = std::make_unique<CopyValueRow>(QStringLiteral("Widget key"), value);
        row->resize(900, 200);
        row->show();
        QCoreApplication::processEvents();
        TLLabel *shown = nullptr;
        for (TLLabel *label : row->findChildren<TLLabel *>(QStringLiteral("copyValue"))) {
            if (label->isVisible())
                shown = label;
        }
        if (!shown) {
            state.SkipWithError("no value shown on one line");
            return;
        }
        const QPointF at(4, shown->height() / 2.0);
        state.ResumeTiming();
        click(shown, at);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, shown->mapToGlobal(at), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(shown, &twice);
        shown->repaint();
    }
    state.SetLabel(state.range(0) == 0 ? "ordinary" : "zero-width");
}
// A fixed count: each press is timed on a row built anew, which takes far longer than the press.
BENCHMARK(pressCopyRowValue)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tolvane::TLApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    current.reset();
    benchmark::Shutdown();
    return 0;
}
