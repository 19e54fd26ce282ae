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
