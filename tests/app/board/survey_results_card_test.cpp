/*
 * Builds a results card for one survey type and one set of results, and checks which parts it
 * shows and with what texts. The helper shown() turns the finished card into a plain value, so
 * each case is a single comparison with an expected value. No window or service is involved.
 */
#include "app/board/survey_results_card.h"

#include "app/design/figures/figure_cards.h"

#include <QtCore/QLocale>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace tolvane {
namespace survey_results_card_test {

// What a reader of the card would see. The defaults describe a card with none of its parts, so
// shown() fills in just the parts that exist.
struct Shown {
    QStringList tiles;   // "Label=value"
    qsizetype bars = -1; // -1: no distribution
    qint64 scale = 0;
    QStringList comments;
    bool empty = false;
    bool operator==(const Shown &) const = default;
};

// Lets the test framework print a readable value when a comparison fails; it is found because it
// sits in the same namespace as the type. Comments appear as a count, not as text.
std::ostream &operator<<(std::ostream &out, const Shown &shown)
{
    return out << "tiles " << shown.tiles.join(u',').toStdString() << " bars " << shown.bars
               << " scale " << shown.scale << " comments " << shown.comments.size() << " empty "
               << shown.empty;
}

// A part the card leaves out is a null pointer, so each is checked before it is read.
Shown shown(const QString &type, const std::optional<SurveyResults> &results)
{
    SurveyResultsCard card(type, results);
    Shown out;
    if (card.tiles()) {
        for (const StatCard *tile : card.tiles()->findChildren<StatCard *>())
            out.tiles.append(tile->stat().label + u'=' + tile->stat().value);
    }
    if (card.distribution()) {
        out.bars = card.distribution()->rows().size();
        out.scale = card.distribution()->scale();
    }
    if (card.comments()) {
        for (const QLabel *label : card.comments()->findChildren<QLabel *>("comment"))
            out.comments.append(label->text());
    }
    out.empty = card.emptyText() != nullptr;
    return out;
}

SurveyResults results(std::optional<qint64> responses, std::optional<double> nps,
    std::optional<double> average, QList<SurveyResults::Entry> distribution = {},
    QStringList comments = {})
{
    SurveyResults r;
    r.responses = responses;
    r.nps = nps;
    r.average = average;
    r.distribution = std::move(distribution);
    r.comments = std::move(comments);
    return r;
}

// A count of zero empties the card even with a score of 30, while an average without a count still
// shows. An NPS of 42.4 is rounded to 42. The bars are scaled by the largest count, 8 among 2, 0
// and 8, and by 1 if all are zero.
TEST(SurveyResultsCard, WhatTheCardShows)
{
    // Keeps the current default to put back at the end. The expected "4.2" needs a locale with a
    // decimal point.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char *name;
        QString type;
        std::optional<SurveyResults> results;
        Shown shown;
    } cases[] = {
        {"NotLoaded", "csat", std::nullopt, {{}, -1, 0, {}, true}},
        {"NobodyAnsweredDespiteAScore", "nps", results(0, 30, std::nullopt), {{}, -1, 0, {}, true}},
        {"AnAverageWithoutACount", "csat", results(std::nullopt, std::nullopt, 4.2),
            {{"Average=4.2 / 5"}, -1, 0, {}, false}},
        {"NpsRoundsAndAnAverageOutOfTen", "nps", results(120, 42.4, 9),
            {{"Responses=120", "NPS=42", "Average=9.0 / 10"}, -1, 0, {}, false}},
        {"AnIdeaAverageHasNoScale", "idea", results(3, std::nullopt, 9),
            {{"Responses=3", "Average=9.0"}, -1, 0, {}, false}},
        {"BarsAndQuotedPlainComments", "csat",
            results(10, std::nullopt, std::nullopt, {{"1", 2}, {"2", 0}, {"5", 8}},
                {"Fast", "<i>Kind</i>"}),
            {{"Responses=10"}, 3, 8, {"\u201CFast\u201D", "\u201C<i>Kind</i>\u201D"}, false}},
        {"EveryCountZero", "csat", results(4, std::nullopt, std::nullopt, {{"1", 0}, {"2", 0}}),
            {{"Responses=4"}, 2, 1, {}, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(c.type, c.results), c.shown);
    }
    QLocale::setDefault(before);
}

} // namespace survey_results_card_test
} // namespace tolvane
