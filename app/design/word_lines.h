#pragma once

// A long text read whole, laid out by Qt a paragraph at a time. Qt's QTextLayout of the whole
// text shapes all of it again at every width and draws lines only from one layout of it; here
// each paragraph is its own QTextLayout, with the options a label's document gives it (wrapped at
// word boundaries or anywhere, in the direction of its first strong character, aligned from its
// leading edge unless the alignment is Qt::AlignAbsolute, tabs at Qt's tab stops), so Qt alone
// decides where its lines break and what they draw. What is ours is when: a width keeps each
// paragraph's lines (their spans and heights, not Qt's glyphs), a paragraph seen whole on one line
// at a width is one line at any wider width without being laid out again, lines are laid out
// from the top only as far down as they are drawn or asked for (a window's worth of a long text
// shown at its top), a view far below those lines (a long text shown at its end) has its lines
// laid out from the end up as far as it reaches, with a likely height between, and a paint lays
// out again only the paragraphs it reaches, with the same text, font and options it was measured
// with. A paragraph too long for one layout to stay quick is laid out in pieces cut where Qt
// could break a line, each piece on its own: its last line ends where the piece does.
//
// Paragraphs end at "\n", "\r\n", "\r", U+2028 and U+2029, found as a reader's paragraphs are
// (TLTextUnits::paragraphBreak): Qt's boundary finder misses some of them (after a number, for
// one).

#include <QtCore/QHash>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QFont>

#include <limits>
#include <memory>
#include <vector>

class QPainter;
class QTextCharFormat;
class QTextLayout;
class QTextLine;

namespace tolvane {

// One line of a text: the characters it holds (offsets into the whole text, without the break
// that ends its paragraph) and where its characters are drawn, in the text's own coordinates
// (the first line's top at 0).
struct LineSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    QRectF rect;
};

class TLWordLines {
public:
    using LineSpan = tolvane::LineSpan;

    // A paragraph longer than this is laid out in pieces, each on its own (from the end up as well
    // as from the top down). A label whose text is laid out by Qt (TLBoundedText::readChars) holds
    // no longer paragraph: its lines are Qt's.
    static constexpr qsizetype longestParagraph = 20'000;

    TLWordLines(QString text, const QFont &font, Qt::Alignment alignment);
    ~TLWordLines();

    const QString &text() const { return text_; }
    const QFont &font() const { return font_; }
    Qt::Alignment alignment() const { return alignment_; }

    // Whether the text has all its lines at `width` already (a new width lays it out again).
    // Other than where said, what asks for lines lays out all of them.
    bool hasWidth(int width) const;
    // Lays out the lines at `width` that reach from `top` to `bottom` (in the text's coordinates
    // at its likely height), keeping what a paint of `keepTop` to `keepBottom` draws: from the top
    // down to `bottom`, or, where `top` lies more than its view's height below the lines laid out
    // from the top, from the end up to `top`. A text shown near either end lays out no more than
    // what shows of it.
    void layOutTo(int width, double top, double bottom,
        double keepTop = std::numeric_limits<double>::infinity(),
        double keepBottom = std::numeric_limits<double>::infinity()) const;
    // The lines at `width` from the top until one reaches below `bottom`, or all of them
    // (`whole` says which). Where lines were laid out from the end and reach `bottom`, the lines
    // laid out from the top as they are and those from the end down to `bottom` (not whole).
    std::vector<LineSpan> linesTo(int width, double bottom, bool *whole) const;
    // How many of its characters have their lines at `width` (from the start, and from the end).
    qsizetype laidCharacters(int width) const;
    // Whether lines at `width` were laid out from the end, and not yet joined by those from the
    // top: a view that keeps what shows of it in place holds it by its end.
    bool laidFromEnd(int width) const;
    // The height the text stands in at `width` (its widget's room, given from a likely height
    // answered before): lines laid out from the end stand at its end, where a view at its end
    // shows them.
    void standsIn(int width, int height) const;
    int lineCount(int width) const;
    // The line at `index` (0 to lineCount - 1) at `width`; an empty span past the last.
    LineSpan line(int width, int index) const;
    // The line holding the character at `offset` at `width` (a paragraph's break belongs to the
    // line it ends, the text's end to the last line).
    LineSpan lineAt(int width, qsizetype offset) const;
    // The same line laid out no further than finding it takes: among the lines laid out from the
    // top or from the end, else laid out on from whichever of those it is nearer, so a caret
    // moved through a long text lays out the lines it passes, not all of them. Its rectangle is
    // where a paint draws it (lines laid out from the end stand at the end of the room the text
    // stands in).
    LineSpan lineNear(int width, qsizetype offset) const;
    // Where the cursor at `offset` stands on that line, from the text's left: at the leading edge
    // of the character there, or at its trailing edge, as Qt's layout of its paragraph draws it
    // (QTextLine::cursorToX: right-to-left text, tabs and marks as drawn).
    qreal cursorX(int width, qsizetype offset, bool trailing) const;
    // The cursor position on the line holding `offset` nearest `x` (from the text's left):
    // between characters, or at the character drawn under it where `onCharacter`
    // (QTextLine::xToCursor).
    qsizetype cursorAt(int width, qsizetype offset, qreal x, bool onCharacter) const;
    // The height of all lines at `width`: what draw() fills.
    int height(int width) const;
    // The height at `width` where all its lines there are known; elsewhere the lines known there
    // and a likely height for the rest, from the lines known at this or another width (else the
    // font's average character), laying nothing out.
    // A layout asks a text's height at many widths it never gives it (hints, minimums, each
    // level's margins): each exact answer would shape all of a long text again.
    int likelyHeight(int width) const;
    // The height of its first `most` lines at `width`, laying out no more than those.
    int height(int width, int most) const;
    // The width of its widest paragraph on one line, up to a little past any window's width.
    int widest() const;
    // What a paint draws selected: the characters from `start` to `end`, in `format`.
    struct Selected {
        const QTextCharFormat *format;
        qsizetype start;
        qsizetype end;
    };
    // Draws the lines at `width` that reach `clip` (in the painter's coordinates, the first line
    // at `at`; a null clip draws all), what is `selected` as it says where it is given. Only the
    // lines down to the clip's bottom are laid out.
    void draw(QPainter &painter, const QPointF &at, int width, const QRectF &clip,
        const Selected *selected) const;

private:
    // A piece seen whole on one line: from which width on, and how it is then.
    struct OneLine {
        int from = -1;
        float naturalWidth = -1; // -1: not known
        float height = 0;
        bool rightToLeft = false;
    };
    // A paragraph, or a piece of a long one.
    struct Piece {
        qsizetype start;
        qsizetype length; // without its paragraph's break
        bool rightToLeft; // its paragraph's direction
        OneLine oneLine = {};
        bool goesOn = false; // the next piece is the rest of its paragraph
    };
    struct Line {
        qsizetype start;
        qsizetype length;
        double y; // from the text's top
        float x;
        float width;
        float height;
    };
    // What one layout lays out at a width: a piece.
    struct Chunk {
        qsizetype start;
        qsizetype length;
        bool rightToLeft;
        std::size_t firstLine;
        std::size_t lines; // its lines kept
    };
    // Lines laid out from the end, in the text's order, their places from the top of the first;
    // and where that top stands, above the end of all lines laid out from the end. What is laid
    // out later goes above, so that never changes: a walk up a long text lays out each line once
    // and moves none laid out before.
    struct Block {
        std::vector<Line> lines;
        std::vector<Chunk> chunks;
        double height = 0;
        double fromEnd = 0;
    };
    // The lines at a width, from the top down as far as they were asked for, and from the end up
    // where a view far below them asked.
    struct Laid {
        int width = 0;
        std::vector<Line> lines;
        std::vector<Chunk> chunks;
        double height = 0;         // of the lines laid out
        std::size_t nextPiece = 0; // where laying out from the top goes on
        // A piece laid out only down to where its lines were asked for: its next lines come from
        // the same layout, so they break where Qt's layout of the piece breaks them.
        std::unique_ptr<QTextLayout> open;
        // From the end: the pieces from `tailFrom` on (the count of pieces where there are none),
        // in blocks, the last first.
        std::size_t tailFrom = 0;
        std::vector<Block> tail;
        std::size_t tailLines = 0;
        double tailHeight = 0;
        double standing = -1; // the height it stands in, where known
        bool complete = false;
    };

    void split() const;
    // Where a piece of a long paragraph from `from` ends (the paragraph ends at `end`).
    qsizetype cutEnd(qsizetype from, qsizetype end) const;
    // The alignment a piece's layout is given: from its paragraph's leading edge.
    Qt::Alignment aligned(const Piece &piece) const;
    // The lines at `width`, laid out whole.
    const Laid &laid(int width) const;
    // The lines at `width` laid out at least until they reach below `bottom` (from the text's
    // top), else whole; the layouts of chunks laid out now that reach from `keepFrom` to `keepTo`
    // are kept for a paint.
    const Laid &laidTo(int width, double bottom,
        double keepFrom = std::numeric_limits<double>::infinity(),
        double keepTo = std::numeric_limits<double>::infinity()) const;
    // Lays out what reaches from `top` to `bottom` at `width` (layOutTo).
    const Laid &reach(int width, double top, double bottom, double keepFrom, double keepTo) const;
    // Lays out pieces of `laid` from the end up until those lines are `fromEnd` tall, or meet
    // those from the top (then joined to them), keeping their layouts for a paint if `keep`.
    void layOutTail(Laid &laid, double fromEnd, bool keep) const;
    // The lines from the end after those from the top, once those from the top reach them: one
    // text.
    void joinTail(Laid &laid) const;
    // `more` after `lines`, each line `shift` lower, and `moreChunks` after `chunks`.
    static void appendLines(std::vector<Line> &lines, std::vector<Chunk> &chunks,
        const std::vector<Line> &more, const std::vector<Chunk> &moreChunks, double shift);
    // Where the lines laid out from the end stand (from the text's top): at the end of the room
    // it stands in, else below those from the top and a likely height (likelyTailTop).
    double tailTop(const Laid &laid) const;
    double likelyTailTop(const Laid &laid) const;
    // The likely width of a character where none is laid out yet: of a few samples of the text.
    qreal sampledWidth() const;
    // A likely height for the characters from `from` to `to` at `width`, laying nothing out.
    double likelyBetween(int width, qsizetype from, qsizetype to) const;
    // The font's line height: also how far past a line's natural width its ink may reach.
    qreal fontHeight() const;
    // Whether a piece seen as `one` is one line at `width`.
    bool fits(const OneLine &one, int width) const;
    // Whether `piece` is one line at `width`, known without laying it out.
    bool onOneLine(Piece &piece, int width) const;
    // `piece` on one line at `width` from `y`, onto `lines` and `chunks`.
    void placeOneLine(const Piece &piece, int width, double y, std::vector<Line> &lines,
        std::vector<Chunk> &chunks) const;
    // The lines `from` to `to` of `layout`, laid out for `piece`, onto `lines` and the last of
    // `chunks` (a new one where `from` is 0).
    static void takeLines(const QTextLayout &layout, const Piece &piece, int from, int to,
        std::vector<Line> &lines, std::vector<Chunk> &chunks);
    // Remembers that `piece` is one line from `width` on, as `line`.
    void seenOnOneLine(Piece &piece, int width, const Line &line) const;
    // What is known at `width`, the latest asked for from now on.
    Laid &laidAt(int width) const;
    // What is known at `width`, if anything, leaving the order as it is.
    const Laid *known(int width) const;
    // Takes what a paragraph of the same characters was seen as on one line, if one was.
    void recallOneLine(Piece &piece) const;
    // Starts laying out `piece`; its lines come from addLines.
    void beginLines(const Piece &piece, QTextLayout &layout) const;
    // Adds lines to `layout` at `width` from `y` until one reaches below `bottom` (true: none
    // is left, and the layout is ended).
    static bool addLines(QTextLayout &layout, int width, double y, double bottom);
    // `piece` laid out at `width`, its lines from `y`.
    void layOut(const Piece &piece, int width, double y, QTextLayout &layout) const;
    LineSpan spanOf(const Line &line) const;
    // Where the line holding `offset` at `width` stands (lineNear): among the lines laid out from
    // the top or those from the end, its chunk, and how far below its place there it is drawn.
    struct Near {
        const std::vector<Line> *lines;
        const Chunk *chunk;
        std::size_t line;
        double shift;
    };
    Near near(int width, qsizetype offset) const;
    // Qt's line for `at` in its chunk's layout, the one a paint draws.
    QTextLine qtLine(int width, const Near &at) const;
    // Where the lines of `laid` stop: the first character not laid out.
    qsizetype laidEnd(const Laid &laid) const;

    // A chunk laid out for a paint, with its glyphs: a paint again (a hover, a motion's frames, a
    // scroll step) draws what it has without shaping it again.
    struct Drawn {
        int width;
        qsizetype start;
        std::unique_ptr<QTextLayout> layout;
    };
    // The chunk's layout at `width` with its lines down to `bottom` at least (its first line at
    // `y`, where it is laid out now), kept from before or laid out now.
    const QTextLayout &drawn(int width, const Chunk &chunk, double y, double bottom) const;
    // Draws the lines of `chunks` that reach `top` to `bottom` (from the text's top), each line
    // `shift` below where it stands in `lines`.
    void drawLines(QPainter &painter, const QPointF &at, int width, const std::vector<Line> &lines,
        const std::vector<Chunk> &chunks, double shift, const QRectF &clip, double top,
        double bottom, const Selected *selected) const;
    // Keeps `layout`, laid out for `chunk` at `width`, for the paints to come.
    void keepDrawn(int width, qsizetype start, std::unique_ptr<QTextLayout> layout) const;

    QString text_;
    QFont font_;
    Qt::Alignment alignment_;
    mutable bool split_ = false;
    mutable std::vector<Piece> pieces_;
    mutable std::vector<Laid> laid_; // the latest first
    // By their characters: a text of many lines repeats many of them (a quoted history, a
    // signature, blank lines).
    mutable QHash<QStringView, OneLine> oneLines_;
    mutable int widest_ = -1;
    mutable qreal sampled_ = -1;
    mutable qreal fontHeight_ = -1;
    mutable std::vector<Drawn> drawn_; // the latest first
};

// Where Qt draws the cursor at `cursor` on `line`: at the leading edge of the character there,
// or at its trailing edge (QTextLine::cursorToX). Qt gives a tab's trailing edge as its glyph's,
// short of the tab stop it is drawn to: a tab (`tab`: the character is one) ends where the cursor
// after it stands.
qreal tlCursorX(const QTextLine &line, int cursor, bool trailing, bool tab);

} // namespace tolvane
