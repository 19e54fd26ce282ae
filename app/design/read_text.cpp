#include "app/design/read_text.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <limits>

namespace tolvane {

int TLReadText::readLineIndexAt(qsizetype offset) const
{
    // The lines stand in the order of their text: the last that starts at or before it.
    int low = 0;
    int high = readLineCount() - 1;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (readLine(middle).start <= offset)
            low = middle;
        else
            high = middle - 1;
    }
    return std::max(0, low);
}

QList<TLWordLines::LineSpan> TLReadText::readLinesTo(int top, int bottom, bool *all) const
{
    Q_UNUSED(top);
    Q_UNUSED(bottom);
    QList<TLWordLines::LineSpan> lines;
    const int count = readLineCount();
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(readLine(i));
    *all = true;
    return lines;
}

std::optional<TLWordLines::LineSpan> TLReadText::readLineAfter(
    const TLWordLines::LineSpan &line) const
{
    const qsizetype end = line.start + line.length;
    const qsizetype size = readText().size();
    // A paragraph's break belongs to the line it ends; "\r\n" is two characters.
    for (qsizetype at = end; at <= std::min(size, end + 2); ++at) {
        const TLWordLines::LineSpan next = readLineNear(at);
        if (next.start > line.start)
            return next;
    }
    return std::nullopt;
}

std::optional<TLWordLines::LineSpan> TLReadText::readLineBefore(
    const TLWordLines::LineSpan &line) const
{
    if (line.start <= 0)
        return std::nullopt;
    return readLineNear(line.start - 1);
}

std::optional<TLWordLines::LineSpan> TLReadText::readLineAtY(int y) const
{
    bool all = false;
    const QList<TLWordLines::LineSpan> lines = readLinesTo(y, y, &all);
    if (lines.isEmpty())
        return std::nullopt;
    const auto line = std::find_if(lines.crbegin(), lines.crend(),
        [y](const TLWordLines::LineSpan &each) { return each.rect.top() <= y; });
    return line == lines.crend() ? lines.first() : *line;
}

TLWordLines::LineSpan TLReadText::readLineAt(qsizetype offset) const
{
    return readLine(readLineIndexAt(offset));
}

int TLReadHeights::of(const QWidget &widget, const TLWordLines &words, int room, int own)
{
    room = std::max(1, room);
    if (&words != words_) {
        words_ = &words;
        likely_.clear();
    }
    if (words.hasWidth(room))
        return words.height(room);
    const int height = words.likelyHeight(room);
    if (likely_.size() > 32)
        likely_.clear();
    likely_.insert(room, {height, words.laidCharacters(room)});
    if (room == own)
        settleSoon(const_cast<QWidget &>(widget), room);
    return height;
}

namespace {

QEvent::Type settleEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

void TLReadHeights::settleSoon(QWidget &widget, int room)
{
    if (settling_ || !likely_.contains(std::max(1, room)))
        return;
    settling_ = true;
    // Behind every event already waiting, layout requests included.
    QCoreApplication::postEvent(&widget, new QEvent(settleEvent()), Qt::LowEventPriority);
}

void TLReadHeights::settleWaiting()
{
    QCoreApplication::sendPostedEvents(nullptr, settleEvent());
}

void TLReadHeights::lookAgain(QWidget &within)
{
    const auto post = [](QWidget *each) {
        if (const TLReadText *text = tlReadText(each); text && text->readByLine())
            QCoreApplication::postEvent(each, new QEvent(settleEvent()), Qt::LowEventPriority);
    };
    post(&within);
    for (QWidget *child : within.findChildren<QWidget *>())
        post(child);
}

bool TLReadHeights::isSettling(const QEvent *event)
{
    return event->type() == settleEvent();
}

namespace {

// Lays `words` out down to what shows of `widget` (its text in `room`), or to its end where that
// comes within a view's height above its pane: a text above the view, reached by a scroll up at
// its last lines, has its height before it shows (a view keeps what shows in place while entries
// above it change), and a scroll down lays out the next lines as it draws them. What shows is
// kept for the paint.
void layOutNearView(const QWidget &widget, const TLWordLines &words, const QRect &room)
{
    const QRect shown = widget.visibleRegion().boundingRect();
    QRect near = shown;
    for (const QWidget *up = widget.parentWidget(); up; up = up->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(up);
        // The pane that scrolls it in view: one given its whole height by a pane around it
        // scrolls nothing.
        if (!area || !area->viewport()->isAncestorOf(&widget)
            || area->viewport()->height() > widget.window()->height())
            continue;
        const QWidget *view = area->viewport();
        const QRect reach = view->rect().adjusted(0, -view->height(), 0, 0);
        const QRect placed(widget.mapTo(view, QPoint(0, 0)), widget.size());
        near = (reach & placed).translated(-placed.topLeft()) | shown;
        break;
    }
    if (near.isEmpty())
        return;
    const double unkept = std::numeric_limits<double>::infinity();
    words.standsIn(std::max(1, room.width()), room.height());
    words.layOutTo(std::max(1, room.width()), near.top() - room.top(),
        near.bottom() + 1 - room.top(), shown.isEmpty() ? unkept : shown.top() - room.top(),
        shown.isEmpty() ? unkept : shown.bottom() + 1 - room.top());
}

} // namespace

bool TLReadHeights::wasOff(const QWidget &widget, const TLWordLines *words, const QRect &room)
{
    settling_ = false;
    if (!words)
        return false;
    const int width = std::max(1, room.width());
    if (words == words_)
        layOutNearView(widget, *words, room);
    const int now = words->likelyHeight(width);
    // Shorter than its lines (its layout asked its height at a width it then did not give it).
    if (room.height() < now)
        return true;
    if (words != words_)
        return false;
    const auto answered = likely_.find(width);
    // Its layout has not asked at this width since it last changed: whether the room it stands in
    // is the height known now.
    if (answered == likely_.end())
        return room.height() != now;
    const qsizetype laid = words->laidCharacters(width);
    if (laid == answered->laid)
        return false;
    if (now == answered->height) {
        answered->laid = laid;
        return false;
    }
    likely_.erase(answered);
    return true;
}

const TLReadText *tlReadText(const QWidget *widget)
{
    return dynamic_cast<const TLReadText *>(widget);
}

TLWordLines::LineSpan tlRoomLine(const TLWordLines &words, const QRect &room, int index)
{
    const int width = std::max(1, room.width());
    // Past either end, the nearest line: a reader asks by offsets that may lie beyond the text.
    TLWordLines::LineSpan line
        = words.line(width, std::clamp(index, 0, std::max(0, words.lineCount(width) - 1)));
    line.rect.translate(room.topLeft());
    return line;
}

TLWordLines::LineSpan tlRoomLineNear(const TLWordLines &words, const QRect &room, qsizetype offset)
{
    const int width = std::max(1, room.width());
    // Lines laid out from the end stand where a paint draws them: at the end of its room.
    words.standsIn(width, room.height());
    TLWordLines::LineSpan line = words.lineNear(width, offset);
    line.rect.translate(room.topLeft());
    return line;
}

qreal tlRoomCursorX(const TLWordLines &words, const QRect &room, qsizetype offset, bool trailing)
{
    const int width = std::max(1, room.width());
    words.standsIn(width, room.height());
    return room.x() + words.cursorX(width, offset, trailing);
}

qsizetype tlRoomCursorAt(
    const TLWordLines &words, const QRect &room, qsizetype offset, qreal x, bool onCharacter)
{
    const int width = std::max(1, room.width());
    words.standsIn(width, room.height());
    return words.cursorAt(width, offset, x - room.x(), onCharacter);
}

bool tlRoomLaidFromEnd(const TLWordLines *words, const QRect &room)
{
    return words && words->laidFromEnd(std::max(1, room.width()));
}

QList<TLWordLines::LineSpan> tlRoomLinesTo(
    const TLWordLines &words, const QRect &room, int top, int bottom, bool *all)
{
    words.standsIn(std::max(1, room.width()), room.height());
    if (top <= bottom && bottom >= 0) {
        const double unkept = std::numeric_limits<double>::infinity();
        words.layOutTo(
            std::max(1, room.width()), top - room.top(), bottom - room.top(), unkept, unkept);
    }
    const std::vector<TLWordLines::LineSpan> laid
        = words.linesTo(std::max(1, room.width()), bottom - room.top(), all);
    QList<TLWordLines::LineSpan> lines;
    lines.reserve(qsizetype(laid.size()));
    for (TLWordLines::LineSpan line : laid) {
        line.rect.translate(room.topLeft());
        lines.append(line);
    }
    return lines;
}

} // namespace tolvane
