// The pieces a reader asks of a text (characters, words, sentences, paragraphs), found by our own
// code: every offset of every awkward text answers, the pieces of a unit follow one another from
// the start to the end, and the piece before and after one border it.

#include "app/design/text_units.h"
#include "core/util/graphemes.h"
#include "tests/support/awkward_texts.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QTextBoundaryFinder>

#include <gtest/gtest.h>

namespace tolvane::test {
namespace text_units_test {

using TLTextUnits::Piece;
using TLTextUnits::Unit;

constexpr Unit units[] = {Unit::character, Unit::word, Unit::sentence, Unit::paragraph};

const char *unitName(Unit unit)
{
    switch (unit) {
    case Unit::character:
        return "character";
    case Unit::word:
        return "word";
    case Unit::sentence:
        return "sentence";
    case Unit::paragraph:
        return "paragraph";
    }
    return "?";
}

TEST(TextUnits, EveryOffsetOfEveryTextHasItsPieceAndThoseBesideIt)
{
    for (const AwkwardText &each : awkwardTexts()) {
        SCOPED_TRACE(each.what);
        const QString &text = each.text;
        const qsizetype size = text.size();
        for (const Unit unit : units) {
            SCOPED_TRACE(unitName(unit));
            // From the start to the end, one piece after another.
            QString joined;
            for (qsizetype at = 0; at < size;) {
                const Piece piece = TLTextUnits::around(text, at, unit, 0);
                ASSERT_EQ(piece.start, at);
                ASSERT_GT(piece.end, at);
                ASSERT_EQ(TLTextUnits::around(text, at, unit, 1),
                    piece.end < size ? TLTextUnits::around(text, piece.end, unit, 0) : Piece{});
                joined += text.mid(piece.start, piece.end - piece.start);
                at = piece.end;
            }
            EXPECT_EQ(joined, text);
            for (qsizetype offset = -2; offset <= size + 2; ++offset) {
                SCOPED_TRACE(offset);
                const Piece at = TLTextUnits::around(text, offset, unit, 0);
                const Piece before = TLTextUnits::around(text, offset, unit, -1);
                const Piece after = TLTextUnits::around(text, offset, unit, 1);
                if (offset < 0 || offset > size || size == 0) {
                    EXPECT_EQ(at, Piece{});
                    EXPECT_EQ(before, Piece{});
                    EXPECT_EQ(after, Piece{});
                    continue;
                }
                if (offset == size) {
                    // No character at the end; the last word, sentence or paragraph ends there.
                    const Piece last = TLTextUnits::around(text, size - 1, unit, 0);
                    EXPECT_EQ(at, unit == Unit::character ? Piece{} : last);
                    EXPECT_EQ(before,
                        unit == Unit::character ? last
                                                : TLTextUnits::around(text, size - 1, unit, -1));
                    EXPECT_EQ(after, Piece{});
                    continue;
                }
                EXPECT_LE(at.start, offset);
                EXPECT_GT(at.end, offset);
                EXPECT_EQ(before.found(), at.start > 0);
                if (before.found()) {
                    EXPECT_EQ(before.end, at.start);
                    EXPECT_LT(before.start, before.end);
                }
                EXPECT_EQ(after.found(), at.end < size);
                if (after.found()) {
                    EXPECT_EQ(after.start, at.end);
                    EXPECT_LT(after.start, after.end);
                }
            }
        }
        // A character is one as drawn: never half a surrogate pair, a mark without its letter or
        // a "\r" without its "\n".
        QList<qsizetype> starts;
        for (qsizetype at = 0; at < size;
             at = TLTextUnits::around(text, at, Unit::character, 0).end)
            starts.append(at);
        starts.append(size);
        EXPECT_EQ(starts, size ? Graphemes::boundaries(text) : QList<qsizetype>{0});
        for (qsizetype at = 0; at <= size; ++at)
            EXPECT_TRUE(starts.contains(TLTextUnits::characterStart(text, at))) << at;
    }
}

// What a listener hears as a word, a sentence and a paragraph: a word whatever stands before it
// (the one piece before the first word is what opens the text), a letter with its marks, a
// paragraph with the break that ends it, "\r\n" one break.
TEST(TextUnits, APieceIsWhatAReaderSaysAsOne)
{
    const struct {
        const char *what;
        QString text;
        Unit unit;
        qsizetype offset;
        int step;
        QString said;
    } cases[] = {
        {"an emoji before the first word", QString::fromUtf16(u"\U0001F44D thanks"), Unit::word, 0,
            0, QString::fromUtf16(u"\U0001F44D ")},
        {"the first word after it", QString::fromUtf16(u"\U0001F44D thanks"), Unit::word, 0, 1,
            QStringLiteral("thanks")},
        {"a quote marker", QStringLiteral("> On Monday"), Unit::word, 0, 0, QStringLiteral("> ")},
        {"a word read on from its middle", QStringLiteral("> On Monday"), Unit::word, 8, 0,
            QStringLiteral("Monday")},
        {"a dash", QString::fromUtf16(u"\u2014 Hi team"), Unit::word, 0, 0,
            QString::fromUtf16(u"\u2014 ")},
        {"a letter with its mark", QString::fromUtf16(u"cafe\u0301 ok"), Unit::word, 4, 0,
            QString::fromUtf16(u"cafe\u0301")},
        {"the mark with its letter", QString::fromUtf16(u"cafe\u0301 ok"), Unit::character, 4, 0,
            QString::fromUtf16(u"e\u0301")},
        {"an emoji whole", QString::fromUtf16(u"a\U0001F44D"), Unit::character, 2, 0,
            QString::fromUtf16(u"\U0001F44D")},
        {"the last character before the end", QStringLiteral("ok"), Unit::character, 2, -1,
            QStringLiteral("k")},
        {"a right-to-left word",
            QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"), Unit::word, 6,
            0, QString::fromUtf16(u"\u05E2\u05D5\u05DC\u05DD")},
        {"a sentence", QStringLiteral("Hello there. How are you?"), Unit::sentence, 3, 0,
            QStringLiteral("Hello there. ")},
        {"the sentence after it", QStringLiteral("Hello there. How are you?"), Unit::sentence, 3, 1,
            QStringLiteral("How are you?")},
        {"a paragraph with its break", QStringLiteral("- item one\n- item two"), Unit::paragraph, 3,
            0, QStringLiteral("- item one\n")},
        {"the paragraph after it", QStringLiteral("- item one\n- item two"), Unit::paragraph, 3, 1,
            QStringLiteral("- item two")},
        {"a \"\\r\\n\" one break", QStringLiteral("Hi\r\n\r\nThanks"), Unit::paragraph, 3, 0,
            QStringLiteral("Hi\r\n")},
        {"an empty paragraph", QStringLiteral("Hi\r\n\r\nThanks"), Unit::paragraph, 4, 0,
            QStringLiteral("\r\n")},
        {"a sentence ends with its paragraph", QStringLiteral("No stop\nNext"), Unit::sentence, 0,
            0, QStringLiteral("No stop\n")},
        {"the last word at the end", QStringLiteral("Kind regards"), Unit::word, 12, 0,
            QStringLiteral("regards")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Piece piece = TLTextUnits::around(c.text, c.offset, c.unit, c.step);
        ASSERT_TRUE(piece.found());
        EXPECT_EQ(c.text.mid(piece.start, piece.end - piece.start), c.said);
    }
}

// A reader's boundary asks for the same pieces: a line where nothing lays the text out is a
// paragraph, no boundary the whole text; none answers -1 for both ends.
TEST(TextUnits, AReadersBoundaryAnswersItsPiece)
{
    const QString text = QStringLiteral("> On Monday.\nNext");
    int start = 0;
    int end = 0;
    EXPECT_EQ(TLTextUnits::answer(text, 0, QAccessible::WordBoundary, 0, &start, &end),
        QStringLiteral("> "));
    EXPECT_EQ(std::pair(start, end), std::pair(0, 2));
    EXPECT_EQ(TLTextUnits::answer(text, 0, QAccessible::LineBoundary, 1, &start, &end),
        QStringLiteral("Next"));
    EXPECT_EQ(TLTextUnits::answer(text, 3, QAccessible::NoBoundary, 0, &start, &end), text);
    EXPECT_EQ(std::pair(start, end), std::pair(0, int(text.size())));
    EXPECT_EQ(TLTextUnits::answer(text, 3, QAccessible::NoBoundary, -1, &start, &end), QString());
    EXPECT_EQ(std::pair(start, end), std::pair(-1, -1));
    EXPECT_EQ(TLTextUnits::answer(text, 99, QAccessible::CharBoundary, 0, &start, &end), QString());
    EXPECT_EQ(std::pair(start, end), std::pair(-1, -1));
}

// Qt's finder tells the syllables of Indic and Thai text by rules of its own, over everything in
// their run: an emoji or a "\r\n" there is still one character, and no piece of any unit, asked
// at any offset, before or after it, ends inside one.
TEST(TextUnits, NoPieceEndsInsideACharacter)
{
    const struct {
        const char *what;
        QString text;
        QString last;
    } texts[] = {
        {"an emoji after Devanagari",
            QString::fromUtf16(u"\u0927\u0928\u094D\u092F\u0935\u093E\u0926 \U0001F44D"),
            QString::fromUtf16(u"\U0001F44D")},
        {"an emoji right after a Devanagari letter", QString::fromUtf16(u"\u0915\U0001F44D"),
            QString::fromUtf16(u"\U0001F44D")},
        {"a break and a flag after Thai",
            QString::fromUtf16(u"\u0E23\u0E31\u0E1A\r\n\U0001F3F3\uFE0F"),
            QString::fromUtf16(u"\U0001F3F3\uFE0F")},
        {"emoji before and after Devanagari, Windows line ends",
            QString::fromUtf16(u"\U0001F44D \u0928\u092E\u0938\u094D\u0924\u0947 "
                               u"\U0001F468\u200D\U0001F469\u200D\U0001F467\r\n\r\n"
                               u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\U0001F1F9\U0001F1ED"),
            QString::fromUtf16(u"\U0001F1F9\U0001F1ED")},
    };
    for (const auto &each : texts) {
        SCOPED_TRACE(each.what);
        const QString &text = each.text;
        const qsizetype size = text.size();
        for (const Unit unit : units) {
            SCOPED_TRACE(unitName(unit));
            for (qsizetype offset = 0; offset <= size; ++offset) {
                for (const int step : {-1, 0, 1}) {
                    const Piece piece = TLTextUnits::around(text, offset, unit, step);
                    EXPECT_FALSE(insideACharacter(text, piece.start))
                        << "offset " << offset << ", step " << step;
                    EXPECT_FALSE(insideACharacter(text, piece.end))
                        << "offset " << offset << ", step " << step;
                }
            }
        }
        for (qsizetype offset = 0; offset <= size; ++offset)
            EXPECT_FALSE(insideACharacter(text, TLTextUnits::characterStart(text, offset)))
                << offset;
        // Walked by character from the start, the emoji at the end comes whole.
        qsizetype at = 0;
        Piece piece;
        while (at < size) {
            piece = TLTextUnits::around(text, at, Unit::character, 0);
            ASSERT_GT(piece.end, at);
            at = piece.end;
        }
        EXPECT_EQ(text.mid(piece.start, piece.end - piece.start), each.last);
    }
}

// Words of Thai written without spaces, as the dictionary of Qt's finder knows them.
QString thaiWithoutSpaces(qsizetype length)
{
    const QStringList words = QString::fromUtf16(
        u"\u0E02\u0E2D\u0E1A\u0E04\u0E38\u0E13 \u0E21\u0E32\u0E01 "
        u"\u0E2A\u0E33\u0E2B\u0E23\u0E31\u0E1A "
        u"\u0E01\u0E32\u0E23 \u0E2A\u0E31\u0E48\u0E07\u0E0B\u0E37\u0E49\u0E2D "
        u"\u0E2A\u0E34\u0E19\u0E04\u0E49\u0E32 \u0E02\u0E2D\u0E07 \u0E40\u0E23\u0E32 "
        u"\u0E1E\u0E31\u0E2A\u0E14\u0E38 \u0E08\u0E30 \u0E16\u0E36\u0E07 "
        u"\u0E20\u0E32\u0E22\u0E43\u0E19 "
        u"\u0E27\u0E31\u0E19 \u0E2B\u0E32\u0E01 \u0E21\u0E35 \u0E04\u0E33\u0E16\u0E32\u0E21 "
        u"\u0E01\u0E23\u0E38\u0E13\u0E32 \u0E15\u0E34\u0E14\u0E15\u0E48\u0E2D \u0E17\u0E35\u0E21 "
        u"\u0E07\u0E32\u0E19 \u0E44\u0E14\u0E49 \u0E15\u0E25\u0E2D\u0E14 \u0E40\u0E27\u0E25\u0E32")
                                  .split(u' ');
    QRandomGenerator random(122);
    QString text;
    while (text.size() < length)
        text += words[random.bounded(int(words.size()))];
    return text;
}

// A unit is found in a window around the offset, not in the whole paragraph: the pieces it finds
// in a long paragraph, and those before and after them, are those the finder finds reading all
// of it, at every offset asked (windows cut at other places each time): sentences longer than a
// first window, Thai words whose dictionary reads the run they stand in, emoji and flags beside
// Devanagari.
TEST(TextUnits, APieceInALongParagraphIsTheOneTheWholeParagraphHas)
{
    QString sentences;
    QRandomGenerator random(7);
    while (sentences.size() < 6'000) {
        sentences += QStringLiteral("The parcel left the depot on Monday");
        for (int more = random.bounded(5) == 0 ? 30 : random.bounded(4); more > 0; --more)
            sentences += QStringLiteral(", and the courier rings before leaving it");
        sentences += random.bounded(3) == 0 ? QStringLiteral("? ") : QStringLiteral(". ");
    }
    QString hindi;
    while (hindi.size() < 6'000)
        hindi
            += QString::fromUtf16(u"\u0927\u0928\u094D\u092F\u0935\u093E\u0926\U0001F44D\U0001F3FD "
                                  u"\u0928\u092E\u0938\u094D\u0924\u0947\U0001F1EE\U0001F1F3"
                                  u"\U0001F1F9\U0001F1ED\u0964 ");
    const struct {
        const char *what;
        QString text;
        Unit unit;
        QTextBoundaryFinder::BoundaryType type;
    } cases[] = {
        {"Thai words without spaces", thaiWithoutSpaces(6'000), Unit::word,
            QTextBoundaryFinder::Word},
        {"sentences", sentences, Unit::sentence, QTextBoundaryFinder::Sentence},
        {"Devanagari words with emoji", hindi, Unit::character, QTextBoundaryFinder::Grapheme},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString &text = c.text;
        QList<qsizetype> whole{0};
        if (c.unit == Unit::character) {
            whole = Graphemes::boundaries(text);
        } else {
            QTextBoundaryFinder finder(c.type, text);
            for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
                whole.append(at);
        }
        ASSERT_GT(whole.size(), 20);
        for (qsizetype offset = 0; offset < text.size(); offset += 17) {
            const qsizetype holding
                = std::upper_bound(whole.cbegin(), whole.cend(), offset) - whole.cbegin() - 1;
            for (const int step : {-1, 0, 1}) {
                const qsizetype index = holding + step;
                const Piece expected = index < 0 || index + 1 >= whole.size()
                    ? Piece{}
                    : Piece{whole[index], whole[index + 1]};
                ASSERT_EQ(TLTextUnits::around(text, offset, c.unit, step), expected)
                    << "offset " << offset << ", step " << step;
            }
        }
    }
}

} // namespace text_units_test
} // namespace tolvane::test
