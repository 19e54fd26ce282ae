#pragma once

// A long text broken into lines by the widths of its words, each word shaped once for the text
// and font, not once for each width: Qt's QTextLayout shapes the whole text again each time it
// is laid out, which for 100,000 characters of a script with marks (Hebrew points, Arabic vowels)
// takes tens of milliseconds a width, and a layout asks for a few widths, a resize for a new one
// each step. A width only sums the words' widths; only the lines a paint reaches are shaped, each
// on its own, in the direction of its paragraph (from its first strong character, as a label's
// document lays out a shorter text), aligned from the paragraph's leading edge (left aligned is
// right aligned in a right-to-left paragraph) unless the alignment is Qt::AlignAbsolute.
//
// The lines break as Qt's do with QTextOption::WrapAtWordBoundaryOrAnywhere: after as many whole
// words as fit (trailing spaces hang past the edge), a word wider than the line anywhere between
// its characters, and at each QChar::LineSeparator. Each line is as tall as the tallest font any
// of its words was shaped in.

#include <QtCore/QHash>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QFont>

#include <vector>

class QPainter;
class QTextCharFormat;

namespace tolvane {

class TLWordLines {
public:
    // One line at a width: `length` characters of the text from `start` (its trailing spaces and
    // line separator included), and where it stands, the first line at the top, at x 0.
    struct LineSpan {
        qsizetype start = 0;
        qsizetype length = 0;
        QRectF rect;
    };

    // `text` with its line breaks as QChar::LineSeparator.
    TLWordLines(QString text, const QFont &font, Qt::Alignment alignment);

    const QString &text() const { return text_; }
    const QFont &font() const { return font_; }
    Qt::Alignment alignment() const { return alignment_; }

    // Whether the text has lines at `width` already (a new width breaks it again).
    bool hasWidth(int width) const;
    int lineCount(int width) const;
    // The line `index` at `width` (clamped to the lines there are).
    LineSpan line(int width, int index) const;
    // The line at `width` that holds the character at `offset` (past the end: the last line).
    LineSpan lineAt(int width, qsizetype offset) const;
    // The height of all lines, each as tall as Qt's line would be, at `width`.
    int height(int width);
    // The height of its first `most` lines at `width`.
    int height(int width, int most);
    // The width of its widest paragraph on one line: its words' widths summed.
    int widest();
    // Draws the lines at `width` that reach `clip` (in the painter's coordinates, the first line
    // at `at`), the whole text in `selected` where it is given.
    void draw(QPainter &painter, const QPointF &at, int width, const QRectF &clip,
        const QTextCharFormat *selected);

private:
    // A piece between two break opportunities: a word and the spaces after it.
    struct Word {
        qsizetype start;
        qsizetype length;
        float width;   // without its trailing spaces
        float advance; // with them
        float ascent;
        float descent;
        bool paragraphEnd; // ends in a line separator
        bool rightToLeft;  // its paragraph's direction
    };
    struct Line {
        qsizetype start;
        qsizetype length;
        float y;
        float ascent;
        float descent;
        bool rightToLeft;
    };
    struct Broken {
        int width;
        std::vector<Line> lines;
        int height;
    };
    struct Shaped {
        float width;
        float ascent;
        float descent;
    };

    Shaped shape(const QString &piece);
    float spaces(const QString &piece);
    void measure();
    const Broken &broken(int width);
    // The characters of the piece at `start`, measured on first asking.
    struct Character;
    const std::vector<Character> &characters(qsizetype start, qsizetype length);
    // Lines of `word` that is wider than `width`, broken between its characters; the width of
    // the last, without its spaces.
    float breakAnywhere(const Word &word, int width, std::vector<Line> &lines);

    QString text_;
    QFont font_;
    Qt::Alignment alignment_;
    bool measured_ = false;
    std::vector<Word> words_;
    QHash<QString, Shaped> shaped_; // by piece, so a word that comes again is shaped once
    QHash<QString, float> spaces_;
    Shaped empty_{};             // a line without words: the font's own height
    std::vector<Broken> broken_; // the latest first
    // A word wider than a line, by its characters (where each ends, and its shape): found once,
    // whatever the widths it is broken at later.
    struct Character {
        qsizetype end;
        Shaped shaped;
    };
    QHash<qsizetype, std::vector<Character>> characters_; // by the word's start
};

} // namespace tolvane
