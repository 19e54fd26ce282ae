#include "app/design/read_caret.h"

#include "app/design/caret_told.h"
#include "app/design/color.h"
#include "app/design/read_text.h"
#include "app/design/text_heard.h"
#include "app/design/text_units.h"

#include <QtCore/QPointer>
#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tolvane::TLReadCaret {

namespace {

constexpr char caretProperty[] = "tlReadCaret";
// The x the caret keeps to while Up and Down move it from line to line (a short line between
// takes it to its end, the next long one back to that x); none after any other move.
constexpr char goalProperty[] = "tlReadCaretGoal";
// Set while the caret stands where the program put it with the keys already in the text
// (placeUnsaid): no reader said its line.
constexpr char unsaidProperty[] = "tlReadCaretUnsaid";

// How far around the caret a word step looks: a text of any length is never read
// whole for one step.
constexpr int stepReach = 512;

const TLReadText *caretText(const QWidget *text)
{
    const TLReadText *read = tlReadText(text);
    return read && read->readByLine() ? read : nullptr;
}

using LineSpan = TLWordLines::LineSpan;

qsizetype lineEnd(const LineSpan &line)
{
    return line.start + line.length;
}

// The last place of `line` the caret stands on it at: where a wrapped line goes on at its end, the
// caret there would stand at the start of the next line.
qsizetype lastOnLine(const TLReadText &read, const LineSpan &line, qsizetype size)
{
    const qsizetype end = lineEnd(line);
    if (line.length > 0 && end < size && read.readLineNear(end).start == end)
        return end - 1;
    return end;
}

// The start of the word, or the character, a step from `caret` in `all` (forward or back).
qsizetype stepFrom(const QString &all, qsizetype caret, bool forward, bool word)
{
    // A character as a reader is given it: never half of one, whatever script stands before.
    if (!word) {
        if (forward)
            return caret < all.size()
                ? TLTextUnits::around(all, caret, TLTextUnits::Unit::character, 0).end
                : caret;
        return TLTextUnits::characterStart(all, caret - 1);
    }
    const qsizetype from = std::max<qsizetype>(0, caret - stepReach);
    const qsizetype to = std::min<qsizetype>(all.size(), caret + stepReach);
    QTextBoundaryFinder bounds(QTextBoundaryFinder::Word, all.constData() + from, to - from);
    bounds.setPosition(caret - from);
    for (;;) {
        const qsizetype found = forward ? bounds.toNextBoundary() : bounds.toPreviousBoundary();
        if (found < 0)
            return forward ? to : from;
        if ((bounds.boundaryReasons() & QTextBoundaryFinder::StartOfItem) || from + found == 0
            || from + found == all.size())
            return from + found;
    }
}

// The height a page step moves by: the view `text` is scrolled in, else what shows of it.
int pageHeight(const QWidget *text)
{
    for (const QWidget *up = text->parentWidget(); up; up = up->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(up);
        // The pane that scrolls it: one given its whole height by a pane around it scrolls
        // nothing.
        if (area && area->viewport()->isAncestorOf(text)
            && area->viewport()->height() <= text->window()->height())
            return area->viewport()->height();
    }
    return std::max(1, text->visibleRegion().boundingRect().height());
}

// Where the caret at `offset` is drawn: a line one point wide, the height of its line.
QRectF drawnAt(const TLReadText &read, qsizetype offset)
{
    const LineSpan line = read.readLineNear(offset);
    return QRectF(read.readCursorX(offset, false), line.rect.y(), 1, line.rect.height());
}

void setGoal(QWidget *text, std::optional<qreal> goal)
{
    text->setProperty(goalProperty, goal ? QVariant(*goal) : QVariant());
}

// Whether `event` is a key that moves a caret (whether or not it can go further).
bool caretKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool control = modifiers == Qt::ControlModifier;
    if (modifiers != Qt::NoModifier && !control)
        return false;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return !control;
    default:
        return false;
    }
}

constexpr char installedProperty[] = "tlReadCaretInstalled";

// The keys of a text made a stop by `install`: they move its caret and do nothing else, so the
// view around it does not scroll away from the caret at either end. A click anywhere in it, on
// the texts it is made of too (an article's blocks), lands the keys on it as Tab does and puts
// its caret where the click fell: a block clicked never takes the keys itself, which a reader
// would read as that block alone, never on into the rest. What of a block Tab reaches (its
// links) stays a stop.
class CaretKeys : public QObject {
public:
    explicit CaretKeys(QWidget *text) : QObject(text), text_(text)
    {
        text->installEventFilter(this);
        for (QWidget *inner : text->findChildren<QWidget *>()) {
            if (inner->focusPolicy() & Qt::ClickFocus)
                inner->setFocusPolicy(
                    inner->focusPolicy() & Qt::TabFocus ? Qt::TabFocus : Qt::NoFocus);
            inner->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::MouseButtonPress) {
            // Qt gave the keys to the text before the press reached it or its block.
            const auto *press = static_cast<QMouseEvent *>(event);
            if (press->button() == Qt::LeftButton && text_->hasFocus())
                placeAt(text_, widget->mapTo(text_, press->position().toPoint()));
            // The text holds one choice, as any text does: a new press in it ends what the
            // mouse chose in another of its blocks, which would else still show and be copied.
            if (chosenIn_ && chosenIn_ != widget)
                unchoose(chosenIn_);
            chosenIn_ = widget != text_ ? widget : nullptr;
            return false;
        }
        if (widget != text_)
            return false;
        auto *text = text_;
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            focusChanged(text, static_cast<QFocusEvent *>(event));
            return false;
        case QEvent::ShortcutOverride:
            // A shortcut of the same keys (none is bound to them) waits for the press.
            if (!caretKey(static_cast<QKeyEvent *>(event)))
                return false;
            event->accept();
            return true;
        case QEvent::KeyPress:
            // What the mouse chose in a block, which has not the keys, is copied from there.
            if (chosenIn_ && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
                QCoreApplication::sendEvent(chosenIn_, event);
                return event->isAccepted();
            }
            if (key(text, static_cast<QKeyEvent *>(event)) == Key::other)
                return false;
            event->accept();
            return true;
        default:
            return false;
        }
    }

private:
    static void unchoose(QWidget *block)
    {
        if (auto *label = qobject_cast<QLabel *>(block); label && label->hasSelectedText())
            label->setSelection(0, 0);
    }

    QWidget *text_;
    // The block of it the mouse last pressed in, where it chose any words.
    QPointer<QWidget> chosenIn_;
};

} // namespace

void install(QWidget *text, const QString &name)
{
    if (!text || text->property(installedProperty).toBool())
        return;
    text->setProperty(installedProperty, true);
    text->setFocusPolicy(Qt::StrongFocus);
    text->setAccessibleName(name);
    TLAccessible::caretInstalled(text);
    new CaretKeys(text);
}

bool installed(const QWidget *text)
{
    return text && text->property(installedProperty).toBool();
}

int at(const QWidget *text)
{
    const TLReadText *read = caretText(text);
    if (!read)
        return 0;
    return std::clamp(text->property(caretProperty).toInt(), 0, int(read->readText().size()));
}

void place(QWidget *text, int offset, bool reveal)
{
    const TLReadText *read = caretText(text);
    if (!read)
        return;
    // Where a character starts: a key, a click or a reader may name a place inside one (the end
    // of a wrapped line that ends in an emoji, the "\r" of a "\r\n" a layout draws).
    offset = int(TLTextUnits::characterStart(read->readText(), offset));
    const bool moved = !text->property(caretProperty).isValid() || at(text) != offset;
    text->setProperty(caretProperty, offset);
    setGoal(text, std::nullopt);
    text->update();
    if (reveal)
        TLReadCaret::reveal(text);
    if (moved)
        TLAccessible::caretMoved(text, offset);
}

void placeUnsaid(QWidget *text, int offset)
{
    place(text, offset, false);
    // Coming to the text, the keys have its reader say the line they land on.
    text->setProperty(unsaidProperty, text->hasFocus() ? QVariant(true) : QVariant());
}

void placeOnLastLine(QWidget *text)
{
    const TLReadText *read = caretText(text);
    if (!read)
        return;
    place(text, int(read->readLineNear(read->readText().size()).start));
}

void placeAt(QWidget *text, const QPoint &point)
{
    const TLReadText *read = caretText(text);
    if (!read)
        return;
    text->setProperty(unsaidProperty, QVariant());
    if (const std::optional<LineSpan> on = read->readLineAtY(point.y()))
        place(text, int(read->readCursorAt(on->start, point.x(), false)), false);
}

void reveal(QWidget *text)
{
    revealAt(text, at(text));
}

void revealAt(QWidget *text, int offset)
{
    const TLReadText *read = caretText(text);
    if (!read)
        return;
    const QRect caret
        = drawnAt(*read, std::clamp<qsizetype>(offset, 0, read->readText().size())).toAlignedRect();
    for (QWidget *up = text->parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(text))
            continue;
        // With a line's room above and below it, so the lines around it show too.
        const QPoint in = text->mapTo(area->widget(), caret.center());
        area->ensureVisible(in.x(), in.y(), 0, caret.height() / 2 + caret.height());
    }
}

void focusChanged(QWidget *text, const QFocusEvent *event)
{
    if (!caretText(text))
        return;
    // The program placing the keys here brings what it wants in view itself (`place`), and a
    // click puts the caret where it falls.
    if (event->gotFocus())
        text->setProperty(unsaidProperty, QVariant());
    const Qt::FocusReason reason = event->reason();
    if (event->gotFocus()
        && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason))
        reveal(text);
    text->update();
}

Key key(QWidget *text, const QKeyEvent *event)
{
    const TLReadText *read = caretText(text);
    if (!read || !caretKey(event))
        return Key::other;
    const bool control = (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    const QString all = read->readText();
    const qsizetype size = all.size();
    const qsizetype caret = at(text);
    const LineSpan line = read->readLineNear(caret);
    // To `to` on a line reached by Up, Down or a page: at the x the caret keeps to.
    // What the keys move the caret to is said, the line it stands on: heard.
    const auto heard = [&] {
        const LineSpan on = read->readLineNear(at(text));
        TLKeyboard::textHeard(text, on.start, lineEnd(on));
        return Key::moved;
    };
    // Gone on by line (or on past the first or last line), the caret passed the line it left,
    // the one it started on included (reached by a click or the focus, which its reader says):
    // heard as the others are; but not one the program put it on unsaid.
    const bool unsaid = text->property(unsaidProperty).toBool();
    text->setProperty(unsaidProperty, QVariant());
    const auto passed = [&] {
        if (!unsaid)
            TLKeyboard::textHeard(text, line.start, lineEnd(line));
    };
    const auto pastEnd = [&] {
        passed();
        return Key::pastEnd;
    };
    const auto toLine = [&](const LineSpan &to) {
        const qreal goal = text->property(goalProperty).isValid()
            ? text->property(goalProperty).toReal()
            : read->readCursorX(caret, false);
        const qsizetype offset
            = std::min(read->readCursorAt(to.start, goal, false), lastOnLine(*read, to, size));
        place(text, int(offset));
        setGoal(text, goal);
        passed();
        return heard();
    };
    const auto toOffset = [&](qsizetype offset) {
        place(text, int(offset));
        return heard();
    };
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Along the line as it is drawn: a right-to-left line goes on to the left.
        const bool rightToLeft = QStringView(all).mid(line.start, line.length).isRightToLeft();
        const bool forward = (event->key() == Qt::Key_Right) != rightToLeft;
        return toOffset(stepFrom(all, caret, forward, control));
    }
    case Qt::Key_Home:
        return toOffset(control ? 0 : line.start);
    case Qt::Key_End:
        return toOffset(control ? size : lastOnLine(*read, line, size));
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const std::optional<LineSpan> next
            = event->key() == Qt::Key_Down ? read->readLineAfter(line) : read->readLineBefore(line);
        return next ? toLine(*next) : pastEnd();
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const bool down = event->key() == Qt::Key_PageDown;
        // As many lines as a view shows, less one, so the line reached was in view before.
        const qreal reach = std::max<qreal>(pageHeight(text) - line.rect.height(), 1);
        std::optional<LineSpan> reached;
        for (LineSpan from = line;;) {
            const std::optional<LineSpan> next
                = down ? read->readLineAfter(from) : read->readLineBefore(from);
            if (!next)
                break;
            reached = next;
            if (std::abs(next->rect.top() - line.rect.top()) >= reach)
                break;
            from = *next;
        }
        return reached ? toLine(*reached) : pastEnd();
    }
    default:
        return Key::other;
    }
}

QRect caretRect(const QWidget *text)
{
    const TLReadText *read = caretText(text);
    return read ? drawnAt(*read, at(text)).toAlignedRect() : QRect();
}

void paint(QPainter &painter, const QWidget *text)
{
    const TLReadText *read = caretText(text);
    if (!read || !text->hasFocus())
        return;
    QRectF caret = drawnAt(*read, at(text));
    // Whole device pixels, so it is as sharp as the text beside it.
    caret.setLeft(std::floor(caret.left()));
    caret.setWidth(1);
    painter.fillRect(caret, TL::textPrimary.resolve(text));
}

} // namespace tolvane::TLReadCaret
