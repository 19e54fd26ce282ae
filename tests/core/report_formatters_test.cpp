// The formatters reports keep per thread: they write what ICU's own formats write, whichever
// locale asked last, and shaping gives the same text on any thread.

#include "client/json/record.h"
#include "core/reports/export.h"
#include "core/reports/icu_formats.h"
#include "core/reports/presentation.h"
#include "tests/support/print_qt.h"

#include <QtConcurrent/QtConcurrent>

#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tolvane {
namespace {

using reports::icu::DurationPart;
using reports::icu::DurationUnit;

// Chosen to vary in script, digits, plural forms and writing direction. Each name is read by
// `QLocale`, whose own name is then handed to ICU.
const char *const formatterLocales[]
    = {"en_US", "en_GB", "de_DE", "fr_FR", "es_ES", "it_IT", "pt_BR", "nl_NL", "sv_SE", "pl_PL",
        "cs_CZ", "ru_RU", "uk_UA", "tr_TR", "el_GR", "he_IL", "ar_EG", "fa_IR", "hi_IN", "bn_BD",
        "th_TH", "ja_JP", "ko_KR", "zh_CN", "zh_TW", "vi_VN", "id_ID", "fi_FI", "hu_HU", "my_MM"};

// The text ICU's measure format writes for the same amounts, narrow.
QString formatterMeasureText(const QLocale &locale, const QList<DurationPart> &parts)
{
    // ICU calls do nothing once the status holds an error, so one check after the last call covers
    // them all.
    UErrorCode status = U_ZERO_ERROR;
    const icu::MeasureFormat format(
        icu::Locale(locale.name().toLatin1().constData()), UMEASFMT_WIDTH_NARROW, status);
    std::vector<icu::Measure> measures;
    for (const DurationPart &part : parts) {
        // The switch has no default: a unit without a case would leave this null, and the status
        // check at the end would fail.
        icu::MeasureUnit *unit = nullptr;
        switch (part.unit) {
        case DurationUnit::Day:
            unit = icu::MeasureUnit::createDay(status);
            break;
        case DurationUnit::Hour:
            unit = icu::MeasureUnit::createHour(status);
            break;
        case DurationUnit::Minute:
            unit = icu::MeasureUnit::createMinute(status);
            break;
        case DurationUnit::Second:
            unit = icu::MeasureUnit::createSecond(status);
            break;
        }
        // The measure takes ownership of the unit, so nothing here deletes it.
        measures.emplace_back(icu::Formattable(part.amount), unit, status);
    }
    icu::UnicodeString out;
    icu::FieldPosition position;
    // All amounts go in one call, so ICU also chooses what stands between them; formatting each
    // alone would lose the locale's way of joining.
    format.formatMeasures(measures.data(), int32_t(measures.size()), out, position, status);
    EXPECT_TRUE(U_SUCCESS(status));
    // Both sides hold UTF-16. The length is passed because the buffer need not end in a null, and
    // the text is copied before `out` goes away.
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

TEST(ReportFormatters, DurationsReadAsTheMeasureFormatWritesThem)
{
    // Covers zero, one, fractions, a lone unit and a day count long enough for digit grouping.
    const QList<QList<DurationPart>> amounts = {
        {{DurationUnit::Second, 0}},
        {{DurationUnit::Second, 59}},
        {{DurationUnit::Minute, 1}, {DurationUnit::Second, 2}},
        {{DurationUnit::Hour, 23}, {DurationUnit::Minute, 59}},
        {{DurationUnit::Day, 1234}, {DurationUnit::Hour, 5}},
        {{DurationUnit::Day, 2}},
        {{DurationUnit::Second, 1.5}},
        {{DurationUnit::Minute, 2.75}, {DurationUnit::Second, 1.25}},
    };
    // Twice round, so the second pass answers from what the first one kept.
    for (int pass = 0; pass < 2; ++pass) {
        for (const char *name : formatterLocales) {
            const QLocale locale(QString::fromLatin1(name));
            for (const auto &parts : amounts)
                EXPECT_EQ(
                    reports::icu::duration(locale, parts), formatterMeasureText(locale, parts))
                    << name;
        }
    }
}

// Numbers come back the same whether written fresh or remembered, with locales taking turns and
// more values than a formatter keeps.
TEST(ReportFormatters, RememberedTextsMatchFreshOnes)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    QList<QString> first;
    // 3,000 values in two locales and three formats make 18,000 texts. The locale loop is the
    // inner one, so the locale changes at every step instead of once halfway.
    for (int i = -1500; i < 1500; ++i) {
        for (const QLocale &locale : {us, de}) {
            first.append(reports::icu::decimal(locale, i * 1.5, 2));
            first.append(reports::icu::currency(locale, i * 3, u"USD", 2));
            first.append(reports::icu::percent(locale, i, 0));
        }
    }
    // Walks `first` in the order it was filled, so both loops must make the same calls in the same
    // order.
    qsizetype at = 0;
    for (int i = -1500; i < 1500; ++i) {
        for (const QLocale &locale : {us, de}) {
            EXPECT_EQ(reports::icu::decimal(locale, i * 1.5, 2), first[at++]);
            EXPECT_EQ(reports::icu::currency(locale, i * 3, u"USD", 2), first[at++]);
            EXPECT_EQ(reports::icu::percent(locale, i, 0), first[at++]);
        }
    }
    // Comparing the two rounds would also pass if both were wrong alike; these fixed texts rule
    // that out.
    EXPECT_EQ(reports::icu::decimal(us, 1234.5, 2), u"1,234.50");
    EXPECT_EQ(reports::icu::decimal(de, 1234.5, 2), u"1.234,50");
    EXPECT_EQ(reports::icu::decimal(us, 0.0, 0), u"0");
    // 0.0 and -0.0 compare equal but are written differently, so remembered texts must not be
    // looked up by plain equality of the numbers.
    EXPECT_EQ(reports::icu::decimal(us, -0.0, 0), u"-0");
}

// Mixes durations, money, percentages, a weekday, an hour, days, a timestamp, booleans and coded
// texts, so that shaping it calls on many kinds of formatting.
const char *const formatterReport = R"({"range":{"from":"2026-01-01","to":"2026-01-31"},
    "timezone":"Europe/Berlin","result":{
    "headline":{"new":12,"newPrev":10,"firstResponseP50":4000,"withinTargetPct":87.5,
        "targetSeconds":3600,"busiestWeekday":3,"busiestHour":23,"totalPaidUsd":1234.5},
    "series":{"daily":[{"date":"2026-01-05","new":3,"firstResponseSeconds":95,"paid":true},
        {"date":"2026-01-06","new":0,"firstResponseSeconds":90061,"paid":false}],
        "flows":[{"channel":"widget","firstHandler":"ai","outcome":"resolved","tickets":4},
        {"channel":"email","firstHandler":"human","outcome":"open","tickets":2}]},
    "gaps":[{"term":"refund","count":3,"at":"2026-01-05T10:00:00Z","spentUsd":12.25}]}})";

// Shaping and its exports read no shared state: on worker threads, with locales taking turns,
// they write exactly what the calling thread writes.
TEST(ReportFormatters, ShapingGivesTheSameTextOnEveryThread)
{
    const JSONValue result = json::decodeBytes<JSONValue>(formatterReport);
    const QList<QLocale> locales = {QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Japanese, QLocale::Japan),
        QLocale(QLocale::Arabic, QLocale::Egypt)};
    const QTimeZone zone("Europe/Berlin");
    // Joins the JSON, CSV and Markdown exports into one string, so a single comparison covers all
    // three.
    auto shaped = [&](const QLocale &locale) {
        const ReportPresentation presentation
            = ReportPresentation::make(result, QStringLiteral("volume"), locale, zone);
        return ReportExport::json(presentation, QStringLiteral("volume"), QStringLiteral("V"))
                   .value()
            + ReportCSV::make(presentation, QStringLiteral("V"))
            + ReportExport::markdown(presentation, QStringLiteral("V"), locale);
    };
    // Written on the calling thread before any worker starts, as the text to measure them by.
    QStringList expected;
    for (const QLocale &locale : locales)
        expected.append(shaped(locale));
    // If the locales gave equal texts, a mix-up between them would go unnoticed.
    EXPECT_NE(expected[0], expected[1]);

    QList<QFuture<QStringList>> runs;
    for (int run = 0; run < 8; ++run) {
        // `run` is captured by value because the loop goes on changing it while the workers run.
        // The rest is captured by reference and has to outlive them.
        runs.append(QtConcurrent::run([&, run] {
            QStringList texts(locales.size());
            for (qsizetype i = 0; i < locales.size(); ++i) {
                // Each run starts at another locale: run 1 goes 1, 2, 3, 0. Texts are stored under
                // the locale's own index, so every run's list can be compared with `expected`
                // directly.
                const qsizetype at = (i + run) % locales.size();
                texts[at] = shaped(locales[at]);
            }
            return texts;
        }));
    }
    // `result()` waits for its run to finish, which also keeps the captured locals alive for as
    // long as the workers use them.
    for (QFuture<QStringList> &run : runs)
        EXPECT_EQ(run.result(), expected);
}

} // namespace
} // namespace tolvane
