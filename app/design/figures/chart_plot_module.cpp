// libtolvane-charts.so: draws a report card's chart with Qt Charts. Opened by chart_plot.cpp the
// first time a chart is shown; only this source includes the chart framework.

#include "app/design/figures/chart_plot.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <QtCore/QPointer>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsLayout>

#include <algorithm>

namespace tolvane {

namespace {

// The shade under the first series: its colour at this share of its opacity, fading to nothing.
constexpr qreal plotShadeOpacity = 0.22;
constexpr qreal plotLineWidth = 2;
constexpr qreal plotPointSize = 7;
constexpr qreal plotBarWidth = 0.6;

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
        QStackedBarSeries *bars = nullptr;
        for (const ChartPicture::Series &series : picture.series) {
            QAbstractSeries *drawn = nullptr;
            switch (series.kind) {
            case ChartPicture::Series::Kind::bars: {
                if (!bars) {
                    bars = new QStackedBarSeries();
                    bars->setBarWidth(plotBarWidth);
                }
                auto *set = new QBarSet(series.name);
                for (const double value : series.perCategory)
                    set->append(value);
                set->setColor(series.color);
                set->setBorderColor(Qt::transparent);
                bars->append(set);
                continue;
            }
            case ChartPicture::Series::Kind::shade: {
                auto *upper = new QLineSeries();
                auto *lower = new QLineSeries();
                for (const QPointF &p : series.points) {
                    upper->append(p);
                    lower->append(p.x(), 0);
                }
                auto *area = new QAreaSeries(upper, lower);
                // The area does not own its edges: they go with it.
                upper->setParent(area);
                lower->setParent(area);
                QColor top = series.color, bottom = series.color;
                top.setAlphaF(series.color.alphaF() * plotShadeOpacity);
                bottom.setAlphaF(0);
                if (picture.medium == ChartMedium::document) {
                    // The fade's mean, evenly: as light as the fade looks, the grid still shows.
                    QColor wash = series.color;
                    wash.setAlphaF(top.alphaF() / 2);
                    area->setBrush(wash);
                } else {
                    QLinearGradient shade(0, 0, 0, 1);
                    shade.setCoordinateMode(QGradient::ObjectBoundingMode);
                    shade.setColorAt(0, top);
                    shade.setColorAt(1, bottom);
                    area->setBrush(shade);
                }
                area->setPen(Qt::NoPen);
                drawn = area;
                break;
            }
            case ChartPicture::Series::Kind::line: {
                auto *line = new QLineSeries();
                line->append(series.points);
                line->setPen(QPen(series.color, plotLineWidth, Qt::SolidLine,
                    series.dense ? Qt::FlatCap : Qt::RoundCap,
                    series.dense ? Qt::BevelJoin : Qt::RoundJoin));
                drawn = line;
                break;
            }
            case ChartPicture::Series::Kind::lastPoint: {
                auto *point = new QScatterSeries();
                point->append(series.points);
                point->setMarkerShape(QScatterSeries::MarkerShapeCircle);
                point->setMarkerSize(plotPointSize);
                point->setColor(series.color);
                point->setBorderColor(Qt::transparent);
                drawn = point;
                break;
            }
            }
            chart->addSeries(drawn);
            drawn->attachAxis(xAxis);
            drawn->attachAxis(yAxis);
        }
        if (bars) {
            chart->addSeries(bars);
            bars->attachAxis(xAxis);
            bars->attachAxis(yAxis);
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
