#pragma once

#include <QtCore/QDeadlineTimer>
#include <QtCore/QtGlobal>

#include <chrono>

namespace tolvane {

// How much a reply may bring and how long the whole exchange may take. The transfer time-out of a
// request only notices a silent connection; a server that trickles bytes, or sends without end,
// is stopped by these.
struct ReplyLimits {
    // Body bytes, counted as they are handed over (after any decompression).
    qint64 maxBytes = 64 * 1024 * 1024;
    // From the start of the exchange to its last byte, redirects included.
    std::chrono::milliseconds deadline = std::chrono::minutes(5);
    // How long a request may go without any bytes moving before it is given up as timed out.
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(60);

    QDeadlineTimer startDeadline() const { return QDeadlineTimer(deadline, Qt::PreciseTimer); }
};

} // namespace tolvane
