#include "app/reports/report_pdf.h"

#include "app/design/appearance.h"
#include "app/design/rule.h"
#include "app/reports/report_body.h"
#include "app/reports/reports_style.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

std::unique_ptr<QWidget> printablePage(const ReportPresentation &report, const QString &title)
{
    const ReportsStyle::Pdf &style = ReportsStyle::pdf;
    // The page's background fills the margins too.
    auto page = std::make_unique<TLFill>(TL::paneBackground);
    page->setObjectName(QStringLiteral("printablePage"));
    // Laid out and painted like a window, never shown on the screen.
    page->setAttribute(Qt::WA_DontShowOnScreen);
    TLAppearance::pin(page.get(), Scheme::light);
    page->setPalette(TLAppearance::palette(Scheme::light));
    auto *column = new QVBoxLayout(page.get());
    column->setContentsMargins(style.margin, style.margin, style.margin, style.margin);
    column->setSpacing(0);
    column->addWidget(new ReportBody(report, title, false, true, {}, page.get()));
    page->setFixedWidth(style.pageWidth);
    page->show();
    // Widgets made while shown settle on the next turns of the event loop: their layouts are run
    // here. Only those: the page is drawn into the document alone, so the repaint the showing
    // asked for (a buffer as tall as the page, painted in full) goes with the page unrun.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    column->activate();
    const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(style.pageWidth)
                                                   : column->totalSizeHint().height();
    page->setFixedHeight(height);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    column->activate();
    return page;
}

std::optional<ReportDrawing> drawReportPage(const ReportPresentation &report, const QString &title)
{
    const std::unique_ptr<QWidget> page = printablePage(report, title);
    ReportDrawing drawing;
    drawing.size = page->size();
    if (drawing.size.isEmpty())
        return std::nullopt;
    QPainter painter;
    if (!painter.begin(&drawing.picture))
        return std::nullopt;
    page->render(
        &painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    if (!painter.end())
        return std::nullopt;
    return drawing;
}

void playReportDrawing(QPainter &painter, const ReportDrawing &drawing)
{
    // Playing a recording scales it by the device's resolution over the recording's, so on the
    // document's 72 dpi a page recorded at the screen's 96 would fill three quarters of the sheet.
    const QPaintDevice *device = painter.device();
    if (device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0) {
        painter.scale(qreal(drawing.picture.logicalDpiX()) / device->logicalDpiX(),
            qreal(drawing.picture.logicalDpiY()) / device->logicalDpiY());
    }
    painter.drawPicture(QPoint(), drawing.picture);
}

std::optional<QByteArray> writeReportPDF(const ReportDrawing &drawing)
{
    const ReportsStyle::Pdf &style = ReportsStyle::pdf;
    if (drawing.size.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(style.resolution);
        writer.setCreator(QString());
        writer.setTitle(QString());
        if (!writer.setPageLayout(QPageLayout(
                QPageSize(QSizeF(drawing.size), QPageSize::Point, QString(), QPageSize::ExactMatch),
                QPageLayout::Portrait, QMarginsF(0, 0, 0, 0))))
            return std::nullopt;
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        playReportDrawing(painter, drawing);
        // Ending the painter finishes the document; only a finished one is handed back.
        if (!painter.end())
            return std::nullopt;
    }
    buffer.close();
    if (buffer.data().isEmpty())
        return std::nullopt;
    return buffer.data();
}

std::optional<QByteArray> renderReportPDF(const ReportPresentation &report, const QString &title)
{
    const std::optional<ReportDrawing> drawing = drawReportPage(report, title);
    if (!drawing)
        return std::nullopt;
    return writeReportPDF(*drawing);
}

} // namespace tolvane
