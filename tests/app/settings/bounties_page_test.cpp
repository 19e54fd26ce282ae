// The bounty funding page against the fake service: the credit, the way to the Vault, the
// auto-fund rule on and off, and its failures whatever the credit block's state.

#include "app/design/link_row.h"
#include "app/design/segmented.h"
#include "app/design/write_error.h"
#include "app/settings/bounties_page.h"
#include "core/services/format.h"
#include "tests/app/settings/admin_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/await.h"
#include "tests/support/fit_check.h"
#include "tests/support/wait.h"

#include <QtWidgets/QComboBox>

namespace tolvane {
namespace bounties_page_test {

// Both paths double as keys for the fake service's canned answers and for looking up the requests
// the page sent, so a test that serves and checks a path has to spell it the same way in both.
const QString bountiesPath = QStringLiteral("/api/v1/app/bounties");
const QString autoFundPath = QStringLiteral("/api/v1/app/auto-fund");
// The total is the sum of the two networks, 120 + 45 = 165, so a row showing its own balance can
// be told apart from one showing the total. The networks come in the order base, solana, which the
// tests rely on when they pick a chain by index.
const QByteArray credit = R"({"credit":{"balanceUsd":165,"byNetwork":[
    {"network":"base","balanceUsd":120},{"network":"solana","balanceUsd":45}],
    "topUpAmounts":[25],"maxBountyUsd":200,"cardSetupIssue":"Card payments need a billing address.",
    "cardUrl":"https://pay.example/top-up"},
    "deposit":{"addresses":{},"networks":["base"],"confirmations":3}})";
// No "config" key means no rule is on, and the page then shows the form with the "turnOn" button
// instead of the rule card.
const QByteArray ruleOff = R"({"credit":[{"network":"base","balanceUsd":120},
    {"network":"solana","balanceUsd":45}]})";
// Its amount and window (5 and 24 hours) differ on purpose from what the turn-on test types (10
// and 120), so the card's text shows which of the two it was built from.
const QByteArray ruleOn = R"({"config":{"usd":5,"network":"base","acceptance":"A tracking link.",
    "enabledAt":"2026-01-01T00:00:00Z","sources":["email","widget"],"skipped":[],"windowHours":24},
    "credit":[]})";

class BountiesPageTest : public test::AdminFixture {
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        // The PATCH gets the rule-off body even when a rule is being turned on. A test must
        // therefore serve the new GET answer before it clicks, since that is where the changed
        // rule comes from.
        answer("PATCH", autoFundPath, ruleOff); // what a rule change answers is not shown
    }

    // Returns once the rule has loaded and the credit has settled, either loaded or failed as
    // asked. The answer for the rule has to be served before this call.
    BountiesPage *open(bool creditLoads = true)
    {
        if (creditLoads)
            serve(bountiesPath, credit);
        else
            service.route("GET", bountiesPath, Reply::error(500, "down", "Credit is down"));
        page = show(new BountiesPage(environment(QStringLiteral("Bounties"))));
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. After a timeout the test is marked failed but goes on with the page.
        EXPECT_TRUE(test::waitUntil([&] {
            return page->autoFund()->page()
                && (creditLoads ? page->credit()->page() != nullptr
                                : page->credit()->phase() == LoaderBase::Phase::failed);
        }));
        return page;
    }
    // Looked up afresh on each call, because the button exists only while the form is shown. It is
    // null while the rule card stands in its place, which the waits after turning off depend on.
    QAbstractButton *turnOn() const { return child<QAbstractButton>(page, "turnOn"); }

    // Becomes null by itself when the page is deleted, so a test may delete the page and call
    // open() again.
    QPointer<BountiesPage> page;
};

TEST_F(BountiesPageTest, CreditCardLinkAndVault)
{
    serve(autoFundPath, ruleOff);
    open();
    EXPECT_EQ(child<SettingsValue>(page, "network-base")->valueLabel()->text(), Format::usd(120));
    EXPECT_EQ(
        child<QLabel>(page, "cardSetupIssue")->text(), "Card payments need a billing address.");
    auto *link = child<LinkRow>(page, "cardLink");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->url());
    EXPECT_TRUE(link->text().endsWith(environment().webHost));
    EXPECT_EQ(bodyOf("GET", bountiesPath), "none");
    // The deposit block comes with the credit only through this query, so one GET covers both.
    EXPECT_EQ(to("GET", bountiesPath).first().query, "deposit=1");
    ASSERT_TRUE(click(child<QAbstractButton>(page, "openVault")));
    EXPECT_EQ(router.section(), Section::vault);
}

TEST_F(BountiesPageTest, TurnOnSendsTheRuleAndTurnOffClearsIt)
{
    serve(autoFundPath, ruleOff);
    open();
    EXPECT_FALSE(turnOn()->isEnabled());
    type(child<SettingsField>(page, "ruleUsd")->lineEdit(), QStringLiteral("0x10"));
    auto *chain = child<QComboBox>(page, "ruleChain");
    EXPECT_EQ(chain->itemText(1), "Base");
    chain->setCurrentIndex(1);
    // setCurrentIndex() doesn't emit activated(), which Qt keeps for a choice made by the user, so
    // the test emits it by hand.
    emit chain->activated(1);
    EXPECT_FALSE(turnOn()->isEnabled()); // no hexadecimal amounts
    // With the chain already chosen, the amount alone decides the button. "1e1" reads as 10 and
    // goes out as the number 10, while the field keeps the text as typed.
    type(child<SettingsField>(page, "ruleUsd")->lineEdit(), QStringLiteral("1e1"));
    EXPECT_TRUE(turnOn()->isEnabled());
    ASSERT_TRUE(click(child<QAbstractButton>(page, "window-120")));

    // Served before the click, so that the read following the PATCH already finds the rule on.
    serve(autoFundPath, ruleOn);
    ASSERT_TRUE(click(turnOn()));
    ASSERT_TRUE(waitForRequest("PATCH", autoFundPath));
    EXPECT_EQ(
        bodyOf("PATCH", autoFundPath), R"({"rule":{"network":"base","usd":10,"windowHours":120}})");
    ASSERT_TRUE(test::waitUntil([&] { return child(page, "ruleSummary") != nullptr; }));
    // One day is the served 24 hours; the 120 hours just sent would be five days. The card shows
    // what the service holds, not what was typed.
    EXPECT_EQ(child<QLabel>(page, "ruleWindow")->text(), "Answers close after 1 day.");
    EXPECT_EQ(child<QLabel>(page, "ruleAcceptance")->text(), "A tracking link.");
    EXPECT_TRUE(child<SettingsValue>(page, "ruleSummary")
                    ->valueLabel()
                    ->text()
                    .endsWith(" on base for email, widget"));
    test::saveScreenshots(*window, "settings-bounties-rule-on");

    serve(autoFundPath, ruleOff);
    ASSERT_TRUE(click(child<QAbstractButton>(page, "turnOff")));
    // Waits for the second PATCH, as turning on sent the first; without the count the wait would
    // be met at once by the old request.
    ASSERT_TRUE(waitForRequest("PATCH", autoFundPath, 2));
    EXPECT_EQ(bodyOf("PATCH", autoFundPath), R"({"rule":null})");
    // The form comes back with what was typed.
    ASSERT_TRUE(test::waitUntil([&] { return turnOn() != nullptr; }));
    EXPECT_EQ(child<SettingsField>(page, "ruleUsd")->text(), "1e1");
    EXPECT_TRUE(turnOn()->isEnabled());
}

// "Turn off" turns into the form with what was typed on the page, and with nothing of the rule
// turned off: where nothing was typed, the form as it first opens.
TEST_F(BountiesPageTest, TurningTheRuleOffLeavesItInTheForm)
{
    // Reads the form as amount, chain, acceptance and window. The chain is taken from the item's
    // data, such as "solana", not from its visible label.
    const auto form = [&] {
        return QStringList{child<SettingsField>(page, "ruleUsd")->text(),
            child<QComboBox>(page, "ruleChain")->currentData().toString(),
            child<SettingsEditor>(page, "ruleAcceptanceField")->text(),
            child<TLSegmented>(page, "ruleWindowPicker")->currentValue()};
    };
    const auto turnOff = [&](const QByteArray &after) {
        serve(autoFundPath, after);
        // Counted before the click, so the helper works however many changes came earlier: after
        // one turn-on it waits for request 2.
        const qsizetype sent = to("PATCH", autoFundPath).size();
        EXPECT_TRUE(click(child<QAbstractButton>(page, "turnOff")));
        EXPECT_TRUE(waitForRequest("PATCH", autoFundPath, int(sent) + 1));
        EXPECT_TRUE(test::waitUntil([&] { return turnOn() != nullptr; }));
    };

    // Typed, turned on, shown as the rule, turned off: the form holds what was typed.
    serve(autoFundPath, ruleOff);
    open();
    type(child<SettingsField>(page, "ruleUsd")->lineEdit(), QStringLiteral("12.5"));
    auto *chain = child<QComboBox>(page, "ruleChain");
    chain->setCurrentIndex(2);
    emit chain->activated(2);
    auto *acceptance = child<SettingsEditor>(page, "ruleAcceptanceField");
    acceptance->editor()->setFocus();
    QTest::keyClicks(acceptance->editor(), "Photos of the parcel.");
    ASSERT_TRUE(click(child<QAbstractButton>(page, "window-120")));
    const QStringList typed{"12.5", "solana", "Photos of the parcel.", "120"};
    ASSERT_EQ(form(), typed);
    serve(autoFundPath, R"({"config":{"usd":12.5,"network":"solana",
        "acceptance":"Photos of the parcel.","enabledAt":"2026-01-01T00:00:00Z","sources":[],
        "skipped":[],"windowHours":120},"credit":[]})");
    ASSERT_TRUE(click(turnOn()));
    ASSERT_TRUE(waitForRequest("PATCH", autoFundPath));
    ASSERT_TRUE(test::waitUntil([&] { return child(page, "ruleSummary") != nullptr; }));
    // Reads the rule once more while it is on, so the typed values must also outlast a reload of
    // the card.
    test::await(page->autoFund()->reload());
    turnOff(ruleOff);
    EXPECT_EQ(form(), typed);
    EXPECT_TRUE(turnOn()->isEnabled());

    // Opened with the rule on, nothing typed: the initial form, whatever the rule held (a chain
    // the credit offers or not, a window the picker offers or not).
    const QStringList initial{"", "", "", "72"};
    const char *const rules[] = {
        R"({"config":{"usd":25,"network":"base","acceptance":"A tracking link.",
            "enabledAt":"2026-01-01T00:00:00Z","sources":["email"],"skipped":[],
            "windowHours":24},"credit":[]})",
        R"({"config":{"usd":0.5,"network":"polygon","acceptance":"",
            "enabledAt":"2026-01-01T00:00:00Z","sources":[],"skipped":[],"windowHours":36},
            "credit":[]})",
    };
    for (const char *rule : rules) {
        SCOPED_TRACE(rule);
        // A new page is needed each round, since the old one remembers what was typed on it.
        delete page.data();
        serve(autoFundPath, rule);
        open();
        turnOff(ruleOff);
        EXPECT_EQ(form(), initial);
        EXPECT_FALSE(turnOn()->isEnabled());
    }
    test::saveScreenshots(*window, "settings-bounties-turned-off");
}

TEST_F(BountiesPageTest, AFailedRuleChangeShowsWithoutTheCredit)
{
    serve(autoFundPath, ruleOn);
    open(false);
    // Set before the click, as it applies to the next request on this path. The refusal's message
    // is what the error line must show.
    refuseNext(autoFundPath, "Rules are paused");
    ASSERT_TRUE(click(child<QAbstractButton>(page, "turnOff")));
    ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
    WriteError *line = page->findChildren<WriteError *>().last();
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->label()->text(), "Rules are paused");
    EXPECT_NE(child(page, "ruleSummary"), nullptr); // the card as it was
}

TEST_F(BountiesPageTest, Screenshots)
{
    serve(autoFundPath, ruleOff);
    open();
    type(child<SettingsField>(page, "ruleUsd")->lineEdit(), QStringLiteral("5"));
    EXPECT_TRUE(test::fitsWithoutCuts(*window, "bounties"));
    EXPECT_EQ(test::saveScreenshots(*window, "settings-bounties").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());
}

} // namespace bounties_page_test
} // namespace tolvane
