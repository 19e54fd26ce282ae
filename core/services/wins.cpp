/*
 * Counts successes in the stored preferences and turns certain counts into a rating request.
 * `record` reads the ledger, raises one count, tests milestone and spacing, stores the result and
 * then signals; `presentReviewIfAsked` later uses up the raised flag. The ledger is not cached, so
 * each question reads the defaults again, while the flag and the redraw count live only in memory.
 */
#include "core/services/wins.h"

#include "core/services/stored_date.h"

#include <QtCore/QJsonArray>

#include <algorithm>

namespace tolvane {

namespace {

const QString approvalOne = QStringLiteral("approval-1");
const QString publishedOne = QStringLiteral("published-1");
const QString approvalTwentyFive = QStringLiteral("approval-25");

// The milestone the counts stand at, whichever success was just counted.
std::optional<QString> milestone(const WinsLedger &ledger)
{
    // Counts must match exactly and the first match wins: one approval beside one article gives
    // `approval-1`.
    if (ledger.approvals == 1)
        return approvalOne;
    if (ledger.published == 1)
        return publishedOne;
    if (ledger.approvals == 25)
        return approvalTwentyFive;
    return std::nullopt;
}

} // namespace

QString winName(Win win)
{
    switch (win) {
    case Win::DraftApproved:
        return QStringLiteral("draftApproved");
    case Win::ArticlePublished:
        return QStringLiteral("articlePublished");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

Wins &Wins::shared()
{
    static Wins instance(TolvaneDefaults::standard());
    return instance;
}

Wins::Wins(Defaults defaults, QObject *parent) : QObject(parent), defaults_(std::move(defaults)) { }

WinsLedger Wins::ledger() const
{
    WinsLedger ledger;
    ledger.approvals = defaults_.integer(key_ + QStringLiteral(".approvals")).value_or(0);
    ledger.published = defaults_.integer(key_ + QStringLiteral(".published")).value_or(0);
    ledger.lastAsk = storedDate::read(defaults_, key_ + QStringLiteral(".lastAsk"));
    // Anything but an array reads as no milestone asked, and entries that are not strings are
    // skipped.
    const QJsonValue asked = defaults_.value(key_ + QStringLiteral(".asked"));
    if (asked.isArray()) {
        for (const QJsonValue &entry : asked.toArray()) {
            if (entry.isString())
                ledger.askedAt.insert(entry.toString());
        }
    }
    return ledger;
}

void Wins::store(const WinsLedger &ledger)
{
    // One write for the whole ledger: it is kept on each approval, on the window's thread.
    QStringList asked(ledger.askedAt.cbegin(), ledger.askedAt.cend());
    // A set has no stable order; sorting stores equal ledgers as equal lists.
    std::sort(asked.begin(), asked.end());
    defaults_.setValues({
        {key_ + QStringLiteral(".approvals"), QJsonValue(ledger.approvals)},
        {key_ + QStringLiteral(".published"), QJsonValue(ledger.published)},
        {key_ + QStringLiteral(".lastAsk"),
            ledger.lastAsk ? QJsonValue(storedDate::text(*ledger.lastAsk))
                           : QJsonValue(QJsonValue::Undefined)},
        {key_ + QStringLiteral(".asked"), QJsonArray::fromStringList(asked)},
    });
}

bool Wins::record(Win win, const QDateTime &now)
{
    WinsLedger ledger = this->ledger();
    if (win == Win::DraftApproved)
        ++ledger.approvals;
    else
        ++ledger.published;

    bool ask = false;
    if (const auto reached = milestone(ledger); reached && !ledger.askedAt.contains(*reached)) {
        // The limit is 7,776,000,000 ms, and exactly that much is still too soon. So is a negative
        // span, when the clock was set back after the last ask.
        const bool tooSoon
            = ledger.lastAsk && ledger.lastAsk->msecsTo(now) <= askSpacingSeconds * 1000;
        // An ask held back leaves its milestone unmarked: while approvals stay at 25 a later
        // article can still raise it, but at 26 it no longer matches.
        if (!tooSoon) {
            ledger.askedAt.insert(*reached);
            ledger.lastAsk = now;
            ask = true;
        }
    }
    // Stored before the signals, so a directly connected listener that reads the ledger finds the
    // new counts.
    store(ledger);
    bump();
    if (ask)
        setAskForReview(true);
    return ask;
}

void Wins::setAskForReview(bool ask)
{
    if (askForReview_ == ask)
        return;
    askForReview_ = ask;
    emit askForReviewChanged(ask);
}

void Wins::presentReviewIfAsked()
{
    if (!askForReview_)
        return;
    // Lowered before the call, so a request that leads back here finds nothing to present. The
    // flag drops even when no request is set.
    setAskForReview(false);
    if (reviewRequest_)
        reviewRequest_();
}

bool Wins::showWidgetTip() const
{
    if (ledger().approvals < 1)
        return false;
    // A missing entry means the tip was not dismissed yet.
    return !defaults_.boolean(QString::fromLatin1(widgetTipKey)).value_or(false);
}

void Wins::widgetTipDone()
{
    defaults_.setBoolean(QString::fromLatin1(widgetTipKey), true);
    bump();
}

void Wins::bump()
{
    ++count_;
    emit countChanged(count_);
}

} // namespace tolvane
