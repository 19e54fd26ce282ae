#include "core/reports/export.h"
#include "tests/core/report_print.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace tolvane {
namespace report_export_test {

using P = ReportPresentation;

const QLocale us(QLocale::English, QLocale::UnitedStates);

P sample()
{
    P p;
    p.period = u"Jan 1 - 7, 2026"_qs;
    p.timezoneNote = u"Times are in UTC."_qs;
    p.timezone = u"UTC"_qs;
    p.stats = {P::Stat{u"Tickets"_qs, u"1,234"_qs, u"up from 1,000"_qs, P::Stat::Trend::Up,
                   u"Tickets that arrived."_qs, 1234, u"count"_qs},
        P::Stat{u"Typical first reply"_qs, u"-"_qs, std::nullopt}};
    p.tables = {
        P::Table(u"By channel"_qs, {u"Channel"_qs, u"Tickets"_qs},
            {{u"=SUM(A1)"_qs, u"12%"_qs}, {u"line\r\nbreak | pipe"_qs, u"-12.5"_qs}, {u"@home"_qs}},
            QList<QList<std::optional<double>>>{
                {std::nullopt, 12.0}, {std::nullopt, -12.5}, {std::nullopt}},
            {std::nullopt, u"Share of tickets."_qs}),
        P::Table(u"Empty"_qs, {u"Day"_qs, u"Tickets"_qs}, {}, std::nullopt,
            {u"The day."_qs, u"Tickets that arrived again."_qs})};
    return p;
}

TEST(ReportExport, WritesCsvBytes)
{
    EXPECT_EQ(ReportCSV::make(sample(), u"Busiest hours"_qs),
        u"Busiest hours\r\n"
        "\"Jan 1 - 7, 2026\"\r\n"
        "\r\n"
        "Measure,Value,Compared with\r\n"
        "Tickets,\"1,234\",\"up from 1,000\"\r\n"
        "Typical first reply,\"'-\",\r\n"
        "\r\n"
        "By channel\r\n"
        "Channel,Tickets\r\n"
        "\"'=SUM(A1)\",12%\r\n"
        "\"line\r\nbreak | pipe\",-12.5\r\n"
        "\"'@home\",\r\n"
        "\r\n"
        "Empty\r\n"
        "Day,Tickets\r\n"_qs);
    EXPECT_EQ(ReportCSV::make(P{}, u"T"_qs), u"T\r\n"_qs);
    P dated;
    dated.period = u"old"_qs;
    EXPECT_EQ(ReportCSV::make(dated, u"T"_qs, u"new"_qs), u"T\r\nnew\r\n"_qs);
    EXPECT_EQ(ReportCSV::make(dated, u"T"_qs, u""_qs), u"T\r\n"_qs);
}

TEST(ReportExport, GuardsAndQuotesCsvCells)
{
    struct Case {
        const char16_t *cell;
        const char16_t *written;
    } cases[] = {
        {u"=SUM(A1)", u"\"'=SUM(A1)\""},
        {u"=\"x\"", u"\"'=\"\"x\"\"\""},
        {u"-12.5", u"-12.5"},
        {u"-$1,234", u"\"-$1,234\""},
        {u"+1 555", u"+1 555"},
        {u"+", u"\"'+\""},
        {u"-", u"\"'-\""},
        {u"-abc", u"\"'-abc\""},
        {u"@user", u"\"'@user\""},
        {u"\t=1+1", u"\"'\t=1+1\""},
        {u"\r=1+1", u"\"'\r=1+1\""},
        {u"-inf", u"\"'-inf\""},
        // A spreadsheet skips leading blanks before it looks for a formula, and reads the
        // full-width signs as the ASCII ones.
        {u" =1+1", u"\"' =1+1\""},
        {u"   @user", u"\"'   @user\""},
        {u"\u00A0=1+1", u"\"'\u00A0=1+1\""},
        {u"\u3000+x", u"\"'\u3000+x\""},
        {u" -12.5", u" -12.5"},
        {u"\uFF1DSUM(A1)", u"\"'\uFF1DSUM(A1)\""},
        {u"\uFF0B1", u"\"'\uFF0B1\""},
        {u"\uFF0D1", u"\"'\uFF0D1\""},
        {u"\uFF20user", u"\"'\uFF20user\""},
        {u" \uFF1D1", u"\"' \uFF1D1\""},
        {u"a=b", u"a=b"},
        {u"   ", u"   "},
        {u"a\tb", u"\"a\tb\""},
        {u"say \"hi\"", u"\"say \"\"hi\"\"\""},
        {u"plain", u"plain"},
        {u"", u""},
    };
    for (const Case &c : cases) {
        P p;
        p.tables = {P::Table(u""_qs, {QString::fromUtf16(c.cell)}, {}, std::nullopt)};
        EXPECT_EQ(ReportCSV::make(p, u"T"_qs),
            u"T\r\n\r\n"_qs + QString::fromUtf16(c.written) + u"\r\n"_qs)
            << QString::fromUtf16(c.cell).toStdString();
    }
}

TEST(ReportExport, WritesMarkdownBytes)
{
    EXPECT_EQ(ReportExport::markdown(sample(), u"Busiest hours"_qs, us),
        u"# Busiest hours\n"
        "\n"
        "Jan 1 - 7, 2026\n"
        "\n"
        "_Times are in UTC._\n"
        "\n"
        "## Figures\n"
        "\n"
        "| Measure | Value | Compared with |\n"
        "| --- | --- | --- |\n"
        "| Tickets | 1,234 | up from 1,000 |\n"
        "| Typical first reply | - |  |\n"
        "\n"
        "## By channel\n"
        "\n"
        "| Channel | Tickets |\n"
        "| --- | --- |\n"
        "| =SUM(A1) | 12% |\n"
        "| line break \\| pipe | -12.5 |\n"
        "| @home |  |\n"
        "\n"
        "## What these mean\n"
        "\n"
        "- **Tickets**: Tickets that arrived.\n"
        "- **Day**: The day.\n"_qs);
    EXPECT_EQ(ReportExport::markdown(P{}, u"T"_qs, us), u"# T\n"_qs);

    P long501;
    QList<QStringList> rows;
    for (int i = 0; i < 501; ++i)
        rows.append({QString::number(i)});
    long501.tables = {P::Table(u"Rows"_qs, {u"n"_qs}, rows, std::nullopt)};
    EXPECT_EQ(ReportExport::markdown(long501, u"T"_qs, us).count(u'\n'), 6 + 500);
    EXPECT_EQ(ReportCSV::make(long501, u"T"_qs).count(u"\r\n"_qs), 4 + 501);
}

TEST(ReportExport, WritesJsonBytes)
{
    EXPECT_EQ(ReportExport::json(sample(), u"busiest-hours"_qs, u"Busiest hours/7d"_qs), uR"json({
    "figures": [
        {
            "comparison": "up from 1,000",
            "display": "1,234",
            "label": "Tickets",
            "meaning": "Tickets that arrived.",
            "unit": "count",
            "value": 1234
        },
        {
            "display": "-",
            "label": "Typical first reply"
        }
    ],
    "period": "Jan 1 - 7, 2026",
    "report": "busiest-hours",
    "tables": [
        {
            "columns": [
                {
                    "label": "Channel"
                },
                {
                    "label": "Tickets",
                    "meaning": "Share of tickets."
                }
            ],
            "display": [
                [
                    "=SUM(A1)",
                    "12%"
                ],
                [
                    "line\r\nbreak | pipe",
                    "-12.5"
                ],
                [
                    "@home"
                ]
            ],
            "rows": [
                [
                    "=SUM(A1)",
                    12
                ],
                [
                    "line\r\nbreak | pipe",
                    -12.5
                ],
                [
                    "@home"
                ]
            ],
            "title": "By channel"
        },
        {
            "columns": [
                {
                    "label": "Day",
                    "meaning": "The day."
                },
                {
                    "label": "Tickets",
                    "meaning": "Tickets that arrived again."
                }
            ],
            "display": [
            ],
            "rows": [
            ],
            "title": "Empty"
        }
    ],
    "timezone": "Times are in UTC.",
    "title": "Busiest hours/7d"
}
)json"_qs);

    P odd;
    odd.stats = {P::Stat{
        u"a\u0001\"\\/\u00e9"_qs, u"x"_qs, std::nullopt, std::nullopt, std::nullopt, 1e300}};
    const QString written = ReportExport::json(odd, u"r"_qs, u"t"_qs).value();
    QJsonParseError error;
    const QJsonDocument read = QJsonDocument::fromJson(written.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << written.toStdString();
    const QJsonObject figure = read.object()[u"figures"_qs].toArray()[0].toObject();
    EXPECT_EQ(figure[u"label"_qs].toString(), u"a\u0001\"\\/\u00e9"_qs);
    EXPECT_EQ(figure[u"value"_qs].toDouble(), 1e300);
    EXPECT_TRUE(written.contains(u"\\u0001\\\"\\\\/"_qs)) << written.toStdString();

    // A surrogate without its other half, wherever it stands, is U+FFFD; a pair stays one
    // character and the rest of the text stays as it was.
    const QChar high(0xD800), low(0xDC00);
    const QString pair = QString(high) + low;
    const QString replacement(QChar::ReplacementCharacter);
    const struct {
        QString text, read;
    } surrogates[] = {
        {QString(high), replacement},
        {u"a"_qs + low + u"b"_qs, u"a"_qs + replacement + u"b"_qs},
        {u"a"_qs + low + high + u"b"_qs, u"a"_qs + replacement + replacement + u"b"_qs},
        {u"a"_qs + high + high + low, u"a"_qs + replacement + pair},
        {u"a"_qs + pair + high, u"a"_qs + pair + replacement},
    };
    for (const auto &c : surrogates) {
        P lone;
        lone.stats = {P::Stat{c.text, u"x"_qs, std::nullopt}};
        lone.tables = {P::Table(c.text, {c.text}, {{c.text}}, std::nullopt, {c.text})};
        const std::optional<QString> json = ReportExport::json(lone, c.text, c.text);
        ASSERT_TRUE(json.has_value());
        EXPECT_TRUE(QStringView(*json).isValidUtf16());
        const QJsonDocument doc = QJsonDocument::fromJson(json->toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << json->toStdString();
        const QJsonObject object = doc.object();
        const QJsonObject table = object[u"tables"_qs].toArray()[0].toObject();
        EXPECT_EQ(object[u"figures"_qs].toArray()[0].toObject()[u"label"_qs].toString(), c.read);
        EXPECT_EQ(object[u"report"_qs].toString(), c.read);
        EXPECT_EQ(object[u"title"_qs].toString(), c.read);
        EXPECT_EQ(table[u"title"_qs].toString(), c.read);
        EXPECT_EQ(table[u"rows"_qs].toArray()[0].toArray()[0].toString(), c.read);
        EXPECT_EQ(table[u"columns"_qs].toArray()[0].toObject()[u"meaning"_qs].toString(), c.read);
    }

    // A number JSON cannot hold makes no document at all, never an empty one.
    for (const double number : {double(INFINITY), -double(INFINITY), double(NAN)}) {
        P infinite;
        infinite.stats
            = {P::Stat{u"x"_qs, u"x"_qs, std::nullopt, std::nullopt, std::nullopt, number}};
        EXPECT_EQ(ReportExport::json(infinite, u"r"_qs, u"t"_qs), std::nullopt);
    }
}

TEST(ReportExport, ProposesFileNames)
{
    const QDateTime when(QDate(2026, 1, 5), QTime(23, 30), QTimeZone::utc());
    const QTimeZone utc = QTimeZone::utc();
    EXPECT_EQ(ReportCSV::filename(u"Busiest hours \u2014 week 2"_qs, when, utc),
        u"busiest-hours-week-2-2026-01-05.csv"_qs);
    EXPECT_EQ(ReportExport::filename(u"Busiest hours \u2014 week 2"_qs, u"md"_qs, when, utc),
        u"busiest-hours-week-2-2026-01-05.md"_qs);
    EXPECT_EQ(ReportCSV::filename(u"?!--"_qs, when, utc), u"report-2026-01-05.csv"_qs);
    EXPECT_EQ(ReportExport::filename(u"\u00dcbersicht K\u00e4ufe"_qs, u""_qs, when, utc),
        u"\u00fcbersicht-k\u00e4ufe-2026-01-05."_qs);
    // The local calendar day: half past midnight in Berlin.
    EXPECT_EQ(ReportExport::filename(u"A"_qs, u"pdf"_qs, when, QTimeZone("Europe/Berlin")),
        u"a-2026-01-06.pdf"_qs);
}

// A name fits a file system: at most 255 bytes in UTF-8, the title cut between two characters
// (never inside a letter with its marks or an emoji), the date and the extension kept whole.
TEST(ReportExport, FileNamesFitInTwoHundredFiftyFiveBytes)
{
    const QDateTime when(QDate(2026, 1, 5), QTime(12, 0), QTimeZone::utc());
    const QString suffix = u"-2026-01-05.pdf"_qs; // 15 bytes: 240 are left for the title
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_qs; // 18 bytes
    const struct {
        const char *name;
        QString title;
        QString slug;
    } cases[] = {
        {"short", u"Volume"_qs, u"volume"_qs},
        {"240 bytes fit", QString(240, u'a'), QString(240, u'a')},
        {"241 do not", QString(241, u'a'), QString(240, u'a')},
        {"two-byte letters", QString(300, u'\u00e9'), QString(120, u'\u00e9')},
        // A Hangul syllable of three conjoining letters: one character of nine bytes.
        {"characters of several letters", u"\u1100\u1161\u11a8"_qs.repeated(100),
            u"\u1100\u1161\u11a8"_qs.repeated(26)},
        {"a cut that would end in a dash", QString(239, u'a') + u" bb"_qs, QString(239, u'a')},
        {"emoji are no letters", family.repeated(50), u"report"_qs},
        {"letters between emoji", (u"x"_qs + family).repeated(300),
            u"x"_qs + u"-x"_qs.repeated(119)},
        {"only separators, many", QString(4'000'000, u'/'), u"report"_qs},
        {"separators around a word", QString(1'000'000, u'/') + u"Ok"_qs + QString(1'000'000, u'-'),
            u"ok"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = ReportExport::filename(c.title, u"pdf"_qs, when, QTimeZone::utc());
        EXPECT_EQ(name, c.slug + suffix);
        EXPECT_LE(name.toUtf8().size(), ReportExport::maxFileNameBytes);
    }
    // Whatever the extension, the name stays within the limit.
    EXPECT_EQ(ReportCSV::filename(QString(300, u'a'), when, QTimeZone::utc()),
        QString(240, u'a') + u"-2026-01-05.csv"_qs);
    EXPECT_EQ(ReportExport::filename(QString(300, u'a'), u"md"_qs, when, QTimeZone::utc()),
        QString(241, u'a') + u"-2026-01-05.md"_qs);
}

} // namespace report_export_test
} // namespace tolvane
