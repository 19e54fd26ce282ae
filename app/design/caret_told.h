#pragma once

// A text read whole given a caret, and where its caret went, for a screen reader: the caret
// (read_caret.cpp) tells the accessibility module (accessibility.cpp, which delivers it) here,
// apart from that module's header, since the module's text interface itself reads and sets the
// caret.

class QWidget;

namespace tolvane::TLAccessible {

// The caret of `text` moved to `offset`: passed on as Qt passes a text field's, through the same
// delivery (a caret that moves while its text's focus is still to be told waits for it). Nothing
// reaches the platform while Qt's bridge is off; a watcher of what is told
// (TLAccessible::setEventWatcher) sees each move.
void caretMoved(QWidget *text, int offset);

// `text` was made a text the keys read by its caret (TLReadCaret::install): from now on read as
// an editable text's role, with the read-only state, whose caret a reader follows.
void caretInstalled(QWidget *text);

} // namespace tolvane::TLAccessible
