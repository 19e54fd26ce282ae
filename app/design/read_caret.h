#pragma once

// A text read whole that the keys reach and read (a draft's reply): one Tab stop, named for a
// listener, read-only, with a caret that Left and Right move by character, Ctrl+Left and
// Ctrl+Right by word, Up and Down by line, Home and End to its line's ends, Page Up and Page Down
// by a view's height and Ctrl+Home and Ctrl+End to its ends. The view follows the caret; a screen
// reader is told where it went (its caret event) and reads the line there through the text's
// accessible text interface (accessibility.cpp), which gives the text whole by line, word and
// character; the line the caret comes to is heard (TLKeyboard::textHeard), as the press rule
// counts it read.

#include <QtCore/QRect>
#include <QtCore/QString>

class QWidget;

namespace tolvane::TLReadCaret {

// Makes `text`, a text read whole (a `TLReadText` read by line), such a stop, named `name`.
void install(QWidget *text, const QString &name);
bool installed(const QWidget *text);

// Where the caret of `text` stands: an offset of its text as read (`TLReadText::readText`).
int caret(const QWidget *text);
// Puts the caret of `text` at `offset` (held to its text): a reader is told, and the line it comes
// to is scrolled into view in every scroll area above the text and, where `heard`, heard (the
// keys moved it there; one placed for the person to read from is heard once a reader said it).
void moveTo(QWidget *text, int offset, bool heard = true);

// Where the caret of `text` is drawn, in the text: a line as tall as the line it stands on;
// empty where it stands on no line.
QRect caretRect(const QWidget *text);

} // namespace tolvane::TLReadCaret
