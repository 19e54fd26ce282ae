#pragma once

// The one way a multi-line field is filled with a value kept elsewhere and read back. Qt's plain
// text reads every line break ("\r\n", "\r", U+2028, U+2029) as "\n" and a no-break space as a
// space: a value saved elsewhere (a browser's form sends "\r\n") would open as changed, and a
// save that left it alone would rewrite it. A field filled here reads back exactly the value it
// was filled with while the text it shows is still what that value was shown as; once the person
// edits it, it reads as typed or pasted: each line break "\n", every other character (a no-break
// space too) kept.

#include <QtCore/QString>

class QPlainTextEdit;

namespace tolvane {

// Fills `field` with `stored` as setPlainText does (nothing to undo, not modified).
void tlFillField(QPlainTextEdit *field, const QString &stored);
// Remembers `stored` as what `field` was just filled with, in whatever way it was filled
// (GrowingTextEdit::setText fills without laying out).
void tlFilledWith(QPlainTextEdit *field, const QString &stored);
// The field's value: the value it was filled with until the person changed what it shows, else
// its text as typed.
QString tlFieldText(const QPlainTextEdit *field);

} // namespace tolvane
