// Preloaded by the launch benchmark into the program it measures (and into the empty window it
// compares it with), so neither carries code of its own for being measured. It watches the
// application's events and writes one line per moment to standard error, each with the
// monotonic clock in nanoseconds, which the benchmark reads beside its own start time:
//
//   tolvane-launch-probe map <ns>       the first window exposed on screen
//   tolvane-launch-probe list <ns>      the first paint of the list named TOLVANE_PROBE_LIST
//                                       while it has rows
//   tolvane-launch-probe cover <ns>     after that, a paint of the widget named
//                                       TOLVANE_PROBE_COVER (what would hide the rows again)

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractItemView>

#include <cstdio>
#include <ctime>

namespace {

long long probeNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

void probeSay(const char *what)
{
    std::fprintf(stderr, "tolvane-launch-probe %s %lld\n", what, probeNow());
    std::fflush(stderr);
}

class LaunchProbe : public QObject {
public:
    LaunchProbe()
        : list_(qEnvironmentVariable("TOLVANE_PROBE_LIST")),
          cover_(qEnvironmentVariable("TOLVANE_PROBE_COVER"))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!mapped_ && event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isVisible()) {
                mapped_ = true;
                probeSay("map");
            }
        } else if (event->type() == QEvent::Paint) {
            QObject *owner = watched->parent();
            if (!listShown_ && !list_.isEmpty() && owner && owner->objectName() == list_) {
                auto *view = qobject_cast<QAbstractItemView *>(owner);
                if (view && view->model() && view->model()->rowCount() > 0) {
                    listShown_ = true;
                    probeSay("list");
                }
            } else if (listShown_ && !cover_.isEmpty() && watched->objectName() == cover_) {
                probeSay("cover");
            }
        }
        return false;
    }

private:
    QString list_;
    QString cover_;
    bool mapped_ = false;
    bool listShown_ = false;
};

void installLaunchProbe()
{
    QCoreApplication::instance()->installEventFilter(new LaunchProbe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installLaunchProbe)
