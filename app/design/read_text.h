#pragma once

// A text read whole, as the lines it draws. The press rule counts a text read only once every
// line of it was in view or heard (press_rule.h), and a listener reads it by line, word and
// character through its accessible text interface (accessibility.cpp), which reports every
// line it gives there as heard. Both ask here, so the lines counted and the lines heard are the
// lines drawn.

#include "app/design/word_lines.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QString>

#include <optional>
#include <utility>

class QEvent;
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
    // Whether the keys move a caret through it while it has the focus (TLReadCaret): to a reader
    // it is then a read-only text box, said by the line at its caret.
    virtual bool movesCaret() const { return false; }
    // The lines drawn from the first until one reaches below `bottom` (in the widget), or all of
    // them (`all` says which): a long text laid out only near its view lays out no further, and
    // what shows from `top` down to `bottom` is laid out as a paint of it would lay it out (a long
    // text shown at its end from its end; then the lines from its end down to `bottom` follow
    // those from its start, and `all` is false).
    virtual QList<TLWordLines::LineSpan> readLinesTo(int top, int bottom, bool *all) const;
    // Whether what shows of it was laid out from its end (a long text shown at its end): a view
    // that keeps what shows in place holds it by its end, where what it lays out next (above)
    // moves nothing.
    virtual bool laidFromEnd() const { return false; }
    // Where the text of `inner`, a text read whole inside this one, starts in this one's (a text
    // read as one made of several, an article of blocks); none where it holds no such text. What
    // a reader heard of `inner` is heard of this one there.
    virtual std::optional<qsizetype> readOffsetOf(const QWidget *inner) const
    {
        Q_UNUSED(inner);
        return std::nullopt;
    }

    // What is selected of it, from where to where in readText(); the same offset twice (none)
    // where nothing is.
    virtual std::pair<qsizetype, qsizetype> readSelected() const { return {0, 0}; }

    // The line that holds `offset`, laid out no further than finding it takes (a caret moved
    // through a long text lays out the lines it passes, not all of them); its rectangle is where
    // a paint draws it.
    virtual TLWordLines::LineSpan readLineNear(qsizetype offset) const
    {
        return readLineAt(offset);
    }
    // Where the cursor at `offset` stands on the line holding it (readLineNear), in the widget:
    // at the leading edge of the character there, or at its trailing edge, as Qt draws the line
    // (QTextLine::cursorToX), right-to-left text and tabs as drawn.
    virtual qreal readCursorX(qsizetype offset, bool trailing) const = 0;
    // The cursor position on the line holding `offset` nearest `x` (in the widget): between
    // characters, or at the character drawn under it where `onCharacter` (QTextLine::xToCursor).
    virtual qsizetype readCursorAt(qsizetype offset, qreal x, bool onCharacter) const = 0;

    // The line after `line` (past the break that ends it), and the one before it, as
    // readLineNear finds them; none past either end.
    std::optional<TLWordLines::LineSpan> readLineAfter(const TLWordLines::LineSpan &line) const;
    std::optional<TLWordLines::LineSpan> readLineBefore(const TLWordLines::LineSpan &line) const;

    // The line drawn at `y` (in the widget): the last that starts at or above it, else the first,
    // laid out as a paint lays it out (readLinesTo); none where it draws no line.
    std::optional<TLWordLines::LineSpan> readLineAtY(int y) const;

    // The line that holds `offset` (past the end: the last line).
    TLWordLines::LineSpan readLineAt(qsizetype offset) const;
    // The index of that line.
    int readLineIndexAt(qsizetype offset) const;
};

// The heights a long text read whole answers for its widget's layout: the lines laid out near
// the view at the room the widget has and a likely height for the rest, likely at any other
// width (TLWordLines::likelyHeight), so a layout asking at many widths shapes nothing and a text
// far longer than its view shapes only what is seen. Once more of it is laid out (it was drawn
// further down, or read) the widget asks its layout again (`wasOff`); once all of it is, the
// height is its lines'.
class TLReadHeights {
public:
    // `own` is the room `widget` has now, -1 before it was placed. Nothing is laid out here: a
    // widget often stands at a width for a moment only (placed before its row is), so a likely
    // height at its own room too is looked at again once the layouts around it settle.
    int of(const QWidget &widget, const TLWordLines &words, int room, int own);
    // After `widget` was resized to `room` or drawn there, where a likely height was answered:
    // whether that was right is looked at once the layouts around it have settled (a scroll bar
    // coming or going resizes it again at once), so a width it stands at only for a moment is
    // never laid out.
    void settleSoon(QWidget &widget, int room);
    // Looks now at every text waiting to: a view that keeps what it shows in place while entries
    // above it take their height (a conversation filled near the view) lets them measure first.
    static void settleWaiting();
    // Has every text read whole in `within` look again at how far it is laid out (a view
    // scrolled: the part near it moved), at the next settleWaiting or once events settle.
    static void lookAgain(QWidget &within);
    // Whether `event` is that look, which the widget's event() hands to `wasOff`.
    static bool isSettling(const QEvent *event);
    // Lays out the lines of `words` near the part of `widget` in view (its text in `room`), and
    // whether the widget was given the wrong height and asks again (QWidget::updateGeometry):
    // the height answered at that width differs from what is known now, or the room is shorter
    // than its lines.
    bool wasOff(const QWidget &widget, const TLWordLines *words, const QRect &room);

private:
    // A likely height answered, and how much of the text was laid out then.
    struct Answer {
        int height = 0;
        qsizetype laid = 0;
    };
    const TLWordLines *words_ = nullptr;
    QHash<int, Answer> likely_; // by room
    bool settling_ = false;
};

// What `widget` is as a text read whole, if it is one.
const TLReadText *tlReadText(const QWidget *widget);

// The line `index` of `words` laid out in `room`, placed in the widget: what a text drawing its
// lines from a TLWordLines gives as its lines.
TLWordLines::LineSpan tlRoomLine(const TLWordLines &words, const QRect &room, int index);
// What a text drawing its lines from a TLWordLines in `room` gives as the line near `offset`, the
// cursor's x there and the cursor at `x` (TLReadText::readLineNear, readCursorX, readCursorAt),
// in the widget.
TLWordLines::LineSpan tlRoomLineNear(const TLWordLines &words, const QRect &room, qsizetype offset);
qreal tlRoomCursorX(const TLWordLines &words, const QRect &room, qsizetype offset, bool trailing);
qsizetype tlRoomCursorAt(
    const TLWordLines &words, const QRect &room, qsizetype offset, qreal x, bool onCharacter);
// Whether what shows of `words` in `room` was laid out from its end (TLReadText::laidFromEnd).
bool tlRoomLaidFromEnd(const TLWordLines *words, const QRect &room);
// The lines of `words` laid out in `room` from the first until one reaches below `bottom` (in
// the widget), or all of them, placed in the widget; what shows from `top` to `bottom` laid out
// as a paint of it lays it out (TLReadText::readLinesTo).
QList<TLWordLines::LineSpan> tlRoomLinesTo(
    const TLWordLines &words, const QRect &room, int top, int bottom, bool *all);

} // namespace tolvane
