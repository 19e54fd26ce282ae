/*
 * Runs two tables of Markdown samples through MarkdownBlock: parse must give an exact list of
 * blocks, plainPreview exactly one flattened line. Each table row reaches its TEST_P body through
 * GetParam and becomes a test of its own, labelled by the row's name. Small builder functions
 * write the expected blocks, and PrintTo prints the actual ones in nearly the same notation, so a
 * failure can be compared with the table by eye. PrintTo has to stay in the namespace of
 * MarkdownBlock, where GoogleTest's argument-dependent lookup finds it.
 */
#include "core/markdown/markdown_block.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tolvane {

// Readable failures: one line per block.
void PrintTo(const MarkdownBlock &block, std::ostream *out)
{
    // The lambda is instantiated once per alternative, and if constexpr drops the branches that
    // don't fit, so b.level is compiled for Heading alone. An alternative added later lands in the
    // last branch: it must have a text member to compile, and it prints as a paragraph until it is
    // named there.
    std::visit(
        [out](const auto &b) {
            using B = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<B, MarkdownBlock::Heading>)
                *out << "heading(" << b.level << ", \"" << b.text.toStdString() << "\")";
            else if constexpr (std::is_same_v<B, MarkdownBlock::Numbered>)
                *out << "numbered(" << b.number << ", \"" << b.text.toStdString() << "\")";
            else if constexpr (std::is_same_v<B, MarkdownBlock::Table>) {
                *out << "table([" << b.header.join(u',').toStdString() << "]";
                // Rows print at their own width, unpadded: header a, b with the row 1, empty, 3
                // gives table([a,b] [1,,3]).
                for (const QStringList &row : b.rows)
                    *out << " [" << row.join(u',').toStdString() << "]";
                *out << ")";
            } else if constexpr (std::is_same_v<B, MarkdownBlock::Rule>)
                *out << "rule";
            else {
                const char *name = std::is_same_v<B, MarkdownBlock::Bullet> ? "bullet"
                    : std::is_same_v<B, MarkdownBlock::Quote>               ? "quote"
                    : std::is_same_v<B, MarkdownBlock::Code>                ? "code"
                                                                            : "paragraph";
                *out << name << "(\"" << b.text.toStdString() << "\")";
            }
        },
        block.value);
}

namespace markdown_block_test {

using Blocks = QList<MarkdownBlock>;

MarkdownBlock heading(int level, const char *text)
{
    return {MarkdownBlock::Heading{level, QString::fromUtf8(text)}};
}
MarkdownBlock bullet(const char *text)
{
    return {MarkdownBlock::Bullet{QString::fromUtf8(text)}};
}
MarkdownBlock numbered(int n, const char *text)
{
    return {MarkdownBlock::Numbered{n, QString::fromUtf8(text)}};
}
MarkdownBlock quote(const char *text)
{
    return {MarkdownBlock::Quote{QString::fromUtf8(text)}};
}
MarkdownBlock code(const char *text)
{
    return {MarkdownBlock::Code{QString::fromUtf8(text)}};
}
MarkdownBlock para(const char *text)
{
    return {MarkdownBlock::Paragraph{QString::fromUtf8(text)}};
}
MarkdownBlock rule()
{
    return {MarkdownBlock::Rule{}};
}
MarkdownBlock table(QStringList header, QList<QStringList> rows)
{
    return {MarkdownBlock::Table{std::move(header), std::move(rows)}};
}

// The name ends up in the test's name, so it must be unique in its table and hold only ASCII
// letters, digits and underscores.
struct ParseCase {
    const char *name;
    const char *input;
    Blocks expected;
};

// GoogleTest prints a parameter with this operator; without one it would dump the struct's raw
// bytes.
std::ostream &operator<<(std::ostream &out, const ParseCase &c)
{
    return out << c.name;
}

class ParseRules : public ::testing::TestWithParam<ParseCase> { };

TEST_P(ParseRules, GivesTheBlocks)
{
    EXPECT_EQ(MarkdownBlock::parse(QString::fromUtf8(GetParam().input)), GetParam().expected);
}

// A marker takes exactly one space with it, so "-   word" keeps two in its text. List numbers are
// read up to three digits: "007." gives 7, while "1234." stays a paragraph. Paragraph lines are
// trimmed and joined by one space; fenced lines keep their spaces. A table needs a separator row
// with a dash in each cell, and an empty inner cell survives: "|1||3" gives three cells.
const ParseCase parseCases[] = {
    {"Empty", "", {}},
    {"BlankLines", "\n  \n\t\n", {}},
    {"TwoLinesOneParagraph", "one\n  two  ", {para("one two")}},
    {"BlankLineSplitsParagraphs", "one\n\ntwo", {para("one"), para("two")}},
    {"CrLfLineEnds", "one\r\ntwo\r\n\r\nthree", {para("one two"), para("three")}},
    {"LoneCarriageReturnStaysInText", "one\rtwo", {para("one\rtwo")}},
    // headings
    {"Headings", "# One\n###### Six", {heading(1, "One"), heading(6, "Six")}},
    {"HashWithoutSpace", "#word", {para("#word")}},
    {"HashAlone", "#", {para("#")}},
    {"SevenHashes", "####### word", {para("####### word")}},
    {"ExtraSpaceStaysInHeading", "##  word", {heading(2, " word")}},
    {"IndentedHeading", "   # Title", {heading(1, "Title")}},
    // rules
    {"Rules", "---\n***", {rule(), rule()}},
    {"FourDashes", "----", {para("----")}},
    {"ThreeUnderscores", "___", {para("___")}},
    {"SpacedDashesAreABullet", "- - -", {bullet("- -")}},
    // lists and quotes
    {"Bullets", "- one\n* two", {bullet("one"), bullet("two")}},
    {"DashWithoutSpace", "-word", {para("-word")}},
    {"QuoteWithoutSpace", ">word", {para(">word")}},
    {"DashWithThreeSpaces", "-   word", {bullet("  word")}},
    {"PlusIsNoBullet", "+ word", {para("+ word")}},
    {"Numbered", "12. word\n007. agent", {numbered(12, "word"), numbered(7, "agent")}},
    {"FourDigits", "1234. word", {para("1234. word")}},
    {"ParenthesisNumber", "1) word", {para("1) word")}},
    {"NumberWithoutSpace", "1.word", {para("1.word")}},
    {"OtherScriptDigits", "\u0661. word", {para("\u0661. word")}},
    {"Quote", "> said", {quote("said")}},
    // a paragraph ends without a blank line before any other block
    {"ParagraphThenHeading", "text\n# H", {para("text"), heading(1, "H")}},
    {"ParagraphThenRule", "text\n---", {para("text"), rule()}},
    {"ParagraphThenItems", "text\n- b\ntext\n1. n\ntext\n> q",
        {para("text"), bullet("b"), para("text"), numbered(1, "n"), para("text"), quote("q")}},
    {"ParagraphThenTableRow", "text\n| a |", {para("text"), para("| a |")}},
    // code fences
    {"Fence", "```swift\n  let a = 1  \n\n# not a heading\n```",
        {code("  let a = 1  \n\n# not a heading")}},
    {"UnclosedFence", "```\nline", {code("line")}},
    {"FenceEndsParagraph", "text\n```\ncode\n```\nafter",
        {para("text"), code("code"), para("after")}},
    {"EmptyFence", "```\n```", {code("")}},
    // tables
    {"Table", "| a | b |\n|---|:--:|\n| 1 | 2 |", {table({"a", "b"}, {{"1", "2"}})}},
    {"TableWithoutOuterPipes", "|a|b\n|-|-\n|1||3", {table({"a", "b"}, {{"1", "", "3"}})}},
    {"RowsKeepTheirWidth", "|a|b|\n|-|-|\n|1|\n|1|2|3|",
        {table({"a", "b"}, {{"1"}, {"1", "2", "3"}})}},
    {"NoSeparatorRow", "| a | b |\n| 1 | 2 |\n| 3 | 4 |", {para("| a | b | | 1 | 2 | | 3 | 4 |")}},
    {"SinglePipeLine", "| a |", {para("| a |")}},
    {"ColonOnlySeparatorCell", "|a|b|\n|:-|:|", {para("|a|b| |:-|:|")}},
    {"EmptySeparatorCell", "|a|b|\n|-||", {para("|a|b| |-||")}},
    {"TableEndsAtOtherLine", "|a|\n|-|\ntext", {table({"a"}, {}), para("text")}},
};

// The name generator must return a std::string; the row named Empty runs as
// Markdown/ParseRules.GivesTheBlocks/Empty.
INSTANTIATE_TEST_SUITE_P(Markdown, ParseRules, ::testing::ValuesIn(parseCases),
    [](const auto &c) { return std::string(c.param.name); });

struct PreviewCase {
    const char *name;
    const char *input;
    const char *expected;
};

std::ostream &operator<<(std::ostream &out, const PreviewCase &c)
{
    return out << c.name;
}

class PreviewRules : public ::testing::TestWithParam<PreviewCase> { };

TEST_P(PreviewRules, GivesOneLine)
{
    EXPECT_EQ(MarkdownBlock::plainPreview(QString::fromUtf8(GetParam().input)),
        QString::fromUtf8(GetParam().expected));
}

const PreviewCase previewCases[] = {
    {"HeadingBulletBoldLink", "# Title\n\n- **bold** and [a link](https://x.test/a)",
        "Title bold and a link"},
    {"UnderscoresInIdentifiers", "call snake_case_name", "call snakecasename"},
    {"Image", "![alt text](pic.png)", "!alt text"},
    {"FenceKeepsLanguage", "```swift\nlet x = `y`\n```", "swift let x = y"},
    {"RuleStays", "---", "---"},
    {"NumberedAndQuote", "1. first\n2) second\n>quoted\n> spaced", "first second quoted spaced"},
    {"IndentedMarkers", "   * star\n\t+ plus", "star plus"},
    {"AllLineBreaks", "a\rb\u2028c\u2029d\u0085e\vf\fg", "a b c d e f g"},
    {"Empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Markdown, PreviewRules, ::testing::ValuesIn(previewCases),
    [](const auto &c) { return std::string(c.param.name); });

} // namespace markdown_block_test
} // namespace tolvane
