/*
 * Checks the changelog's pure rules: when an entry may be saved, what counts as published, which
 * date a row shows, how rows fall into sections, how tall the month bars are and where the public
 * page lives. No store, window or service takes part: rows are built by hand, and locale, time
 * zone and current time are passed in. Most tests walk a table of named cases, and `sections`
 * flattens grouped rows into short strings so that a whole layout compares in one step.
 */
#include "app/board/changelog_rules.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace changelog_rules_test {

// Only the id, status and dates matter to these rules, so the title is derived from the id and the
// last field stays empty. Rows that leave out `updatedAt` share one fixed edit time.
ChangelogRow row(const QString &id, const QString &status, std::optional<QString> publishedAt,
    const QString &updatedAt = QStringLiteral("2026-03-01T10:00:00Z"))
{
    return ChangelogRow{AnyID{id}, QStringLiteral("Entry ") + id, status, std::move(publishedAt),
        updatedAt, QString()};
}

// Language, zone and calendar are fixed so that formatted text doesn't depend on the machine
// running the test.
FormatEnv english()
{
    return FormatEnv{QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc(),
        QStringLiteral("gregorian")};
}

// The two fields differ on line breaks: a title of "\n" passes, while a body of " \n\t\r\n "
// counts as blank. Spaces around real text don't block saving.
TEST(ChangelogRules, SaveNeedsATitleBesideSpacesAndABodyBesideWhiteSpace)
{
    struct Case {
        const char *name;
        QString title;
        QString body;
        bool canSave;
    } cases[] = {
        {"BothWritten", "Faster replies", "Saved answers.", true},
        {"EmptyTitle", "", "Body", false},
        {"TitleOfSpacesAndTabs", " \t ", "Body", false},
        {"TitleOfANoBreakSpace", "\u00A0", "Body", false},
        {"ALineBreakIsATitle", "\n", "Body", true},
        {"TitleWithSpacesAroundIt", "  Title  ", "Body", true},
        {"EmptyBody", "Title", "", false},
        {"BodyOfSpacesAndLineBreaks", "Title", " \n\t\r\n ", false},
        {"BodyOfOneCharacter", "Title", "\n.\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChangelogRules::canSave(c.title, c.body), c.canSave);
    }
}

// The comparison is case-sensitive, and an empty or unknown status counts as not published.
TEST(ChangelogRules, OnlyExactlyPublishedIsPublished)
{
    EXPECT_TRUE(ChangelogRules::isPublished(QStringLiteral("published")));
    for (const QString &status : {QStringLiteral("draft"), QStringLiteral("Published"), QString(),
             QStringLiteral("scheduled")})
        EXPECT_FALSE(ChangelogRules::isPublished(status)) << status.toStdString();
}

// An unreadable publish date is not a missing one: "last spring" leaves the time empty although
// the edit time could be read.
TEST(ChangelogRules, RowTimeFallsBackToTheEditOnlyWhenThePublishDateIsMissing)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 20), QTime(12, 0), QTimeZone::utc());
    struct Case {
        const char *name;
        std::optional<QString> publishedAt;
        QString updatedAt;
        std::optional<QString> shownFrom; // none: an empty text
    } cases[] = {
        {"PublishedAtCounts", "2026-03-20T09:00:00Z", "2026-03-20T11:00:00Z",
            "2026-03-20T09:00:00Z"},
        {"MissingUsesUpdatedAt", std::nullopt, "2026-03-20T11:00:00Z", "2026-03-20T11:00:00Z"},
        {"UnreadableStaysEmpty", "last spring", "2026-03-20T11:00:00Z", std::nullopt},
        {"NeitherReadable", std::nullopt, "yesterday", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = ChangelogRules::rowTime(
            row("1", "published", c.publishedAt, c.updatedAt), now, english());
        if (c.shownFrom) {
            // Checked before the comparison, since two empty texts would also be equal.
            EXPECT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown, Format::relative(c.shownFrom, now, english()));
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
        }
    }
}

// Each section as "Header: ids", in display order.
QStringList sections(const QList<ChangelogRow> &rows)
{
    QStringList out;
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // Grouping in UTC keeps a timestamp near a month's end from moving to another month with the
    // local zone.
    for (const ChangelogStats::MonthGroup &group :
        ChangelogStats::grouped(rows, QCalendar(), QTimeZone::utc())) {
        QStringList ids;
        for (const ChangelogRow &r : group.rows)
            ids.append(r.id.value);
        out.append(ChangelogRules::groupTitle(group.month, locale) + u':' + u' ' + ids.join(u' '));
    }
    return out;
}

// Unlike the row's time, filing falls back to the edit date for an unreadable publish date too:
// "last spring" edited on 24 December 2025 lands in "December 2025". With neither date readable
// the row goes under year 1, hence "January 1" at the end. Drafts run by latest edit, so b (5
// March) comes before a (1 March).
TEST(ChangelogRules, SectionsDraftsFirstThenMonthsNewestFirst)
{
    struct Case {
        const char *name;
        QList<ChangelogRow> rows;
        QStringList sections;
    } cases[] = {
        {"OnlyDrafts",
            {row("a", "draft", std::nullopt, "2026-03-01T10:00:00Z"),
                row("b", "", std::nullopt, "2026-03-05T10:00:00Z")},
            {"Drafts: b a"}},
        {"ADraftAndAnEntryOfThisMonth",
            {row("p", "published", "2026-03-10T08:00:00Z"), row("d", "draft", std::nullopt)},
            {"Drafts: d", "March 2026: p"}},
        {"TwoOfOneMonthByTheirPublishText",
            {row("early", "published", "2026-02-03T08:00:00Z"),
                row("late", "published", "2026-02-20T08:00:00.500Z")},
            {"February 2026: late early"}},
        {"AMissingPublishDateFilesUnderTheEdit",
            {row("m", "published", std::nullopt, "2026-01-15T10:00:00Z"),
                row("p", "published", "2026-03-10T08:00:00Z")},
            {"March 2026: p", "January 2026: m"}},
        {"AnUnreadablePublishDateFilesUnderTheEdit",
            {row("u", "published", "last spring", "2025-12-24T10:00:00Z")}, {"December 2025: u"}},
        {"NoReadableDateIsTheLastSection",
            {row("x", "published", "soon", "later"), row("p", "published", "2026-03-10T08:00:00Z")},
            {"March 2026: p", "January 1: x"}},
        {"PublishedWithCapitalIsADraft", {row("c", "Published", "2026-03-10T08:00:00Z")},
            {"Drafts: c"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sections(c.rows), c.sections);
    }
}

// Heights scale to the largest count, with 90 for the peak and 4 as the floor. Beside a 2, a 1
// gets 45; beside a 100 it would get 0.9 and is raised to 4. When all counts are zero there is no
// peak to divide by, and each bar is a stub.
TEST(ChangelogRules, MonthBarsReachTheTallestAtThePeakAndKeepAStub)
{
    const QDateTime march(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc());
    const auto months = [&](QList<qint64> counts) {
        QList<ChangelogStats::MonthCount> out;
        // The last count belongs to March 2026 and earlier ones step back a month each: with six
        // counts, index 0 is offset by -5, which is October 2025.
        for (qsizetype i = 0; i < counts.size(); ++i)
            out.append({march.addMonths(int(i - counts.size() + 1)), counts.at(i)});
        return out;
    };
    const auto heights = [](const QList<ChangelogRules::Bar> &bars) {
        QList<qreal> out;
        for (const ChangelogRules::Bar &bar : bars)
            out.append(bar.height);
        return out;
    };
    struct Case {
        const char *name;
        QList<qint64> counts;
        QList<qreal> heights;
    } cases[] = {
        {"NoEntriesAllStubs", {0, 0, 0, 0, 0, 0}, {4, 4, 4, 4, 4, 4}},
        {"OneThisMonth", {0, 0, 0, 0, 0, 1}, {4, 4, 4, 4, 4, 90}},
        {"TwoAndOne", {0, 0, 0, 0, 2, 1}, {4, 4, 4, 4, 90, 45}},
        {"ASmallShareStillShowsItsStub", {0, 0, 0, 0, 100, 1}, {4, 4, 4, 4, 90, 4}},
        {"NoMonths", {}, {}},
    };
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(heights(ChangelogRules::monthBars(months(c.counts), locale, 90, 4)), c.heights);
    }
    const QList<ChangelogRules::Bar> bars
        = ChangelogRules::monthBars(months({0, 0, 0, 0, 2, 1}), locale, 90, 4);
    // Stops the test here on a wrong size, because `first()` and `last()` need a list that isn't
    // empty.
    ASSERT_EQ(bars.size(), 6);
    // An empty month still carries its "0" and label; the flag, not the height, tells it from a
    // small count raised to the stub.
    EXPECT_EQ(bars.first(), (ChangelogRules::Bar{"0", "Oct", 4, true}));
    EXPECT_EQ(bars.last(), (ChangelogRules::Bar{"1", "Mar", 45, false}));
}

TEST(ChangelogRules, ThePublicChangelogIsTheBoardAddressAndChangelog)
{
    const auto board = [](const QString &url) { return FeedbackConfig{url, 0, 0}; };
    EXPECT_EQ(ChangelogRules::publicChangelog(board("https://tolvane.test/b/harbor-tea")),
        QUrl("https://tolvane.test/b/harbor-tea/changelog"));
    // Without the board's settings there is no address to build on, so no link results.
    EXPECT_FALSE(ChangelogRules::publicChangelog(std::nullopt));
    // Nothing but web links opens.
    EXPECT_FALSE(ChangelogRules::publicChangelog(board("javascript:alert(1)//")));
    EXPECT_FALSE(ChangelogRules::publicChangelog(board("")));
}

} // namespace changelog_rules_test
} // namespace tolvane
