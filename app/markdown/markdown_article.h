#pragma once

// Drawing texts of the article markdown subset: `MarkdownArticle` places one widget per block of
// `MarkdownBlock::parse`, `MarkdownTable` draws a table block, and `MarkdownText` is the text of
// one block. Every text wraps at the width it is given and takes the height of all its lines
// (height-for-width), so a scroll area around an article never cuts a line. Each block's text
// can be selected and copied.
//
// Links open only when they are http or https addresses; the article hands them to its link
// handler, by default the desktop's browser. Nothing else in a text can act: every run is escaped
// (inline_markdown.h), and the rich text holds no images or other resources to load.

#include "app/design/color.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/read_text.h"
#include "app/design/word_lines.h"
#include "app/markdown/inline_markdown.h"

#include <QtCore/QHash>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QTextDocument;
class QUrl;

namespace tolvane {

// One block's text. `inline` texts are read by `readInline` (plain when it fails); `verbatim`
// texts (code blocks) show every character as typed. A block is read whole: it shows all of its
// source however long, laid out once for each width it is given.
class MarkdownText : public QLabel, public TLReadText {
    Q_OBJECT
public:
    enum class Mode { inlineMarkup, verbatim };

    MarkdownText(const QString &source, Mode mode, const TLScaledFont &font, const TLColor &color,
        QWidget *parent = nullptr);

    const QString &source() const { return source_; }
    // The runs drawn; none for verbatim text and text the reader refused.
    const std::optional<QList<InlineRun>> &runs() const { return runs_; }
    // What a reader sees and copies: the text without markup.
    QString shownText() const;

    // A long block's hint lays nothing out but at the width it asks for: Qt's lays the whole
    // text out at full length and back again, which for a block near the bound takes as long as
    // showing it. It asks for its widest line, up to a line of 80 characters, as Qt's does.
    QSize sizeHint() const override;
    // Never asks for more width than one short word: a long word wraps in its label's width
    // instead of widening the card or pane around it.
    QSize minimumSizeHint() const override;
    // Kept for each width asked (Qt's label lays its whole text out again for every ask, and
    // layouts ask for a few widths again and again).
    int heightForWidth(int width) const override;
    // Whether its lines are its own (a plain block past the read bound), not Qt's.
    bool laysOwnLines() const { return readLong_; }

    // Its lines as drawn at its width, the text as shown (TLReadText): a block is read by line.
    QString readText() const override { return shownText(); }
    int readLineCount() const override;
    TLWordLines::LineSpan readLine(int index) const override;
    bool readByLine() const override { return true; }
    QList<TLWordLines::LineSpan> readLinesTo(int top, int bottom, bool *all) const override;
    bool laidFromEnd() const override;
    TLWordLines::LineSpan readLineNear(qsizetype offset) const override;
    qreal readCursorX(qsizetype offset, bool trailing) const override;
    qsizetype readCursorAt(qsizetype offset, qreal x, bool onCharacter) const override;
    std::pair<qsizetype, qsizetype> readSelected() const override;

signals:
    // A web address was activated (anything else never reaches here).
    void webLinkActivated(const QUrl &url);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The focus ring around a text whose links the keyboard reached.
    void paintEvent(QPaintEvent *event) override;
    // Tab and Shift+Tab step through the links: the one reached is announced.
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Copy and Select All, as a selectable label offers them.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void sync();
    // Tells assistive technology which link the keyboard is on.
    void syncFocusedLink();
    // A plain block past the read bound is broken into lines by its words, and only the lines a
    // paint reaches are shaped: Qt's label shapes all of it at every width asked, which for a
    // script with marks takes a third of a second a width at 100,000 characters.
    TLWordLines *wordLines() const;
    // The shown text by its words, whether the block draws from them or Qt does.
    TLWordLines &readWords() const;
    // The document Qt's label draws a block of its bound from, laid out as its next paint lays it
    // out: its lines are the lines read, never another layout of the same words (bold, italic
    // and code are wider or narrower than the plain text). None where the block draws its own
    // lines (past the read bound).
    const QTextDocument *drawnDocument() const;
    QRect textRoom() const;

    QString source_;
    Mode mode_;
    TLColor color_;
    std::optional<QList<InlineRun>> runs_;
    mutable TLLabelHeights heights_;
    mutable TLReadHeights readHeights_;
    // The width of the widest line of a long block, for the current text and font; -1: unknown,
    // and a short block's hint is Qt's.
    mutable int hintWidth_ = -1;
    bool long_ = false;
    // Past the read bound, with no styled run or link (those are drawn by Qt).
    bool readLong_ = false;
    mutable std::unique_ptr<TLWordLines> words_;
};

class MarkdownTable : public QWidget {
    Q_OBJECT
public:
    // Cells read their inline markup like every other block's text.
    MarkdownTable(
        const QStringList &header, const QList<QStringList> &rows, QWidget *parent = nullptr);

    // The larger of the header's cells and the longest data row's; 0 without data rows.
    static int columnCount(const QStringList &header, const QList<QStringList> &rows);
    int columnCount() const { return columns_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void webLinkActivated(const QUrl &url);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Row tops and heights at `width`; applied to the cells when `place`.
    QList<int> rowHeights(int width) const;
    void placeCells();

    int columns_ = 0;
    QList<QList<MarkdownText *>> cells_; // the header row first
};

// An article is one text read whole when it is read by keys (`setReadByKeys`): its blocks' texts
// one after another, each on a line of its own (a list item's marker before its text), with the
// lines each block draws, in order, placed in the article.
class MarkdownArticle : public QWidget, public TLReadText {
    Q_OBJECT
public:
    explicit MarkdownArticle(const QString &source, QWidget *parent = nullptr);

    const QString &source() const { return source_; }

    // Makes the article one Tab stop named `name` that the keys read, whatever it holds: a text
    // with a caret a listener reads by line through its text interface (TLReadCaret), between
    // what stands before it and its links (a draft's reply on its card).
    void setReadByKeys(const QString &name);

    // Its blocks as one text (TLReadText): read by line once it is read by keys.
    QString readText() const override;
    int readLineCount() const override;
    TLWordLines::LineSpan readLine(int index) const override;
    bool readByLine() const override { return readByKeys_; }
    QList<TLWordLines::LineSpan> readLinesTo(int top, int bottom, bool *all) const override;
    std::optional<qsizetype> readOffsetOf(const QWidget *inner) const override;
    qreal readCursorX(qsizetype offset, bool trailing) const override;
    qsizetype readCursorAt(qsizetype offset, qreal x, bool onCharacter) const override;

    // The inline markup of one text as rich text for `widget`'s scheme; the text as typed,
    // escaped, when the reader refuses it.
    static QString inlineText(const QString &text, const QWidget *widget);
    // How inline runs look in `widget`'s scheme.
    static InlineLook look(const QWidget *widget);

    // What a web link does; by default it opens in the desktop's browser, a failure said beside
    // the link's text. Only http and https addresses reach it.
    void setLinkHandler(std::function<void(const QUrl &)> handler);

    // An article without blocks takes no height.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    // Its focus ring and caret while the keys read it.
    void paintEvent(QPaintEvent *event) override;

private:
    void open(const QUrl &url);
    // A block's text in the article's: the block, what is read before it on its first line (a
    // list item's marker) and where that marker is drawn.
    struct Part {
        MarkdownText *text = nullptr;
        QString prefix;
        QWidget *marker = nullptr;
    };
    // Where each part starts in the text read, and the text, made once.
    const QList<qsizetype> &partStarts() const;
    // The line `index` of `part`, placed in the article and in its text.
    TLWordLines::LineSpan partLine(qsizetype part, const TLWordLines::LineSpan &line) const;
    // The part whose text (its marker's included) holds `offset` of the article's.
    qsizetype partAt(qsizetype offset) const;

    QString source_;
    std::function<void(const QUrl &)> linkHandler_;
    QList<Part> parts_;
    bool readByKeys_ = false;
    mutable QString readText_;
    mutable QList<qsizetype> starts_;
};

} // namespace tolvane
