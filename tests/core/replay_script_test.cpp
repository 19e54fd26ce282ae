#include "client/admin/arena.h"
#include "core/replay/replay_script.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

namespace tolvane {
namespace replay_script_test {

using Progress = ReplayStep::Progress;

ArenaAnswer round(QString agentUsd = QStringLiteral("12.5"),
    std::optional<QString> txUrl = QStringLiteral("https://scan.example/tx/0xabc"))
{
    return ArenaAnswer(41, 9, QStringLiteral("Refund?"), QStringLiteral("Can I get a refund?"),
        QStringLiteral("Yes, within 30 days."), QStringLiteral("base"), QStringLiteral("20"),
        std::move(agentUsd), QStringLiteral("0x1234567890abcdef"),
        QStringLiteral("2025-03-04 10:00:00Z"), QStringLiteral("0xabc"), std::move(txUrl),
        std::nullopt);
}

class LocaleScope {
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

TEST(StageEvent, ScriptOfARound)
{
    const StageEvent::Script script = StageEvent::script(round());
    const StageEvent::Script expected = {
        {0.0, {StageEvent::Question{"Refund?"}}},
        {1.8, {StageEvent::AgentEntered{QStringLiteral("0x1234…cdef")}}},
        {3.6, {StageEvent::Answered{"Yes, within 30 days."}}},
        {7.0, {StageEvent::Approved{}}},
        {8.4, {StageEvent::Paid{"$12.50", "base", QUrl("https://scan.example/tx/0xabc")}}},
    };
    EXPECT_EQ(script, expected);
}

TEST(StageEvent, ReceiptOnlyForAWebAddress)
{
    for (const std::optional<QString> &link : {std::optional<QString>(), std::optional<QString>(""),
             std::optional<QString>("javascript:alert(1)"),
             std::optional<QString>("file:///etc/passwd"), std::optional<QString>("not a url")}) {
        const auto script = StageEvent::script(round("1", link));
        const auto paid = script.last().event.as<StageEvent::Paid>();
        ASSERT_NE(paid, nullptr);
        EXPECT_EQ(paid->receipt, std::nullopt) << link.value_or("(none)").toStdString();
    }
}

TEST(Arena, HandleAndUsd)
{
    EXPECT_EQ(Arena::handle(QStringLiteral("0x1234567890")), QStringLiteral("0x1234567890"));
    EXPECT_EQ(Arena::handle(QStringLiteral("0x1234567890a")), QStringLiteral("0x1234…890a"));
    EXPECT_EQ(Arena::handle(QStringLiteral("0x123456789abcd")), QStringLiteral("0x1234…abcd"));
    // Characters as the user sees them: an emoji with its modifier is one.
    const QString thumbs = QStringLiteral("👍🏽");
    EXPECT_EQ(Arena::handle(thumbs.repeated(12)), thumbs.repeated(12));
    EXPECT_EQ(Arena::handle(thumbs.repeated(13)),
        thumbs.repeated(6) + QStringLiteral("…") + thumbs.repeated(4));

    const std::pair<const char *, const char *> amounts[] = {
        {"0", "$0.00"},
        {"12.5", "$12.50"},
        {"1e2", "$100.00"},
        {"+3", "$3.00"},
        {"-1.005", "$-1.00"},
        {"", ""},
        {" 12", ""},
        {"12 ", ""},
        {"12 USD", ""},
        {"$12", ""},
        {"12,5", ""},
        {"nan", ""},
        {"inf", ""},
        {"-infinity", ""},
        {"1e400", ""},
    };
    for (const auto &[text, usd] : amounts)
        EXPECT_EQ(Arena::usd(QString::fromLatin1(text)), QString::fromLatin1(usd)) << text;
}

TEST(Arena, UsdIgnoresTheProcessLocale)
{
    LocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Arena::usd(QStringLiteral("1234.5")), QStringLiteral("$1234.50"));
}

QStringList marks(const QList<ReplayStep> &steps)
{
    QStringList out;
    for (const ReplayStep &step : steps)
        out.append(step.progress == Progress::done ? "done"
                : step.progress == Progress::now   ? "now"
                                                   : "next");
    return out;
}

TEST(ReplayTimeline, MarksForEveryNumberShown)
{
    const auto script = StageEvent::script(round());
    const std::pair<qint64, QStringList> rows[] = {
        {-2, {"next", "next", "next", "next"}},
        {0, {"next", "next", "next", "next"}},
        {1, {"now", "next", "next", "next"}},
        {2, {"done", "now", "next", "next"}},
        {3, {"done", "now", "next", "next"}},
        {4, {"done", "done", "now", "next"}},
        {5, {"done", "done", "done", "done"}},
        {99, {"done", "done", "done", "done"}},
    };
    for (const auto &[shown, expected] : rows)
        EXPECT_EQ(marks(ReplayTimeline::steps(script, shown)), expected) << shown;

    const auto steps = ReplayTimeline::steps(script, 0);
    ASSERT_EQ(steps.size(), 4);
    const QStringList names
        = {"Question arrived", "An agent answered", "The desk approved it", "Payment settled"};
    const QStringList at = {"0:00", "0:02 - 0:04", "0:07", "0:08"};
    for (qsizetype i = 0; i < 4; ++i) {
        EXPECT_EQ(steps[i].id, i);
        EXPECT_EQ(steps[i].name, names[i]);
        EXPECT_EQ(steps[i].at, at[i]);
        EXPECT_EQ(steps[i].isLast, i == 3);
    }
}

TEST(ReplayTimeline, ShortScripts)
{
    const auto two = StageEvent::script(round()).mid(0, 2);
    const auto steps = ReplayTimeline::steps(two, 1);
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[1].at, QStringLiteral("0:02"));
    EXPECT_FALSE(steps[0].isLast);
    EXPECT_FALSE(steps[1].isLast);
    EXPECT_EQ(marks(steps), (QStringList{"now", "next"}));
    EXPECT_EQ(marks(ReplayTimeline::steps(two, 2)), (QStringList{"done", "done"}));
    EXPECT_TRUE(ReplayTimeline::steps({}, 3).isEmpty());
}

TEST(ReplayTimeline, ElapsedDurationAndClock)
{
    const auto script = StageEvent::script(round());
    EXPECT_EQ(ReplayTimeline::elapsed(script, 3), 3.6);
    EXPECT_EQ(ReplayTimeline::elapsed(script, 0), 0);
    EXPECT_EQ(ReplayTimeline::elapsed(script, 50), 8.4);
    EXPECT_EQ(ReplayTimeline::elapsed({}, 2), 0);
    EXPECT_EQ(ReplayTimeline::duration(script), 8.4);
    EXPECT_EQ(ReplayTimeline::duration({}), 0);

    const std::pair<double, const char *> clocks[]
        = {{1.8, "0:02"}, {3.6, "0:04"}, {8.4, "0:08"}, {89.5, "1:30"}, {-3, "0:00"}, {0.5, "0:01"},
            {0.49, "0:00"}, {3600, "60:00"}, {std::nan(""), "0:00"}, {INFINITY, "0:00"},
            {1e300, "153722867280912930:07"}, {-INFINITY, "0:00"}};
    for (const auto &[seconds, text] : clocks)
        EXPECT_EQ(ReplayTimeline::clock(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(ReplayCopy, LabelAndPaidLine)
{
    {
        LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        EXPECT_EQ(ReplayCopy::label(41, "2025-03-04 10:00:00Z"),
            QStringLiteral("Replay: round 41, 4 March"));
        EXPECT_EQ(ReplayCopy::label(41, "2025-03-04 23:30:00.250-05:00"),
            QStringLiteral("Replay: round 41, 5 March"));
        EXPECT_EQ(ReplayCopy::label(41, "2025-03-04T10:00:00Z"),
            QStringLiteral("Replay: round 41, 4 March"));
        EXPECT_EQ(ReplayCopy::label(41, "2025-03-04T10:00:00.5+02:00"),
            QStringLiteral("Replay: round 41, 4 March"));
    }
    {
        LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(ReplayCopy::label(7, "2025-03-04 10:00:00Z"),
            QStringLiteral("Replay: round 7, March 4"));
        for (const char *unreadable : {"", "yesterday", "2025-03-04", "2025-03-04 10:00:00",
                 "2025-13-04 10:00:00Z", "2025-03-04 10:00:00Z trailing"})
            EXPECT_EQ(ReplayCopy::label(7, QString::fromLatin1(unreadable)),
                QStringLiteral("Replay: round 7"))
                << unreadable;
    }
    EXPECT_EQ(ReplayCopy::paidLine("$12.50", "base"), QStringLiteral("Paid $12.50 on base"));
    EXPECT_EQ(ReplayCopy::paidLine("", "base"), QStringLiteral("Payout settled on base"));
    EXPECT_EQ(ReplayCopy::paidLine("%2", "%1"), QStringLiteral("Paid %2 on %1"));
}

} // namespace replay_script_test
} // namespace tolvane
