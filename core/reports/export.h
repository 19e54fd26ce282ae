#pragma once

// A shaped report written as comma-separated text, Markdown or JSON, and the file names the save
// panel proposes. Nothing here writes a file.

#include "core/reports/presentation.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <optional>

namespace tolvane {

namespace ReportCSV {

// The period argument, when given, wins over the presentation's period; an empty one drops it.
QString make(const ReportPresentation &presentation, const QString &title,
    const std::optional<QString> &period = std::nullopt);
// slug-yyyy-MM-dd.csv, the day being the calendar day of `when` in `zone`.
QString filename(const QString &title, const QDateTime &when, const QTimeZone &zone);

} // namespace ReportCSV

namespace ReportExport {

// Headings and header cells are written in `locale` (the device's).
QString markdown(
    const ReportPresentation &presentation, const QString &title, const QLocale &locale);
// Pretty-printed with sorted keys; a text's surrogate without its other half is written as
// U+FFFD. None when a number JSON cannot hold (infinite, not a number) stands in it.
std::optional<QString> json(
    const ReportPresentation &presentation, const QString &reportId, const QString &title);
// slug-yyyy-MM-dd.ext, the slug cut between characters so the name takes at most
// `maxFileNameBytes` in UTF-8.
QString filename(
    const QString &title, const QString &ext, const QDateTime &when, const QTimeZone &zone);
inline constexpr qsizetype maxFileNameBytes = 255;

} // namespace ReportExport

} // namespace tolvane
