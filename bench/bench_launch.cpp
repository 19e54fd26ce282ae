// Launch: the program started as a user starts it (its own process, the Release build) beside an
// empty Qt Widgets window (one QWidget shown, `tolvane-bench-empty-window`) started the same way
// in the same run, so every figure has its baseline next to it on the same busy machine:
//
//   firstMap         time from start to the first window on screen, signed out
//   restSignedOut    resident memory at rest (the sign-in screen), file-backed and anonymous
//   restSignedIn     resident memory at rest, signed in with the cached inbox shown
//   inboxSignedIn    time from start to the inbox list painted with its cached rows, and whether
//                    anything covered the rows again afterwards ("covered", should stay 0)
//
// Each counter "ratio" is the median of the program's figure over the empty window's, taken in
// pairs, one run of each after the other, the side that starts first alternating from pair to
// pair; "ratio_min" and "ratio_max" are the pairs' spread, and the figures beside them the
// medians of each side. Both sides start alike: a moment after the last process ended and the disk
// took what it wrote, with this process asleep until the moment it waits for. A start counts
// from the child's exec, as a probe outside the benchmark counts. The moments are reported by a
// small library preloaded into both processes (bench/launch/launch_probe.cpp), so the program
// carries no code for being measured.
//
// The bench runs in a throwaway profile with a private session bus and keyring (it starts itself
// again under dbus-run-session) and the development service in this process; the signed-in runs
// store the development credential first, and one untimed run fills the inbox cache.
// TOLVANE_BENCH_PROGRAM measures another build of the program (e.g. an older one);
// TOLVANE_BENCH_REST_SECONDS is how long a window sits before its memory is read (3 by default);
// TOLVANE_BENCH_LAUNCHES is the pairs per benchmark (5 by default); TOLVANE_BENCH_SMAPS names a
// folder where each rested process's /proc/PID/smaps is copied (program-1.smaps, empty-1.smaps,
// ...), to break its memory down by mapping. Run it under a display server (xvfb-run) to measure a
// real map; without DISPLAY it uses the offscreen platform.

#include "core/storage/defaults.h"
#include "tools/dev-service/dev_service.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

namespace {

long long launchNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Written by the child between fork and exec, so only what is safe there: the clock, digits made
// by hand and one write(2) to its standard error, which the benchmark reads with the probe's lines.
// The start counts from here, as a probe outside the benchmark counts from its exec: what the
// parent spends forking (it holds the development service and Qt) is no part of the program's
// start.
void launchStampExec()
{
    char line[64] = "tolvane-launch-probe exec ";
    char digits[24];
    int count = 0;
    for (long long now = launchNow(); now > 0 || count == 0; now /= 10)
        digits[count++] = char('0' + now % 10);
    int length = 26;
    while (count > 0)
        line[length++] = digits[--count];
    line[length++] = '\n';
    for (int written = 0; written < length;) {
        const ssize_t step = ::write(STDERR_FILENO, line + written, size_t(length - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return;
        written += int(step);
    }
}

// How long a start waits after the last process ended: about what a person, or a probe that starts
// programs one after another, leaves between two starts.
constexpr useconds_t launchSettleMicroseconds = 300'000;

int launchSetting(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Runs the event loop (the development service answers in this process) until `done` or the
// deadline. It sleeps between events: what `done` waits for (a line from the child, its end, the
// development service's answer) each wakes the loop, and one timer wakes it at the deadline. A
// loop that polled, or a timer that ticked, would wake this process again and again while the
// child starts, and on a busy machine of two cores the child would share its core with it.
template <typename Done> bool launchWait(Done done, int milliseconds = 30'000)
{
    QElapsedTimer clock;
    clock.start();
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0)
            return false;
        // A timer may wake the loop a little early; one that ended is started again for what is
        // left, or the loop would wait for an event that never comes.
        if (!deadline.isActive())
            deadline.start(int(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets what the last process left behind settle before the next one starts, so neither side of a
// pair starts in the other's wake: the files it wrote, still being flushed to the disk, and what
// its end set going elsewhere (the display server and the session bus letting go of it). Started
// at once after the last one was reaped, a process took twice as long to map as the same one
// started by hand a moment later, and the added time, the same for both sides, hid most of the
// program's difference from the empty window.
void launchSettle()
{
    ::sync();
    ::usleep(launchSettleMicroseconds);
}

struct Memory {
    double totalMB = 0;
    double fileMB = 0;
    double anonMB = 0;
    int libraries = 0;
    int fontFiles = 0;
};

// The resident set of a process from /proc, and the shared libraries it has mapped.
Memory launchMemory(qint64 pid)
{
    Memory memory;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            const auto kilobytes = [&line] {
                return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble()
                    / 1024;
            };
            if (line.startsWith("VmRSS:"))
                memory.totalMB = kilobytes();
            else if (line.startsWith("RssFile:"))
                memory.fileMB = kilobytes();
            else if (line.startsWith("RssAnon:"))
                memory.anonMB = kilobytes();
        }
    }
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (maps.open(QIODevice::ReadOnly)) {
        // FreeType keeps each face it opened mapped: the font files in use.
        QSet<QByteArray> libraries, fonts;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            if (!line.contains('/'))
                continue;
            const QByteArray path = line.mid(line.indexOf('/'));
            if (path.contains(".so"))
                libraries.insert(path);
            else if (path.startsWith("/usr/share/fonts/") || path.endsWith(".ttf")
                || path.endsWith(".otf") || path.endsWith(".ttc"))
                fonts.insert(path);
        }
        memory.libraries = int(libraries.size());
        memory.fontFiles = int(fonts.size());
    }
    return memory;
}

// Copies the process's mappings into TOLVANE_BENCH_SMAPS when it is set.
void launchKeepMappings(const QString &program, qint64 pid)
{
    const QString folder = qEnvironmentVariable("TOLVANE_BENCH_SMAPS");
    if (folder.isEmpty())
        return;
    static int taken = 0;
    QDir().mkpath(folder);
    const QString name = program == QStringLiteral(TOLVANE_LAUNCH_EMPTY_WINDOW)
        ? QStringLiteral("empty")
        : QStringLiteral("program");
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile copy(QStringLiteral("%1/%2-%3.smaps").arg(folder, name).arg(++taken));
    if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
        copy.write(smaps.readAll());
}

struct Profile {
    Profile()
    {
        const QString root = dir.path();
        for (const char *name : {"data", "config", "cache"})
            QDir(root).mkpath(QLatin1String(name));
        // A desktop session's runtime folder is in memory (/run/user/ID): the single-instance
        // lock taken there costs nothing, where on a disk it waits for the disk.
        const QString runtimeFolder = runtime.isValid() ? runtime.path() : root + "/runtime";
        QDir().mkpath(runtimeFolder);
        QFile::setPermissions(runtimeFolder,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
        qputenv("XDG_CACHE_HOME", (root + "/cache").toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.toUtf8());
        service.emplace(tolvane::dev::Options());
        const QByteArray base = service->baseURL().toString().toUtf8();
        qputenv("TOLVANE_API_BASE", base);
        qputenv("TOLVANE_SIGNIN_WEB", base);
        qputenv("TOLVANE_HELP_WEB", base);
        if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The welcome sheet is a first-run matter, not a start-up one.
        tolvane::TolvaneDefaults::suite().setBoolean(
            QStringLiteral("onboarding.welcomeSeen"), true);
        // The keyring of this run's private bus, unlocked with an empty password.
        QProcess keyring;
        keyring.start(QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (keyring.waitForStarted()) {
            keyring.write("\n");
            keyring.closeWriteChannel();
            keyring.waitForFinished();
            hasKeyring = keyring.exitCode() == 0;
        }
    }

    QTemporaryDir dir;
    QTemporaryDir runtime{QStringLiteral("/dev/shm/tolvane-bench-XXXXXX")};
    std::optional<tolvane::dev::DevService> service;
    bool hasKeyring = false;
    bool signedIn = false;
};

Profile &launchProfile()
{
    static Profile shared;
    return shared;
}

struct Launch {
    double mapMs = -1;
    double listMs = -1;
    int covered = 0;
    Memory memory;
};

enum class Until { map, list };

// Starts `program` with the probe preloaded, waits for the moment asked for, lets it rest when
// asked, reads its memory and ends it.
Launch launchOnce(const QString &program, Until until, bool rest)
{
    launchProfile();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TOLVANE_LAUNCH_PROBE));
    environment.insert(QStringLiteral("TOLVANE_PROBE_LIST"), QStringLiteral("ticketList"));
    environment.insert(QStringLiteral("TOLVANE_PROBE_COVER"), QStringLiteral("inboxSkeleton"));
    process.setProcessEnvironment(environment);
    Launch launch;
    long long execAt = 0, mapAt = 0, listAt = 0;
    QByteArray pending;
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        pending += process.readAllStandardError();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            const QList<QByteArray> words = line.split(' ');
            if (words.size() != 3 || words[0] != "tolvane-launch-probe")
                continue;
            if (words[1] == "exec" && !execAt)
                execAt = words[2].toLongLong();
            else if (words[1] == "map" && !mapAt)
                mapAt = words[2].toLongLong();
            else if (words[1] == "list" && !listAt)
                listAt = words[2].toLongLong();
            else if (words[1] == "cover")
                ++launch.covered;
        }
    });
    process.setChildProcessModifier(launchStampExec);
    launchSettle();
    process.start(program, {});
    const bool reached = launchWait(
        [&] { return execAt != 0 && (until == Until::map ? mapAt != 0 : listAt != 0); });
    const long long startedAt = execAt;
    if (reached) {
        if (mapAt)
            launch.mapMs = double(mapAt - startedAt) / 1e6;
        if (listAt)
            launch.listMs = double(listAt - startedAt) / 1e6;
        if (rest) {
            const int seconds = launchSetting("TOLVANE_BENCH_REST_SECONDS", 3);
            launchWait([] { return false; }, seconds * 1000);
            launch.memory = launchMemory(process.processId());
            launchKeepMappings(program, process.processId());
        }
    }
    process.terminate();
    if (!launchWait([&] { return process.state() == QProcess::NotRunning; }, 5000)) {
        process.kill();
        process.waitForFinished();
    }
    return launch;
}

QString launchProgram()
{
    const QString chosen = qEnvironmentVariable("TOLVANE_BENCH_PROGRAM");
    return chosen.isEmpty() ? QStringLiteral(TOLVANE_LAUNCH_PROGRAM) : chosen;
}

QString launchEmptyProgram()
{
    return QStringLiteral(TOLVANE_LAUNCH_EMPTY_WINDOW);
}

// Stores the development credential in this run's keyring once, and fills the inbox cache with
// one signed-in start.
bool launchSignIn(benchmark::State &state)
{
    Profile &profile = launchProfile();
    if (!profile.hasKeyring) {
        state.SkipWithError("no keyring on a private session bus (gnome-keyring-daemon)");
        return false;
    }
    if (!profile.signedIn) {
        QProcess signIn;
        signIn.start(QStringLiteral(TOLVANE_LAUNCH_SIGNIN), {});
        launchWait([&] { return signIn.state() == QProcess::NotRunning; });
        profile.signedIn = signIn.exitStatus() == QProcess::NormalExit && signIn.exitCode() == 0;
        if (!profile.signedIn || launchOnce(launchProgram(), Until::list, false).listMs < 0) {
            state.SkipWithError("the program did not come up signed in");
            profile.signedIn = false;
            return false;
        }
    }
    return true;
}

// One pair: the program and the empty window, started one after the other, the one that goes
// first alternating from pair to pair so that neither always starts in the other's wake.
template <typename Launcher> std::pair<Launch, Launch> launchPair(int index, Launcher launch)
{
    if (index % 2 == 0) {
        Launch baseline = launch(launchEmptyProgram());
        Launch measured = launch(launchProgram());
        return {measured, baseline};
    }
    Launch measured = launch(launchProgram());
    Launch baseline = launch(launchEmptyProgram());
    return {measured, baseline};
}

// One figure of every pair: the program's and the empty window's.
struct Pairs {
    std::vector<double> program;
    std::vector<double> empty;

    void add(double measured, double baseline)
    {
        program.push_back(measured);
        empty.push_back(baseline);
    }
};

double launchMedian(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The medians of the pairs, and the median of each pair's ratio: one launch slowed by the busy
// machine moves neither.
void launchRatio(benchmark::State &state, const char *name, const Pairs &pairs)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < pairs.program.size(); ++i) {
        if (pairs.empty[i] > 0)
            ratios.push_back(pairs.program[i] / pairs.empty[i]);
    }
    state.counters[std::string(name)] = launchMedian(pairs.program);
    state.counters[std::string(name) + "_empty"] = launchMedian(pairs.empty);
    state.counters[std::string(name) + "_ratio"] = launchMedian(ratios);
    // The spread of the pairs' ratios: a median is only as good as the pairs agree.
    if (ratios.size() > 1) {
        state.counters[std::string(name) + "_ratio_min"]
            = *std::min_element(ratios.begin(), ratios.end());
        state.counters[std::string(name) + "_ratio_max"]
            = *std::max_element(ratios.begin(), ratios.end());
    }
}

void firstMap(benchmark::State &state)
{
    Pairs map;
    int index = 0;
    for (auto _ : state) {
        const auto [measured, baseline] = launchPair(
            index++, [](const QString &program) { return launchOnce(program, Until::map, false); });
        if (baseline.mapMs < 0 || measured.mapMs < 0) {
            state.SkipWithError("a window never came up");
            return;
        }
        state.SetIterationTime(measured.mapMs / 1000);
        map.add(measured.mapMs, baseline.mapMs);
    }
    launchRatio(state, "map_ms", map);
}

void launchRest(benchmark::State &state, Until until)
{
    Pairs total, file, anon;
    Memory program, empty;
    int index = 0;
    for (auto _ : state) {
        const auto [measured, baseline] = launchPair(index++, [until](const QString &launched) {
            return launchOnce(
                launched, launched == launchEmptyProgram() ? Until::map : until, true);
        });
        if (baseline.memory.totalMB <= 0 || measured.memory.totalMB <= 0) {
            state.SkipWithError("no memory figure");
            return;
        }
        // The time column is the time to the moment the memory was read after.
        state.SetIterationTime((until == Until::map ? measured.mapMs : measured.listMs) / 1000);
        total.add(measured.memory.totalMB, baseline.memory.totalMB);
        file.add(measured.memory.fileMB, baseline.memory.fileMB);
        anon.add(measured.memory.anonMB, baseline.memory.anonMB);
        program = measured.memory;
        empty = baseline.memory;
    }
    launchRatio(state, "rss_MB", total);
    launchRatio(state, "file_MB", file);
    launchRatio(state, "anon_MB", anon);
    launchRatio(state, "libraries", Pairs{{double(program.libraries)}, {double(empty.libraries)}});
    launchRatio(state, "font_files", Pairs{{double(program.fontFiles)}, {double(empty.fontFiles)}});
}

void restSignedOut(benchmark::State &state)
{
    launchRest(state, Until::map);
}

void restSignedIn(benchmark::State &state)
{
    if (!launchSignIn(state))
        return;
    launchRest(state, Until::list);
}

void inboxSignedIn(benchmark::State &state)
{
    if (!launchSignIn(state))
        return;
    Pairs list;
    int covered = 0;
    int index = 0;
    for (auto _ : state) {
        const auto [measured, baseline] = launchPair(index++, [](const QString &launched) {
            return launchOnce(
                launched, launched == launchEmptyProgram() ? Until::map : Until::list, false);
        });
        if (baseline.mapMs < 0 || measured.listMs < 0) {
            state.SkipWithError("the inbox never came up");
            return;
        }
        state.SetIterationTime(measured.listMs / 1000);
        // Beside the empty window's map: the inbox is the signed-in user's first useful frame.
        list.add(measured.listMs, baseline.mapMs);
        covered += measured.covered;
    }
    launchRatio(state, "inbox_ms", list);
    state.counters["covered"] = covered;
}

// Signed out before signed in: the credential, once stored, stays for the run.
void launchRegister()
{
    const int launches = launchSetting("TOLVANE_BENCH_LAUNCHES", 5);
    benchmark::RegisterBenchmark("firstMap", firstMap)
        ->Iterations(launches)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("restSignedOut", restSignedOut)
        ->Iterations(launches)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("restSignedIn", restSignedIn)
        ->Iterations(launches)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("inboxSignedIn", inboxSignedIn)
        ->Iterations(launches)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    // A private session bus for the run, so the keyring it signs in to is nobody's own.
    if (!qEnvironmentVariableIsSet("TOLVANE_BENCH_PRIVATE_BUS")) {
        qputenv("TOLVANE_BENCH_PRIVATE_BUS", "1");
        std::vector<char *> arguments{
            const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
        for (int i = 0; i < argc; ++i)
            arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        execvp("dbus-run-session", arguments.data());
        std::fprintf(stderr, "bench_launch: no dbus-run-session; the signed-in runs skip\n");
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    launchRegister();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
