#pragma once

// The board's vocabulary: the titles and colours of the service's codes for ideas, surveys and
// error signals, and a survey's figure tiles. Codes are matched exactly, letter case included; a
// listed code gets its translated title, any other a title built from the code itself, which is
// not looked up. Pure: no state; main thread only (titles follow the current translation).

#include "app/design/color.h"
#include "app/design/figures/figure_cards.h"

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>

namespace tolvane {

struct SurveyResults;

namespace BoardVocabulary {

// "open", "planned", "in_progress", "shipped", "declined", "duplicate"; any other code with each
// "_" turned into a space, then capitalised.
QString roadmapStatusTitle(const QString &status);
TLColor roadmapStatusColour(const QString &status);

// "nps", "csat", "idea", "open"; any other type upper-cased.
QString surveyTypeTitle(const QString &type);
// "draft", "active" ("Live"), "archived"; any other status capitalised, underscores kept.
QString surveyStatusTitle(const QString &status);
// "Responses" (plain digits), "NPS" (no fraction digits, with its help) and "Average" (one
// fraction digit, then the type's scale), each only when the results hold it. Numbers follow
// `locale` (the current one by default).
QList<Stat> surveyStats(const SurveyResults &results, const QString &type);
QList<Stat> surveyStats(const SurveyResults &results, const QString &type, const QLocale &locale);

// "open", "new" and "active" read "Open"; "resolved", "muted", "ignored"; any other code
// capitalised, underscores kept.
QString signalStatusTitle(const QString &status);
TLColor signalStatusColour(const QString &status);

// A count on a row or a figure: plain decimal digits, never grouped or localised.
QString count(qint64 value);

} // namespace BoardVocabulary

} // namespace tolvane
