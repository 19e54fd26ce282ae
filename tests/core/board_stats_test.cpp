/*
 * Checks the board's calculations as plain functions from values to values, with no service or
 * event loop. Roadmap, changelog and signal statistics are built from hand-made records, survey
 * results from loosely shaped JSON, and channel ids from pasted text. Many inputs sit on an edge:
 * ties, unknown statuses, missing dates, sums beyond the integer range, and lists longer than
 * their cap.
 */
#include "client/json/record.h"
#include "core/board/answer_window.h"
#include "core/board/changelog_stats.h"
#include "core/board/discord_channel_ids.h"
#include "core/board/roadmap_stats.h"
#include "core/board/signal_stats.h"
#include "core/board/survey_results.h"
#include "tests/support/print_qt.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvane {
namespace board_stats_test {

// The title doubles as the id, so titles within one list should differ. Both dates are unset
// unless given, which matters for the order of shipped issues.
RoadmapIssue issue(const char *title, const char *status, qint64 votes, bool isPublic = true,
    std::optional<QString> shippedAt = {}, std::optional<QString> createdAt = {})
{
    RoadmapIssue made;
    made.id = AnyID(QString::fromLatin1(title));
    made.title = QString::fromLatin1(title);
    made.status = QString::fromLatin1(status);
    made.votes = votes;
    made.isPublic = isPublic;
    made.shippedAt = shippedAt;
    made.createdAt = createdAt;
    return made;
}

QStringList titles(const QList<RoadmapIssue> &issues)
{
    QStringList out;
    for (const auto &i : issues)
        out.append(i.title);
    return out;
}

TEST(RoadmapStats, SummarisesGroupsAndRanks)
{
    // `apple` and `Apple` tie on votes, `cap` has a status that differs from `shipped` only in
    // case, `nine` is not public, and `s1` to `s3` have a shipping date, only a creation date, and
    // neither.
    const QList<RoadmapIssue> issues{issue("apple", "open", 7), issue("Apple", "open", 7),
        issue("nine", "planned", 9, false), issue("zero", "open", 0), issue("neg", "open", -2),
        issue("cap", "Shipped", 3), issue("s1", "shipped", 5, true, u"2026-01-02"_qs),
        issue("s2", "shipped", 1, true, {}, u"2026-01-03"_qs), issue("s3", "shipped", 1),
        issue("odd", "beta", 1), issue("dup", "duplicate", 4)};

    const RoadmapStats::Summary summary = RoadmapStats::summary(issues);
    EXPECT_EQ(summary.total, 11);
    EXPECT_EQ(summary.publicCount, 10);
    // 7+7+9+0-2+3+5+1+1+1+4: negative votes are subtracted, not treated as zero.
    EXPECT_EQ(summary.totalVotes, 36);
    EXPECT_EQ(summary.count(u"open"_qs), 4);
    // Statuses are compared exactly, so `cap` is counted here and not with the three `shipped`
    // issues.
    EXPECT_EQ(summary.count(u"Shipped"_qs), 1);
    EXPECT_EQ(summary.count(u"in_progress"_qs), 0);

    QStringList order;
    // Known statuses come in a fixed order and unknown ones after them; a status without issues
    // gets no group. Within a group more votes come first, so `open` ends with `zero` (0) and
    // `neg` (-2).
    for (const auto &group : RoadmapStats::grouped(issues))
        order.append(group.status + u':' + titles(group.issues).join(u','));
    EXPECT_EQ(order,
        (QStringList{u"planned:nine"_qs, u"open:Apple,apple,zero,neg"_qs, u"shipped:s1,s2,s3"_qs,
            u"duplicate:dup"_qs, u"Shipped:cap"_qs, u"beta:odd"_qs}));

    // Limits and filters as tables: (limit, most wanted, recently shipped).
    struct Case {
        qsizetype limit;
        QStringList wanted;
        QStringList shipped;
    } cases[] = {
        {5, {u"nine"_qs, u"Apple"_qs, u"apple"_qs, u"cap"_qs, u"odd"_qs},
            {u"s2"_qs, u"s1"_qs, u"s3"_qs}},
        {2, {u"nine"_qs, u"Apple"_qs}, {u"s2"_qs, u"s1"_qs}},
        {0, {}, {}},
        {99, {u"nine"_qs, u"Apple"_qs, u"apple"_qs, u"cap"_qs, u"odd"_qs},
            {u"s2"_qs, u"s1"_qs, u"s3"_qs}},
    };
    for (const Case &c : cases) {
        // Issues without a positive vote are left out, as are `shipped` and `duplicate` ones: `s1`
        // with 5 votes and `dup` with 4 are missing. `cap` stays because `Shipped` is not the
        // known status, and `nine` although it is not public. A limit beyond the list returns what
        // there is.
        EXPECT_EQ(titles(RoadmapStats::mostWanted(issues, c.limit)), c.wanted) << c.limit;
        // Newest first, with the creation date standing in for a missing shipping date: `s2`
        // (created 3 January) precedes `s1` (shipped 2 January), and the undated `s3` is last.
        EXPECT_EQ(titles(RoadmapStats::recentlyShipped(issues, c.limit)), c.shipped) << c.limit;
    }

    EXPECT_EQ(RoadmapStats::summary({}), RoadmapStats::Summary());
    EXPECT_TRUE(RoadmapStats::grouped({}).isEmpty());

    // Adding 5 to the largest value would overflow, which is undefined for signed integers; the
    // sum stops at the maximum instead.
    const auto max = std::numeric_limits<qint64>::max();
    EXPECT_EQ(
        RoadmapStats::summary({issue("a", "open", max), issue("b", "open", 5)}).totalVotes, max);
}

// `updatedAt` is a free text so that rows can carry one that is no date, such as "x" or "never".
ChangelogRow row(const char *title, const char *status, std::optional<QString> publishedAt,
    const char *updatedAt)
{
    ChangelogRow made;
    made.id = AnyID(QString::fromLatin1(title));
    made.title = QString::fromLatin1(title);
    made.status = QString::fromLatin1(status);
    made.publishedAt = publishedAt;
    made.updatedAt = QString::fromLatin1(updatedAt);
    return made;
}

TEST(ChangelogStats, CountsMonthsAndGroups)
{
    const QCalendar gregorian;
    // A zone away from UTC, so that rows close to midnight fall into another month than their UTC
    // date suggests.
    const QTimeZone berlin("Europe/Berlin");
    const QList<ChangelogRow> rows{
        row("sep", "published", u"2025-09-30T12:00:00Z"_qs, "2025-09-30T12:00:00Z"),
        row("oct", "published", u"2025-10-01T00:30:00+02:00"_qs, "x"),
        row("jan-a", "published", u"2026-01-05T10:00:00Z"_qs, "x"),
        row("jan-b", "published", u"2026-01-20T10:00:00.500Z"_qs, "x"),
        row("new-year-berlin", "published", u"2025-12-31T23:30:00Z"_qs, "x"),
        row("draft-old", "draft", std::nullopt, "2026-01-01T00:00:00Z"),
        row("review", "review", std::nullopt, "2026-02-01T00:00:00Z"),
        row("by-update", "published", std::nullopt, "2026-03-02T09:00:00Z"),
        row("lost", "published", std::nullopt, "never"),
    };

    const ChangelogStats::Summary summary = ChangelogStats::summary(rows);
    // All seven published rows count, including the two without a publication date; `draft` and
    // `review` both count as drafts.
    EXPECT_EQ(summary.published, 7);
    EXPECT_EQ(summary.drafts, 2);
    // Only real publication dates compete here. `by-update` was updated later, in March, but is
    // passed over.
    EXPECT_EQ(summary.lastPublished, u"2026-01-20T10:00:00.500Z"_qs);

    const QDateTime midMarch(QDate(2026, 3, 15), QTime(12, 0), berlin);
    // Six months ending with the one that holds `midMarch`, oldest first and with empty months
    // kept. `sep` lies before the range, and `by-update` is not counted in March because it has no
    // publication date.
    const auto months = ChangelogStats::perMonth(rows, 6, midMarch, gregorian, berlin);
    QStringList counts;
    for (const auto &m : months)
        counts.append(
            m.month.toTimeZone(berlin).toString(u"yyyy-MM"_qs) + u'=' + QString::number(m.count));
    // "oct" is 30 September in UTC but 1 October in Berlin; "new-year-berlin" is January there.
    EXPECT_EQ(counts,
        (QStringList{u"2025-10=1"_qs, u"2025-11=0"_qs, u"2025-12=0"_qs, u"2026-01=3"_qs,
            u"2026-02=0"_qs, u"2026-03=0"_qs}));
    // A month is given as its first midnight in the requested zone, which is 22:00 UTC on 30
    // September here.
    EXPECT_EQ(months.first().month, QDateTime(QDate(2025, 10, 1), QTime(0, 0), berlin));
    EXPECT_TRUE(ChangelogStats::perMonth(rows, 0, midMarch, gregorian, berlin).isEmpty());

    QStringList groups;
    // Unlike the monthly counts, grouping falls back on `updatedAt`: `by-update` lands in March,
    // and `lost`, whose text is no date, in a group of year 1 at the end. Drafts come first in a
    // group without a month, and rows run from newest to oldest.
    for (const auto &group : ChangelogStats::grouped(rows, gregorian, berlin)) {
        QStringList names;
        for (const auto &r : group.rows)
            names.append(r.title);
        groups.append(
            (group.month ? group.month->toTimeZone(berlin).toString(u"yyyy-MM"_qs) : u"drafts"_qs)
            + u':' + names.join(u','));
    }
    EXPECT_EQ(groups,
        (QStringList{u"drafts:review,draft-old"_qs, u"2026-03:by-update"_qs,
            u"2026-01:jan-b,jan-a,new-year-berlin"_qs, u"2025-10:oct"_qs, u"2025-09:sep"_qs,
            u"0001-01:lost"_qs}));
    EXPECT_TRUE(ChangelogStats::grouped({}, gregorian, berlin).isEmpty());
}

TEST(SignalStats, CountsOpenGroupsAndSums)
{
    QList<SignalGroup> groups;
    for (const char *status : {"open", "resolved", "muted", "ignored", "flaky"}) {
        SignalGroup group;
        group.status = QString::fromLatin1(status);
        group.occurrenceCount = 10;
        group.affectedUserCount = 2;
        groups.append(group);
    }
    // Total, open, occurrences and affected users: 5 groups, 5 × 10 and 5 × 2. Two of the five
    // statuses count as open.
    EXPECT_EQ(SignalStats::summary(groups), (SignalStats::Summary{5, 2, 50, 10}));
    // The other four groups would add 40 to the maximum; the sum stays there instead of wrapping.
    groups[0].occurrenceCount = std::numeric_limits<qint64>::max();
    EXPECT_EQ(SignalStats::summary(groups).occurrences, std::numeric_limits<qint64>::max());
    EXPECT_FALSE(SignalStats::isOpen(groups[2]));
    // A group built without a status counts as open.
    EXPECT_TRUE(SignalStats::isOpen(SignalGroup{}));
}

JSONValue js(const char *text)
{
    return JSONValue::fromJson(json::parse(QByteArray(text)));
}

TEST(SurveyResults, ReadsEveryShape)
{
    using E = SurveyResults::Entry;
    struct Case {
        const char *name;
        const char *json;
        // In order: response count, NPS, average, distribution, comments. A field left as `{}` was
        // not found, which differs from a found 0.
        SurveyResults expected;
    } cases[] = {
        {"a list", "[1, 2]", {}},
        {"null", "null", {}},
        {"zero responses", R"({"responses": 0})", {0, {}, {}, {}, {}}},
        {"responses as texts", R"({"responses": [" a ", "b\n", "c"]})",
            {3, {}, {}, {}, {u"a"_qs, u"b"_qs, u"c"_qs}}},
        {"nested results and summary",
            R"({"results": {"nps": 42, "summary": {"avg": 4.5}}, "count": "12"})",
            {12, 42, 4.5, {}, {}}},
        {"a word masks the nested number", R"({"nps": "high", "results": {"nps": 42}})", {}},
        {"count as text or fraction", R"({"responseCount": " 12", "total": 12.9})",
            {12, {}, {}, {}, {}}},
        {"count beyond any integer is skipped", R"({"responseCount": 1e300, "responses": "7"})",
            {7, {}, {}, {}, {}}},
        {"infinity words are not numbers", R"({"nps": "inf", "npsScore": "-7.5"})",
            {{}, -7.5, {}, {}, {}}},
        {"distribution object sorted by label",
            R"({"distribution": {"10": 1, "2": 2, "1": 3, "word": 4, "flag": true}})",
            {{}, {}, {}, {E{u"word"_qs, 4}, E{u"1"_qs, 3}, E{u"2"_qs, 2}, E{u"10"_qs, 1}}, {}}},
        {"empty list passes on", R"({"distribution": [], "counts": [5, "6"]})",
            {{}, {}, {}, {E{u"0"_qs, 5}, E{u"1"_qs, 6}}, {}}},
        {"empty object ends the search", R"({"distribution": {}, "counts": [5, 6]})", {}},
        {"histogram of objects",
            R"({"histogram": [{"label": "Good", "count": "3"}, {"value": 5, "n": 2},
                {"score": 4}, true, {"total": 1}]})",
            {{}, {}, {}, {E{u"Good"_qs, 3}, E{u"5"_qs, 2}, E{u"4"_qs, 1}}, {}}},
        {"comments: blanks dropped, a blank comment masks its text",
            R"({"comments": [" ", {"comment": " ", "text": "words"}, {"text": " ok "}, 3]})",
            {{}, {}, {}, {}, {u"ok"_qs}}},
    };
    // Fallback depends on the field. An unusable `nps` at the top hides the nested 42, while a
    // count of 1e300 is skipped and "7" is taken. Object labels sort as numbers, so 2 precedes 10,
    // while a list of plain numbers is labelled by position and a list of objects keeps its order.
    // An empty list lets the next key try; an empty object ends the search.
    for (const Case &c : cases)
        EXPECT_EQ(SurveyResults::parse(js(c.json)), c.expected) << c.name;

    // Two more than are kept: the first ten stay, in order, and the rest are dropped.
    JSONValue::Array many;
    for (int i = 0; i < 12; ++i)
        many.append(JSONValue::string(u"comment %1"_qs.arg(i)));
    const auto twelve
        = SurveyResults::parse(JSONValue::object({{u"recent"_qs, JSONValue::array(many)}}));
    EXPECT_EQ(twelve.comments.size(), 10);
    EXPECT_EQ(twelve.comments.last(), u"comment 9"_qs);

    // A count of 0 is still an answer, so a survey with no responses is not the same as an empty
    // result.
    EXPECT_TRUE(SurveyResults().isEmpty());
    EXPECT_FALSE(SurveyResults::parse(js(R"({"responses": 0})")).isEmpty());
}

// A distribution of any size: ordered by number, then by text in composed form, and only the
// first `maxEntries` kept, from an object or a list.
TEST(SurveyResults, LargeDistributionsAreOrderedOnceAndCapped)
{
    using E = SurveyResults::Entry;
    // Texts that differ only in composition sort as the same letters.
    EXPECT_EQ(SurveyResults::parse(js(R"({"distribution": {"e\u0301b": 1, "\u00e9a": 2, "z": 3}})"))
                  .distribution,
        (QList<E>{E{u"z"_qs, 3}, E{u"\u00e9a"_qs, 2}, E{u"e\u0301b"_qs, 1}}));

    // From 99 entries up to a size far beyond the cap; `shown` follows `maxEntries`, so the
    // expectations hold if that changes.
    for (const int keys : {99, 100, 101, 100'000}) {
        SCOPED_TRACE(keys);
        JSONValue::Object object;
        JSONValue::Array list;
        // Built from the highest number down, so the object's order below has to come from sorting
        // by number, not from the order of insertion.
        for (int i = keys; i > 0; --i) {
            object.insert(QString::number(i), JSONValue::number(i));
            list.append(JSONValue::number(i));
        }
        const auto fromObject = SurveyResults::parse(
            JSONValue::object({{u"distribution"_qs, JSONValue::object(object)}}));
        const qsizetype shown = std::min<qsizetype>(keys, SurveyResults::maxEntries);
        // Stops here on a wrong size, since `first()` and `last()` need a list that is not empty.
        ASSERT_EQ(fromObject.distribution.size(), shown);
        EXPECT_EQ(fromObject.distribution.first(), (E{u"1"_qs, 1}));
        EXPECT_EQ(fromObject.distribution.last(), (E{QString::number(shown), shown}));
        const auto fromList
            = SurveyResults::parse(JSONValue::object({{u"counts"_qs, JSONValue::array(list)}}));
        ASSERT_EQ(fromList.distribution.size(), shown);
        // A list is labelled by position, not by value: entry 0 holds the first number appended,
        // which is `keys`.
        EXPECT_EQ(fromList.distribution.first(), (E{u"0"_qs, keys}));
    }
}

TEST(DiscordChannelIds, AcceptsIdsAndRejectsTheRest)
{
    // 18 digits, pasted twice in the first case but expected once.
    const QString id18 = u"123456789012345678"_qs;
    struct Case {
        QString pasted;
        QStringList ids;
        QStringList rejected;
    } cases[] = {
        {u"<#111111111111111111>, "_qs + id18 + u"\n"_qs + id18 + u" 1234567890;word\t#"_qs,
            {u"111111111111111111"_qs, id18}, {u"1234567890"_qs, u"word"_qs}},
        {u"123456789012345\r\n123456789012345678901"_qs,
            {u"123456789012345"_qs, u"123456789012345678901"_qs}, {}},
        {u"12345678901234 1234567890123456789012"_qs, {},
            {u"12345678901234"_qs, u"1234567890123456789012"_qs}},
        {u"\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0661\u0662\u0663\u0664\u0665\u0666"_qs,
            {},
            {u"\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0661\u0662\u0663\u0664\u0665\u0666"_qs}},
        {u"<#word> <#word>"_qs, {}, {u"<#word>"_qs, u"<#word>"_qs}},
        {u""_qs, {}, {}},
    };
    // Ids have 15 to 21 digits; 14 and 22 are rejected. Whitespace, commas and semicolons
    // separate, the `<#...>` wrapper is removed from an id, and a lone `#` vanishes without being
    // reported. Arabic-Indic digits are rejected although Unicode calls them digits. Rejected
    // pieces keep their pasted form and their repeats, whereas ids are listed once.
    for (const Case &c : cases)
        EXPECT_EQ(
            DiscordChannelIds::parse(c.pasted), (DiscordChannelIds::Parsed{c.ids, c.rejected}))
            << c.pasted.toStdString();

    QStringList many;
    // The counter is padded to four places, giving 25 different ids of 17 digits.
    for (int i = 0; i < 25; ++i)
        many.append(u"1000000000000%1"_qs.arg(i, 4, 10, QLatin1Char('0')));
    const auto parsed = DiscordChannelIds::parse(many.join(u','));
    // Only the first 20 ids are kept, and the five beyond them are not reported as rejected.
    EXPECT_EQ(parsed.ids, many.mid(0, 20));
    EXPECT_TRUE(parsed.rejected.isEmpty());
}

TEST(AnswerWindow, OffersWindowsInDays)
{
    EXPECT_EQ(AnswerWindow::hours(), (QList<qint64>{24, 72, 120}));
    EXPECT_EQ(AnswerWindow::days(AnswerWindow::defaultHours), 3);
    // Days are whole and rounded down: 47 hours hold one full day, an hour short of two.
    EXPECT_EQ(AnswerWindow::days(47), 1);
    EXPECT_EQ(AnswerWindow::days(120), 5);
}

} // namespace board_stats_test
} // namespace tolvane
