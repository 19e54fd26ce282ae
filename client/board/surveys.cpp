/*
 * Lists, reads, creates, changes and deletes surveys, and fetches their results. The editor's
 * `SurveyInput` becomes JSON in `surveyBody`, which the create and update calls share, so a field
 * added there reaches both. Reads come back as `SurveyRow` or `SurveyFull`, creation yields just
 * the new id, and the other changes return nothing.
 */
#include "client/board/surveys.h"

#include "client/send.h"

namespace tolvane {

namespace {

const QString surveysPath = QStringLiteral("/api/v1/app/surveys");

QString surveyPath(const AnyID &id)
{
    return surveysPath + u'/' + pathSegment(id.value);
}

struct NewSurvey {
    AnyID id;
    static auto fields() { return std::tuple{json::field("id", &NewSurvey::id)}; }
};

// Prompt and kind are always written. An absent `options` or `required` leaves its key out, but a
// present empty option list still goes out as an empty array.
QJsonObject questionBody(const SurveyQuestion &question)
{
    QJsonObject object{
        {QStringLiteral("prompt"), question.prompt}, {QStringLiteral("kind"), question.kind}};
    setIfPresent(object, QStringLiteral("options"), question.options);
    setIfPresent(object, QStringLiteral("required"), question.required);
    return object;
}

} // namespace

RequestBody surveyBody(const SurveyInput &input)
{
    RequestBody body{{QStringLiteral("name"), input.name}, {QStringLiteral("type"), input.type},
        {QStringLiteral("question"), input.question}};
    setIfPresent(body, QStringLiteral("followUp"), input.followUp);
    setIfPresent(body, QStringLiteral("urlPattern"), input.urlPattern);
    // `questions` is a plain list, so empty is its only way to say there are none, and the key is
    // then omitted. Two entries give an array of two objects in list order, which the service
    // receives in that order.
    if (!input.questions.isEmpty()) {
        QJsonArray questions;
        for (const SurveyQuestion &question : input.questions)
            questions.append(questionBody(question));
        // Inserted after the loop because the body takes the array's value at this moment; later
        // appends would not reach it.
        body.insert(QStringLiteral("questions"), questions);
    }
    return body;
}

QCoro::Task<QList<SurveyRow>> APIClient::surveys()
{
    co_return co_await send<QList<SurveyRow>>(
        QStringLiteral("GET"), surveysPath, {}, std::nullopt, scoped);
}

QCoro::Task<SurveyFull> APIClient::survey(AnyID id)
{
    co_return co_await send<SurveyFull>(
        QStringLiteral("GET"), surveyPath(id), {}, std::nullopt, scoped);
}

QCoro::Task<AnyID> APIClient::createSurvey(SurveyInput input)
{
    const NewSurvey reply = co_await send<NewSurvey>(
        QStringLiteral("POST"), surveysPath, {}, surveyBody(input), scoped);
    co_return reply.id;
}

QCoro::Task<void> APIClient::updateSurvey(AnyID id, SurveyInput input)
{
    co_await send<OK>(QStringLiteral("PATCH"), surveyPath(id), {}, surveyBody(input), scoped);
}

QCoro::Task<void> APIClient::setSurveyStatus(AnyID id, QString status)
{
    // Sends the status alone, whereas `updateSurvey` always sends name, type and question too.
    const RequestBody payload{{QStringLiteral("status"), status}};
    co_await send<OK>(QStringLiteral("PATCH"), surveyPath(id), {}, payload, scoped);
}

QCoro::Task<void> APIClient::deleteSurvey(AnyID id, bool withResponses)
{
    // True adds withResponses=1 to the address; false leaves the query empty instead of sending a
    // 0.
    QueryItems query;
    if (withResponses)
        query.append({QStringLiteral("withResponses"), QStringLiteral("1")});
    co_await send<OK>(QStringLiteral("DELETE"), surveyPath(id), query, std::nullopt, scoped);
}

QCoro::Task<JSONValue> APIClient::surveyResults(AnyID id)
{
    // The suffix is added after the id has been through `pathSegment`, so its slash stays a
    // separator. The reply is returned as general JSON, leaving its shape for the caller to
    // interpret.
    co_return co_await send<JSONValue>(QStringLiteral("GET"),
        surveyPath(id) + QStringLiteral("/results"), {}, std::nullopt, scoped);
}

} // namespace tolvane
