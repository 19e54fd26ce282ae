#pragma once

// A text read whole, as the lines it draws. The press rule counts a text read only once every
// line of it was in view or heard (press_rule.h), and a listener reads it by line, word and
// character through its accessible text interface (accessibility.cpp), which reports every
// line it gives there as heard. Both ask here, so the lines counted and the lines heard are the
// lines drawn.

#include "app/design/word_lines.h"

#include <QtCore/QRect>
#include <QtCore/QString>

class QWidget;

namespace tolvane {

class TLReadText {
public:
    virtual ~TLReadText() = default;

    // The text as drawn and heard; the lines' places count in it.
    virtual QString readText() const = 0;
    // The lines drawn at the widget's width, in order; each line's rectangle in the widget.
    virtual int readLineCount() const = 0;
    virtual TLWordLines::LineSpan readLine(int index) const = 0;
    // Whether a listener reads it by its lines (a text read whole, however long); any other
    // text still tells its lines to the press rule.
    virtual bool readByLine() const = 0;

    // The line that holds `offset` (past the end: the last line).
    TLWordLines::LineSpan readLineAt(qsizetype offset) const;
    // The index of that line.
    int readLineIndexAt(qsizetype offset) const;
};

// What `widget` is as a text read whole, if it is one.
const TLReadText *tlReadText(const QWidget *widget);

// The line `index` of `words` laid out in `room`, placed in the widget: what a text drawing its
// lines from a TLWordLines gives as its lines.
TLWordLines::LineSpan tlRoomLine(const TLWordLines &words, const QRect &room, int index);

} // namespace tolvane
