#include "app/design/figures/report_chart_card.h"

#include "app/design/appearance.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/figures/chart_layout.h"
#include "app/design/figures/chart_plot.h"
#include "app/design/figures/ring_card.h"
#include "app/design/fit.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/text_size_root.h"
#include "app/design/texts.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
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
    row->addWidget(new ColorDot(chartSeriesColor(position), 7, name, entry), 0, Qt::AlignVCenter);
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

ReportChartCard::ReportChartCard(
    const ReportPresentation::Chart &chart, QWidget *parent, ChartMedium medium)
    : QWidget(parent), chart_(chart), medium_(medium)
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

    // The plot comes from the chart library; without it, the title and legend over empty room.
    plot_ = makeChartPlot(this);
    QWidget *view = plot_ ? plot_->widget() : new QWidget(this);
    view->setFixedHeight(chartCardHeight);
    view->setAccessibleName(chart.title);
    view_ = view;
    column->addWidget(view);
    // Its axis labels are measured and drawn in a font of the text size.
    TLTextSizeRoot::follow(this, [this] { buildChart(); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

ReportChartCard::~ReportChartCard() = default;

bool ReportChartCard::legendIsWide() const
{
    return header_->indexForWidth(header_->width()) == 0;
}

QStringList ReportChartCard::shownAxisLabels() const
{
    return plot_ ? plot_->axisLabels() : QStringList();
}

QRectF ReportChartCard::plotArea() const
{
    if (plotArea_.isEmpty())
        return {};
    return plotArea_.translated(QPointF(view_->mapTo(this, QPoint(0, 0))));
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
    if (!plot_)
        return;
    // Worked out when the report was shaped; a chart made here without it works it out now.
    if (!plan_)
        plan_ = chart_.plan ? *chart_.plan : chart_.planned();
    const ChartPlan &plan = *plan_;
    ChartPicture picture;

    // The horizontal axis: the thinned labels only.
    axisLabels_.clear();
    axisCategories_.clear();
    for (const auto &[label, category] : plan.axisLabels) {
        axisLabels_.append(label);
        axisCategories_.append(category);
        picture.axisLabels.append(ChartAxisLabel(label, category));
    }
    picture.axisFont = TLFont::font(11, QFont::Normal, TLFont::Design::monospaced);
    picture.captionColor = TL::caption.resolve(this);
    // The last label is centred on the last category: leave room for its second half.
    if (!axisLabels_.isEmpty()) {
        const qreal half
            = QFontMetricsF(picture.axisFont).horizontalAdvance(axisLabels_.last()) / 2;
        picture.rightMargin = static_cast<int>(std::ceil(half));
    }
    axisFont_ = picture.axisFont;
    if (plan.foldedBy > 1) {
        picture.axisTitle = DesignText::tr("Each bar is the average of %1 labels")
                                .arg(locale().toString(qlonglong(plan.foldedBy)));
    }
    categoryCount_ = plan.categoryCount;
    picture.categoryCount = plan.categoryCount;

    using Series = ChartPicture::Series;
    picture.stacked = chart_.style == ReportPresentation::Chart::Style::StackedBars;
    picture.medium = medium_;
    if (picture.stacked) {
        for (qsizetype s = 0; s < plan.series.size() && s < chart_.seriesNames.size(); ++s) {
            picture.series.append(Series{Series::Kind::bars, chart_.seriesNames[s], {}, {},
                plan.series[s].perCategory, chartSeriesColor(s).resolve(this)});
        }
    } else {
        // The shade first (under every line), then each series' line through all its values,
        // and its last point. Only the first series is shaded, from its line down to zero. A
        // series of one value has no line and no shade: at most its last point.
        for (qsizetype s = 0; s < plan.series.size(); ++s) {
            const QColor color = chartSeriesColor(s).resolve(this);
            const QList<QPointF> &line = plan.series[s].line;
            if (line.size() >= 2) {
                if (s == 0)
                    picture.series.append(Series{Series::Kind::shade, {}, line, {}, {}, color});
                picture.series.append(Series{Series::Kind::line, {}, line, {}, {}, color});
            }
            if (plan.series[s].last) {
                picture.series.append(
                    Series{Series::Kind::lastPoint, {}, {}, {*plan.series[s].last}, {}, color});
            }
        }
    }

    const ChartValueAxis range = chartValueAxis(plan.smallest, plan.largest);
    picture.low = range.low;
    picture.high = range.high;
    picture.tickCount = range.tickCount;
    picture.labelFormat = chartLabelFormat(range);
    picture.gridColor = TL::hairline.resolve(this);
    picture.valueFont = TLFont::font(11);
    picture.unitTitle = chart_.unitLabel;
    const QPointer<ReportChartCard> self(this);
    picture.plotAreaChanged = [self](const QRectF &plotArea) {
        if (self)
            self->fitAxisLabels(plotArea);
    };
    plot_->draw(picture);
}

void ReportChartCard::fitAxisLabels(const QRectF &plotArea)
{
    plotArea_ = plotArea;
    if (!plot_ || categoryCount_ <= 0)
        return;
    const QFontMetricsF metrics(axisFont_);
    const double unit = plotArea.width() / static_cast<double>(categoryCount_);
    QList<double> centres, widths;
    for (qsizetype i = 0; i < axisLabels_.size(); ++i) {
        centres.append(plotArea.left() + (axisCategories_[i] + 0.5) * unit);
        widths.append(metrics.horizontalAdvance(axisLabels_[i]));
    }
    QStringList shown;
    QList<ChartAxisLabel> placed;
    for (int i : chartLabelsClearOfEachOther(centres, widths, TLSpace::s8)) {
        shown.append(axisLabels_[i]);
        placed.append(ChartAxisLabel(axisLabels_[i], axisCategories_[i]));
    }
    if (shown == plot_->axisLabels())
        return;
    plot_->setAxisLabels(placed);
}

} // namespace tolvane
