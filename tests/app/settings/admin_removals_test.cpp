// What the admin pages take away (a key, a credential, an origin, a domain, a connection, a
// rule, a collection), done by the keyboard: the removal is sent once however often its control
// is pressed before the page shows the result, a screen reader hears what went and then where
// the keys are, and the keys land on something that removes nothing when pressed again: the
// next row's name, else the one before it, else the list's add field or the card's title.

#include "app/design/confirm_dialog.h"
#include "app/settings/agents_page.h"
#include "app/settings/api_keys_page.h"
#include "app/settings/bounties_page.h"
#include "app/settings/collections_page.h"
#include "app/settings/domains_page.h"
#include "app/settings/email_page.h"
#include "app/settings/install_page.h"
#include "app/settings/integrations_page.h"
#include "app/settings/settings_view.h"
#include "tests/app/settings/admin_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QtWidgets/QApplication>

#include <functional>

namespace tolvane {
namespace admin_removals_test {

// Each removal is scripted in two steps: the service first serves the state a page opens with,
// then the state without the removed item, so the reload after the write rebuilds the page without
// it. That second reply has to stand before the key is pressed. The functions below build these
// replies from short strings, the test class opens pages and finds their controls, and the tests
// compare the focused widget, the spoken events and the requests sent. The later tests use the
// same replies to measure whether pages fit and where their text starts.
const QString keysPath = QStringLiteral("/api/v1/app/api-keys");
const QString credentialsPath = QStringLiteral("/api/v1/app/agents/credentials");
const QString installPath = QStringLiteral("/api/v1/app/install");
const QString originsPath = QStringLiteral("/api/v1/app/install/origins");
const QString domainsPath = QStringLiteral("/api/v1/app/domains");
const QString forwardingPath = QStringLiteral("/api/v1/app/inbox-forwarding");
const QString sendPath = QStringLiteral("/api/v1/app/send-domain");
const QString integrationsPath = QStringLiteral("/api/v1/app/integrations");
const QString autoFundPath = QStringLiteral("/api/v1/app/auto-fund");
const QString collectionsPath = QStringLiteral("/api/v1/app/collections");

// Active API keys, each "id:label".
QByteArray keys(const QStringList &shown)
{
    // "42:Changelog bot" becomes id 42, label "Changelog bot" and key prefix "tk_42". Only the
    // first colon separates, so a label may hold further ones. The id is written without quotes
    // and so has to be a number; the label is not escaped and must hold no quote or backslash.
    QStringList out;
    for (const QString &key : shown)
        out.append(QStringLiteral(R"({"id":%1,"label":"%2","keyPrefix":"tk_%1","scopes":[],
            "status":"active","createdAt":"2026-01-01T10:00:00Z"})")
                       .arg(key.section(':', 0, 0), key.section(':', 1)));
    // With no keys the join is empty and the reply is "[]", still valid JSON, which the case that
    // revokes the only key relies on.
    return "[" + out.join(',').toUtf8() + "]";
}

// Builds the list as keys() does, but the id is a JSON string: "c1:Parcel Scout" gives "id":"c1".
// The row's object name "credential-c1" and the path of its DELETE both end in that id.
QByteArray credentials(const QStringList &shown)
{
    QStringList out;
    for (const QString &credential : shown)
        out.append(QStringLiteral(R"({"id":"%1","label":"%2","keyPrefix":"ag_1","status":"active",
            "permissions":{},"caps":{"ratePerMin":1,"dailyActionLimit":1}})")
                       .arg(credential.section(':', 0, 0), credential.section(':', 1)));
    return "[" + out.join(',').toUtf8() + "]";
}

// Only the allowed origins vary between calls; the other fields stay fixed, so a page that changes
// between two of these replies changed because of its origins. An empty list leaves
// "allowedOrigins":[], the state after the last origin is removed.
QByteArray install(const QStringList &origins)
{
    QStringList quoted;
    for (const QString &origin : origins)
        quoted.append('"' + origin + '"');
    return QStringLiteral(R"({"widgetKey":"wk_live_1","allowedOrigins":[%1],"portalEmbedOrigins":[],
        "boardSlug":"harbor","boardUrl":"https://tolvane.test/b/harbor","scriptSnippet":"<script>",
        "embedSnippet":"<div>","changelogSnippet":"","identifyConfigured":true,
        "portalThemeMode":"light","widgetPosition":"right","widgetLanguage":"en",
        "widgetStrings":{}})")
        .arg(quoted.join(','))
        .toUtf8();
}

// A null `connected` leaves the whole "domain" field out instead of sending an empty one. The
// inserted piece brings its own trailing comma, so both forms stay valid JSON: "help.a.test" puts
// "domain":"help.a.test", before "verified", and null puts nothing there.
QByteArray domain(const char *connected)
{
    return QStringLiteral(R"({"enabled":true,"planAllowed":true,%1"verified":false,"live":false,
        "planLabel":"Pro","records":[]})")
        .arg(connected ? QStringLiteral(R"("domain":"%1",)").arg(QLatin1String(connected))
                       : QString())
        .toUtf8();
}

// The two replies differ in "enabled" and in whether there is a "domain" at all; the local part
// stays in both.
QByteArray sending(bool connected)
{
    return connected ? R"({"enabled":true,"planAllowed":true,"domain":"mail.a.test",
        "localPart":"support","verified":false,"records":[]})"
                     : R"({"enabled":false,"planAllowed":true,"localPart":"support",
        "verified":false,"records":[]})";
}

// The integrations overview: each part connected or not, and the Webflow sites ("id:name").
QByteArray integrations(bool discord, bool hubspot, bool webflow, const QStringList &sites)
{
    // "s1:Shop" becomes {"siteId":"s1","name":"Shop"}. The sites are independent of the `webflow`
    // flag, so a test can keep Webflow connected while one site goes, or have it connected with no
    // site.
    QStringList listed;
    for (const QString &site : sites)
        listed.append(QStringLiteral(R"({"siteId":"%1","name":"%2"})")
                          .arg(site.section(':', 0, 0), site.section(':', 1)));
    // The form of arg used below takes strings, and JSON needs the words true and false.
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral(R"({"discord":{"connected":%1,"planAllowed":true,"teamName":"Acme"},
        "hubspot":{"connected":%2},"webflow":{"configured":true,"connected":%3,"stale":false,
        "installedSites":[%4]}})")
        .arg(flag(discord), flag(hubspot), flag(webflow), listed.join(','))
        .toUtf8();
}

// The "config" object is what marks the rule as on: with it the bounties page offers "turnOff".
// Served again after the rule was turned off, it brings the page back to that state.
const QByteArray ruleOn = R"({"config":{"usd":25,"network":"base","acceptance":"A tracking link.",
    "enabledAt":"2026-01-01T00:00:00Z","sources":[],"skipped":[],"windowHours":120},
    "credit":[{"network":"base","balanceUsd":120}]})";
// The same credit without "config": the page then shows the form with the amount field and
// "turnOn".
const QByteArray ruleOff = R"({"credit":[{"network":"base","balanceUsd":120}]})";

// The name also serves as the address, so "Leaves" has the address "0xLeaves" and its row is found
// as "collection-base:0xLeaves". Names therefore have to differ within one list.
QByteArray collections(const QStringList &names)
{
    QStringList listed;
    for (const QString &name : names)
        listed.append(QStringLiteral(R"({"chain":"base","address":"0x%1","name":"%1"})").arg(name));
    return QStringLiteral(
        R"({"collections":[%1],"discordAskChannels":[],"limit":5,"canManage":true})")
        .arg(listed.join(','))
        .toUtf8();
}

// Holds the replies that stay the same in every test here and the helpers that work a page by the
// keyboard. The helpers look widgets up afresh on each call, because a reload may replace the rows
// and a pointer kept from before it may be dead.
class AdminRemovalsTest : public test::AdminFixture {
protected:
    // The base goes first, since it signs in and sets the handler that answers writes with
    // {"ok":true}. The replies here are standing ones; a test adds the list it removes from, and
    // may serve a path again to change what the next read gets.
    void SetUp() override
    {
        AdminFixture::SetUp();
        // What the agents, e-mail, integrations and bounties pages load beside what is removed.
        serve(QStringLiteral("/api/v1/app/agents/door"),
            R"({"door":{"agentAccessEnabled":true,"agentPaymentsEnabled":false},"accessRequests":false})");
        serve(QStringLiteral("/api/v1/app/agents/external"),
            R"({"liveReplies":false,"dailyReplyCap":10})");
        serve(forwardingPath, R"({"verified":false,"planAllowed":true})");
        serve(QStringLiteral("/api/v1/app/integrations/discord"), "[]");
        answer("PATCH", autoFundPath, ruleOff); // not shown: the reload is
        serve(QStringLiteral("/api/v1/app/bounties"),
            R"({"credit":{"balanceUsd":0,"byNetwork":[],"topUpAmounts":[],"maxBountyUsd":0}})");
    }

    // Shows `page` in an active window, as a person has it, once `ready` holds.
    template <typename Page> Page *open(Page *page, const std::function<bool()> &ready)
    {
        // show() puts the page into a new `window` and drops the previous one, so a test that
        // opens several pages holds one at a time and must not touch an earlier page afterwards.
        // The page belongs to that window from here on.
        show(page);
        // Qt reports a focus widget only for the active window; without this the focus checks
        // would have nothing to compare.
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // These are EXPECTs because an ASSERT returns without a value, which a function that
        // returns the page can't do. A failed wait is recorded and the test goes on.
        EXPECT_TRUE(test::waitUntil([&] { return ready() && repliesRead(); }));
        settle();
        return page;
    }

    // The control named `name` (its accessible name, else its object name) inside `in`.
    static QAbstractButton *control(QWidget *in, const QString &name)
    {
        // A null `in` gives an empty list and so a null result. Hidden buttons are skipped and the
        // first match wins, so a name has to be unique among the visible buttons: Discord's and
        // HubSpot's buttons are both named "disconnect", and the cases that use that name connect
        // one of the two.
        for (QAbstractButton *button :
            in ? in->findChildren<QAbstractButton *>() : QList<QAbstractButton *>()) {
            if (button->isVisible()
                && (button->accessibleName() == name || button->objectName() == name))
                return button;
        }
        return nullptr;
    }
    // The widget named `name` inside the widget named `in` inside `page`.
    static QWidget *named(QWidget *page, const char *in, const char *name)
    {
        // Names such as "keyName" occur once per row, so the row is found first and searched by
        // itself. A null `in` searches the whole page; a row that isn't there gives null instead
        // of a match from another row.
        QWidget *holder = in ? child(page, in) : page;
        return holder ? child(holder, name) : nullptr;
    }

    // Space on `button`, with the focus on it, as the keyboard presses it.
    static void pressSpace(QWidget *focus)
    {
        // The Tab reason tells the widget that the focus came from the keyboard, which a plain
        // setFocus() would not. A Qt button clicks when Space is released, and keyClick sends both
        // the press and the release.
        focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus, Qt::Key_Space);
    }
    // Makes the text of a failed focus check, so the log says where the keys were instead. A plain
    // QLineEdit named "newOrigin" reads as newOrigin "" (QLineEdit): the text is filled in for
    // labels and buttons alone. No focus at all reads as "nothing".
    static QString describe(const QWidget *widget)
    {
        if (!widget)
            return QStringLiteral("nothing");
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            text = label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            text = button->text();
        return widget->objectName() + " \"" + text + "\" (" + widget->metaObject()->className()
            + ")";
    }
};

// Space on a key's "Revoke", and Space again at once, before the service has answered: one key
// is revoked. The keys then land on the next key's name, where Space does nothing, and a screen
// reader hears "Revoked …" before it hears that name.
TEST_F(AdminRemovalsTest, ASecondSpaceRevokesNothingMore)
{
    // Three keys, so that the one revoked has a neighbour on both sides and landing on the next is
    // told apart from landing on the one before.
    serve(keysPath, keys({"41:Order sync", "42:Changelog bot", "43:Webhook relay"}));
    auto *page = open(new ApiKeysPage(environment(QStringLiteral("API keys"))),
        [&] { return child(window.get(), "key-43") != nullptr; });
    // Swapped after the page has loaded and before the key press: the reload that follows the
    // DELETE has to find 42 gone, or the row would come back.
    serve(keysPath, keys({"41:Order sync", "43:Webhook relay"}));
    // The answer is held back so that the presses below reach the page while the DELETE is still
    // open. Answered at once, the reload could come first and the repeated press would no longer
    // meet a pending removal.
    service.route("DELETE", keysPath + "/42", Reply::data(R"({"ok":true})").after(150));

    // The log is made before the key press, so that the announcement of the removal falls within
    // it.
    test::AccessibleEventLog events;
    QStringList spokenWhenLanded;
    // The connection ends with this object. qApp outlives the test, and the lambda refers to
    // locals of it; declared after them, `context` is destroyed first, so no focus change can
    // reach a dead local.
    QObject context;
    QObject::connect(qApp, &QApplication::focusChanged, &context, [&](QWidget *, QWidget *now) {
        // Copies what has been spoken at the moment a key's name takes the focus. A look at the
        // log after the test's waits would show that the removal was said, but not that it was
        // said before the landing.
        if (now && now->objectName() == QLatin1String("keyName"))
            spokenWhenLanded = events.spoken();
    });
    QAbstractButton *revoke = control(page, QStringLiteral("Revoke Changelog bot"));
    ASSERT_NE(revoke, nullptr);
    pressSpace(revoke);
    // These two go to whatever has the focus by now, as from a real keyboard, not to the button
    // pressed before. Wherever the page moved the focus while it waits, neither Space nor Return
    // there may revoke anything.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitForRequest("DELETE", keysPath + "/42"));
    ASSERT_TRUE(idle(page->state()));
    // Looked up after the reload has been shown, since the reload may have rebuilt the row.
    QWidget *name = named(page, "key-43", "keyName");
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == name; }))
        << describe(QApplication::focusWidget()).toStdString();
    EXPECT_GT(test::focusRingPixels(name), 0);
    EXPECT_TRUE(spokenWhenLanded.contains(QStringLiteral("Revoked \u201CChangelog bot\u201D")))
        << spokenWhenLanded.join(", ").toStdString();

    // On the name, too, both keys must do nothing. Every request other than a GET is then compared
    // as one list, so a write to some other path fails the test just as a second DELETE of 42
    // would.
    QTest::keyClick(name, Qt::Key_Space);
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(requestsSettled());
    QStringList writes;
    for (const test::FakeService::Request &request : service.requests()) {
        if (request.method != QLatin1String("GET"))
            writes.append(request.method + ' ' + request.path);
    }
    EXPECT_EQ(writes, QStringList{"DELETE " + keysPath + "/42"});
}

// Each removal by the keyboard, on every admin page that has one: the keys land on what removes
// nothing, and the removal is said.
TEST_F(AdminRemovalsTest, TheKeysLandOnWhatRemovesNothing)
{
    // One removal from start to end. The loop below calls open(), then reloaded(), presses
    // `control`, and calls landing() once the requests have settled. `said` is compared with whole
    // entries of the log, so it has to be the full announcement, curly quotes included.
    struct Case {
        const char *what;
        std::function<QWidget *()> open; // the page, loaded, before the removal
        std::function<void()> reloaded;  // what the service holds after it
        QString control;                 // the control that removes
        const char *method;
        QString path;
        QString said;
        // A function and not a widget, because the widget to land on may exist only after the
        // reload: the field to connect a domain takes the place of the connected one.
        std::function<QWidget *(QWidget *page)> landing;
    };
    // Waits for the content as a whole and not for a certain row, so the same helper opens the
    // page with three keys or with one.
    const auto keysPage = [&](const QStringList &shown) {
        serve(keysPath, keys(shown));
        return open(new ApiKeysPage(environment(QStringLiteral("API keys"))),
            [&] { return child(window.get(), "apiKeysContent") != nullptr; });
    };
    const auto installPage = [&](const QStringList &origins) {
        serve(installPath, install(origins));
        return open(new InstallPage(environment(QStringLiteral("Install"))),
            [&] { return child(window.get(), "installContent") != nullptr; });
    };
    const auto integrationsPage = [&](const QByteArray &overview) {
        serve(integrationsPath, overview);
        return open(new IntegrationsPage(environment(QStringLiteral("Integrations"))),
            [&] { return child(window.get(), "integrationsContent") != nullptr; });
    };
    // The returned function holds its own copy of the pointer, as the parameter is gone when the
    // loop calls it. The cases pass string literals, which live as long as the program.
    const auto caption = [](const char *card) {
        return
            [card](QWidget *page) -> QWidget * { return named(page, card, "settingsCardCaption"); };
    };
    // The three key cases cover the order in which a place is chosen: 42 out of 41, 42, 43 leads
    // to 43; 42 out of 41, 42 has no next row and leads back to 41; 41 alone leaves no row and
    // leads to "createKey". The cases after them take the same rule to the other pages.
    const Case cases[] = {
        {"a key between others: the next key's name",
            [&] {
                return keysPage({"41:Order sync", "42:Changelog bot", "43:Webhook relay"});
            },
            [&] {
                serve(keysPath, keys({"41:Order sync", "43:Webhook relay"}));
            },
            QStringLiteral("Revoke Changelog bot"), "DELETE", keysPath + "/42",
            QStringLiteral("Revoked \u201CChangelog bot\u201D"),
            [](QWidget *page) { return named(page, "key-43", "keyName"); }},
        {"the last key: the name of the key before it",
            [&] {
                return keysPage({"41:Order sync", "42:Changelog bot"});
            },
            [&] { serve(keysPath, keys({"41:Order sync"})); },
            QStringLiteral("Revoke Changelog bot"), "DELETE", keysPath + "/42",
            QStringLiteral("Revoked \u201CChangelog bot\u201D"),
            [](QWidget *page) { return named(page, "key-41", "keyName"); }},
        {"the only key: Create an API key", [&] { return keysPage({"41:Order sync"}); },
            [&] { serve(keysPath, keys({})); }, QStringLiteral("Revoke Order sync"), "DELETE",
            keysPath + "/41", QStringLiteral("Revoked \u201COrder sync\u201D"),
            [](QWidget *page) { return named(page, nullptr, "createKey"); }},
        {"a credential: the next one's name",
            [&] {
                // Waits for the second credential's row, so both rows are there when the first is
                // revoked.
                serve(credentialsPath, credentials({"c1:Parcel Scout", "c2:Returns helper"}));
                return open(new AgentsPage(environment(QStringLiteral("Agents"))),
                    [&] { return child(window.get(), "credential-c2") != nullptr; });
            },
            [&] { serve(credentialsPath, credentials({"c2:Returns helper"})); },
            QStringLiteral("Revoke Parcel Scout"), "DELETE", credentialsPath + "/c1",
            QStringLiteral("Revoked \u201CParcel Scout\u201D"),
            [](QWidget *page) { return named(page, "credential-c2", "credentialName"); }},
        {"an origin: the next origin",
            [&] {
                return installPage({"https://a.example", "https://b.example"});
            },
            [&] { serve(installPath, install({"https://b.example"})); },
            QStringLiteral("Remove https://a.example"), "DELETE", originsPath,
            QStringLiteral("Removed \u201Chttps://a.example\u201D"),
            [](QWidget *page) -> QWidget * {
                // The origin's label is found by its exact text, which is the origin itself.
                for (auto *label : page->findChildren<QLabel *>()) {
                    if (label->text() == QLatin1String("https://b.example"))
                        return label;
                }
                return nullptr;
            }},
        {"the last origin: the field to add one",
            [&] { return installPage({"https://a.example"}); },
            [&] { serve(installPath, install({})); }, QStringLiteral("Remove https://a.example"),
            "DELETE", originsPath, QStringLiteral("Removed \u201Chttps://a.example\u201D"),
            [](QWidget *page) { return named(page, nullptr, "newOrigin"); }},
        {"the domain: the field to connect one",
            [&] {
                serve(domainsPath, domain("help.a.test"));
                return open(new DomainsPage(environment(QStringLiteral("Custom domain"))),
                    [&] { return child(window.get(), "removeDomain") != nullptr; });
            },
            [&] { serve(domainsPath, domain(nullptr)); }, QStringLiteral("removeDomain"), "DELETE",
            domainsPath, QStringLiteral("Removed \u201Chelp.a.test\u201D"),
            [](QWidget *page) { return named(page, nullptr, "domainField"); }},
        {"the sending domain: the field to set one up",
            [&] {
                serve(sendPath, sending(true));
                return open(new EmailPage(environment(QStringLiteral("Email"))),
                    [&] { return child(window.get(), "removeSendDomain") != nullptr; });
            },
            [&] { serve(sendPath, sending(false)); }, QStringLiteral("removeSendDomain"), "DELETE",
            sendPath, QStringLiteral("Removed \u201Cmail.a.test\u201D"),
            [](QWidget *page) -> QWidget * {
                // "sendDomain" names the whole field, but the keyboard focus sits on the line edit
                // inside it, so that is the widget to compare.
                auto *field = child<SettingsField>(page, "sendDomain");
                return field ? field->lineEdit() : nullptr;
            }},
        {"Discord: its card's title",
            [&] { return integrationsPage(integrations(true, false, false, {})); },
            [&] { serve(integrationsPath, integrations(false, false, false, {})); },
            QStringLiteral("disconnect"), "DELETE", integrationsPath + "/discord",
            QStringLiteral("Disconnected \u201CDiscord\u201D"), caption("discordCard")},
        {"HubSpot: its card's title",
            [&] { return integrationsPage(integrations(false, true, false, {})); },
            [&] { serve(integrationsPath, integrations(false, false, false, {})); },
            QStringLiteral("disconnect"), "DELETE", integrationsPath + "/hubspot",
            QStringLiteral("Disconnected \u201CHubSpot\u201D"), caption("hubspotCard")},
        {"a Webflow site: the next site's name",
            [&] {
                // Webflow stays connected in both replies and only "s1" goes, so the card keeps
                // its list and the next site's name is there to land on.
                return integrationsPage(integrations(false, false, true, {"s1:Shop", "s2:Blog"}));
            },
            [&] { serve(integrationsPath, integrations(false, false, true, {"s2:Blog"})); },
            QStringLiteral("Remove the widget from Shop"), "DELETE", integrationsPath + "/webflow",
            QStringLiteral("Removed the widget from \u201CShop\u201D"),
            [](QWidget *page) { return named(page, "site-s2", "siteName"); }},
        {"Webflow: its card's title",
            [&] { return integrationsPage(integrations(false, false, true, {})); },
            [&] { serve(integrationsPath, integrations(false, false, false, {})); },
            QStringLiteral("disconnectWebflow"), "DELETE", integrationsPath + "/webflow",
            QStringLiteral("Disconnected \u201CWebflow\u201D"), caption("webflowCard")},
        {"the auto-fund rule: the amount of the form",
            [&] {
                // Turning the rule off is a PATCH to the path the page also reads. Requests are
                // counted by method and path together, so the reads don't count as removals.
                serve(autoFundPath, ruleOn);
                return open(new BountiesPage(environment(QStringLiteral("Bounties"))),
                    [&] { return child(window.get(), "turnOff") != nullptr; });
            },
            [&] { serve(autoFundPath, ruleOff); }, QStringLiteral("turnOff"), "PATCH", autoFundPath,
            QStringLiteral("Auto-fund turned off"),
            [](QWidget *page) -> QWidget * {
                // As with the sending domain, the focus is on the line edit inside the field.
                auto *field = child<SettingsField>(page, "ruleUsd");
                return field ? field->lineEdit() : nullptr;
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget *page = c.open();
        ASSERT_NE(page, nullptr);
        c.reloaded();
        // Made after the page has opened, so the words checked below come from the removal and not
        // from loading.
        test::AccessibleEventLog events;
        QAbstractButton *button = control(page, c.control);
        ASSERT_NE(button, nullptr);
        // The service keeps the requests of all cases, and some share a path. The two cases that
        // revoke key 42 show it: the first starts at 0 and waits for 1, the second starts at 1 and
        // waits for 2. Waiting for a fixed 1 would let the second pass on the first one's request.
        const qsizetype before = to(c.method, c.path).size();
        pressSpace(button);
        // Pressed again at once, on whatever has the focus, before the test has waited for
        // anything.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ASSERT_TRUE(waitForRequest(c.method, c.path, int(before) + 1));
        ASSERT_TRUE(requestsSettled());
        // Asked for only after the write and its reload have settled; a widget found earlier could
        // be replaced by the rebuild.
        QWidget *landing = c.landing(page);
        ASSERT_NE(landing, nullptr);
        EXPECT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == landing; }))
            << describe(QApplication::focusWidget()).toStdString();
        EXPECT_GT(test::focusRingPixels(landing), 0);
        EXPECT_TRUE(events.spoken().contains(c.said)) << events.spoken().join(", ").toStdString();
        // Space where the keys landed removes nothing more.
        const qsizetype sent = service.requests().size();
        QTest::keyClick(landing, Qt::Key_Space);
        ASSERT_TRUE(requestsSettled());
        // Exactly one more than before covers both extra presses: the one sent right after the
        // first and the one sent on the landing.
        EXPECT_EQ(to(c.method, c.path).size(), before + 1);
        // The landing may itself be a button, as "createKey" is, so Space may do something there.
        // It may read, but any write sent after it fails the case.
        for (qsizetype i = sent; i < service.requests().size(); ++i)
            EXPECT_EQ(service.requests().at(i).method, "GET")
                << service.requests().at(i).path.toStdString();
        EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());
    }
}

// The disconnect of a collection asks first; after the question, too, the keys land on the next
// collection's name, not on its Disconnect.
TEST_F(AdminRemovalsTest, AfterTheQuestionTheKeysLandOnTheNextCollection)
{
    serve(collectionsPath, collections({"Leaves", "Roots"}));
    auto *page = open(new CollectionsPage(environment()),
        [&] { return child(window.get(), "collection-base:0xRoots") != nullptr; });
    // Already swapped here, before the question is even asked, so the reload after the confirmed
    // DELETE finds "Leaves" gone.
    serve(collectionsPath, collections({"Roots"}));
    QAbstractButton *disconnect = control(page, QStringLiteral("Disconnect Leaves"));
    ASSERT_NE(disconnect, nullptr);
    pressSpace(disconnect);
    // The page has to make the dialog while it handles the key press, as it is asked for without
    // waiting; only its showing is waited for.
    TLConfirmDialog *confirm = page->confirmation();
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return confirm->isVisible(); }));
    test::AccessibleEventLog events;
    // The page may delete the dialog once it is answered. The guarded pointer then turns null, and
    // the wait below takes either a deleted or a hidden dialog as closed.
    const QPointer<TLConfirmDialog> asked(confirm);
    pressSpace(confirm->confirmButton());
    ASSERT_TRUE(waitForRequest("DELETE", collectionsPath));
    ASSERT_TRUE(idle(page->state()));
    // The question closed: its window gives the keys back to the page's.
    ASSERT_TRUE(test::waitUntil([&] { return !asked || !asked->isVisible(); }));
    QApplication::setActiveWindow(window.get());
    QWidget *name = named(page, "collection-base:0xRoots", "collectionName");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == name; }))
        << describe(QApplication::focusWidget()).toStdString();
    EXPECT_TRUE(events.spoken().contains(QStringLiteral("Disconnected \u201CLeaves\u201D")));
    QTest::keyClick(name, Qt::Key_Space);
    ASSERT_TRUE(requestsSettled());
    // Space on the name must not ask again: no dialog exists, and the DELETE count stays at the
    // one that was confirmed.
    EXPECT_EQ(page->confirmation(), nullptr);
    EXPECT_EQ(to("DELETE", collectionsPath).size(), 1);
}

// The pages that remove something, with their names and titles now Tab stops, fit their column
// at the largest text in the program's default and least window; the bounty page, its rule
// turned off into the form, is saved at the smallest and the largest text.
TEST_F(AdminRemovalsTest, ThePagesFitAtTheLargestText)
{
    const test::TempHome standard; // the text size set here is this test's only
    serve(keysPath, keys({"41:Order sync", "42:Changelog bot"}));
    serve(credentialsPath, credentials({"c1:Parcel Scout", "c2:Returns helper"}));
    serve(installPath, install({"https://a.example", "https://b.example"}));
    serve(domainsPath, domain("help.a.test"));
    serve(sendPath, sending(true));
    serve(integrationsPath, integrations(true, true, true, {"s1:Shop", "s2:Blog"}));
    serve(collectionsPath, collections({"Leaves", "Roots"}));
    const SettingsPage pages[] = {SettingsPage::apiKeys, SettingsPage::agents,
        SettingsPage::install, SettingsPage::domains, SettingsPage::email,
        SettingsPage::integrations, SettingsPage::collections, SettingsPage::bounties};
    // Two text sizes, eight pages and two window sizes make 32 windows. The fit is checked at huge
    // alone; the standard round is there for the bounty page's screenshot.
    for (const TextSize::Case text : {TextSize::Case::standard, TextSize::Case::huge}) {
        const QString size = TextSize(text).rawValue();
        // Written to the stored settings, because settingsWindow() reads the stored text size when
        // it works out the column widths. It has to be set before the window is made.
        TextSize::defaults().setText(QLatin1String(TextSize::defaultsKey), size);
        for (const SettingsPage page : pages) {
            for (const QSize room : {TLLayout::windowDefaultSize, TLLayout::windowMinSize}) {
                const QString what = rawValue(page) + ", " + size
                    + QStringLiteral(" at %1x%2").arg(room.width()).arg(room.height());
                SCOPED_TRACE(what.toStdString());
                // Served again for each window, since the bounties step below leaves the rule off
                // and the next window would then open without "turnOff".
                serve(autoFundPath, ruleOn);
                router.setSettingsPage(page);
                SettingsDetailHost *host = showSettings(room);
                // A page that has its replies but no button yet may still be building, and
                // measuring it then would prove nothing.
                ASSERT_TRUE(test::waitUntil([&] {
                    return host->pageView() && repliesRead() && requestsSettled()
                        && !host->findChildren<QAbstractButton *>().isEmpty();
                }));
                settle();
                if (page == SettingsPage::bounties) {
                    // Served before the click, so that the reload after the PATCH brings the form,
                    // whose "turnOn" the wait looks for.
                    serve(autoFundPath, ruleOff);
                    ASSERT_TRUE(click(child<QAbstractButton>(host, "turnOff")));
                    ASSERT_TRUE(test::waitUntil([&] { return child(host, "turnOn") != nullptr; }));
                    ASSERT_TRUE(requestsSettled());
                    settle();
                    // One set of screenshots per text size. The size is part of the name, so the
                    // second does not replace the first.
                    if (room == TLLayout::windowDefaultSize)
                        test::saveScreenshots(*window, "settings-bounties-turned-off-" + size);
                }
                if (text == TextSize::Case::huge) {
                    EXPECT_TRUE(test::fitsWithoutCuts(*window, what));
                }
            }
        }
    }
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

// A teammate's name holding a run of letters longer than its row breaks inside the run: at Huge
// in the smallest window the Team page and the name stay inside the window.
TEST_F(AdminRemovalsTest, ANameOfOneLongWordStaysInsideTheTeamPage)
{
    const test::TempHome standard; // the text size set here is this test's only
    TextSize::defaults().setText(
        QLatin1String(TextSize::defaultsKey), TextSize(TextSize::Case::huge).rawValue());
    // Fifty letters without a space: wrapping at words alone can't break them, so the name fits
    // only if it also breaks within the run.
    const QByteArray run = QByteArray("W").repeated(50);
    serve(QStringLiteral("/api/v1/app/team"),
        R"([{"id":1,"name":"Ann","email":"ann@example.com","role":"admin"},
            {"id":2,"name":"Bo )"
            + run + R"(","email":"bo@example.com","role":"agent"}])");
    router.setSettingsPage(SettingsPage::team);
    SettingsDetailHost *host = showSettings(TLLayout::windowMinSize);
    QWidget *name = nullptr;
    // `name` is set anew on each try, so when the wait ends it points to the row as last built,
    // not to one an earlier reply has replaced.
    ASSERT_TRUE(test::waitUntil([&] {
        name = named(host, "member-2", "memberName");
        return name && repliesRead() && requestsSettled();
    }));
    settle();
    // The point at x = width() is the widget's right edge, here taken into the window's
    // coordinates. The host is checked as well as the name, since a name inside a host that is
    // itself too wide would still be cut.
    EXPECT_LE(host->mapTo(window.get(), QPoint(host->width(), 0)).x(), window->width());
    EXPECT_LE(name->mapTo(window.get(), QPoint(name->width(), 0)).x(), window->width());
    // The wrapped name needs the height that its width asks for; with less, its last lines would
    // be cut although the width fits.
    EXPECT_GE(name->height(), name->heightForWidth(name->width()));
    EXPECT_TRUE(test::fitsWithoutCuts(*window, QStringLiteral("team, huge")));
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

// Where the text of `widget` starts, in its window: a label's text stands inside its margins.
int textLeft(const QWidget *widget)
{
    // With a left contents margin of 4 and a label margin of 2, the text starts 6 to the right of
    // the widget's edge, and mapTo adds where the widget stands. Both have to count: room for the
    // ring may be made by either, and the edges alone would then differ where the texts line up.
    int left = widget->contentsRect().left();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        left += label->margin();
    return widget->mapTo(widget->window(), QPoint(left, 0)).x();
}

// A row's name that the keys stop on stands on the line of what is under it (its detail line,
// the card's note, the card it heads), with its focus ring shown and without: the ring goes
// around the text, not the text inside the ring. The captions so stand their column's gap above
// their cards.
TEST_F(AdminRemovalsTest, ANameTheKeysStopOnStandsOnItsLines)
{
    serve(keysPath, keys({"41:Order sync", "42:Changelog bot"}));
    serve(credentialsPath, credentials({"c1:Parcel Scout", "c2:Returns helper"}));
    serve(installPath, install({"https://a.example", "https://b.example"}));
    serve(integrationsPath, integrations(true, true, true, {"s1:Shop", "s2:Blog"}));
    serve(collectionsPath, collections({"Leaves", "Roots"}));
    serve(QStringLiteral("/api/v1/app/team"),
        R"([{"id":1,"name":"Ann","email":"ann@example.com","role":"admin"},
            {"id":2,"name":"Bo","email":"bo@example.com","role":"agent"}])");
    serve(QStringLiteral("/api/v1/app/team/devices"),
        R"([{"id":12,"name":"Bo's phone","platform":"ios","appVersion":"2.1",
            "agentEmail":"bo@example.com"}])");
    // Each of these helpers returns a function that searches when it is called, so the table can
    // be written before any page exists.
    const auto inRow = [](const char *row, const char *name) {
        return [row, name](QWidget *page) { return named(page, row, name); };
    };
    // Matches the start of the text, so "Sites allowed" finds the note without spelling out the
    // rest of it. Hidden labels are skipped.
    const auto shows = [](const QString &text) {
        return [text](QWidget *page) -> QWidget * {
            for (auto *label : page->findChildren<QLabel *>()) {
                if (label->isVisible() && label->text().startsWith(text))
                    return label;
            }
            return nullptr;
        };
    };
    const auto caption = [](const char *card) {
        return
            [card](QWidget *page) -> QWidget * { return named(page, card, "settingsCardCaption"); };
    };
    const auto box = [](const char *card) {
        return [card](QWidget *page) -> QWidget * { return named(page, card, "settingsCard"); };
    };
    // Each row pairs a name with the widget whose text it has to line up with. A null screenshot
    // saves none.
    const struct {
        SettingsPage page;
        const char *what;
        std::function<QWidget *(QWidget *)> name;
        std::function<QWidget *(QWidget *)> under;
        const char *screenshot;
    } rows[] = {
        {SettingsPage::apiKeys, "a key's name over its key line", inRow("key-41", "keyName"),
            inRow("key-41", "keyLine"), "settings-api-keys-name-ring"},
        {SettingsPage::team, "a member's name over the e-mail", inRow("member-2", "memberName"),
            inRow("member-2", "memberEmail"), nullptr},
        {SettingsPage::devices, "a device's name over its details",
            inRow("device-12", "deviceName"), inRow("device-12", "deviceDetails"), nullptr},
        {SettingsPage::agents, "a credential's name over its usage",
            inRow("credential-c1", "credentialName"), inRow("credential-c1", "usage"), nullptr},
        {SettingsPage::install, "an origin under the card's note", shows("https://a.example"),
            shows(QStringLiteral("Sites allowed")), nullptr},
        {SettingsPage::collections, "a collection's name over its details",
            inRow("collection-base:0xLeaves", "collectionName"),
            inRow("collection-base:0xLeaves", "collectionDetails"), nullptr},
        {SettingsPage::integrations, "Discord's caption over its card", caption("discordCard"),
            box("discordCard"), nullptr},
        {SettingsPage::integrations, "HubSpot's caption over its card", caption("hubspotCard"),
            box("hubspotCard"), nullptr},
        {SettingsPage::integrations, "Webflow's caption over its card", caption("webflowCard"),
            box("webflowCard"), "settings-integrations-caption-ring"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // The router is set before the window is made, so the new host shows this page from the
        // start. Each row gets its own window, also the three on the integrations page, so no
        // focus is left over from the row before.
        router.setSettingsPage(row.page);
        SettingsDetailHost *host = showSettings(TLLayout::windowDefaultSize);
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QWidget *name = nullptr;
        QWidget *under = nullptr;
        // The order matters: the lookups run only once there is a page view, and `under` only once
        // `name` was found. Both are looked up again on each try, so the last try leaves the
        // widgets that are on screen.
        ASSERT_TRUE(test::waitUntil([&] {
            return host->pageView() && (name = row.name(host)) && (under = row.under(host))
                && repliesRead() && requestsSettled();
        }));
        settle();
        // Tab stops on the name, but a click does not take the focus to it.
        ASSERT_EQ(name->focusPolicy(), Qt::TabFocus);
        EXPECT_EQ(textLeft(name), textLeft(under));
        EXPECT_TRUE(test::fitsWithoutCuts(*window, rawValue(row.page)));

        // Reached by Tab, it shows its ring, and its text stays where it was.
        name->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == name; }));
        settle();
        EXPECT_GT(test::focusRingPixels(name), 0);
        // The same comparison as before the focus came: drawing the ring must not push the text
        // sideways.
        EXPECT_EQ(textLeft(name), textLeft(under));
        if (row.screenshot)
            test::saveScreenshots(*window, row.screenshot);
    }
}

} // namespace admin_removals_test
} // namespace tolvane
