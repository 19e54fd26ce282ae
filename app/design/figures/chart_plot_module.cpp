// libtolvane-charts.so: draws a report card's chart with Qt Charts, which lays out and draws the
// axes and the grid; the series are items of the chart's scene made here. Opened by
// chart_plot.cpp the first time a chart is shown; only this source includes the chart framework.

#include "app/design/figures/chart_plot.h"

#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QValueAxis>
#include <QtCore/QLineF>
#include <QtCore/QPointer>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>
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

// A line whose values stand this far apart on average, or further, is stroked as one path with
// round caps and joins. Closer, its corners are too close to tell round from square, and one long
// path is slow to stroke: its outline, every turn and crossing of it, is filled as one shape. Its
// segments are then stroked one by one with square ends, which the raster engine draws as lines
// at a small part of the cost.
constexpr qreal plotPathSpacing = 8;
// The shade under a close line is drawn by columns a pixel wide, each through the line's farthest
// reach from zero in it: its top stays under the line's stroke, and it fills as a row of
// rectangles, at the cost of its pixels, however often the line turns.
constexpr qreal plotShadeColumn = 1;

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

// The shade under a line of many values, to zero: a column for each pixel column of the plot the
// line crosses, from zero to the line's farthest reach from zero in it, so overlapping passes of a
// line that folds back over the axis shade their union. Columns stand on whole pixels, side by
// side, so no pixel is shaded twice.
QList<QRectF> columnShade(const QList<QPointF> &line, const QRectF &area, qreal zero)
{
    const qreal origin = std::floor(area.left());
    const qsizetype count = qsizetype(std::ceil((area.right() - origin) / plotShadeColumn));
    if (line.size() < 2 || count <= 0)
        return {};
    QList<qreal> reach(count, zero);
    QList<bool> crossed(count, false);
    const auto columnOf = [&](qreal x) {
        return std::clamp<qsizetype>(
            qsizetype(std::floor((x - origin) / plotShadeColumn)), 0, count - 1);
    };
    const auto note = [&](qsizetype c, qreal y) {
        if (!crossed[c] || std::abs(y - zero) > std::abs(reach[c] - zero))
            reach[c] = y;
        crossed[c] = true;
    };
    for (qsizetype k = 1; k < line.size(); ++k) {
        QPointF a = line[k - 1], b = line[k];
        if (a.x() > b.x())
            std::swap(a, b);
        const qsizetype first = columnOf(a.x()), last = columnOf(b.x());
        const qreal run = b.x() - a.x();
        const auto yAt = [&](qreal x) {
            return run > 0 ? a.y() + (b.y() - a.y()) * (x - a.x()) / run : a.y();
        };
        for (qsizetype c = first; c <= last; ++c) {
            const qreal left = origin + qreal(c) * plotShadeColumn;
            note(c, yAt(std::clamp(left, a.x(), b.x())));
            note(c, yAt(std::clamp(left + plotShadeColumn, a.x(), b.x())));
        }
    }
    QList<QRectF> columns;
    columns.reserve(count);
    for (qsizetype c = 0; c < count; ++c) {
        if (!crossed[c] || reach[c] == zero)
            continue;
        columns.append(
            QRectF(QPointF(origin + qreal(c) * plotShadeColumn, std::min(reach[c], zero)),
                QPointF(origin + qreal(c + 1) * plotShadeColumn, std::max(reach[c], zero))));
    }
    return columns;
}

// One drawn series: the shade under a line chart's first series, a series' line or its last
// point, or one set of stacked bars. The framework makes a series, and a drawn item with its own
// stroke and outline, for every line and an object for every bar; this draws a series' line as
// one path or its segments in one call, and its bars in one call, made once for each plot area,
// so its cost follows the plot's size and not the count of values or bars.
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
        shape_ = QPainterPath();
        segments_.clear();
        columns_.clear();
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
        if (series_.kind == Kind::lastPoint || series_.line.size() < 2)
            return;
        QPolygonF placed;
        placed.reserve(series_.line.size());
        for (const QPointF &value : std::as_const(series_.line))
            placed.append(frame.at(value));
        // A document keeps the line's own shape: its reader strokes it, at any zoom.
        whole_ = medium_ == ChartMedium::document
            || qreal(placed.size()) * plotPathSpacing <= frame.area.width();
        const double zero = frame.at(QPointF(0, 0)).y();
        if (series_.kind == Kind::shade && !whole_) {
            columns_ = columnShade(placed, frame.area, zero);
            return;
        }
        if (!whole_) {
            segments_.reserve(placed.size() - 1);
            for (qsizetype k = 1; k < placed.size(); ++k)
                segments_.append(QLineF(placed[k - 1], placed[k]));
            return;
        }
        shape_.addPolygon(placed);
        if (series_.kind == Kind::shade) {
            shape_.lineTo(placed.last().x(), zero);
            shape_.lineTo(placed.first().x(), zero);
            shape_.closeSubpath();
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
            painter.drawPath(shape_);
            return;
        }
        // From the shade's top down to zero, fading.
        QColor bottom = series_.color;
        bottom.setAlphaF(0);
        QLinearGradient shade(0, 0, 0, 1);
        shade.setCoordinateMode(QGradient::ObjectBoundingMode);
        shade.setColorAt(0, top);
        shade.setColorAt(1, bottom);
        if (!whole_) {
            // The columns fade as the one shape they make up would.
            QRectF bounds;
            for (const QRectF &column : columns_)
                bounds |= column;
            shade.setCoordinateMode(QGradient::LogicalMode);
            shade.setStart(0, bounds.top());
            shade.setFinalStop(0, bounds.bottom());
            painter.setBrush(shade);
            painter.drawRects(columns_);
            return;
        }
        painter.setBrush(shade);
        painter.drawPath(shape_);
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
        painter.setBrush(Qt::NoBrush);
        if (whole_) {
            painter.setPen(
                QPen(series_.color, plotLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(shape_);
            return;
        }
        // Square ends overlap at each value and fill its corner, as a join would.
        painter.setPen(
            QPen(series_.color, plotLineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawLines(segments_);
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
    // Whether a line is drawn as one path (few values, or a document), else by its segments
    // and its shade by columns.
    bool whole_ = true;
    QPainterPath shape_;       // shade: its closed shape; line: drawn whole, its path
    QList<QLineF> segments_;   // line: drawn by its segments
    QList<QRectF> columns_;    // shade under a line drawn by its segments: its columns
    QList<QRectF> placedBars_; // bars: where each is drawn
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
