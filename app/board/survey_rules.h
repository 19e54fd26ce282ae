#pragma once

// The survey screens' rules without widgets: the editor's Save rule, how a loaded survey fills the
// form, the options field's text, a list row's subtitle, the page's question rows and form link,
// and the results card's choices.

#include "app/design/color.h"
#include "client/board/surveys.h"
#include "core/board/survey_results.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>

namespace tolvane::SurveyRules {

// The type menu's values and the question kind menu's values, in menu order.
const QStringList &types();
const QStringList &kinds();
// A kind's menu title: "Text", "Rating", "Choice"; an unknown kind shows as its code.
QString kindTitle(const QString &kind);

// Saving needs a name and a question with more than spaces and tabs (a line break counts as
// text). Nothing else is checked before sending.
bool canSave(const SurveyInput &input);

// The form as a loaded survey fills it: an empty page pattern becomes none, the follow-up is kept
// as it is (none stays none, empty stays empty), absent questions become an empty list.
SurveyInput inputFrom(const SurveyFull &survey);

// The options field's text: the options joined with ", " (absent counts as empty).
QString optionsText(const std::optional<QStringList> &options);
// An edit of the options field: split at ",", each piece trimmed of spaces and tabs, empty pieces
// dropped. Nothing left is an empty list, not an absent one.
QStringList parseOptions(const QString &text);

// The second line of a list row: the type's title, "in the widget" or the number of questions
// (the main question counted), and the page pattern or "all pages", joined by " · ".
QString rowSubtitle(const SurveyRow &survey);

// The page pattern as the page and the row show it: itself, or "all pages" when empty.
QString patternText(const QString &urlPattern);

// The status pill's colour: success while live, warning for a draft, muted otherwise.
const TLColor &statusHue(const QString &status);

// One row of the page's Questions card.
struct QuestionRow {
    QString marker; // "1.", "↳", "2.", ...
    QString text;
    QString detail;
    friend bool operator==(const QuestionRow &, const QuestionRow &) = default;
};

// The main question, the follow-up when it holds text, then each extra question with its kind
// (capitalised) and its options.
QList<QuestionRow> questionRows(const SurveyFull &survey);

// The public form of a survey with extra questions: the service's web host, "/s/" and the id as
// one path segment. None for a survey the widget asks (no extra questions).
std::optional<QUrl> formLink(const AnyID &id, qint64 questionCount);

// Whether the results card shows figures: results that say something, and not that nobody
// answered (a response count of 0 or less).
bool showsFigures(const std::optional<SurveyResults> &results);

// The distribution's scale: the largest count, at least 1.
qint64 distributionScale(const QList<SurveyResults::Entry> &rows);
// How much of its track a count fills, from 0 to 1 (a negative count fills nothing).
qreal barFraction(qint64 count, qint64 scale);

} // namespace tolvane::SurveyRules
