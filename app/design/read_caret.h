#pragma once

// The caret of a text read whole (TLReadText that reads by line: a message, a draft's reply), the
// one a person reads it by from the keyboard. While the text has the focus the caret is drawn,
// and the keys move it through the text as it is drawn: Left and Right by character (with Ctrl by
// word), Up and Down by line, Page Up and Page Down by a view's height of lines, Home and End to
// the ends of the line, Ctrl+Home and Ctrl+End to the ends of the text. The view follows it
// through every scroll area above the text, and assistive technology is told of each move (a
// caret event), so a screen reader says the line it reached; the text's accessible interface
// (accessibility.cpp) reads and sets the same caret. A long text is laid out only as far as the
// caret goes (TLReadText::readLineNear). Read-only: no key changes the text.

class QKeyEvent;
class QPainter;
class QPoint;
class QWidget;

namespace tolvane::TLReadCaret {

// Where the caret of `text` stands: an offset into its TLReadText::readText(), 0 until placed.
int at(const QWidget *text);

// Puts the caret of `text` at `offset` (held to the text), tells assistive technology where it
// went, and where `reveal`, brings its line into view.
void place(QWidget *text, int offset, bool reveal = true);
// Puts the caret at the start of the text's last line: where the keys come in from below.
void placeOnLastLine(QWidget *text);
// Puts the caret where `point` (in `text`) falls, as a click does.
void placeAt(QWidget *text, const QPoint &point);

// Brings the caret's line into view through every scroll area above `text`.
void reveal(QWidget *text);

enum class Key {
    moved,   // the key moved the caret
    pastEnd, // it would move the caret past the text's first or last line (Up on the first line,
             // Page Down on the last): what holds the text (the conversation) may take it
    other,   // not a key that moves the caret
};
// Moves the caret of `text` by the key `event`.
Key key(QWidget *text, const QKeyEvent *event);

// Draws the caret of `text` while it has the focus; after the text.
void paint(QPainter &painter, const QWidget *text);

} // namespace tolvane::TLReadCaret
