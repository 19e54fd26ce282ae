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

} // namespace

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

QSize TLLabel::sizeHint() const
{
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
    QSize hint = QLabel::minimumSizeHint();
    if (elideMode_ == Qt::ElideNone)
        return hint;
    const QMargins margins = contentsMargins();
    hint.setWidth(tlTextWidth(font(), QStringLiteral("\u2026")) + 2 * margin() + margins.left()
        + margins.right());
    return hint;
}

QString TLLabel::shownText() const
{
    if (elideMode_ == Qt::ElideNone)
        return text();
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // A line break in a service text must not start a second line.
    QString line = text();
    line.replace(u'\n', u' ');
    const QFontMetrics metrics = fontMetrics();
    QString shown = metrics.elidedText(line, elideMode_, room.width());
    // Qt's eliding can keep a few pixels more than the room (its measure of the "…" beside the
    // letter before it is not the drawn one), which would cut the "…": asked again for less
    // until what is drawn fits.
    for (int width = room.width(); shown != line && width > 0;) {
        const int over = metrics.horizontalAdvance(shown) - room.width();
        if (over <= 0)
            break;
        width -= over;
        shown = metrics.elidedText(line, elideMode_, width);
    }
    return shown;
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
    if (elideMode_ == Qt::ElideNone) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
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
