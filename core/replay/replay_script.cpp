/*
 * Turns a settled round into a timed script of events and derives the texts and marks shown beside
 * it. StageEvent::script() fixes the events and their offsets; ReplayTimeline then works from that
 * script and the number of events shown so far, keeping no state between calls. The timeline rows
 * refer to events by position, so the script's order and the row table must change together.
 * ReplayCopy writes the round's label and payout sentence, using ICU to read and format the
 * approval date.
 */
#include "core/replay/replay_script.h"

#include "client/admin/arena.h"
#include "client/i18n/texts.h"
#include "core/services/format.h"
#include "core/util/checked_number.h"
#include "core/util/graphemes.h"
#include "core/util/icu_text.h"

#include <QtCore/QLocale>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <limits>
#include <memory>

namespace tolvane {

namespace {

QString replayText(const char *english)
{
    return i18n::lookup(QStringLiteral("tolvane_core"), "ReplayCopy", english);
}

// Both positions are inclusive indexes into the script: row 1 covers events 1 and 2, the agent's
// entry and the answer.
struct Row {
    const char *title;
    qsizetype first;
    qsizetype last;
};

// The timeline's timelineRows and the script positions each one covers.
constexpr Row timelineRows[] = {
    {QT_TRANSLATE_NOOP("ReplayCopy", "Question arrived"), 0, 0},
    {QT_TRANSLATE_NOOP("ReplayCopy", "An agent answered"), 1, 2},
    {QT_TRANSLATE_NOOP("ReplayCopy", "The desk approved it"), 3, 3},
    {QT_TRANSLATE_NOOP("ReplayCopy", "Payment settled"), 4, 4},
};
constexpr qsizetype lastRow = std::size(timelineRows) - 1;

// The service's own date form, "2025-03-04 10:00:00.123Z", read strictly and whole.
std::optional<UDate> parseServiceDate(const QString &value, const char16_t *pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    // A fixed locale keeps the reading independent of the user's language settings.
    icu::SimpleDateFormat format(icu::UnicodeString(pattern), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status))
        return std::nullopt;
    format.adoptTimeZone(icu::TimeZone::createTimeZone(u"UTC"));
    // Strict reading refuses month 13 instead of rolling it over into the next year.
    format.setLenient(false);
    const icu::UnicodeString input = toIcu(value);
    icu::ParsePosition position(0);
    const UDate date = format.parse(input, position);
    // parse() is content with a matching start, so the end position is compared too; "10:00:00Z"
    // followed by more text is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return date;
}

// The pattern with a fraction requires the milliseconds, so a time without them needs the second
// one; other forms are left to Format::date().
std::optional<UDate> approvalDate(const QString &value)
{
    if (auto date = parseServiceDate(value, u"yyyy-MM-dd HH:mm:ss.SSSX"))
        return date;
    if (auto date = parseServiceDate(value, u"yyyy-MM-dd HH:mm:ssX"))
        return date;
    if (const auto time = Format::date(value))
        return static_cast<UDate>(time->toMSecsSinceEpoch());
    return std::nullopt;
}

// Day and full month name in the order of the current locale, in UTC.
std::optional<QString> dayAndMonth(UDate date)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icuLocale(QLocale());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return std::nullopt;
    // The generator orders the fields by locale, "March 4" or "4 March". ICU calls do nothing once
    // status holds a failure, so the single check below covers both this call and the constructor.
    const icu::UnicodeString pattern = generator->getBestPattern(u"dMMMM", status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return std::nullopt;
    // UTC keeps the day from shifting with the viewer's time zone; the format takes ownership of
    // the zone.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(u"UTC"));
    icu::UnicodeString out;
    format.format(date, out);
    return fromIcu(out);
}

} // namespace

// Offsets must rise, since duration() takes the last event's offset as the length.
StageEvent::Script StageEvent::script(const ArenaAnswer &round)
{
    return {
        {0.0, {Question{round.subject}}},
        {1.8, {AgentEntered{Arena::handle(round.wallet)}}},
        {3.6, {Answered{round.answer}}},
        {7.0, {Approved{}}},
        // The receipt opens in the browser: only a web address is kept.
        {8.4, {Paid{Arena::usd(round.agentUsd), round.network, ExternalLink::web(round.txUrl)}}},
    };
}

// Cuts at grapheme boundaries, so no visible character is split. For 16 characters,
// "0x1234567890abcd", bounds 6 and 12 give "0x1234…abcd".
QString Arena::handle(const QString &wallet)
{
    const QList<qsizetype> bounds = Graphemes::boundaries(wallet);
    const qsizetype characters = bounds.size() - 1;
    if (characters < 13)
        return wallet;
    return wallet.left(bounds.at(6)) + QChar(0x2026) + wallet.mid(bounds.at(characters - 4));
}

QString Arena::usd(const QString &amount)
{
    const auto value = checked::numberFromText(amount);
    // The empty result is what paidLine() tests to choose its sentence without an amount.
    if (!value)
        return QString();
    return QString::asprintf("$%.2f", *value);
}

// shown counts events already played and is clamped to the script: -1 acts as 0 and 9 as 5. With 2
// of 5 shown the last one is at position 1, so row 0 is done, row 1 is now and rows 2 and 3 are
// next. With all shown every row is done, including the last.
QList<ReplayStep> ReplayTimeline::steps(const StageEvent::Script &script, qint64 shown)
{
    const qsizetype n = script.size();
    const qsizetype k = shown < 0 ? 0 : (shown > n ? n : static_cast<qsizetype>(shown));
    const bool allShown = n >= 1 && k == n;
    const bool noneShown = k == 0;
    const qsizetype lastShown = k - 1;

    QList<ReplayStep> out;
    for (qsizetype index = 0; index <= lastRow; ++index) {
        const Row &row = timelineRows[index];
        // A shorter script drops the rows whose first event it lacks, which also keeps
        // at(row.first) in range.
        if (row.first >= n)
            continue;
        ReplayStep step;
        step.id = index;
        step.name = replayText(row.title);
        step.isLast = index == lastRow;
        if (allShown)
            step.progress = ReplayStep::Progress::done;
        else if (noneShown)
            step.progress = ReplayStep::Progress::next;
        else if (row.first <= lastShown && row.last >= lastShown)
            step.progress = ReplayStep::Progress::now;
        else if (row.last < lastShown)
            step.progress = ReplayStep::Progress::done;
        else
            step.progress = ReplayStep::Progress::next;
        // Offsets 1.8 and 3.6 give "0:02 - 0:04". The texts are compared, not the offsets, so
        // events that round to the same second show one time. The min() covers a script that ends
        // inside a row.
        const QString from = clock(script.at(row.first).offset);
        const QString to = clock(script.at(std::min(row.last, n - 1)).offset);
        step.at = from == to ? from : from + QStringLiteral(" - ") + to;
        out.append(step);
    }
    return out;
}

double ReplayTimeline::elapsed(const StageEvent::Script &script, qint64 shown)
{
    if (shown < 1 || script.isEmpty())
        return 0;
    // Event number shown sits at index shown - 1: 3 shown gives offset 3.6, and counts beyond the
    // end give the last offset.
    const qint64 position = std::min<qint64>(script.size(), shown) - 1;
    return script.at(static_cast<qsizetype>(position)).offset;
}

double ReplayTimeline::duration(const StageEvent::Script &script)
{
    return script.isEmpty() ? 0 : script.last().offset;
}

QString ReplayTimeline::clock(double seconds)
{
    // 75.5 rounds to 76 and reads "1:16". Minutes are not folded into hours, so 3600 reads
    // "60:00"; a value too large for 64 bits is held at the maximum.
    const double rounded = std::round(seconds); // halves away from zero
    qint64 whole = 0;
    if (std::isfinite(rounded) && rounded > 0)
        whole = checked::integerFrom(rounded).value_or(std::numeric_limits<qint64>::max());
    return QString::asprintf(
        "%lld:%02lld", static_cast<long long>(whole / 60), static_cast<long long>(whole % 60));
}

QString ReplayCopy::label(qint64 bountyId, const QString &approvedAt)
{
    // The date is optional: if it can't be read or formatted, the label names the round alone.
    if (const auto date = approvalDate(approvedAt)) {
        if (const auto day = dayAndMonth(*date))
            return replayText("Replay: round %1, %2").arg(QString::number(bountyId), *day);
    }
    return replayText("Replay: round %1").arg(QString::number(bountyId));
}

QString ReplayCopy::paidLine(const QString &amount, const QString &network)
{
    // Both values go into one arg() call, so a "%1" inside the amount is not taken for a
    // placeholder.
    if (!amount.isEmpty())
        return replayText("Paid %1 on %2").arg(amount, network);
    return replayText("Payout settled on %1").arg(network);
}

} // namespace tolvane
