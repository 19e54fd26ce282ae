// The outside agents and API keys pages against the fake service: each control's one write, the
// failures, the new-credential and new-key sheets, and the secrets shown once.

#include "app/design/keyboard.h"
#include "app/design/reveal_sheet.h"
#include "app/design/write_error.h"
#include "app/settings/agents_page.h"
#include "app/settings/api_keys_page.h"
#include "app/settings/settings_view.h"
#include "client/api_client.h"
#include "core/stores/settings_stores.h"
#include "core/stores/workspace_events.h"
#include "tests/app/settings/admin_fixture.h"
#include "tests/app/settings/impatient_settings.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/temp_home.h"

#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/wait.h"
#include <QtTest/QTest>

#include <QtWidgets/QMenu>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

#include <functional>

namespace tolvane {
namespace agents_page_test {

const QString doorPath = QStringLiteral("/api/v1/app/agents/door");
const QString repliesPath = QStringLiteral("/api/v1/app/agents/external");
const QString credentialsPath = QStringLiteral("/api/v1/app/agents/credentials");
const QString keysPath = QStringLiteral("/api/v1/app/api-keys");
const QString secret = QStringLiteral("ag_secret_5f1e2d3c4b");

// Return held four seconds in the sheet of a new secret, where it presses Create, straight from
// the keyboard and through a screen reader's late copies: one write, and the secret's sheet that
// opens under the held key stays on its secret (its Done takes none of the repeats).
template <typename Page>
void holdReturnOnCreate(Page *page, const std::function<QLineEdit *()> &openSheet,
    const std::function<qsizetype()> &posts, const QString &shown,
    const std::function<bool()> &idle)
{
    using Through = test::KeyboardClock::Through;
    for (const Through through : {Through::keyboard, Through::reader}) {
        SCOPED_TRACE(through == Through::reader ? "a reader listening" : "the keyboard");
        test::KeyboardClock clock;
        QLineEdit *label = openSheet();
        ASSERT_NE(label, nullptr);
        QTest::keyClicks(label, QStringLiteral("Held"));
        label->setFocus(Qt::TabFocusReason);
        clock.look();
        const qsizetype sent = posts();
        clock.hold(
            label, Qt::Key_Return, Qt::NoModifier, 4000,
            [&] { ASSERT_TRUE(test::waitUntil(idle)); }, through);
        EXPECT_EQ(posts(), sent + 1);
        const QPointer<RevealSheet> reveal = page->reveal();
        ASSERT_FALSE(reveal.isNull());
        EXPECT_TRUE(reveal->isVisible());
        EXPECT_EQ(reveal->shownSecret(), shown);
        clock.look();
        reveal->doneButton()->click();
        ASSERT_TRUE(test::waitUntil([&] { return reveal.isNull() || !reveal->isVisible(); }));
    }
}

class AgentsPageTest : public test::AdminFixture {
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        serve(doorPath,
            R"({"door":{"agentAccessEnabled":true,"agentPaymentsEnabled":false},"accessRequests":false})");
        serve(repliesPath, R"({"liveReplies":false,"dailyReplyCap":990})");
        // The door and the reply settings answer their writes with the record, which the page
        // does not use: its reload brings the values.
        answer("PATCH", doorPath,
            R"({"door":{"agentAccessEnabled":false,"agentPaymentsEnabled":false},"accessRequests":true})");
        answer("PATCH", repliesPath, R"({"liveReplies":true,"dailyReplyCap":0})");
        serve(credentialsPath, R"([
            {"id":"cred-1","label":"Parcel Scout","keyPrefix":"ag_7k","status":"active",
             "walletAddress":"0x5290840009852788","permissions":{"tickets":"draft","kb":"read"},
             "caps":{"ratePerMin":60,"dailyActionLimit":500},"lastUsedAt":"2026-01-01T10:00:00Z"},
            {"id":"cred-0","label":"Old scraper","keyPrefix":"ag_0a","status":"revoked",
             "permissions":{},"caps":{"ratePerMin":1,"dailyActionLimit":1}},
            {"id":7,"label":"Returns helper","keyPrefix":"ag_2q","status":"active",
             "permissions":{},"caps":{"ratePerMin":20,"dailyActionLimit":100}}])");
    }

    AgentsPage *open()
    {
        page = show(new AgentsPage(environment(QStringLiteral("Agents"))));
        EXPECT_TRUE(test::waitUntil([&] {
            return page->door()->page() && page->replies()->page() && page->credentials()->page();
        }));
        return page;
    }

    QPointer<AgentsPage> page;
};

TEST_F(AgentsPageTest, EachControlSendsItsOneMemberAndTheSectionReloads)
{
    open();
    EXPECT_EQ(child(page, "credential-cred-0"), nullptr); // revoked: not listed
    ASSERT_NE(child(page, "credential-7"), nullptr);
    QWidget *scout = child(page, "credential-cred-1");
    ASSERT_NE(scout, nullptr);
    EXPECT_EQ(child<QLabel>(scout, "wallet")->text(), "0x5290840009852788");
    // Tier menus in code-point order.
    const QList<QToolButton *> menus = scout->findChildren<QToolButton *>();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "kb: read");
    EXPECT_EQ(menus[1]->text(), "tickets: draft");

    const auto switchOf
        = [&](const char *name) { return child<SettingsToggle>(page, name)->control(); };
    ASSERT_TRUE(click(switchOf("doorOpen")));
    ASSERT_TRUE(waitForRequest("PATCH", doorPath));
    EXPECT_EQ(bodyOf("PATCH", doorPath), R"({"open":false})");
    ASSERT_TRUE(click(switchOf("accessRequests")));
    ASSERT_TRUE(waitForRequest("PATCH", doorPath, 2));
    EXPECT_EQ(bodyOf("PATCH", doorPath), R"({"accessRequests":true})");
    EXPECT_TRUE(test::waitUntil([&] { return to("GET", doorPath).size() >= 3; })); // reloads

    ASSERT_TRUE(click(switchOf("liveReplies")));
    ASSERT_TRUE(waitForRequest("PATCH", repliesPath));
    EXPECT_EQ(bodyOf("PATCH", repliesPath), R"({"liveReplies":true})");
    serve(repliesPath, R"({"liveReplies":true,"dailyReplyCap":1000})");
    ASSERT_TRUE(click(child<QAbstractButton>(page, "capUp")));
    ASSERT_TRUE(waitForRequest("PATCH", repliesPath, 2));
    EXPECT_EQ(bodyOf("PATCH", repliesPath), R"({"dailyReplyCap":1000})");
    ASSERT_TRUE(test::waitUntil(
        [&] { return child<QLabel>(page, "dailyCap")->text() == "Daily cap: 1000"; }));
    EXPECT_FALSE(child<QAbstractButton>(page, "capUp")->isEnabled());
    EXPECT_TRUE(child<SettingsToggle>(page, "liveReplies")->isOn());

    // Every tier item is sent, the current one too.
    menus[0]->menu()->findChild<QAction *>("read")->trigger();
    ASSERT_TRUE(waitForRequest("PATCH", credentialsPath + "/cred-1"));
    EXPECT_EQ(bodyOf("PATCH", credentialsPath + "/cred-1"), R"({"tier":"read","tool":"kb"})");
    ASSERT_TRUE(click(child<QAbstractButton>(child(page, "credential-7"), "revoke")));
    ASSERT_TRUE(waitForRequest("DELETE", credentialsPath + "/7"));
    EXPECT_EQ(bodyOf("DELETE", credentialsPath + "/7"), "none");
    EXPECT_EQ(page->state()->error(), std::nullopt);
}

TEST_F(AgentsPageTest, AFailedWriteKeepsTheLoadedValueAndShowsItsMessage)
{
    open();
    const qsizetype loads = to("GET", doorPath).size();
    refuseNext(doorPath, "The door is locked by your plan");
    ASSERT_TRUE(click(child<SettingsToggle>(page, "doorOpen")->control()));
    ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
    EXPECT_EQ(page->state()->error()->message(), "The door is locked by your plan");
    EXPECT_TRUE(child<SettingsToggle>(page, "doorOpen")->isOn()); // still the loaded value
    EXPECT_EQ(to("GET", doorPath).size(), loads);
    const QList<WriteError *> lines = page->findChildren<WriteError *>();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last()->isVisible());

    // Two presses before the reload both start from the loaded cap.
    service.route(
        "PATCH", repliesPath, Reply::data(R"({"liveReplies":true,"dailyReplyCap":0})").after(200));
    child<QAbstractButton>(page, "capDown")->click();
    child<QAbstractButton>(page, "capDown")->click();
    ASSERT_TRUE(waitForRequest("PATCH", repliesPath, 2));
    for (const auto &request : to("PATCH", repliesPath))
        EXPECT_EQ(request.body, R"({"dailyReplyCap":980})");
}

TEST_F(AgentsPageTest, AMintWithAnEmptyWalletShowsItsSecretOnceAndKeepsNoCopy)
{
    open();
    ASSERT_TRUE(click(child<QAbstractButton>(page, "newCredential")));
    CredentialSheet *sheet = page->sheet();
    ASSERT_TRUE(test::waitUntil([&] { return sheet->isVisible(); }));
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    type(sheet->label()->lineEdit(), QStringLiteral("  "));
    EXPECT_TRUE(sheet->createButton()->isEnabled()); // blanks count, nothing is trimmed

    // A refusal shows inside the sheet, which keeps what was typed.
    refuseNext(credentialsPath, "Label already used");
    ASSERT_TRUE(click(sheet->createButton()));
    ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
    QList<WriteError *> inSheet = sheet->findChildren<WriteError *>();
    ASSERT_EQ(inSheet.size(), 1);
    EXPECT_TRUE(inSheet.first()->isVisible());
    EXPECT_EQ(inSheet.first()->label()->text(), "Label already used");
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->label()->text(), "  ");

    service.route("POST", credentialsPath,
        Reply::data(QStringLiteral(R"({"id":"cred-9","plaintextKey":"%1","keyPrefix":"ag_9"})")
                        .arg(secret)
                        .toUtf8()));
    ASSERT_TRUE(click(sheet->createButton()));
    ASSERT_TRUE(test::waitUntil([&] { return page->reveal() && page->reveal()->isVisible(); }));
    EXPECT_EQ(bodyOf("POST", credentialsPath), R"({"label":"  "})"); // no wallet key
    EXPECT_EQ(page->reveal()->shownSecret(), secret);
    EXPECT_EQ(page->reveal()->windowTitle(), "Agent credential");
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->label()->text(), QString());
    EXPECT_TRUE(repliesRead());

    test::saveScreenshots(*page->reveal(), "settings-agents-reveal");
    QPointer<RevealSheet> reveal = page->reveal();
    // Done takes no press before the secret was in view long enough to read.
    ASSERT_TRUE(test::waitUntil([&] { return TLKeyboard::takesDecision(reveal->doneButton()); }));
    ASSERT_TRUE(click(reveal->doneButton()));
    ASSERT_TRUE(test::waitUntil([&] { return reveal.isNull(); }));
    EXPECT_FALSE(anyWidgetShows(secret));
}

TEST_F(AgentsPageTest, AReturnHeldOnCreateMintsOneCredentialAndKeepsItsSecretShown)
{
    open();
    answer("POST", credentialsPath,
        QStringLiteral(R"({"id":"cred-9","plaintextKey":"%1","keyPrefix":"ag_9"})")
            .arg(secret)
            .toUtf8());
    holdReturnOnCreate(
        page.data(),
        [&]() -> QLineEdit * {
            if (!click(child<QAbstractButton>(page, "newCredential")))
                return nullptr;
            CredentialSheet *sheet = page->sheet();
            return test::waitUntil([&] { return sheet->isVisible(); }) ? sheet->label()->lineEdit()
                                                                       : nullptr;
        },
        [&] { return to("POST", credentialsPath).size(); }, secret,
        [&] { return idle(page->state()); });
}

// One credential at a time: pressing "Create" again, or Return (the default button), while the
// first is on its way mints nothing more. A credential that arrives after the page was left is
// still shown once, where the member now is.
TEST_F(AgentsPageTest, OneCredentialAtATimeAndALateOneIsShown)
{
    open();
    page->openSheet();
    CredentialSheet *sheet = page->sheet();
    ASSERT_TRUE(test::waitUntil([&] { return sheet->isVisible(); }));
    type(sheet->label()->lineEdit(), QStringLiteral("Scout"));
    service.route("POST", credentialsPath,
        Reply::data(R"({"id":"c1","plaintextKey":"ag_secret_once"})").after(300));
    ASSERT_TRUE(click(sheet->createButton()));
    ASSERT_TRUE(test::waitUntil([&] { return !to("POST", credentialsPath).isEmpty(); }));
    EXPECT_TRUE(page->isMinting());
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
    QTest::keyClick(sheet->label()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return page->reveal() != nullptr; }));
    EXPECT_EQ(to("POST", credentialsPath).size(), 1);
    page->reveal()->done(QDialog::Accepted);
    ASSERT_TRUE(idle(page->state()));
    EXPECT_FALSE(page->isMinting());

    service.route("POST", credentialsPath,
        Reply::data(R"({"id":"c2","plaintextKey":"ag_secret_late"})").after(200));
    page->openSheet();
    type(page->sheet()->label()->lineEdit(), QStringLiteral("Late"));
    ASSERT_TRUE(click(page->sheet()->createButton()));
    ASSERT_TRUE(test::waitUntil([&] { return to("POST", credentialsPath).size() == 2; }));
    delete page.data();
    ASSERT_TRUE(test::waitUntil([&] { return revealShowing("ag_secret_late") != nullptr; }));
    QPointer<RevealSheet> reveal = revealShowing("ag_secret_late");
    EXPECT_EQ(reveal->windowTitle(), "Agent credential");
    reveal->done(QDialog::Accepted);
    ASSERT_TRUE(test::waitUntil([&] { return reveal.isNull(); }));
    EXPECT_FALSE(anyWidgetShows("ag_secret_late"));
}

TEST_F(AgentsPageTest, CancelKeepsTheTypedTextsAndAWalletIsSentAsTyped)
{
    open();
    page->openSheet();
    type(page->sheet()->label()->lineEdit(), QStringLiteral("Scout"));
    type(page->sheet()->wallet()->lineEdit(), QStringLiteral(" 0xAb "));
    ASSERT_TRUE(click(child<QAbstractButton>(page->sheet(), "cancel")));
    EXPECT_FALSE(page->sheet()->isVisible());
    page->openSheet();
    EXPECT_EQ(page->sheet()->label()->text(), "Scout");
    service.route("POST", credentialsPath, Reply::data(R"({"id":"c"})")); // no secret
    ASSERT_TRUE(click(page->sheet()->createButton()));
    ASSERT_TRUE(waitForRequest("POST", credentialsPath));
    EXPECT_EQ(bodyOf("POST", credentialsPath), R"({"label":"Scout","walletAddress":" 0xAb "})");
    ASSERT_TRUE(test::waitUntil([&] { return !page->sheet()->isVisible(); }));
    EXPECT_EQ(page->reveal(), nullptr);
}

// A credential minted with its answer cut short, or answered by a gateway after the service minted
// it: its secret is lost, and the credentials are read again. Create does nothing while they are
// on their way. Found (the new one, not the older credential of the same label), the sheet closes
// and the page names it by its prefix; a read that fails too says the credential may have been
// created beside Create, which is offered again. One credential was minted.
TEST_F(AgentsPageTest, ACredentialMintedUnseenIsFoundAndNeverMintedTwice)
{
    test::KeyboardClock clock;
    struct Case {
        const char *name;
        int gateway; // 0: a 200 cut short
        bool readFails;
    };
    const QString maybe
        = QStringLiteral("The credential may have been created. Check the "
                         "credentials listed on this page before creating another.");
    for (const Case &c : {Case{"a 200 cut short", 0, false}, Case{"a gateway's 502", 502, false},
             Case{"a gateway's 504, and the read fails", 504, true}}) {
        SCOPED_TRACE(c.name);
        serve(credentialsPath, R"([{"id":"cred-1","label":"Scout","keyPrefix":"ag_7k",
            "status":"active","permissions":{},"caps":{"ratePerMin":1,"dailyActionLimit":1}}])");
        const qsizetype posts = to("POST", credentialsPath).size();
        // Each case on fresh stores of its own: a credential left in doubt by the case before
        // would be looked for first.
        WorkspaceEvents events;
        SettingsStores fresh(session->client(), events);
        page = show(new AgentsPage(SettingsEnvironment{
            *session, router, fresh, SettingsParts{}, QStringLiteral("Agents")}));
        ASSERT_TRUE(test::waitUntil([&] {
            return page->door()->page() && page->replies()->page() && page->credentials()->page();
        }));
        ASSERT_TRUE(click(child<QAbstractButton>(page, "newCredential")));
        CredentialSheet *sheet = page->sheet();
        ASSERT_TRUE(test::waitUntil([&] { return sheet->isVisible(); }));
        type(sheet->label()->lineEdit(), QStringLiteral("Scout"));
        answer("POST", credentialsPath,
            R"({"id":"cred-9","plaintextKey":"ag_secret_unseen","keyPrefix":"ag_9"})");
        service.loseAnswer("POST", credentialsPath, c.gateway);
        // The service lists the credential it minted, a little late; or cannot list any.
        service.route("GET", credentialsPath,
            c.readFails ? Reply::error(500, "boom", "Server trouble").after(150)
                        : Reply::data(R"([{"id":"cred-1","label":"Scout","keyPrefix":"ag_7k",
                "status":"active","permissions":{},"caps":{"ratePerMin":1,"dailyActionLimit":1}},
                {"id":"cred-9","label":"Scout","keyPrefix":"ag_9","status":"active",
                "permissions":{},"caps":{"ratePerMin":1,"dailyActionLimit":1}}])")
                              .after(150));
        // Read right before the write: the credentials as they were.
        service.enqueueFor(credentialsPath, Reply::data(R"([{"id":"cred-1","label":"Scout",
            "keyPrefix":"ag_7k","status":"active","permissions":{},
            "caps":{"ratePerMin":1,"dailyActionLimit":1}}])"));
        const qsizetype reads = to("GET", credentialsPath).size();
        ASSERT_TRUE(click(sheet->createButton()));
        ASSERT_TRUE(test::waitUntil([&] { return to("GET", credentialsPath).size() > reads; }));
        EXPECT_FALSE(click(sheet->createButton()));
        ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
        EXPECT_TRUE(page->state()->error()->isOutcomeUnknown());
        ASSERT_TRUE(idle(page->state()));
        const QStringList said = shownFailures(page);
        if (!c.readFails) {
            ASSERT_TRUE(
                test::waitUntil([&] { return child(page, "credential-cred-9") != nullptr; }));
            EXPECT_FALSE(sheet->isVisible());
            EXPECT_FALSE(click(sheet->createButton()));
            EXPECT_NE(child<QAbstractButton>(child(page, "credential-cred-9"), "revoke"), nullptr);
            EXPECT_EQ(said,
                QStringList{"The credential was created, but its secret could not be shown: it "
                            "starts with \u201Cag_9\u201D. Revoke it and create a new one to get "
                            "a secret."});
            EXPECT_TRUE(test::fitsWithoutCuts(*window, "agents, a credential minted unseen"));
            test::saveScreenshots(*window, "settings-agents-unseen");
        } else {
            // Beside Create, in the sheet, and on the page under it.
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_EQ(said, (QStringList{maybe, maybe}));
            const WriteError *beside = sheet->findChild<WriteError *>();
            ASSERT_NE(beside, nullptr);
            EXPECT_TRUE(beside->isVisible());
            EXPECT_EQ(beside->label()->text(), maybe);
            EXPECT_TRUE(sheet->createButton()->isEnabled());
            EXPECT_EQ(sheet->label()->text(), "Scout");
            EXPECT_TRUE(test::fitsWithoutCuts(*sheet, "credential sheet, may have been created"));
            test::saveScreenshots(*sheet, "settings-agents-sheet-unknown");
        }
        EXPECT_EQ(page->reveal(), nullptr);
        EXPECT_EQ(to("POST", credentialsPath).size(), posts + 1);

        // Opened again, the sheet shows no failure of before (the page's line may): what is
        // said beside Create is of an attempt made from there. One that fails as the last did
        // (the same failure, which the state does not tell again) is told there again, in what
        // the read finds now: the credential minted first is no new one.
        if (sheet->isVisible())
            sheet->reject();
        settle();
        ASSERT_TRUE(click(child<QAbstractButton>(page, "newCredential")));
        ASSERT_TRUE(test::waitUntil([&] { return sheet->isVisible(); }));
        EXPECT_FALSE(sheet->findChild<WriteError *>()->isVisible());
        type(sheet->label()->lineEdit(), QStringLiteral("Scout"));
        EXPECT_TRUE(sheet->createButton()->isEnabled());
        service.loseAnswer("POST", credentialsPath, c.gateway);
        // Create, offered again beside what became of the last attempt, takes a press once seen;
        // a credential left in doubt is looked for first, and a look that fails sends nothing.
        clock.look();
        ASSERT_TRUE(click(sheet->createButton()));
        if (c.readFails) {
            ASSERT_TRUE(idle(page->state()));
            EXPECT_EQ(to("POST", credentialsPath).size(), posts + 1);
            clock.look();
            ASSERT_TRUE(click(sheet->createButton()));
        }
        ASSERT_TRUE(
            test::waitUntil([&] { return to("POST", credentialsPath).size() == posts + 2; }));
        ASSERT_TRUE(idle(page->state()));
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(sheet->findChild<WriteError *>()->isVisible());
        EXPECT_EQ(sheet->findChild<WriteError *>()->label()->text(), maybe);
        delete page.data();
    }
}

TEST_F(AgentsPageTest, Screenshots)
{
    open();
    EXPECT_TRUE(test::fitsWithoutCuts(*window, "agents"));
    EXPECT_EQ(test::saveScreenshots(*window, "settings-agents").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());
    page->openSheet();
    type(page->sheet()->label()->lineEdit(), QStringLiteral("Scout"));
    EXPECT_EQ(test::saveScreenshots(*page->sheet(), "settings-agents-sheet").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(page->sheet()), QStringList());
}

class ApiKeysPageTest : public test::AdminFixture {
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        serve(keysPath, R"([
            {"id":41,"label":"Order sync","keyPrefix":"tk_9x","scopes":["tickets:read","kb:write"],
             "status":"active","createdAt":"2026-01-01T10:00:00Z","lastUsedAt":"2026-01-02T10:00:00Z"},
            {"id":40,"label":"Retired","keyPrefix":"tk_1a","scopes":[],"status":"revoked",
             "createdAt":"2025-01-01T10:00:00Z"},
            {"id":"42","label":"Changelog bot","keyPrefix":"tk_4m","scopes":[],"status":"active",
             "createdAt":"2026-01-01T10:00:00Z"}])");
    }

    // Key 41's rotation, applied but answered by a gateway, the read after it refused: left in
    // doubt, the page's words saying so.
    const QString rotatePath = keysPath + "/41";
    void rotateLeftInDoubt()
    {
        answer("POST", rotatePath, R"({"plaintextKey":"tk_7q_secret"})");
        service.loseAnswer("POST", rotatePath, 502);
        service.route("GET", keysPath, Reply::error(500, "boom", "Server trouble"));
        ASSERT_TRUE(click(child<QAbstractButton>(child(page, "key-41"), "rotate")));
        ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
        ASSERT_TRUE(idle(page->state()));
    }

    // The new-key sheet open with "CI" typed, its Create to be answered by a gateway after the
    // service minted the key.
    ApiKeySheet *sheetMintingUnseen()
    {
        EXPECT_TRUE(click(child<QAbstractButton>(page, "createKey")));
        ApiKeySheet *sheet = page->sheet();
        EXPECT_TRUE(test::waitUntil([&] { return sheet && sheet->isVisible(); }));
        if (!sheet)
            return nullptr;
        type(sheet->label()->lineEdit(), QStringLiteral("CI"));
        answer("POST", keysPath, R"({"id":43,"plaintextKey":"tk_new_secret_1"})");
        service.loseAnswer("POST", keysPath, 502);
        return sheet;
    }

    ApiKeysPage *open(QSize size = QSize(720, 1100))
    {
        page = show(new ApiKeysPage(environment(QStringLiteral("API keys"))), size);
        EXPECT_TRUE(test::waitUntil([&] { return page->page() != nullptr; }));
        return page;
    }

    QPointer<ApiKeysPage> page;
};

TEST_F(ApiKeysPageTest, CreateRotateAndRevoke)
{
    open();
    EXPECT_EQ(child(page, "key-40"), nullptr);
    ASSERT_NE(child(page, "key-41"), nullptr);
    EXPECT_EQ(child<QLabel>(child(page, "key-42"), "keyLine")->text(), "tk_4m\u2026 \u00B7 ");
    EXPECT_TRUE(child<QLabel>(child(page, "key-42"), "datesLine")->text().endsWith(", never used"));

    ASSERT_TRUE(click(child<QAbstractButton>(page, "createKey")));
    ApiKeySheet *sheet = page->sheet();
    ASSERT_TRUE(test::waitUntil([&] { return sheet->isVisible(); }));
    type(sheet->label()->lineEdit(), QStringLiteral("CI"));
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    // The last scopes sit below the sheet's fold: pressed as the keyboard would.
    sheet->scopeToggle("tickets:read")->control()->click();
    EXPECT_FALSE(sheet->createButton()->isEnabled()); // no scope
    sheet->scopeToggle("errors:write")->control()->click();
    sheet->scopeToggle("kb:read")->control()->click();
    test::saveScreenshots(*sheet, "settings-api-keys-sheet");
    EXPECT_EQ(test::accessibilityFindings(sheet), QStringList());

    refuseNext(keysPath, "Too many keys");
    ASSERT_TRUE(click(sheet->createButton()));
    ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
    EXPECT_EQ(sheet->findChild<WriteError *>()->label()->text(), "Too many keys");
    EXPECT_TRUE(sheet->isVisible());

    service.route("POST", keysPath, Reply::data(R"({"id":43,"plaintextKey":"tk_new_secret_1"})"));
    // The list reloads once the reveal closes; the rows looked up below are the reloaded ones.
    const qsizetype listReads = to("GET", keysPath).size();
    ASSERT_TRUE(click(sheet->createButton()));
    ASSERT_TRUE(test::waitUntil([&] { return page->reveal() != nullptr; }));
    EXPECT_EQ(bodyOf("POST", keysPath), R"({"label":"CI","scopes":["kb:read","errors:write"]})");
    // Titled with the key it is for, as the sheet's title and the secret's name say it.
    EXPECT_EQ(page->reveal()->windowTitle(), "API key \u201CCI\u201D");
    EXPECT_EQ(page->reveal()->findChild<QTextEdit *>()->accessibleName(), "API key \u201CCI\u201D");
    page->reveal()->done(QDialog::Accepted);
    ASSERT_TRUE(test::waitUntil([&] { return page->reveal() == nullptr; }));
    EXPECT_FALSE(anyWidgetShows("tk_new_secret_1"));
    ASSERT_TRUE(waitForRequest("GET", keysPath, int(listReads) + 1));
    settle();
    // The next opening: an empty label, the ticks kept.
    page->openSheet();
    EXPECT_EQ(sheet->label()->text(), QString());
    EXPECT_EQ(sheet->scopes(), (QStringList{"kb:read", "errors:write"}));
    sheet->reject();
    settle();

    service.route("POST", keysPath + "/41", Reply::data(R"({"plaintextKey":"tk_rotated_2"})"));
    const qsizetype readsBeforeRotate = to("GET", keysPath).size();
    // The first press sends: settings act at once, without a question.
    ASSERT_TRUE(click(child<QAbstractButton>(child(page, "key-41"), "rotate")));
    ASSERT_TRUE(waitForRequest("POST", keysPath + "/41"));
    EXPECT_EQ(page->findChild<TLConfirmDialog *>(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return page->reveal() != nullptr; }));
    EXPECT_EQ(bodyOf("POST", keysPath + "/41"), "none");
    EXPECT_EQ(page->reveal()->shownSecret(), "tk_rotated_2");
    EXPECT_EQ(page->reveal()->windowTitle(), "API key \u201COrder sync\u201D");
    test::saveScreenshots(*page->reveal(), "settings-api-keys-reveal");
    page->reveal()->done(QDialog::Accepted);
    ASSERT_TRUE(test::waitUntil([&] { return page->reveal() == nullptr; }));
    EXPECT_FALSE(anyWidgetShows("tk_rotated_2"));
    ASSERT_TRUE(waitForRequest("GET", keysPath, int(readsBeforeRotate) + 1));
    settle();

    ASSERT_TRUE(click(child<QAbstractButton>(child(page, "key-42"), "revoke")));
    ASSERT_TRUE(waitForRequest("DELETE", keysPath + "/42"));
    EXPECT_EQ(bodyOf("DELETE", keysPath + "/42"), "none");
}

// A rotation left in doubt, pressed again: its secret's sheet closes over the list read again,
// and the keys land on the key's controls, in view, never on the page's first control far above
// them.
TEST_F(ApiKeysPageTest, TheSecretOfARotationPressedAgainClosesOntoItsRotate)
{
    test::KeyboardClock clock;
    // Short: the keys stand below the fold, the reference link above them.
    open(QSize(720, 420));
    QApplication::setActiveWindow(page->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(page->window()));
    ASSERT_NO_FATAL_FAILURE(rotateLeftInDoubt());
    serve(keysPath, R"([
        {"id":41,"label":"Order sync","keyPrefix":"tk_9x","scopes":[],"status":"active",
         "createdAt":"2026-01-01T10:00:00Z"},
        {"id":"42","label":"Changelog bot","keyPrefix":"tk_4m","scopes":[],"status":"active",
         "createdAt":"2026-01-01T10:00:00Z"}])");
    answer("POST", rotatePath, R"({"plaintextKey":"tk_again_secret"})");
    QAbstractButton *rotate = child<QAbstractButton>(child(page, "key-41"), "rotate");
    // The keys on it, as the person who read its words there, pressed.
    QApplication::setActiveWindow(page->window());
    rotate->setFocus(Qt::TabFocusReason);
    clock.look();
    ASSERT_TRUE(click(rotate));
    ASSERT_TRUE(test::waitUntil([&] { return page->reveal() != nullptr; }));
    const QPointer<RevealSheet> reveal = page->reveal();
    clock.look();
    ASSERT_TRUE(click(reveal->doneButton()));
    ASSERT_TRUE(test::waitUntil([&] { return reveal.isNull(); }));
    // Nothing activates the window here, as a desktop would: the keys are placed in it
    // whether or not it is active yet.
    settle();
    QWidget *landed = nullptr;
    EXPECT_TRUE(test::waitUntil([&] {
        landed = page->window()->focusWidget();
        // The key's own controls, never the page's first one far above them.
        return landed && child(page, "key-41")->isAncestorOf(landed);
    })) << "the keys are on "
        << (landed ? landed->objectName().toStdString() : std::string("nothing"));
    EXPECT_TRUE(test::shownWhole(landed));
}

// One key at a time: a second "Create" (a click or Return, the default button) or a "Rotate"
// while a key is being made sends nothing more.
TEST_F(ApiKeysPageTest, OneKeyIsMintedAtATime)
{
    open();
    page->openSheet();
    ApiKeySheet *sheet = page->sheet();
    ASSERT_TRUE(test::waitUntil([&] { return sheet->isVisible(); }));
    type(sheet->label()->lineEdit(), QStringLiteral("CI"));
    service.route(
        "POST", keysPath, Reply::data(R"({"id":43,"plaintextKey":"tk_once_1"})").after(300));
    ASSERT_TRUE(click(sheet->createButton()));
    ASSERT_TRUE(test::waitUntil([&] { return !to("POST", keysPath).isEmpty(); }));
    EXPECT_TRUE(page->isMinting());
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
    QTest::keyClick(sheet->label()->lineEdit(), Qt::Key_Return);
    QTest::keyClick(sheet, Qt::Key_Enter);
    EXPECT_FALSE(click(child<QAbstractButton>(child(page, "key-41"), "rotate")));
    page->rotate(AnyID(qint64(41))); // however it is reached
    ASSERT_TRUE(test::waitUntil([&] { return page->reveal() != nullptr; }));
    EXPECT_EQ(to("POST", keysPath).size(), 1);
    EXPECT_TRUE(to("POST", keysPath + "/41").isEmpty());
    page->reveal()->done(QDialog::Accepted);
    ASSERT_TRUE(idle(page->state()));
    EXPECT_FALSE(page->isMinting());
    EXPECT_TRUE(child<QAbstractButton>(child(page, "key-41"), "rotate")->isEnabled());
}

// The new secret is shown once: a double Return that made it (on Rotate, or in the new key's Label
// field, where Return presses Create) does not close its sheet with the second Return, which lands
// on Done about 100 ms after it opened, nor does Escape then. Once the secret was in view long
// enough to read, Return on Done closes it.
TEST_F(ApiKeysPageTest, ADoubleReturnKeepsTheNewSecretShown)
{
    test::KeyboardClock clock;
    open();
    const struct {
        const char *name;
        QString path;
        QString secret;
        std::function<void()> firstReturn;
    } cases[] = {
        {"Return on Rotate", rotatePath, "tk_rotated_twice",
            [&] {
                QAbstractButton *rotate = child<QAbstractButton>(child(page, "key-41"), "rotate");
                QApplication::setActiveWindow(rotate->window());
                rotate->setFocus();
                QTest::keyClick(rotate, Qt::Key_Return);
            }},
        {"Return in the Label field", keysPath, "tk_created_twice",
            [&] {
                page->openSheet();
                ASSERT_TRUE(test::waitUntil([&] { return page->sheet()->isVisible(); }));
                QLineEdit *label = page->sheet()->label()->lineEdit();
                type(label, QStringLiteral("CI"));
                settle();
                clock.look();
                QTest::keyClick(label, Qt::Key_Return);
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answer("POST", c.path,
            QStringLiteral(R"({"id":44,"plaintextKey":"%1"})").arg(c.secret).toUtf8());
        settle();
        clock.look();
        const qsizetype sent = to("POST", c.path).size();
        ASSERT_NO_FATAL_FAILURE(c.firstReturn());
        ASSERT_TRUE(test::waitUntil([&] { return page->reveal() && page->reveal()->isVisible(); }));
        EXPECT_EQ(to("POST", c.path).size(), sent + 1);
        const QPointer<RevealSheet> reveal = page->reveal();
        clock.advance(100);
        QTest::keyClick(reveal->doneButton(), Qt::Key_Return);
        QTest::keyClick(reveal, Qt::Key_Escape);
        settle();
        ASSERT_FALSE(reveal.isNull());
        EXPECT_TRUE(reveal->isVisible());
        EXPECT_EQ(reveal->shownSecret(), c.secret);
        clock.look();
        QTest::keyClick(reveal->doneButton(), Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return reveal.isNull() || !reveal->isVisible(); }));
        EXPECT_FALSE(anyWidgetShows(c.secret));
        EXPECT_EQ(to("POST", c.path).size(), sent + 1);
        ASSERT_TRUE(idle(page->state()));
    }
}

TEST_F(ApiKeysPageTest, AReturnHeldOnCreateMintsOneKeyAndKeepsItsSecretShown)
{
    open();
    answer("POST", keysPath, R"({"id":44,"plaintextKey":"tk_created_held"})");
    holdReturnOnCreate(
        page.data(),
        [&]() -> QLineEdit * {
            page->openSheet();
            return test::waitUntil([&] { return page->sheet()->isVisible(); })
                ? page->sheet()->label()->lineEdit()
                : nullptr;
        },
        [&] { return to("POST", keysPath).size(); }, QStringLiteral("tk_created_held"),
        [&] { return idle(page->state()); });
}

// A key that arrives after its page was left is still shown, once, where the member now is: it
// exists at the service (a rotated key has already replaced the old one).
TEST_F(ApiKeysPageTest, AKeyThatArrivesAfterThePageWasLeftIsShown)
{
    for (const bool rotating : {false, true}) {
        SCOPED_TRACE(rotating ? "rotate" : "create");
        open();
        const QString late
            = rotating ? QStringLiteral("tk_late_rotated") : QStringLiteral("tk_late_new");
        const QString path = rotating ? keysPath + "/41" : keysPath;
        const qsizetype sent = to("POST", path).size();
        service.route("POST", path,
            Reply::data(QStringLiteral(R"({"plaintextKey":"%1"})").arg(late).toUtf8()).after(200));
        if (rotating) {
            page->rotate(AnyID(qint64(41)));
        } else {
            page->openSheet();
            type(page->sheet()->label()->lineEdit(), QStringLiteral("Late"));
            ASSERT_TRUE(click(page->sheet()->createButton()));
        }
        ASSERT_TRUE(test::waitUntil([&] { return to("POST", path).size() > sent; }));
        // The member goes elsewhere: the page and its sheet are gone.
        delete page.data();
        ASSERT_TRUE(page.isNull());
        ASSERT_TRUE(test::waitUntil([&] { return revealShowing(late) != nullptr; }));
        QPointer<RevealSheet> reveal = revealShowing(late);
        // Which key it is for, as the page knew it.
        EXPECT_EQ(reveal->windowTitle(),
            rotating ? QStringLiteral("API key \u201COrder sync\u201D")
                     : QStringLiteral("API key \u201CLate\u201D"));
        ASSERT_TRUE(
            test::waitUntil([&] { return TLKeyboard::takesDecision(reveal->doneButton()); }));
        ASSERT_TRUE(click(reveal->doneButton()));
        ASSERT_TRUE(test::waitUntil([&] { return reveal.isNull(); }));
        EXPECT_FALSE(anyWidgetShows(late));
    }
}

// A rotation the service never answers may have gone through: its old secret may be dead and
// the new one was never shown. The keys are read again, the list shows the prefix live now, the
// page says so, and nothing was sent twice.
TEST_F(ApiKeysPageTest, ARotationLeftUnansweredShowsTheLivePrefix)
{
    test::ImpatientSettings impatient(*session, network);
    page = show(new ApiKeysPage(SettingsEnvironment{
        *session, router, impatient.stores, SettingsParts{}, QStringLiteral("API keys")}));
    ASSERT_TRUE(test::waitUntil([&] { return page->page() != nullptr; }));
    service.hold("POST", rotatePath);
    answer("POST", rotatePath, R"({"plaintextKey":"tk_7q_secret"})");
    // The service rotates the key and lists its new prefix; its answer never arrives.
    serve(keysPath, R"([
        {"id":41,"label":"Order sync","keyPrefix":"tk_7q","scopes":["tickets:read"],
         "status":"active","createdAt":"2026-01-01T10:00:00Z"}])");
    const qsizetype reads = to("GET", keysPath).size();
    ASSERT_TRUE(click(child<QAbstractButton>(child(page, "key-41"), "rotate")));
    ASSERT_TRUE(test::waitUntil(
        [&] { return page->state()->error().has_value() && !page->state()->isBusy(); }, 5000));
    EXPECT_TRUE(page->state()->error()->isOutcomeUnknown());
    EXPECT_EQ(to("GET", keysPath).size(), reads + 1);
    EXPECT_EQ(
        child<QLabel>(child(page, "key-41"), "keyLine")->text(), "tk_7q\u2026 \u00B7 tickets:read");
    settle(); // the rows read again show
    const QStringList said = shownFailures(page);
    EXPECT_EQ(said,
        QStringList{"The key was rotated, but its new secret could not be shown: the key live now "
                    "starts with \u201Ctk_7q\u201D. Rotate it again to see a new secret."});
    EXPECT_EQ(page->reveal(), nullptr);
    EXPECT_FALSE(page->isMinting());
    service.releaseHeld();
    EXPECT_EQ(to("POST", rotatePath).size(), 1);
}

// With the service no longer answering, a new key's or a rotation's words show as its write's
// deadline passes, while the keys are still being read again, and nothing is offered again yet.
// What that read finds then takes their place: Create or Rotate offered again beside them where
// the key may not have been made, the key's prefix where it was.
TEST_F(ApiKeysPageTest, TheWordsOfAWriteLeftUnansweredShowAtItsDeadline)
{
    const QByteArray older = R"({"id":41,"label":"Order sync","keyPrefix":"tk_9x","scopes":[],
        "status":"active","createdAt":"2026-01-01T10:00:00Z"})";
    const QByteArray minted = R"({"id":43,"label":"CI","keyPrefix":"tk_43",
        "scopes":["tickets:read"],"status":"active","createdAt":"2026-02-01T10:00:00Z"})";
    const QByteArray rotated = R"({"id":41,"label":"Order sync","keyPrefix":"tk_7q","scopes":[],
        "status":"active","createdAt":"2026-01-01T10:00:00Z"})";
    const QString mayBeCreated = QStringLiteral(
        "The key may have been created. Check the keys listed here before creating another.");
    const QString mayBeRotated
        = QStringLiteral("The key may have been rotated, and its old secret may no longer work. "
                         "Rotate it again to see a new secret.");
    struct Case {
        const char *name;
        bool rotation;
        bool found;
        QString said;
    };
    for (const Case &c : {
             Case{"a new key, not listed", false, false, mayBeCreated},
             Case{"a new key, listed", false, true,
                 "The key was created, but its secret could not be shown: it starts with "
                 "\u201Ctk_43\u201D. Rotate it to get a secret, or revoke it."},
             Case{"a rotation, the old prefix listed", true, false, mayBeRotated},
             Case{"a rotation, a new prefix listed", true, true,
                 "The key was rotated, but its new secret could not be shown: the key live now "
                 "starts with \u201Ctk_7q\u201D. Rotate it again to see a new secret."},
         }) {
        SCOPED_TRACE(c.name);
        serve(keysPath, "[" + older + "]");
        test::ImpatientSettings impatient(*session, network);
        page = show(new ApiKeysPage(SettingsEnvironment{
            *session, router, impatient.stores, SettingsParts{}, QStringLiteral("API keys")}));
        ASSERT_TRUE(test::waitUntil([&] { return page->page() != nullptr; }));
        const QString path = c.rotation ? rotatePath : keysPath;
        QAbstractButton *press = nullptr;
        QWidget *where = page;
        if (c.rotation) {
            press = child<QAbstractButton>(child(page, "key-41"), "rotate");
        } else {
            ASSERT_TRUE(click(child<QAbstractButton>(page, "createKey")));
            ASSERT_TRUE(test::waitUntil([&] { return page->sheet()->isVisible(); }));
            type(page->sheet()->label()->lineEdit(), QStringLiteral("CI"));
            press = page->sheet()->createButton();
            where = page->sheet();
        }
        // What the read after the write lists; a new key is told from the keys read right before.
        serve(keysPath,
            "["
                + (!c.found          ? older
                        : c.rotation ? rotated
                                     : older + "," + minted)
                + "]");
        if (!c.rotation)
            service.enqueueFor(keysPath, Reply::data("[" + older + "]"));
        service.hold("POST", path);
        const qsizetype posts = to("POST", path).size();
        ASSERT_TRUE(click(press));
        ASSERT_TRUE(test::waitUntil([&] { return to("POST", path).size() == posts + 1; }));
        service.hold("GET", keysPath);
        const qsizetype reads = to("GET", keysPath).size();
        ASSERT_TRUE(test::waitUntil([&] { return to("GET", keysPath).size() == reads + 1; }));
        // The read after the deadline is held: the words stand, and nothing is offered again.
        EXPECT_EQ(shownFailures(where), QStringList{c.rotation ? mayBeRotated : mayBeCreated});
        EXPECT_TRUE(page->state()->isBusy());
        EXPECT_FALSE(click(press));
        service.releaseHeld();
        ASSERT_TRUE(idle(page->state()));
        ASSERT_TRUE(test::waitUntil([&] { return lineSaying(page, c.said) != nullptr; }));
        if (!c.found) {
            // The rows were built again from the read.
            QAbstractButton *again = c.rotation
                ? child<QAbstractButton>(child(page, "key-41"), "rotate")
                : page->sheet()->createButton();
            ASSERT_NE(again, nullptr);
            EXPECT_TRUE(again->isEnabled());
            if (!c.rotation) {
                EXPECT_EQ(shownFailures(page->sheet()), QStringList{c.said});
            }
        }
        EXPECT_EQ(to("POST", path).size(), posts + 1);
        delete page.data();
        // Nothing of this client's is on its way when it goes.
        ASSERT_TRUE(requestsSettled());
    }
}

// A key minted with its answer cut short, or answered by a gateway after the service minted it:
// its secret is lost, and the keys are read again. Create does nothing while they are on their
// way. Found, the sheet closes, the new key's row offers Rotate and Revoke, and the page says what
// the read found; a read that fails too, or lists no new key, says beside Create that the key may
// have been created, and Create is offered again only with those words. One key was minted.
TEST_F(ApiKeysPageTest, AKeyMintedUnseenIsListedAndNeverMintedTwice)
{
    struct Case {
        const char *name;
        int gateway; // 0: a 200 cut short
        enum { found, unlisted, readFails } read;
    };
    test::KeyboardClock clock;
    const QString maybe = QStringLiteral(
        "The key may have been created. Check the keys listed here before creating another.");
    for (const Case &c :
        {Case{"a 200 cut short", 0, Case::found}, Case{"a gateway's 502", 502, Case::found},
            Case{"a 200 cut short, and the read fails", 0, Case::readFails},
            Case{"a gateway's 504, and the read fails", 504, Case::readFails},
            Case{"a gateway's 502, and no new key listed", 502, Case::unlisted}}) {
        SCOPED_TRACE(c.name);
        const QByteArray older = R"({"id":41,"label":"Order sync","keyPrefix":"tk_9x","scopes":[],
            "status":"active","createdAt":"2026-01-01T10:00:00Z"})";
        serve(keysPath, "[" + older + "]");
        const qsizetype posts = to("POST", keysPath).size();
        // Each case on fresh stores of its own: a key left in doubt by the case before would be
        // looked for first.
        WorkspaceEvents events;
        SettingsStores fresh(session->client(), events);
        page = show(new ApiKeysPage(SettingsEnvironment{
            *session, router, fresh, SettingsParts{}, QStringLiteral("API keys")}));
        ASSERT_TRUE(test::waitUntil([&] { return page->page() != nullptr; }));
        ASSERT_TRUE(click(child<QAbstractButton>(page, "createKey")));
        ApiKeySheet *sheet = page->sheet();
        ASSERT_TRUE(test::waitUntil([&] { return sheet->isVisible(); }));
        type(sheet->label()->lineEdit(), QStringLiteral("CI"));
        answer("POST", keysPath, R"({"id":43,"plaintextKey":"tk_new_secret_1"})");
        service.loseAnswer("POST", keysPath, c.gateway);
        // The service lists the key it minted, a little late; or cannot list any, or lists only
        // the older one.
        const QByteArray minted = R"({"id":43,"label":"CI","keyPrefix":"tk_43",
            "scopes":["tickets:read"],"status":"active","createdAt":"2026-02-01T10:00:00Z"})";
        service.route("GET", keysPath,
            c.read == Case::readFails
                ? Reply::error(500, "boom", "Server trouble").after(150)
                : Reply::data(
                    "[" + older + (c.read == Case::found ? "," + minted : QByteArray()) + "]")
                      .after(150));
        // Read right before the write: the keys as they were.
        service.enqueueFor(keysPath, Reply::data("[" + older + "]"));
        const qsizetype reads = to("GET", keysPath).size();
        ASSERT_TRUE(click(sheet->createButton()));
        ASSERT_TRUE(test::waitUntil([&] { return to("GET", keysPath).size() > reads; }));
        EXPECT_FALSE(click(sheet->createButton()));
        ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
        EXPECT_TRUE(page->state()->error()->isOutcomeUnknown());
        ASSERT_TRUE(idle(page->state()));
        if (c.read == Case::found) {
            ASSERT_TRUE(test::waitUntil([&] { return child(page, "key-43") != nullptr; }));
            EXPECT_FALSE(sheet->isVisible());
            EXPECT_FALSE(click(sheet->createButton()));
            EXPECT_NE(child<QAbstractButton>(child(page, "key-43"), "rotate"), nullptr);
            EXPECT_NE(child<QAbstractButton>(child(page, "key-43"), "revoke"), nullptr);
            const QStringList said = shownFailures(page);
            EXPECT_EQ(said,
                QStringList{
                    "The key was created, but its secret could not be shown: it starts with "
                    "\u201Ctk_43\u201D. Rotate it to get a secret, or revoke it."});
        } else {
            // Beside Create, in the sheet, where the person is looking; Create is offered again
            // with those words, the label as typed.
            EXPECT_TRUE(sheet->isVisible());
            const WriteError *beside = sheet->findChild<WriteError *>();
            ASSERT_NE(beside, nullptr);
            EXPECT_TRUE(beside->isVisible());
            EXPECT_EQ(beside->label()->text(), maybe);
            EXPECT_TRUE(sheet->createButton()->isEnabled());
            EXPECT_EQ(sheet->label()->text(), "CI");
            EXPECT_EQ(child(page, "key-43"), nullptr);
            EXPECT_TRUE(test::fitsWithoutCuts(*sheet, "api key sheet, may have been created"));
            if (c.read == Case::readFails)
                test::saveScreenshots(*sheet, "settings-api-keys-sheet-unknown");
        }
        EXPECT_EQ(page->reveal(), nullptr);
        EXPECT_EQ(to("POST", keysPath).size(), posts + 1);

        // Opened again, the sheet shows no failure of before (the page's line may): what is
        // said beside Create is of an attempt made from there. One that fails as the last did
        // (the same failure, which the state does not tell again) is told there again, in what
        // the read finds now: the key minted first is no new one.
        if (sheet->isVisible())
            sheet->reject();
        settle();
        ASSERT_TRUE(click(child<QAbstractButton>(page, "createKey")));
        ASSERT_TRUE(test::waitUntil([&] { return sheet->isVisible(); }));
        EXPECT_FALSE(sheet->findChild<WriteError *>()->isVisible());
        type(sheet->label()->lineEdit(), QStringLiteral("CI"));
        EXPECT_TRUE(sheet->createButton()->isEnabled());
        if (c.read == Case::found && !c.gateway)
            test::saveScreenshots(*sheet, "settings-api-keys-sheet-reopened");
        service.loseAnswer("POST", keysPath, c.gateway);
        // Create, offered again, takes a press once seen; a key left in doubt is looked for
        // first, and a look that fails sends nothing and says so, the press after it sends.
        clock.look();
        ASSERT_TRUE(click(sheet->createButton()));
        if (c.read != Case::found) {
            ASSERT_TRUE(idle(page->state()));
        }
        if (c.read == Case::readFails) {
            EXPECT_EQ(sheet->findChild<WriteError *>()->label()->text(),
                "Could not check whether the key was created: nothing was sent. Create it again "
                "to create it anyway.");
            EXPECT_EQ(to("POST", keysPath).size(), posts + 1);
            clock.look();
            ASSERT_TRUE(click(sheet->createButton()));
        }
        ASSERT_TRUE(test::waitUntil([&] { return to("POST", keysPath).size() == posts + 2; }));
        ASSERT_TRUE(idle(page->state()));
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(sheet->findChild<WriteError *>()->isVisible());
        EXPECT_EQ(sheet->findChild<WriteError *>()->label()->text(), maybe);
        delete page.data();
    }
}

// After a rotation or a creation left in doubt with the read after it failing, Rotate and Create
// are offered again beside words that say so: the rest of a double click (at 80 and 150 ms) and
// Return pressed twice, all before those words were in view half a second, send nothing more.
// A press once they were seen reads first; refused again, it sends nothing and says the check
// failed: those words are new, and the rest of that double click sends nothing either. Only a
// press once they were seen writes anyway.
TEST_F(ApiKeysPageTest, ControlsOfferedAgainTakeNoPressBeforeTheirWordsWereSeen)
{
    test::KeyboardClock clock;
    open();
    ASSERT_NO_FATAL_FAILURE(rotateLeftInDoubt());
    QAbstractButton *rotate = child<QAbstractButton>(child(page, "key-41"), "rotate");
    EXPECT_EQ(shownFailures(page),
        QStringList{"The key may have been rotated, and its old secret may no longer work. Rotate "
                    "it again to see a new secret."});
    const auto pressTwice = [&](QAbstractButton *button) {
        clock.advance(80);
        click(button);
        clock.advance(70);
        click(button);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Return);
        settle();
    };
    const auto checkFailsThenPressAgain = [&](const std::function<QAbstractButton *()> &button,
                                              const std::function<QString()> &words,
                                              const QString &path, const QString &checkFailed) {
        clock.look();
        ASSERT_TRUE(click(button()));
        ASSERT_TRUE(idle(page->state()));
        EXPECT_EQ(words(), checkFailed);
        EXPECT_EQ(to("POST", path).size(), 1);
        pressTwice(button());
        ASSERT_TRUE(idle(page->state()));
        EXPECT_EQ(to("POST", path).size(), 1);
        clock.look();
        ASSERT_TRUE(click(button()));
        ASSERT_TRUE(idle(page->state()));
        EXPECT_EQ(to("POST", path).size(), 2);
    };
    pressTwice(rotate);
    ASSERT_TRUE(idle(page->state()));
    EXPECT_EQ(to("POST", rotatePath).size(), 1);
    checkFailsThenPressAgain(
        [&] { return child<QAbstractButton>(child(page, "key-41"), "rotate"); },
        [&] { return shownFailures(page).value(0); }, rotatePath,
        "Could not check whether the key was rotated: nothing was sent. Rotate it again to rotate "
        "it anyway.");

    ApiKeySheet *sheet = sheetMintingUnseen();
    ASSERT_NE(sheet, nullptr);
    settle();
    clock.look();
    ASSERT_TRUE(click(sheet->createButton()));
    ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
    ASSERT_TRUE(idle(page->state()));
    EXPECT_EQ(sheet->findChild<WriteError *>()->label()->text(),
        "The key may have been created. Check the keys listed here before creating another.");
    pressTwice(sheet->createButton());
    ASSERT_TRUE(idle(page->state()));
    EXPECT_EQ(to("POST", keysPath).size(), 1);
    checkFailsThenPressAgain([&] { return sheet->createButton(); },
        [&] { return sheet->findChild<WriteError *>()->label()->text(); }, keysPath,
        "Could not check whether the key was created: nothing was sent. Create it again to create "
        "it anyway.");
}

// With a screen reader listening, its bridge holds each key back until the reader answered: a
// second Return pressed 100 ms after the new secret's sheet opened may reach it only once the
// sheet was in view long enough to read. It is judged at the moment it went down, so the secret
// stays; a Return pressed once the secret was in view long enough closes it.
TEST_F(ApiKeysPageTest, ASecondReturnAReaderSendsLateKeepsTheNewSecretShown)
{
    test::KeyboardClock clock;
    open();
    answer("POST", rotatePath, R"({"id":44,"plaintextKey":"tk_rotated_late"})");
    settle();
    clock.look();
    const qsizetype sent = to("POST", rotatePath).size();
    test::ReaderBridge reader(clock);
    const auto at = [&] { return static_cast<ulong>(3'000'000 + clock.now()); };
    const auto returnOn = [&](QWidget *target) {
        QApplication::setActiveWindow(target->window());
        test::KeyboardClock::press(target, Qt::Key_Return, Qt::NoModifier, at(), false);
        test::KeyboardClock::release(target, Qt::Key_Return, Qt::NoModifier, at() + 1);
    };
    QAbstractButton *rotate = child<QAbstractButton>(child(page, "key-41"), "rotate");
    rotate->setFocus();
    returnOn(rotate);
    reader.answer();
    ASSERT_TRUE(test::waitUntil([&] { return page->reveal() && page->reveal()->isVisible(); }));
    const QPointer<RevealSheet> reveal = page->reveal();
    clock.advance(100);
    returnOn(reveal->doneButton());
    clock.look();
    reader.answer();
    settle();
    ASSERT_FALSE(reveal.isNull());
    EXPECT_TRUE(reveal->isVisible());
    EXPECT_EQ(reveal->shownSecret(), "tk_rotated_late");

    returnOn(reveal->doneButton());
    reader.answer();
    ASSERT_TRUE(test::waitUntil([&] { return reveal.isNull() || !reveal->isVisible(); }));
    EXPECT_EQ(to("POST", rotatePath).size(), sent + 1);
    ASSERT_TRUE(idle(page->state()));
}

// Two writes that overlap keep each its own words and offer: a key revoked while another key's
// rotation is on its way, revoked or refused, leaves the rotation's doubt worded beside that key's
// Space on Rotate offered again after a rotation answered 502, a screen reader listening: its
// bridge sends the key's press and release late, and Space presses a button as it is let go. The
// release is judged as the press it ends, made once the words beside Rotate were seen: it rotates,
// as Return does.
TEST_F(ApiKeysPageTest, SpaceOnRotateOfferedAgainRotatesWithAReaderListening)
{
    test::KeyboardClock clock;
    open();
    rotateLeftInDoubt();
    settle();
    QAbstractButton *rotate = child<QAbstractButton>(child(page, "key-41"), "rotate");
    ASSERT_NE(rotate, nullptr);
    const qsizetype posts = to("POST", rotatePath).size();
    service.route("POST", rotatePath, Reply::data(R"({"plaintextKey":"tk_rotated_by_space"})"));
    // A read first finds the key as it was: the rotation is sent again.
    serve(keysPath, R"([{"id":41,"label":"Order sync","keyPrefix":"tk_9x","scopes":[],
        "status":"active","createdAt":"2026-01-01T10:00:00Z"}])");
    QApplication::setActiveWindow(rotate->window());
    rotate->setFocus(Qt::TabFocusReason);
    clock.look();
    ASSERT_TRUE(TLKeyboard::takesDecision(rotate));
    test::ReaderBridge bridge(clock);
    const auto at = [&] { return static_cast<ulong>(2'000'000 + clock.now()); };
    test::KeyboardClock::press(rotate, Qt::Key_Space, Qt::NoModifier, at(), false);
    clock.advance(90);
    test::KeyboardClock::release(rotate, Qt::Key_Space, Qt::NoModifier, at());
    bridge.answer();
    EXPECT_TRUE(test::waitUntil([&] { return to("POST", rotatePath).size() == posts + 1; }));
}

// Rotate, offered again (it takes a press once the words were seen), and a refusal says its own.
TEST_F(ApiKeysPageTest, ARevocationDuringARotationLeavesTheRotationItsWordsAndItsRotate)
{
    const QString doubt = "The key may have been rotated, and its old secret may no longer work. "
                          "Rotate it again to see a new secret.";
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the revocation refused" : "the revocation done");
        test::KeyboardClock clock;
        // Fresh stores each time: a rotation left in doubt before would be looked for first.
        WorkspaceEvents events;
        SettingsStores fresh(session->client(), events);
        page = show(new ApiKeysPage(SettingsEnvironment{
            *session, router, fresh, SettingsParts{}, QStringLiteral("API keys")}));
        ASSERT_TRUE(test::waitUntil([&] { return page->page() != nullptr; }));
        const qsizetype posts = to("POST", rotatePath).size();
        const qsizetype deletes = to("DELETE", keysPath + "/42").size();
        // Applied, its answer replaced by a gateway's, late: the revocation goes meanwhile.
        service.route(
            "POST", rotatePath, Reply::data(R"({"plaintextKey":"tk_7q_secret"})").after(800));
        service.loseAnswer("POST", rotatePath, 502);
        service.route("DELETE", keysPath + "/42",
            refused ? Reply::error(422, "refused", "The key is in use") : Reply::data("{}"));
        ASSERT_TRUE(click(child<QAbstractButton>(child(page, "key-41"), "rotate")));
        ASSERT_TRUE(test::waitUntil([&] { return to("POST", rotatePath).size() == posts + 1; }));
        ASSERT_TRUE(click(child<QAbstractButton>(child(page, "key-42"), "revoke")));
        ASSERT_TRUE(waitForRequest("DELETE", keysPath + "/42", int(deletes) + 1));
        ASSERT_TRUE(test::waitUntil([&] { return !page->isMinting(); }));
        ASSERT_TRUE(idle(page->state()));
        settle();
        QStringList said = shownFailures(page);
        said.sort();
        const QStringList expected = refused
            ? QStringList{QStringLiteral("The key is in use"), doubt}
            : QStringList{doubt};
        EXPECT_EQ(said, expected);
        QWidget *row = child(page, "key-41");
        ASSERT_NE(row, nullptr);
        // Beside the key, under its name.
        EXPECT_TRUE(row->isAncestorOf(lineSaying(page, doubt)));
        QAbstractButton *rotate = child<QAbstractButton>(row, "rotate");
        EXPECT_FALSE(TLKeyboard::takesDecision(rotate));
        clock.look();
        EXPECT_TRUE(TLKeyboard::takesDecision(rotate));
        EXPECT_EQ(to("POST", rotatePath).size(), posts + 1);
        delete page.data();
    }
}

// Each attempt's words stay until that control's next attempt: a creation left in doubt, a key's
// rotation left in doubt and another key's revocation refused, one after the other in either order,
// each keeps its words on the page when the other ends.
TEST_F(ApiKeysPageTest, EachWriteKeepsItsWordsWhenAnotherControlFails)
{
    const QString created = QStringLiteral(
        "The key may have been created. Check the keys listed here before creating another.");
    const QString rotated
        = QStringLiteral("The key may have been rotated, and its old secret may no longer work. "
                         "Rotate it again to see a new secret.");
    const QString refused = QStringLiteral("The key is in use");
    const QByteArray listed = R"([
        {"id":41,"label":"Order sync","keyPrefix":"tk_9x","scopes":[],"status":"active",
         "createdAt":"2026-01-01T10:00:00Z"},
        {"id":42,"label":"Changelog bot","keyPrefix":"tk_4m","scopes":[],"status":"active",
         "createdAt":"2026-01-01T10:00:00Z"}])";
    enum class Write { create, rotate, revoke };
    const auto attempt = [&](Write write) {
        switch (write) {
        case Write::create: {
            ApiKeySheet *sheet = sheetMintingUnseen();
            ASSERT_NE(sheet, nullptr);
            ASSERT_TRUE(click(sheet->createButton()));
            ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
            ASSERT_TRUE(idle(page->state()));
            ASSERT_EQ(shownFailures(sheet), QStringList{created});
            sheet->reject();
            ASSERT_TRUE(test::waitUntil([&] { return !sheet->isVisible(); }));
            return;
        }
        case Write::rotate:
            answer("POST", rotatePath, R"({"plaintextKey":"tk_7q_secret"})");
            service.loseAnswer("POST", rotatePath, 502);
            ASSERT_TRUE(click(child<QAbstractButton>(child(page, "key-41"), "rotate")));
            break;
        case Write::revoke:
            service.route(
                "DELETE", keysPath + "/42", Reply::error(422, "refused", refused.toUtf8()));
            ASSERT_TRUE(click(child<QAbstractButton>(child(page, "key-42"), "revoke")));
            break;
        }
        ASSERT_TRUE(test::waitUntil([&] { return page->state()->isBusy(); }));
        ASSERT_TRUE(idle(page->state()));
    };
    const auto words = [&](Write write) {
        return write == Write::create ? created : write == Write::rotate ? rotated : refused;
    };
    struct Case {
        const char *name;
        Write first;
        Write then;
    };
    for (const Case &c : {
             Case{"a creation, then a rotation", Write::create, Write::rotate},
             Case{"a rotation, then a creation", Write::rotate, Write::create},
             Case{"a creation, then a revocation", Write::create, Write::revoke},
             Case{"a revocation, then a creation", Write::revoke, Write::create},
             Case{"a rotation, then a revocation", Write::rotate, Write::revoke},
             Case{"a revocation, then a rotation", Write::revoke, Write::rotate},
         }) {
        SCOPED_TRACE(c.name);
        serve(keysPath, listed);
        // Fresh stores each time: a write left in doubt before would be looked for first.
        WorkspaceEvents events;
        SettingsStores fresh(session->client(), events);
        page = show(new ApiKeysPage(SettingsEnvironment{
            *session, router, fresh, SettingsParts{}, QStringLiteral("API keys")}));
        ASSERT_TRUE(test::waitUntil([&] { return page->page() != nullptr; }));
        // Every read after a write refused: nothing concludes, and the rows stay as they are.
        service.route("GET", keysPath, Reply::error(500, "boom", "Server trouble"));
        ASSERT_NO_FATAL_FAILURE(attempt(c.first));
        ASSERT_EQ(shownFailures(page), QStringList{words(c.first)});
        ASSERT_NO_FATAL_FAILURE(attempt(c.then));
        settle();
        // The page's line tells the writes it holds each on a line of its own.
        QStringList said = shownFailures(page).join(u'\n').split(u'\n');
        said.sort();
        QStringList expected{words(c.first), words(c.then)};
        expected.sort();
        EXPECT_EQ(said, expected);
        delete page.data();
    }
}

// With many keys, a rotation left in doubt is worded beside its key, brought into view with its
// Rotate (not at the foot of the list, below the window) wherever the key stands, and Rotate takes
// the next press once the words were in view half a second, pressed where it stands: the first key
// and the last of 30, the read after the rotation refused or answered (the list then built anew),
// at the standard text in the default window and at the largest in a short one. Each of its words
// is heard once.
TEST_F(ApiKeysPageTest, ManyKeysBringARotationsWordsIntoView)
{
    const test::TempHome standard; // the text size set here is this test's only
    struct Case {
        const char *name;
        bool last;
        TextSize::Case text;
        QSize room;
        bool readRefused;
        bool byKeys; // pressed with Space where the keys are, else clicked
        // The keys landed on the page's first control while the rotation ran, as the window
        // lands them when the button they were on is disabled under them: the words, not where
        // the keys are, come into view.
        bool keysAtTop = false;
    };
    for (const Case &c : {
             Case{"the first key", false, TextSize::Case::standard, TLLayout::windowDefaultSize,
                 true, false},
             Case{"the last key, the read refused", true, TextSize::Case::huge, QSize(1152, 670),
                 true, true},
             Case{"the last key, the list read again", true, TextSize::Case::huge, QSize(1152, 670),
                 false, false},
             Case{"the last key by its keys, the list read again", true, TextSize::Case::huge,
                 QSize(1152, 670), false, true},
             Case{"the last key at a large text, the list read again", true, TextSize::Case::large,
                 QSize(1152, 670), false, true},
             Case{"the last key clicked, the keys on the page's first control", true,
                 TextSize::Case::huge, QSize(1152, 670), false, false, true},
         }) {
        SCOPED_TRACE(c.name);
        test::KeyboardClock clock;
        TextSize::defaults().setText(
            QLatin1String(TextSize::defaultsKey), TextSize(c.text).rawValue());
        QStringList listed;
        for (int i = 0; i < 30; ++i)
            listed.append(QStringLiteral(R"({"id":%1,"label":"Key %1","keyPrefix":"tk_%1",)"
                                         R"("scopes":["tickets:read"],"status":"active",)"
                                         R"("createdAt":"2026-01-01T10:00:00Z"})")
                              .arg(100 + i));
        const QByteArray keys = "[" + listed.join(',').toUtf8() + "]";
        serve(keysPath, keys);
        // Fresh stores each time: a rotation left in doubt before would be looked for first.
        settings.reset();
        router.setSettingsPage(SettingsPage::apiKeys);
        SettingsDetailHost *host = showSettings(c.room);
        ASSERT_TRUE(test::waitUntil([&] { return child(host, "key-129") != nullptr; }));
        settle();
        const QByteArray name = c.last ? "key-129" : "key-100";
        const QString path = keysPath + "/" + QString::fromLatin1(name.mid(4));
        const qsizetype posts = to("POST", path).size();
        answer("POST", path, R"({"plaintextKey":"tk_new_secret"})");
        service.loseAnswer("POST", path, 502);
        // Read again, the list shows the key rotated: its words name its new start.
        QByteArray rotated = keys;
        rotated.replace("\"tk_" + name.mid(4) + "\"", "\"tk_new\"");
        service.route("GET", keysPath,
            c.readRefused ? Reply::error(500, "boom", "Server trouble") : Reply::data(rotated));
        test::AccessibleEventLog heard;
        QAbstractButton *pressed = child<QAbstractButton>(child(host, name.constData()), "rotate");
        if (c.byKeys) {
            // Scrolled to, and the keys on it, as a person reaching it by Tab.
            for (QScrollArea *area : host->findChildren<QScrollArea *>())
                area->ensureWidgetVisible(pressed);
            QApplication::setActiveWindow(window.get());
            pressed->setFocus(Qt::TabFocusReason);
            settle();
            clock.look();
            QTest::keyClick(pressed, Qt::Key_Space);
        } else {
            if (c.keysAtTop)
                service.hold("GET", keysPath);
            ASSERT_TRUE(click(pressed));
        }
        ASSERT_TRUE(test::waitUntil([&] { return to("POST", path).size() == posts + 1; }));
        if (c.keysAtTop) {
            ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
            QApplication::setActiveWindow(window.get());
            child(host, "apiReference")->setFocus(Qt::OtherFocusReason);
            service.releaseHeld();
        }
        auto *shown = host->findChild<ApiKeysPage *>();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return shown->state()->error().has_value(); }));
        ASSERT_TRUE(idle(shown->state()));
        QWidget *row = child(host, name.constData());
        ASSERT_NE(row, nullptr);
        const QPointer<QAbstractButton> rotate = child<QAbstractButton>(row, "rotate");
        const WriteError *words = child<WriteError>(row, "keyFailure");
        ASSERT_NE(words, nullptr);
        EXPECT_TRUE(test::waitUntil([&] { return words->isVisible(); }));
        // Heard once, though the row was built anew around them as the list was read again (said
        // in a burst of events, once it is quiet).
        EXPECT_TRUE(
            test::waitUntil([&] { return heard.spoken().count(words->label()->text()) > 0; }));
        EXPECT_EQ(heard.spoken().count(words->label()->text()), 1)
            << heard.spoken().join(" | ").toStdString();
        EXPECT_EQ(heard.spoken().removeDuplicates(), 0) << heard.spoken().join(" | ").toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return inView(words) && inView(rotate); }))
            << words->label()->text().toStdString();
        EXPECT_FALSE(TLKeyboard::takesDecision(rotate));
        clock.look();
        settle();
        EXPECT_TRUE(inView(words) && inView(rotate));
        EXPECT_TRUE(TLKeyboard::takesDecision(rotate));
        // Pressed where it stands, as a person presses what they see; a read first shows the
        // key as it was.
        serve(keysPath, keys);
        if (c.byKeys && rotate->hasFocus())
            QTest::keyClick(rotate, Qt::Key_Space);
        else
            QTest::mouseClick(rotate, Qt::LeftButton);
        EXPECT_TRUE(test::waitUntil([&] { return to("POST", path).size() == posts + 2; }));
        ASSERT_TRUE(idle(shown->state()));
        window.reset();
    }
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

// The new-key sheet opened after a rotation left in doubt shows none of that rotation's words, and
// its Create is not offered again by them: it waits only for what the person does in it.
TEST_F(ApiKeysPageTest, TheNewKeySheetShowsOnlyItsOwnAttempts)
{
    test::KeyboardClock clock;
    open();
    ASSERT_NO_FATAL_FAILURE(rotateLeftInDoubt());

    ApiKeySheet *sheet = sheetMintingUnseen();
    ASSERT_NE(sheet, nullptr);
    settle();
    EXPECT_EQ(shownFailures(sheet), QStringList());
    clock.look();
    ASSERT_TRUE(click(sheet->createButton()));
    ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
    ASSERT_TRUE(idle(page->state()));
    EXPECT_EQ(shownFailures(sheet),
        QStringList{
            "The key may have been created. Check the keys listed here before creating another."});
    EXPECT_EQ(to("POST", keysPath).size(), 1);
}

// A new key's Create answered 502, the read after it refused: its words show in the sheet, where
// the person is, and on the page under it, and are heard once.
TEST_F(ApiKeysPageTest, ACreationInDoubtIsHeardOnce)
{
    const QString doubt = QStringLiteral(
        "The key may have been created. Check the keys listed here before creating another.");
    open();
    ApiKeySheet *sheet = sheetMintingUnseen();
    ASSERT_NE(sheet, nullptr);
    service.route("GET", keysPath, Reply::error(500, "boom", "Server trouble"));
    test::AccessibleEventLog heard;
    ASSERT_TRUE(click(sheet->createButton()));
    ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
    ASSERT_TRUE(idle(page->state()));
    EXPECT_EQ(shownFailures(sheet), QStringList{doubt});
    EXPECT_NE(lineSaying(page, doubt), nullptr);
    EXPECT_EQ(heard.spoken().count(doubt), 1) << heard.spoken().join(" | ").toStdString();
}

// A key answered 2xx without its secret was created all the same: the sheet closes and the page
// says so as for an answer it could not read, naming the key by its prefix.
TEST_F(ApiKeysPageTest, AKeyAnsweredWithoutItsSecretIsSaidToBeMadeButNotShown)
{
    open();
    ASSERT_TRUE(click(child<QAbstractButton>(page, "createKey")));
    ApiKeySheet *sheet = page->sheet();
    ASSERT_TRUE(test::waitUntil([&] { return sheet->isVisible(); }));
    type(sheet->label()->lineEdit(), QStringLiteral("CI"));
    answer("POST", keysPath, R"({"id":43})");
    serve(keysPath, R"([{"id":43,"label":"CI","keyPrefix":"tk_43","scopes":[],"status":"active",
        "createdAt":"2026-02-01T10:00:00Z"}])");
    ASSERT_TRUE(click(sheet->createButton()));
    ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
    ASSERT_TRUE(idle(page->state()));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(page->reveal(), nullptr);
    EXPECT_EQ(shownFailures(page),
        QStringList{"The key was created, but its secret could not be shown: it starts with "
                    "\u201Ctk_43\u201D. Rotate it to get a secret, or revoke it."});
    EXPECT_EQ(to("POST", keysPath).size(), 1);
}

TEST_F(ApiKeysPageTest, Screenshots)
{
    open();
    EXPECT_TRUE(test::fitsWithoutCuts(*window, "api keys"));
    EXPECT_EQ(test::saveScreenshots(*window, "settings-api-keys").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());
}

} // namespace agents_page_test
} // namespace tolvane
