// The main of every benchmark that draws widgets: an application around the runs, offscreen
// unless the environment names a display platform (to watch a program benchmark draw). It notes
// when each window's drawing ends (frames.h).

#include "app/design/application.h"
#include "bench/support/frames.h"

#include <QtCore/QEvent>

#include <benchmark/benchmark.h>

#include <time.h>

namespace tolvane::bench {

namespace {

std::vector<qint64> &ends()
{
    static std::vector<qint64> frames;
    return frames;
}

// Only benchmarks that ask for the frames pay for keeping them.
bool &counting()
{
    static bool on = false;
    return on;
}

class BenchApplication : public TLApplication {
public:
    using TLApplication::TLApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // A window draws what changed on its update request.
        const bool frame = counting() && event->type() == QEvent::UpdateRequest;
        const bool result = TLApplication::notify(receiver, event);
        if (frame)
            ends().push_back(threadTime());
        return result;
    }
};

} // namespace

void startFrames()
{
    counting() = true;
    ends().clear();
}

const std::vector<qint64> &frameEnds()
{
    return ends();
}

qint64 threadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace tolvane::bench

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tolvane::bench::BenchApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
