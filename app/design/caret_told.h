#pragma once

// Where the caret of a text read whole went, for a screen reader: the caret (read_caret.cpp) tells
// the accessibility module (accessibility.cpp, which delivers it) here, apart from that module's
// header, since the module's text interface itself reads and sets the caret.

class QWidget;

namespace tolvane::TLAccessible {

// The caret of `text` moved to `offset`: passed on as Qt passes a text field's, through the same
// delivery (a caret that moves while its text's focus is still to be told waits for it). Nothing
// while no screen reader listens.
void caretMoved(QWidget *text, int offset);

} // namespace tolvane::TLAccessible
