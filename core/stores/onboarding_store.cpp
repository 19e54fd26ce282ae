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

// A read whose failure only means "no reply". `answered`: the service answered it, also with a
// refusal; a read that found no service (gone, failing, or a gateway in its place) tells nothing.
template <typename T> struct OnboardingRead {
    std::optional<T> value;
    bool answered = false;
};

bool serviceAnswered(const APIError &error)
{
    return !error.is<APIError::Transport>() && !error.is<APIError::Server>()
        && !error.is<APIError::RateLimited>();
}

// The task starts at once, so several of these started one after another run concurrently.
template <typename T> QCoro::Task<OnboardingRead<T>> onboardingRead(QCoro::Task<T> task)
{
    try {
        T value = co_await std::move(task);
        co_return OnboardingRead<T>{std::move(value), true};
    } catch (const APIError &error) {
        co_return OnboardingRead<T>{std::nullopt, serviceAnswered(error)};
    } catch (const std::exception &) {
        co_return OnboardingRead<T>{};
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
    // Not one read reached the service: nothing is known of the workspace, and a checklist of
    // the steps that need no service would read as a progress of none done.
    if (!forwarding.answered && !install.answered && !integrations.answered && !articles.answered
        && !crew.answered && !reports.answered && !team.answered)
        co_return;

    OnboardingSignals facts;
    facts.channelConnected
        = Onboarding::channelConnected(forwarding.value, install.value, integrations.value);
    if (team.value)
        facts.teamSize = team.value->size();
    if (const auto &list = articles.value) {
        // Exact: "Published" or a missing status is not a publication.
        facts.publishedArticles = std::count_if(list->cbegin(), list->cend(),
            [](const KbArticleSummary &a) { return a.status == u"published"; });
    }
    if (const auto &members = crew.value) {
        // Reaching the milestone is what counts; whether the member has seen it does not.
        facts.approvedFirstDraft
            = std::any_of(members->milestones.cbegin(), members->milestones.cend(),
                [](const CrewMilestone &m) { return m.id == u"first_approval"; });
    }
    if (reports.value)
        facts.reportTimezone = reports.value->timezone;
    facts.notificationsOn = notificationsOn;
    facts.notificationsBlocked = notificationsBlocked;
    // Before anyone hears of them: a screen made on `changed` shows these facts as they are.
    fresh_ = true;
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
    if (!self || !reports.value)
        co_return;
    signals_.reportTimezone = reports.value->timezone;
    emit changed();
}

} // namespace tolvane
