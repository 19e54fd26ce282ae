#pragma once

// The chart framework (Qt Charts, and the OpenGL libraries it brings along) lives in a library of
// its own, libtolvane-charts.so (chart_plot_module.cpp), opened the first time a report shows a
// chart, so no start-up loads it. The card works out everything the plot shows (colours
// resolved, labels thinned, the value axis) and hands it over as a `ChartPicture`; the library
// only draws it. The library is found through the program's run path (tolvane_module).

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace tolvane {

// Where a chart is drawn: a window, or a document (a report's PDF). The document writer cannot
// draw a fill that fades into transparency (it comes out as a solid block hiding the grid), so a
// document's shade is an even wash instead.
enum class ChartMedium { screen, document };

// An axis label at the category it names.
using ChartAxisLabel = std::pair<QString, int>;

struct ChartPicture {
    // One drawn series, in drawing order.
    struct Series {
        enum class Kind { shade, line, lastPoint, bars };
        Kind kind = Kind::line;
        QString name; // bars: the set's name
        // Shade, line: the series' values in order, joined. One point draws nothing, as a line
        // through one point has no length.
        QList<QPointF> line;
        QList<QPointF> points;     // lastPoint
        QList<double> perCategory; // bars: one value a category
        QColor color;
    };

    qsizetype categoryCount = 0;
    QList<ChartAxisLabel> axisLabels;
    QFont axisFont;
    QColor captionColor;
    // What the horizontal axis says under its labels (bars folded together), if anything.
    std::optional<QString> axisTitle;
    // Room at the right for the last label's second half.
    int rightMargin = 0;
    bool stacked = false;
    ChartMedium medium = ChartMedium::screen;
    QList<Series> series;

    double low = 0;
    double high = 1;
    int tickCount = 2;
    QString labelFormat;
    QColor gridColor;
    QFont valueFont;
    std::optional<QString> unitTitle;

    // Told of the plot area after every layout, so the card can thin the labels to its width.
    std::function<void(const QRectF &)> plotAreaChanged;
};

// The drawn chart, a widget owned by its parent.
class ChartPlot {
public:
    virtual ~ChartPlot() = default;
    virtual QWidget *widget() = 0;
    // Draws `picture`, replacing what was drawn.
    virtual void draw(const ChartPicture &picture) = 0;
    virtual QStringList axisLabels() const = 0;
    virtual void setAxisLabels(const QList<ChartAxisLabel> &labels) = 0;
};

using ChartPlotMake = ChartPlot *(*)(QWidget *parent);
inline constexpr char chartPlotMakeSymbol[] = "tolvane_make_chart_plot";

// A new plot under `parent`, opening the library on first use; null when it cannot be opened
// (logged once), and the card then shows its title and legend over an empty plot.
ChartPlot *makeChartPlot(QWidget *parent);

} // namespace tolvane
