#include "app/markdown/inline_markdown.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace inline_markdown_test {

// Runs written compactly: plain runs as they are, styled ones as "{flags|text}" with b strong,
// i emphasis, c code and "@destination" for a link.
QString describe(const QList<InlineRun> &runs)
{
    QString out;
    for (const InlineRun &run : runs) {
        QString flags;
        if (run.strong)
            flags += u'b';
        if (run.emphasis)
            flags += u'i';
        if (run.code)
            flags += u'c';
        if (run.link)
            flags += u'@' + *run.link;
        out += flags.isEmpty() ? run.text : u'{' + flags + u'|' + run.text + u'}';
    }
    return out;
}

struct InlineCase {
    const char *source;
    const char *runs;
};

TEST(InlineMarkdown, ReadsTheFourConstructsAndLeavesEverythingElseAsTyped)
{
    const InlineCase cases[] = {
        {"plain text", "plain text"},
        {"**bold** and *it*", "{b|bold} and {i|it}"},
        {"__bold__ and _it_", "{b|bold} and {i|it}"},
        {"***both***", "{bi|both}"},
        // nested emphasis, both ways round
        {"*outer **inner** outer*", "{i|outer }{bi|inner}{i| outer}"},
        {"**a *b* c**", "{b|a }{bi|b}{b| c}"},
        // unclosed and unmatched delimiters stay text
        {"**unclosed", "**unclosed"},
        {"*a **b*", "*a *{i|b}"},
        {"2 * 3 * 4", "2 * 3 * 4"},
        {"snake_case_name", "snake_case_name"},
        {"****", "****"},
        // code spans: literal inside, longer fences hold shorter ones, unclosed stays text
        {"`code *not* [x](https://a.test)`", "{c|code *not* [x](https://a.test)}"},
        {"``a ` b``", "{c|a ` b}"},
        {"`unclosed", "`unclosed"},
        {"**`x`**", "{bc|x}"},
        // links of every scheme keep their destination; only the rich text decides what opens
        {"[site](https://example.com/a?b=1)", "{@https://example.com/a?b=1|site}"},
        {"[**bold** link](http://x.test)", "{b@http://x.test|bold}{@http://x.test| link}"},
        {"[t](tolvane://ticket/1)", "{@tolvane://ticket/1|t}"},
        {"[t](file:///etc/passwd)", "{@file:///etc/passwd|t}"},
        {"[t](javascript:alert(1))", "{@javascript:alert(1)|t}"},
        {"[t](<https://x.test/a b> \"Title\")", "{@https://x.test/a b|t}"},
        {"<https://a.test/x>", "{@https://a.test/x|https://a.test/x}"},
        {"[a [b](https://x.test) c](https://y.test)", "[a {@https://x.test|b} c](https://y.test)"},
        {"[not a link] (https://x.test)", "[not a link] (https://x.test)"},
        {"[unclosed](https://x.test", "[unclosed](https://x.test"},
        // parentheses in a destination: balanced ones belong to it, up to 32 levels deep
        {"[t](https://x.test/a_(b)_c)", "{@https://x.test/a_(b)_c|t}"},
        {"[t](u(((((((((((((((((((((((((((((((()))))))))))))))))))))))))))))))))",
            "{@u(((((((((((((((((((((((((((((((())))))))))))))))))))))))))))))))|t}"},
        {"[t](u((((((((((((((((((((((((((((((((())))))))))))))))))))))))))))))))))",
            "[t](u((((((((((((((((((((((((((((((((())))))))))))))))))))))))))))))))))"},
        // a title in parentheses holds "(" only escaped
        {"[t](https://x.test (a title))", "{@https://x.test|t}"},
        {"[t](https://x.test (a \\(b\\) title))", "{@https://x.test|t}"},
        {"[t](https://x.test (a(b))", "[t](https://x.test (a(b))"},
        // images are a "!" and a link: nothing is loaded
        {"![img](https://x.test/y.png)", "!{@https://x.test/y.png|img}"},
        // markup-looking text: no HTML, no entities, no block syntax
        {"<b>not html</b> &amp; &lt;", "<b>not html</b> &amp; &lt;"},
        {"# not a heading\n- not a list\n> not a quote",
            "# not a heading\n- not a list\n> not a quote"},
        {"\\*not em\\* \\[x\\]", "*not em* [x]"},
        // white space is kept as typed
        {"  two  spaces\n\tand a tab", "  two  spaces\n\tand a tab"},
    };
    for (const InlineCase &c : cases) {
        const auto runs = readInline(QString::fromUtf8(c.source));
        ASSERT_TRUE(runs) << c.source;
        EXPECT_EQ(describe(*runs), QString::fromUtf8(c.runs)) << c.source;
    }
}

TEST(InlineMarkdown, RefusesTextThatIsNotValidUtf16)
{
    QString broken = QStringLiteral("**a**");
    broken.append(QChar(0xD800));
    EXPECT_FALSE(readInline(broken));
}

TEST(InlineMarkdown, LongRunsOfDelimitersStayFast)
{
    // Thousands of openers without a closer: every closer must not walk all of them again.
    const QString text = QStringLiteral("*a _b ").repeated(20000) + QStringLiteral("c*");
    const auto runs = readInline(text);
    ASSERT_TRUE(runs);
    EXPECT_FALSE(runs->isEmpty());
}

TEST(InlineMarkdown, BodiesBuiltToMakeAReaderRescanReadAsText)
{
    // Shapes that cost a reader which scans ahead again at every opening as much as the body's
    // length squared; what they mean does not depend on that.
    constexpr int units = 20000;
    QString runs;
    for (int run = 1; runs.size() < units; ++run)
        runs += QString(run, u'`') + u'x';
    struct Case {
        const char *name;
        QString source;
        QString runs;
    };
    const Case cases[] = {
        {"unclosed link destinations", QStringLiteral("[a](").repeated(units),
            QStringLiteral("[a](").repeated(units)},
        {"unclosed link titles", QStringLiteral("[a](b (").repeated(units),
            QStringLiteral("[a](b (").repeated(units)},
        // Only the last destination closes.
        {"destinations nested ever deeper", QStringLiteral("[a](b").repeated(units) + u')',
            QStringLiteral("[a](b").repeated(units - 1) + QStringLiteral("{@b|a}")},
        {"unclosed code spans", runs, runs},
        {"a code span closed at the very end",
            u'`' + QStringLiteral("a``").repeated(units) + QStringLiteral("a`"),
            QStringLiteral("{c|") + QStringLiteral("a``").repeated(units) + QStringLiteral("a}")},
        {"brackets before links", QString(units, u'[') + QStringLiteral("[a](b) ").repeated(units),
            QString(units, u'[') + QStringLiteral("{@b|a} ").repeated(units)},
        {"links after an unclosed bracket, then its close",
            u'[' + QStringLiteral("[a](b) ").repeated(units) + QStringLiteral("](c)"),
            u'[' + QStringLiteral("{@b|a} ").repeated(units) + QStringLiteral("](c)")},
        {"emphasis after stray delimiters",
            QStringLiteral(" _ ").repeated(units) + QStringLiteral("*a* ").repeated(units),
            QStringLiteral(" _ ").repeated(units) + QStringLiteral("{i|a} ").repeated(units)},
        {"emphasis inside links after stray delimiters",
            QStringLiteral(" _ ").repeated(units) + QStringLiteral("[*a*](b) ").repeated(units),
            QStringLiteral(" _ ").repeated(units) + QStringLiteral("{i@b|a} ").repeated(units)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readInline(c.source);
        ASSERT_TRUE(read);
        EXPECT_TRUE(describe(*read) == c.runs) << describe(*read).left(200).toStdString();
    }
}

TEST(InlineMarkdown, RichTextEscapesEveryRunAndAnchorsOnlyWebLinks)
{
    const InlineLook look{QColor(1, 2, 3), QColor(4, 5, 6), QStringLiteral("Mono';x")};
    struct HtmlCase {
        const char *source;
        QStringList contains;
        QStringList absent;
    };
    const HtmlCase cases[] = {
        {"<script>alert(1)</script> & \"q\"",
            {"&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;q&quot;"}, {"<script"}},
        {"**<b>**", {"<b>&lt;b&gt;</b>"}, {}},
        {"[go](https://x.test/?a=1&b=2)", {"<a href=\"https://x.test/?a=1&amp;b=2\""}, {}},
        {"[go](tolvane://ticket/1)", {"go"}, {"<a", "tolvane:"}},
        {"[go](file:///etc/passwd)", {"go"}, {"<a", "file:"}},
        {"[go](javascript:alert(1))", {"go"}, {"<a", "javascript"}},
        {"[go](/relative/path)", {"go"}, {"<a"}},
        {"`<i>`", {"&lt;i&gt;", "font-family: 'Monox'"}, {"<i>"}},
    };
    for (const HtmlCase &c : cases) {
        const QString html = inlineHtml(*readInline(QString::fromUtf8(c.source)), look);
        for (const QString &part : c.contains)
            EXPECT_TRUE(html.contains(part)) << c.source << " in " << html.toStdString();
        for (const QString &part : c.absent)
            EXPECT_FALSE(html.contains(part)) << c.source << " in " << html.toStdString();
    }
}

} // namespace inline_markdown_test
} // namespace tolvane
