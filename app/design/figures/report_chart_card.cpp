#include "app/design/figures/report_chart_card.h"

#include "app/design/appearance.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/figures/chart_layout.h"
#include "app/design/figures/ring_card.h"
#include "app/design/fit.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"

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
#include <QtCore/QEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

constexpr int chartCardHeight = 196;
constexpr int chartCardPadding = 14;
constexpr int chartLegendRowSpacing = 6;

const TLColor &chartSeriesColor(qsizetype position)
{
    return TLSeries::all[static_cast<std::size_t>(chartSeriesSlot(position))];
}

QWidget *chartLegendEntry(const QString &name, qsizetype position, QWidget *parent)
{
    auto *entry = new QWidget(parent);
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new ColorDot(chartSeriesColor(position), 7, entry), 0, Qt::AlignVCenter);
    auto *label = new TLLabel(name, TLFont::font(13), TL::textSecondary, entry);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(label, 0, Qt::AlignVCenter);
    entry->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return entry;
}

// Digits enough for the axis step, none for whole steps.
QString chartLabelFormat(const ChartValueAxis &axis)
{
    const double step = (axis.high - axis.low) / std::max(axis.tickCount - 1, 1);
    int decimals = 0;
    while (decimals < 6
        && std::abs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals)))
            > 1e-6)
        ++decimals;
    return QStringLiteral("%.%1f").arg(decimals);
}

} // namespace

ReportChartCard::ReportChartCard(const ReportPresentation::Chart &chart, QWidget *parent)
    : QWidget(parent), chart_(chart)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(
        chartCardPadding, chartCardPadding, chartCardPadding, chartCardPadding);
    column->setSpacing(TLSpace::s12);

    header_ = new TLFit(this);
    // Wide: the title, a flexible gap and every entry in one row.
    {
        auto *wide = new QWidget();
        auto *row = new QHBoxLayout(wide);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(TLSpace::s8);
        row->addWidget(new Eyebrow(chart.title, TL::textTertiary, wide));
        row->addStretch(1);
        auto *entries = new QHBoxLayout();
        entries->setSpacing(TLSpace::s12);
        for (qsizetype i = 0; i < chart.seriesNames.size(); ++i)
            entries->addWidget(chartLegendEntry(chart.seriesNames[i], i, wide));
        row->addLayout(entries);
        header_->addCandidate(wide);
    }
    // Narrow: the title over a grid of entries.
    {
        auto *narrow = new QWidget();
        auto *stack = new QVBoxLayout(narrow);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(TLSpace::s8);
        auto *title = new Eyebrow(chart.title, TL::textTertiary, narrow);
        title->setWordWrap(true);
        stack->addWidget(title);
        auto *grid = new TLFlowLayout(nullptr, chartLegendRowSpacing);
        // Entries are never squeezed: columns are as wide as the widest one when that is wider.
        int columnWidth = static_cast<int>(chartLegendMinColumn);
        for (qsizetype i = 0; i < chart.seriesNames.size(); ++i) {
            QWidget *entry = chartLegendEntry(chart.seriesNames[i], i, narrow);
            columnWidth = std::max(columnWidth, entry->sizeHint().width());
            grid->addWidget(entry);
        }
        grid->setMinimumColumnWidth(columnWidth);
        stack->addLayout(grid);
        header_->addCandidate(narrow);
    }
    column->addWidget(header_);

    auto *view = new QChartView(this);
    view->setFixedHeight(chartCardHeight);
    view->setFrameShape(QFrame::NoFrame);
    view->setRenderHint(QPainter::Antialiasing);
    view->setBackgroundBrush(Qt::NoBrush);
    view->setAutoFillBackground(false);
    view->viewport()->setAutoFillBackground(false);
    // A picture, not a control: no Tab stop, nothing for a screen reader to press.
    view->setFocusPolicy(Qt::NoFocus);
    view->viewport()->setFocusPolicy(Qt::NoFocus);
    view->setAccessibleName(chart.title);
    view_ = view;
    column->addWidget(view);
    buildChart();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

ReportChartCard::~ReportChartCard() = default;

bool ReportChartCard::legendIsWide() const
{
    return header_->indexForWidth(header_->width()) == 0;
}

QStringList ReportChartCard::shownAxisLabels() const
{
    auto *view = static_cast<QChartView *>(view_);
    for (QAbstractAxis *axis : view->chart()->axes(Qt::Horizontal)) {
        if (auto *categories = qobject_cast<QCategoryAxis *>(axis))
            return categories->categoriesLabels();
    }
    return {};
}

bool ReportChartCard::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::ParentChange:
    case QEvent::Polish:
        // The chart's colours are resolved when it is built: build it again for a new scheme.
        if (static_cast<int>(TLAppearance::schemeOf(this)) != builtScheme_)
            buildChart();
        break;
    default:
        break;
    }
    return handled;
}

void ReportChartCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    tlCard(painter, QRectF(rect()), TL::paneBackground, TLRadius::r14, this);
}

void ReportChartCard::buildChart()
{
    builtScheme_ = static_cast<int>(TLAppearance::schemeOf(this));
    auto *chart = new QChart();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins());
    chart->setBackgroundRoundness(0);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    chart->setLocalizeNumbers(true);

    QStringList labels;
    for (const auto &point : chart_.points)
        labels.append(point.label);
    const ChartCategories categories = chartCategories(labels);
    const qsizetype categoryCount = categories.names.size();

    // The horizontal axis: the thinned labels only, no grid line and no tick.
    auto *xAxis = new QCategoryAxis();
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    xAxis->setStartValue(-0.5);
    xAxis->setRange(-0.5, std::max<double>(categoryCount, 1) - 0.5);
    axisLabels_.clear();
    axisCategories_.clear();
    for (const QString &label : axisLabels(labels)) {
        const int category = static_cast<int>(categories.names.indexOf(label));
        if (!axisCategories_.isEmpty() && category <= axisCategories_.last())
            continue;
        axisLabels_.append(label);
        axisCategories_.append(category);
        xAxis->append(label, category);
    }
    xAxis->setGridLineVisible(false);
    xAxis->setLineVisible(false);
    const QFont axisFont = TLFont::font(11, QFont::Normal, TLFont::Design::monospaced);
    xAxis->setLabelsFont(axisFont);
    xAxis->setLabelsBrush(TL::caption.resolve(this));
    // The last label is centred on the last category: leave room for its second half.
    if (!axisLabels_.isEmpty()) {
        const qreal half = QFontMetricsF(axisFont).horizontalAdvance(axisLabels_.last()) / 2;
        chart->setMargins(QMargins(0, 0, static_cast<int>(std::ceil(half)), 0));
    }
    categoryCount_ = categoryCount;
    xAxis_ = xAxis;
    chart->addAxis(xAxis, Qt::AlignBottom);

    // Values of each series per point.
    QList<QList<std::optional<double>>> values;
    for (const QString &name : chart_.seriesNames) {
        QList<std::optional<double>> series;
        for (const auto &point : chart_.points)
            series.append(point.value(name));
        values.append(series);
    }

    double smallest = 0, largest = 0;
    auto *yAxis = new QValueAxis();
    chart->addAxis(yAxis, Qt::AlignLeft);
    const bool stacked = chart_.style == ReportPresentation::Chart::Style::StackedBars;
    if (stacked) {
        auto *bars = new QStackedBarSeries();
        bars->setBarWidth(0.6);
        QList<double> above(categoryCount, 0.0), below(categoryCount, 0.0);
        for (qsizetype s = 0; s < values.size(); ++s) {
            QList<double> perCategory(categoryCount, 0.0);
            for (qsizetype k = 0; k < values[s].size(); ++k) {
                const auto &v = values[s][k];
                if (v && std::isfinite(*v))
                    perCategory[categories.ofPoint[k]] += *v;
            }
            auto *set = new QBarSet(chart_.seriesNames[s]);
            for (qsizetype c = 0; c < categoryCount; ++c) {
                set->append(perCategory[c]);
                (perCategory[c] >= 0 ? above : below)[c] += perCategory[c];
            }
            set->setColor(chartSeriesColor(s).resolve(this));
            set->setBorderColor(Qt::transparent);
            bars->append(set);
        }
        for (qsizetype c = 0; c < categoryCount; ++c) {
            largest = std::max(largest, above[c]);
            smallest = std::min(smallest, below[c]);
        }
        chart->addSeries(bars);
        bars->attachAxis(xAxis);
        bars->attachAxis(yAxis);
    } else {
        QList<QAbstractSeries *> drawn;
        for (qsizetype s = 0; s < values.size(); ++s) {
            const QColor color = chartSeriesColor(s).resolve(this);
            const QList<QList<QPointF>> segments = chartSegments(values[s], categories.ofPoint);
            for (const QList<QPointF> &segment : segments) {
                for (const QPointF &p : segment) {
                    largest = std::max(largest, p.y());
                    smallest = std::min(smallest, p.y());
                }
                if (s == 0) {
                    // The first series is shaded from its line down to zero.
                    auto *upper = new QLineSeries();
                    auto *lower = new QLineSeries();
                    for (const QPointF &p : segment) {
                        upper->append(p);
                        lower->append(p.x(), 0);
                    }
                    auto *area = new QAreaSeries(upper, lower);
                    QLinearGradient shade(0, 0, 0, 1);
                    shade.setCoordinateMode(QGradient::ObjectBoundingMode);
                    QColor top = color, bottom = color;
                    top.setAlphaF(color.alphaF() * 0.22);
                    bottom.setAlphaF(0);
                    shade.setColorAt(0, top);
                    shade.setColorAt(1, bottom);
                    area->setBrush(shade);
                    area->setPen(Qt::NoPen);
                    drawn.prepend(area);
                }
                auto *line = new QLineSeries();
                line->append(segment);
                line->setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                drawn.append(line);
            }
            const qsizetype last = chart_.points.size() - 1;
            if (last >= 0 && values[s][last] && std::isfinite(*values[s][last])) {
                auto *point = new QScatterSeries();
                point->append(categories.ofPoint[last], *values[s][last]);
                point->setMarkerShape(QScatterSeries::MarkerShapeCircle);
                point->setMarkerSize(7);
                point->setColor(color);
                point->setBorderColor(Qt::transparent);
                drawn.append(point);
            }
        }
        for (QAbstractSeries *series : drawn) {
            chart->addSeries(series);
            series->attachAxis(xAxis);
            series->attachAxis(yAxis);
        }
    }

    const ChartValueAxis range = chartValueAxis(smallest, largest);
    yAxis->setRange(range.low, range.high);
    yAxis->setTickCount(range.tickCount);
    yAxis->setLabelFormat(chartLabelFormat(range));
    yAxis->setLineVisible(false);
    yAxis->setGridLinePen(QPen(TL::hairline.resolve(this), 1));
    yAxis->setLabelsFont(TLFont::font(11));
    yAxis->setLabelsBrush(TL::caption.resolve(this));
    if (chart_.unitLabel) {
        yAxis->setTitleText(*chart_.unitLabel);
        yAxis->setTitleFont(TLFont::font(11));
        yAxis->setTitleBrush(TL::caption.resolve(this));
    }

    connect(chart, &QChart::plotAreaChanged, this, &ReportChartCard::fitAxisLabels);

    auto *view = static_cast<QChartView *>(view_);
    QChart *old = view->chart();
    view->setChart(chart);
    // The view lets go of the chart it showed without deleting it.
    if (old && old != chart)
        delete old;
}

void ReportChartCard::fitAxisLabels(const QRectF &plotArea)
{
    auto *axis = qobject_cast<QCategoryAxis *>(xAxis_);
    if (!axis || categoryCount_ <= 0)
        return;
    const QFontMetricsF metrics(axis->labelsFont());
    const double unit = plotArea.width() / static_cast<double>(categoryCount_);
    QList<double> centres, widths;
    for (qsizetype i = 0; i < axisLabels_.size(); ++i) {
        centres.append(plotArea.left() + (axisCategories_[i] + 0.5) * unit);
        widths.append(metrics.horizontalAdvance(axisLabels_[i]));
    }
    QStringList shown;
    QList<int> at;
    for (int i : chartLabelsClearOfEachOther(centres, widths, TLSpace::s8)) {
        shown.append(axisLabels_[i]);
        at.append(axisCategories_[i]);
    }
    if (shown == axis->categoriesLabels())
        return;
    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
    for (qsizetype i = 0; i < shown.size(); ++i)
        axis->append(shown[i], at[i]);
}

} // namespace tolvane
