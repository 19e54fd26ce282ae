#pragma once

// What a listener heard of a text read whole: the accessible text interface (accessibility.cpp)
// tells the press rule (press_rule.cpp, which keeps it) here, apart from the rule's header, which
// itself reaches the accessibility module.

#include <QtCore/QtGlobal>

class QWidget;

namespace tolvane::TLKeyboard {

// A listener heard `start` to `end` of `text`, a text read whole (its accessible text interface
// gave those characters by line, word or character, or its caret moved to their line): for what
// a decision acts on, those characters are read as lines in view are.
void textHeard(QWidget *text, qsizetype start, qsizetype end);

} // namespace tolvane::TLKeyboard
