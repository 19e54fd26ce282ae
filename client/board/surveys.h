#pragma once

// Surveys the service runs on the workspace's website: the list, one whole survey, and the
// editor's input from which the create and update calls build their body.

#include "client/json/any_id.h"
#include "client/json/record.h"
#include "client/transport/request.h"

#include <QtCore/QStringList>

namespace tolvane {

// One further question; the service's kinds are "text", "rating" and "choice", and only a
// "choice" question carries options.
struct SurveyQuestion {
    QString prompt;
    QString kind;
    std::optional<QStringList> options;
    std::optional<bool> required;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("prompt", &SurveyQuestion::prompt),
            field("kind", &SurveyQuestion::kind),
            optionalField("options", &SurveyQuestion::options),
            optionalField("required", &SurveyQuestion::required)};
    }
};

// One survey of the list. The type ("csat", "nps", "idea", "open") and status ("draft", "active",
// "archived") are the service's words, kept as sent.
struct SurveyRow {
    AnyID id;
    QString name;
    QString type;
    QString status;
    QString urlPattern; // empty: every page
    QString updatedAt;
    qint64 questionCount = 0;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &SurveyRow::id), field("name", &SurveyRow::name),
            field("type", &SurveyRow::type), field("status", &SurveyRow::status),
            field("urlPattern", &SurveyRow::urlPattern), field("updatedAt", &SurveyRow::updatedAt),
            field("questionCount", &SurveyRow::questionCount)};
    }
};

struct SurveyFull {
    AnyID id;
    QString name;
    QString type;
    QString status;
    QString urlPattern;
    QString updatedAt;
    qint64 questionCount = 0;
    QString question;
    std::optional<QString> followUp;
    std::optional<QList<SurveyQuestion>> questions;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &SurveyFull::id), field("name", &SurveyFull::name),
            field("type", &SurveyFull::type), field("status", &SurveyFull::status),
            field("urlPattern", &SurveyFull::urlPattern),
            field("updatedAt", &SurveyFull::updatedAt),
            field("questionCount", &SurveyFull::questionCount),
            field("question", &SurveyFull::question),
            optionalField("followUp", &SurveyFull::followUp),
            optionalField("questions", &SurveyFull::questions)};
    }
};

// What the survey editor holds and sends; never read from a reply.
struct SurveyInput {
    QString name;
    QString type = QStringLiteral("csat");
    QString question;
    std::optional<QString> followUp;   // absent: no follow-up
    std::optional<QString> urlPattern; // absent: every page
    QList<SurveyQuestion> questions;
};

// The body of the create and update calls. An optional that is present is sent even when empty;
// an empty question list leaves "questions" out.
RequestBody surveyBody(const SurveyInput &input);

} // namespace tolvane

// Their readers are compiled once, in surveys_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::SurveyQuestion);
TOLVANE_RECORD_READERS(extern, tolvane::SurveyRow);
TOLVANE_RECORD_READERS(extern, tolvane::SurveyFull);
