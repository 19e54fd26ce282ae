#pragma once

// The frames the windows draw while a benchmark runs, for the work each cost: the main thread's
// own CPU time, in nanoseconds, as each drawing of a window ended (the widgets' main hooks the
// application's dispatch of every window's update request). The work of one frame is all the
// main thread did from the end of the frame before it to its own end: what must fit in 16 ms for
// a motion to keep its pace.

#include <QtCore/QtGlobal>

#include <vector>

namespace tolvane::bench {

// Forgets the frames so far.
void startFrames();
// The ends of the frames drawn since `startFrames`, in order.
const std::vector<qint64> &frameEnds();
// The main thread's own CPU time now, on the same clock.
qint64 threadTime();

} // namespace tolvane::bench
