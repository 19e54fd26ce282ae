#pragma once

// A report as a one-page PDF: the printable body (light, never the free-plan banner) laid out
// 696 points wide inside 32-point margins on a page 760 points wide and as tall as the body plus
// 64, drawn with QPainter into QPdfWriter at 72 dpi so one point is one device pixel. Text stays
// text. Document information is left as empty as the writer allows.

#include "core/reports/presentation.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <optional>

class QWidget;

namespace tolvane {

// The page as drawn into the document: 760 wide and laid out, not shown on screen. The caller
// owns it.
std::unique_ptr<QWidget> printablePage(const ReportPresentation &report, const QString &title);

// The document's bytes; none when nothing could be drawn (never half a document).
std::optional<QByteArray> renderReportPDF(const ReportPresentation &report, const QString &title);

} // namespace tolvane
