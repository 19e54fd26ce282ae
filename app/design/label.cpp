#include "app/design/label.h"

#include "app/design/appearance.h"
#include "app/design/elide.h"
#include "app/design/font.h"
#include "app/design/painting.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

// The label's text colour for its current scheme; sets the palette only on a change, so the
// palette change it causes ends here.
void setTextColor(QLabel &label, const QColor &color)
{
    if (label.palette().color(QPalette::WindowText) == color)
        return;
    // Only the text colour is the label's own; every other role keeps following its parent.
    QPalette own;
    own.setColor(QPalette::WindowText, color);
    label.setPalette(own);
}

// A window that was never shown gets no palette events: follow the desktop's scheme directly.
template <typename Sync> void followScheme(QLabel *label, Sync sync)
{
    QObject::connect(&TLAppearance::instance(), &TLAppearance::schemeChanged, label, sync);
}

bool mayChangeScheme(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
        return true;
    default:
        return false;
    }
}

// The width of `text` on one line, or `cap` where it is wider: only as much of a long text is
// measured as the cap needs.
int labelOneLineWidth(const QFont &font, const QString &text, int cap)
{
    for (qsizetype length = 256;; length *= 2) {
        if (length >= text.size())
            return std::min(tlTextWidth(font, text), cap);
        const int width = tlTextWidth(font, text.left(length));
        if (width >= cap)
            return cap;
    }
}

// A text up to this long, without a line break, is drawn as any label draws it.
constexpr qsizetype plainChars = 1024;
// The most a one-line label asks for: wider than any window, and only as much of a long value is
// measured as this needs.
constexpr int oneLineCap = 16'384;

bool breaksLine(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case 0x0B:   // line tabulation
    case 0x0C:   // form feed
    case 0x85:   // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// As much of `text` as a line `width` wide can show from its start (or its end, or both), a piece
// found by doubling: a long value is measured only as far as the width reaches, and a run of
// characters without width (zero-width spaces) only as far as a line could hold. `cut` tells
// whether the piece left something out.
QString oneLinePiece(
    const QString &text, const QFont &font, int width, Qt::TextElideMode mode, bool *cut)
{
    *cut = false;
    const qsizetype most = std::max<qsizetype>(plainChars, 4 * qsizetype(std::max(width, 0)));
    for (qsizetype length = 256;; length *= 2) {
        if (2 * length >= text.size())
            return tlOneLineText(text);
        const QString start = tlOneLineText(text.left(length));
        const QString end = tlOneLineText(text.right(length));
        const bool wide = mode == Qt::ElideLeft ? tlTextWidth(font, end) > width
            : mode == Qt::ElideMiddle
            ? tlTextWidth(font, start) > width && tlTextWidth(font, end) > width
            : tlTextWidth(font, start) > width;
        if (!wide && length < most)
            continue;
        *cut = true;
        switch (mode) {
        case Qt::ElideLeft:
            return end;
        case Qt::ElideMiddle:
            return start + end;
        default:
            return start;
        }
    }
}

} // namespace

QString tlOneLineText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : text) {
        if (breaksLine(c))
            c = u' ';
    }
    return text;
}

TLLabel::TLLabel(
    const QString &text, const TLScaledFont &font, const TLColor &color, QWidget *parent)
    : QLabel(parent), color_(color)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    TLFont::set(this, font);
    // Its own colour role: inside a button a label would otherwise inherit the button's text
    // role, which the token never reaches.
    setForegroundRole(QPalette::WindowText);
    syncColor();
    followScheme(this, [this] { syncColor(); });
}

TLLabel::~TLLabel() = default;

bool TLLabel::isPlain() const
{
    keepLinesFor({text(), font(), alignment()});
    if (!plain_) {
        const QString &own = text();
        plain_ = own.size() <= plainChars && std::none_of(own.begin(), own.end(), breaksLine);
    }
    return *plain_;
}

QSize TLLabel::oneLineHint() const
{
    keepLinesFor({text(), font(), alignment()});
    if (oneLineHint_ < 0)
        oneLineHint_ = labelOneLineWidth(font(), tlOneLineText(text()), oneLineCap);
    const QMargins margins = contentsMargins();
    return QSize(
        oneLineHint_ + 2 * margin() + margins.left() + margins.right() + std::max(0, indent()),
        fontMetrics().height() + 2 * margin() + margins.top() + margins.bottom());
}

const TLLabel::OneLine &TLLabel::oneLineAt(int width) const
{
    keepLinesFor({text(), font(), alignment()});
    if (shownLineWidth_ == width)
        return shownLine_;
    shownLineWidth_ = width;
    shownLine_ = {};
    if (isPlain() && elideMode_ == Qt::ElideNone)
        return shownLine_;
    shownLine_.plain = false;
    bool cut = false;
    const QString line = oneLinePiece(text(), font(), width, elideMode_, &cut);
    if (elideMode_ == Qt::ElideNone) {
        shownLine_.shown = line;
        return shownLine_;
    }
    const QFontMetrics metrics = fontMetrics();
    QString shown = metrics.elidedText(line, elideMode_, width);
    // Qt's eliding can keep a few pixels more than the room (its measure of the "…" beside the
    // letter before it is not the drawn one), which would cut the "…": asked again for less
    // until what is drawn fits.
    for (int room = width; shown != line && room > 0;) {
        const int over = metrics.horizontalAdvance(shown) - width;
        if (over <= 0)
            break;
        room -= over;
        shown = metrics.elidedText(line, elideMode_, room);
    }
    if (cut && shown == line) {
        // The piece fits, and yet the text goes on (characters without width): "…" says so.
        const QString ellipsis = QStringLiteral("\u2026");
        const int room = width - metrics.horizontalAdvance(ellipsis);
        shown = metrics.elidedText(line, elideMode_, room);
        if (shown == line) {
            if (elideMode_ == Qt::ElideLeft)
                shown = ellipsis + line;
            else if (elideMode_ == Qt::ElideMiddle)
                shown = line.left(line.size() / 2) + ellipsis + line.mid(line.size() / 2);
            else
                shown = line + ellipsis;
        }
    }
    shownLine_.shown = shown;
    return shownLine_;
}

void TLLabel::setOneLine(bool oneLine)
{
    oneLine_ = oneLine;
    shownLineWidth_ = -1;
    updateGeometry();
    update();
}

QSize TLLabel::sizeHint() const
{
    if (isOneLine() && !breaksWords_ && !isPlain())
        return oneLineHint();
    if (breaksWords_) {
        // Its whole text on one line, as a wrapping label's is (below), capped alike.
        keepLinesFor({text(), font(), alignment()});
        if (oneLineWidth_ < 0)
            oneLineWidth_
                = labelOneLineWidth(font(), text(), 80 * fontMetrics().averageCharWidth());
        const QMargins margins = contentsMargins();
        const int frame = 2 * margin() + margins.left() + margins.right();
        return QSize(oneLineWidth_ + frame, heightForWidth(oneLineWidth_ + frame));
    }
    const QSize hint = QLabel::sizeHint();
    if (!wordWrap() || text().contains(u'\n'))
        return hint;
    // Qt's hint for a wrapping label narrows a short text to a fraction of a line, so a name
    // that fits one line would wrap wherever a layout gives the label its hint. A text that fits
    // a line of 80 characters asks for that one line.
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    const int line = metrics.horizontalAdvance(text()) + 1 + 2 * margin() + margins.left()
        + margins.right() + std::max(0, indent());
    if (line > 80 * metrics.averageCharWidth() || line <= hint.width())
        return hint;
    return QSize(line, heightForWidth(line));
}

void TLLabel::setElideMode(Qt::TextElideMode mode)
{
    elideMode_ = mode;
    shownLineWidth_ = -1;
    setProperty(TLElide::property, mode != Qt::ElideNone);
    updateGeometry();
    update();
}

QSize TLLabel::minimumSizeHint() const
{
    if (breaksWords_) {
        // A line holds at least its widest character; the height follows the width given.
        const QMargins margins = contentsMargins();
        const int width
            = fontMetrics().maxWidth() + 2 * margin() + margins.left() + margins.right();
        return QSize(
            width, fontMetrics().height() + 2 * margin() + margins.top() + margins.bottom());
    }
    // A one-line label's text on one line: a long value is not laid out whole for it.
    QSize hint = isOneLine() && !isPlain() ? oneLineHint() : QLabel::minimumSizeHint();
    if (elideMode_ == Qt::ElideNone)
        return hint;
    const QMargins margins = contentsMargins();
    hint.setWidth(tlTextWidth(font(), QStringLiteral("\u2026")) + 2 * margin() + margins.left()
        + margins.right());
    return hint;
}

QString TLLabel::shownText() const
{
    if (!isOneLine())
        return text();
    const OneLine &line = oneLineAt(textRoom().width());
    return line.plain ? text() : line.shown;
}

void TLLabel::setBreaksWords(bool breaks)
{
    breaksWords_ = breaks;
    // It wraps: layouts ask it for its height at a width.
    setWordWrap(breaks || wordWrap());
    updateGeometry();
    update();
}

bool TLLabel::hasHeightForWidth() const
{
    return breaksWords_ || QLabel::hasHeightForWidth();
}

QRect TLLabel::textRoom() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

void TLLabel::keepLinesFor(const LinesKey &key) const
{
    if (key == linesKey_)
        return;
    linesKey_ = key;
    lines_.reset();
    linesWidth_ = -1;
    heights_.clear();
    oneLineWidth_ = -1;
    plain_.reset();
    oneLineHint_ = -1;
    shownLineWidth_ = -1;
}

const QTextLayout &TLLabel::lines(int width) const
{
    width = std::max(1, width);
    keepLinesFor({text(), font(), alignment()});
    if (lines_ && linesWidth_ == width)
        return *lines_;
    lines_ = std::make_unique<QTextLayout>(text(), font());
    tlLayBrokenWords(*lines_, alignment(), width);
    linesWidth_ = width;
    ++linesLaidOut_;
    // A layout asks for the heights of a few widths, again and again.
    if (heights_.size() > 16)
        heights_.clear();
    heights_.insert(width, static_cast<int>(std::ceil(lines_->boundingRect().height())));
    return *lines_;
}

int TLLabel::heightForWidth(int width) const
{
    if (!breaksWords_)
        return QLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    const int frame = 2 * margin();
    const int room = std::max(1, width - frame - margins.left() - margins.right());
    keepLinesFor({text(), font(), alignment()});
    auto known = heights_.constFind(room);
    const int height = known != heights_.constEnd()
        ? *known
        : static_cast<int>(std::ceil(lines(room).boundingRect().height()));
    return height + frame + margins.top() + margins.bottom();
}

bool TLLabel::selectsByMouse() const
{
    return breaksWords_ && textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
}

int TLLabel::positionAt(const QPoint &point) const
{
    const QRect room = textRoom();
    const QTextLayout &layout = lines(room.width());
    const QPointF at = point - room.topLeft();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (at.y() < line.rect().bottom() || i == layout.lineCount() - 1)
            return line.xToCursor(at.x());
    }
    return 0;
}

// The selection is the label's own (`setSelection`), so copying, by keys or by the context
// menu, takes what is shown selected.
void TLLabel::mousePressEvent(QMouseEvent *event)
{
    if (!selectsByMouse() || event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    selectionAnchor_ = positionAt(event->position().toPoint());
    setSelection(selectionAnchor_, 0);
    update();
}

void TLLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (!selectsByMouse() || selectionAnchor_ < 0) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    const int at = positionAt(event->position().toPoint());
    setSelection(std::min(at, selectionAnchor_), std::abs(at - selectionAnchor_));
    update();
}

void TLLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!selectsByMouse()) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    selectionAnchor_ = -1;
}

void TLLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!selectsByMouse()) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    // What such a label holds is one value: a double click takes all of it.
    setSelection(0, static_cast<int>(text().size()));
    update();
}

void TLLabel::paintEvent(QPaintEvent *event)
{
    if (breaksWords_) {
        QPainter painter(this);
        const QRect room = textRoom();
        const QTextLayout &layout = lines(room.width());
        QList<QTextLayout::FormatRange> selections;
        if (hasSelectedText()) {
            QTextLayout::FormatRange selected;
            selected.start = selectionStart();
            selected.length = static_cast<int>(selectedText().size());
            selected.format.setBackground(palette().brush(QPalette::Highlight));
            selected.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections.append(selected);
        }
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        // Only the lines the paint reaches: a long value is thousands of lines.
        layout.draw(&painter, room.topLeft(), selections, QRectF(event->rect()));
        return;
    }
    if (!isOneLine() || oneLineAt(textRoom().width()).plain) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect room = textRoom();
    style()->drawItemText(&painter, room, static_cast<int>(alignment()) | Qt::TextSingleLine,
        palette(), isEnabled(), shownText(), foregroundRole());
}

void TLLabel::setColor(const TLColor &color)
{
    color_ = color;
    syncColor();
}

bool TLLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    if (mayChangeScheme(event))
        syncColor();
    return handled;
}

void TLLabel::syncColor()
{
    setTextColor(*this, color_.resolve(this));
}

TLEmphasizedLabel::TLEmphasizedLabel(const QString &format, const QStringList &arguments,
    const TLColor &strongColor, const TLScaledFont &font, const TLColor &color, QWidget *parent)
    : QLabel(parent),
      runs_(emphasizedText(format, arguments)),
      strongColor_(strongColor),
      color_(color)
{
    // Rich text made only by emphasizedHtml, which escapes every character of the runs.
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setOpenExternalLinks(false);
    TLFont::set(this, font);
    sync();
    followScheme(this, [this] { sync(); });
}

bool TLEmphasizedLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    if (mayChangeScheme(event))
        sync();
    return handled;
}

void TLEmphasizedLabel::sync()
{
    setTextColor(*this, color_.resolve(this));
    const QString html = emphasizedHtml(runs_, strongColor_.resolve(this));
    if (text() != html)
        setText(html);
}

} // namespace tolvane
