/*
 * Checks when recording a win raises the review flag, which milestones get marked, and how the
 * stored ledger is read back. Wins and the test share one in-memory Defaults: a test writes the
 * ledger keys or records wins at chosen times, then compares the ledger, the flag and the raw
 * keys. Time enters only as an argument to record, so ninety-day gaps need no waiting. The later
 * tests cover the widget tip and handing a raised flag to the review hook.
 */
#include "core/services/wins.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

namespace tolvane {
namespace wins_test {

constexpr qint64 day = 86'400;

class WinsTest : public ::testing::Test {
protected:
    // The member order matters: defaults is declared before wins, so it exists when wins is built
    // on it.
    WinsTest() : defaults(Defaults::inMemory()), wins(defaults)
    {
        // Raising and lowering both count, so one ask followed by its presentation gives 2.
        QObject::connect(&wins, &Wins::askForReviewChanged, [this](bool) { ++flagChanges; });
    }

    // Records `win` at `start` + `seconds`; answers whether it asked.
    bool at(qint64 seconds, Win win = Win::DraftApproved)
    {
        return wins.record(win, start.addSecs(seconds));
    }

    // Writes the ledger keys directly, bypassing record. lastAskAt is in seconds from start;
    // nullopt removes the key, so an ask stored earlier in the same test does not linger and block
    // the next one.
    void seed(
        qint64 approvals, qint64 published, std::optional<qint64> lastAskAt, QStringList asked)
    {
        defaults.setInteger(QStringLiteral("wins.ledger.v1.approvals"), approvals);
        defaults.setInteger(QStringLiteral("wins.ledger.v1.published"), published);
        if (lastAskAt)
            defaults.setText(QStringLiteral("wins.ledger.v1.lastAsk"),
                start.addSecs(*lastAskAt).toString(Qt::ISODateWithMs));
        else
            defaults.remove(QStringLiteral("wins.ledger.v1.lastAsk"));
        defaults.setValue(
            QStringLiteral("wins.ledger.v1.asked"), QJsonArray::fromStringList(asked));
    }

    Defaults defaults;
    Wins wins;
    int flagChanges = 0;
    const QDateTime start = QDateTime(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
};

TEST_F(WinsTest, FirstApprovalAsksAndStoresTheFourValues)
{
    EXPECT_EQ(wins.ledger(), WinsLedger{});
    EXPECT_TRUE(at(0));
    EXPECT_TRUE(wins.askForReview());
    EXPECT_EQ(flagChanges, 1);
    EXPECT_EQ(wins.count(), 1);

    EXPECT_EQ(defaults.integer(QStringLiteral("wins.ledger.v1.approvals")), 1);
    EXPECT_EQ(defaults.integer(QStringLiteral("wins.ledger.v1.published")), 0);
    EXPECT_EQ(defaults.value(QStringLiteral("wins.ledger.v1.asked")),
        QJsonValue(QJsonArray{QStringLiteral("approval-1")}));
    // The time of the ask is the one passed to record, not the wall clock.
    EXPECT_EQ(wins.ledger().lastAsk, start);

    // The second approval: no milestone, but the count still rises.
    EXPECT_FALSE(at(60));
    EXPECT_EQ(wins.ledger().approvals, 2);
    EXPECT_EQ(wins.count(), 2);
    EXPECT_EQ(wins.ledger().lastAsk, start);
}

TEST_F(WinsTest, MilestonesFollowTheCountsAndTheNinetyDayRule)
{
    struct Case {
        const char *name;
        qint64 approvals, published; // before the record
        // Seconds before the record; a negative value puts the last ask in the future, and nullopt
        // leaves the key unwritten.
        std::optional<qint64> lastAskAgo;
        QStringList asked;
        Win win;
        bool asks;
        const char *askedAfter; // milestone newly marked, or nullptr
    };
    // The gap must exceed 90 days: 7,776,000 seconds is refused, 7,776,001 asks. Only one
    // milestone is considered per record, and one already asked hides those after it: at 24 + 1
    // approvals with exactly one publication, "published-1" is considered and "approval-25" is
    // not, while with none or two published "approval-25" comes up.
    const Case cases[] = {
        // The first publication while approvals is still exactly 1: "approval-1" is the one
        // considered, already asked.
        {"publish with one approval", 1, 0, 0, {"approval-1"}, Win::ArticlePublished, false,
            nullptr},
        // ...and "published-1" comes up at the next record, once 90 days have passed.
        {"publish-1 later", 1, 1, 91 * day, {"approval-1"}, Win::DraftApproved, true,
            "published-1"},
        {"publish 30 days after", 2, 0, 30 * day, {"approval-1"}, Win::ArticlePublished, false,
            nullptr},
        {"exactly 90 days", 2, 0, 90 * day, {"approval-1"}, Win::ArticlePublished, false, nullptr},
        {"90 days and a second", 2, 0, 90 * day + 1, {"approval-1"}, Win::ArticlePublished, true,
            "published-1"},
        {"25th with one published", 24, 1, 400 * day, {"approval-1", "published-1"},
            Win::DraftApproved, false, nullptr},
        {"25th with none published", 24, 0, 400 * day, {"approval-1"}, Win::DraftApproved, true,
            "approval-25"},
        {"25th with two published", 24, 2, 400 * day, {"approval-1", "published-1"},
            Win::DraftApproved, true, "approval-25"},
        {"25th within 90 days", 24, 2, 10 * day, {"approval-1", "published-1"}, Win::DraftApproved,
            false, nullptr},
        {"26th", 25, 2, 400 * day, {"approval-1", "published-1"}, Win::DraftApproved, false,
            nullptr},
        {"first approval, never asked", 0, 3, std::nullopt, {}, Win::DraftApproved, true,
            "approval-1"},
        {"ask from the future", 2, 0, -day, {"approval-1"}, Win::ArticlePublished, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A store of its own for each row, so milestones marked by one row cannot silence the
        // next.
        Defaults local = Defaults::inMemory();
        Wins fresh(local);
        const QDateTime now = start.addSecs(1000 * day);
        // These values are written after fresh was built, so the row passes only if Wins reads the
        // store when asked rather than once at construction.
        local.setInteger(QStringLiteral("wins.ledger.v1.approvals"), c.approvals);
        local.setInteger(QStringLiteral("wins.ledger.v1.published"), c.published);
        if (c.lastAskAgo)
            local.setText(QStringLiteral("wins.ledger.v1.lastAsk"),
                now.addSecs(-*c.lastAskAgo).toString(Qt::ISODateWithMs));
        local.setValue(QStringLiteral("wins.ledger.v1.asked"), QJsonArray::fromStringList(c.asked));

        // Taken before the record, because the expected milestones and last ask are derived from
        // it.
        const WinsLedger before = fresh.ledger();
        EXPECT_EQ(fresh.record(c.win, now), c.asks);
        EXPECT_EQ(fresh.askForReview(), c.asks);
        const WinsLedger after = fresh.ledger();
        // The count moves whether or not the record asks: the "26th" row goes from 25 to 26 with
        // no ask.
        EXPECT_EQ(after.approvals, c.approvals + (c.win == Win::DraftApproved ? 1 : 0));
        EXPECT_EQ(after.published, c.published + (c.win == Win::ArticlePublished ? 1 : 0));
        QSet<QString> expected = before.askedAt;
        if (c.askedAfter)
            expected.insert(QString::fromLatin1(c.askedAfter));
        EXPECT_EQ(after.askedAt, expected);
        // Only a record that asks moves the last ask; a refused one keeps the old time, even one
        // in the future.
        EXPECT_EQ(after.lastAsk, c.asks ? std::optional(now) : before.lastAsk);
    }
}

TEST_F(WinsTest, UnreadableValuesReadAsAFreshLedger)
{
    // Each key holds a JSON type other than its own. The text "3" must not be read as the number
    // 3, or the approval below would be the fourth and would not ask.
    defaults.setText(QStringLiteral("wins.ledger.v1.approvals"), QStringLiteral("3"));
    defaults.setBoolean(QStringLiteral("wins.ledger.v1.published"), true);
    defaults.setInteger(QStringLiteral("wins.ledger.v1.lastAsk"), 12);
    defaults.setValue(QStringLiteral("wins.ledger.v1.asked"), QJsonValue(QStringLiteral("x")));
    EXPECT_EQ(wins.ledger(), WinsLedger{});
    EXPECT_TRUE(at(0));

    // While there is no last ask the key stays absent rather than stored empty.
    seed(5, 0, std::nullopt, {});
    // The right type this time, but not a date. With 5 approvals seeded the next is the sixth, no
    // milestone, so no new ask is stored and the record itself has to drop the bad key.
    defaults.setText(QStringLiteral("wins.ledger.v1.lastAsk"), QStringLiteral("not a date"));
    EXPECT_FALSE(at(0));
    EXPECT_FALSE(defaults.contains(QStringLiteral("wins.ledger.v1.lastAsk")));
}

TEST_F(WinsTest, WidgetTipShowsAfterTheFirstApprovalUntilDismissed)
{
    EXPECT_FALSE(wins.showWidgetTip());
    // A publication alone does not bring up the tip; it takes an approval.
    at(0, Win::ArticlePublished);
    EXPECT_FALSE(wins.showWidgetTip());
    at(1);
    EXPECT_TRUE(wins.showWidgetTip());
    const qint64 before = wins.count();
    wins.widgetTipDone();
    // Dismissing the tip raises the count although no win was recorded, so count is not a tally of
    // wins.
    EXPECT_EQ(wins.count(), before + 1);
    EXPECT_EQ(defaults.boolean(QStringLiteral("wins.widgetTipDone")), true);
    EXPECT_FALSE(wins.showWidgetTip());
    at(2);
    EXPECT_FALSE(wins.showWidgetTip());
}

TEST_F(WinsTest, RaisedFlagIsLoweredWhenTheRequestIsMade)
{
    int requests = 0;
    wins.presentReviewIfAsked(); // nothing raised: nothing asked
    wins.setReviewRequest([&] { ++requests; });
    wins.presentReviewIfAsked();
    EXPECT_EQ(requests, 0);

    ASSERT_TRUE(at(0));
    wins.presentReviewIfAsked();
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(wins.askForReview());
    // One raise and one lowering; the two calls made while nothing was raised signalled no change.
    EXPECT_EQ(flagChanges, 2);

    // Without a hook the flag is lowered all the same.
    wins.setReviewRequest({});
    // Back to an empty ledger, so the next approval is a first one again and can ask at the same
    // instant as before.
    seed(0, 0, std::nullopt, {});
    ASSERT_TRUE(at(0));
    wins.presentReviewIfAsked();
    EXPECT_FALSE(wins.askForReview());
}

} // namespace wins_test
} // namespace tolvane
