/*
 * Covers the calls that read, set and clear the auto-fund rule, and the records in their replies.
 * One table of expected requests serves both the signed-in and the signed-out test. Further tests
 * check that clearing sends an explicit null, that an amount which is not a number never reaches
 * the service, and how the view and its config decode, compare and hash.
 */
#include "client/market/autofund.h"
#include "tests/client/call_shapes.h"

namespace tolvane {
namespace market_autofund_test {

using test::callOf;
using test::FakeService;

class AutoFundCalls : public test::CallShapes { };

// A minimal valid reply for the request table. The credit list has to be there, since the view
// does not decode without it.
constexpr const char *noRule = R"({"config":null,"credit":[]})";

std::vector<test::CallShape> autoFundShapes()
{
    // Setting a rule always sends usd and network, and adds the other keys only when their
    // optional holds a value. An empty QString or QStringList counts as a value, so it is sent as
    // "" or [], while nullopt drops the key. Clearing sends rule as null.
    return {
        {"autoFund", callOf([](APIClient &c) { return c.autoFund(); }), "GET",
            "/api/v1/app/auto-fund", "", nullptr, test::Reads::Record, noRule},
        {"setAutoFund, bare", callOf([](APIClient &c) {
             return c.setAutoFund(
                 5, QStringLiteral("base"), std::nullopt, std::nullopt, std::nullopt);
         }),
            "PATCH", "/api/v1/app/auto-fund", "", R"({"rule":{"usd":5,"network":"base"}})",
            test::Reads::Record, noRule},
        {"setAutoFund, empty texts and lists are present", callOf([](APIClient &c) {
             return c.setAutoFund(
                 2.5, QStringLiteral("sei"), QString(), QStringList{}, std::nullopt);
         }),
            "PATCH", "/api/v1/app/auto-fund", "",
            R"({"rule":{"usd":2.5,"network":"sei","acceptance":"","sources":[]}})",
            test::Reads::Record, noRule},
        {"setAutoFund, every key", callOf([](APIClient &c) {
             return c.setAutoFund(10, QStringLiteral("base"), QStringLiteral("Cite a link"),
                 QStringList{QStringLiteral("email"), QStringLiteral("widget")}, 72);
         }),
            "PATCH", "/api/v1/app/auto-fund", "",
            R"({"rule":{"usd":10,"network":"base","acceptance":"Cite a link",
                "sources":["email","widget"],"windowHours":72}})",
            test::Reads::Record, noRule},
        {"clearAutoFund sends an explicit null",
            callOf([](APIClient &c) { return c.clearAutoFund(); }), "PATCH",
            "/api/v1/app/auto-fund", "", R"({"rule":null})", test::Reads::Record, noRule},
    };
}

TEST_F(AutoFundCalls, SendTheirRequests)
{
    expectShapes(autoFundShapes());
}

TEST_F(AutoFundCalls, SendNothingSignedOut)
{
    // Runs the same rows without a session, so a call added to the table is covered here as well.
    expectSignedOut(autoFundShapes());
}

TEST_F(AutoFundCalls, ClearingKeepsTheRuleKeyAndReadsTheReplyLikeAnyOther)
{
    // The reply to clearing still carries credit, which must be read even though config is null.
    service.enqueue(FakeService::Reply::data(
        R"({"config":null,"credit":[{"network":"base","balanceUsd":3}]})"));
    const auto cleared = test::await(client->clearAutoFund());
    ASSERT_TRUE(cleared.ok());
    EXPECT_FALSE(cleared.value->config.has_value());
    EXPECT_EQ(cleared.value->credit.size(), 1);
    const QJsonObject sent = service.last().json().toObject();
    // A missing key would give Undefined, which is not Null, so these two checks together accept
    // only a rule that was really sent as null.
    ASSERT_TRUE(sent.contains(QStringLiteral("rule")));
    EXPECT_TRUE(sent.value(QStringLiteral("rule")).isNull());

    // NaN has no JSON form, so the call ends with an Invalid error. The request count stays at 1,
    // the earlier clear, which shows that nothing was sent.
    EXPECT_TRUE(test::await(client->setAutoFund(std::nan(""), QStringLiteral("base"), std::nullopt,
                                std::nullopt, std::nullopt))
                    .error->is<APIError::Invalid>());
    EXPECT_EQ(service.requests().size(), 1);
}

TEST(AutoFundRecords, DecodeAndCompare)
{
    const char *rule = R"({"usd":5,"network":"base","acceptance":"","enabledAt":"t",
        "sources":["email","widget"],"skipped":[3,1]})";
    using Case = test::ReadCase;
    // The last column says whether the text must decode. A missing config is accepted and means no
    // rule, but a config that is present has to be complete: leaving out skipped, or giving
    // windowHours as text, fails the whole view.
    const Case cases[] = {
        {"no config", R"({"credit":[]})", true},
        {"a rule", QByteArray(R"({"credit":[],"config":)") + rule + "}", true},
        {"without credit", QByteArray(R"({"config":)") + rule + "}", false},
        {"a rule without skipped",
            R"({"credit":[],"config":{"usd":5,"network":"base","acceptance":"","enabledAt":"t",
                "sources":[]}})",
            false},
        {"windowHours as text",
            R"({"credit":[],"config":{"usd":5,"network":"base","acceptance":"","enabledAt":"t",
                "sources":[],"skipped":[],"windowHours":"72"}})",
            false},
        {"config of the wrong type", R"({"credit":[],"config":[]})", false},
    };
    test::expectReads<AutoFundView>(cases);

    const auto base = json::decodeBytes<AutoFundConfig>(rule);
    EXPECT_EQ(base.windowHours, std::nullopt);
    EXPECT_EQ(base.skipped, (QList<qint64>{3, 1}));
    // Drops the closing brace of the rule and appends the extra key, giving the same rule with
    // windowHours set to null. It must equal and hash like the rule without the key.
    auto withNull = json::decodeBytes<AutoFundConfig>(
        QByteArray(rule).chopped(1) + R"(,"windowHours":null})");
    EXPECT_EQ(withNull, base);
    EXPECT_EQ(qHash(withNull, 9), qHash(base, 9));

    // Each entry alters one field and must break equality. Order counts in both lists, a window of
    // 0 hours differs from no window, and amounts are compared without rounding, so 5.000001 is
    // not 5.
    const struct {
        const char *name;
        void (*change)(AutoFundConfig &);
    } changes[] = {
        {"sources reordered", [](AutoFundConfig &c) { std::swap(c.sources[0], c.sources[1]); }},
        {"skipped reordered", [](AutoFundConfig &c) { std::swap(c.skipped[0], c.skipped[1]); }},
        {"a window of zero hours", [](AutoFundConfig &c) { c.windowHours = 0; }},
        {"another amount", [](AutoFundConfig &c) { c.usd = 5.000001; }},
        {"another start", [](AutoFundConfig &c) { c.enabledAt = QStringLiteral("u"); }},
    };
    for (const auto &c : changes) {
        // Starts from a fresh copy each time so that changes do not add up and hide one that has
        // no effect.
        AutoFundConfig other = base;
        c.change(other);
        EXPECT_NE(other, base) << c.name;
    }
    EXPECT_EQ(json::decode<AutoFundConfig>(json::encode(base)), base);
}

} // namespace market_autofund_test
} // namespace tolvane
