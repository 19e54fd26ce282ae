/*
 * Works out the getting-started checklist of a workspace and remembers what the user did with it.
 * steps() turns known facts into steps with a title, an explanation, a done flag and a button
 * text, leaving out steps that are skipped or whose fact is unknown. OnboardingMemory stores the
 * skipped steps and the hidden flag per workspace; its skipped() returns the kind of set that
 * steps() takes. The step names from rawValue() are the stored form, so the two conversions
 * between step and name have to stay in agreement.
 */
#include "core/services/checklist.h"

#include "client/admin/crew.h"
#include "client/admin/domains.h"
#include "client/admin/integrations.h"
#include "client/admin/site.h"
#include "client/admin/team.h"
#include "client/api_client.h"
#include "client/conversation/knowledge.h"
#include "client/conversation/reports.h"
#include "client/i18n/texts.h"
#include "client/transport/api_error.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QTimeZone>

#include <algorithm>

namespace tolvane {

namespace {

QString onboardingText(const char *english)
{
    return i18n::lookup(QStringLiteral("tolvane_core"), "Onboarding", english);
}

} // namespace

// These names are written to the stored settings by skip(). Changing one would make earlier skips
// of that step unreadable, and the step would appear again.
QString rawValue(OnboardingStepID id)
{
    switch (id) {
    case OnboardingStepID::Channel:
        return QStringLiteral("channel");
    case OnboardingStepID::Articles:
        return QStringLiteral("articles");
    case OnboardingStepID::Approve:
        return QStringLiteral("approve");
    case OnboardingStepID::Timezone:
        return QStringLiteral("timezone");
    case OnboardingStepID::Teammate:
        return QStringLiteral("teammate");
    case OnboardingStepID::Notifications:
        return QStringLiteral("notifications");
    }
    return {};
}

// Inverts rawValue() by trying each listed step, so a new step must also be added to
// allOnboardingSteps() or its stored name will not be recognised.
std::optional<OnboardingStepID> onboardingStepID(const QString &raw)
{
    for (const OnboardingStepID id : allOnboardingSteps()) {
        if (rawValue(id) == raw)
            return id;
    }
    return std::nullopt;
}

// Lets the steps be kept in a QSet. The global qualifier is needed because this function hides
// Qt's integer overloads inside the namespace.
size_t qHash(OnboardingStepID id, size_t seed)
{
    return ::qHash(static_cast<int>(id), seed);
}

QList<OnboardingStepID> allOnboardingSteps()
{
    return {OnboardingStepID::Channel, OnboardingStepID::Articles, OnboardingStepID::Approve,
        OnboardingStepID::Timezone, OnboardingStepID::Teammate, OnboardingStepID::Notifications};
}

// ---- the steps ----------------------------------------------------------------------------------

QList<OnboardingStep> Onboarding::steps(const OnboardingSignals &facts,
    const QString &localTimezone, const QSet<OnboardingStepID> &skipped)
{
    QList<OnboardingStep> result;
    // A fact that is not known yet leaves its step out, so the user is not told to do something
    // that may be done already. The value_or fallbacks below therefore only fill in steps that are
    // dropped here.
    const auto add = [&](OnboardingStepID id, bool known, OnboardingStep step) {
        if (!known || skipped.contains(id))
            return;
        step.id = id;
        result.append(std::move(step));
    };

    add(OnboardingStepID::Channel, facts.channelConnected.has_value(),
        {OnboardingStepID::Channel, onboardingText("Connect your email or website"),
            onboardingText(
                "Forward your support email to Tolvane, or add the chat widget to your site, so "
                "customer questions arrive here."),
            facts.channelConnected.value_or(false), onboardingText("Set up")});

    if (const auto published = facts.publishedArticles) {
        // Below the goal the text shows progress towards it; from the goal on it shows only the
        // count. The done flag switches at the same number, so the two agree.
        const QString detail = *published < articleGoal
            ? onboardingText(
                "%1 of %2 published. The AI can only answer from what you have written.")
                  .arg(*published)
                  .arg(articleGoal)
            : onboardingText("%1 published. The AI answers customers from these.").arg(*published);
        add(OnboardingStepID::Articles, true,
            {OnboardingStepID::Articles,
                onboardingText("Publish %1 help articles").arg(articleGoal), detail,
                *published >= articleGoal, onboardingText("Write an article")});
    }

    add(OnboardingStepID::Approve, facts.approvedFirstDraft.has_value(),
        {OnboardingStepID::Approve, onboardingText("Approve your first AI draft"),
            onboardingText(
                "When a customer writes, the AI drafts a reply. Nothing is sent until you approve "
                "it in Approvals."),
            facts.approvedFirstDraft.value_or(false), onboardingText("Open Approvals")});

    if (const auto zone = facts.reportTimezone) {
        // The service starts every workspace on "UTC"; any other zone was chosen. A computer that
        // itself runs on UTC has nothing better to offer.
        const bool done = *zone != u"UTC" || localTimezone == u"UTC" || localTimezone == u"GMT";
        add(OnboardingStepID::Timezone, true,
            {OnboardingStepID::Timezone, onboardingText("Set your report timezone"),
                onboardingText(
                    "Reports count hours and days in UTC until you choose. Use %1 so busy times "
                    "match your clock.")
                    .arg(localTimezone),
                done, onboardingText("Use %1").arg(localTimezone)});
    }

    add(OnboardingStepID::Teammate, facts.teamSize.has_value(),
        {OnboardingStepID::Teammate, onboardingText("Invite a teammate"),
            onboardingText(
                "Share the inbox so someone else can answer and approve while you are away."),
            facts.teamSize.value_or(0) > 1, onboardingText("Invite")});

    add(OnboardingStepID::Notifications, facts.notificationsOn.has_value(),
        {OnboardingStepID::Notifications, onboardingText("Turn on notifications"),
            facts.notificationsBlocked
                ? onboardingText(
                    "Notifications are switched off for Tolvane in System Settings. Turn on "
                    "Allow notifications there, then come back.")
                : onboardingText(
                    "Get told on this device when a draft needs you or a customer replies."),
            facts.notificationsOn.value_or(false),
            facts.notificationsBlocked ? onboardingText("Open System Settings")
                                       : onboardingText("Turn on")});

    return result;
}

QString Onboarding::localTimezone()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

// Answers in three ways: true as soon as one source shows a working channel, false when something
// is known but none does, and nullopt when all three sources are absent. With nullopt, steps()
// leaves the channel step out.
std::optional<bool> Onboarding::channelConnected(
    const std::optional<InboxForwardingState> &forwarding,
    const std::optional<InstallConfig> &install,
    const std::optional<IntegrationsView> &integrations)
{
    if (forwarding && forwarding->verified)
        return true;
    if (install && !install->allowedOrigins.isEmpty())
        return true;
    if (!integrations) {
        // One known source is enough for false: forwarding that is loaded but not verified gives
        // false even while the other two are absent.
        if (!forwarding && !install)
            return std::nullopt;
        return false;
    }
    const auto slack = integrations->slack();
    const auto discord = integrations->discord();
    const auto webflow = integrations->webflow();
    // Webflow counts through its installed sites, while the other two count through their
    // connected flag.
    return (slack && slack->connected) || (discord && discord->connected)
        || (webflow && !webflow->installedSites.isEmpty());
}

// ---- memory -------------------------------------------------------------------------------------

OnboardingMemory::OnboardingMemory(Defaults defaults, qint64 workspace)
    : defaults_(std::move(defaults)), workspace_(workspace)
{ }

// The workspace number is part of the key, so workspace 7 uses "onboarding.skipped.7" and does not
// affect the checklist of another.
QString OnboardingMemory::skippedKey() const
{
    return QStringLiteral("onboarding.skipped.") + QString::number(workspace_);
}

QString OnboardingMemory::hiddenKey() const
{
    return QStringLiteral("onboarding.hidden.") + QString::number(workspace_);
}

QSet<OnboardingStepID> OnboardingMemory::skipped() const
{
    QSet<OnboardingStepID> result;
    const QJsonValue stored = defaults_.value(skippedKey());
    // A value that is absent or not an array means nothing was skipped, and names that match no
    // step are ignored.
    if (!stored.isArray())
        return result;
    for (const QJsonValue &entry : stored.toArray()) {
        if (const auto id = onboardingStepID(entry.toString()))
            result.insert(*id);
    }
    return result;
}

void OnboardingMemory::skip(OnboardingStepID id)
{
    // Reads the whole set, adds to it and writes it back. Skipping a step twice changes nothing,
    // and unrecognised stored names are lost with this write.
    QSet<OnboardingStepID> ids = skipped();
    ids.insert(id);
    QStringList raw;
    for (const OnboardingStepID each : ids)
        raw.append(rawValue(each));
    // A QSet has no fixed order; sorting makes the same set produce the same stored array.
    std::sort(raw.begin(), raw.end());
    defaults_.setValue(skippedKey(), QJsonArray::fromStringList(raw));
}

bool OnboardingMemory::hidden() const
{
    return defaults_.boolean(hiddenKey()).value_or(false);
}

void OnboardingMemory::setHidden(bool hidden)
{
    defaults_.setBoolean(hiddenKey(), hidden);
    // Showing the checklist again also forgets the skips, so those steps return with it. Hiding it
    // leaves them stored.
    if (!hidden)
        defaults_.remove(skippedKey());
}

// ---- the store ----------------------------------------------------------------------------------

} // namespace tolvane
