#pragma once

// The get-started checklist of a new workspace: facts gathered from the service
// (`OnboardingStore`), the rules that turn them into steps (`Onboarding::steps`), and what the
// member skipped or hid on this computer (`OnboardingMemory`). No screen of its own; the main
// window, the sidebar and the get-started card show the steps.
//
// An absent fact means "not known", never "false": a read the service refused simply removes its
// step from the list, so the checklist works the same for every role.

#include "core/async/work.h"
#include "core/storage/defaults.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tolvane {

class APIClient;
struct InboxForwardingState;
struct InstallConfig;
struct IntegrationsView;
struct TeamMemberRow;

// What is known about the workspace.
struct OnboardingSignals {
    std::optional<bool> channelConnected;
    std::optional<qint64> publishedArticles;
    std::optional<bool> approvedFirstDraft;
    std::optional<QString> reportTimezone;
    std::optional<qint64> teamSize;
    std::optional<bool> notificationsOn;
    bool notificationsBlocked = false; // the member denied notifications for the application

    bool operator==(const OnboardingSignals &) const = default;
};

enum class OnboardingStepID { Channel, Articles, Approve, Timezone, Teammate, Notifications };

// The stored form of a step: "channel", "articles", "approve", "timezone", "teammate",
// "notifications".
QString rawValue(OnboardingStepID id);
std::optional<OnboardingStepID> onboardingStepID(const QString &raw);
size_t qHash(OnboardingStepID id, size_t seed);
// Every step, in the checklist's order.
QList<OnboardingStepID> allOnboardingSteps();

struct OnboardingStep {
    OnboardingStepID id = OnboardingStepID::Channel;
    QString title;
    QString detail;
    bool done = false;
    QString action; // the label of the step's button

    bool operator==(const OnboardingStep &) const = default;
};

namespace Onboarding {

// Published articles that complete the articles step.
inline constexpr qint64 articleGoal = 5;

// The listed steps in order: a step is listed when its fact is known and it was not skipped.
// `localTimezone` is the identifier of this computer's time zone.
QList<OnboardingStep> steps(const OnboardingSignals &facts, const QString &localTimezone,
    const QSet<OnboardingStepID> &skipped);

// The identifier of this computer's current time zone, such as "Europe/Berlin".
QString localTimezone();

// Whether a customer channel is connected, from the three channel reads (absent: that read
// failed). Absent only when all three failed.
std::optional<bool> channelConnected(const std::optional<InboxForwardingState> &forwarding,
    const std::optional<InstallConfig> &install,
    const std::optional<IntegrationsView> &integrations);

} // namespace Onboarding

// What the member skipped and whether the checklist is hidden, for one workspace on this computer,
// kept in the shared suite under "onboarding.skipped.<id>" (sorted raw values) and
// "onboarding.hidden.<id>".
class OnboardingMemory {
public:
    OnboardingMemory(Defaults defaults, qint64 workspace);

    QSet<OnboardingStepID> skipped() const;
    void skip(OnboardingStepID id);
    bool hidden() const;
    // Showing the checklist again also brings back every skipped step.
    void setHidden(bool hidden);

    QString skippedKey() const;
    QString hiddenKey() const;

private:
    Defaults defaults_;
    qint64 workspace_;
};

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
    // a failed read leaves its fact unknown. When loads overlap, the one started last wins.
    QCoro::Task<> load(bool notificationsOn, bool notificationsBlocked);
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
    async::Generation loads_;
};

} // namespace tolvane
