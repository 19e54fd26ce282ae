/*
 * Shapes a raw JSON report into a presentation. make() finds the object that holds the result,
 * builds the format from its field descriptions, and then fills figures, tables, pictures, period
 * and notes in that order. Later steps read what earlier ones set: the chart is left out when a
 * heat grid or flow exists, and the time-zone note depends on both the grid and the chart. Keys
 * are walked in sorted order wherever the order shows in the output, so equal input gives tables
 * and figures in the same order. Input of an unexpected kind is skipped or replaced by an empty
 * object.
 */
#include "core/reports/presentation.h"
#include "core/util/numeric.h"

#include <cmath>

namespace tolvane {

using reports::text;

namespace {

// Being static, it outlives each call, so make() can bind references to it when an object is
// absent.
const JSONValue::Object &emptyObject()
{
    static const JSONValue::Object empty;
    return empty;
}

// Returns a copy, and nullopt only for an absent key: a member that is present but null still
// comes back as a value.
std::optional<JSONValue> memberOf(const JSONValue::Object &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.cend())
        return std::nullopt;
    return *it;
}

// Totals by upper-case country code. A row counts the first numeric member other than "country"
// (in key order), or 1 when it has none.
std::optional<ReportPresentation::CountryTotals> countryTotals(
    const JSONValue::Object &series, const FieldBook &book)
{
    const QString countryKey = QStringLiteral("country");
    for (const QString &name : util::sortedKeys(series)) {
        const JSONValue::Array *rows = series.constFind(name)->asArray();
        // A series counts when its field descriptions name a country or when at least one row has
        // one. The descriptions alone suffice, so a described series without rows gives empty
        // totals, not nullopt.
        bool used = book.fieldNames(name).contains(countryKey);
        if (!used && rows) {
            used = std::any_of(rows->cbegin(), rows->cend(),
                [&](const JSONValue &row) { return row.find(countryKey) != nullptr; });
        }
        if (!used)
            continue;
        ReportPresentation::CountryTotals totals;
        if (!rows)
            return totals;
        for (const JSONValue &row : *rows) {
            const JSONValue *country = row.find(countryKey);
            const QString *code = country ? country->asString() : nullptr;
            if (!code)
                continue;
            double amount = 1;
            // Having found the country member above means the row is an object, which is what this
            // dereference relies on.
            const JSONValue::Object &members = *row.asObject();
            for (const QString &key : util::sortedKeys(members)) {
                if (key == countryKey)
                    continue;
                if (const auto number = members.constFind(key)->doubleValue()) {
                    amount = *number;
                    break;
                }
            }
            // Rows whose codes differ only in case add up: "de" with 3 and "DE" with 2 give 5
            // under "DE".
            totals[code->toUpper()] += amount;
        }
        // The first matching series in key order settles the answer; totals of several series are
        // not mixed, which would count the same tickets twice if they overlap.
        return totals;
    }
    return std::nullopt;
}

} // namespace

ReportPresentation ReportPresentation::make(const JSONValue &value,
    const std::optional<QString> &reportId, const QLocale &locale, const QTimeZone &timeZone)
{
    const auto topObject = value.objectValue();
    const JSONValue::Object &top = topObject ? *topObject : emptyObject();
    // The report may sit under "result" or be the top object itself. The optionals stay in named
    // locals because the references below point into them.
    const auto resultObject = top.value(QStringLiteral("result")).objectValue();
    const JSONValue::Object &result = resultObject ? *resultObject : top;

    // Descriptions inside the result take precedence over those beside it. The format needs them,
    // so this comes before the first figure or table is made.
    std::optional<JSONValue> fields = memberOf(result, QStringLiteral("fields"));
    if (!fields)
        fields = memberOf(top, QStringLiteral("fields"));
    const ReportFormat format{locale, FieldBook::parse(fields), timeZone};

    ReportPresentation presentation;
    const auto headline = result.value(QStringLiteral("headline")).objectValue();
    if (headline)
        presentation.stats = headlineFigures(*headline, reportId, format);

    const auto seriesObject = result.value(QStringLiteral("series")).objectValue();
    const JSONValue::Object &series = seriesObject ? *seriesObject : emptyObject();

    const QString weekdayKey = QStringLiteral("weekday"), hourKey = QStringLiteral("hour");
    bool anySeriesRows = false;
    for (const QString &name : util::sortedKeys(series)) {
        const JSONValue::Array *rows = series.constFind(name)->asArray();
        if (!rows || rows->isEmpty())
            continue;
        anySeriesRows = true;
        const QStringList fieldNames = format.book.fieldNames(name);
        const QStringList keys = columnKeys(*rows, fieldNames);
        // Rows with both a weekday and an hour become a heat grid, using the first other column
        // that holds a number in some row. Without such a column the series is treated as an
        // ordinary table.
        if (keys.contains(weekdayKey) && keys.contains(hourKey)) {
            std::optional<QString> valueKey;
            for (const QString &key : keys) {
                if (key == weekdayKey || key == hourKey)
                    continue;
                const bool numeric
                    = std::any_of(rows->cbegin(), rows->cend(), [&](const JSONValue &row) {
                          const JSONValue *member = row.find(key);
                          return member && member->kind() == JSONValue::Kind::Number;
                      });
                if (numeric) {
                    valueKey = key;
                    break;
                }
            }
            if (valueKey) {
                presentation.heat = heatGrid(*rows, *valueKey);
                presentation.tables.append(busiestTimesTable(*rows, *valueKey, format));
                // Skips the flow test and the plain table, since the busiest-times table already
                // stands for these rows.
                continue;
            }
        }
        // The first series that yields a flow keeps the place; later ones still get their tables.
        if (!presentation.flowData)
            presentation.flowData = flow(*rows, format);
        presentation.tables.append(rowTable(seriesTitle(name, locale), *rows, fieldNames, format));
    }

    const bool hasHeadline = result.contains(QStringLiteral("headline"));
    for (const QString &key : util::sortedKeys(result)) {
        // When "result" is not an object, result is the top object, so that key can turn up here
        // and must be passed over.
        if (metaKeys().contains(key) || key == u"headline" || key == u"series" || key == u"result")
            continue;
        const JSONValue &member = *result.constFind(key);
        switch (member.kind()) {
        case JSONValue::Kind::Array: {
            const JSONValue::Array list = *member.arrayValue();
            // Only the first element is tested: a list of plain texts or numbers gets no table.
            if (!list.isEmpty() && list.first().kind() == JSONValue::Kind::Object)
                presentation.tables.append(
                    rowTable(seriesTitle(key, locale), list, format.book.fieldNames(key), format));
            break;
        }
        case JSONValue::Kind::String:
        case JSONValue::Kind::Number:
        case JSONValue::Kind::Bool: {
            // Loose values stay out once the headline has supplied figures. In a result without a
            // headline each one becomes a figure.
            if (!presentation.stats.isEmpty() && hasHeadline)
                break;
            Stat figure;
            figure.label = fieldLabel(key, locale);
            figure.value = format.display(member, key);
            if (const auto entry = format.book.entry(key))
                figure.help = entry->meaning;
            presentation.stats.append(std::move(figure));
            break;
        }
        case JSONValue::Kind::Object:
        case JSONValue::Kind::Null:
            break;
        }
    }

    // The inner range is used only when the outer one is absent, not when the outer one cannot be
    // read.
    if (const auto range = memberOf(top, QStringLiteral("range")))
        presentation.period = periodText(range, locale);
    else if (const auto inner = memberOf(result, QStringLiteral("range")))
        presentation.period = periodText(inner, locale);

    // Needs the series loop to be finished, because heat and flow take precedence over a chart, as
    // they do in visual().
    if (!presentation.heat && !presentation.flowData)
        presentation.chart = timeSeriesChart(series, reportId, format);

    presentation.countries = countryTotals(series, format.book);
    presentation.timezone = top.value(QStringLiteral("timezone")).stringValue();

    // Series were sent but none has rows. A result without any series gets no such note, as it had
    // nothing to list in the first place.
    if (!anySeriesRows && !series.isEmpty()) {
        if (reportId == QStringLiteral("customer-geo")) {
            QString count = QStringLiteral("0");
            if (headline) {
                if (const auto tickets = headline->value(QStringLiteral("tickets")).doubleValue()) {
                    // Prints the count as a plain integer where integerPart() can give one, and
                    // otherwise formats the truncated number.
                    const auto whole = util::integerPart(*tickets);
                    count = whole ? QString::number(*whole) : number(std::trunc(*tickets), locale);
                }
            }
            presentation.emptyNote
                = text(QT_TRANSLATE_NOOP("reports",
                           "None of the %1 tickets in this period has a known country. The "
                           "country comes from chats on your website widget; tickets that arrive "
                           "by email do not carry one."),
                    locale)
                      .arg(count);
            presentation.helpSlug
                = QStringLiteral("76-add-the-tolvane-widget-to-your-website-including-wordpress");
        } else {
            presentation.emptyNote = text(
                QT_TRANSLATE_NOOP("reports", "Nothing to list in this period. Try a longer range."),
                locale);
        }
    } else if (anySeriesRows) {
        // allZero starts true and would hold for rows without numbers, so anyNumber must confirm
        // that at least one was seen. Rows of 0 and 0 with a headline of 0 count as all zero; a
        // single 3 anywhere among them does not. Only direct members are looked at.
        bool anyNumber = false, allZero = true;
        auto look = [&](const JSONValue::Object &object) {
            for (const JSONValue &member : object) {
                if (const auto number = member.doubleValue()) {
                    anyNumber = true;
                    allZero = allZero && *number == 0;
                }
            }
        };
        for (const JSONValue &list : series) {
            const JSONValue::Array *rows = list.asArray();
            if (!rows)
                continue;
            for (const JSONValue &row : *rows) {
                if (const JSONValue::Object *object = row.asObject())
                    look(*object);
            }
        }
        // The headline takes part so that a non-zero total prevents the note even when each listed
        // row is zero.
        if (headline)
            look(*headline);
        if (anyNumber && allZero) {
            presentation.allZero = true;
            if (reportId == QStringLiteral("ai-activity")) {
                presentation.emptyNote = text(QT_TRANSLATE_NOOP("reports",
                                                  "The AI has not answered a customer on its own "
                                                  "in this period. It answers by itself only in "
                                                  "the chat on your website; your tickets came by "
                                                  "email, where every AI reply is a draft you "
                                                  "approve (counted in AI vs human)."),
                    locale);
                presentation.helpSlug
                    = QStringLiteral("23-turn-the-ai-assistant-chatbot-on-or-off");
            } else {
                presentation.emptyNote = text(QT_TRANSLATE_NOOP("reports",
                                                  "Everything in this period is zero. Try a "
                                                  "longer range."),
                    locale);
            }
        }
    }

    // Comes last because only the finished grid and chart tell whether hours or days are drawn at
    // all.
    if (presentation.timezone && (presentation.heat || presentation.chart))
        presentation.timezoneNote = text(QT_TRANSLATE_NOOP("reports", "Times are in %1."), locale)
                                        .arg(*presentation.timezone);
    return presentation;
}

} // namespace tolvane
