#include "core/util/graphemes.h"

#include "tests/support/print_qt.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace graphemes_test {

// Every reader of user-perceived characters (counts, initials, wallet handles, the code boxes)
// goes through these; a text split inside a cluster would show half an emoji or a lone accent.
TEST(Graphemes, ClustersStayWhole)
{
    struct Row {
        const char *name;
        QString text;
        QStringList characters;
    };
    const QString thumb = QString::fromUcs4(U"\U0001F44D\U0001F3FD"); // with a skin tone
    const QString family = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString flag = QString::fromUcs4(U"\U0001F1E9\U0001F1EA"); // two regional indicators
    const Row rows[] = {
        {"empty", QString(), {}},
        {"ASCII", QStringLiteral("ab"), {"a", "b"}},
        {"combining mark", QStringLiteral("e\u0301x"), {"e\u0301", "x"}},
        {"emoji with modifier", thumb + u'!', {thumb, "!"}},
        {"joined emoji", family, {family}},
        {"flag", flag + flag, {flag, flag}},
        {"CR LF is one", QStringLiteral("a\r\nb"), {"a", "\r\n", "b"}},
        // Qt's finder tells Indic and Thai syllables by rules of their own, over everything in
        // their run: what has no script of its own there stays whole all the same.
        {"an emoji after Devanagari", QString::fromUtf16(u"\u0927\u0928\u094D\u092F \U0001F44D"),
            {"\u0927", "\u0928\u094D\u092F", " ", QString::fromUtf16(u"\U0001F44D")}},
        {"an emoji right after a Devanagari letter", QString::fromUtf16(u"\u0915\U0001F44D"),
            {"\u0915", QString::fromUtf16(u"\U0001F44D")}},
        {"an emoji before Devanagari", QString::fromUtf16(u"\U0001F44D \u0915"),
            {QString::fromUtf16(u"\U0001F44D"), " ", "\u0915"}},
        {"CR LF and a flag with its selector after Thai",
            QString::fromUtf16(u"\u0E23\u0E31\u0E1A\r\n\U0001F3F3\uFE0F"),
            {"\u0E23\u0E31", "\u0E1A", "\r\n", QString::fromUtf16(u"\U0001F3F3\uFE0F")}},
        {"joined and toned emoji and flags after Thai",
            QString::fromUtf16(u"\u0E1A ") + family + thumb + flag + flag,
            {"\u0E1A", " ", family, thumb, flag, flag}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Graphemes::split(row.text), row.characters);
        EXPECT_EQ(Graphemes::count(row.text), row.characters.size());
        EXPECT_EQ(Graphemes::first(row.text), row.characters.value(0));
        // The boundaries are where each character begins, then the end.
        QList<qsizetype> expected{0};
        for (const QString &character : row.characters)
            expected.append(expected.last() + character.size());
        EXPECT_EQ(Graphemes::boundaries(row.text), expected);
    }
}

} // namespace graphemes_test
} // namespace tolvane
