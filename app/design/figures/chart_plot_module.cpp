// libtolvane-charts.so: draws a report card's chart with Qt Charts, which lays out and draws the
// axes and the grid; the series are items of the chart's scene made here. Opened by
// chart_plot.cpp the first time a chart is shown; only this source includes the chart framework.

#include "app/design/figures/chart_plot.h"

#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QValueAxis>
#include <QtCore/QPointer>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsLayout>

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

// The shade under the first series: its colour at this share of its opacity, fading to nothing.
constexpr qreal plotShadeOpacity = 0.22;
constexpr qreal plotLineWidth = 2;
constexpr qreal plotPointSize = 7;
constexpr qreal plotBarWidth = 0.6;

// Above everything the framework draws itself (its grid, axes and hidden legend), as its own
// series are; among themselves the drawn series stack in the order they are made.
constexpr qreal plotSeriesDepth = 100;

// Where values fall on the plot: the horizontal span of categories and the vertical range across
// the plot area, the framework's own mapping.
struct PlotFrame {
    QRectF area;
    double left = -0.5, right = 0.5, low = 0, high = 1;

    QPointF at(const QPointF &value) const
    {
        return QPointF(area.left() + (value.x() - left) * area.width() / (right - left),
            area.top() + (high - value.y()) * area.height() / (high - low));
    }
    bool usable() const { return area.isValid() && right > left && high > low; }
};

// One drawn series: the shade under a line chart's first series, a series' line or its last
// point, or one set of stacked bars. The framework makes a series, and a drawn item with its own
// stroke and outline, for every run of a line between missing values, and an object for every
// bar; this draws all runs of one series as one path, or its bars in one call, made once for each
// plot area, so its cost follows the plot's size and not the count of missing values or bars.
class PlotSeriesItem final : public QGraphicsItem {
public:
    // `bars`: a set of stacked bars, each a rectangle of categories and values.
    PlotSeriesItem(const ChartPicture::Series &series, ChartMedium medium, QGraphicsItem *parent,
        QList<QRectF> bars = {})
        : QGraphicsItem(parent), series_(series), medium_(medium), bars_(std::move(bars))
    {
        setZValue(plotSeriesDepth);
        setAcceptedMouseButtons(Qt::NoButton);
        setAcceptHoverEvents(false);
    }

    void place(const PlotFrame &frame)
    {
        prepareGeometryChange();
        frame_ = frame;
        shapes_.clear();
        line_ = QPainterPath();
        if (!frame.usable())
            return;
        using Kind = ChartPicture::Series::Kind;
        if (series_.kind == Kind::bars) {
            placedBars_.clear();
            for (const QRectF &bar : std::as_const(bars_)) {
                const QRectF drawn
                    = QRectF(frame.at(bar.topLeft()), frame.at(bar.bottomRight())).normalized();
                if (!drawn.isEmpty())
                    placedBars_.append(drawn);
            }
            return;
        }
        const double zero = frame.at(QPointF(0, 0)).y();
        for (const QList<QPointF> &run : std::as_const(series_.runs)) {
            if (run.size() < 2)
                continue;
            const bool line = series_.kind == Kind::line;
            // A line's runs are the subpaths of one path; a shade closes each run down to zero.
            QPainterPath shape;
            QPainterPath &path = line ? line_ : shape;
            path.moveTo(frame.at(run.first()));
            for (qsizetype k = 1; k < run.size(); ++k)
                path.lineTo(frame.at(run[k]));
            if (line)
                continue;
            path.lineTo(path.currentPosition().x(), zero);
            path.lineTo(frame.at(run.first()).x(), zero);
            path.closeSubpath();
            shapes_.append(path);
        }
    }

    QRectF boundingRect() const override
    {
        if (!frame_.usable())
            return {};
        // The last point's dot and the line's stroke reach a little past the plot area.
        return frame_.area.adjusted(-plotPointSize, -plotPointSize, plotPointSize, plotPointSize);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        if (!frame_.usable())
            return;
        using Kind = ChartPicture::Series::Kind;
        painter->save();
        switch (series_.kind) {
        case Kind::shade:
            paintShade(*painter);
            break;
        case Kind::line:
            paintLine(*painter);
            break;
        case Kind::lastPoint:
            paintPoints(*painter);
            break;
        case Kind::bars:
            // Rectangles, filled on the painter's own path for them: a path of many would be
            // traced edge by edge.
            painter->setClipRect(frame_.area, Qt::IntersectClip);
            painter->setPen(Qt::NoPen);
            painter->setBrush(series_.color);
            painter->drawRects(placedBars_);
            break;
        }
        painter->restore();
    }

private:
    void paintShade(QPainter &painter) const
    {
        painter.setClipRect(frame_.area, Qt::IntersectClip);
        painter.setPen(Qt::NoPen);
        QColor top = series_.color;
        top.setAlphaF(series_.color.alphaF() * plotShadeOpacity);
        if (medium_ == ChartMedium::document) {
            // The fade's mean, evenly: as light as the fade looks, the grid still shows.
            QColor wash = series_.color;
            wash.setAlphaF(top.alphaF() / 2);
            painter.setBrush(wash);
            QPainterPath all;
            for (const QPainterPath &shape : shapes_)
                all.addPath(shape);
            painter.drawPath(all);
            return;
        }
        // Each run fades from its own top down to zero.
        QColor bottom = series_.color;
        bottom.setAlphaF(0);
        QLinearGradient shade(0, 0, 0, 1);
        shade.setCoordinateMode(QGradient::ObjectBoundingMode);
        shade.setColorAt(0, top);
        shade.setColorAt(1, bottom);
        painter.setBrush(shade);
        for (const QPainterPath &shape : shapes_)
            painter.drawPath(shape);
    }

    void paintLine(QPainter &painter) const
    {
        // Half a pixel more where the plot's edges fall between pixels, so a line along an edge
        // is drawn whole, and never more.
        const QRectF &area = frame_.area;
        const auto fraction = [](qreal v) { return v - std::floor(v); };
        const qreal x1 = fraction(area.left()), y1 = fraction(area.top());
        const qreal x2 = fraction(area.width() + 0.5), y2 = fraction(area.height() + 0.5);
        painter.setClipRect(
            area.adjusted(-x1, -y1, std::max(x1, x2), std::max(y1, y2)), Qt::IntersectClip);
        painter.setPen(QPen(series_.color, plotLineWidth, Qt::SolidLine,
            series_.dense ? Qt::FlatCap : Qt::RoundCap,
            series_.dense ? Qt::BevelJoin : Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(line_);
    }

    void paintPoints(QPainter &painter) const
    {
        painter.setPen(Qt::NoPen);
        painter.setBrush(series_.color);
        const qreal half = plotPointSize / 2;
        for (const QPointF &value : series_.points) {
            const QPointF at = frame_.at(value);
            if (frame_.area.contains(at))
                painter.drawEllipse(QRectF(at.x() - half, at.y() - half, 2 * half, 2 * half));
        }
    }

    const ChartPicture::Series series_;
    const ChartMedium medium_;
    PlotFrame frame_;
    const QList<QRectF> bars_;
    QList<QPainterPath> shapes_; // shade: one closed shape a run
    QPainterPath line_;          // line: every run
    QList<QRectF> placedBars_;   // bars: where each is drawn
};

class QtChartPlot final : public QChartView, public ChartPlot {
public:
    explicit QtChartPlot(QWidget *parent) : QChartView(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setRenderHint(QPainter::Antialiasing);
        setBackgroundBrush(Qt::NoBrush);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        // A picture, not a control: no Tab stop, nothing for a screen reader to press.
        setFocusPolicy(Qt::NoFocus);
        viewport()->setFocusPolicy(Qt::NoFocus);
    }

    QWidget *widget() override { return this; }

    void draw(const ChartPicture &picture) override
    {
        auto *chart = new QChart();
        chart->setBackgroundVisible(false);
        chart->setPlotAreaBackgroundVisible(false);
        chart->setBackgroundRoundness(0);
        chart->layout()->setContentsMargins(0, 0, 0, 0);
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->legend()->hide();
        chart->setLocalizeNumbers(true);
        chart->setMargins(QMargins(0, 0, picture.rightMargin, 0));

        // The horizontal axis: the thinned labels only, no grid line and no tick.
        auto *xAxis = new QCategoryAxis();
        xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        xAxis->setStartValue(-0.5);
        xAxis->setRange(-0.5, std::max<double>(double(picture.categoryCount), 1) - 0.5);
        for (const ChartAxisLabel &label : picture.axisLabels)
            xAxis->append(label.first, label.second);
        xAxis->setGridLineVisible(false);
        xAxis->setLineVisible(false);
        xAxis->setLabelsFont(picture.axisFont);
        xAxis->setLabelsBrush(picture.captionColor);
        if (picture.axisTitle) {
            xAxis->setTitleText(*picture.axisTitle);
            xAxis->setTitleFont(picture.valueFont);
            xAxis->setTitleBrush(picture.captionColor);
        }
        chart->addAxis(xAxis, Qt::AlignBottom);
        xAxis_ = xAxis;

        auto *yAxis = new QValueAxis();
        chart->addAxis(yAxis, Qt::AlignLeft);
        // Stacked bars stack as the framework stacks them: each category's values upward from
        // zero, its negative ones downward, in the order of the sets.
        const qsizetype categories = std::max<qsizetype>(picture.categoryCount, 0);
        QList<double> above(categories, 0.0), below(categories, 0.0);
        QList<PlotSeriesItem *> drawn;
        for (const ChartPicture::Series &series : picture.series) {
            QList<QRectF> bars;
            if (series.kind == ChartPicture::Series::Kind::bars) {
                const qsizetype count = std::min(categories, series.perCategory.size());
                bars.reserve(count);
                for (qsizetype c = 0; c < count; ++c) {
                    const double value = series.perCategory[c];
                    double &base = value < 0 ? below[c] : above[c];
                    bars.append(QRectF(QPointF(double(c) - plotBarWidth / 2, base + value),
                        QPointF(double(c) + plotBarWidth / 2, base)));
                    base += value;
                }
            }
            drawn.append(new PlotSeriesItem(series, picture.medium, chart, std::move(bars)));
        }

        yAxis->setRange(picture.low, picture.high);
        yAxis->setTickCount(picture.tickCount);
        yAxis->setLabelFormat(picture.labelFormat);
        yAxis->setLineVisible(false);
        yAxis->setGridLinePen(QPen(picture.gridColor, 1));
        yAxis->setLabelsFont(picture.valueFont);
        yAxis->setLabelsBrush(picture.captionColor);
        if (picture.unitTitle) {
            yAxis->setTitleText(*picture.unitTitle);
            yAxis->setTitleFont(picture.valueFont);
            yAxis->setTitleBrush(picture.captionColor);
        }

        if (!drawn.isEmpty()) {
            PlotFrame frame;
            frame.left = xAxis->min();
            frame.right = xAxis->max();
            frame.low = picture.low;
            frame.high = picture.high;
            const auto place = [drawn, frame](const QRectF &area) {
                PlotFrame placed = frame;
                placed.area = area;
                for (PlotSeriesItem *item : drawn)
                    item->place(placed);
            };
            place(chart->plotArea());
            // The connection ends with the chart, and the items, its children, with it.
            QObject::connect(chart, &QChart::plotAreaChanged, chart, place);
        }
        if (picture.plotAreaChanged)
            QObject::connect(chart, &QChart::plotAreaChanged, this, picture.plotAreaChanged);

        QChart *old = QChartView::chart();
        setChart(chart);
        // The view lets go of the chart it showed without deleting it.
        if (old && old != chart)
            delete old;
    }

    QStringList axisLabels() const override
    {
        return xAxis_ ? xAxis_->categoriesLabels() : QStringList();
    }

    void setAxisLabels(const QList<ChartAxisLabel> &labels) override
    {
        if (!xAxis_)
            return;
        for (const QString &label : xAxis_->categoriesLabels())
            xAxis_->remove(label);
        for (const ChartAxisLabel &label : labels)
            xAxis_->append(label.first, label.second);
    }

private:
    QPointer<QCategoryAxis> xAxis_;
};

} // namespace

} // namespace tolvane

extern "C" __attribute__((visibility("default"))) tolvane::ChartPlot *tolvane_make_chart_plot(
    QWidget *parent)
{
    return new tolvane::QtChartPlot(parent);
}
