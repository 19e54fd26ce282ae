#pragma once

// Labels. Text from the service always goes into a TLLabel, which shows plain text only, so no
// text can turn into markup or a link, and lays out a bounded amount of it whatever it holds (see
// TLBoundedText). Colours are tokens, resolved again whenever the label's scheme may have changed
// (palette change, new parent).

#include "app/design/color.h"
#include "app/design/emphasis.h"
#include "app/design/font.h"
#include "app/design/read_text.h"

#include <QtCore/QHash>
#include <QtCore/QMargins>
#include <QtGui/QFont>
#include <QtWidgets/QLabel>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTextLayout;

namespace tolvane {

// How much of a text a label lays out. A value from the service may be any length and hold any
// number of line breaks; a label shows at most `maxLines` lines and `maxChars` characters of it,
// ending in "…" where it was cut, and keeps the whole value as its text: for its accessible name
// and for copying. Names, notes and addresses fit well within it; what goes past it was never
// meant to be read in a label.
namespace TLBoundedText {
inline constexpr qsizetype maxChars = 2000;
inline constexpr int maxLines = 40;
inline constexpr char16_t ellipsis = u'\u2026';
// A text that is read whole (a message, a block of an article or a draft) is shown whole,
// however long (TLLabel::setReadsWhole). Past this much a selection of it is all of it or none
// (a selection handed to Qt's text control would shape all of it).
inline constexpr qsizetype readChars = 20'000;
inline constexpr int readLines = 400;

// The start of `text` up to `length` UTF-16 units, ending at a character boundary: never inside a
// surrogate pair or between a letter and its combining marks (but inside one character longer
// than `length` rather than nothing).
QString prefix(const QString &text, qsizetype length);
// `text` with each run of more than four characters that draw nothing and take no room (zero-width
// spaces and joiners) cut to its first two and last two: drawn the same, and a bounded text lays
// out for what it draws, not for thousands of characters shaped one by one for nothing.
QString quiet(const QString &text);
// `text` as a label lays it out: whole where it holds at most `lines` lines and `chars` units,
// else cut at a character boundary within both, quieted, and ended with "…". `cut` tells which.
QString laidOut(
    const QString &text, qsizetype chars = maxChars, int lines = maxLines, bool *cut = nullptr);
// `text` within the bound of characters, ended with "…" where it was cut: what a row that paints
// a value on one line (eliding it to its room) measures and draws, so a value of characters
// without width is not shaped whole to find that it fits.
QString capped(const QString &text);
// `text` on one line elided at its end to `width`, as Qt elides it, measuring no more of a long
// text's start than filling the width takes (eliding shapes all of what it is given).
QString elided(const QFontMetrics &metrics, const QString &text, int width);
// The width `text` needs on one line in `font`, up to `cap`: no more of a long text is measured
// than reaching the cap takes, and never more than the bound of characters (characters without
// width would never reach the cap).
int lineWidth(const QFont &font, const QString &text, int cap);
// What a wrapping text asks for as its hint: its widest line, up to a line of 80 characters.
int hintWidth(const QFont &font, const QString &text);
// The height a long text's hint gives: its height at the width its widget was given, once given
// one, else `oneLine`. Layouts place such a text by its height for width; a hint at a width of
// its own would lay all of it out once more, for nothing, at a width it never has.
int hintHeight(const QWidget &widget, int oneLine);
} // namespace TLBoundedText

class TLWordLines;

// Qt's label lays its whole text out again for every height it is asked, and a layout asks for a
// few widths again and again: the heights it answered, by width, kept while nothing they depend
// on (the text, its font and format, wrapping, margins, indent) has changed.
class TLLabelHeights {
public:
    int of(const QLabel &label, int width);

private:
    struct Key {
        QString text;
        QFont font;
        Qt::TextFormat format = Qt::AutoText;
        bool wordWrap = false;
        int margin = 0;
        int indent = 0;
        QMargins contents;
        Qt::Alignment alignment;
        bool operator==(const Key &) const = default;
    };
    Key key_;
    QHash<int, int> heights_;
};

class TLLabel : public QLabel, public TLReadText {
    Q_OBJECT
public:
    explicit TLLabel(const QString &text, const TLScaledFont &font,
        const TLColor &color = TL::textPrimary, QWidget *parent = nullptr);
    ~TLLabel() override;

    void setColor(const TLColor &color);
    const TLColor &color() const { return color_; }

    // Wrapping, a text that fits one line asks for that line; it wraps only where it is given
    // less.
    QSize sizeHint() const override;

    // One line cut with "…" where the label is given less than its text needs (any mode but
    // Qt::ElideNone, the default): for a text that only helps to find something, a subject in a
    // list row. Such a label needs no more than the "…" and says so to the layout check.
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return elideMode_; }
    // What the label draws at its current width: its whole text unless it elides, shows one
    // line of a text with line breaks, or cuts a text past the bound (TLBoundedText).
    QString shownText() const;
    // The lines the label lays out at its current width (1 for a one-line label).
    int shownLineCount() const;
    // How much of a text past the bound the label lays out: TLBoundedText's bound unless set
    // (a message, read whole far more often than a name, is given more).
    void setBound(qsizetype chars, int lines);
    qsizetype boundChars() const { return boundChars_; }
    int boundLines() const { return boundLines_; }
    // A text a person reads whole before acting on it (a message, a draft's preview): shown
    // whole however long, never cut. Past a label's bound it lays out its own lines, once for
    // each width it is given, and draws only those the paint reaches; a page keeps the cost
    // bounded by showing such labels only in or near its view. Off by default.
    void setReadsWhole(bool whole);
    bool readsWhole() const { return readsWhole_; }
    // A message read whole (setReadsWhole) that the keys read: a Tab stop whose own caret the keys
    // move (TLReadCaret), selected by the mouse, named as its header says it (the texts of
    // `header` that say anything, in order: who wrote it and when). The keys landing on it, a
    // reader says that and the line at its caret, and reads the rest by line, never the whole
    // text at once.
    void setReadByKeys(std::initializer_list<const QLabel *> header);
    // The text within the bound (TLBoundedText::laidOut), before it is broken into lines: all of
    // it that is ever measured or drawn. Kept for the text.
    const QString &laidText() const;
    // The width of its widest line unwrapped, no more of a line measured than a label's bound
    // (TLBoundedText::maxChars); a text read whole past a selection's bound sums its words'
    // widths, each shaped once, as its lines are.
    int widestLine() const;
    QSize minimumSizeHint() const override;

    // A label that shows one line (one that elides always does): a value from the service shown
    // on one line, however many line breaks it holds, each shown as a space. It lays out no more
    // of a long text than its width can show. Off by default.
    void setOneLine(bool oneLine);
    bool isOneLine() const { return oneLine_ || elideMode_ != Qt::ElideNone; }

    // A value that is read whole and may be one word longer than the column (an address, a
    // record name): it wraps at word boundaries and, where one word is longer than the line,
    // anywhere in it, so it never holds its column wider. Off by default. A selectable label
    // stays selectable by mouse, and copies what is selected.
    void setBreaksWords(bool breaks);
    bool breaksWords() const { return breaksWords_; }
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // The selection. A selectable label whose text goes past the bound selects by itself, and
    // only all of its value or none: a press, a double click or Select All takes the whole value,
    // which copying takes whole, with no document of it laid out for Qt's selection (shaping a
    // long value takes a visible moment). A text read whole past what Qt's selection takes in
    // part selects by itself too, any part of it, by the lines it draws (a press and a drag, a
    // double click on a word, Select All): only the lines the mouse reaches are laid out. Any
    // other label selects as Qt's does. Qt's selection, and these, count a "\r\n" as one
    // character.
    bool hasSelectedText() const;
    QString selectedText() const;
    int selectionStart() const;
    // How many times the text was laid out in lines, which a label that lays out its own lines
    // (one that breaks words, or a wrapping one whose text goes past the bound) does once for
    // each width, text and font (tests).
    int linesLaidOut() const { return linesLaidOut_; }

    // Its lines as drawn at its width (TLReadText); read by line by a listener where it reads
    // whole.
    QString readText() const override;
    int readLineCount() const override;
    TLWordLines::LineSpan readLine(int index) const override;
    bool readByLine() const override { return readsWhole_; }
    bool movesCaret() const override { return readsWhole_; }
    QList<TLWordLines::LineSpan> readLinesTo(int top, int bottom, bool *all) const override;
    bool laidFromEnd() const override;
    TLWordLines::LineSpan readLineNear(qsizetype offset) const override;
    qreal readCursorX(qsizetype offset, bool trailing) const override;
    qsizetype readCursorAt(qsizetype offset, qreal x, bool onCharacter) const override;
    std::pair<qsizetype, qsizetype> readSelected() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // What the lines were laid out from; any change lays them out again.
    struct LinesKey {
        QString text;
        QFont font;
        Qt::Alignment alignment;
        bool operator==(const LinesKey &) const = default;
    };

    void syncColor();
    // Draws the text, as its mode lays it out (the caret goes over it).
    void paintText(QPaintEvent *event);
    // A one-line label's text as drawn: `plain` when it is its text as it is (no line break, not
    // long), which the label draws as any label; else its line breaks shown as spaces, as much of
    // it as `width` can show, elided by the label's mode.
    struct OneLine {
        bool plain = true;
        QString shown;
    };
    const OneLine &oneLineAt(int width) const;
    bool isPlain() const;
    QSize oneLineHint() const;
    // The text in lines of `width` (breaking words): kept for the last few widths asked, so
    // painting, measuring and selecting at the label's width lay it out once.
    const QTextLayout &lines(int width) const;
    // Whether the label lays out its own lines: it breaks words, or it wraps a text that goes
    // past the bound (Qt's wrapping would lay all of it out on every measure).
    bool laysOwnLines() const;
    // Positions in the text and in the selection Qt keeps, which holds a "\r\n" as one break.
    int selectionFromText(int position) const;
    int textFromSelection(int position) const;
    // Drops what was laid out for another text, font or alignment.
    void keepLinesFor(const LinesKey &key) const;
    QRect textRoom() const;
    // The position in the text nearest to `point`, laid out at the label's width.
    int positionAt(const QPoint &point) const;
    bool selectsByMouse() const;
    // Whether the text goes past the label's bound (TLBoundedText::laidOut cut it).
    bool pastBound() const;
    // Whether the text goes past the bound of any label (shown whole, it is long all the same).
    bool isLong() const;
    // Whether Qt would draw only a part of the text (TLElide::drawable).
    bool holdsVariants() const;
    // Whether the label keeps its own selection (above): it is selectable and its text goes past
    // the bound, or, read whole, past what Qt's selection takes in part. Qt's text control is then
    // never given the text.
    bool selectsOwn() const;
    // Whether that selection takes any part of the text: a text read whole drawn by its words'
    // lines (wordLines). Else it is all of the text or none.
    bool selectsInPart() const;
    // Whether a text read whole goes past what a selection takes in part.
    bool pastReadBound() const;
    // The lines of a text read whole past what a selection takes in part, broken by the widths
    // of its words, each word shaped once (TLWordLines), at `width`; null for any other text.
    TLWordLines *wordLines(int width) const;
    // The same, whatever the width: null for any other text.
    TLWordLines *ownWords() const;
    // The laid text by its words (words_), made on first asking.
    TLWordLines &laidWords() const;
    // Selects `from` to `to` of the text as the label's own selection (none where equal).
    void selectOwn(qsizetype from, qsizetype to);
    // Where in the text `point` falls, at the start of a character: between characters, or on
    // the one drawn under it where `onCharacter`. Laid out only down to the point's line.
    qsizetype ownPositionAt(const QPoint &point, bool onCharacter) const;
    // The label's own selection as a selection holds it: each "\r\n" one line break.
    QString asSelected() const;

    TLColor color_;
    Qt::TextElideMode elideMode_ = Qt::ElideNone;
    bool breaksWords_ = false;
    bool oneLine_ = false;
    int selectionAnchor_ = -1;         // while the mouse selects
    mutable qsizetype ownAnchor_ = -1; // the same, in the text, for the label's own selection
    mutable LinesKey linesKey_;
    // The lines laid out for the last few widths, the latest first: a layout measures a few
    // widths before the label is painted at one of them.
    struct LaidLines {
        int width;
        std::unique_ptr<QTextLayout> layout;
    };
    mutable std::vector<LaidLines> lines_;
    mutable QHash<int, int> heights_;  // text heights by width
    mutable TLLabelHeights qtHeights_; // Qt's, for a text it lays out itself
    mutable int oneLineWidth_ = -1;    // the whole text on one line, capped as sizeHint caps it
    mutable int linesLaidOut_ = 0;
    mutable TLReadHeights readHeights_;
    mutable std::optional<bool> plain_;   // whether linesKey_'s text is plain (OneLine)
    mutable std::optional<QString> laid_; // linesKey_'s text as laid out
    mutable bool laidCut_ = false;        // whether laid_ was cut
    // A label that selectsOwn(): from where to where in its text it is selected.
    mutable qsizetype ownFrom_ = 0;
    mutable qsizetype ownTo_ = 0;
    mutable std::optional<bool> long_;     // isLong() for linesKey_'s text
    mutable std::optional<bool> readLong_; // past what a selection takes in part
    // linesKey_'s laid text, by its words: the lines of a text read whole, and a text cut at the
    // bound's heights at the widths a layout tries (each would lay it out whole again; it is laid
    // out whole, lines(), only where it is drawn).
    mutable std::unique_ptr<TLWordLines> words_;
    bool readsWhole_ = false;
    qsizetype boundChars_ = TLBoundedText::maxChars;
    int boundLines_ = TLBoundedText::maxLines;
    mutable int oneLineHint_ = -1;    // the width a one-line label asks for
    mutable int shownLineWidth_ = -1; // the width shownLine_ was found for
    mutable OneLine shownLine_;
};

// A value's text on one line: each line break (and line or paragraph separator) and tab a space,
// "\r\n" one space, and drawable (TLElide::drawable) whole.
QString tlOneLineText(QString text);
// A text as a layout of its own lines takes it: drawable, each line break a line separator (the
// one break a text layout honours), the "\r" of a "\r\n" a zero-width space so positions stay.
QString tlWithLayoutBreaks(QString text);
// Draws `words` in `label` as the label's own text: its colour, the lines in `room` that reach
// `clip`, the characters from the first of `selected` to the second (offsets in its text)
// highlighted.
void tlDrawWordLines(QLabel &label, TLWordLines &words, const QRect &room, const QRect &clip,
    std::pair<qsizetype, qsizetype> selected);

// One of our own sentences with **strong** runs in `strongColor` (emphasis.h): `format` is ours,
// `arguments` may come from anywhere and show as typed.
class TLEmphasizedLabel : public QLabel {
    Q_OBJECT
public:
    TLEmphasizedLabel(const QString &format, const QStringList &arguments,
        const TLColor &strongColor, const TLScaledFont &font,
        const TLColor &color = TL::textPrimary, QWidget *parent = nullptr);
    ~TLEmphasizedLabel() override;

    const QList<TLTextRun> &runs() const { return runs_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;

private:
    void sync();
    // Qt's label lays its rich text out twice for every size it is asked (at the width asked and
    // back at its own), and a hint asks three; with a long value that is most of a page's wait.
    // The sizes are measured the same way on a document of the label's own, laid out once for
    // each width and kept while nothing they depend on has changed.
    QSize sizeForWidth(int width) const;
    struct Measured;
    mutable std::unique_ptr<Measured> measured_;
    QList<TLTextRun> runs_;
    TLColor strongColor_;
    TLColor color_;
};

} // namespace tolvane
