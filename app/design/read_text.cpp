#include "app/design/read_text.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

#include <algorithm>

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
    likely_.insert(room, height);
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

bool TLReadHeights::isSettling(const QEvent *event)
{
    return event->type() == settleEvent();
}

bool TLReadHeights::wasOff(const TLWordLines *words, int room)
{
    settling_ = false;
    room = std::max(1, room);
    if (!words || words != words_)
        return false;
    const auto answered = likely_.constFind(room);
    if (answered == likely_.constEnd())
        return false;
    const int likely = *answered;
    likely_.erase(answered);
    return likely != words->height(room);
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

} // namespace tolvane
