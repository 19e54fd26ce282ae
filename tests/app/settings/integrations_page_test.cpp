// The integrations and NFT collections pages against the fake service.

#include "app/design/confirm_dialog.h"
#include "app/design/form_field.h"
#include "app/design/segmented.h"
#include "app/design/write_error.h"
#include "app/settings/collections_page.h"
#include "app/settings/integrations_page.h"
#include "tests/app/settings/admin_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/wait.h"

#include <QtWidgets/QComboBox>

namespace tolvane {
namespace integrations_page_test {

// Drives the integrations and NFT collections pages through their own widgets against a fake
// service, checking what they show and which requests they send. A test serves its JSON first,
// because a page reads it on opening, then opens the page, acts on its controls and waits for the
// request or for the page's state to settle. A finished write makes the page read again and
// rebuild its contents, so widgets found before it have to be looked up anew. The two fixtures
// share the paths below and the signed-in admin of their base.
const QString integrationsPath = QStringLiteral("/api/v1/app/integrations");
const QString slackPath = QStringLiteral("/api/v1/app/integrations/slack");
const QString discordPath = QStringLiteral("/api/v1/app/integrations/discord");
const QString hubspotPath = QStringLiteral("/api/v1/app/integrations/hubspot");
const QString webflowPath = QStringLiteral("/api/v1/app/integrations/webflow");
const QString collectionsPath = QStringLiteral("/api/v1/app/collections");
const QString channelsPath = QStringLiteral("/api/v1/app/collections/discord-channels");

// Discord is connected on a plan that does not allow it, which is the paused case. HubSpot carries
// nothing but its flag. The second site's name contains markup, so the page has to cope with tags
// in a name.
const QByteArray overview = R"({
    "slack":{"connected":true,"planAllowed":true,"teamName":"Acme","defaultChannelId":"C1"},
    "discord":{"connected":true,"planAllowed":false},
    "hubspot":{"connected":true},
    "webflow":{"configured":true,"connected":true,"stale":false,"authorizedEmail":"ops@a.test",
        "installedSites":[{"siteId":"s1","name":"Shop"},{"siteId":"s2","name":"<b>Blog</b>"}]}})";

// Tests start with an admin signed in; the member test swaps the role before it opens the page.
class IntegrationsPageTest : public test::AdminFixture {
protected:
    // The base has to be set up before a route can be added. Slack lists support ahead of general,
    // so the saved default C1 is not the first channel and its place in the picker has to come
    // from its id. Discord's channel read fails in each test here.
    void SetUp() override
    {
        AdminFixture::SetUp();
        serve(slackPath, R"([{"id":"C2","name":"support"},{"id":"C1","name":"general"}])");
        service.route("GET", discordPath, Reply::error(500, "down", "Discord is down"));
    }

    // Waits until the overview has been read and the cards are built, since before that a lookup
    // of a card finds nothing. It uses EXPECT because a gtest ASSERT cannot be used in a function
    // that returns a value.
    IntegrationsPage *open()
    {
        page = show(new IntegrationsPage(environment(QStringLiteral("Integrations"))));
        EXPECT_TRUE(test::waitUntil([&] { return page->page() != nullptr; }));
        return page;
    }
    QWidget *card(const char *name) const { return child(page, name); }
    // Gives "-" when the card has no status row at all, which keeps that apart from a row that
    // says "Not connected".
    QString status(const char *cardName) const
    {
        auto *value = child<SettingsValue>(card(cardName), "status");
        return value ? value->valueLabel()->text() : QStringLiteral("-");
    }

    // Turns null by itself if the page is destroyed, so no test is left with a dangling pointer.
    QPointer<IntegrationsPage> page;
};

TEST_F(IntegrationsPageTest, AnAdminPicksChannelsAndDisconnects)
{
    serve(integrationsPath, overview);
    open();
    auto *picker = child<QComboBox>(card("slackCard"), "defaultChannel");
    ASSERT_NE(picker, nullptr);
    // "Choose" and the two served channels make 3. Waiting for the replies as well gives Discord's
    // failed read time to arrive before its picker is checked.
    ASSERT_TRUE(test::waitUntil([&] { return picker->count() == 3 && repliesRead(); }));
    EXPECT_EQ(picker->currentText(), "#general");
    EXPECT_EQ(child(card("slackCard"), "disconnect"), nullptr);
    // Discord's channels could not be read: only "Choose"; paused but usable.
    auto *discordPicker = child<QComboBox>(card("discordCard"), "defaultChannel");
    EXPECT_EQ(discordPicker->count(), 1);
    EXPECT_NE(child(card("discordCard"), "paused"), nullptr);
    EXPECT_TRUE(child<QAbstractButton>(card("discordCard"), "disconnect")->isEnabled());

    // QComboBox sends activated only when the user chooses, so the test emits it itself. Index 1
    // is support, the first channel served after "Choose", and so C2 is expected in the body.
    emit picker->activated(1);
    ASSERT_TRUE(waitForRequest("PATCH", slackPath));
    EXPECT_EQ(bodyOf("PATCH", slackPath), R"({"channelId":"C2"})");
    ASSERT_TRUE(idle(page->state())); // the reload builds the cards again
    discordPicker = child<QComboBox>(card("discordCard"), "defaultChannel");
    // "Choose" is sent as an empty id, with the key still in the body.
    emit discordPicker->activated(0);
    ASSERT_TRUE(waitForRequest("PATCH", discordPath));
    EXPECT_EQ(bodyOf("PATCH", discordPath), R"({"channelId":""})");
    ASSERT_TRUE(click(child<QAbstractButton>(card("discordCard"), "disconnect")));
    ASSERT_TRUE(waitForRequest("DELETE", discordPath));
    EXPECT_EQ(bodyOf("DELETE", discordPath), "none");
    ASSERT_TRUE(idle(page->state()));
    ASSERT_TRUE(click(child<QAbstractButton>(card("hubspotCard"), "disconnect")));
    ASSERT_TRUE(waitForRequest("DELETE", hubspotPath));
    ASSERT_TRUE(idle(page->state()));
    // Started just before the click, so the announcement looked for can only come from removing
    // the widget or from something after it.
    test::AccessibleEventLog events;
    ASSERT_TRUE(click(child<QAbstractButton>(child(page, "site-s1"), "removeWidget")));
    ASSERT_TRUE(waitForRequest("DELETE", webflowPath));
    // Removing one site and disconnecting Webflow are both a DELETE on the same path. Only the
    // body tells them apart: a site id here, none when the whole service is disconnected.
    EXPECT_EQ(bodyOf("DELETE", webflowPath), R"({"siteId":"s1"})");
    ASSERT_TRUE(idle(page->state()));
    EXPECT_TRUE(
        events.spoken().contains(QStringLiteral("Removed the widget from \u201CShop\u201D")))
        << events.spoken().join(", ").toStdString();
    ASSERT_TRUE(click(child<QAbstractButton>(card("webflowCard"), "disconnectWebflow")));
    // Waits for the second DELETE on this path, because the first, from removing the site, would
    // satisfy a plain wait at once.
    ASSERT_TRUE(waitForRequest("DELETE", webflowPath, 2));
    EXPECT_EQ(bodyOf("DELETE", webflowPath), "none");
    ASSERT_TRUE(idle(page->state()));
    EXPECT_EQ(child(card("webflowCard"), "adminNote"), nullptr);

    picker = child<QComboBox>(card("slackCard"), "defaultChannel");
    EXPECT_EQ(picker->count(), 3); // the channels read once survive the reloads
    // The refusal has to be set up before the pick. It reaches the page as its state's error and
    // is shown in the card's own error line, while the overview still names C1 as the default.
    refuseNext(slackPath, "Slack refused the channel");
    emit picker->activated(2);
    ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
    EXPECT_EQ(
        page->findChildren<WriteError *>().last()->label()->text(), "Slack refused the channel");
    EXPECT_EQ(picker->currentText(), "#general"); // the loaded channel again
    EXPECT_TRUE(test::saveScreenshots(*window, "settings-integrations-admin").size() == 2);
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());
}

TEST_F(IntegrationsPageTest, AMemberSeesWebflowWithoutItsButtons)
{
    // The reply with the role changed has to be queued before refreshMe() asks for it. If the text
    // to replace were no longer in the fake member, the role would stay admin, and the ASSERT
    // below stops the test there instead of letting it check the wrong page.
    service.enqueueFor("/api/v1/me",
        Reply::data(
            QByteArray(test::fakeMember).replace(R"("role":"admin")", R"("role":"agent")")));
    test::await(session->refreshMe());
    ASSERT_FALSE(session->isAdmin());
    serve(integrationsPath, overview);
    open();
    // A member still sees the installed sites. What goes away is the buttons, and a note about
    // admins takes their place.
    EXPECT_NE(child(page, "site-s1"), nullptr);
    EXPECT_EQ(child(page, "removeWidget"), nullptr);
    EXPECT_EQ(child(page, "disconnectWebflow"), nullptr);
    EXPECT_NE(child(card("webflowCard"), "adminNote"), nullptr);
    EXPECT_TRUE(test::fitsWithoutCuts(*window, "integrations member"));
    EXPECT_EQ(test::saveScreenshots(*window, "settings-integrations-member").size(), 2);
}

TEST_F(IntegrationsPageTest, MalformedValuesShowAsNotConnected)
{
    // Each service is malformed in its own way: a number for Slack's flag, nothing at all for
    // Discord, text for HubSpot's flag and a site without a name for Webflow. None of them may
    // pass for connected, and none may keep the page from opening.
    serve(integrationsPath, R"({"slack":{"connected":1,"planAllowed":true},"discord":{},
        "hubspot":{"connected":"true"},"webflow":{"configured":true,"connected":true,
        "stale":false,"installedSites":[{"siteId":"s1"}]}})");
    open();
    EXPECT_EQ(status("slackCard"), "Not connected");
    EXPECT_EQ(status("discordCard"), "Not connected");
    EXPECT_EQ(status("hubspotCard"), "Not connected");
    EXPECT_EQ(child(card("hubspotCard"), "disconnect"), nullptr);
    EXPECT_EQ(status("webflowCard"), "-");       // the title alone
    EXPECT_TRUE(to("GET", slackPath).isEmpty()); // no picker, no channel read
}

// Opens the collections page on a list the test chooses, and can change that list while the page
// is up.
class CollectionsPageTest : public test::AdminFixture {
protected:
    // Sets what later reads of the collections return, so calling it in the middle of a test
    // changes the next reload and not the page already shown. Both lists are raw JSON and must not
    // contain a percent sign followed by a digit, because the later arg() calls scan the inserted
    // text too.
    void serveCollections(bool manage, int limit, const char *collections, const char *channels)
    {
        serve(collectionsPath,
            QStringLiteral(
                R"({"collections":%1,"discordAskChannels":%2,"limit":%3,"canManage":%4})")
                .arg(QString::fromLatin1(collections), QString::fromLatin1(channels))
                .arg(limit)
                .arg(manage ? "true" : "false")
                .toUtf8());
    }
    // Waits for the first read to be decoded; rows, buttons and the channel editor depend on it.
    CollectionsPage *open()
    {
        page = show(new CollectionsPage(environment()));
        EXPECT_TRUE(test::waitUntil([&] { return page->view().has_value(); }));
        return page;
    }

    // One test deletes the page and opens another in a loop, and this turns null in between.
    QPointer<CollectionsPage> page;
};

// The first collection has its optional parts filled in. The second has only a chain and an
// address, which brings out the fallback name, and its chain's space shows up in the row's object
// name and has to be encoded in a query.
const char *twoCollections = R"([
    {"chain":"ethereum","address":"0x8a90cab2b38dba80c64b7734e58ee1db38b8992e","standard":"erc1155",
     "name":"Harbor Leaves","symbol":"LEAF","tokenIds":["1","2","3"]},
    {"chain":"arbitrum nova","address":"0x4c2f"}])";

TEST_F(CollectionsPageTest, ConnectingWithTheSheet)
{
    serveCollections(true, 5, twoCollections, R"([])");
    open();
    // A row is found by chain and address together, in the form "collection-chain:address".
    EXPECT_EQ(
        child<QLabel>(child(page, "collection-ethereum:0x8a90cab2b38dba80c64b7734e58ee1db38b8992e"),
            "collectionDetails")
            ->text(),
        "Ethereum \u00B7 ERC1155 \u00B7 3 token ids");
    EXPECT_EQ(
        child<QLabel>(child(page, "collection-arbitrum nova:0x4c2f"), "collectionName")->text(),
        "Unnamed collection");
    ASSERT_TRUE(click(child<QAbstractButton>(page, "connectCollection")));
    AddCollectionSheet *sheet = page->sheet();
    // The sheet is created by the click but may become visible later, so the visibility checks
    // have to wait for it.
    ASSERT_TRUE(test::waitUntil([&] { return sheet && sheet->isVisible(); }));
    EXPECT_FALSE(sheet->connectButton()->isEnabled());
    EXPECT_FALSE(sheet->tokenIds()->isVisible());
    ASSERT_TRUE(click(child<QAbstractButton>(sheet->standard(), "erc1155")));
    EXPECT_TRUE(sheet->tokenIds()->isVisible());
    // The tab and the space around the address are trimmed before sending, which is why the body
    // further down has plain 0xabc.
    sheet->address()->setText(QStringLiteral("\t0xabc "));
    // Splits into 1, 2, two and an Arabic-Indic three. The first two are sent as token ids, the
    // others are named in the line under the field and do not hold Connect back.
    sheet->tokenIds()->setText(QStringLiteral("1, 2 two \u0663"));
    EXPECT_TRUE(child<QLabel>(sheet, "tokenIdsLeftOut")->isVisible());
    EXPECT_EQ(
        child<QLabel>(sheet, "tokenIdsLeftOut")->text(), "Not token ids, left out: two, \u0663");
    // Lets pending layout work run first, so the fit check measures the sheet with the left-out
    // line in place.
    QCoreApplication::processEvents();
    EXPECT_TRUE(test::fitsWithoutCuts(*sheet, "collection sheet"));
    EXPECT_TRUE(test::saveScreenshots(*sheet, "settings-collections-sheet").size() == 2);
    EXPECT_EQ(test::accessibilityFindings(sheet), QStringList());

    // Only the next write is refused. The sheet has to stay open with the service's words and
    // Connect enabled, so that the second click can send the same input again.
    refuseNext(collectionsPath, "No collection at that address");
    ASSERT_TRUE(click(sheet->connectButton()));
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->errorText().isEmpty(); }));
    EXPECT_EQ(sheet->errorText(), "No collection at that address");
    EXPECT_TRUE(sheet->connectButton()->isEnabled());

    // Counted before the retry, so a larger number afterwards shows that the list was read again
    // once the collection was connected.
    const qsizetype loads = to("GET", collectionsPath).size();
    ASSERT_TRUE(click(sheet->connectButton()));
    ASSERT_TRUE(test::waitUntil([&] { return page->sheet() == nullptr; }));
    EXPECT_EQ(bodyOf("POST", collectionsPath),
        R"({"address":"0xabc","chain":"ethereum","standard":"erc1155","tokenIds":["1","2"]})");
    EXPECT_GT(to("GET", collectionsPath).size(), loads);

    // Solana: no standard, no token ids, "erc721" sent.
    ASSERT_TRUE(click(child<QAbstractButton>(page, "connectCollection")));
    sheet = page->sheet();
    ASSERT_TRUE(test::waitUntil([&] { return sheet && sheet->isVisible(); }));
    // Chosen on purpose before Solana: the choice is hidden with the standard's control, and the
    // request must still say erc721.
    ASSERT_TRUE(click(child<QAbstractButton>(sheet->standard(), "erc1155")));
    const int solana = sheet->chainPicker()->findData("solana");
    // Setting the index from code does not send activated, so the signal for a user's choice has
    // to be emitted as well.
    sheet->chainPicker()->setCurrentIndex(solana);
    emit sheet->chainPicker()->activated(solana);
    EXPECT_FALSE(sheet->standard()->isVisible());
    EXPECT_EQ(sheet->address()->edit()->placeholderText(), "Collection address");
    type(sheet->address()->edit(), QStringLiteral("So1ana"));
    ASSERT_TRUE(click(sheet->connectButton()));
    ASSERT_TRUE(test::waitUntil([&] { return page->sheet() == nullptr; }));
    // The tokenIds key is left out altogether here, not sent as an empty list.
    EXPECT_EQ(bodyOf("POST", collectionsPath),
        R"({"address":"So1ana","chain":"solana","standard":"erc721"})");
}

// Connect closes its sheet over a page read again under it, the button that opened it built anew:
// the keys land on that button, in view, never on the window's first control.
TEST_F(CollectionsPageTest, ConnectLandsTheKeysOnTheButtonThatOpenedItsSheet)
{
    serveCollections(true, 5, twoCollections, R"([])");
    open();
    // Keyboard focus is only really given in an active window, so without this the focus checks
    // could say nothing about the page.
    QApplication::setActiveWindow(page->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(page->window()));
    // Good only until the page is rebuilt. The end of the test looks the button up again instead
    // of comparing with this pointer.
    QAbstractButton *opener = child<QAbstractButton>(page, "connectCollection");
    opener->setFocus(Qt::TabFocusReason);
    opener->click();
    const QPointer<AddCollectionSheet> sheet = page->sheet();
    ASSERT_TRUE(test::waitUntil([&] { return sheet && sheet->isVisible(); }));
    sheet->address()->setText(QStringLiteral("0xnew"));
    // The list read after the connection holds it: the page is built again under the sheet.
    serveCollections(true, 5,
        R"([{"chain":"ethereum","address":"0xnew"},{"chain":"arbitrum nova","address":"0x4c2f"}])",
        R"([])");
    ASSERT_TRUE(click(sheet->connectButton()));
    ASSERT_TRUE(test::waitUntil([&] { return sheet.isNull(); }));
    // The new row proves that the rebuild has happened; checking focus earlier could pass on the
    // old button.
    ASSERT_TRUE(test::waitUntil([&] { return child(page, "collection-ethereum:0xnew"); }));
    // Kept outside the lambda so that a failed wait can name the control that had the focus
    // instead.
    QWidget *landed = nullptr;
    EXPECT_TRUE(test::waitUntil([&] {
        landed = page->window()->focusWidget();
        return landed && landed == child(page, "connectCollection");
    })) << "the keys are on "
        << (landed ? landed->objectName().toStdString() : std::string("nothing"));
    // The focus alone is not enough: the button must also be scrolled fully into view.
    EXPECT_TRUE(test::shownWhole(landed));
}

// Return held down in the sheet, straight from the keyboard or through a screen reader's bridge
// that sends each key on late: one collection connected, and once the sheet closed on it, the
// rest of the key presses nothing in the window behind it (where the focus went back to
// "Connect a collection").
TEST_F(CollectionsPageTest, AReturnHeldOnConnectConnectsOnceAndPressesNothingBehind)
{
    using Through = test::KeyboardClock::Through;
    serveCollections(true, 5, twoCollections, R"([])");
    open();
    // Counts presses on the buttons present before a sheet opens, so the sheet's own Connect is
    // not among them.
    int clicks = 0;
    for (QAbstractButton *button : page->window()->findChildren<QAbstractButton *>())
        QObject::connect(button, &QAbstractButton::clicked, page, [&clicks] { ++clicks; });
    int connected = 0;
    for (const Through through : {Through::keyboard, Through::reader}) {
        SCOPED_TRACE(through == Through::reader ? "a reader listening" : "the keyboard");
        test::KeyboardClock clock;
        QAbstractButton *opener = child<QAbstractButton>(page, "connectCollection");
        opener->setFocus(Qt::TabFocusReason);
        opener->click();
        const QPointer<AddCollectionSheet> sheet = page->sheet();
        ASSERT_TRUE(test::waitUntil([&] { return sheet && sheet->isVisible(); }));
        // Reset after the opener's own click, which would otherwise count as a press behind the
        // sheet.
        clicks = 0;
        // Gives each pass an address of its own, 0xheld1 and then 0xheld2, so the second does not
        // try to connect the first one's collection again.
        sheet->address()->setText(QStringLiteral("0xheld%1").arg(++connected));
        // The key is held in the address field and not on the Connect button, so the sheet itself
        // has to turn Return into Connect.
        QWidget *keys = sheet->address()->edit();
        keys->setFocus(Qt::TabFocusReason);
        const qsizetype posts = to("POST", collectionsPath).size();
        clock.look();
        // The callback waits until the write has ended, which is when the sheet is gone or no
        // longer busy. The null test comes first because a successful connection destroys the
        // sheet. A failed ASSERT in there leaves only the lambda, so the checks after the hold
        // still run.
        clock.hold(
            keys, Qt::Key_Return, Qt::NoModifier, 4000,
            [&] { ASSERT_TRUE(test::waitUntil([&] { return !sheet || !sheet->isBusy(); })); },
            through);
        EXPECT_TRUE(test::waitUntil([&] { return sheet.isNull(); })) << "the sheet stayed";
        // Key repeats must not send a second connection: exactly one POST is added to those
        // counted before the hold.
        EXPECT_EQ(to("POST", collectionsPath).size(), posts + 1);
        EXPECT_EQ(page->sheet(), nullptr) << "the sheet opened again";
        EXPECT_EQ(clicks, 0) << "a control behind the sheet was pressed";
    }
}

// A collection connected with its answer cut short, or answered by a gateway after the service
// connected it: the list is read again, Connect doing nothing meanwhile. A new collection at the
// address typed (the service writing it in its own case) is the one connected: the sheet closes
// and the page lists it. Not listed, or not read, the sheet says it may have been connected
// beside Connect, which it offers again only with those words. One collection was connected.
TEST_F(CollectionsPageTest, ACollectionConnectedUnseenIsFoundOrSaidToMaybeExist)
{
    // One way of losing the answer, paired with what the read after it brings. A gateway value
    // other than 0 is the HTTP status that replaces the service's answer.
    struct Case {
        const char *name;
        int gateway; // 0: a 200 cut short
        enum { found, unlisted, readFails } read;
    };
    // The list before the connection. The other one adds the new collection with its address in
    // lower case, while the test types 0xABC123, so the two have to be matched regardless of case.
    const char *one = R"([{"chain":"arbitrum nova","address":"0x4c2f"}])";
    const char *both = R"([{"chain":"arbitrum nova","address":"0x4c2f"},
        {"chain":"ethereum","address":"0xabc123","standard":"erc721","name":"Tea Leaves"}])";
    // Carried from one case to the next, so the order of the cases matters. The first two find
    // their collection and leave no doubt. The third leaves one, the fourth therefore looks first,
    // fails and sends nothing, and the fifth looks first, finds nothing new and sends. The doubt
    // outlives the page, which is deleted between cases.
    bool inDoubt = false;
    for (const Case &c :
        {Case{"a 200 cut short", 0, Case::found}, Case{"a gateway's 502", 502, Case::found},
            Case{"a 200 cut short, and the read fails", 0, Case::readFails},
            Case{"a gateway's 504, and the read fails", 504, Case::readFails},
            Case{"a gateway's 502, and nothing new listed", 502, Case::unlisted}}) {
        SCOPED_TRACE(c.name);
        // A connection left in doubt by the case before is looked for first: a look that fails
        // too sends nothing and says so.
        const bool checkFails = c.read == Case::readFails && inDoubt;
        // Taken before the next line replaces it with what this case leaves behind.
        const bool wasInDoubt = inDoubt;
        inDoubt = c.read != Case::found;
        serveCollections(true, 5, one, "[]");
        // Requests add up over the whole loop, so each case compares with its own starting count.
        const qsizetype posts = to("POST", collectionsPath).size();
        open();
        ASSERT_TRUE(click(child<QAbstractButton>(page, "connectCollection")));
        QPointer<AddCollectionSheet> sheet = page->sheet();
        ASSERT_TRUE(test::waitUntil([&] { return sheet && sheet->isVisible(); }));
        sheet->address()->setText(QStringLiteral("0xABC123"));
        // The service accepts the connection, and the line below then loses that answer on its way
        // back, so the sheet cannot tell whether anything was connected.
        answer("POST", collectionsPath, R"({"ok":true})");
        service.loseAnswer("POST", collectionsPath, c.gateway);
        const QByteArray listed = QStringLiteral(
            R"({"collections":%1,"discordAskChannels":[],"limit":5,"canManage":true})")
                                      .arg(QString::fromLatin1(c.read == Case::found ? both : one))
                                      .toUtf8();
        // The delay keeps the read under way long enough for the test to press Connect in the
        // middle of it and find it does nothing. The route has to be in place before the click, as
        // the reads follow from it.
        service.route("GET", collectionsPath,
            c.read == Case::readFails ? Reply::error(500, "boom", "Server trouble").after(150)
                                      : Reply::data(listed).after(150));
        // With nothing in doubt, the collections are read right before the write, as they were.
        if (!wasInDoubt)
            service.enqueueFor(collectionsPath,
                Reply::data(QStringLiteral(
                    R"({"collections":%1,"discordAskChannels":[],"limit":5,"canManage":true})")
                                .arg(QString::fromLatin1(one))
                                .toUtf8()));
        const qsizetype reads = to("GET", collectionsPath).size();
        ASSERT_TRUE(click(sheet->connectButton()));
        // Ends as soon as one more read has been asked for, not when it is answered.
        ASSERT_TRUE(test::waitUntil([&] { return to("GET", collectionsPath).size() > reads; }));
        // The read is on its way: Connect does nothing.
        EXPECT_FALSE(click(sheet->connectButton()));
        if (checkFails) {
            ASSERT_TRUE(test::waitUntil([&] { return !sheet->errorText().isEmpty(); }));
            EXPECT_EQ(sheet->errorText(),
                "Could not check whether the collection was connected: nothing was sent. Connect "
                "it again to connect it anyway.");
            // The look itself failed, so no POST may go out; the user has to press Connect again
            // to send one.
            EXPECT_EQ(to("POST", collectionsPath).size(), posts);
            sheet->reject();
            ASSERT_TRUE(test::waitUntil([&] { return page->sheet() == nullptr; }));
            // Frees the page so that the next case starts with a new one. The continue skips the
            // count at the end of the loop, which expects one POST more.
            delete page.data();
            continue;
        }
        if (c.read == Case::found) {
            // A closed sheet may be hidden before it is destroyed, so either one counts as closed.
            ASSERT_TRUE(test::waitUntil([&] { return sheet.isNull() || !sheet->isVisible(); }));
            EXPECT_EQ(page->sheet(), nullptr);
            ASSERT_TRUE(test::waitUntil(
                [&] { return child(page, "collection-ethereum:0xabc123") != nullptr; }));
        } else {
            // The words show as the write's deadline passes; they are these once read.
            ASSERT_TRUE(
                test::waitUntil([&] { return !sheet->errorText().isEmpty() && !sheet->isBusy(); }));
            // Unlike the text of the failed look above, this one follows a request that was sent,
            // so it cannot promise that nothing was connected.
            EXPECT_EQ(sheet->errorText(),
                "The collection may have been connected. Check the collections listed before "
                "connecting it again.");
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_TRUE(sheet->connectButton()->isEnabled());
            // The address stays as typed, so the user can compare it with the list or try again
            // without typing it anew.
            EXPECT_EQ(sheet->address()->text(), "0xABC123");
            EXPECT_TRUE(test::fitsWithoutCuts(*sheet, "collection sheet, may have been connected"));
            if (c.read == Case::readFails && c.gateway)
                test::saveScreenshots(*sheet, "settings-collections-sheet-unknown");
            sheet->reject();
            ASSERT_TRUE(test::waitUntil([&] { return page->sheet() == nullptr; }));
        }
        // A lost answer is followed by reading the list and not by sending the connection again:
        // one POST, whether or not the collection was found.
        EXPECT_EQ(to("POST", collectionsPath).size(), posts + 1);
        delete page.data();
    }
}

TEST_F(CollectionsPageTest, DisconnectingAndSavingChannels)
{
    // Two connected with a limit of 2 is exactly full, so the page says so in place of its connect
    // button.
    serveCollections(true, 2, twoCollections, R"(["123456789012345678"])");
    open();
    EXPECT_NE(child(page, "allConnected"), nullptr);
    EXPECT_EQ(child(page, "connectCollection"), nullptr);
    ASSERT_TRUE(click(
        child<QAbstractButton>(child(page, "collection-arbitrum nova:0x4c2f"), "disconnect")));
    TLConfirmDialog *confirm = page->confirmation();
    ASSERT_NE(confirm, nullptr);
    // This collection has no name, so the question falls back to its address.
    EXPECT_EQ(confirm->question(), "Disconnect \u201C0x4c2f\u201D?");
    // The list the write reads again is the one the page shows.
    serveCollections(true, 2, R"([
        {"chain":"ethereum","address":"0x8a90cab2b38dba80c64b7734e58ee1db38b8992e",
         "standard":"erc1155","name":"Harbor Leaves","symbol":"LEAF","tokenIds":["1","2","3"]}])",
        R"(["123456789012345678"])");
    ASSERT_TRUE(click(confirm->confirmButton()));
    ASSERT_TRUE(waitForRequest("DELETE", collectionsPath));
    // The collection is identified in the query, by chain and address, with the chain's space
    // written as %20.
    EXPECT_EQ(to("DELETE", collectionsPath).last().query, "chain=arbitrum%20nova&address=0x4c2f");
    ASSERT_TRUE(idle(page->state()));
    EXPECT_EQ(child(page, "collection-arbitrum nova:0x4c2f"), nullptr);
    // With one of two places free again, the reload brings back the connect button.
    EXPECT_NE(child(page, "connectCollection"), nullptr);

    // The lambda assigns and tests in one step: it stores the editor found and ends the wait once
    // that is not null, so the pointer belongs to the rebuilt page.
    auto *editor = child<SettingsEditor>(page, "channelIds");
    ASSERT_TRUE(
        test::waitUntil([&] { return editor = child<SettingsEditor>(page, "channelIds"); }));
    EXPECT_EQ(editor->text(), "123456789012345678");
    // Nothing has been edited yet, so there is nothing to save.
    EXPECT_FALSE(page->saveBar()->button()->isEnabled());
    editor->editor()->setFocus();
    // Typing has to go after the loaded id; at the start it would run into it.
    editor->editor()->moveCursor(QTextCursor::End);
    // A channel mention is reduced to the id inside it and accepted, while the plain word is left
    // out and named under the editor.
    QTest::keyClicks(editor->editor(), ", general, <#223456789012345678>");
    EXPECT_EQ(
        child<QLabel>(page, "rejectedChannels")->text(), "Not channel ids, left out: general");
    ASSERT_TRUE(page->saveBar()->button()->isEnabled());
    EXPECT_TRUE(test::saveScreenshots(*window, "settings-collections").size() == 2);
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());

    // A refused save shows its reason in the save bar and keeps the text, so the second click
    // sends the same ids once the button is enabled again.
    refuseNext(channelsPath, "Discord is not connected");
    ASSERT_TRUE(click(page->saveBar()->button()));
    ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
    EXPECT_EQ(page->saveBar()->statusText(), "Discord is not connected");
    ASSERT_TRUE(test::waitUntil([&] { return page->saveBar()->button()->isEnabled(); }));
    ASSERT_TRUE(click(page->saveBar()->button()));
    // The refused attempt was the first PATCH, so the test waits for the second before reading the
    // body.
    ASSERT_TRUE(waitForRequest("PATCH", channelsPath, 2));
    EXPECT_EQ(bodyOf("PATCH", channelsPath),
        R"({"channelIds":["123456789012345678","223456789012345678"]})");
}

TEST_F(CollectionsPageTest, AMemberWhoMayNotManageReadsOnly)
{
    // Nothing is connected with a limit of 1, so there would be room. The connect button is
    // missing only because this member may not manage.
    serveCollections(false, 1, "[]", "[]");
    open();
    EXPECT_EQ(child(page, "connectCollection"), nullptr);
    EXPECT_EQ(child(page, "allConnected"), nullptr);
    EXPECT_EQ(child(page, "channelIds"), nullptr);
    // The editor gives way to plain text, which says "None" for an empty list.
    EXPECT_EQ(child<QLabel>(page, "channelsReadOnly")->text(), "None");
    EXPECT_TRUE(test::fitsWithoutCuts(*window, "collections"));
}

} // namespace integrations_page_test
} // namespace tolvane
