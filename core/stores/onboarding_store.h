#pragma once

// The get-started checklist's facts about one workspace, read from the service. The rules that
// turn them into steps are in core/services/checklist.h.
//
// An absent fact means "not known", never "false": a read the service refused simply removes its
// step from the list, so the checklist works the same for every role.

#include "core/async/work.h"
#include "core/services/checklist.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <utility>

namespace tolvane {

class APIClient;

// Gathers the facts of one workspace. Main thread; lives with the workspace's stores.
class OnboardingStore : public QObject {
    Q_OBJECT
public:
    // `client` must outlive the store. `localTimezone` names this computer's time zone; tests
    // pass a fixed one.
    explicit OnboardingStore(APIClient &client, QObject *parent = nullptr,
        std::function<QString()> localTimezone = &Onboarding::localTimezone);

    const OnboardingSignals &facts() const { return signals_; }
    bool loaded() const { return loaded_; }

    // Reads the workspace's state in one concurrent round and replaces every fact. Never fails:
    // a failed read leaves its fact unknown. A round in which no read reached the service (it is
    // gone, failing, or a gateway answers for it) changes nothing, so it never makes the store
    // `loaded`. When loads overlap, the one started last wins.
    QCoro::Task<> load(bool notificationsOn, bool notificationsBlocked);
    // True once for the facts a load brought in, then false until the next load brings some: the
    // first screen to show them needs no read of its own (the window's start-up read them just
    // now), while a screen shown later reads again, so what changed meanwhile shows.
    bool takeFresh() { return std::exchange(fresh_, false); }
    // The notification permission changed (after a request, or when the application becomes
    // active again). No service call.
    void setNotifications(bool on, bool blocked);
    // Makes this computer's time zone the workspace's report time zone, then reads back what the
    // service now reports. Never fails: a refused write is followed by the read all the same.
    QCoro::Task<> useLocalTimezone();

signals:
    // Emitted whenever the facts are written, and when `loaded` turns true.
    void changed();

private:
    APIClient &client_;
    std::function<QString()> localTimezone_;
    OnboardingSignals signals_;
    bool loaded_ = false;
    bool fresh_ = false;
    async::Generation loads_;
};

} // namespace tolvane
