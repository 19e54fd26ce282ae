#pragma once

// Text fields: a plain-text editor that grows with its text between a least and a most number of
// lines, and the field well drawn around a field, as every field's is.

#include "app/design/font.h"

#include <QtWidgets/QPlainTextEdit>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTextBlock;

namespace tolvane {

class TLWordLines;

// Wraps `editor`'s text anywhere while a paragraph holds a word far longer than a line, and at
// word boundaries otherwise. Qt's wrapping at a word boundary looks for the end of the word at
// every line before it breaks the word where the line ends: a 100,000-letter word takes seconds
// to lay out at each width the editor passes through, and anywhere its lines are the same.
void tlWrapLongWordsAnywhere(QPlainTextEdit *editor);

// While its text takes at most `maxLines` lines the field is exactly as tall as the text (never
// less than `minLines`), shows no scroll bar and keeps its first line at the top; past that it
// stays `maxLines` tall and scrolls, with a scroll bar. While it holds a paragraph past 2,000
// characters, the editor lays its text out only once the field is used (focus, a key, a press,
// the wheel, its scroll bar), at the size it has then: until then the field draws the lines in
// view from the widths of their words (TLWordLines), so a page passing through widths as it is
// laid out, and drawn between them, shapes none of the paragraph but what is in view.
class GrowingTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    GrowingTextEdit(
        int minLines, int maxLines, const TLScaledFont &font, QWidget *parent = nullptr);
    ~GrowingTextEdit() override;

    // Puts `text` in the field as setPlainText does (the cursor at its start, nothing to undo, not
    // modified; tlFieldText reads it back as given) without laying out any of it: setPlainText lays
    // a paragraph out as it comes in, at whatever width the field has then, and again to place the
    // cursor, so a long paragraph is shaped whole two or three times before the field is shown
    // at its own width. A text of thousands of lines is held in paragraphs of many lines each.
    void setText(const QString &text);

    // The height of `lines` lines of the field's font, frame included.
    int heightForLines(int lines) const;
    // Whether the text, wrapped at the field's width, takes more than `maxLines` lines.
    bool isOverflowing() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Whether a paragraph of the text is past the length measured apart (kept for the text).
    bool holdsLongParagraph() const;
    // Gives the editor the size a resize left for later, and its lines (see resizeEvent).
    void settleWidth();
    // Whether the field draws its text by its words rather than through the editor: it holds a
    // long paragraph the editor has not laid out at the field's width, nobody is using it (no
    // focus, no selection), it shows its first line and wraps at word boundaries.
    bool drawsWords() const;
    void drawWords(const QRect &clip);
    TLWordLines &wordsOf(const QTextBlock &block);

    struct Extent {
        int lines = 0;
        qreal height = 0; // of the lines counted
    };
    // The wrapped lines of the text as the field lays them out, counted up to one past the most.
    Extent extent() const;
    // Height of text `height` high: the scrolling rule of the editor wants one spare pixel below
    // the last line before it counts that line as fully visible.
    int heightForText(qreal height) const;
    void textGrew();

    // What the last extent was measured for: the width given to the text and its font; a
    // change of the text forgets it.
    struct Measured {
        qreal width = 0;
        QFont font;
        bool operator==(const Measured &) const = default;
    };

    int minLines_;
    int maxLines_;
    bool measuring_ = false;
    // The size the editor last laid its text out for, while a new width waits.
    std::optional<QSize> unsettledFrom_;
    // Whether the editor was shown while its width waited.
    bool showUnsettled_ = false;
    // Whether the field drew its words since the editor last laid its text out: the scroll
    // range it set is then its own count of lines, not the editor's.
    bool drewWords_ = false;
    // The blocks drawn by their words, from the first, for the text and font they were made for.
    std::vector<std::unique_ptr<TLWordLines>> words_;
    mutable std::optional<std::pair<Measured, Extent>> measured_;
    mutable std::optional<bool> longParagraph_;
};

// The design's field well (tlFieldWell) behind its one child, `padding` inside it: the accent
// edge while focus is inside, the focus ring while that focus came from the keyboard, and the
// faded edge while the field is disabled. The field inside draws no background of its own (its
// corners would show over the well's rounding) and takes its text colours from the tokens.
class FieldFrame : public QWidget {
    Q_OBJECT
public:
    FieldFrame(QWidget *field, const QMargins &padding, QWidget *parent = nullptr);

    QWidget *field() const { return field_; }
    bool hasFocusInside() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void syncColours();

    QWidget *field_;
};

} // namespace tolvane
