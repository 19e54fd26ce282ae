/*
 * Maps codes to titles and colours through chains of comparisons that return at the first match.
 * Titles are looked up on every call and nothing is kept, so they follow a language change once
 * asked for again. The title and colour chains are separate: a code added to one still takes the
 * default in the other. Survey figures come from optional results instead, in a fixed order.
 */
#include "app/board/board_vocabulary.h"

#include "app/board/board_text.h"
#include "core/board/survey_results.h"
#include "core/services/format.h"

#include <QtCore/QLocale>

namespace tolvane::BoardVocabulary {

QString roadmapStatusTitle(const QString &status)
{
    if (status == u"open")
        return BoardText::tr("Open");
    if (status == u"planned")
        return BoardText::tr("Planned");
    if (status == u"in_progress")
        return BoardText::tr("In progress");
    if (status == u"shipped")
        return BoardText::tr("Shipped");
    if (status == u"declined")
        return BoardText::tr("Declined");
    if (status == u"duplicate")
        return BoardText::tr("Duplicate");
    // Works on a copy: "under_review" becomes "under review" before it is capitalised.
    QString spaced = status;
    spaced.replace(u'_', u' ');
    return Format::capitalized(spaced);
}

TLColor roadmapStatusColour(const QString &status)
{
    if (status == u"in_progress")
        return TL::accent;
    if (status == u"planned")
        return TL::warning;
    if (status == u"shipped")
        return TL::success;
    if (status == u"declined" || status == u"duplicate")
        return TL::textTertiary;
    // "open" ends here, together with codes the chain does not name.
    return TL::accentText;
}

QString surveyTypeTitle(const QString &type)
{
    if (type == u"nps")
        return BoardText::tr("NPS, 0 to 10");
    if (type == u"csat")
        return BoardText::tr("CSAT, 1 to 5");
    if (type == u"idea")
        return BoardText::tr("Idea");
    if (type == u"open")
        return BoardText::tr("Open question");
    // For example, "ces" reads "CES".
    return type.toUpper();
}

QString surveyStatusTitle(const QString &status)
{
    if (status == u"draft")
        return BoardText::tr("Draft");
    if (status == u"active")
        return BoardText::tr("Live");
    if (status == u"archived")
        return BoardText::tr("Archived");
    return Format::capitalized(status);
}

QList<Stat> surveyStats(const SurveyResults &results, const QString &type)
{
    return surveyStats(results, type, QLocale());
}

QList<Stat> surveyStats(const SurveyResults &results, const QString &type, const QLocale &locale)
{
    QList<Stat> stats;
    // Tests whether a figure is present, not its value: zero responses still make a tile reading
    // "0".
    if (results.responses)
        stats.append(Stat(BoardText::tr("Responses"), count(*results.responses)));
    if (results.nps) {
        // No fraction digits, so 41.6 reads "42".
        stats.append(
            Stat(BoardText::tr("NPS"), locale.toString(*results.nps, 'f', 0), std::nullopt, false,
                BoardText::tr(
                    "Promoters (9 or 10) minus detractors (0 to 6), as a percentage. From -100 to "
                    "100.")));
    }
    if (results.average) {
        // An average of 4.26 reads "4.3 / 5" for a CSAT survey, or "4,3 / 5" in a German locale.
        // Types other than the two below get the bare number.
        QString value = locale.toString(*results.average, 'f', 1);
        if (type == u"csat")
            value += QStringLiteral(" / 5");
        else if (type == u"nps")
            value += QStringLiteral(" / 10");
        stats.append(Stat(BoardText::tr("Average"), value));
    }
    return stats;
}

QString signalStatusTitle(const QString &status)
{
    if (status == u"open" || status == u"new" || status == u"active")
        return BoardText::tr("Open");
    if (status == u"resolved")
        return BoardText::tr("Resolved");
    if (status == u"muted")
        return BoardText::tr("Muted");
    if (status == u"ignored")
        return BoardText::tr("Ignored");
    return Format::capitalized(status);
}

TLColor signalStatusColour(const QString &status)
{
    if (status == u"resolved")
        return TL::success;
    if (status == u"muted" || status == u"ignored")
        return TL::textTertiary;
    // The open codes end here, and so does a code not named above: an unfamiliar signal is
    // coloured as urgent, not faded.
    return TL::urgent;
}

QString count(qint64 value)
{
    // QString::number ignores the locale: 12500 stays "12500", while the survey's NPS and average
    // are written by the locale passed in.
    return QString::number(value);
}

} // namespace tolvane::BoardVocabulary
