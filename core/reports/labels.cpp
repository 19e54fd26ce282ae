/*
 * Turns the raw keys and JSON values of a report into what a reader sees: labels, series titles,
 * help, headline figures and row tables. Names are looked up in fixed tables first and derived
 * from the key itself when no entry exists. For headlines, one step picks and orders the keys and
 * another builds a figure for each, with its caption, trend and help; for tables, the columns are
 * settled first and the cells are then filled column by column. Value texts and units come from
 * the ReportFormat passed in. The only state kept between calls is a set of constant lookup
 * tables, so no order of calls is needed.
 */
#include "core/reports/presentation.h"
#include "core/util/numeric.h"

#include <algorithm>

namespace tolvane {

using reports::text;

namespace {

// Maps a key to its untranslated source text. QT_TRANSLATE_NOOP only marks the text for
// extraction, so the translation happens at lookup through text() with the caller's locale, and
// one table serves every locale. A new entry needs the marker too, or the translation tools will
// not find it.
const QHash<QString, const char *> &fieldLabels()
{
    // Built on the first call and kept for the life of the program, which is why a reference can
    // be returned.
    static const QHash<QString, const char *> labels{
        {QStringLiteral("firstResponseP50"), QT_TRANSLATE_NOOP("reports", "Typical first reply")},
        {QStringLiteral("firstResponseP90"), QT_TRANSLATE_NOOP("reports", "Slowest first replies")},
        {QStringLiteral("resolveP50"), QT_TRANSLATE_NOOP("reports", "Typical time to resolve")},
        {QStringLiteral("resolveP90"), QT_TRANSLATE_NOOP("reports", "Slowest to resolve")},
        {QStringLiteral("withinTargetPct"), QT_TRANSLATE_NOOP("reports", "Answered within target")},
        {QStringLiteral("awaiting"), QT_TRANSLATE_NOOP("reports", "Still waiting")},
        {QStringLiteral("busiestHour"), QT_TRANSLATE_NOOP("reports", "Busiest hour")},
        {QStringLiteral("busiestWeekday"), QT_TRANSLATE_NOOP("reports", "Busiest day")},
        {QStringLiteral("peakTickets"),
            QT_TRANSLATE_NOOP("reports", "Tickets in the busiest hour")},
        {QStringLiteral("weekday"), QT_TRANSLATE_NOOP("reports", "Day")},
        {QStringLiteral("hour"), QT_TRANSLATE_NOOP("reports", "Hour")},
        {QStringLiteral("week"), QT_TRANSLATE_NOOP("reports", "Week starting")},
        {QStringLiteral("backlog"), QT_TRANSLATE_NOOP("reports", "Open backlog")},
        {QStringLiteral("csatPct"), QT_TRANSLATE_NOOP("reports", "Satisfaction")},
        {QStringLiteral("nps"), QT_TRANSLATE_NOOP("reports", "Net promoter score")},
        {QStringLiteral("npsResponses"), QT_TRANSLATE_NOOP("reports", "NPS responses")},
        {QStringLiteral("aiRatePct"), QT_TRANSLATE_NOOP("reports", "Handled with AI")},
        {QStringLiteral("ai"), QT_TRANSLATE_NOOP("reports", "AI alone")},
        {QStringLiteral("ai_approved"), QT_TRANSLATE_NOOP("reports", "AI draft you approved")},
        {QStringLiteral("human"), QT_TRANSLATE_NOOP("reports", "Person only")},
        {QStringLiteral("none"), QT_TRANSLATE_NOOP("reports", "No reply")},
        {QStringLiteral("handler"), QT_TRANSLATE_NOOP("reports", "Answered by")},
        {QStringLiteral("firstHandler"), QT_TRANSLATE_NOOP("reports", "First answer by")},
        {QStringLiteral("ticketsHandled"), QT_TRANSLATE_NOOP("reports", "Tickets handled")},
        {QStringLiteral("firstResponses"), QT_TRANSLATE_NOOP("reports", "First replies")},
        {QStringLiteral("answerRatePct"), QT_TRANSLATE_NOOP("reports", "Answer rate")},
        {QStringLiteral("expertAnswered"), QT_TRANSLATE_NOOP("reports", "Answered by an expert")},
        {QStringLiteral("at"), QT_TRANSLATE_NOOP("reports", "Asked")},
        {QStringLiteral("term"), QT_TRANSLATE_NOOP("reports", "Topic")},
        {QStringLiteral("lastSeen"), QT_TRANSLATE_NOOP("reports", "Last visit")},
        {QStringLiteral("lastPath"), QT_TRANSLATE_NOOP("reports", "Last page")},
        {QStringLiteral("bot"), QT_TRANSLATE_NOOP("reports", "AI engine")},
        {QStringLiteral("aiAnswers"), QT_TRANSLATE_NOOP("reports", "AI answers")},
        {QStringLiteral("allowanceUsed"), QT_TRANSLATE_NOOP("reports", "AI answers used")},
        {QStringLiteral("allowanceIncluded"), QT_TRANSLATE_NOOP("reports", "AI answers included")},
        {QStringLiteral("withCountry"), QT_TRANSLATE_NOOP("reports", "With a known country")},
        {QStringLiteral("closingBalance"), QT_TRANSLATE_NOOP("reports", "Balance now")},
        {QStringLiteral("openingBalance"), QT_TRANSLATE_NOOP("reports", "Balance at start")},
        {QStringLiteral("usd"), QT_TRANSLATE_NOOP("reports", "Amount")},
        {QStringLiteral("totalPaidUsd"), QT_TRANSLATE_NOOP("reports", "Total paid")},
        {QStringLiteral("medianAmountUsd"), QT_TRANSLATE_NOOP("reports", "Typical bounty")},
        {QStringLiteral("medianHoursToDecision"),
            QT_TRANSLATE_NOOP("reports", "Typical time to decide")},
        {QStringLiteral("hoursToDecision"), QT_TRANSLATE_NOOP("reports", "Time to decide")},
        {QStringLiteral("amountUsd"), QT_TRANSLATE_NOOP("reports", "Bounty")},
        {QStringLiteral("earnedUsd"), QT_TRANSLATE_NOOP("reports", "Earned")},
        {QStringLiteral("acceptanceRatePct"), QT_TRANSLATE_NOOP("reports", "Win rate")},
        {QStringLiteral("selfAwarded"), QT_TRANSLATE_NOOP("reports", "Won by you")},
    };
    return labels;
}

const QHash<QString, const char *> &seriesTitles()
{
    static const QHash<QString, const char *> titles{
        {QStringLiteral("weekly"), QT_TRANSLATE_NOOP("reports", "By week")},
        {QStringLiteral("daily"), QT_TRANSLATE_NOOP("reports", "By day")},
        {QStringLiteral("handledBy"), QT_TRANSLATE_NOOP("reports", "Who answered")},
        {QStringLiteral("flows"), QT_TRANSLATE_NOOP("reports", "Ticket paths")},
        {QStringLiteral("distribution"), QT_TRANSLATE_NOOP("reports", "Ratings")},
        {QStringLiteral("gaps"), QT_TRANSLATE_NOOP("reports", "Questions nobody answered")},
        {QStringLiteral("topics"), QT_TRANSLATE_NOOP("reports", "Topics customers ask about")},
        {QStringLiteral("bots"), QT_TRANSLATE_NOOP("reports", "AI engines")},
        {QStringLiteral("destinations"), QT_TRANSLATE_NOOP("reports", "Where the credit went")},
        {QStringLiteral("decided"), QT_TRANSLATE_NOOP("reports", "Decided bounties")},
        {QStringLiteral("wallets"), QT_TRANSLATE_NOOP("reports", "Agents")},
    };
    return titles;
}

// Fallback help for headline figures, used when the format's book has no meaning for the key.
// Table columns do not read it: rowTable() takes help from the book alone.
const QHash<QString, const char *> &builtInHelpTexts()
{
    static const QHash<QString, const char *> help{
        {QStringLiteral("busiestHour"),
            QT_TRANSLATE_NOOP("reports", "The hour of the day when the most tickets arrive.")},
        {QStringLiteral("busiestWeekday"),
            QT_TRANSLATE_NOOP("reports", "The day of the week when the most tickets arrive.")},
        {QStringLiteral("peakTickets"),
            QT_TRANSLATE_NOOP("reports", "How many tickets arrived in the single busiest hour.")},
        {QStringLiteral("withinTargetPct"),
            QT_TRANSLATE_NOOP(
                "reports", "The share of tickets that got a first reply within your target time.")},
        {QStringLiteral("backlog"),
            QT_TRANSLATE_NOOP("reports", "Tickets still open at the end of the period.")},
    };
    return help;
}

// Keys are read as Latin-1, so they have to stay within that set to match the JSON member names.
QStringList list(std::initializer_list<const char *> keys)
{
    QStringList out;
    for (const char *key : keys)
        out.append(QString::fromLatin1(key));
    return out;
}

// Decides whether rowTable() looks for numbers in a column. A column without a known unit counts
// as numeric, so its numbers are still collected; a unit outside the listed ones leaves the column
// with text only.
bool isNumericUnit(const std::optional<ReportUnit> &unit)
{
    if (!unit)
        return true;
    switch (*unit) {
    case ReportUnit::Count:
    case ReportUnit::Seconds:
    case ReportUnit::Hours:
    case ReportUnit::Usd:
    case ReportUnit::Percent:
    case ReportUnit::Score:
        return true;
    default:
        return false;
    }
}

} // namespace

// The keys each report shows first, in display order. This is a preference and not a filter: other
// headline keys follow after these, and a listed key that the headline lacks is skipped.
const QHash<QString, QStringList> &ReportPresentation::headlineOrder()
{
    static const QHash<QString, QStringList> order{
        {QStringLiteral("overview"), list({"ticketsIn", "resolved", "backlog", "csatPct"})},
        {QStringLiteral("volume"), list({"new", "resolved"})},
        {QStringLiteral("busiest-hours"), list({"busiestWeekday", "busiestHour", "peakTickets"})},
        {QStringLiteral("response-speed"),
            list({"firstResponseP50", "resolveP50", "withinTargetPct"})},
        {QStringLiteral("ai-vs-human"), list({"aiRatePct", "ai_approved", "human"})},
        {QStringLiteral("satisfaction"), list({"csatPct", "nps", "ratings"})},
        {QStringLiteral("content-gaps"), list({"questions", "answerRatePct", "answered"})},
        {QStringLiteral("ai-crawlers"), list({"hits", "bots"})},
        {QStringLiteral("ai-activity"), list({"aiAnswers", "hoursSaved", "allowanceUsed"})},
        {QStringLiteral("customer-geo"), list({"tickets", "withCountry", "countries"})},
        {QStringLiteral("board-pnl"), list({"closingBalance", "added", "spent"})},
        {QStringLiteral("cost-per-answer"),
            list({"totalPaidUsd", "medianAmountUsd", "medianHoursToDecision"})},
        {QStringLiteral("agent-leaderboard"), list({"wallets", "entries", "wins"})},
        {QStringLiteral("bounty-outcomes"), list({"bounties", "awarded", "open"})},
    };
    return order;
}

QString ReportPresentation::fieldLabel(const QString &key, const QLocale &locale)
{
    // The exact match has to come before the suffix rules: "firstResponseP50" has its own wording
    // here and would otherwise get the generic "Typical %1" pattern.
    if (const auto it = fieldLabels().constFind(key); it != fieldLabels().cend())
        return text(*it, locale);
    // The last three characters are the suffix, so "closeP50" hands "close" to humanize() and the
    // result is put in lower case to sit inside the phrase.
    if (key.endsWith(u"P50"))
        return text(QT_TRANSLATE_NOOP("reports", "Typical %1"), locale)
            .arg(humanize(key.chopped(3)).toLower());
    if (key.endsWith(u"P90"))
        return text(QT_TRANSLATE_NOOP("reports", "Slowest %1"), locale)
            .arg(humanize(key.chopped(3)).toLower());
    // Drops a unit suffix from the name. The size test keeps a key that is only "Pct" or "Usd"
    // from ending up empty. The two checks run in turn, so "feeUsdPct" loses both and becomes
    // "fee", while "feePctUsd" loses only the last and becomes "feePct".
    QString stem = key;
    if (stem.size() > 3 && stem.endsWith(u"Pct"))
        stem.chop(3);
    if (stem.size() > 3 && stem.endsWith(u"Usd"))
        stem.chop(3);
    return humanize(stem);
}

QString ReportPresentation::seriesTitle(const QString &series, const QLocale &locale)
{
    if (const auto it = seriesTitles().constFind(series); it != seriesTitles().cend())
        return text(*it, locale);
    return humanize(series);
}

// An empty optional, rather than an empty text, tells the caller that there is no help.
std::optional<QString> ReportPresentation::builtInHelp(const QString &key, const QLocale &locale)
{
    if (const auto it = builtInHelpTexts().constFind(key); it != builtInHelpTexts().cend())
        return text(*it, locale);
    return std::nullopt;
}

// Puts the report's preferred keys first and the remaining ones after them in sortedKeys() order.
// For "volume" with members new, newPrev, open and resolved, the candidates are new, resolved,
// newPrev, open; newPrev is then dropped. Without a report id, or with one that has no listed
// order, all keys come in sorted order.
QList<ReportPresentation::Stat> ReportPresentation::headlineFigures(
    const JSONValue::Object &headline, const std::optional<QString> &reportId,
    const ReportFormat &format)
{
    QStringList candidates;
    if (reportId)
        candidates = headlineOrder().value(*reportId);
    // Taken before the loop extends candidates, so it holds just the preferred keys and stops them
    // from being added twice.
    const QSet<QString> preferred(candidates.cbegin(), candidates.cend());
    for (const QString &key : util::sortedKeys(headline)) {
        if (!preferred.contains(key))
            candidates.append(key);
    }
    QList<Stat> figures;
    for (const QString &key : std::as_const(candidates)) {
        // A "Prev" member is the earlier value of another figure. headlineFigure() reads it for
        // the comparison, so it must not appear as a figure of its own.
        if (!headline.contains(key) || key.endsWith(u"Prev") || hiddenFigureKeys().contains(key))
            continue;
        if (auto figure = headlineFigure(key, headline, format))
            figures.append(std::move(*figure));
    }
    return figures;
}

// Builds one figure, or nothing when the key is absent or its value is null, so the headline shows
// no blank entries.
std::optional<ReportPresentation::Stat> ReportPresentation::headlineFigure(
    const QString &key, const JSONValue::Object &headline, const ReportFormat &format)
{
    const auto it = headline.constFind(key);
    if (it == headline.cend() || it->isNull())
        return std::nullopt;
    const JSONValue &value = *it;
    std::optional<JSONValue> previous;
    // The earlier value is paired by name: "resolved" is compared with "resolvedPrev". Without
    // that member the figure gets no comparison caption and no trend.
    if (const auto prev = headline.constFind(key + QStringLiteral("Prev")); prev != headline.cend())
        previous = *prev;

    Stat figure;
    figure.label = fieldLabel(key, format.locale);
    figure.value = format.display(value, key);
    const auto target = headline.value(QStringLiteral("targetSeconds")).doubleValue();
    // The test on target asks whether a number is present, not whether it is above zero. The
    // target caption takes the place of the comparison caption, but the trend below is still set
    // when an earlier value exists.
    if (key == u"withinTargetPct" && target) {
        figure.caption = text(QT_TRANSLATE_NOOP("reports", "target %1"), format.locale)
                             .arg(format.duration(*target));
    } else {
        figure.caption = comparisonCaption(value, previous, key, format);
    }
    const auto now = value.doubleValue();
    const auto before = previous ? previous->doubleValue() : std::nullopt;
    // Compares the raw numbers, not the displayed texts, so a change too small to show after
    // rounding still counts as up or down. The trend gives the direction alone; goodWhenUp says
    // how to judge it.
    if (now && before) {
        figure.trend = *now == *before ? Stat::Trend::Same
            : *now > *before           ? Stat::Trend::Up
                                       : Stat::Trend::Down;
    }
    const auto entry = format.book.entry(key);
    // The book's meaning wins, and the built-in text fills in when the book has no entry or the
    // entry has no meaning.
    figure.help = entry && entry->meaning ? entry->meaning : builtInHelp(key, format.locale);
    figure.raw = now;
    const auto unit = format.book.unit(key);
    if (unit)
        figure.unit = wireName(*unit);
    // An empty optional equals no enumerator, so a key without a unit is good when up unless it is
    // named here.
    figure.goodWhenUp = !(unit == ReportUnit::Seconds || unit == ReportUnit::Hours
        || key == u"backlog" || key == u"awaiting");
    return figure;
}

// Says how the current value compares with the earlier one. A current 12 against an earlier 9
// gives "up from" and the formatted 9. Nothing is returned unless both values are numbers.
std::optional<QString> ReportPresentation::comparisonCaption(const JSONValue &current,
    const std::optional<JSONValue> &previous, const QString &field, const ReportFormat &format)
{
    const auto now = current.doubleValue();
    const auto before = previous ? previous->doubleValue() : std::nullopt;
    if (!now || !before)
        return std::nullopt;
    // The check above has proved that previous holds a value, because before can only be set from
    // it. Only the earlier value is formatted, since the current one is already the figure's own
    // text.
    const QString shown = format.display(*previous, field);
    if (*now == *before)
        return text(QT_TRANSLATE_NOOP("reports", "unchanged from %1"), format.locale).arg(shown);
    if (*now > *before)
        return text(QT_TRANSLATE_NOOP("reports", "up from %1"), format.locale).arg(shown);
    return text(QT_TRANSLATE_NOOP("reports", "down from %1"), format.locale).arg(shown);
}

// Settles the columns in two passes: first the named fields that occur in at least one row, in the
// order given, then any further keys found in the rows. With fields day, hits and a single row
// holding bot and hits, the result is hits, bot.
QStringList ReportPresentation::columnKeys(
    const JSONValue::Array &rows, const QStringList &fieldNames)
{
    QStringList keys;
    // Holds the same names as keys, for quick lookup. Both must be extended together or a column
    // could appear twice.
    QSet<QString> listed;
    for (const QString &name : fieldNames) {
        if (listed.contains(name))
            continue;
        for (const JSONValue &row : rows) {
            if (const JSONValue::Object *object = row.asObject();
                object && object->contains(name)) {
                keys.append(name);
                listed.insert(name);
                break;
            }
        }
    }
    // Has to be read before the next loop, which adds undeclared keys and would make the list
    // non-empty in either case.
    const bool described = !keys.isEmpty();
    for (const JSONValue &row : rows) {
        const JSONValue::Object *object = row.asObject();
        if (!object)
            continue;
        // Rows mostly repeat the keys already listed: only a row with a new one is sorted.
        const bool anyNew = std::any_of(object->keyBegin(), object->keyEnd(),
            [&](const QString &key) { return !listed.contains(key); });
        if (!anyNew)
            continue;
        // Sorting applies within one row, not across the whole list: a first row with c and a
        // second with a and c gives c, a.
        for (const QString &key : util::sortedKeys(*object)) {
            if (!listed.contains(key)) {
                keys.append(key);
                listed.insert(key);
            }
        }
    }
    // Only an order that no named field has shaped is adjusted. The first day column moves to the
    // front and the others keep their order: a, b, c becomes c, a, b when c is the day column.
    if (!described) {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (isDayColumn(keys[i])) {
                keys.move(i, 0);
                break;
            }
        }
    }
    return keys;
}

// Builds display texts and raw numbers side by side. The columns, help, units and numeric flags
// share one index with keys, and values has the same shape as rows, so each cell must add exactly
// one entry to both.
ReportPresentation::Table ReportPresentation::rowTable(const QString &title,
    const JSONValue::Array &rows, const QStringList &fieldNames, const ReportFormat &format)
{
    QStringList keys = columnKeys(rows, fieldNames);
    keys.removeIf([](const QString &key) { return hiddenColumns().contains(key); });

    Table table;
    table.title = title;
    // A column's label, unit and help are worked out once, not for each of its cells.
    QList<std::optional<ReportUnit>> units;
    QList<bool> numeric;
    units.reserve(keys.size());
    numeric.reserve(keys.size());
    for (const QString &key : std::as_const(keys)) {
        table.columns.append(fieldLabel(key, format.locale));
        units.append(format.book.unit(key));
        numeric.append(isNumericUnit(units.last()));
        const auto entry = format.book.entry(key);
        table.help.append(entry ? entry->meaning : std::nullopt);
    }
    table.rows.reserve(rows.size());
    table.values.reserve(rows.size());
    // Stands in for a member that a row lacks. It is declared outside the loop so that the pointer
    // to it stays valid, and it keeps later cells from sliding into the wrong column.
    const JSONValue missing;
    for (const JSONValue &row : rows) {
        const JSONValue::Object *members = row.asObject();
        QStringList cells;
        QList<std::optional<double>> numbers;
        cells.reserve(keys.size());
        numbers.reserve(keys.size());
        for (qsizetype c = 0; c < keys.size(); ++c) {
            const JSONValue *value = &missing;
            // A row that is not an object still gives a full row, with each cell formatted from
            // the missing value.
            if (members) {
                if (const auto it = members->constFind(keys[c]); it != members->cend())
                    value = &*it;
            }
            cells.append(format.display(*value, keys[c], units[c]));
            std::optional<double> number;
            // A number held as text is tried through numericValue() when the value is not itself a
            // number. In a column that is not numeric the entry stays empty, although the cell's
            // text is still shown.
            if (numeric[c]) {
                if (const auto n = value->doubleValue())
                    number = n;
                else if (const QString *s = value->asString())
                    number = numericValue(*s);
            }
            numbers.append(number);
        }
        table.rows.append(std::move(cells));
        table.values.append(std::move(numbers));
    }
    return table;
}

} // namespace tolvane
