#include "app/design/field_well.h"

#include "app/design/color.h"
#include "app/design/field_text.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/style.h"
#include "app/design/word_lines.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPlainTextDocumentLayout>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvane {

namespace {

// A word past this many characters is wrapped anywhere: the search for its end at each line costs
// far more than the line, and no word a person writes is this long.
constexpr qsizetype longWord = 2'000;

bool holdsLongWord(const QString &text)
{
    if (text.size() <= longWord)
        return false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at - last > longWord)
            return true;
        last = at;
    }
    return false;
}

// Whether a paragraph of `document` from the one holding `from` to the one holding `to` (all of
// them without a range) holds a long word.
bool holdsLongWord(const QTextDocument &document, int from = 0, int to = -1)
{
    if (document.characterCount() <= longWord)
        return false;
    QTextBlock block = document.findBlock(from);
    const QTextBlock last = to < 0 ? document.lastBlock() : document.findBlock(to);
    for (; block.isValid(); block = block.next()) {
        if (block.length() > longWord && holdsLongWord(block.text()))
            return true;
        if (block == last)
            break;
    }
    return false;
}

} // namespace

void tlWrapLongWordsAnywhere(QPlainTextEdit *editor)
{
    // Told before the document lays out what changed, so the text is laid out once, in its mode.
    QObject::connect(editor->document(), &QTextDocument::contentsChange, editor,
        [editor](int from, int removed, int added) {
            const bool anywhere = editor->wordWrapMode() == QTextOption::WrapAnywhere;
            // What came in may hold a long word; what went may have taken the last one away.
            bool wanted = holdsLongWord(*editor->document(), from, from + added);
            if (!wanted && anywhere && removed > 0)
                wanted = holdsLongWord(*editor->document());
            else if (!wanted && anywhere)
                wanted = true;
            if (wanted != anywhere)
                editor->setWordWrapMode(
                    wanted ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
        });
}

GrowingTextEdit::GrowingTextEdit(
    int minLines, int maxLines, const TLScaledFont &font, QWidget *parent)
    : QPlainTextEdit(parent), minLines_(minLines), maxLines_(maxLines)
{
    TLFont::set(this, font);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    tlWrapLongWordsAnywhere(this);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Wrapping changes the line count with the width as well as with the text.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this] { textGrew(); });
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        measured_.reset();
        longParagraph_.reset();
        words_.clear();
        textGrew();
    });
    // Its scroll bar is used as the field is: the editor's lines and range first.
    verticalScrollBar()->installEventFilter(this);
}

GrowingTextEdit::~GrowingTextEdit() = default;

namespace {

// A text of more lines than this is held in paragraphs of this many lines each (see
// heldInParagraphs).
constexpr qsizetype paragraphLines = 64;

// `text` as the field holds it. A document takes a visible moment to take in thousands of
// paragraphs, and the editor makes a layout for every one of them at each new width, though it
// lays out only those it shows; a text of thousands of lines is held in paragraphs of
// `paragraphLines` lines, the lines within one broken by line separators, which the editor
// breaks and steps through as it does paragraphs and which the field's text reads back as line
// breaks. Line breaks as setPlainText takes them: "\r\n" and a lone "\r" are one each.
QString heldInParagraphs(const QString &text)
{
    if (text.count(u'\n') + text.count(u'\r') <= paragraphLines)
        return text;
    QString held = text;
    held.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    held.replace(u'\r', u'\n');
    qsizetype lines = 0;
    for (QChar &at : held) {
        if (at == u'\n' && ++lines % paragraphLines != 0)
            at = QChar::LineSeparator;
    }
    return held;
}

} // namespace

void GrowingTextEdit::setText(const QString &text)
{
    // The document's layout lays out a paragraph that changed while the number of paragraphs
    // stays, the editor lays out the paragraphs an edit adding one paragraph at the end touched,
    // and the field's cursor lays out the paragraph it leaves and the one it enters. So each
    // edit here changes the number of paragraphs by other than one, and the cursor moves only
    // between empty ones: the field empties to two of them, its cursor goes to the first, the
    // text comes in at the start of the second with two paragraph breaks after it, and the
    // breaks around it go. Within an edit block the cursor that edits does not lay out where it
    // stands either.
    QTextDocument *content = document();
    const QString breaks(2, QChar::ParagraphSeparator);
    const bool undo = content->isUndoRedoEnabled();
    content->setUndoRedoEnabled(false);
    QTextCursor edit(content);
    const auto replace = [&](int from, int to, const QString &with) {
        edit.beginEditBlock();
        edit.setPosition(from);
        edit.setPosition(to, QTextCursor::KeepAnchor);
        if (with.isEmpty())
            edit.removeSelectedText();
        else
            edit.insertText(with);
        edit.endEditBlock();
    };
    replace(0, content->characterCount() - 1, breaks.left(1));
    setTextCursor(QTextCursor(content));
    replace(1, 1, heldInParagraphs(text) + breaks);
    replace(0, 1, {});
    replace(content->characterCount() - 3, content->characterCount() - 1, {});
    content->setUndoRedoEnabled(undo);
    content->setModified(false);
    tlFilledWith(this, text);
}

int GrowingTextEdit::heightForLines(int lines) const
{
    // One line as the editor lays it out (leading included, rounded up), not the font's
    // fractional line spacing: so many lines of text are exactly so many of these.
    QTextLayout probe(QStringLiteral("X"), font());
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLeadingIncluded(true);
    probe.endLayout();
    return heightForText(lines * line.height());
}

int GrowingTextEdit::heightForText(qreal height) const
{
    return static_cast<int>(std::ceil(height)) + 1 + 2 * frameWidth()
        + static_cast<int>(std::ceil(2 * document()->documentMargin()));
}

namespace {

// Past this a block is measured apart from the editor's layout, on a growing prefix of its text,
// so a long paragraph is wrapped only as far as the most lines reach and not again at every
// width the field passes through while a page is laid out; the editor lays out only what it shows.
constexpr int longBlock = 2'000;

struct Probe {
    int lines = 0;
    qreal height = 0;
};

// The wrapped lines of `text` at `width` as the editor lays them out, stopping once past `most`.
// A piece at a time: text added at the end of a paragraph changes only the line it ends in, so
// every line of a piece but its last is a line of the whole, and the next piece starts where that
// last line did. Each character is shaped about once, however many characters the lines hold
// (characters without width fill none).
Probe probeLines(
    const QString &text, const QFont &font, const QTextOption &option, qreal width, int most)
{
    Probe out;
    for (qsizetype from = 0;;) {
        const QString piece = TLBoundedText::prefix(text.sliced(from), longBlock);
        const bool whole = from + piece.size() >= text.size();
        QTextLayout layout(piece, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
        }
        layout.endLayout();
        const int count = layout.lineCount();
        const int kept = whole || count < 2 ? count : count - 1;
        for (int i = 0; i < kept; ++i) {
            out.height += layout.lineAt(i).height();
            if (++out.lines > most)
                return out;
        }
        if (whole)
            return out;
        from += kept < count ? layout.lineAt(kept).textStart() : piece.size();
    }
}

} // namespace

GrowingTextEdit::Extent GrowingTextEdit::extent() const
{
    // The editor's own layout, so the count matches what it draws and scrolls by. Blocks it has
    // not laid out yet are laid out here at the field's current width; long ones are probed.
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(document()->documentLayout());
    const qreal margin = document()->documentMargin();
    // The width the editor gives its own layout.
    const qreal width = viewport()->width() > 0 ? viewport()->width() - 2 * margin
                                                : qreal(std::numeric_limits<int>::max());
    // Layouts ask for the hint many times over at one width: the text is measured once for it.
    const Measured key{width, document()->defaultFont()};
    if (measured_ && measured_->first == key)
        return measured_->second;
    // Lines laid out at a width the field has left are not its lines.
    const bool settled = !unsettledFrom_;
    Extent out;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const bool laidOut = settled && block.layout() && block.layout()->lineCount() > 0;
        if (layout && !laidOut && block.length() > longBlock && viewport()->width() <= 0) {
            // Without a width the paragraph would be measured whole on one line: it is taken to
            // pass the most, as at any width a field has, until the field has one.
            out.lines = maxLines_ + 1;
            break;
        }
        if (layout && !laidOut && (block.length() > longBlock || !settled)) {
            const Probe probe = probeLines(block.text(), document()->defaultFont(),
                document()->defaultTextOption(), width, maxLines_ - out.lines);
            out.lines += std::max(1, probe.lines);
            out.height += probe.height;
        } else {
            const QRectF box = layout ? layout->blockBoundingRect(block) : QRectF();
            out.lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
            out.height += box.height();
        }
        if (out.lines > maxLines_)
            break;
    }
    measured_.emplace(key, out);
    return out;
}

bool GrowingTextEdit::isOverflowing() const
{
    return extent().lines > maxLines_;
}

QSize GrowingTextEdit::sizeHint() const
{
    const Extent text = extent();
    int height = heightForLines(maxLines_);
    if (text.lines <= maxLines_)
        height = std::max(heightForText(text.height), heightForLines(minLines_));
    return QSize(QPlainTextEdit::sizeHint().width(), height);
}

QSize GrowingTextEdit::minimumSizeHint() const
{
    return QSize(QPlainTextEdit::minimumSizeHint().width(), sizeHint().height());
}

void GrowingTextEdit::textGrew()
{
    updateGeometry();
    // Laying a block out while measuring can announce a new size: that call has nothing to add.
    if (measuring_)
        return;
    const QScopedValueRollback guard(measuring_, true);
    // A scroll bar only once the text is past the most; while it fits the field is as tall as
    // the text, so nothing is hidden and there is nothing to scroll. A scroll bar that narrows
    // the text can only add lines, so it goes only once the text fits again beside it.
    const bool over = isOverflowing();
    // Past the most the text scrolls, so the bar is there from the start: one that came only
    // once the scroll range was known would narrow the text, laid out by then, a second time.
    const Qt::ScrollBarPolicy policy = over ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
    else if (over && isVisible() && !verticalScrollBar()->isVisible()) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(policy);
    }
    if (!over && height() >= sizeHint().height())
        verticalScrollBar()->setValue(0);
}

bool GrowingTextEdit::holdsLongParagraph() const
{
    if (!longParagraph_) {
        longParagraph_ = false;
        if (document()->characterCount() > longBlock) {
            for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
                if (block.length() > longBlock) {
                    longParagraph_ = true;
                    break;
                }
            }
        }
    }
    return *longParagraph_;
}

void GrowingTextEdit::settleWidth()
{
    if (!unsettledFrom_ && !drewWords_ && !showUnsettled_)
        return;
    // The editor works out its scroll range again at its own size, laying its text out.
    QResizeEvent resized(viewport()->size(), unsettledFrom_.value_or(viewport()->size()));
    unsettledFrom_.reset();
    drewWords_ = false;
    QPlainTextEdit::resizeEvent(&resized);
    if (showUnsettled_) {
        showUnsettled_ = false;
        QShowEvent shown;
        QPlainTextEdit::showEvent(&shown);
    }
}

bool GrowingTextEdit::drawsWords() const
{
    if (!holdsLongParagraph() || hasFocus() || textCursor().hasSelection()
        || verticalScrollBar()->value() != 0 || lineWrapMode() != QPlainTextEdit::WidgetWidth
        || wordWrapMode() != QTextOption::WrapAtWordBoundaryOrAnywhere)
        return false;
    if (unsettledFrom_)
        return true;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.length() > longBlock && block.layout()->lineCount() == 0)
            return true;
    }
    return false;
}

TLWordLines &GrowingTextEdit::wordsOf(const QTextBlock &block)
{
    const auto number = static_cast<std::size_t>(block.blockNumber());
    if (words_.size() <= number)
        words_.resize(number + 1);
    std::unique_ptr<TLWordLines> &words = words_[number];
    if (!words || words->font() != document()->defaultFont())
        // The editor aligns every paragraph as its option says, whichever way it runs.
        words = std::make_unique<TLWordLines>(block.text(), document()->defaultFont(),
            document()->defaultTextOption().alignment() | Qt::AlignAbsolute);
    return *words;
}

void GrowingTextEdit::drawWords(const QRect &clip)
{
    // As the editor draws its first lines: each paragraph's lines under the one before, in the
    // text colour, wrapped at the width it gives its text.
    const qreal margin = document()->documentMargin();
    const int width = std::max(1, int(viewport()->width() - 2 * margin));
    QPainter painter(viewport());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    qreal y = margin;
    qreal lines = 0;
    qreal height = 0;
    const qreal lineHeight = std::max(1, QFontMetrics(document()->defaultFont()).lineSpacing());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        TLWordLines &words = wordsOf(block);
        // Laid out only as far down as it is drawn; below that, a likely height.
        if (y <= clip.bottom())
            words.layOutTo(width, clip.top() - y, clip.bottom() + 1 - y, clip.top() - y,
                clip.bottom() + 1 - y);
        const int blockHeight = words.likelyHeight(width);
        if (y <= clip.bottom() && y + blockHeight >= clip.top())
            words.draw(painter, QPointF(margin, y), width, QRectF(clip), nullptr);
        y += blockHeight;
        lines += words.hasWidth(width) ? words.lineCount(width) : blockHeight / lineHeight;
        height += blockHeight;
    }
    // The scroll range the editor would give, in lines, until it lays its own lines out.
    const int shown = lines > 0 && height > 0
        ? int((viewport()->height() - margin - 1) / (height / lines))
        : int(std::ceil(lines));
    verticalScrollBar()->setPageStep(std::max(1, shown));
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(lines)) - shown));
    drewWords_ = true;
}

void GrowingTextEdit::showEvent(QShowEvent *event)
{
    // The editor places its cursor and works out its scroll range when first shown, which
    // lays out the text: at the width it is drawn at, as after a resize.
    if (unsettledFrom_ || drawsWords()) {
        showUnsettled_ = true;
        return;
    }
    QPlainTextEdit::showEvent(event);
}

bool GrowingTextEdit::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
        settleWidth();
        break;
    default:
        break;
    }
    return QPlainTextEdit::event(event);
}

bool GrowingTextEdit::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
        if (drawsWords()) {
            drawWords(static_cast<QPaintEvent *>(event)->rect());
            return true;
        }
        settleWidth();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::DragEnter:
        settleWidth();
        break;
    default:
        break;
    }
    return QPlainTextEdit::viewportEvent(event);
}

bool GrowingTextEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == verticalScrollBar()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel))
        settleWidth();
    return QPlainTextEdit::eventFilter(watched, event);
}

void GrowingTextEdit::resizeEvent(QResizeEvent *event)
{
    const bool newWidth = event->size().width() != event->oldSize().width();
    if ((newWidth || unsettledFrom_) && holdsLongParagraph()) {
        // At a new width the editor lays its text out again and works out its scroll range from
        // the end of the text, which lays a long last paragraph out whole, at each width a page
        // passes through while it is laid out (without and with its scroll bar, say), and at a
        // new height too, at the width it had last. The editor takes its new size once the field
        // is used; until then the field measures its text apart from the editor's lines
        // (extent) and draws it by its words (drawWords).
        if (!unsettledFrom_)
            unsettledFrom_ = event->oldSize();
        // Whether the text passes the most at the new width, and so scrolls with a bar.
        textGrew();
        viewport()->update();
    } else {
        QPlainTextEdit::resizeEvent(event);
    }
    // Typing a line scrolls the cursor into view before the field has grown to hold it: once it
    // has, the text goes back to its first line.
    if (!isOverflowing() && height() >= sizeHint().height())
        verticalScrollBar()->setValue(0);
}

FieldFrame::FieldFrame(QWidget *field, const QMargins &padding, QWidget *parent)
    : QWidget(parent), field_(field)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(padding);
    box->addWidget(field);
    // The focus tracker repaints a focus proxy's owner when the field's ring comes or goes.
    setFocusProxy(field);
    field->setAutoFillBackground(false);
    field->installEventFilter(this);
    syncColours();
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
}

bool FieldFrame::event(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show)
        syncColours();
    return QWidget::event(event);
}

bool FieldFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The well's edge shows whether the field is enabled.
    if (watched == field_ && event->type() == QEvent::EnabledChange)
        update();
    return QWidget::eventFilter(watched, event);
}

void FieldFrame::syncColours()
{
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, TL::textPrimary.resolve(this));
    palette.setColor(QPalette::PlaceholderText, TL::textTertiary.resolve(this));
    if (palette != field_->palette())
        field_->setPalette(palette);
}

bool FieldFrame::hasFocusInside() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void FieldFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    tlFieldWell(painter, QRectF(rect()), field_, hasFocusInside(), field_->isEnabled());
}

} // namespace tolvane
