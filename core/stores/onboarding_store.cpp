#include "core/stores/onboarding_store.h"

#include "client/admin/crew.h"
#include "client/admin/domains.h"
#include "client/admin/integrations.h"
#include "client/admin/site.h"
#include "client/admin/team.h"
#include "client/api_client.h"
#include "client/conversation/knowledge.h"
#include "client/conversation/reports.h"
#include "client/transport/api_error.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace tolvane {

namespace {

// A read whose failure only means "no reply". The task starts at once, so several of these
// started one after another run concurrently.
template <typename T> QCoro::Task<std::optional<T>> onboardingRead(QCoro::Task<T> task)
{
    try {
        co_return co_await std::move(task);
    } catch (const APIError &) {
        co_return std::nullopt;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

} // namespace

OnboardingStore::OnboardingStore(
    APIClient &client, QObject *parent, std::function<QString()> localTimezone)
    : QObject(parent), client_(client), localTimezone_(std::move(localTimezone))
{ }

QCoro::Task<> OnboardingStore::load(bool notificationsOn, bool notificationsBlocked)
{
    const auto run = loads_.begin(this);

    // All reads start before the first is awaited, so they run at once.
    auto forwardingRead = onboardingRead(client_.inboxForwarding());
    auto installRead = onboardingRead(client_.installConfig());
    auto integrationsRead = onboardingRead(client_.integrations());
    auto articlesRead = onboardingRead(client_.articles());
    auto crewRead = onboardingRead(client_.crew());
    auto reportsRead = onboardingRead(client_.reports());
    auto teamRead = onboardingRead(client_.team());

    const auto forwarding = co_await std::move(forwardingRead);
    const auto install = co_await std::move(installRead);
    const auto integrations = co_await std::move(integrationsRead);
    const auto articles = co_await std::move(articlesRead);
    const auto crew = co_await std::move(crewRead);
    const auto reports = co_await std::move(reportsRead);
    const auto team = co_await std::move(teamRead);

    // A load that a newer one overtook keeps its answer to itself.
    if (!run)
        co_return;

    OnboardingSignals facts;
    facts.channelConnected = Onboarding::channelConnected(forwarding, install, integrations);
    if (team)
        facts.teamSize = team->size();
    if (articles) {
        // Exact: "Published" or a missing status is not a publication.
        facts.publishedArticles = std::count_if(articles->cbegin(), articles->cend(),
            [](const KbArticleSummary &a) { return a.status == u"published"; });
    }
    if (crew) {
        // Reaching the milestone is what counts; whether the member has seen it does not.
        facts.approvedFirstDraft = std::any_of(crew->milestones.cbegin(), crew->milestones.cend(),
            [](const CrewMilestone &m) { return m.id == u"first_approval"; });
    }
    if (reports)
        facts.reportTimezone = reports->timezone;
    facts.notificationsOn = notificationsOn;
    facts.notificationsBlocked = notificationsBlocked;
    async::setProperty(this, signals_, std::move(facts), &OnboardingStore::changed);
    async::setProperty(this, loaded_, true, &OnboardingStore::changed);
}

void OnboardingStore::setNotifications(bool on, bool blocked)
{
    signals_.notificationsOn = on;
    signals_.notificationsBlocked = blocked;
    emit changed();
}

QCoro::Task<> OnboardingStore::useLocalTimezone()
{
    QPointer<OnboardingStore> self(this);
    const QString zone = localTimezone_ ? localTimezone_() : QString();

    // An empty identifier is no time zone: the service would store nonsense or refuse it.
    if (!zone.isEmpty()) {
        try {
            co_await client_.setReportTimezone(zone);
        } catch (const APIError &) {
            // The read below shows whatever the service kept.
        } catch (const std::exception &) { }
        if (!self)
            co_return;
    }

    const auto reports = co_await onboardingRead(client_.reports());
    if (!self || !reports)
        co_return;
    signals_.reportTimezone = reports->timezone;
    emit changed();
}

} // namespace tolvane
