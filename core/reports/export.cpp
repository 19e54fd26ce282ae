#include "core/reports/export.h"

#include "core/util/graphemes.h"
#include "core/util/numeric.h"

#include <QtCore/QSet>

#include <algorithm>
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
    return util::readNumber(stripped).has_value();
}

// A spreadsheet runs a cell that starts like a formula. It skips leading blanks and reads the
// full-width signs as the ASCII ones; a leading tab or CR can hide one too.
bool startsLikeFormula(const QString &cell)
{
    if (cell.isEmpty())
        return false;
    const char16_t lead = cell.front().unicode();
    if (lead == u'\t' || lead == u'\r')
        return true;
    for (const QChar c : cell) {
        if (c.isSpace())
            continue;
        switch (c.unicode()) {
        case u'=':
        case u'+':
        case u'-':
        case u'@':
        case u'\uFF1D': // full-width equals sign
        case u'\uFF0B': // full-width plus sign
        case u'\uFF0D': // full-width hyphen-minus
        case u'\uFF20': // full-width commercial at
            return true;
        default:
            return false;
        }
    }
    return false;
}

QString csvCell(const QString &cell)
{
    QString doubled = cell;
    doubled.replace(u'"', QStringLiteral("\"\""));
    if (startsLikeFormula(cell) && !isCsvNumeric(cell))
        return QStringLiteral("\"'") + doubled + u'"';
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

// Letters and digits lower-cased, every other run of characters one "-", none at either end;
// "report" when nothing is left. One pass, so a title of any length costs its length.
QString slug(const QString &title)
{
    QString out;
    out.reserve(title.size());
    bool dash = false;
    for (const char32_t c : title.toUcs4()) {
        if (QChar::isLetterOrNumber(c)) {
            if (dash && !out.isEmpty())
                out += u'-';
            dash = false;
            out += QString::fromUcs4(&c, 1).toLower();
        } else {
            dash = true;
        }
    }
    return out.isEmpty() ? QStringLiteral("report") : out;
}

// The longest start of `text` that takes at most `bytes` in UTF-8 and ends between two
// characters, without a "-" at its end.
QString cutToBytes(const QString &text, qsizetype bytes)
{
    if (text.toUtf8().size() <= bytes)
        return text;
    // No cut that fits is longer than `bytes` UTF-16 units: only that much is looked at.
    const QString head = text.left(std::max<qsizetype>(bytes, 0) + 1);
    qsizetype cut = 0, used = 0;
    const QList<qsizetype> edges = Graphemes::boundaries(head);
    for (qsizetype i = 1; i < edges.size() && edges[i] < head.size(); ++i) {
        used += QStringView(head).mid(edges[i - 1], edges[i] - edges[i - 1]).toUtf8().size();
        if (used > bytes)
            break;
        cut = edges[i];
    }
    QString out = head.left(cut);
    while (out.endsWith(u'-'))
        out.chop(1);
    return out;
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
    return ReportExport::filename(title, QStringLiteral("csv"), when, zone);
}

QString ReportExport::filename(
    const QString &title, const QString &ext, const QDateTime &when, const QTimeZone &zone)
{
    const QDate day = when.toTimeZone(zone).date();
    const QString suffix = u'-'
        + QStringLiteral("%1-%2-%3")
              .arg(day.year(), 4, 10, QLatin1Char('0'))
              .arg(day.month(), 2, 10, QLatin1Char('0'))
              .arg(day.day(), 2, 10, QLatin1Char('0'))
        + u'.' + ext;
    // A file system takes names of at most 255 bytes: the title gives way, the date and the
    // extension stay.
    QString name = cutToBytes(slug(title), maxFileNameBytes - suffix.toUtf8().size());
    if (name.isEmpty())
        name = QStringLiteral("report");
    return name + suffix;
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

namespace {

// A pretty-printed JSON writer for the export's fixed shape: members are written in sorted key
// order by the caller, four blanks a level, "/" left alone. Building a QJsonDocument of a large
// report and printing it copies the document many times over; this writes each byte once, into
// one string reserved for about the whole text, and makes no temporary string for a line.
class JsonWriter {
public:
    explicit JsonWriter(qsizetype expectedSize) { out.reserve(expectedSize); }

    QString out;
    bool failed = false; // a number JSON cannot hold

    void beginObject() { open(u'{'); }
    void endObject() { close(u'}'); }
    void beginArray() { open(u'['); }
    void endArray() { close(u']'); }

    void key(const char *name)
    {
        item();
        out += u'"';
        out += QLatin1String(name);
        out += QLatin1String("\": ");
        pendingKey = true;
    }
    void string(const QString &text)
    {
        item();
        out += u'"';
        // Runs of characters that need no escape are copied whole. A surrogate without its other
        // half is no character JSON can hold: it is written as U+FFFD, so the rest of the text
        // (and the document) stays.
        const QStringView view(text);
        qsizetype runStart = 0;
        for (qsizetype i = 0; i < view.size(); ++i) {
            const char16_t c = view[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < view.size()
                && QChar::isLowSurrogate(view[i + 1].unicode())) {
                ++i;
                continue;
            }
            if (c >= 0x20 && c != u'"' && c != u'\\' && !QChar::isSurrogate(c))
                continue;
            out += view.sliced(runStart, i - runStart);
            runStart = i + 1;
            switch (c) {
            case u'"':
                out += QLatin1String("\\\"");
                break;
            case u'\\':
                out += QLatin1String("\\\\");
                break;
            case u'\b':
                out += QLatin1String("\\b");
                break;
            case u'\f':
                out += QLatin1String("\\f");
                break;
            case u'\n':
                out += QLatin1String("\\n");
                break;
            case u'\r':
                out += QLatin1String("\\r");
                break;
            case u'\t':
                out += QLatin1String("\\t");
                break;
            default:
                if (QChar::isSurrogate(c))
                    out += QChar(QChar::ReplacementCharacter);
                else
                    out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
            }
        }
        out += view.sliced(runStart);
        out += u'"';
    }
    void number(double value)
    {
        item();
        if (!std::isfinite(value)) {
            failed = true;
            return;
        }
        // Whole numbers within exact double range are written without a fraction.
        if (value == std::trunc(value) && std::abs(value) < 9007199254740992.0)
            out += QString::number(qint64(value));
        else
            out += QString::number(value, 'g', QLocale::FloatingPointShortest);
    }

private:
    struct Level {
        bool empty = true;
    };
    QList<Level> levels;
    bool pendingKey = false;

    void indent(qsizetype depth) { out.resize(out.size() + depth * 4, u' '); }
    // Starts a value: after a key it follows on the same line, in a list it takes its own line.
    void item()
    {
        if (pendingKey) {
            pendingKey = false;
            return;
        }
        if (levels.isEmpty())
            return;
        if (!levels.last().empty)
            out += u',';
        levels.last().empty = false;
        out += u'\n';
        indent(levels.size());
    }
    void open(QChar bracket)
    {
        item();
        out += bracket;
        levels.append(Level{});
    }
    void close(QChar bracket)
    {
        levels.removeLast();
        out += u'\n';
        indent(levels.size());
        out += bracket;
    }
};

// About the length of the export, so its text is reserved once: each cell is written twice (as
// shown and as a value), on lines indented five levels deep.
qsizetype jsonExportExpectedSize(const ReportPresentation &presentation)
{
    qsizetype size = 512;
    for (const auto &figure : presentation.stats)
        size += 256 + figure.label.size() + figure.value.size()
            + figure.help.value_or(QString()).size();
    for (const auto &table : presentation.tables) {
        size += 256 + table.title.size();
        for (const QString &column : table.columns)
            size += 64 + column.size();
        for (const QStringList &row : table.rows) {
            size += 64;
            for (const QString &cell : row)
                size += 2 * (cell.size() + 28);
        }
    }
    return size;
}

} // namespace

std::optional<QString> ReportExport::json(
    const ReportPresentation &presentation, const QString &reportId, const QString &title)
{
    JsonWriter w(jsonExportExpectedSize(presentation));
    w.beginObject();
    w.key("figures");
    w.beginArray();
    for (const auto &figure : presentation.stats) {
        w.beginObject();
        if (figure.caption) {
            w.key("comparison");
            w.string(*figure.caption);
        }
        w.key("display");
        w.string(figure.value);
        w.key("label");
        w.string(figure.label);
        if (figure.help) {
            w.key("meaning");
            w.string(*figure.help);
        }
        if (figure.unit) {
            w.key("unit");
            w.string(*figure.unit);
        }
        if (figure.raw) {
            w.key("value");
            w.number(*figure.raw);
        }
        w.endObject();
    }
    w.endArray();
    if (presentation.period) {
        w.key("period");
        w.string(*presentation.period);
    }
    w.key("report");
    w.string(reportId);
    w.key("tables");
    w.beginArray();
    for (const auto &table : presentation.tables) {
        w.beginObject();
        w.key("columns");
        w.beginArray();
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            w.beginObject();
            w.key("label");
            w.string(table.columns[c]);
            if (c < table.help.size() && table.help[c]) {
                w.key("meaning");
                w.string(*table.help[c]);
            }
            w.endObject();
        }
        w.endArray();
        w.key("display");
        w.beginArray();
        for (const QStringList &texts : table.rows) {
            w.beginArray();
            for (const QString &text : texts)
                w.string(text);
            w.endArray();
        }
        w.endArray();
        w.key("rows");
        w.beginArray();
        const qsizetype reach = std::min(table.rows.size(), table.values.size());
        for (qsizetype r = 0; r < reach; ++r) {
            const QStringList &texts = table.rows[r];
            const auto &numbers = table.values[r];
            w.beginArray();
            for (qsizetype c = 0; c < texts.size(); ++c) {
                if (c < numbers.size() && numbers[c])
                    w.number(*numbers[c]);
                else
                    w.string(texts[c]);
            }
            w.endArray();
        }
        w.endArray();
        w.key("title");
        w.string(table.title);
        w.endObject();
    }
    w.endArray();
    if (presentation.timezoneNote) {
        w.key("timezone");
        w.string(*presentation.timezoneNote);
    }
    w.key("title");
    w.string(title);
    w.endObject();
    if (w.failed)
        return std::nullopt;
    w.out += u'\n';
    return std::move(w.out);
}

} // namespace tolvane
