#pragma once

// A list that makes its entries only near the view (a long conversation, the approval queue)
// owes the person every entry that meets the visible part, whatever brought it there. Its scroll
// bar tells of only some of those changes: a list shorter than its view has no range to change,
// and a wider view, a view shown again or another text size can bring an entry into view while
// the bar stands still. `TLNearView::watch` tells the list of all of them; the list tells itself
// of its own (rows that came or went, an entry changed).

#include <functional>

class QAbstractScrollArea;
class QObject;

namespace tolvane::TLNearView {

// Calls `changed` (for as long as `context` lives) when `area`'s range changes, when its view is
// resized or shown, and once a text-size change has settled. Where the bar moves, the list
// answers at once on its own: a scroll is drawn in the frame it moves in.
void watch(QAbstractScrollArea &area, QObject *context, std::function<void()> changed);

} // namespace tolvane::TLNearView
