// The changelog's and the surveys' single records and writes. A new entry and a new survey start
// as drafts; every change stamps updatedAt, and publishing stamps publishedAt. The list rows and
// the details are kept in step so the list calls send what the record calls send.

#include "tools/dev-service/dev_calls.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrlQuery>

#include <algorithm>

namespace tolvane::dev {

namespace {

const QString published = QStringLiteral("published");

// The pointer leads into the list itself, so callers can change the row through it, and it must
// not be used once the list has gained or lost a row. Null means that no entry has the id.
ChangelogRow *changelogRow(WorkspaceData &data, const QString &id)
{
    const auto found = std::find_if(data.changelog.begin(), data.changelog.end(),
        [&](const ChangelogRow &row) { return row.id.value == id; });
    return found == data.changelog.end() ? nullptr : &*found;
}

SurveyRow *surveyRow(WorkspaceData &data, const QString &id)
{
    const auto found = std::find_if(data.surveys.begin(), data.surveys.end(),
        [&](const SurveyRow &row) { return row.id.value == id; });
    return found == data.surveys.end() ? nullptr : &*found;
}

ChangelogFull fullEntry(const WorkspaceData &data, const ChangelogRow &row)
{
    return {row.id, row.title, row.status, row.publishedAt, row.updatedAt,
        data.changelogBodies.value(row.id.value)};
}

// Title and body of a create or an update; none when they may be stored, else the refusal.
std::optional<Reply> writeEntry(
    WorkspaceData &data, ChangelogRow &row, const QJsonObject &body, const QString &now)
{
    // Starting from the stored body lets an update without a "body" key keep its text. A new id
    // has nothing stored, so a create without one ends at the empty check below.
    QString text = data.changelogBodies.value(row.id.value);
    if (body.contains(QStringLiteral("title")))
        row.title = body.value(QStringLiteral("title")).toString();
    if (body.contains(QStringLiteral("body")))
        text = body.value(QStringLiteral("body")).toString();
    if (body.contains(QStringLiteral("status"))) {
        const QString status = body.value(QStringLiteral("status")).toString();
        if (status != published && status != QLatin1String("draft"))
            return invalid(QStringLiteral("Unknown status."));
        // row.status still holds the old status here, so only the move into "published" stamps the
        // time. Published at T1 and sent again as published at T2, the entry keeps T1; a return to
        // draft clears it, and the next publishing stamps anew.
        if (status == published && row.status != published)
            row.publishedAt = now;
        if (status != published)
            row.publishedAt.reset();
        row.status = status;
    }
    // The merged result is judged, not the request: a lone status passes when the stored title and
    // body are filled. The row may already be changed when this refuses, so callers pass one that
    // is not in the list.
    if (row.title.trimmed().isEmpty() || text.trimmed().isEmpty())
        return invalid(QStringLiteral("An entry needs a title and a body."));
    // The row carries the first 120 characters of the body, so they are cut again on each write;
    // the stored body is replaced only after the checks have passed.
    row.bodyPreview = text.left(120);
    row.updatedAt = now;
    data.changelogBodies.insert(row.id.value, text);
    return std::nullopt;
}

std::optional<Reply> changelogCall(Call &call)
{
    WorkspaceData &data = call.data;
    const QStringList &path = call.path;
    const QJsonObject body = call.body();
    if (path.size() == 1) {
        if (!call.isMethod("POST"))
            return std::nullopt; // the list is read elsewhere
        ChangelogRow row;
        // nextId is only read here and advanced after the entry is accepted, so a refused create
        // uses up no number. With nextId at 7 the entry becomes "c-7".
        row.id = AnyID{QStringLiteral("c-%1").arg(data.nextId)};
        row.status = QStringLiteral("draft");
        if (std::optional<Reply> refused = writeEntry(data, row, body, call.now)) {
            data.changelogBodies.remove(row.id.value);
            return refused;
        }
        ++data.nextId;
        data.changelog.prepend(row);
        return enveloped(QJsonObject{{QStringLiteral("id"), row.id.value}});
    }
    if (path.size() != 2)
        return notFound();
    ChangelogRow *row = changelogRow(data, path.at(1));
    if (!row)
        return notFound();
    if (call.isMethod("GET"))
        return enveloped(json::encode(fullEntry(data, *row)));
    if (call.isMethod("DELETE")) {
        // The id is copied because row points into the list that removeIf is about to rearrange.
        const AnyID id = row->id;
        data.changelogBodies.remove(id.value);
        data.changelog.removeIf([&](const ChangelogRow &r) { return r.id == id; });
        return ok();
    }
    if (!call.isMethod("PATCH"))
        return notFound();
    // The changes go to a copy, because a bad status is found after the title has been set; the
    // listed row is replaced only once the whole request is accepted.
    ChangelogRow changed = *row;
    const QString before = data.changelogBodies.value(row->id.value);
    if (std::optional<Reply> refused = writeEntry(data, changed, body, call.now)) {
        data.changelogBodies.insert(row->id.value, before);
        return refused;
    }
    *row = changed;
    return ok();
}

// The editor's keys onto a survey; none when it may be stored, else the refusal.
std::optional<Reply> writeSurvey(
    SurveyRow &row, SurveyDetail &detail, const QJsonObject &body, const QString &now)
{
    // "name" stands for the whole form: when it is present, the form's other keys are taken too,
    // and one left out is cleared. Without it just the status can change, so archiving leaves the
    // questions alone.
    if (body.contains(QStringLiteral("name"))) {
        row.name = body.value(QStringLiteral("name")).toString();
        row.type = body.value(QStringLiteral("type")).toString();
        detail.question = body.value(QStringLiteral("question")).toString();
        detail.followUp = body.contains(QStringLiteral("followUp"))
            ? std::optional(body.value(QStringLiteral("followUp")).toString())
            : std::nullopt;
        row.urlPattern = body.value(QStringLiteral("urlPattern")).toString();
        // Cleared first, so a missing or empty list leaves no questions rather than the old ones
        // or an empty list.
        detail.questions.reset();
        const QJsonArray questions = body.value(QStringLiteral("questions")).toArray();
        // Decoding may throw json::DecodeError with the fields above already set; both callers
        // catch it, and both pass copies or new records that are not stored yet.
        if (!questions.isEmpty())
            detail.questions = json::decode<QList<SurveyQuestion>>(questions);
        row.questionCount = questions.size();
    }
    if (body.contains(QStringLiteral("status"))) {
        const QString status = body.value(QStringLiteral("status")).toString();
        if (status != QLatin1String("draft") && status != QLatin1String("active")
            && status != QLatin1String("archived"))
            return invalid(QStringLiteral("Unknown status."));
        row.status = status;
    }
    if (row.name.trimmed().isEmpty() || detail.question.trimmed().isEmpty())
        return invalid(QStringLiteral("A survey needs a name and a question."));
    row.updatedAt = now;
    return std::nullopt;
}

std::optional<Reply> surveysCall(Call &call)
{
    WorkspaceData &data = call.data;
    const QStringList &path = call.path;
    const QJsonObject body = call.body();
    if (path.size() == 1) {
        if (!call.isMethod("POST"))
            return std::nullopt; // the list is read elsewhere
        SurveyRow row;
        row.id = AnyID{QStringLiteral("s-%1").arg(data.nextId)};
        row.status = QStringLiteral("draft");
        SurveyDetail detail;
        detail.results = QJsonObject{};
        try {
            if (std::optional<Reply> refused = writeSurvey(row, detail, body, call.now))
                return refused;
        } catch (const json::DecodeError &) {
            return invalid(QStringLiteral("The questions cannot be read."));
        }
        ++data.nextId;
        data.surveys.prepend(row);
        data.surveyDetails.insert(row.id.value, detail);
        return enveloped(QJsonObject{{QStringLiteral("id"), row.id.value}});
    }
    if (path.size() > 3 || (path.size() == 3 && path.at(2) != QLatin1String("results")))
        return notFound();
    SurveyRow *row = surveyRow(data, path.at(1));
    if (!row)
        return notFound();
    // The detail is the survey's other half, kept under the same id; the reference must not be
    // used after the DELETE branch removes it.
    SurveyDetail &detail = data.surveyDetails[row->id.value];
    if (path.size() == 3)
        return call.isMethod("GET") ? enveloped(detail.results) : notFound();
    if (call.isMethod("GET")) {
        const SurveyFull full{row->id, row->name, row->type, row->status, row->urlPattern,
            row->updatedAt, row->questionCount, detail.question, detail.followUp, detail.questions};
        return enveloped(json::encode(full));
    }
    if (call.isMethod("DELETE")) {
        // Responses go too only when asked: a survey with answers is kept otherwise.
        const bool withResponses = QUrlQuery(QString::fromUtf8(call.request.query))
                                       .queryItemValue(QStringLiteral("withResponses"))
            == QLatin1String("1");
        // Results that are no object, or have no "responses" number, count as 0. With 3 responses
        // the delete is refused unless the query has withResponses=1.
        const bool answered
            = detail.results.toObject().value(QStringLiteral("responses")).toInt() > 0;
        if (answered && !withResponses)
            return conflict(QStringLiteral("The survey has responses."));
        const AnyID id = row->id;
        data.surveyDetails.remove(id.value);
        data.surveys.removeIf([&](const SurveyRow &r) { return r.id == id; });
        return ok();
    }
    if (!call.isMethod("PATCH"))
        return notFound();
    // Both halves are copied, since writeSurvey can refuse or throw after changing some fields,
    // and are stored together so that list and detail stay in step.
    SurveyRow changedRow = *row;
    SurveyDetail changedDetail = detail;
    try {
        if (std::optional<Reply> refused = writeSurvey(changedRow, changedDetail, body, call.now))
            return refused;
    } catch (const json::DecodeError &) {
        return invalid(QStringLiteral("The questions cannot be read."));
    }
    *row = changedRow;
    detail = changedDetail;
    return ok();
}

} // namespace

std::optional<Reply> boardWritesCall(Call &call)
{
    // An empty path is turned away first because first() needs an element. None here, or from a
    // GET of either list, leaves the call to the other areas.
    const QStringList &path = call.path;
    if (path.isEmpty())
        return std::nullopt;
    if (path.first() == QLatin1String("changelog"))
        return changelogCall(call);
    if (path.first() == QLatin1String("surveys"))
        return surveysCall(call);
    return std::nullopt;
}

} // namespace tolvane::dev
