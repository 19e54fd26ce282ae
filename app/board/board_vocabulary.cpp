#include "app/board/board_vocabulary.h"

#include "app/design/texts.h"
#include "core/board/survey_results.h"
#include "core/services/format.h"

#include <QtCore/QLocale>

namespace tolvane::BoardVocabulary {

namespace {

QString vocabularyText(const char *english)
{
    return appText("BoardVocabulary", english);
}

} // namespace

QString roadmapStatusTitle(const QString &status)
{
    if (status == u"open")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Open"));
    if (status == u"planned")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Planned"));
    if (status == u"in_progress")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "In progress"));
    if (status == u"shipped")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Shipped"));
    if (status == u"declined")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Declined"));
    if (status == u"duplicate")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Duplicate"));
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
    return TL::accentText;
}

QString surveyTypeTitle(const QString &type)
{
    if (type == u"nps")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "NPS, 0 to 10"));
    if (type == u"csat")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "CSAT, 1 to 5"));
    if (type == u"idea")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Idea"));
    if (type == u"open")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Open question"));
    return type.toUpper();
}

QString surveyStatusTitle(const QString &status)
{
    if (status == u"draft")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Draft"));
    if (status == u"active")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Live"));
    if (status == u"archived")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Archived"));
    return Format::capitalized(status);
}

QList<Stat> surveyStats(const SurveyResults &results, const QString &type)
{
    return surveyStats(results, type, QLocale());
}

QList<Stat> surveyStats(const SurveyResults &results, const QString &type, const QLocale &locale)
{
    QList<Stat> stats;
    if (results.responses)
        stats.append(Stat(vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Responses")),
            count(*results.responses)));
    if (results.nps) {
        stats.append(Stat(vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "NPS")),
            locale.toString(*results.nps, 'f', 0), std::nullopt, false,
            vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary",
                "Promoters (9 or 10) minus detractors (0 to 6), as a percentage. From -100 to "
                "100."))));
    }
    if (results.average) {
        QString value = locale.toString(*results.average, 'f', 1);
        if (type == u"csat")
            value += QStringLiteral(" / 5");
        else if (type == u"nps")
            value += QStringLiteral(" / 10");
        stats.append(Stat(vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Average")), value));
    }
    return stats;
}

QString signalStatusTitle(const QString &status)
{
    if (status == u"open" || status == u"new" || status == u"active")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Open"));
    if (status == u"resolved")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Resolved"));
    if (status == u"muted")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Muted"));
    if (status == u"ignored")
        return vocabularyText(QT_TRANSLATE_NOOP("BoardVocabulary", "Ignored"));
    return Format::capitalized(status);
}

TLColor signalStatusColour(const QString &status)
{
    if (status == u"resolved")
        return TL::success;
    if (status == u"muted" || status == u"ignored")
        return TL::textTertiary;
    return TL::urgent;
}

QString count(qint64 value)
{
    return QString::number(value);
}

} // namespace tolvane::BoardVocabulary
