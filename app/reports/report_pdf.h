#pragma once

// A report as a one-page PDF: the printable body (light, never the free-plan banner) laid out
// 696 points wide inside 32-point margins on a page 760 points wide and as tall as the body plus
// 64, drawn with QPainter into QPdfWriter at 72 dpi so one point is one device pixel. Text stays
// text. Document information is left as empty as the writer allows.

#include "core/reports/presentation.h"

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QPicture>

#include <memory>
#include <optional>

class QPainter;
class QWidget;

namespace tolvane {

// The page as drawn into the document: 760 wide and laid out, not shown on screen. The caller
// owns it.
std::unique_ptr<QWidget> printablePage(const ReportPresentation &report, const QString &title);

// What the page draws, recorded: the widgets are laid out and painted here, on the thread that
// owns them; the document is written from the recording anywhere. None when the page is empty.
struct ReportDrawing {
    QPicture picture;
    QSize size;
};
std::optional<ReportDrawing> drawReportPage(const ReportPresentation &report, const QString &title);

// Plays the recorded page onto `painter`'s device so that one page pixel is one device pixel,
// whatever the device's resolution (the document's is 72 dpi, the recording's the screen's).
void playReportDrawing(QPainter &painter, const ReportDrawing &drawing);

// The document's bytes from a recorded page; none when nothing could be drawn (never half a
// document). Touches no widget, so it runs on a worker: writing the file is the slow part.
std::optional<QByteArray> writeReportPDF(const ReportDrawing &drawing);

// Both in turn, on the calling thread.
std::optional<QByteArray> renderReportPDF(const ReportPresentation &report, const QString &title);

} // namespace tolvane
