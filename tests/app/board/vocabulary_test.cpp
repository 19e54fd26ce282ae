/*
 * Pins the titles, colours and figure tiles that the board derives from the service's codes, using
 * tables of inputs and expected results. A listed code is matched exactly, letter case included;
 * any other gets a title built from the code itself, and the rules for building it differ between
 * roadmap statuses, signal statuses, survey types and survey statuses. The last test turns survey
 * results into tiles and checks their order, number format and help text. The functions are called
 * directly, with no widgets or service involved.
 */
#include "app/board/board_vocabulary.h"

#include "core/board/survey_results.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace vocabulary_test {

using namespace BoardVocabulary;

// Shared by the roadmap and signal tables, which check title and colour together; survey types and
// statuses have no colour here and use structs of their own.
struct StatusCase {
    const char *code;
    const char *title;
    TLColor colour;
};

TEST(BoardVocabulary, RoadmapStatuses)
{
    // A built title lowers the rest of each word, so "IN_PROGRESS" becomes "In Progress" while the
    // listed code gives "In progress". Tabs and line breaks also start a new word and are kept as
    // they are. Unknown codes share the colour of "open".
    const StatusCase cases[] = {
        {"open", "Open", TL::accentText},
        {"planned", "Planned", TL::warning},
        {"in_progress", "In progress", TL::accent},
        {"shipped", "Shipped", TL::success},
        {"declined", "Declined", TL::textTertiary},
        {"duplicate", "Duplicate", TL::textTertiary},
        // Unknown codes: underscores become spaces, every word capitalised, not looked up.
        {"in_review", "In Review", TL::accentText},
        {"needs_info", "Needs Info", TL::accentText},
        {"IN_PROGRESS", "In Progress", TL::accentText}, // letter case matters
        {"Open", "Open", TL::accentText},
        {"in-review", "In-review", TL::accentText}, // a hyphen stays inside its word
        {"on\thold", "On\tHold", TL::accentText},
        {"on\nhold", "On\nHold", TL::accentText},
        {"", "", TL::accentText},
    };
    for (const StatusCase &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(roadmapStatusTitle(QString::fromUtf8(c.code)), QString::fromUtf8(c.title));
        EXPECT_EQ(roadmapStatusColour(QString::fromUtf8(c.code)), c.colour);
    }
}

TEST(BoardVocabulary, SignalStatuses)
{
    // Three codes fold into "Open". Unlike the roadmap rule, a built title keeps its underscores,
    // and the underscore starts no new word: "on_hold" becomes "On_hold".
    const StatusCase cases[] = {
        {"open", "Open", TL::urgent},
        {"new", "Open", TL::urgent},
        {"active", "Open", TL::urgent},
        {"resolved", "Resolved", TL::success},
        {"muted", "Muted", TL::textTertiary},
        {"ignored", "Ignored", TL::textTertiary},
        {"Resolved", "Resolved", TL::urgent}, // not the listed code: built, and urgent
        {"snoozed", "Snoozed", TL::urgent},
        {"on_hold", "On_hold", TL::urgent}, // underscores kept
        {"in-review", "In-review", TL::urgent},
        {"needs\ttriage", "Needs\tTriage", TL::urgent},
        {"needs\r\ntriage", "Needs\r\nTriage", TL::urgent},
        {"", "", TL::urgent},
    };
    for (const StatusCase &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(signalStatusTitle(QString::fromUtf8(c.code)), QString::fromUtf8(c.title));
        EXPECT_EQ(signalStatusColour(QString::fromUtf8(c.code)), c.colour);
    }
}

TEST(BoardVocabulary, SurveyTypesAndStatuses)
{
    // An unknown type is put in capitals as a whole, underscores included. "NPS" is therefore not
    // matched to "nps" and lacks the range in its title.
    const struct {
        const char *code;
        const char *title;
    } types[] = {
        {"nps", "NPS, 0 to 10"},
        {"csat", "CSAT, 1 to 5"},
        {"idea", "Idea"},
        {"open", "Open question"},
        {"rating", "RATING"},
        {"NPS", "NPS"},
        {"in_review", "IN_REVIEW"},
        {"", ""},
    };
    for (const auto &c : types) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(surveyTypeTitle(QString::fromUtf8(c.code)), QString::fromUtf8(c.title));
    }
    // Only the exact code "active" reads "Live"; "ACTIVE" is built into "Active". A space starts a
    // new word, an underscore or hyphen does not.
    const struct {
        const char *code;
        const char *title;
    } statuses[] = {
        {"draft", "Draft"},
        {"active", "Live"},
        {"archived", "Archived"},
        {"paused", "Paused"},
        {"on_hold", "On_hold"},
        {"ACTIVE", "Active"},
        {"in-review", "In-review"},
        {"on hold", "On Hold"},
        {"", ""},
    };
    for (const auto &c : statuses) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(surveyStatusTitle(QString::fromUtf8(c.code)), QString::fromUtf8(c.title));
    }
}

TEST(BoardVocabulary, SurveyFigureTiles)
{
    // A fixed locale keeps the expected decimal point independent of the machine's settings.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString npsHelp = QStringLiteral(
        "Promoters (9 or 10) minus detractors (0 to 6), as a percentage. From -100 to 100.");
    struct Tile {
        QString label;
        QString value;
        std::optional<QString> help;
    };
    // The results list the number of responses, the NPS and the average, then two collections left
    // empty here. A figure that is absent gives no tile, while a count of 0 does. The type only
    // decides what follows the average: " / 5" for csat, " / 10" for nps, nothing for open. The
    // NPS tile shows even for "idea", without decimals: 12.4 gives "12".
    const struct {
        const char *name;
        SurveyResults results;
        const char *type;
        QList<Tile> tiles;
    } cases[] = {
        {"nothing", {}, "csat", {}},
        {"no responses", {0, std::nullopt, std::nullopt, {}, {}}, "csat", {{"Responses", "0", {}}}},
        {"a count is never grouped", {1234, std::nullopt, std::nullopt, {}, {}}, "nps",
            {{"Responses", "1234", {}}}},
        {"nps", {std::nullopt, 42.0, std::nullopt, {}, {}}, "idea", {{"NPS", "42", npsHelp}}},
        {"nps at the bottom", {std::nullopt, -100.0, std::nullopt, {}, {}}, "nps",
            {{"NPS", "-100", npsHelp}}},
        {"csat average", {std::nullopt, std::nullopt, 4.3, {}, {}}, "csat",
            {{"Average", "4.3 / 5", {}}}},
        {"nps average", {std::nullopt, std::nullopt, 8.0, {}, {}}, "nps",
            {{"Average", "8.0 / 10", {}}}},
        {"open average", {std::nullopt, std::nullopt, 3.0, {}, {}}, "open",
            {{"Average", "3.0", {}}}},
        {"all three in order", {7, 12.4, 4.0, {}, {}}, "csat",
            {{"Responses", "7", {}}, {"NPS", "12", npsHelp}, {"Average", "4.0 / 5", {}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Stat> stats = surveyStats(c.results, QString::fromUtf8(c.type), english);
        // Stops the test on a different count, since the loop indexes both lists by the same
        // position.
        ASSERT_EQ(stats.size(), c.tiles.size());
        for (qsizetype i = 0; i < stats.size(); ++i) {
            EXPECT_EQ(stats.at(i).label, c.tiles.at(i).label);
            EXPECT_EQ(stats.at(i).value, c.tiles.at(i).value);
            EXPECT_EQ(stats.at(i).help, c.tiles.at(i).help);
            EXPECT_FALSE(stats.at(i).delta);
            EXPECT_FALSE(stats.at(i).improved);
        }
    }
    // Every tile is a new figure each time.
    const SurveyResults one{1, std::nullopt, std::nullopt, {}, {}};
    // Two calls with equal results give different ids, so tiles can be compared only by their
    // other fields, as above.
    EXPECT_NE(
        surveyStats(one, "csat", english).first().id, surveyStats(one, "csat", english).first().id);
    // One fraction digit, however many the figure has (the locale's number format rounds).
    const QString rounded
        = surveyStats({std::nullopt, std::nullopt, 4.25, {}, {}}, "csat", english).first().value;
    // 4.25 lies exactly halfway between the two, so either direction of rounding is accepted.
    EXPECT_TRUE(rounded == u"4.2 / 5" || rounded == u"4.3 / 5") << rounded.toStdString();
    // The locale writes the fraction.
    const QLocale german(QLocale::German, QLocale::Germany);
    // Only the number follows the locale, 4.5 becoming "4,5"; the " / 5" after it stays the same.
    EXPECT_EQ(surveyStats({std::nullopt, std::nullopt, 4.5, {}, {}}, "csat", german).first().value,
        QStringLiteral("4,5 / 5"));
}

} // namespace vocabulary_test
} // namespace tolvane
