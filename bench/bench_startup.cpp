// Start-up: from building the application's objects to the first paint of the signed-in main
// view, against the development service with a warm cache, beside showing an empty main window
// in the same process. The ratio of the two is what start-up costs beyond the toolkit's own.

#include "app/program/program_screens.h"
#include "app/root/app_context.h"
#include "app/root/main_view.h"
#include "app/root/root_view.h"
#include "app/root/windows.h"
#include "bench/program_bench_support.h"
#include "core/session/token_store.h"
#include "tools/dev-service/dev_service.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using tolvane::bench::FirstPaint;
using tolvane::bench::Profile;
using tolvane::bench::profile;

void waitFor(const bool &flag)
{
    QElapsedTimer clock;
    clock.start();
    while (!flag && clock.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// One start: the context, the window, the launch tasks, until the main view has painted.
void startOnce()
{
    Profile &p = profile();
    tolvane::AppSetup setup;
    setup.network = &p.network;
    setup.tokens = std::make_shared<tolvane::InMemoryTokenStore>(QStringLiteral("dev-token"));
    setup.baseURL = p.service.baseURL();
    setup.signInWeb = p.service.baseURL();
    tolvane::AppContext context(setup);
    context.suite().setBoolean(QStringLiteral("onboarding.welcomeSeen"), true);
    // The program's own screens: the split layout with the inbox list.
    context.setScreens(tolvane::programScreens());
    FirstPaint watch("tolvane::MainView");
    qApp->installEventFilter(&watch);
    {
        tolvane::MainWindow window(context);
        window.show();
        window.launch();
        waitFor(watch.painted);
    }
    qApp->removeEventFilter(&watch);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void startToFirstPaint(benchmark::State &state)
{
    startOnce(); // warms the cache: the user record and the inbox's first page
    for (auto _ : state)
        startOnce();
}
BENCHMARK(startToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void emptyWindowToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        FirstPaint watch("QMainWindow");
        qApp->installEventFilter(&watch);
        {
            QMainWindow window;
            window.resize(1180, 760);
            window.show();
            waitFor(watch.painted);
        }
        qApp->removeEventFilter(&watch);
    }
}
BENCHMARK(emptyWindowToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
