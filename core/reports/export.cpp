#include "core/reports/export.h"

#include "core/reports/numeric.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QUtf8StringView>

#include <cmath>

namespace tolvane {

namespace {

bool isCsvNumeric(const QString &cell)
{
    QString stripped = cell;
    stripped.remove(u',').remove(u'$').remove(u'%').remove(u' ');
    if (stripped.isEmpty())
        return false;
    const QChar first = stripped.front();
    if (first.isSpace() || first.category() == QChar::Other_Control)
        return false;
    return reports::readNumber(stripped).has_value();
}

QString csvCell(const QString &cell)
{
    QString doubled = cell;
    doubled.replace(u'"', QStringLiteral("\"\""));
    if (!cell.isEmpty()) {
        const char16_t first = cell.front().unicode();
        // A spreadsheet runs a cell that starts like a formula; tab and CR can hide one.
        const bool risky = first == u'=' || first == u'+' || first == u'-' || first == u'@'
            || first == u'\t' || first == u'\r';
        if (risky && !isCsvNumeric(cell))
            return QStringLiteral("\"'") + doubled + u'"';
    }
    for (QChar c : cell) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n' || c == u'\t')
            return u'"' + doubled + u'"';
    }
    return cell;
}

QString csvLine(const QStringList &cells)
{
    QStringList escaped;
    escaped.reserve(cells.size());
    for (const QString &cell : cells)
        escaped.append(csvCell(cell));
    return escaped.join(u',');
}

QStringList padded(QStringList row, qsizetype columns)
{
    while (row.size() < columns)
        row.append(QString());
    return row;
}

QString slug(const QString &title)
{
    QString out;
    for (const char32_t c : title.toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            out += QString::fromUcs4(&c, 1).toLower();
        else
            out += u'-';
    }
    while (out.contains(QStringLiteral("--")))
        out.replace(QStringLiteral("--"), QStringLiteral("-"));
    qsizetype start = 0, end = out.size();
    while (start < end && out[start] == u'-')
        ++start;
    while (end > start && out[end - 1] == u'-')
        --end;
    out = out.mid(start, end - start);
    return out.isEmpty() ? QStringLiteral("report") : out;
}

QString markdownCell(QString cell)
{
    cell.replace(u'|', QStringLiteral("\\|"));
    cell.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    cell.replace(u'\n', u' ');
    return cell;
}

QString markdownRow(const QStringList &cells)
{
    QStringList escaped;
    escaped.reserve(cells.size());
    for (const QString &cell : cells)
        escaped.append(markdownCell(cell));
    return QStringLiteral("| ") + escaped.join(QStringLiteral(" | ")) + QStringLiteral(" |");
}

QString separator(qsizetype columns)
{
    return u'|' + QStringLiteral(" --- |").repeated(std::max<qsizetype>(1, columns));
}

QString exportText(const char *english, const QLocale &locale)
{
    return reports::text(english, locale);
}

} // namespace

QString ReportCSV::make(const ReportPresentation &presentation, const QString &title,
    const std::optional<QString> &period)
{
    QStringList lines{csvCell(title)};
    const QString shownPeriod = period ? *period : presentation.period.value_or(QString());
    if (!shownPeriod.isEmpty())
        lines.append(csvCell(shownPeriod));
    if (!presentation.stats.isEmpty()) {
        lines.append(QString());
        lines.append(csvLine(
            {QStringLiteral("Measure"), QStringLiteral("Value"), QStringLiteral("Compared with")}));
        for (const auto &figure : presentation.stats)
            lines.append(csvLine({figure.label, figure.value, figure.caption.value_or(QString())}));
    }
    for (const auto &table : presentation.tables) {
        lines.append(QString());
        if (!table.title.isEmpty())
            lines.append(csvCell(table.title));
        lines.append(csvLine(table.columns));
        for (const QStringList &row : table.rows)
            lines.append(csvLine(padded(row, table.columns.size())));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString ReportCSV::filename(const QString &title, const QDateTime &when, const QTimeZone &zone)
{
    const QDate day = when.toTimeZone(zone).date();
    return slug(title) + u'-'
        + QStringLiteral("%1-%2-%3")
              .arg(day.year(), 4, 10, QLatin1Char('0'))
              .arg(day.month(), 2, 10, QLatin1Char('0'))
              .arg(day.day(), 2, 10, QLatin1Char('0'))
        + QStringLiteral(".csv");
}

QString ReportExport::filename(
    const QString &title, const QString &ext, const QDateTime &when, const QTimeZone &zone)
{
    return ReportCSV::filename(title, when, zone).chopped(4) + u'.' + ext;
}

QString ReportExport::markdown(
    const ReportPresentation &presentation, const QString &title, const QLocale &locale)
{
    QStringList lines{QStringLiteral("# ") + title};
    if (presentation.period)
        lines << QString() << *presentation.period;
    if (presentation.timezoneNote)
        lines << QString() << u'_' + *presentation.timezoneNote + u'_';
    if (!presentation.stats.isEmpty()) {
        lines << QString()
              << QStringLiteral("## ") + exportText(QT_TRANSLATE_NOOP("reports", "Figures"), locale)
              << QString();
        lines << markdownRow({exportText(QT_TRANSLATE_NOOP("reports", "Measure"), locale),
            exportText(QT_TRANSLATE_NOOP("reports", "Value"), locale),
            exportText(QT_TRANSLATE_NOOP("reports", "Compared with"), locale)});
        lines << separator(3);
        for (const auto &figure : presentation.stats)
            lines << markdownRow({figure.label, figure.value, figure.caption.value_or(QString())});
    }
    for (const auto &table : presentation.tables) {
        if (table.rows.isEmpty())
            continue;
        lines << QString() << QStringLiteral("## ") + table.title << QString();
        lines << markdownRow(table.columns) << separator(table.columns.size());
        const qsizetype shown = std::min<qsizetype>(table.rows.size(), 500);
        for (qsizetype i = 0; i < shown; ++i)
            lines << markdownRow(padded(table.rows[i], table.columns.size()));
    }
    QStringList meanings;
    QSet<QString> seen;
    auto addMeaning = [&](const QString &name, const QString &meaning) {
        if (seen.contains(name))
            return;
        seen.insert(name);
        meanings << QStringLiteral("- **") + name + QStringLiteral("**: ") + meaning;
    };
    for (const auto &figure : presentation.stats) {
        if (figure.help)
            addMeaning(figure.label, *figure.help);
    }
    for (const auto &table : presentation.tables) {
        const qsizetype reach = std::min(table.columns.size(), table.help.size());
        for (qsizetype c = 0; c < reach; ++c) {
            if (table.help[c])
                addMeaning(table.columns[c], *table.help[c]);
        }
    }
    if (!meanings.isEmpty()) {
        lines << QString()
              << QStringLiteral("## ")
                + exportText(QT_TRANSLATE_NOOP("reports", "What these mean"), locale)
              << QString() << meanings;
    }
    return lines.join(u'\n') + u'\n';
}

QString ReportExport::json(
    const ReportPresentation &presentation, const QString &reportId, const QString &title)
{
    bool finite = true;
    auto number = [&](double value) {
        finite = finite && std::isfinite(value);
        return QJsonValue(value);
    };
    QJsonObject document{{QStringLiteral("report"), reportId}, {QStringLiteral("title"), title}};
    if (presentation.period)
        document.insert(QStringLiteral("period"), *presentation.period);
    if (presentation.timezoneNote)
        document.insert(QStringLiteral("timezone"), *presentation.timezoneNote);
    QJsonArray figures;
    for (const auto &figure : presentation.stats) {
        QJsonObject entry{
            {QStringLiteral("label"), figure.label}, {QStringLiteral("display"), figure.value}};
        if (figure.raw)
            entry.insert(QStringLiteral("value"), number(*figure.raw));
        if (figure.unit)
            entry.insert(QStringLiteral("unit"), *figure.unit);
        if (figure.caption)
            entry.insert(QStringLiteral("comparison"), *figure.caption);
        if (figure.help)
            entry.insert(QStringLiteral("meaning"), *figure.help);
        figures.append(entry);
    }
    document.insert(QStringLiteral("figures"), figures);
    QJsonArray tables;
    for (const auto &table : presentation.tables) {
        QJsonArray columns;
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            QJsonObject column{{QStringLiteral("label"), table.columns[c]}};
            if (c < table.help.size() && table.help[c])
                column.insert(QStringLiteral("meaning"), *table.help[c]);
            columns.append(column);
        }
        QJsonArray rows, display;
        const qsizetype reach = std::min(table.rows.size(), table.values.size());
        for (qsizetype r = 0; r < reach; ++r) {
            QJsonArray cells;
            const QStringList &texts = table.rows[r];
            const auto &numbers = table.values[r];
            for (qsizetype c = 0; c < texts.size(); ++c) {
                if (c < numbers.size() && numbers[c])
                    cells.append(number(*numbers[c]));
                else
                    cells.append(texts[c]);
            }
            rows.append(cells);
        }
        for (const QStringList &texts : table.rows)
            display.append(QJsonArray::fromStringList(texts));
        tables.append(QJsonObject{{QStringLiteral("title"), table.title},
            {QStringLiteral("columns"), columns}, {QStringLiteral("rows"), rows},
            {QStringLiteral("display"), display}});
    }
    document.insert(QStringLiteral("tables"), tables);
    // JSON has no infinity: such a document cannot be written faithfully.
    if (!finite)
        return QStringLiteral("{}");
    QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Indented);
    if (!QUtf8StringView(bytes).isValidUtf8())
        return QStringLiteral("{}");
    while (bytes.endsWith('\n'))
        bytes.chop(1);
    return QString::fromUtf8(bytes) + u'\n';
}

} // namespace tolvane
