// At rest: the share of one core the process uses while a window only sits on screen, and how
// often timers wake it. The sign-in screen (its introduction keeps moving) and the signed-in main
// window are measured beside an empty main window in the same process, each after it has come up
// and its entrance has ended.
//
// Each figure is the process's CPU time (user + system, every thread) over the wall time of the
// measured stretch: TOLVANE_BENCH_IDLE_SECONDS seconds, 60 unless set.

#include "app/program/program_screens.h"
#include "app/root/app_context.h"
#include "app/root/windows.h"
#include "bench/program_bench_support.h"
#include "core/session/token_store.h"
#include "tools/dev-service/dev_service.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

using tolvane::bench::FirstPaint;
using tolvane::bench::Profile;
using tolvane::bench::profile;

double idleProcessSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds
        = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int idleSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("TOLVANE_BENCH_IDLE_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 60;
}

// Counts the timer events the event loop delivers, by the receiver's class.
class IdleTimerCount : public QObject {
public:
    QHash<QByteArray, int> byClass;
    int total = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            ++total;
            const QObject *owner = watched->parent() ? watched->parent() : watched;
            QByteArray name = QByteArray(owner->metaObject()->className()) + '/'
                + watched->metaObject()->className();
            if (const auto *timer = qobject_cast<const QTimer *>(watched))
                name += ' ' + QByteArray::number(timer->interval()) + " ms";
            ++byClass[name];
        }
        return false;
    }
};

// Runs the event loop as the program does, sleeping until something is due.
void idleRunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void idleWaitFor(const bool &flag)
{
    QElapsedTimer clock;
    clock.start();
    while (!flag && clock.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Lets what is on screen settle (entrance animations, first loads), then measures the process
// while the event loop runs. Lists the timers by owner when TOLVANE_BENCH_IDLE_TIMERS is set.
void idleMeasure(benchmark::State &state)
{
    idleRunFor(3000);
    const int seconds = idleSeconds();
    IdleTimerCount timers;
    qApp->installEventFilter(&timers);
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = idleProcessSeconds();
    idleRunFor(seconds * 1000);
    const double cpu = idleProcessSeconds() - cpuBefore;
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    qApp->removeEventFilter(&timers);
    state.SetIterationTime(elapsed);
    state.counters["cpu_percent"] = 100 * cpu / elapsed;
    state.counters["timers_per_s"] = timers.total / elapsed;
    if (qEnvironmentVariableIsSet("TOLVANE_BENCH_IDLE_TIMERS")) {
        for (auto it = timers.byClass.cbegin(); it != timers.byClass.cend(); ++it)
            fprintf(stderr, "  %s: %.2f/s\n", it.key().constData(), it.value() / elapsed);
    }
}

// The program's window against the development service, signed in or not, until the screen of
// kind `shown` has painted; then the measurement.
void idleProgram(benchmark::State &state, bool signedIn, const char *shown)
{
    Profile &p = profile();
    tolvane::AppSetup setup;
    setup.network = &p.network;
    setup.tokens = signedIn
        ? std::make_shared<tolvane::InMemoryTokenStore>(QStringLiteral("dev-token"))
        : std::make_shared<tolvane::InMemoryTokenStore>();
    setup.baseURL = p.service.baseURL();
    setup.signInWeb = p.service.baseURL();
    tolvane::AppContext context(setup);
    context.suite().setBoolean(QStringLiteral("onboarding.welcomeSeen"), true);
    context.setScreens(tolvane::programScreens());
    FirstPaint watch(shown);
    qApp->installEventFilter(&watch);
    {
        tolvane::MainWindow window(context);
        window.show();
        window.launch();
        idleWaitFor(watch.painted);
        qApp->removeEventFilter(&watch);
        if (!watch.painted) {
            state.SkipWithError("the screen never painted");
            for (auto _ : state) { }
            return;
        }
        for (auto _ : state)
            idleMeasure(state);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void emptyWindowAtRest(benchmark::State &state)
{
    QMainWindow window;
    window.resize(1180, 760);
    window.show();
    for (auto _ : state)
        idleMeasure(state);
}
BENCHMARK(emptyWindowAtRest)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void signInAtRest(benchmark::State &state)
{
    idleProgram(state, false, "tolvane::AuroraBackground");
}
BENCHMARK(signInAtRest)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void signedInAtRest(benchmark::State &state)
{
    idleProgram(state, true, "tolvane::MainView");
}
BENCHMARK(signedInAtRest)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
