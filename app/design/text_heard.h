#pragma once

// What a listener heard of a text read whole: the accessible text interface (accessibility.cpp)
// tells the press rule (press_rule.cpp, which keeps it) here, apart from the rule's header, which
// itself reaches the accessibility module.

#include <QtCore/QtGlobal>

class QWidget;

namespace tolvane::TLKeyboard {

// A listener heard `start` to `end` of `text`, a text read whole (its accessible text interface
// gave those characters for a unit it asked where the caret stands: a line, paragraph, sentence,
// word or character holding it; or its caret moved to their line): for what a decision acts on,
// those characters are read as lines in view are. Nothing else is told here: not a unit asked
// away from the caret (flat review asks every line to lay out its view), a span of the text
// asked by offsets nor a run of its attributes, which a reader takes whether or not it says them.
void textHeard(QWidget *text, qsizetype start, qsizetype end);

} // namespace tolvane::TLKeyboard
