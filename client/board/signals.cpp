/*
 * Handles the public answers setting, error signals, onboarding steps and the task board, each
 * call awaiting a single `send`. Reads return whole records; of the writes, `setPublicAnswers`
 * returns the updated record and `postTask` a number, while the others ask for `OK` and return
 * nothing. After those, a caller sees the effect only by reading again, for example through
 * `signalsView` or `signalDetail`.
 */
#include "client/board/signals.h"

#include "client/send.h"

namespace tolvane {

namespace {

const QString publicAnswersPath = QStringLiteral("/api/v1/app/public-answers");
const QString signalsPath = QStringLiteral("/api/v1/app/signals");
const QString tasksPath = QStringLiteral("/api/v1/app/tasks");

// The id is passed through `pathSegment` before joining, so the separating slash is added here and
// not by the callers.
QString signalPath(const AnyID &id)
{
    return signalsPath + u'/' + pathSegment(id.value);
}

// The reply names its field `taskId` and it is read as an integer, not as an `AnyID`.
struct NewTask {
    qint64 taskId = 0;
    static auto fields() { return std::tuple{json::field("taskId", &NewTask::taskId)}; }
};

} // namespace

bool SignalGroup::isOpen() const
{
    // Lists the closed words instead of the open ones, so "new", an empty status and any later
    // word give true. The comparison is exact: "Resolved" with a capital also counts as open.
    return status != QLatin1String("resolved") && status != QLatin1String("muted")
        && status != QLatin1String("ignored");
}

QCoro::Task<PublicAnswers> APIClient::publicAnswers()
{
    co_return co_await send<PublicAnswers>(
        QStringLiteral("GET"), publicAnswersPath, {}, std::nullopt, scoped);
}

QCoro::Task<PublicAnswers> APIClient::setPublicAnswers(bool enabled)
{
    const RequestBody payload{{QStringLiteral("enabled"), enabled}};
    // The reply is read as the full record, so the caller gets the resulting `enabled` and `slug`
    // without a second request.
    co_return co_await send<PublicAnswers>(
        QStringLiteral("PATCH"), publicAnswersPath, {}, payload, scoped);
}

QCoro::Task<SignalsView> APIClient::signalsView()
{
    co_return co_await send<SignalsView>(
        QStringLiteral("GET"), signalsPath, {}, std::nullopt, scoped);
}

QCoro::Task<void> APIClient::setSignalsEnabled(bool enabled)
{
    const RequestBody payload{{QStringLiteral("enabled"), enabled}};
    co_await send<OK>(QStringLiteral("PATCH"), signalsPath, {}, payload, scoped);
}

QCoro::Task<SignalDetail> APIClient::signalDetail(AnyID id)
{
    co_return co_await send<SignalDetail>(
        QStringLiteral("GET"), signalPath(id), {}, std::nullopt, scoped);
}

QCoro::Task<void> APIClient::signalAction(
    AnyID id, QString action, std::optional<QString> reason, std::optional<QString> pattern)
{
    // The action is always sent, exactly as given. Reason and pattern are added only when present,
    // so with neither the body holds `action` alone.
    RequestBody body{{QStringLiteral("action"), action}};
    setIfPresent(body, QStringLiteral("reason"), reason);
    setIfPresent(body, QStringLiteral("pattern"), pattern);
    co_await send<OK>(QStringLiteral("POST"), signalPath(id), {}, body, scoped);
}

QCoro::Task<void> APIClient::onboarding(QString step)
{
    const RequestBody payload{{QStringLiteral("step"), step}};
    co_await send<OK>(
        QStringLiteral("POST"), QStringLiteral("/api/v1/app/onboarding"), {}, payload, scoped);
}

QCoro::Task<BoardKind> APIClient::boardKind()
{
    co_return co_await send<BoardKind>(QStringLiteral("GET"), tasksPath, {}, std::nullopt, scoped);
}

QCoro::Task<qint64> APIClient::postTask(QString subject, QString body)
{
    const RequestBody payload{{QStringLiteral("subject"), subject}, {QStringLiteral("body"), body}};
    // GET on this same path reads the board's kind; POST adds a task, and only its number is kept
    // from the reply.
    const NewTask reply
        = co_await send<NewTask>(QStringLiteral("POST"), tasksPath, {}, payload, scoped);
    co_return reply.taskId;
}

} // namespace tolvane
