#pragma once

// The get-started checklist of a new workspace: the facts gathered from the service (read by
// `OnboardingStore`, core/stores/onboarding_store.h), the rules that turn them into steps
// (`Onboarding::steps`), and what the member skipped or hid on this computer
// (`OnboardingMemory`). No screen of its own; the main window, the sidebar and the get-started
// card show the steps.
//
// An absent fact means "not known", never "false": a read the service refused simply removes its
// step from the list, so the checklist works the same for every role.

#include "core/storage/defaults.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace tolvane {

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

} // namespace tolvane
