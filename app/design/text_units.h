#pragma once

// The pieces a screen reader asks of a text by: its characters (each as drawn, a letter with its
// marks, an emoji, a "\r\n"), words, sentences and paragraphs, at, before and after an offset.
// Found here from the text alone, by Qt's boundary finder (grapheme, word, sentence) and the
// paragraph breaks a text read whole lays out ("\n", "\r\n", "\r", U+2028, U+2029), reading a
// window around the offset no wider than the pieces asked for need: every answer comes in time
// bounded by those pieces and a few hundred characters around them, however long the paragraph,
// whatever the text starts or ends with. Qt's own unit search fetches the whole text through the
// interface first (where fetching is what a reader hears) and, for a word at the start of a text
// that opens with no letter or digit, never returns.
//
// The pieces of a unit follow one another with nothing between them, from the start of the text
// to its end, each at least a character (Graphemes: never half a surrogate pair or a "\r\n"): a
// word is a run of letters and digits as the finder tells them, and what stands between two words
// (spaces, punctuation, an emoji) is a piece of its own; a sentence, as the finder ends it; a
// paragraph, with the break that ends it. A paragraph's break ends every piece.

#include <QtCore/QString>
#include <QtGui/QAccessible>

namespace tolvane::TLTextUnits {

enum class Unit { character, word, sentence, paragraph };

// A piece of a text: from `start` to `end`, or none (-1, -1).
struct Piece {
    qsizetype start = -1;
    qsizetype end = -1;
    bool found() const { return start >= 0; }
    bool operator==(const Piece &) const = default;
};

// The piece of `unit` that holds `offset` (`step` 0), the one before it (-1) or the one after it
// (1). At the end of the text the piece at it is the last one (a caret there stands at its end)
// and nothing comes after; there is no character at the end, and the one before it is the last.
// None for an offset outside the text (0 to its length) or an empty text.
Piece around(QStringView text, qsizetype offset, Unit unit, int step);

// The same as a reader's text interface answers it, for `boundary` (a line, where nothing lays
// the text out in lines, is a paragraph; no boundary: the whole text at any offset, nothing
// before or after it): the piece's text, its span in `start` and `end`, -1 for both where there
// is none.
QString answer(const QString &text, int offset, QAccessible::TextBoundaryType boundary, int step,
    int *start, int *end);

// Where the character holding `offset` in `text` starts (`offset` itself where one starts there,
// held to the text): never between the halves of a surrogate pair, a letter and its marks, or
// the "\r" and "\n" of a break: the start of its piece by `around`.
qsizetype characterStart(QStringView text, qsizetype offset);

// The length of the paragraph break at `at` in `text` (a "\r\n" is one break of two), 0 where
// there is none: where a text read whole starts a new paragraph (TLWordLines too).
qsizetype paragraphBreak(QStringView text, qsizetype at);

} // namespace tolvane::TLTextUnits
