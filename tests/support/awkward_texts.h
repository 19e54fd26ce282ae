#pragma once

// Texts a reader asks pieces of that have gone wrong: ones that open with no letter or digit (an
// emoji, a quote marker, a dash, a bracket, spaces, a list item's marker, a quotation mark), a
// right-to-left word, a combining mark with nothing before it, broken surrogates, a NUL, Windows
// line ends, a break at the end, an empty text and one of a single character.

#include <QtCore/QList>
#include <QtCore/QString>

namespace tolvane::test {

struct AwkwardText {
    const char *what;
    QString text;
};

// Whether `at` stands inside one character of `text` by any rule: between the halves of a
// surrogate pair or the "\r" and "\n" of a break.
inline bool insideACharacter(const QString &text, qsizetype at)
{
    return at > 0 && at < text.size()
        && ((text[at - 1].isHighSurrogate() && text[at].isLowSurrogate())
            || (text[at - 1] == u'\r' && text[at] == u'\n'));
}

inline QList<AwkwardText> awkwardTexts()
{
    return {
        {"an emoji first", QString::fromUtf16(u"\U0001F44D thanks for the quick reply!")},
        {"a quote marker first", QStringLiteral("> On Monday you wrote:\n> Hello")},
        {"a dash first", QString::fromUtf16(u"\u2014 Hi team, see below.")},
        {"a bracket first", QStringLiteral("(see the attached photo)")},
        {"two spaces first", QStringLiteral("  two leading spaces")},
        {"a list item first", QStringLiteral("- item one\n- item two")},
        {"a quotation mark first", QStringLiteral("\"Quoted,\" she said. Then left.")},
        {"a right-to-left word first",
            QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD. Hello")},
        {"a combining mark first", QString::fromUtf16(u"\u0301e\u0301te\u0301 cafe\u0301 ok")},
        {"broken surrogates", QString::fromUtf16(u"\xD83D a \xDC4D b \U0001F44D")},
        {"a NUL", QString::fromUtf16(u"a\u0000b c", 5)},
        {"windows line ends", QStringLiteral("Hi\r\n\r\nThanks.\r\n")},
        {"a break at the end", QStringLiteral("Hello there.\n")},
        {"empty", QString()},
        {"one character", QStringLiteral("x")},
    };
}

} // namespace tolvane::test
