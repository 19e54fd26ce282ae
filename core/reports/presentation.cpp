/*
 * Decides how a shaped report is pictured and turns raw names, days and display texts into what
 * people read. A table carries each cell as text and as an optional number; parts() joins the two
 * into labelled slices, and visual() falls back on those slices when no grid, country totals, flow
 * or chart is set. The remaining functions are static helpers that hold no state between calls
 * beyond constant key sets and one compiled pattern.
 */
#include "core/reports/presentation.h"

#include "core/reports/icu_formats.h"
#include "core/util/numeric.h"

#include <QtCore/QRegularExpression>

#include <cmath>

namespace tolvane {

using reports::text;

// Takes the numbers as given or reads one per cell with numericValue(). Only the second way
// guarantees that values has the shape of rows; supplied values are not checked, so parts() has to
// allow for a mismatch.
ReportPresentation::Table::Table(QString tableTitle, QStringList tableColumns,
    QList<QStringList> tableRows, std::optional<QList<QList<std::optional<double>>>> tableValues,
    QList<std::optional<QString>> tableHelp)
    : title(std::move(tableTitle)),
      columns(std::move(tableColumns)),
      rows(std::move(tableRows)),
      help(std::move(tableHelp))
{
    if (tableValues) {
        values = std::move(*tableValues);
        return;
    }
    values.reserve(rows.size());
    for (const QStringList &row : rows) {
        QList<std::optional<double>> numbers;
        numbers.reserve(row.size());
        for (const QString &cell : row)
            numbers.append(numericValue(cell));
        values.append(std::move(numbers));
    }
}

// Overwrites in place, so a name is held once and keeps its first position. That order counts: the
// defaulted comparison treats the same pairs in another order as different.
void ReportPresentation::Chart::Values::insert(const QString &series, std::optional<double> value)
{
    for (auto &[name, kept] : pairs_) {
        if (name == series) {
            kept = value;
            return;
        }
    }
    pairs_.append({series, value});
}

// A series that was not inserted and one inserted without a number both give nullopt, so the
// result does not tell them apart.
std::optional<double> ReportPresentation::Chart::Values::value(const QString &series) const
{
    for (const auto &[name, kept] : pairs_) {
        if (name == series)
            return kept;
    }
    return std::nullopt;
}

std::optional<double> ReportPresentation::Chart::Point::value(const QString &series) const
{
    return values.value(series);
}

// The first match wins, so the order of the tests is the priority: a report with both country
// totals and a chart is drawn as a map.
ReportPresentation::Visual ReportPresentation::visual() const
{
    if (heat)
        return Heatmap{*heat};
    if (countries)
        return Map{*countries};
    if (flowData)
        return FlowView{*flowData};
    if (chart)
        return Line{};
    if (auto found = parts()) {
        // Six parts still make a ring, seven become bars. parts() has already turned down fewer
        // than two.
        if (found->size() <= 6)
            return Ring{std::move(*found)};
        return Bars{std::move(*found)};
    }
    return None{};
}

// Only the first two-column table is considered; if it turns out unsuitable, later ones are not
// tried.
std::optional<QList<ReportPresentation::Part>> ReportPresentation::parts() const
{
    const Table *candidate = nullptr;
    for (const Table &table : tables) {
        if (table.columns.size() == 2) {
            candidate = &table;
            break;
        }
    }
    if (!candidate || candidate->rows.size() < 2)
        return std::nullopt;
    // A single missing number disqualifies the column. An empty values list passes here and is
    // caught by the count check at the end.
    auto numericColumn = [&](int column) {
        for (const auto &row : candidate->values) {
            if (row.size() != 2 || !row[column])
                return false;
        }
        return true;
    };
    const bool first = numericColumn(0), second = numericColumn(1);
    if (!first && !second)
        return std::nullopt;
    // When both columns are numeric the second one is the value: a row of "2024" and "15" becomes
    // the label 2024 with the value 15.
    const int valueColumn = second ? 1 : 0;
    const int labelColumn = 1 - valueColumn;
    QList<Part> found;
    // Supplied values may be longer or shorter than rows, so the loop stops at the shorter list.
    const qsizetype reach = std::min(candidate->rows.size(), candidate->values.size());
    for (qsizetype i = 0; i < reach; ++i) {
        const QStringList &texts = candidate->rows[i];
        const auto &numbers = candidate->values[i];
        if (texts.size() != 2 || numbers.size() != 2 || !numbers[valueColumn])
            continue;
        found.append(Part{texts[labelColumn], *numbers[valueColumn], texts[valueColumn]});
    }
    // All or nothing: if one of five rows is unusable, the other four would show shares of an
    // incomplete total.
    if (found.size() != candidate->rows.size())
        return std::nullopt;
    return found;
}

// make() passes over these keys when it collects the loose members of a result, and reads the
// range and the time zone separately.
const QSet<QString> &ReportPresentation::metaKeys()
{
    static const QSet<QString> keys{QStringLiteral("ok"), QStringLiteral("channel"),
        QStringLiteral("fields"), QStringLiteral("meaning"), QStringLiteral("range"),
        QStringLiteral("previous"), QStringLiteral("timezone"), QStringLiteral("id"),
        QStringLiteral("slug"), QStringLiteral("title"), QStringLiteral("section"),
        QStringLiteral("generatedAt"), QStringLiteral("error")};
    return keys;
}

const QSet<QString> &ReportPresentation::hiddenFigureKeys()
{
    static const QSet<QString> keys{QStringLiteral("hasBoard"), QStringLiteral("targetSeconds")};
    return keys;
}

const QSet<QString> &ReportPresentation::hiddenColumns()
{
    static const QSet<QString> keys{QStringLiteral("teammate"), QStringLiteral("walletFull")};
    return keys;
}

QString ReportPresentation::scalar(const JSONValue &value, const QLocale &locale)
{
    return reports::scalarText(value, locale);
}

QString ReportPresentation::number(double value, const QLocale &locale)
{
    return reports::plainNumber(value, locale);
}

std::optional<QDate> ReportPresentation::wireDay(const QString &dayText)
{
    return reports::readWireDay(dayText);
}

QString ReportPresentation::axisLabel(const QString &dayText, const QLocale &locale)
{
    return reports::axisDay(dayText, locale);
}

std::optional<QString> ReportPresentation::periodText(
    const std::optional<JSONValue> &range, const QLocale &locale)
{
    if (!range)
        return std::nullopt;
    const auto from = (*range)[QStringLiteral("from")];
    const auto to = (*range)[QStringLiteral("to")];
    const auto fromText = from ? from->stringValue() : std::nullopt;
    const auto toText = to ? to->stringValue() : std::nullopt;
    if (!fromText || !toText)
        return std::nullopt;
    const auto first = wireDay(*fromText), last = wireDay(*toText);
    // Days that cannot be read, or that run backwards, fall through to the two raw texts joined by
    // a dash.
    if (first && last && *first <= *last) {
        // Both ends are midnight UTC and are formatted in UTC, so no offset can move a date to the
        // neighbouring day.
        const QString text = reports::icu::interval(locale, "dMMMyyyy",
            QDateTime(*first, QTime(0, 0), QTimeZone::utc()),
            QDateTime(*last, QTime(0, 0), QTimeZone::utc()), QTimeZone::utc());
        if (!text.isEmpty())
            return text;
    }
    return *fromText + QStringLiteral(" - ") + *toText;
}

// Turns "firstReply_time" into "First reply time": underscores become spaces, a capital after a
// small letter or digit starts a word, and only the first letter stays large.
QString ReportPresentation::humanize(const QString &fieldName)
{
    thread_local const QRegularExpression wordBreak(QStringLiteral("([a-z0-9])([A-Z])"));
    QString words = fieldName;
    words.replace(u'_', u' ');
    // Has to run before the lowering below, which erases the capitals that mark the word breaks.
    words.replace(wordBreak, QStringLiteral("\\1 \\2"));
    words = words.toLower();
    qsizetype start = 0, end = words.size();
    while (start < end && (words[start] == u' ' || words[start] == u'\t'))
        ++start;
    while (end > start && (words[end - 1] == u' ' || words[end - 1] == u'\t'))
        --end;
    words = words.mid(start, end - start);
    // A name made only of underscores has no words left, so it is returned unchanged; this also
    // keeps words[0] valid.
    if (words.isEmpty())
        return fieldName;
    words[0] = words[0].toUpper();
    return words;
}

std::optional<double> ReportPresentation::numericValue(const QString &displayText)
{
    // What is left after the stripping below starts with the first character that is none of
    // those; a number can only start with a digit, a sign or a point. Most texts of a table
    // (names, topics, days) stop here without a copy.
    for (const QChar c : displayText) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'$' || u == u'%' || u == u' ' || u == u'\t')
            continue;
        if ((u < u'0' || u > u'9') && u != u'+' && u != u'-' && u != u'.')
            return std::nullopt;
        break;
    }
    // "$1,250" is handed on as "1250" and "45%" as "45": the percent sign is dropped without
    // dividing by 100.
    QString stripped = displayText;
    stripped.remove(u',').remove(u'$').remove(u'%');
    qsizetype start = 0, end = stripped.size();
    while (start < end && (stripped[start] == u' ' || stripped[start] == u'\t'))
        ++start;
    while (end > start && (stripped[end - 1] == u' ' || stripped[end - 1] == u'\t'))
        --end;
    const QStringView rest = QStringView(stripped).mid(start, end - start);
    if (!rest.isEmpty() && (rest.front().category() == QChar::Other_Control))
        return std::nullopt;
    return util::readNumber(rest);
}

bool ReportPresentation::isDayColumn(const QString &column)
{
    const QString lower = column.toLower();
    // A day of the week names no day on a time axis.
    if (lower.endsWith(u"weekday"))
        return false;
    // The suffix tests work on the lowered name, so "createdDate" counts as a day column too.
    return lower == u"date" || lower == u"day" || lower == u"week" || lower.endsWith(u"date")
        || lower.endsWith(u"day");
}

} // namespace tolvane
