/*
 * Holds the decisions behind the survey screens as functions without state: which texts, colours,
 * rows and links follow from a survey's values, and when its results are worth showing. They work
 * only on their arguments and fixed lists, so the same input gives the same answer wherever it is
 * asked. `distributionScale` and `barFraction` work as a pair, the first supplying the divisor of
 * the second.
 */
#include "app/board/survey_rules.h"

#include "app/board/board_text.h"
#include "app/board/board_vocabulary.h"
#include "app/board/form_rules.h"
#include "client/identity.h"
#include "client/transport/api_error.h"
#include "client/transport/request.h"
#include "core/services/format.h"

#include <algorithm>
#include <limits>

namespace tolvane::SurveyRules {

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

} // namespace

const QStringList &types()
{
    static const QStringList values{QStringLiteral("csat"), QStringLiteral("nps"),
        QStringLiteral("idea"), QStringLiteral("open")};
    return values;
}

const QStringList &kinds()
{
    static const QStringList values{
        QStringLiteral("text"), QStringLiteral("rating"), QStringLiteral("choice")};
    return values;
}

// A kind not known here is shown as it came, not hidden.
QString kindTitle(const QString &kind)
{
    if (kind == u"text")
        return BoardText::tr("Text");
    if (kind == u"rating")
        return BoardText::tr("Rating");
    if (kind == u"choice")
        return BoardText::tr("Choice");
    return kind;
}

// Only the name and the main question are required; the other fields do not hold up saving.
bool canSave(const SurveyInput &input)
{
    return !FormRules::isBlankLine(input.name) && !FormRules::isBlankLine(input.question);
}

// Fills the editor's input from a loaded survey. Missing extra questions and an empty list both
// become an empty list.
SurveyInput inputFrom(const SurveyFull &survey)
{
    SurveyInput input;
    input.name = survey.name;
    input.type = survey.type;
    input.question = survey.question;
    input.followUp = survey.followUp;
    input.urlPattern = FormRules::optionalEdit(survey.urlPattern);
    input.questions = survey.questions.value_or(QList<SurveyQuestion>());
    return input;
}

QString optionsText(const std::optional<QStringList> &options)
{
    return options.value_or(QStringList()).join(QStringLiteral(", "));
}

// Reads back what `optionsText` writes. The comma separates, blanks around a piece are dropped and
// empty pieces vanish: " a, ,b," gives "a" and "b". Order and duplicates are kept.
QStringList parseOptions(const QString &text)
{
    QStringList options;
    for (const QString &piece : text.split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = FormRules::trimmedLine(piece);
        if (!trimmed.isEmpty())
            options.append(trimmed);
    }
    return options;
}

QString patternText(const QString &urlPattern)
{
    return urlPattern.isEmpty() ? BoardText::tr("all pages") : urlPattern;
}

QString rowSubtitle(const SurveyRow &survey)
{
    // `questionCount` counts the questions beyond the main one, so 2 is shown as "3 questions".
    // The largest possible value is shown without the addition, since signed overflow is
    // undefined.
    const QString questions = survey.questionCount < 1
        ? BoardText::tr("in the widget")
        : BoardText::tr("%1 questions")
              .arg(survey.questionCount < std::numeric_limits<qint64>::max()
                      ? survey.questionCount + 1
                      : survey.questionCount);
    return BoardVocabulary::surveyTypeTitle(survey.type) + separator + questions + separator
        + patternText(survey.urlPattern);
}

// Any status but active and draft, archived included, gets the quiet text colour.
const TLColor &statusHue(const QString &status)
{
    if (status == u"active")
        return TL::success;
    if (status == u"draft")
        return TL::warning;
    return TL::textTertiary;
}

// Puts the main question first, then the follow-up if it has text, then the extra questions. The
// follow-up carries an arrow and uses up no number.
QList<QuestionRow> questionRows(const SurveyFull &survey)
{
    QList<QuestionRow> rows;
    rows.append(
        {QStringLiteral("1."), survey.question, BoardVocabulary::surveyTypeTitle(survey.type)});
    if (survey.followUp && !survey.followUp->isEmpty())
        rows.append({QStringLiteral("\u21B3"), *survey.followUp, BoardText::tr("Follow-up")});
    const QList<SurveyQuestion> extra = survey.questions.value_or(QList<SurveyQuestion>());
    for (qsizetype i = 0; i < extra.size(); ++i) {
        const SurveyQuestion &question = extra.at(i);
        QString detail = Format::capitalized(question.kind);
        if (question.options && !question.options->isEmpty())
            detail += QStringLiteral(": ") + question.options->join(QStringLiteral(", "));
        // The main question is number 1, so the extra one at index 0 becomes "2.".
        rows.append({QString::number(i + 2) + u'.', question.prompt, detail});
    }
    return rows;
}

std::optional<QUrl> formLink(const AnyID &id, qint64 questionCount)
{
    // Without extra questions the survey has no form page to link to.
    if (questionCount < 1)
        return std::nullopt;
    // An empty id, "." or "..": no page of its own (the path segment refuses exactly these).
    if (id.value.isEmpty() || id.value == QLatin1String(".") || id.value == QLatin1String(".."))
        return std::nullopt;
    // The id is turned into a single path segment before it is joined on, and strict parsing then
    // rejects a malformed address instead of repairing it.
    const QString segment = pathSegment(id.value);
    const QUrl url(
        QString::fromLatin1(identity::defaultServiceAddress) + QStringLiteral("/s/") + segment,
        QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// A missing response count does not hide the other figures; a count that is present must be at
// least 1.
bool showsFigures(const std::optional<SurveyResults> &results)
{
    return results && !results->isEmpty() && (!results->responses || *results->responses >= 1);
}

qint64 distributionScale(const QList<SurveyResults::Entry> &rows)
{
    // Starting at 1 keeps the divisor above zero for an empty list or for rows that all count 0.
    qint64 scale = 1;
    for (const SurveyResults::Entry &row : rows)
        scale = std::max(scale, row.count);
    return scale;
}

// A count of 3 on a scale of 12 fills 0.25 of the bar. Counts above the scale stop at 1, so the
// fill cannot run past its track.
qreal barFraction(qint64 count, qint64 scale)
{
    if (count <= 0 || scale <= 0)
        return 0;
    return std::min<qreal>(1, qreal(count) / qreal(scale));
}

} // namespace tolvane::SurveyRules
