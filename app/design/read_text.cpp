#include "app/design/read_text.h"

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
