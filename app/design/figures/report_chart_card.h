#pragma once

// A report's time series as a card: the chart's title and a legend of its series above a line
// chart (the first series shaded, a point at the last value) or stacked bars. The chart framework
// stays inside the chart library (chart_plot.h), opened when the first card is made.

#include "app/design/figures/chart_plot.h"
#include "app/design/font.h"
#include "core/reports/presentation.h"

#include <QtCore/QRectF>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <optional>

namespace tolvane {

class TLFit;

class ReportChartCard : public QWidget {
    Q_OBJECT
public:
    explicit ReportChartCard(const ReportPresentation::Chart &chart, QWidget *parent = nullptr,
        ChartMedium medium = ChartMedium::screen);
    ~ReportChartCard() override;

    const ReportPresentation::Chart &chart() const { return chart_; }
    // Whether the legend stands beside the title (else under it, in a grid).
    bool legendIsWide() const;
    TLFit *header() const { return header_; }
    // The chart view (a QChartView from the chart library).
    QWidget *chartView() const { return view_; }
    // The labels the horizontal axis shows, in order.
    QStringList shownAxisLabels() const;
    // Where the plot draws its values, in the card's coordinates: the categories side by side
    // across its width, the value axis down its height. Empty until the plot is laid out.
    QRectF plotArea() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildChart();
    // Leaves out the thinned labels that would run into each other in the plot's width.
    void fitAxisLabels(const QRectF &plotArea);

    ReportPresentation::Chart chart_;
    ChartMedium medium_;
    TLFit *header_ = nullptr;
    ChartPlot *plot_ = nullptr; // owned as its widget, a child; null without the chart library
    QWidget *view_ = nullptr;
    int builtScheme_ = -1;
    QFont axisFont_;
    qsizetype categoryCount_ = 0;
    QStringList axisLabels_; // after thinning, before fitting
    QList<int> axisCategories_;
    QRectF plotArea_;               // in the chart view's coordinates
    std::optional<ChartPlan> plan_; // worked out once, drawn again for a new scheme
};

} // namespace tolvane
