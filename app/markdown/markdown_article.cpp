/*
 * Builds an article's Markdown source into a column of widgets and answers, for the column as one
 * text, where its lines and cursor places are. Parsed blocks become text labels, alone or inside
 * rows, frames and tables, and each label is recorded as a part in reading order. A question put
 * to the article is split by part, answered by the label, and shifted into the article's own
 * offsets and coordinates. A label answers from the document Qt draws or, for a long plain text,
 * from word lines of its own. Link clicks travel up as signals to the article, which checks the
 * address again before passing it on.
 */
#include "app/markdown/markdown_article.h"

#include "app/design/accessibility.h"
#include "app/design/appearance.h"
#include "app/design/card.h"
#include "app/design/desktop_open.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/popup_menu.h"
#include "app/design/read_caret.h"
#include "app/markdown/markdown_style.h"
#include "core/markdown/markdown_block.h"
#include "core/services/format.h"

#include <QtCore/QEvent>
#include <QtCore/QUrl>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QBoxLayout>

#include <algorithm>
#include <optional>

namespace tolvane {

namespace {

// Article metrics, in points.
constexpr int articleBlockSpacing = MarkdownStyle::blockSpacing;
constexpr int articleHeadingTop = MarkdownStyle::headingTop;
constexpr int articleMarkerGap = MarkdownStyle::markerGap;
constexpr int articleQuoteInset = MarkdownStyle::quoteInset;
constexpr int articleQuoteBar = MarkdownStyle::quoteBar;
constexpr int articleRuleMargin = MarkdownStyle::ruleMargin;
constexpr int tableCellPaddingX = MarkdownStyle::tableCellPaddingX;
constexpr int tableCellPaddingY = MarkdownStyle::tableCellPaddingY;

TLScaledFont articleBodyFont()
{
    return TLFont::of(MarkdownStyle::body);
}

TLScaledFont articleHeadingFont(int level)
{
    // Levels 1 and 2 have styles of their own; 3 and every other number fall through to heading3.
    return TLFont::of(level == 1 ? MarkdownStyle::heading1
            : level == 2         ? MarkdownStyle::heading2
                                 : MarkdownStyle::heading3);
}

// A block drawn behind its content: the code block's well, the quote's bar, the rule.
class ArticleDecor : public QWidget {
public:
    enum class Kind { code, quote, rule };

    explicit ArticleDecor(Kind kind, QWidget *parent = nullptr) : QWidget(parent), kind_(kind)
    {
        // The other kinds get their height from the layout put in them; a rule has none. With a
        // margin of 8 it is 17 high, and paintEvent fills the one point from y 8 to 9, leaving 8
        // on either side.
        if (kind == Kind::rule)
            setFixedHeight(1 + 2 * articleRuleMargin);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        switch (kind_) {
        case Kind::code:
            painter.fillPath(
                tlRoundedRect(rect(), MarkdownStyle::codeRadius), TL::well.resolve(this));
            break;
        case Kind::quote:
            painter.fillRect(QRectF(0, 0, articleQuoteBar, height()), TL::hairline.resolve(this));
            break;
        case Kind::rule:
            painter.fillRect(QRectF(0, articleRuleMargin, width(), 1), TL::hairline.resolve(this));
            break;
        }
    }

private:
    Kind kind_;
};

// The links among `runs`, where they are in the text shown: runs of one address side by side are
// one link, as they are one anchor.
QList<TLAccessible::TextLink> articleLinks(const QList<InlineRun> &runs)
{
    // Starts and lengths count characters of the joined run texts, the text shownText() builds.
    // Take "see " without a link, then "the " and "docs" to one address: `at` goes 0, 4, 8, the
    // second run opens a link at 4 of length 4, and the third extends it to length 8 with the text
    // "the docs".
    QList<TLAccessible::TextLink> links;
    int at = 0;
    QString previous;
    for (const InlineRun &run : runs) {
        const auto url = ExternalLink::web(run.link);
        const QString target = url ? url->toString(QUrl::FullyEncoded) : QString();
        // `previous` becomes empty after a run that is no web link, so two links to one address
        // with plain text between them stay two. A match means the run before added or extended
        // the last link, so there is one to extend.
        if (url && target == previous) {
            links.last().length += int(run.text.size());
            links.last().text += run.text;
        } else if (url) {
            links.append({at, int(run.text.size()), run.text, target});
        }
        previous = target;
        at += int(run.text.size());
    }
    return links;
}

} // namespace

// ---- MarkdownText ------------------------------------------------------------------------------

MarkdownText::MarkdownText(const QString &source, Mode mode, const TLScaledFont &font,
    const TLColor &color, QWidget *parent)
    : QLabel(parent), source_(source), mode_(mode), color_(color)
{
    // A block is read whole, however long: what a person approves or follows is never cut.
    // Past a label's bound it is long: Qt's hints of it would lay it out whole.
    long_ = source != TLBoundedText::laidOut(source);
    // runs_ decides the path from here on: when set, the label shows rich text made from the runs;
    // when unset, it shows the source as typed.
    if (mode == Mode::inlineMarkup)
        runs_ = readInline(source);
    // Word lines are built from one text in one font, so a single styled or linked run keeps the
    // block with Qt's label. An empty list of runs counts as plain, since all_of holds on nothing.
    const bool plain
        = !runs_ || std::all_of(runs_->cbegin(), runs_->cend(), [](const InlineRun &run) {
              return !run.strong && !run.emphasis && !run.code && !run.link;
          });
    if (long_ && plain) {
        // A block without runs (verbatim, or inline markup the reader refused) has no text set
        // yet: its source is what it shows.
        bool cut = false;
        // Called for `cut` alone: the returned text is dropped, as the block is shown whole. The
        // answer, kept in readLong_, chooses between the block's own word lines and Qt's document
        // in the methods below.
        TLBoundedText::laidOut(
            runs_ ? shownText() : source, TLBoundedText::readChars, TLBoundedText::readLines, &cut);
        readLong_ = cut;
    }
    TLFont::set(this, font);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With this off, Qt reports a click through linkActivated instead of opening the address, so
    // it passes the check connected below.
    setOpenExternalLinks(false);
    // A text with links is a Tab stop: Tab steps through its links and Return opens one.
    const bool links = runs_
        && std::any_of(runs_->cbegin(), runs_->cend(),
            [](const InlineRun &run) { return run.link.has_value(); });
    // Qt derives the focus policy from these flags: links reachable by keyboard let the label take
    // focus by Tab, while mouse selection alone lets a click give it focus.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
        | (links ? Qt::LinksAccessibleByKeyboard : Qt::NoTextInteraction));
    // Wrapped text grows taller as it narrows, so the layout must be told to ask heightForWidth().
    // Minimum makes the hinted height a floor, which keeps a block from being squeezed.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (runs_) {
        // Rich text written only by inlineHtml, which escapes every run.
        setTextFormat(Qt::RichText);
        if (links) {
            // Each link a link of its own to a screen reader, as it is a Tab stop of its own.
            TLAccessible::setLinks(this, shownText(), articleLinks(*runs_));
        }
    } else {
        setTextFormat(Qt::PlainText);
        setText(source);
    }
    connect(this, &QLabel::linkActivated, this, [this](const QString &href) {
        if (const auto url = ExternalLink::web(href))
            emit webLinkActivated(*url);
    });
    connect(&TLAppearance::instance(), &TLAppearance::schemeChanged, this, [this] { sync(); });
    // Sets the rich text for the first time: the branch above chose only the format, because the
    // HTML carries colours that must be resolved first.
    sync();
}

QString MarkdownText::shownText() const
{
    // With runs, text() would give the HTML, so their texts are joined instead. Selections, links,
    // lines and cursor places in this class all count in this text, not in the HTML.
    if (!runs_)
        return text();
    QString text;
    for (const InlineRun &run : *runs_)
        text += run.text;
    return text;
}

QSize MarkdownText::sizeHint() const
{
    if (!long_)
        return QLabel::sizeHint();
    const QMargins margins = contentsMargins();
    // Measured once and kept, as it goes over the text; -1 means not measured, and event() puts
    // that back when the font, style or contents rectangle changes.
    if (hintWidth_ < 0)
        hintWidth_ = TLBoundedText::hintWidth(font(), shownText()) + 1;
    const int width = hintWidth_ + 2 * margin() + margins.left() + margins.right();
    return QSize(width,
        TLBoundedText::hintHeight(
            *this, fontMetrics().height() + 2 * margin() + margins.top() + margins.bottom()));
}

QSize MarkdownText::minimumSizeHint() const
{
    // Caps the minimum at about six average characters, so one long word cannot hold the whole
    // column wide. With an average of 7 the cap is 42: a hint of 180 becomes 42, one of 30 stays.
    const int narrow = fontMetrics().averageCharWidth() * 6;
    if (!long_) {
        const QSize hint = QLabel::minimumSizeHint();
        return QSize(std::min(hint.width(), narrow), hint.height());
    }
    // A line of the text, as narrow as the short block's.
    const QMargins margins = contentsMargins();
    return QSize(narrow + 2 * margin() + margins.left() + margins.right(),
        fontMetrics().height() + 2 * margin() + margins.top() + margins.bottom());
}

int MarkdownText::heightForWidth(int width) const
{
    // Word lines know nothing of the label's frame, so margins come off the width before asking
    // and go back onto the height after. With a margin of 2, no contents margins and a width of
    // 300, the text gets 296 and the height found grows by 4.
    if (TLWordLines *words = wordLines()) {
        const QMargins margins = contentsMargins();
        const int frame = 2 * margin();
        const int room = std::max(1, width - frame - margins.left() - margins.right());
        // Until the widget has been given a size, its width is Qt's default and says nothing about
        // the layout; -1 is passed in its place.
        const int own = testAttribute(Qt::WA_Resized) ? std::max(1, textRoom().width()) : -1;
        return readHeights_.of(*this, *words, room, own) + frame + margins.top() + margins.bottom();
    }
    return heights_.of(*this, width);
}

void MarkdownText::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (wordLines())
        readHeights_.settleSoon(*this, textRoom().width());
}

TLWordLines *MarkdownText::wordLines() const
{
    // Null tells the caller that Qt's label lays this block out; heightForWidth(), resizeEvent()
    // and paintEvent() branch on it.
    return readLong_ ? &readWords() : nullptr;
}

TLWordLines &MarkdownText::readWords() const
{
    // Built on first need and kept until a font change resets it in event(), so no reference to it
    // may be held across one. Short blocks get here too, when drawnDocument() gives null and the
    // reading methods fall back on word lines.
    if (!words_)
        words_
            = std::make_unique<TLWordLines>(tlWithLayoutBreaks(shownText()), font(), alignment());
    return *words_;
}

// Gives Qt's own document laid out at the present width, or null when the block is long, has no
// document yet, or holds a different number of characters than the text shown. A QTextDocument
// counts one character more than its text, its closing paragraph separator, so 12 characters shown
// must count as 13. Callers take offsets in it as offsets in shownText(), which the count check
// guards.
const QTextDocument *MarkdownText::drawnDocument() const
{
    if (readLong_)
        return nullptr;
    // Qt's label draws through a text control of its own, which holds the document.
    auto *document = findChild<QTextDocument *>();
    if (!document)
        return nullptr;
    const int room = std::max(1, textRoom().width());
    if (document->isEmpty() != shownText().isEmpty()) {
        // Not yet filled from the label's text: asking its height fills it and sets it out as
        // its paint does.
        QLabel::heightForWidth(width());
    }
    if (int(document->textWidth()) != room) {
        // Resized and not painted since: the width its next paint lays it out at.
        document->setTextWidth(room);
    }
    // Its places count in the text read only where it holds that text character for character.
    if (document->characterCount() - 1 != shownText().size())
        return nullptr;
    // The size itself is dropped: asking for it makes Qt finish the layout, without which blocks
    // further down may have no lines yet.
    document->documentLayout()->documentSize();
    return document;
}

namespace {

// The lines `document` draws, each placed in its widget where its room starts (`origin`).
QList<TLWordLines::LineSpan> documentLines(const QTextDocument &document, const QPoint &origin)
{
    QList<TLWordLines::LineSpan> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        // Three origins are added up: a line's rectangle is relative to its layout, the layout to
        // the document, and the document to the widget through `origin`. Offsets work alike: in a
        // block at position 20, a line starting at 15 begins at 35 in the text.
        const QPointF at = layout->position() + QPointF(origin);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append({block.position() + line.textStart(), line.textLength(),
                line.rect().translated(at)});
        }
    }
    return lines;
}

// The line of `document` holding `offset` (clamped to its text), its block and where the block
// is placed in the widget.
struct DocumentLine {
    // A QTextLine and a QTextBlock are light handles into the document, so the struct is for use
    // at once, before anything lays the text out again or replaces it.
    QTextLine line;
    QTextBlock block;
    QPointF at;
};
std::optional<DocumentLine> documentLineAt(
    const QTextDocument &document, qsizetype offset, const QPoint &origin)
{
    // The last allowed place is the one after the last character: for 12 characters the document
    // counts 13, and an offset of 40 becomes 12.
    const int position = int(std::clamp<qsizetype>(offset, 0, document.characterCount() - 1));
    const QTextBlock block = document.findBlock(position);
    const QTextLayout *layout = block.isValid() ? block.layout() : nullptr;
    if (!layout || layout->lineCount() == 0)
        return std::nullopt;
    QTextLine line = layout->lineForTextPosition(position - block.position());
    // Where no line claims the position, the block's last line stands in, so a caller that gets a
    // result can use its line without checking it.
    if (!line.isValid())
        line = layout->lineAt(layout->lineCount() - 1);
    return DocumentLine{line, block, layout->position() + QPointF(origin)};
}

} // namespace

// Shows the pattern of the reading methods below: ask Qt's document first, so that answers match
// what the label draws, and turn to word lines when there is none to trust for offsets.
int MarkdownText::readLineCount() const
{
    if (const QTextDocument *document = drawnDocument())
        return int(documentLines(*document, textRoom().topLeft()).size());
    const int count = readWords().lineCount(std::max(1, textRoom().width()));
    // Laid out whole now: a likely height answered here is looked at again.
    readHeights_.settleSoon(const_cast<MarkdownText &>(*this), textRoom().width());
    return count;
}

TLWordLines::LineSpan MarkdownText::readLine(int index) const
{
    if (const QTextDocument *document = drawnDocument()) {
        const QList<TLWordLines::LineSpan> lines = documentLines(*document, textRoom().topLeft());
        // Past either end, the nearest line, as a reader may ask beyond the text.
        return lines.isEmpty() ? TLWordLines::LineSpan{}
                               : lines.at(std::clamp<qsizetype>(index, 0, lines.size() - 1));
    }
    return tlRoomLine(readWords(), textRoom(), index);
}

QRect MarkdownText::textRoom() const
{
    // In widget coordinates. contentsRect() already leaves out the contents margins, so the
    // label's margin comes off each side once more. In a very small widget the width can fall
    // below zero, hence the floor of 1 where it is used for laying out.
    const int frame = margin();
    return contentsRect().adjusted(frame, frame, -frame, -frame);
}

QList<TLWordLines::LineSpan> MarkdownText::readLinesTo(int top, int bottom, bool *all) const
{
    if (const QTextDocument *document = drawnDocument()) {
        // A short block is laid out whole by the label that draws it.
        *all = true;
        return documentLines(*document, textRoom().topLeft());
    }
    const QList<TLWordLines::LineSpan> lines
        = tlRoomLinesTo(readWords(), textRoom(), top, bottom, all);
    // Laid out further down: a likely height answered here is looked at again.
    readHeights_.settleSoon(const_cast<MarkdownText &>(*this), textRoom().width());
    return lines;
}

bool MarkdownText::laidFromEnd() const
{
    return tlRoomLaidFromEnd(wordLines(), textRoom());
}

TLWordLines::LineSpan MarkdownText::readLineNear(qsizetype offset) const
{
    if (const QTextDocument *document = drawnDocument()) {
        const auto found = documentLineAt(*document, offset, textRoom().topLeft());
        if (!found)
            return {};
        return {found->block.position() + found->line.textStart(), found->line.textLength(),
            found->line.rect().translated(found->at)};
    }
    return tlRoomLineNear(readWords(), textRoom(), offset);
}

qreal MarkdownText::readCursorX(qsizetype offset, bool trailing) const
{
    if (const QTextDocument *document = drawnDocument()) {
        const auto found = documentLineAt(*document, offset, textRoom().topLeft());
        if (!found)
            return textRoom().x();
        // Qt's line wants a place within its block, so the block's start comes off. A block's
        // length includes its separator: one at 20 with 15 characters has length 16, and an offset
        // of 50 gives 30, clamped to 15, the end of its text.
        const int inBlock = int(
            std::clamp<qsizetype>(offset - found->block.position(), 0, found->block.length() - 1));
        return found->at.x()
            + found->line.cursorToX(inBlock, trailing ? QTextLine::Trailing : QTextLine::Leading);
    }
    return tlRoomCursorX(readWords(), textRoom(), offset, trailing);
}

qsizetype MarkdownText::readCursorAt(qsizetype offset, qreal x, bool onCharacter) const
{
    if (const QTextDocument *document = drawnDocument()) {
        const auto found = documentLineAt(*document, offset, textRoom().topLeft());
        if (!found)
            return 0;
        // With onCharacter the answer is the character lying under x; without it, the nearest gap
        // between two characters, where a caret would stand. Both come back relative to the block,
        // so its position is added.
        return found->block.position()
            + found->line.xToCursor(x - found->at.x(),
                onCharacter ? QTextLine::CursorOnCharacter : QTextLine::CursorBetweenCharacters);
    }
    return tlRoomCursorAt(readWords(), textRoom(), offset, x, onCharacter);
}

std::pair<qsizetype, qsizetype> MarkdownText::readSelected() const
{
    // Qt's selection, in the text as shown.
    if (!hasSelectedText())
        return {0, 0};
    const qsizetype start = selectionStart();
    // selectedText() holds one character for each one shown, line breaks included, so its size is
    // the length: "docs" selected from 4 gives {4, 8}. The end is exclusive.
    return {start, start + selectedText().size()};
}

void MarkdownText::paintEvent(QPaintEvent *event)
{
    // A part selected by the mouse is drawn by Qt, which lays the text out for it once; all of it
    // selected (Ctrl+A) or none is drawn from the block's own lines.
    TLWordLines *words = wordLines();
    const bool partly = hasSelectedText() && selectedText().size() < shownText().size();
    if (words && !partly) {
        tlDrawWordLines(*this, *words, textRoom(), event->rect(), readSelected());
        // Drawn further down than laid out before: the height may be known better now.
        readHeights_.settleSoon(*this, textRoom().width());
    } else {
        QLabel::paintEvent(event);
    }
    if (!TLFocus::visible(this))
        return;
    // Painted after the text, so the ring lies over it whichever way the text was drawn.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    TLFocus::paintRing(painter, QRectF(rect()), TLRadius::r4, this);
}

bool MarkdownText::focusNextPrevChild(bool next)
{
    // Qt must move first: it selects the link it reaches, and syncFocusedLink() reads that
    // selection. Past the last link Qt moves focus to another widget, and the sync then reports no
    // link.
    const bool handled = QLabel::focusNextPrevChild(next);
    syncFocusedLink();
    return handled;
}

void MarkdownText::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    syncFocusedLink();
}

void MarkdownText::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    // Set directly instead of through syncFocusedLink(): nothing is focused here any more,
    // whatever selection remains.
    TLAccessible::setFocusedLink(this, -1);
}

void MarkdownText::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu of every text read whole; Qt's label opened none on a block.
    tlPopUpCopyMenu(
        this, event->globalPos(), hasSelectedText(),
        [this] {
            // Qt's selection holds each line break as a paragraph separator.
            QString selected = selectedText();
            selected.replace(QChar::ParagraphSeparator, u'\n');
            selected.replace(QChar::LineSeparator, u'\n');
            QGuiApplication::clipboard()->setText(selected);
        },
        [this] { setSelection(0, int(shownText().size())); });
    event->accept();
}

void MarkdownText::syncFocusedLink()
{
    // The link the keyboard reached is selected, from its first character.
    const int at = hasFocus() ? selectionStart() : -1;
    // Stays -1 when the focus is elsewhere or nothing is selected, as selectionStart() is then -1
    // too. A link's end is exclusive: one at 4 of length 8 holds 4 to 11, and 12 is past it.
    int index = -1;
    if (at >= 0 && runs_) {
        const QList<TLAccessible::TextLink> links = articleLinks(*runs_);
        for (qsizetype i = 0; i < links.size(); ++i) {
            if (at >= links[i].start && at < links[i].start + links[i].length)
                index = int(i);
        }
    }
    TLAccessible::setFocusedLink(this, index);
}

bool MarkdownText::event(QEvent *event)
{
    // Follows up the settleSoon() calls made after resizing, painting and reading. When the height
    // given before proves off, updateGeometry() makes the layout ask heightForWidth() again. The
    // event ends here and does not reach Qt's label.
    if (TLReadHeights::isSettling(event)) {
        if (readHeights_.wasOff(*this, wordLines(), textRoom()))
            updateGeometry();
        return true;
    }
    // Qt goes first, so that the new font, style or palette is in force before anything is
    // measured or resolved again.
    const bool handled = QLabel::event(event);
    // Each change drops what it makes stale: a font both the word lines and the hinted width, a
    // style or contents rectangle the width alone, and the last three the colours, which are
    // resolved through the widget and its surroundings.
    switch (event->type()) {
    case QEvent::FontChange:
        words_.reset();
        hintWidth_ = -1;
        break;
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
        hintWidth_ = -1;
        break;
    case QEvent::Polish:
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
        sync();
        break;
    default:
        break;
    }
    return handled;
}

void MarkdownText::sync()
{
    const QColor color = color_.resolve(this);
    // Setting a palette sends PaletteChange, which comes back here through event(). The comparison
    // ends that round, as the colour then matches.
    if (palette().color(QPalette::WindowText) != color) {
        // Starts from an empty palette so that the text colour alone is set on the label and the
        // other roles are still inherited.
        QPalette own;
        own.setColor(QPalette::WindowText, color);
        setPalette(own);
    }
    if (runs_) {
        // Link and code colours are written into the HTML, so a change of scheme needs new HTML.
        // It is set only when different, because a new text makes Qt replace its document, which
        // drops the selection and leaves earlier pointers from drawnDocument() dangling.
        const QString html = inlineHtml(*runs_, MarkdownArticle::look(this));
        if (html != text())
            setText(html);
    }
}

// ---- MarkdownTable -----------------------------------------------------------------------------

MarkdownTable::MarkdownTable(
    const QStringList &header, const QList<QStringList> &rows, QWidget *parent)
    : QWidget(parent), columns_(columnCount(header, rows))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The header goes in as row 0, so cells_ has at least one row; paintEvent() tells the header
    // by that index.
    QList<QStringList> all{header};
    all.append(rows);
    for (qsizetype r = 0; r < all.size(); ++r) {
        const bool isHeader = r == 0;
        QList<MarkdownText *> line;
        // Fills the grid whole, so cells_[r][c] exists for every column. In a table of 3 columns,
        // a row of 2 gets an empty third cell, as value() gives an empty string past the end.
        for (int c = 0; c < columns_; ++c) {
            const QString text = all[r].value(c);
            // Cells are made row by row as children of the table, and the article lists them with
            // findChildren(), which follows child order. Making them in another order, or raising
            // one, would change the order they are read in.
            auto *cell = new MarkdownText(text, MarkdownText::Mode::inlineMarkup,
                TLFont::of(isHeader ? MarkdownStyle::tableHeader : MarkdownStyle::tableCell),
                isHeader ? TL::textPrimary : TL::textBody, this);
            cell->setObjectName(QStringLiteral("tableCell"));
            connect(cell, &MarkdownText::webLinkActivated, this, &MarkdownTable::webLinkActivated);
            line.append(cell);
        }
        cells_.append(line);
    }
}

int MarkdownTable::columnCount(const QStringList &header, const QList<QStringList> &rows)
{
    // A row longer than the header widens the table instead of losing cells: a header of 2 with
    // rows of 3 and 1 gives 3 columns.
    qsizetype longest = 0;
    for (const QStringList &row : rows)
        longest = std::max(longest, row.size());
    return static_cast<int>(std::max(header.size(), longest));
}

namespace {

// The widths of `columns` cells sharing `width` with a 1-point line between neighbours.
QList<int> tableColumnWidths(int width, int columns)
{
    QList<int> widths;
    if (columns <= 0)
        return widths;
    // The lines come off first, then the remainder goes one point each to the leftmost columns, so
    // the parts add up exactly. A width of 100 in 3 columns leaves 98: 33, 33 and 32, which with
    // two lines make 100 again.
    const int free = std::max(0, width - (columns - 1));
    for (int c = 0; c < columns; ++c)
        widths.append(free / columns + (c < free % columns ? 1 : 0));
    return widths;
}

} // namespace

// The one source of row heights for heightForWidth(), placeCells() and paintEvent(), so what the
// layout is told, where cells stand and where lines fall agree at a given width.
QList<int> MarkdownTable::rowHeights(int width) const
{
    const QList<int> widths = tableColumnWidths(width, columns_);
    QList<int> heights;
    for (const QList<MarkdownText *> &line : cells_) {
        int tallest = 0;
        for (int c = 0; c < line.size(); ++c) {
            // A column narrower than its padding would give zero or less; each cell is asked for
            // at least one point, as placeCells() gives it.
            const int textWidth = std::max(1, widths[c] - 2 * tableCellPaddingX);
            tallest = std::max(tallest, line[c]->heightForWidth(textWidth));
        }
        heights.append(tallest + 2 * tableCellPaddingY);
    }
    return heights;
}

int MarkdownTable::heightForWidth(int width) const
{
    if (columns_ == 0)
        return 0;
    int total = 0;
    for (int h : rowHeights(width))
        total += h;
    // Three rows of 30, 20 and 20 take 70 plus 2 lines, 72.
    return total + static_cast<int>(cells_.size()) - 1; // a line above every data row
}

QSize MarkdownTable::sizeHint() const
{
    // The widest single row, with each cell at its own hint plus padding and the lines between.
    // Columns share that width equally, so a cell wider than its share still wraps, which the
    // height asked for below takes into account.
    int width = 0;
    for (const QList<MarkdownText *> &line : cells_) {
        int lineWidth = std::max(0, columns_ - 1);
        for (MarkdownText *cell : line)
            lineWidth += cell->sizeHint().width() + 2 * tableCellPaddingX;
        width = std::max(width, lineWidth);
    }
    return QSize(width, heightForWidth(width));
}

QSize MarkdownTable::minimumSizeHint() const
{
    // Leaves each column 8 points of text between its paddings. With a padding of 10, 3 columns
    // need 3 times 28 plus 2 lines, 86.
    const int narrow = columns_ * (2 * tableCellPaddingX + 8) + std::max(0, columns_ - 1);
    return QSize(narrow, heightForWidth(narrow));
}

void MarkdownTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The table has no QLayout, so cells get their geometry here on every resize.
    placeCells();
}

void MarkdownTable::placeCells()
{
    const QList<int> widths = tableColumnWidths(width(), columns_);
    const QList<int> heights = rowHeights(width());
    int y = 0;
    for (qsizetype r = 0; r < cells_.size(); ++r) {
        if (r > 0)
            y += 1;
        int x = 0;
        for (int c = 0; c < columns_; ++c) {
            // Each one-point step, here and between rows above, leaves the strip that paintEvent()
            // fills with a line. With two columns of 50, the second starts at 51.
            if (c > 0)
                x += 1;
            cells_[r][c]->setGeometry(x + tableCellPaddingX, y + tableCellPaddingY,
                std::max(1, widths[c] - 2 * tableCellPaddingX), heights[r] - 2 * tableCellPaddingY);
            x += widths[c];
        }
        y += heights[r];
    }
}

void MarkdownTable::paintEvent(QPaintEvent *)
{
    if (columns_ == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = tlRoundedRect(rect(), MarkdownStyle::tableRadius);
    // Keeps the header's fill and the lines inside the rounded corners.
    painter.setClipPath(shape);
    const QColor line = TL::hairline.resolve(this);
    const QList<int> widths = tableColumnWidths(width(), columns_);
    const QList<int> heights = rowHeights(width());
    int y = 0;
    // y++ and x++ paint a line and step past it at once, so these loops walk the same positions as
    // placeCells(); a change to the steps of one needs the same in the other.
    for (qsizetype r = 0; r < heights.size(); ++r) {
        if (r == 0)
            painter.fillRect(QRect(0, 0, width(), heights[0]), TL::well.resolve(this));
        else
            painter.fillRect(QRect(0, y++, width(), 1), line);
        int x = 0;
        for (int c = 0; c < columns_; ++c) {
            if (c > 0)
                painter.fillRect(QRect(x++, y, 1, heights[r]), line);
            x += widths[c];
        }
        y += heights[r];
    }
    painter.setClipping(false);
    // The border inside the edge.
    QPen pen(line, 1);
    // A pen paints half its width on either side of the path. Moved in by 0.5, a one-point line
    // covers the outermost point exactly, from 0 to 1, instead of falling half outside the widget.
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(
        tlRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), MarkdownStyle::tableRadius));
}

// ---- MarkdownArticle ---------------------------------------------------------------------------

MarkdownArticle::MarkdownArticle(const QString &source, QWidget *parent)
    : QWidget(parent), source_(source), linkHandler_()
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(articleBlockSpacing);
    // Makes a label and records it as a part, so the order of these calls is the order the article
    // is read in. The label has no parent yet; the layout it is added to gives it one.
    const auto text = [this](const QString &blockText, MarkdownText::Mode mode,
                          const TLScaledFont &font, const TLColor &color) {
        auto *label = new MarkdownText(blockText, mode, font, color);
        connect(label, &MarkdownText::webLinkActivated, this, &MarkdownArticle::open);
        parts_.append({label});
        return label;
    };
    const auto listRow = [&](const QString &marker, const QString &body) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("listItem"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(articleMarkerGap);
        auto *mark = new TLLabel(marker, articleBodyFont(), TL::textTertiary);
        mark->setObjectName(QStringLiteral("listMarker"));
        line->addWidget(mark, 0, Qt::AlignTop);
        line->addWidget(
            text(body, MarkdownText::Mode::inlineMarkup, articleBodyFont(), TL::textBody), 1);
        // Read with its marker, as it shows: "• …", "2. …".
        parts_.last().prefix = marker + u' ';
        // last() is this item's text only because text() has just appended it in the addWidget
        // call above; nothing may add a part in between.
        parts_.last().marker = mark;
        return row;
    };
    for (const MarkdownBlock &block : MarkdownBlock::parse(source)) {
        QWidget *widget = nullptr;
        if (const auto *heading = std::get_if<MarkdownBlock::Heading>(&block.value)) {
            widget = new QWidget;
            auto *box = new QVBoxLayout(widget);
            // The extra room sits inside the heading's own widget, because the stack has one
            // spacing for all blocks.
            box->setContentsMargins(0, articleHeadingTop, 0, 0);
            box->addWidget(text(heading->text, MarkdownText::Mode::inlineMarkup,
                articleHeadingFont(heading->level), TL::textPrimary));
            widget->setObjectName(QStringLiteral("heading"));
        } else if (const auto *paragraph = std::get_if<MarkdownBlock::Paragraph>(&block.value)) {
            widget = text(
                paragraph->text, MarkdownText::Mode::inlineMarkup, articleBodyFont(), TL::textBody);
            widget->setObjectName(QStringLiteral("paragraph"));
        } else if (const auto *bullet = std::get_if<MarkdownBlock::Bullet>(&block.value)) {
            widget = listRow(QStringLiteral("\u2022"), bullet->text);
        } else if (const auto *numbered = std::get_if<MarkdownBlock::Numbered>(&block.value)) {
            widget = listRow(QString::number(numbered->number) + u'.', numbered->text);
        } else if (const auto *quote = std::get_if<MarkdownBlock::Quote>(&block.value)) {
            widget = new ArticleDecor(ArticleDecor::Kind::quote);
            auto *box = new QVBoxLayout(widget);
            box->setContentsMargins(articleQuoteInset, 0, 0, 0);
            TLScaledFont italic = articleBodyFont();
            italic.setItalic(true);
            box->addWidget(
                text(quote->text, MarkdownText::Mode::inlineMarkup, italic, TL::textSecondary));
            widget->setObjectName(QStringLiteral("quote"));
        } else if (const auto *code = std::get_if<MarkdownBlock::Code>(&block.value)) {
            widget = new ArticleDecor(ArticleDecor::Kind::code);
            auto *box = new QVBoxLayout(widget);
            box->setContentsMargins(MarkdownStyle::codePadding);
            box->addWidget(text(code->text, MarkdownText::Mode::verbatim,
                TLFont::of(MarkdownStyle::code), TL::textBody));
            widget->setObjectName(QStringLiteral("code"));
        } else if (const auto *table = std::get_if<MarkdownBlock::Table>(&block.value)) {
            auto *view = new MarkdownTable(table->header, table->rows);
            connect(view, &MarkdownTable::webLinkActivated, this, &MarkdownArticle::open);
            // Its cells read row by row, as they were made.
            for (MarkdownText *cell :
                view->findChildren<MarkdownText *>(Qt::FindDirectChildrenOnly))
                parts_.append({cell});
            widget = view;
            widget->setObjectName(QStringLiteral("table"));
        } else {
            // Whatever the cases above did not match is drawn as a rule, so a new kind of block
            // needs a case before this one.
            widget = new ArticleDecor(ArticleDecor::Kind::rule);
            widget->setObjectName(QStringLiteral("rule"));
        }
        stack->addWidget(widget);
    }
    // Height given beyond the blocks' own stays below them, never between them.
    stack->addStretch(1);
}

InlineLook MarkdownArticle::look(const QWidget *widget)
{
    return {TL::accentText.resolve(widget), TL::well.resolve(widget),
        TLFont::of(MarkdownStyle::inlineCode).family()};
}

QString MarkdownArticle::inlineText(const QString &text, const QWidget *widget)
{
    // Text the reader refuses is escaped instead, so both ways return rich text and a "<" shows as
    // itself.
    if (const auto runs = readInline(text))
        return inlineHtml(*runs, look(widget));
    return text.toHtmlEscaped();
}

int MarkdownArticle::heightForWidth(int width) const
{
    // An article that is empty or holds only rules has nothing that wraps, so its layout has no
    // height for width and the plain hint serves.
    if (layout()->hasHeightForWidth())
        return layout()->totalHeightForWidth(width);
    return layout()->totalSizeHint().height();
}

void MarkdownArticle::setReadByKeys(const QString &name)
{
    readByKeys_ = true;
    TLReadCaret::install(this, name);
}

const QList<qsizetype> &MarkdownArticle::partStarts() const
{
    // The blocks' texts never change: read once.
    if (starts_.size() != parts_.size()) {
        starts_.clear();
        readText_.clear();
        for (const Part &part : parts_) {
            // Asked of starts_ and not of readText_, so that an empty first block is still
            // followed by its break.
            if (!starts_.isEmpty())
                readText_ += u'\n';
            starts_.append(readText_.size());
            readText_ += part.prefix + part.text->readText();
        }
    }
    return starts_;
}

QString MarkdownArticle::readText() const
{
    // Called for its effect: it fills readText_ if that has not been done yet.
    partStarts();
    return readText_;
}

TLWordLines::LineSpan MarkdownArticle::partLine(
    qsizetype part, const TLWordLines::LineSpan &line) const
{
    const Part &each = parts_.at(part);
    const qsizetype prefix = each.prefix.size();
    TLWordLines::LineSpan placed = line;
    // Moves a line from the block's offsets to the article's. For a part at 6 with a prefix of 2,
    // a first line of 3 characters lands at 8; the step below takes it back to 6 with length 5,
    // and its rectangle reaches left to the marker. Later lines of the item keep to the text.
    placed.start = partStarts().at(part) + prefix + line.start;
    placed.rect.translate(each.text->mapTo(this, QPoint(0, 0)));
    // The first line holds the marker drawn before it.
    if (line.start == 0 && prefix > 0) {
        placed.start -= prefix;
        placed.length += prefix;
        if (each.marker)
            placed.rect.setLeft(each.marker->mapTo(this, QPoint(0, 0)).x());
    }
    return placed;
}

int MarkdownArticle::readLineCount() const
{
    int count = 0;
    for (const Part &part : parts_)
        count += part.text->readLineCount();
    return count;
}

TLWordLines::LineSpan MarkdownArticle::readLine(int index) const
{
    // Past either end, the nearest line, as a block gives.
    index = std::max(0, index);
    for (qsizetype i = 0; i < parts_.size(); ++i) {
        const int count = parts_.at(i).text->readLineCount();
        if (index < count || i + 1 == parts_.size())
            return partLine(i, parts_.at(i).text->readLine(std::min(index, count - 1)));
        index -= count;
    }
    return {};
}

QList<TLWordLines::LineSpan> MarkdownArticle::readLinesTo(int top, int bottom, bool *all) const
{
    QList<TLWordLines::LineSpan> lines;
    *all = true;
    for (qsizetype i = 0; i < parts_.size(); ++i) {
        const MarkdownText *text = parts_.at(i).text;
        // The view's edges are moved into the block's own coordinates: for a block at y 200, a
        // view from 150 to 400 is -50 to 200.
        const int y = text->mapTo(this, QPoint(0, 0)).y();
        bool whole = true;
        for (const TLWordLines::LineSpan &line : text->readLinesTo(top - y, bottom - y, &whole))
            lines.append(partLine(i, line));
        // A block laid out only near the view, or one reaching below it: what follows is not.
        if (!whole
            || (i + 1 < parts_.size() && !lines.isEmpty() && lines.last().rect.top() > bottom)) {
            *all = false;
            return lines;
        }
    }
    return lines;
}

std::optional<qsizetype> MarkdownArticle::readOffsetOf(const QWidget *inner) const
{
    for (qsizetype i = 0; i < parts_.size(); ++i) {
        // The prefix is added because the inner text's own offset 0 comes after its marker. A
        // widget that is none of the parts has no offset here.
        if (parts_.at(i).text == inner)
            return partStarts().at(i) + parts_.at(i).prefix.size();
    }
    return std::nullopt;
}

qsizetype MarkdownArticle::partAt(qsizetype offset) const
{
    const QList<qsizetype> &starts = partStarts();
    // Finds the first part starting after the offset and steps back one. With starts 0, 6 and 20,
    // offset 6 is in part 1, while 5, the break before it, still belongs to part 0. A negative
    // offset gives 0, and so does an article without parts, so callers check for that first.
    const auto after = std::upper_bound(starts.cbegin(), starts.cend(), offset);
    return std::max<qsizetype>(0, (after - starts.cbegin()) - 1);
}

qreal MarkdownArticle::readCursorX(qsizetype offset, bool trailing) const
{
    if (parts_.isEmpty())
        return 0;
    const qsizetype part = partAt(offset);
    const Part &each = parts_.at(part);
    const qsizetype inText = offset - partStarts().at(part) - each.prefix.size();
    const qreal textX = each.text->mapTo(this, QPoint(0, 0)).x();
    if (inText < 0 && each.marker) {
        // On the marker read before the text: across the marker as it is drawn.
        const QRect marker(each.marker->mapTo(this, QPoint(0, 0)), each.marker->size());
        // The marker's width is shared evenly among the prefix's characters. With a prefix of 2
        // and a marker 10 wide, the first character starts at 0, the second at 5, and the trailing
        // edge of the second is at 10.
        const qsizetype into = each.prefix.size() + inText + (trailing ? 1 : 0);
        return marker.left() + qreal(marker.width()) * into / each.prefix.size();
    }
    return textX + each.text->readCursorX(std::max<qsizetype>(0, inText), trailing);
}

qsizetype MarkdownArticle::readCursorAt(qsizetype offset, qreal x, bool onCharacter) const
{
    if (parts_.isEmpty())
        return 0;
    const qsizetype part = partAt(offset);
    const Part &each = parts_.at(part);
    const qsizetype start = partStarts().at(part) + each.prefix.size();
    const qreal textX = each.text->mapTo(this, QPoint(0, 0)).x();
    // Left of the text on its first line: on its marker, the line's start.
    if (each.marker && x < textX && offset < start + each.text->readLine(0).length)
        return start - each.prefix.size();
    // An offset on the marker is raised to 0, so the block looks in its first line; its answer
    // counts from its own text, and `start` brings it back to the article's.
    return start
        + each.text->readCursorAt(std::max<qsizetype>(0, offset - start), x - textX, onCharacter);
}

void MarkdownArticle::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The caret needs the focus alone, while the ring also asks TLFocus::visible().
    if (!readByKeys_ || !hasFocus())
        return;
    QPainter painter(this);
    if (TLFocus::visible(this)) {
        painter.setRenderHint(QPainter::Antialiasing);
        TLFocus::paintRing(painter, QRectF(rect()), TLRadius::r4, this);
    }
    TLReadCaret::paint(painter, this);
}

void MarkdownArticle::setLinkHandler(std::function<void(const QUrl &)> handler)
{
    // An empty function brings back opening on the desktop, since open() tests for one.
    linkHandler_ = std::move(handler);
}

void MarkdownArticle::open(const QUrl &url)
{
    // Checked again here: a handler only ever sees a web address.
    if (!ExternalLink::web(url.toString()))
        return;
    if (linkHandler_) {
        linkHandler_(url);
        return;
    }
    // Said beside the text whose link it was.
    auto *from = qobject_cast<QWidget *>(sender());
    // sender() is the object connected to this slot: a label, or for a cell the table that passes
    // its signal on. Called other than by a signal it is null, and the article itself stands in.
    TLDesktop::open(url, from ? from : this);
}

} // namespace tolvane
