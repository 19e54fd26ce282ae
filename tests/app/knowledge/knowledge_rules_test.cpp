/*
 * Checks the rules behind the knowledge screens as plain functions, with no service, store or
 * widget. Most tests walk a table of inputs and expected results. For the grouping tests,
 * summary() builds the articles, names() stands in for the store's category lookup and shown()
 * flattens the groups into strings, so that one comparison covers the names, the order of the
 * groups and the order of the articles in them.
 */
#include "app/knowledge/knowledge_rules.h"
#include "tests/support/failure_kinds.h"

#include <QtCore/QMap>

#include <gtest/gtest.h>

namespace tolvane {
namespace knowledge_rules_test {

using KnowledgeRules::Group;

KbArticleSummary summary(qint64 id, const QString &title, std::optional<qint64> category = {},
    std::optional<QString> preview = {})
{
    KbArticleSummary article;
    article.id = id;
    article.title = title;
    article.categoryId = category;
    article.bodyPreview = preview;
    return article;
}

// Category ids to names, as the store's categoryName answers: an unknown id has no name.
KnowledgeRules::CategoryName names(QMap<qint64, QString> table)
{
    // The table is captured by value because callers pass temporaries, and the function returned
    // must outlive them. The contains() check matters: value() alone would give an unknown id an
    // empty name instead of none.
    return [table](std::optional<qint64> id) -> std::optional<QString> {
        if (!id || !table.contains(*id))
            return std::nullopt;
        return table.value(*id);
    };
}

// Each group as "NAME: id id".
QStringList shown(const QList<Group> &groups)
{
    QStringList out;
    for (const Group &group : groups) {
        QStringList ids;
        for (const KbArticleSummary &article : group.articles)
            ids.append(QString::number(article.id));
        out.append(group.name + u':' + u' ' + ids.join(u' '));
    }
    return out;
}

// Groups are made by name, not by category id, and sorted by character code: "Uncategorised" comes
// before "returns" because U (0x55) is below r (0x72). Within a group the articles keep the order
// given, so 5, 6 and 7 stay in that order although their categories are 2, 1 and 2.
TEST(KnowledgeRules, FilingUnderCategoryNames)
{
    // The same word in two spellings, four code units against five, which QString's == holds to be
    // different. The rules must still file them together, under the spelling met first.
    const QString nfc = QStringLiteral("Caf\u00E9");
    const QString nfd = QStringLiteral("Cafe\u0301");
    struct Case {
        const char *name;
        QMap<qint64, QString> categories;
        QList<KbArticleSummary> articles;
        QStringList groups;
    } cases[] = {
        {"CapitalsSortBeforeLowerCaseAndUncategorisedSortsByItsText",
            {{1, "Billing"}, {2, "Orders"}, {3, "returns"}},
            {summary(1, "a", 3), summary(2, "b", 2), summary(3, "c"), summary(4, "d", 1)},
            {"Billing: 4", "Orders: 2", "Uncategorised: 3", "returns: 1"}},
        {"AnUnknownIdAndNoIdAreUncategorised", {{1, "Billing"}},
            {summary(1, "a", 9), summary(2, "b"), summary(3, "c", 1)},
            {"Billing: 3", "Uncategorised: 1 2"}},
        {"TwoCategoriesOfOneNameMakeOneGroupInStoreOrder", {{1, "Help"}, {2, "Help"}},
            {summary(5, "a", 2), summary(6, "b", 1), summary(7, "c", 2)}, {"Help: 5 6 7"}},
        {"CanonicallyEqualNamesMakeOneGroupNamedAsFirstFiled", {{1, nfd}, {2, nfc}},
            {summary(1, "a", 1), summary(2, "b", 2)}, {nfd + ": 1 2"}},
        {"CaseMattersForTheName", {{1, "billing"}, {2, "Billing"}},
            {summary(1, "a", 1), summary(2, "b", 2)}, {"Billing: 2", "billing: 1"}},
        {"ACategoryNamedUncategorisedSharesTheGroup", {{1, "Uncategorised"}},
            {summary(1, "a", 1), summary(2, "b")}, {"Uncategorised: 1 2"}},
        {"CategoriesWithoutArticlesMakeNoGroup", {{1, "Empty"}, {2, "Used"}}, {summary(1, "a", 2)},
            {"Used: 1"}},
        {"NoArticlesNoGroups", {{1, "Empty"}}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(KnowledgeRules::groups(
                      c.articles, names(c.categories), QString(), QStringLiteral("Uncategorised"))),
            c.groups);
    }
}

// The query is taken literally apart from case. A single space finds articles 1, 3 and 4, whose
// titles contain one, but not "RETURNS"; two spaces find only 3, through its preview. " returns"
// finds nothing because no title or preview has a space before that word, and "cafe" does not
// match an accented e.
TEST(KnowledgeRules, SearchKeepsTitlesOrPreviewsHoldingTheQuery)
{
    const QList<KbArticleSummary> articles{summary(1, "Where is my order?", {}, "Tracking links"),
        summary(2, "RETURNS", {}, std::nullopt), summary(3, "Gift cards", {}, "Spend them  twice"),
        summary(4, "Caf\u00E9 menu", {}, "")};
    struct Case {
        const char *name;
        QString query;
        QList<qint64> kept;
    } cases[] = {
        {"EmptyKeepsAll", "", {1, 2, 3, 4}},
        {"CaseIgnoredBothWays", "returns", {2}},
        {"CapitalsFindLowerCase", "ORDER", {1}},
        {"AWordOnlyInThePreview", "tracking", {1}},
        {"SpacesAreARealSearch", " ", {1, 3, 4}},
        {"TwoSpacesOnlyWhereTwoSpacesAre", "  ", {3}},
        {"NotTrimmed", " returns", {}},
        {"NoDiacriticFolding", "cafe", {}},
        {"NothingMatches", "zebra", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<qint64> kept;
        // No article here has a category, so all that are kept fall into one group and their ids
        // come out in the order of the list.
        for (const Group &group :
            KnowledgeRules::groups(articles, names({}), c.query, QStringLiteral("Uncategorised"))) {
            for (const KbArticleSummary &article : group.articles)
                kept.append(article.id);
        }
        EXPECT_EQ(kept, c.kept);
    }
}

// A missing status, another case or a trailing space all count as not published.
TEST(KnowledgeRules, OnlyExactlyPublishedIsPublished)
{
    EXPECT_TRUE(KnowledgeRules::isPublished(QStringLiteral("published")));
    for (const std::optional<QString> &status : {std::optional<QString>(),
             std::optional<QString>("draft"), std::optional<QString>("Published"),
             std::optional<QString>("published "), std::optional<QString>("")})
        EXPECT_FALSE(KnowledgeRules::isPublished(status))
            << status.value_or("(none)").toStdString();
}

// A space is put between body and snippet unless the body is empty or ends in a line feed, or the
// snippet begins on a new line. A space already at the end does not count: "See " plus the link
// gives two spaces.
TEST(KnowledgeRules, SnippetsGoAtTheEndWithOneSpaceWhenNeeded)
{
    const auto &snippets = KnowledgeRules::snippets();
    // An assertion that stops the test, since the cases below index the snippets from 0 to 5.
    ASSERT_EQ(snippets.size(), 6u);
    const auto text = [&](int index) { return QString::fromUtf8(snippets.at(index).text); };
    struct Case {
        const char *name;
        QString body;
        int snippet;
        QString result;
    } cases[] = {
        {"BoldOnEmpty", "", 1, "**bold text**"},
        {"BoldAfterALetter", "Hello", 1, "Hello **bold text**"},
        {"BoldAfterALineFeed", "Hello\n", 1, "Hello\n**bold text**"},
        {"HeadingAfterALetterNeedsNoSpace", "Hello", 0, "Hello\n## Heading\n"},
        {"BulletsAfterALetter", "Hi", 3, "Hi\n- First point\n- Second point\n"},
        {"NumbersAfterALetter", "Hi", 4, "Hi\n1. First step\n2. Second step\n"},
        {"LinkAfterASpace", "See ", 5, "See  [link text](https://)"},
        {"ItalicTwiceOnEmpty", "*italic text*", 2, "*italic text* *italic text*"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KnowledgeRules::appendSnippet(c.body, text(c.snippet)), c.result);
    }
    const QStringList labels{"Heading", "Bold", "Italic", "Bulleted list", "Numbered list", "Link"};
    // The cases above pick snippets by position, so the order of the labels is checked as well.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(QString::fromLatin1(snippets.at(i).label), labels.at(i));
}

// White space around a title or body does no harm, but either one made of nothing else blocks
// saving. Being busy blocks it even when both are filled.
TEST(KnowledgeRules, SavingNeedsATitleAndABodyBeyondWhiteSpace)
{
    struct Case {
        QString title;
        QString body;
        bool busy;
        bool allowed;
    } cases[] = {
        {"Title", "Body", false, true},
        {"  Title  ", "\nBody\n", false, true},
        {"Title", "Body", true, false},
        {" \n\t", "Body", false, false},
        {"Title", "  \n ", false, false},
        {"", "", false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KnowledgeRules::canSave(c.title, c.body, c.busy), c.allowed)
            << c.title.toStdString() << "|" << c.body.toStdString() << "|" << c.busy;
}

// The stores keep the failure's kind; the screens word each kind.
TEST(KnowledgeRules, EachKindOfFailureReadsAsItsText)
{
    for (const test::FailureKind &kind : test::failureKinds()) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(KnowledgeRules::failureText(kind.error), kind.text);
    }
    // No failure gives no text at all, rather than an empty one.
    EXPECT_EQ(KnowledgeRules::failureText(std::nullopt), std::nullopt);
}

} // namespace knowledge_rules_test
} // namespace tolvane
