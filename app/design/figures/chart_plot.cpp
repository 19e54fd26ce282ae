/*
 * Looks up the chart library's factory function by name on the first request and calls it for each
 * plot, giving null if either the library or the function is not found.
 */
#include "app/design/figures/chart_plot.h"
#include "core/util/first_use_library.h"

#include <QtCore/QLoggingCategory>

#include <dlfcn.h>

namespace tolvane {

namespace {

Q_LOGGING_CATEGORY(chartPlotLog, "app.tolvane.desktop.design")

constexpr char chartPlotLibrary[] = "libtolvane-charts.so";

// Opened once, never closed: the plots it makes live in it.
ChartPlotMake chartPlotEntry()
{
    // A null result is kept as well, so after a failure no later call tries again.
    static const ChartPlotMake entry = []() -> ChartPlotMake {
        QString failure;
        void *library = openFirstUseLibrary(chartPlotLibrary, failure);
        if (!library) {
            qCWarning(
                chartPlotLog, "the chart library cannot be opened: %s", qUtf8Printable(failure));
            return nullptr;
        }
        void *symbol = dlsym(library, chartPlotMakeSymbol);
        if (!symbol)
            qCWarning(chartPlotLog, "the chart library has no entry point");
        // Nothing checks this cast: the function the module exports must keep the signature of
        // ChartPlotMake. A missing symbol stays null here.
        return reinterpret_cast<ChartPlotMake>(symbol);
    }();
    return entry;
}

} // namespace

ChartPlot *makeChartPlot(QWidget *parent)
{
    const ChartPlotMake make = chartPlotEntry();
    return make ? make(parent) : nullptr;
}

} // namespace tolvane
