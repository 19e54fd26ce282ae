#pragma once

// The caret of a text read whole (TLReadText that reads by line: a message, a draft's reply), the
// one a person reads it by from the keyboard. While the text has the focus the caret is drawn,
// and the keys move it through the text as it is drawn: Left and Right by character (with Ctrl by
// word), Up and Down by line, Page Up and Page Down by a view's height of lines, Home and End to
// the ends of the line, Ctrl+Home and Ctrl+End to the ends of the text. The view follows it
// through every scroll area above the text, and assistive technology is told of each move (a
// caret event), so a screen reader says the line it reached; the text's accessible interface
// (accessibility.cpp) reads and sets the same caret. The line a key moves the caret to is heard
// (TLKeyboard::textHeard), and so is the line a move by line (Up, Down, a page, on past either
// end) left, the one the caret started on included (but one the program put it on unsaid,
// `placeUnsaid`): the press rule counts them read for a listener. A long text is laid out only as
// far as the caret goes (TLReadText::readLineNear). Read-only: no key changes the text.

#include <QtCore/QRect>
#include <QtCore/QString>

class QFocusEvent;
class QKeyEvent;
class QPainter;
class QPoint;
class QWidget;

namespace tolvane::TLReadCaret {

// Makes `text`, a text read whole that is no TLLabel (an article read by keys, a draft's reply),
// one Tab stop named `name` that the keys read: read as an editable text's role, read-only, its
// caret moved by the keys above (at either end of the text they go no further) and drawn by the
// text's paint (`paint`). A click anywhere in it, on a text it is made of too (an article's
// block), lands the keys on it, its caret where the click fell: the stop Tab reaches, read on
// past the block. A TLLabel read whole takes the keys itself.
void install(QWidget *text, const QString &name);
// Whether `text` was made such a stop.
bool installed(const QWidget *text);

// Where the caret of `text` stands: an offset into its TLReadText::readText(), 0 until placed.
int at(const QWidget *text);

// Puts the caret of `text` at `offset` (held to the text, at the start of the character it falls
// in: never inside a surrogate pair, a letter with its marks or a "\r\n"), tells assistive
// technology where it went, and where `reveal`, brings its line into view.
void place(QWidget *text, int offset, bool reveal = true);
// Puts the caret at `offset` as `place` does, without bringing its line into view, where the
// program (not the keys) moves it: while the keys already stand in `text`, a screen reader says
// nothing of such a move, so its line is not heard by the caret leaving it (only once a reader is
// given it, the keys reach it, or they come to the text again).
void placeUnsaid(QWidget *text, int offset);
// Puts the caret at the start of the text's last line: where the keys come in from below.
void placeOnLastLine(QWidget *text);
// Puts the caret where `point` (in `text`) falls, as a click does.
void placeAt(QWidget *text, const QPoint &point);

// Brings the caret's line into view through every scroll area above `text`.
void reveal(QWidget *text);
// Brings the line holding `offset` into view as `reveal` brings the caret's: where a reader asks
// to see a piece of the text (what it is about to say).
void revealAt(QWidget *text, int offset);
// The text took or lost the focus (`event`): the caret shows or goes, and Tab, which brings any
// control it reaches into view, brings the caret's line.
void focusChanged(QWidget *text, const QFocusEvent *event);

enum class Key {
    moved,   // the key moved the caret
    pastEnd, // it would move the caret past the text's first or last line (Up on the first line,
             // Page Down on the last): what holds the text (the conversation) may take it
    other,   // not a key that moves the caret
};
// Moves the caret of `text` by the key `event`; the line it comes to is heard, and moving by line,
// the line it left.
Key key(QWidget *text, const QKeyEvent *event);

// Where the caret of `text` is drawn, in the text: one point wide, as tall as its line.
QRect caretRect(const QWidget *text);
// Draws the caret of `text` while it has the focus; after the text.
void paint(QPainter &painter, const QWidget *text);

} // namespace tolvane::TLReadCaret
