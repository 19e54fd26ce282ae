/*
 * Checks the rules behind the survey editor and the survey pages as plain functions, without
 * widgets or a service. They cover the way from typed text to the request body, from a loaded
 * survey back into the form, and the texts, link and bars derived from a survey and its results.
 * Most tests are tables of named cases, and SCOPED_TRACE adds the name to a failure.
 */
#include "app/board/form_rules.h"
#include "app/board/survey_rules.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace tolvane {
namespace survey_rules_test {

// The smallest input that can be saved; type and optional fields keep their defaults, and the
// bodies expected further down show that the type starts as "csat".
SurveyInput input(const QString &name, const QString &question)
{
    SurveyInput in;
    in.name = name;
    in.question = question;
    return in;
}

// Varies the three values the subtitle is made of. Id, name, status and date are filler.
SurveyRow row(const QString &type, qint64 questionCount, const QString &pattern)
{
    return SurveyRow{AnyID{QStringLiteral("1")}, QStringLiteral("Survey"), type,
        QStringLiteral("draft"), pattern, QStringLiteral("2026-03-01T10:00:00Z"), questionCount};
}

// Name and question must each hold something besides spaces. Tabs, no-break and em spaces count as
// spaces, but a line break does not, so a name of "\n" can be saved.
TEST(SurveyRules, SaveNeedsANameAndAQuestionBesideSpaces)
{
    struct Case {
        const char *name;
        QString surveyName;
        QString question;
        bool canSave;
    } cases[] = {
        {"BothWritten", "After a resolved ticket", "How did we do?", true},
        {"NoName", "", "How did we do?", false},
        {"NoQuestion", "Rating", "", false},
        {"NameOfSpaces", "   ", "How did we do?", false},
        {"QuestionOfTabsAndNoBreakSpaces", "Rating", "\t\u00A0\u2003", false},
        {"ALineBreakCountsAsText", "\n", "How?", true},
        {"SpacesAroundAreFine", "  Rating  ", " How? ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SurveyRules::canSave(input(c.surveyName, c.question)), c.canSave);
    }
}

// The text is split at commas, each piece is trimmed and empty pieces are dropped. " Red ,,
// Green,\tBlue , " gives five pieces, of which the second and last come out empty, leaving Red,
// Green and Blue. Since this runs while somebody types, a trailing comma must not add an empty
// option.
TEST(SurveyRules, OptionsParseOnEveryEdit)
{
    struct Case {
        const char *name;
        QString typed;
        QStringList options;
    } cases[] = {
        {"ThreeWordsWithAnEmptyPieceSpacesAndATrailingComma", " Red ,, Green,\tBlue , ",
            {"Red", "Green", "Blue"}},
        {"ATrailingCommaWhileTyping", "Red,", {"Red"}},
        {"TheNextOptionStarted", "Red, B", {"Red", "B"}},
        {"NothingLeftIsAnEmptyList", " , ,", {}},
        {"Empty", "", {}},
        {"SpacesInsideAnOptionStay", "Dark  roast", {"Dark  roast"}},
        {"LineBreaksAreNotTrimmed", "Red\n", {"Red\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SurveyRules::parseOptions(c.typed), c.options);
    }
    // The way back joins with a comma and a space, which parseOptions reads as the same list. No
    // options and an empty list both give an empty text, so the difference between them is lost in
    // the field.
    EXPECT_EQ(SurveyRules::optionsText(QStringList{"Red", "Green", "Blue"}), "Red, Green, Blue");
    EXPECT_EQ(SurveyRules::optionsText(std::nullopt), "");
    EXPECT_EQ(SurveyRules::optionsText(QStringList{}), "");
}

// An unset field is missing from the body, while one set to an empty or false-looking value is
// sent: a follow-up of one space and an empty option list both appear.
TEST(SurveyRules, OptionalFieldsLeftOutOfTheBodyUnlessSet)
{
    // Compact text with sorted keys, so the whole body can be compared as one string and an
    // unexpected extra key fails the case.
    const auto body = [](const SurveyInput &in) {
        return QString::fromUtf8(QJsonDocument(surveyBody(in)).toJson(QJsonDocument::Compact));
    };
    SurveyQuestion choice{QStringLiteral("Colour?"), QStringLiteral("choice"),
        QStringList{QStringLiteral("Red")}, std::nullopt};
    // Empty but set: the prompt and the option list must reach the body as "" and [] instead of
    // being dropped.
    SurveyQuestion emptyOptions{QStringLiteral(""), QStringLiteral("choice"), QStringList{}, true};
    struct Case {
        const char *name;
        std::optional<QString> followUp;
        std::optional<QString> pattern;
        QList<SurveyQuestion> questions;
        QString body;
    } cases[] = {
        {"NothingOptional", std::nullopt, std::nullopt, {},
            R"({"name":" N ","question":"Q","type":"csat"})"},
        {"ASpaceIsAFollowUp", " ", std::nullopt, {},
            R"({"followUp":" ","name":" N ","question":"Q","type":"csat"})"},
        {"APattern", std::nullopt, "/pricing*", {},
            R"({"name":" N ","question":"Q","type":"csat","urlPattern":"/pricing*"})"},
        {"QuestionsInOrderOptionsOnlyWhenSet", std::nullopt, std::nullopt,
            {choice, SurveyQuestion{"Why?", "text", std::nullopt, std::nullopt}},
            R"({"name":" N ","question":"Q","questions":[{"kind":"choice","options":["Red"],)"
            R"("prompt":"Colour?"},{"kind":"text","prompt":"Why?"}],"type":"csat"})"},
        {"AnEmptyOptionListAndRequiredAreSent", std::nullopt, std::nullopt, {emptyOptions},
            R"({"name":" N ","question":"Q","questions":[{"kind":"choice","options":[],)"
            R"("prompt":"","required":true}],"type":"csat"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The spaces around the name come through in every expected body; canSave looks past them,
        // but building the body does not trim.
        SurveyInput in = input(QStringLiteral(" N "), QStringLiteral("Q"));
        in.followUp = c.followUp;
        in.urlPattern = c.pattern;
        in.questions = c.questions;
        EXPECT_EQ(body(in), c.body);
    }
    // An edit that leaves a field empty stores none; anything else is kept as typed.
    EXPECT_EQ(FormRules::optionalEdit(QString()), std::nullopt);
    EXPECT_EQ(FormRules::optionalEdit(QStringLiteral(" ")), QStringLiteral(" "));
}

// An empty page pattern becomes none, whereas an empty follow-up is kept as it is. The two fields
// look alike but must not share one conversion.
TEST(SurveyRules, ALoadedSurveyFillsTheForm)
{
    SurveyFull survey;
    survey.id = AnyID{QStringLiteral("7")};
    survey.name = QStringLiteral("NPS");
    survey.type = QStringLiteral("nps");
    survey.question = QStringLiteral("Recommend us?");
    survey.urlPattern = QString();
    survey.followUp = QString();
    SurveyInput filled = SurveyRules::inputFrom(survey);
    EXPECT_EQ(filled.urlPattern, std::nullopt); // empty: every page
    EXPECT_EQ(filled.followUp, QString());      // an empty follow-up stays empty, not none
    EXPECT_TRUE(filled.questions.isEmpty());
    // The same survey with the fields turned round: a pattern that is set, no follow-up, and one
    // extra question.
    survey.urlPattern = QStringLiteral("/pricing*");
    survey.followUp.reset();
    survey.questions = QList<SurveyQuestion>{{"A", "rating", std::nullopt, false}};
    filled = SurveyRules::inputFrom(survey);
    EXPECT_EQ(filled.urlPattern, QStringLiteral("/pricing*"));
    EXPECT_EQ(filled.followUp, std::nullopt);
    ASSERT_EQ(filled.questions.size(), 1);
    // False differs from unset here, so the value can be sent back as it came.
    EXPECT_EQ(filled.questions.first().required, false); // kept, never set by the editor
}

// The count covers the extra questions alone, so the main one is added: 2 reads "3 questions".
// Zero or less means the survey runs in the widget. Known types are matched in lower case, so
// "NPS" is treated as unknown and shown in capitals without its range.
TEST(SurveyRules, RowSubtitle)
{
    struct Case {
        const char *name;
        SurveyRow survey;
        QString subtitle;
    } cases[] = {
        {"WidgetSurveyOnEveryPage", row("csat", 0, ""), "CSAT, 1 to 5 · in the widget · all pages"},
        {"TwoExtraQuestionsAreThree", row("nps", 2, "/pricing*"),
            "NPS, 0 to 10 · 3 questions · /pricing*"},
        {"ANegativeCountIsTheWidget", row("idea", -1, ""), "Idea · in the widget · all pages"},
        {"OneExtraQuestion", row("open", 1, "/a b"), "Open question · 2 questions · /a b"},
        {"AnUnknownTypeInCapitals", row("poll", 0, ""), "POLL · in the widget · all pages"},
        {"UpperCaseIsNotAKnownType", row("NPS", 0, ""), "NPS · in the widget · all pages"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SurveyRules::rowSubtitle(c.survey), c.subtitle);
    }
}

// The main question is number 1 and extra questions count on from 2. A follow-up sits between them
// with an arrow instead of a number, so it does not shift the numbering. The kind is matched in
// any case, and options are listed just when there are some.
TEST(SurveyRules, QuestionRows)
{
    SurveyFull survey;
    survey.type = QStringLiteral("csat");
    survey.question = QStringLiteral("How did we do?");
    // Joins each row's three parts with a bar, so a failure prints whole rows.
    const auto shown = [](const SurveyFull &s) {
        QStringList out;
        for (const SurveyRules::QuestionRow &r : SurveyRules::questionRows(s))
            out.append(r.marker + u'|' + r.text + u'|' + r.detail);
        return out;
    };
    struct Case {
        const char *name;
        std::optional<QString> followUp;
        std::optional<QList<SurveyQuestion>> questions;
        QStringList rows;
    } cases[] = {
        {"OnlyTheMainQuestion", std::nullopt, std::nullopt, {"1.|How did we do?|CSAT, 1 to 5"}},
        {"AnEmptyFollowUpHasNoRow", QString(), QList<SurveyQuestion>{},
            {"1.|How did we do?|CSAT, 1 to 5"}},
        {"FollowUpThenExtraQuestionsFromTwo", QStringLiteral("Why?"),
            QList<SurveyQuestion>{{"Colour?", "choice", QStringList{"Red", "Blue"}, true},
                {"Anything else?", "free text", std::nullopt, std::nullopt}},
            {"1.|How did we do?|CSAT, 1 to 5", "↳|Why?|Follow-up", "2.|Colour?|Choice: Red, Blue",
                "3.|Anything else?|Free Text"}},
        {"AChoiceWithoutOptionsReadsChoice", std::nullopt,
            QList<SurveyQuestion>{{"A", "choice", QStringList{}, std::nullopt},
                {"B", "CHOICE", std::nullopt, std::nullopt}},
            {"1.|How did we do?|CSAT, 1 to 5", "2.|A|Choice", "3.|B|Choice"}},
    };
    for (const Case &c : cases) {
        // One survey object serves all cases, so both fields are set each time; otherwise a
        // follow-up from an earlier case would stay.
        SCOPED_TRACE(c.name);
        survey.followUp = c.followUp;
        survey.questions = c.questions;
        EXPECT_EQ(shown(survey), c.rows);
    }
}

// The id may hold any characters but must remain a single path segment. In "a/b?c#d" the slash,
// question mark and hash are encoded, so none of them starts a new segment, a query or a fragment.
// An id of ".." would be read as a step up, and an empty one names no form, so neither gets a
// link.
TEST(SurveyRules, TheFormLinkEncodesTheIdAsOneSegment)
{
    struct Case {
        const char *name;
        QString id;
        qint64 questionCount;
        std::optional<QString> link;
    } cases[] = {
        {"AWidgetSurveyHasNoForm", "17", 0, std::nullopt},
        {"AForm", "17", 1, "https://tolvane.app/s/17"},
        {"SlashQuestionMarkAndHashStayInTheSegment", "a/b?c#d", 2,
            "https://tolvane.app/s/a%2Fb%3Fc%23d"},
        {"APercentIsEncodedToo", "50%", 1, "https://tolvane.app/s/50%25"},
        {"DotsCannotClimb", "..", 1, std::nullopt},
        {"AnEmptyIdHasNoPage", "", 1, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QUrl> link = SurveyRules::formLink(AnyID{c.id}, c.questionCount);
        // Stops the test here if just one side has a link, so the comparisons below do not read an
        // empty value.
        ASSERT_EQ(link.has_value(), c.link.has_value());
        if (link) {
            EXPECT_EQ(link->toString(QUrl::FullyEncoded), *c.link);
            // Decoding has to give back the exact id; together with the encoded form this rules
            // out encoding twice.
            EXPECT_EQ(link->path(QUrl::FullyDecoded), QStringLiteral("/s/") + c.id);
            EXPECT_FALSE(link->hasQuery());
            EXPECT_FALSE(link->hasFragment());
        }
    }
}

// A count, where there is one, decides alone: 0 with a score of 30 shows nothing, and so does -2
// with an average. Without a count, an average is enough to show that somebody answered.
TEST(SurveyRules, ResultsShowFiguresOnlyWhenSomebodyAnswered)
{
    const auto results = [](std::optional<qint64> responses, std::optional<double> nps,
                             std::optional<double> average) {
        SurveyResults r;
        r.responses = responses;
        r.nps = nps;
        r.average = average;
        return r;
    };
    struct Case {
        const char *name;
        std::optional<SurveyResults> results;
        bool shows;
    } cases[] = {
        {"NotLoaded", std::nullopt, false},
        {"Empty", SurveyResults{}, false},
        {"NoResponsesWithAScore", results(0, 30, std::nullopt), false},
        {"ANegativeCount", results(-2, std::nullopt, 4), false},
        {"OneResponse", results(1, std::nullopt, std::nullopt), true},
        {"NoCountButAnAverage", results(std::nullopt, std::nullopt, 4.2), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SurveyRules::showsFigures(c.results), c.shows);
    }
}

// The scale is the largest count but at least 1, so an empty or all-zero list does not divide by
// zero. With counts 2, 0 and 8 the scale is 8 and the bars fill 0.25, 0 and 1. A negative count is
// held at 0.
TEST(SurveyRules, DistributionBarsFillByTheLargestCount)
{
    using Entry = SurveyResults::Entry;
    struct Case {
        const char *name;
        QList<Entry> rows;
        qint64 scale;
        QList<qreal> fractions;
    } cases[] = {
        {"QuarterNothingWhole", {{"1", 2}, {"2", 0}, {"5", 8}}, 8, {0.25, 0, 1}},
        {"AllZeroScaleOne", {{"1", 0}, {"2", 0}}, 1, {0, 0}},
        {"NoRows", {}, 1, {}},
        {"ANegativeCountFillsNothing", {{"a", -3}, {"b", 3}}, 3, {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 scale = SurveyRules::distributionScale(c.rows);
        EXPECT_EQ(scale, c.scale);
        QList<qreal> fractions;
        for (const Entry &e : c.rows)
            fractions.append(SurveyRules::barFraction(e.count, scale));
        // The fractions can be compared exactly, because 0, 0.25 and 1 have exact binary forms.
        EXPECT_EQ(fractions, c.fractions);
    }
}

} // namespace survey_rules_test
} // namespace tolvane
