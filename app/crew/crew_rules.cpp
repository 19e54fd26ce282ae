/*
 * Computes the texts, indexes and fractions that the crew and replay pages draw, from the values
 * passed in, without touching a widget or keeping state between calls. LevelFigures::of settles
 * the numbers first, and its three text methods only format them. In the same way ReplayFrame::of
 * derives a whole frame from the round and the events shown so far, which clockText then prints.
 * Input that is empty, absent or out of range mostly yields a plainer text or no value.
 */
#include "app/crew/crew_rules.h"

#include "app/crew/crew_parts.h"
#include "app/design/texts.h"
#include "client/admin/arena.h"
#include "client/admin/crew.h"
#include "client/conversation/account.h"
#include "core/crew/crew_copy.h"
#include "core/util/graphemes.h"

#include <algorithm>
#include <limits>

namespace tolvane {

using namespace crew;

LevelFigures LevelFigures::of(qint64 level, qint64 xp, qint64 xpToNext)
{
    LevelFigures figures;
    // Set before the early returns, so the texts name a level even without progress. The highest
    // qint64 stays as it is, since adding 1 would overflow.
    figures.nextLevel = level < std::numeric_limits<qint64>::max() ? level + 1 : level;
    // Also keeps a zero xpToNext away from the divisions below.
    if (xpToNext < 1 || xp <= 0)
        return figures;
    if (xp >= xpToNext) {
        figures.fraction = 1;
        figures.percent = 100;
        return figures;
    }
    figures.fraction = static_cast<double>(xp) / static_cast<double>(xpToNext);
    // In whole numbers: 29 of 100 is 29 %, where 0.29 × 100 in floating point falls just short.
    constexpr qint64 exact = std::numeric_limits<qint64>::max() / 100;
    // Multiplying first keeps the digits: 1 of 3 gives 100 / 3 = 33, where dividing first in whole
    // numbers would give 0. Above the limit the product would overflow qint64, so long double
    // carries it.
    figures.percent = xp <= exact
        ? xp * 100 / xpToNext
        : static_cast<qint64>(static_cast<long double>(xp) * 100 / xpToNext);
    return figures;
}

QString LevelFigures::percentLine() const
{
    // One call fills both places in a single pass, so a translation may put the level before the
    // percentage.
    return CrewText::tr("%1% of the way to level %2")
        .arg(QString::number(percent), QString::number(nextLevel));
}

QString LevelFigures::barLabel() const
{
    return CrewText::tr("Progress to level %1").arg(QString::number(nextLevel));
}

QString LevelFigures::barValue() const
{
    return CrewText::tr("%1 percent").arg(QString::number(percent));
}

int CrewRules::avatarColourIndex(const QString &key)
{
    // Modulo as we go: the sum of a long key never overflows.
    qint64 sum = 0;
    // The result, 0 to 4, indexes the five colours of the avatar palette, so the two sizes must
    // change together. For "ab": 97 % 5 = 2, then (2 + 98) % 5 = 0. An empty key gives 0.
    for (const char32_t scalar : key.toUcs4())
        sum = (sum + scalar) % 5;
    return static_cast<int>(sum);
}

QString CrewRules::avatarLetter(const QString &key)
{
    // Upper-casing can lengthen the text: "ß" becomes "SS".
    return Graphemes::first(key).toUpper();
}

QString CrewRules::memberName(const QString &key)
{
    return key.toUpper();
}

// Only white space starts a new word, and it is copied unchanged: "pro-plus TEAM" becomes
// "Pro-plus Team".
QString CrewRules::capitalised(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (const QString &character : Graphemes::split(text)) {
        const bool space = character.at(0).isSpace();
        if (space)
            out += character;
        else
            out += wordStart ? character.toUpper() : character.toLower();
        wordStart = space;
    }
    return out;
}

QString CrewRules::doorLine(const CrewMember &member, const std::optional<Workspace> &workspace)
{
    std::optional<QString> plan;
    if (workspace && !workspace->plan.isEmpty())
        plan = capitalised(workspace->plan);
    return CrewCopy::atDoorLine(memberName(member.id), plan);
}

// Playing is tested first, so Stop is offered whether or not an event has been shown yet.
PlayControl PlayControl::of(bool isPlaying, bool anyShown)
{
    if (isPlaying)
        return {"stop", true, CrewText::tr("Stop"), Action::stop};
    if (!anyShown)
        return {"play", true, CrewText::tr("Play"), Action::play};
    return {"arrow.clockwise", false, CrewText::tr("Play again"), Action::play};
}

ReplayFrame ReplayFrame::of(const ArenaAnswer &round, const QList<StageEvent> &shown)
{
    ReplayFrame frame;
    const StageEvent::Script script = StageEvent::script(round);
    // Only the number of shown events places the frame in the script; their contents matter for
    // the receipt alone.
    frame.steps = ReplayTimeline::steps(script, shown.size());
    frame.elapsed = ReplayTimeline::elapsed(script, shown.size());
    frame.duration = ReplayTimeline::duration(script);
    if (frame.duration > 0)
        frame.progress = std::clamp(frame.elapsed / frame.duration, 0.0, 1.0);
    // Runs to the end without a break, so a later payment replaces an earlier one.
    for (const StageEvent &event : shown) {
        if (const auto *paid = event.as<StageEvent::Paid>())
            frame.receipt = *paid;
    }
    return frame;
}

QString ReplayFrame::clockText() const
{
    return ReplayTimeline::clock(elapsed) + QStringLiteral(" / ") + ReplayTimeline::clock(duration);
}

QString ReplayRules::stageHeader(const QString &rewardUsd)
{
    QString amount = Arena::usd(rewardUsd);
    amount.remove(u'$');
    if (amount.isEmpty())
        return QStringLiteral("question");
    return QStringLiteral("question · bounty ") + amount + QStringLiteral(" USDC");
}

std::optional<QString> ReplayRules::txLabel(const std::optional<QUrl> &receipt)
{
    if (!receipt)
        return std::nullopt;
    // The last component of the path, a trailing "/" aside.
    QString path = receipt->path(QUrl::FullyDecoded);
    // Stops at one character, so a path of "/" survives and is then dropped as too short.
    // "/tx/0xabcdef1234/" loses its last slash and yields "0xabcdef1234", whose 12 characters earn
    // a label.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QString component = path.size() > 1 ? path.section(u'/', -1) : path;
    if (Graphemes::count(component) <= 8)
        return std::nullopt;
    return QStringLiteral("tx ") + Arena::handle(component);
}

QString ReplayRules::cursorRun(bool cursor, bool on)
{
    if (!cursor)
        return QString();
    return on ? QString(QChar(0x258C)) : QStringLiteral(" ");
}

QString ReplayRules::menuTitle(const ArenaAnswer &round)
{
    return round.subject.isEmpty() ? round.question : round.subject;
}

QString ReplayRules::stepValue(ReplayStep::Progress progress)
{
    // Without a default, a compiler can warn when a new progress value is not handled here.
    switch (progress) {
    case ReplayStep::Progress::done:
        return CrewText::tr("done");
    case ReplayStep::Progress::now:
        return CrewText::tr("playing now");
    case ReplayStep::Progress::next:
        break;
    }
    return CrewText::tr("not yet");
}

std::optional<QString> crewFailureText(const std::optional<APIError> &error)
{
    return error ? std::optional(error->message()) : std::nullopt;
}

} // namespace tolvane
