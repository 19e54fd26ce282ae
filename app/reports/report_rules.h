#pragma once

// The report screens' rules without widgets, each tested as a table: the list's groups and the
// picked report's title, the run's dates, how figures, tables, rings, bars and flows are made
// from a presentation, the meanings of the figures, and the export formats.

#include "client/conversation/reports.h"
#include "core/reports/presentation.h"

#include "app/design/figures/figure_cards.h"
#include "app/design/figures/report_table.h"
#include "app/design/figures/ring_card.h"
#include "app/design/figures/sankey_layout.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <optional>

namespace tolvane::ReportRules {

// --- List -------------------------------------------------------------------------------------

struct Group {
    QString name;
    QList<ReportDef> reports; // in the service's order
    bool operator==(const Group &) const = default;
};

// Groups by section in code-point order of their names; a report without a section joins
// `noneName`, an empty section is a group of its own.
QList<Group> sections(const QList<ReportDef> &reports, const QString &noneName);

// The title the detail is given for `id`: the first listed report with that id, else the id
// itself, else the empty text.
QString titleFor(const std::optional<ReportsList> &list, const std::optional<QString> &id);

// --- Run --------------------------------------------------------------------------------------

inline constexpr int defaultRange = 30;
inline const QList<int> ranges{7, 30, 90};

struct Dates {
    QString from;
    QString to;
    bool operator==(const Dates &) const = default;
};

// The `days` calendar days ending on the day `now` falls on in `zone`, as "yyyy-MM-dd".
Dates dates(int days, const QDateTime &now, const QTimeZone &zone);

// Whether `id` names a time zone of the IANA database known here (not an offset, not empty).
bool isZoneId(const QString &id);

// --- Body -------------------------------------------------------------------------------------

// A table shows its first rows up to this many, and a bar list its first bars: every part of a
// page stays as large as this whatever the service sends.
inline constexpr int tableRowLimit = 200;

bool improved(const ReportPresentation::Stat &stat);
QList<Stat> figureCards(const QList<ReportPresentation::Stat> &stats);

struct Meaning {
    QString label;
    QString text;
    bool operator==(const Meaning &) const = default;
};
// Figures' help first, then the columns' help table by table; the first use of a label wins.
QList<Meaning> meanings(const ReportPresentation &report);

QList<bool> numericColumns(const ReportPresentation::Table &table);
QList<ReportTable::Column> tableColumns(const ReportPresentation::Table &table);
QList<QList<ReportTable::Cell>> tableRows(const ReportPresentation::Table &table);

QString ringTotal(const QList<ReportPresentation::Part> &parts, const QLocale &locale);
QList<RingSegment> ringSegments(const QList<ReportPresentation::Part> &parts);
QList<HBar> barRows(const QList<ReportPresentation::Part> &parts);
SankeyFlow sankeyFlow(const ReportPresentation::Flow &flow);

// --- Export -----------------------------------------------------------------------------------

enum class ExportFormat { pdf, markdown, json, csv };
inline const QList<ExportFormat> exportFormats{
    ExportFormat::pdf, ExportFormat::markdown, ExportFormat::json, ExportFormat::csv};

QString extension(ExportFormat format);
// The "Save as" item.
QString menuTitle(ExportFormat format);
// The one type the save dialog offers, as a name filter ("PDF (*.pdf)").
QString nameFilter(ExportFormat format);

} // namespace tolvane::ReportRules
