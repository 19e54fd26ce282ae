// The workspace's reports: running one over the days asked for, and the workspace's report time
// zone. Each listed report answers in one of the shapes the service gives (a daily series, a
// week of hours, countries, a flow of conversations, a few groups, a long list); a report the
// workspace's plan leaves out is refused as the service refuses it.

#include "tools/dev-service/dev_calls.h"

#include <QtCore/QDate>
#include <QtCore/QJsonArray>
#include <QtCore/QTimeZone>
#include <QtCore/QUrlQuery>

namespace tolvane::dev {

namespace {

// A steady pseudo-random count for one day and one seed, so a report reads the same every run.
int countFor(qint64 day, int seed, int low, int high)
{
    // Unsigned 64-bit arithmetic wraps instead of overflowing, so any day number is acceptable.
    // The shift discards the seven lowest bits before the remainder picks a place in the range,
    // and both ends can come up. `high` must be at least `low`, or the divisor could reach zero.
    // For day 25, seed 3 and the range 0 to 2, the mix is 66361015534, shifted it is 518445433,
    // and the remainder by 3 gives 1.
    const quint64 mixed = quint64(day) * 2654435761u + quint64(seed) * 40503u;
    return low + int((mixed >> 7) % quint64(high - low + 1));
}

// Both ends belong to the range, so its length is `from.daysTo(to) + 1`, and one day is a range
// whose ends are equal.
struct Days {
    QDate from;
    QDate to;
};

// The longest range a report is run over. The screens ask for 7, 30 or 90 days; a year leaves
// room, and keeps a report's work and reply small (a range over the whole calendar took minutes
// and gigabytes, and overflowed the counts).
constexpr qint64 maxReportDays = 366;

// Gives no value when either date cannot be read or the two are reversed; the caller turns that
// into a refusal. The length is checked by the caller, not here.
std::optional<Days> daysAsked(const Request &request)
{
    const QUrlQuery query(QString::fromLatin1(request.query));
    const auto day = [&](const char *name, QDate fallback) {
        // An absent item and an empty one both read as empty text, so `from=` falls back just as a
        // missing `from` does. Text that is not an ISO date gives an invalid QDate instead, which
        // is refused below and not replaced by the fallback.
        const QString text = query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
        return text.isEmpty() ? fallback : QDate::fromString(text, Qt::ISODate);
    };
    const QDate today = QDate::currentDate();
    // Today and the 29 days before it make 30 days. Each end falls back on its own: a request with
    // just a `to` 40 days back gets a `from` 29 days back, which is later, and so is refused.
    Days days{day("from", today.addDays(-29)), day("to", today)};
    if (!days.from.isValid() || !days.to.isValid() || days.from > days.to)
        return std::nullopt;
    return days;
}

// Walks the range day by day, so its work and its reply grow with the number of days. The totals
// are summed from the same daily counts that are sent, so the headline agrees with the series. The
// previous period's figures are derived from this one: 155 new gives a `newPrev` of 139, as the
// division drops the fraction.
QJsonObject volume(const Days &days)
{
    QJsonArray daily;
    int created = 0, resolved = 0;
    for (QDate day = days.from; day <= days.to; day = day.addDays(1)) {
        const int in = countFor(day.toJulianDay(), 1, 4, 22);
        // The day's new count is the upper bound, so no day resolves more than it receives and the
        // backlog cannot go negative. New is at least 4, which keeps this range of 3 to `in`
        // valid.
        const int out = countFor(day.toJulianDay(), 2, 3, in);
        created += in;
        resolved += out;
        daily.append(
            QJsonObject{{"date", day.toString(Qt::ISODate)}, {"new", in}, {"resolved", out}});
    }
    return QJsonObject{
        {"headline",
            QJsonObject{{"new", created}, {"newPrev", created * 9 / 10}, {"resolved", resolved},
                {"resolvedPrev", resolved * 11 / 10}, {"backlog", created - resolved}}},
        {"series", QJsonObject{{"daily", daily}}}};
}

// Builds a full week of 7 by 24 cells, quiet hours included. The counts depend on the first day of
// the range and not on its length.
QJsonObject busiestHours(const Days &days)
{
    QJsonArray cells;
    int peak = 0;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        for (int hour = 0; hour < 24; ++hour) {
            // Both hours are included, so a working day has 11 busy cells, from 8 to 18.
            const bool working = weekday <= 5 && hour >= 8 && hour <= 18;
            // `weekday * 24 + hour` gives every cell its own number, from 24 to 191. Working hours
            // take their seed from the first day, so another start gives another pattern; the
            // remaining hours use a fixed seed and stay the same.
            const int tickets = working
                ? countFor(weekday * 24 + hour, int(days.from.toJulianDay() % 97), 2, 14)
                : countFor(weekday * 24 + hour, 3, 0, 2);
            peak = std::max(peak, tickets);
            cells.append(QJsonObject{{"weekday", weekday}, {"hour", hour}, {"tickets", tickets}});
        }
    }
    return QJsonObject{{"headline",
                           QJsonObject{{"busiestWeekday", "Tuesday"}, {"busiestHour", "10:00"},
                               {"peakTickets", peak}}},
        {"series", QJsonObject{{"byHour", cells}}}};
}

// Scales a fixed weight per country by the number of days. Over 30 days PT gets 12 * 30 / 10 = 36
// tickets.
QJsonObject customerGeo(const Days &days)
{
    const int scale = int(days.from.daysTo(days.to)) + 1;
    const std::pair<const char *, int> countries[]
        = {{"PT", 12}, {"DE", 9}, {"US", 7}, {"GB", 6}, {"FR", 4}, {"BR", 3}, {"NO", 2}, {"JP", 1}};
    QJsonArray rows;
    int total = 0;
    for (const auto &[code, weight] : countries) {
        // Multiplying before dividing keeps short ranges from losing everything to rounding. Over
        // one day JP would still come to 1 / 10 = 0, so the floor of 1 keeps each listed country
        // in the reply.
        const int tickets = std::max(1, weight * scale / 10);
        total += tickets;
        rows.append(QJsonObject{{"country", code}, {"tickets", tickets}});
    }
    // The overall count is a quarter above the sum of the rows, leaving some tickets without a
    // country: over 30 days the rows sum to 132 and the headline says 165.
    return QJsonObject{{"headline",
                           QJsonObject{{"tickets", total + total / 4}, {"withCountry", total},
                               {"countries", int(std::size(countries))}}},
        {"series", QJsonObject{{"byCountry", rows}}}};
}

QJsonObject aiVsHuman(const Days &days)
{
    const int scale = int(days.from.daysTo(days.to)) + 1;
    const struct {
        const char *channel, *handler, *outcome;
        int weight;
    } flows[] = {{"email", "ai", "resolved", 9}, {"email", "human", "resolved", 5},
        {"email", "human", "open", 2}, {"chat", "ai", "resolved", 7}, {"chat", "ai", "open", 1},
        {"chat", "human", "resolved", 3}};
    QJsonArray rows;
    int ai = 0, human = 0;
    for (const auto &flow : flows) {
        // The added 1 keeps every flow above zero, so the sum that the rate is divided by cannot
        // be zero.
        const int tickets = flow.weight * scale / 3 + 1;
        (QLatin1String(flow.handler) == QLatin1String("ai") ? ai : human) += tickets;
        rows.append(QJsonObject{{"channel", flow.channel}, {"firstHandler", flow.handler},
            {"outcome", flow.outcome}, {"tickets", tickets}});
    }
    // The stages are codes the client titles, as it does in the flow: the hosted service says so
    // for the table of paths too.
    QJsonArray fields;
    // These names must stay equal to the keys written in the rows above, since they describe those
    // columns.
    for (const char *stage : {"channel", "firstHandler", "outcome"})
        fields.append(QJsonObject{{"name", stage}, {"unit", "text"}});
    return QJsonObject{{"headline",
                           QJsonObject{{"aiRatePct", 100.0 * ai / (ai + human)},
                               {"ai_approved", ai}, {"human", human}}},
        {"series", QJsonObject{{"flows", rows}}}, {"fields", fields}};
}

// Over 30 days the ratings come to 85, 37, 13 and 7, so 122 of 142 are good and the score is about
// 85.9 percent.
QJsonObject satisfaction(const Days &days)
{
    const int scale = int(days.from.daysTo(days.to)) + 1;
    const std::pair<const char *, int> ratings[]
        = {{"Great", 14}, {"Good", 6}, {"Okay", 2}, {"Poor", 1}};
    QJsonArray rows;
    int count = 0, good = 0;
    for (const auto &[rating, weight] : ratings) {
        const int n = weight * scale / 5 + 1;
        count += n;
        // The weight decides what counts as good, which here takes in Great and Good. Changing a
        // weight across 6 changes the score's meaning as well as its size.
        if (weight >= 6)
            good += n;
        rows.append(QJsonObject{{"rating", rating}, {"ratings", n}});
    }
    return QJsonObject{
        {"headline", QJsonObject{{"csatPct", 100.0 * good / count}, {"ratings", count}}},
        {"byRating", rows}};
}

// Questions earlier in the list are asked more often, so the rows come out in falling order
// without a sort. Over 30 days they run from 41 down to 6 and sum to 188, of which 188 * 715 /
// 1000 = 134 are answered.
QJsonObject contentGaps(const Days &days)
{
    const int scale = int(days.from.daysTo(days.to)) + 1;
    const char *questions[] = {"Can I change my delivery address?", "Do you ship to Iceland?",
        "How do I pause my subscription?", "Is the matcha organic?", "Where is my refund?",
        "Can I gift a subscription?", "Do you sell decaf?", "How long does tea keep?"};
    QJsonArray rows;
    int total = 0;
    for (int i = 0; i < int(std::size(questions)); ++i) {
        const int asked = (int(std::size(questions)) - i) * scale / 6 + 1;
        total += asked;
        rows.append(QJsonObject{{"question", questions[i]}, {"asked", asked}});
    }
    return QJsonObject{{"headline",
                           QJsonObject{{"questions", total}, {"answerRatePct", 71.5},
                               {"answered", total * 715 / 1000}}},
        {"unanswered", rows}};
}

// Ids are compared exactly, case included. An id can be listed in the workspace and still have no
// branch here; the caller then answers not found, so a new report needs both its listing and a
// branch.
std::optional<QJsonObject> resultOf(const QString &reportId, const Days &days)
{
    if (reportId == QLatin1String("volume"))
        return volume(days);
    if (reportId == QLatin1String("busiest-hours"))
        return busiestHours(days);
    if (reportId == QLatin1String("customer-geo"))
        return customerGeo(days);
    if (reportId == QLatin1String("ai-vs-human"))
        return aiVsHuman(days);
    if (reportId == QLatin1String("satisfaction"))
        return satisfaction(days);
    if (reportId == QLatin1String("content-gaps"))
        return contentGaps(days);
    return std::nullopt;
}

} // namespace

// No value means the call is not for this area and the dispatcher may go on; a refusal is a reply
// and ends the search. For a report the order is: listed, in the plan, dates readable, range short
// enough.
std::optional<Reply> reportCall(Call &call)
{
    const QStringList &path = call.path;
    if (path.size() != 2 || path.first() != QLatin1String("reports"))
        return std::nullopt;
    WorkspaceData &data = call.data;
    if (call.is("PATCH", {"reports", "timezone"})) {
        const QString zone = call.body().value(QStringLiteral("timezone")).toString();
        // The zone is checked before anything is stored, so a refused one leaves the old zone and
        // the change count as they were.
        if (!QTimeZone::isTimeZoneIdAvailable(zone.toUtf8()))
            return invalid(QStringLiteral("That is not a time zone."));
        data.reports.timezone = zone;
        ++data.changes;
        return ok();
    }
    if (!call.isMethod("GET"))
        return std::nullopt;
    const QString &reportId = path.at(1);
    const ReportDef *report = nullptr;
    for (const ReportDef &listed : std::as_const(data.reports.reports)) {
        if (listed.id == reportId)
            report = &listed;
    }
    if (!report)
        return notFound();
    if (!report->available)
        return failure(
            403, "PLAN_REQUIRED", QStringLiteral("Your plan does not include this report."));
    const std::optional<Days> days = daysAsked(call.request);
    if (!days)
        return invalid(QStringLiteral("The dates are not a range."));
    // Counts both ends, so exactly 366 days pass. This has to come before the report is built,
    // because `volume` loops over each day.
    if (days->from.daysTo(days->to) + 1 > maxReportDays)
        return invalid(QStringLiteral("A report covers at most 366 days."));
    const std::optional<QJsonObject> result = resultOf(reportId, *days);
    if (!result)
        return notFound();
    // The range sent back is the one used, fallbacks included. The time zone is a label here and
    // does not shift the counts; UTC stands in until one is set.
    return enveloped(QJsonObject{{"range",
                                     QJsonObject{{"from", days->from.toString(Qt::ISODate)},
                                         {"to", days->to.toString(Qt::ISODate)}}},
        {"timezone", data.reports.timezone.value_or(QStringLiteral("UTC"))}, {"result", *result}});
}

} // namespace tolvane::dev
