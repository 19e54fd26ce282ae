// The site install, custom domain and e-mail pages against the fake service: each write's exact
// request, the enabling rules on screen, the failures and the identify secret shown once.

#include "app/design/banners.h"
#include "app/design/copy_button.h"
#include "app/design/error_banner.h"
#include "app/design/label.h"
#include "app/design/link_row.h"
#include "app/design/painting.h"
#include "app/design/reveal_sheet.h"
#include "app/design/segmented.h"
#include "app/design/write_error.h"
#include "app/settings/admin_style.h"
#include "app/settings/domains_page.h"
#include "app/settings/email_page.h"
#include "app/settings/install_page.h"
#include "app/settings/settings_view.h"
#include "core/stores/settings_stores.h"
#include "core/stores/workspace_events.h"
#include "tests/app/settings/admin_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtCore/QtMath>
#include <QtGui/QClipboard>
#include <QtGui/QTextCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {
namespace site_pages_test {

const QString installPath = QStringLiteral("/api/v1/app/install");
const QString originsPath = QStringLiteral("/api/v1/app/install/origins");
const QString rotatePath = QStringLiteral("/api/v1/app/install/rotate");
const QString domainsPath = QStringLiteral("/api/v1/app/domains");
const QString forwardingPath = QStringLiteral("/api/v1/app/inbox-forwarding");
const QString sendPath = QStringLiteral("/api/v1/app/send-domain");

QByteArray installRecord(
    const char *position, bool identify, const QString &key = QStringLiteral("wk_live_1"))
{
    return QStringLiteral(R"({"widgetKey":"%3","allowedOrigins":["https://shop.example"],
        "portalEmbedOrigins":[],"boardSlug":"harbor","boardUrl":"https://tolvane.test/b/harbor",
        "scriptSnippet":"<script src=\"https://tolvane.test/w.js\" data-key=\"%3\"></script>",
        "embedSnippet":"<iframe src=\"https://tolvane.test/b/harbor\"></iframe>",
        "changelogSnippet":"","identifyConfigured":%1,"portalThemeMode":"auto",
        "widgetPosition":"%2","widgetLanguage":"en","widgetStrings":{},
        "blockedOrigins":[{"origin":"https://copycat.example"},{"origin":7}]})")
        .arg(identify ? "true" : "false", QString::fromLatin1(position), key)
        .toUtf8();
}

// What has the focus, for a failure's message.
std::string focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return "nothing";
    return focus->objectName().toStdString() + " (" + focus->metaObject()->className() + ")";
}

class InstallPageTest : public test::AdminFixture {
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        answer("PATCH", installPath, installRecord("right", false)); // not shown: the reload is
    }

    InstallPage *open()
    {
        page = show(new InstallPage(environment(QStringLiteral("Install"))));
        EXPECT_TRUE(test::waitUntil([&] { return page->page() != nullptr; }));
        return page;
    }
    QLineEdit *originField() const { return child<QLineEdit>(page, "newOrigin"); }
    QPointer<InstallPage> page;
};

TEST_F(InstallPageTest, PickersSendOnlyTheirValue)
{
    serve(installPath, installRecord("center", false));
    open();
    auto *position = child<TLSegmented>(page, "position");
    EXPECT_EQ(position->currentValue(), QString()); // unknown value: nothing selected
    EXPECT_EQ(child<TLSegmented>(page, "theme")->currentValue(), QString());
    EXPECT_TRUE(to("PATCH", installPath).isEmpty()); // filling sends nothing
    ASSERT_TRUE(click(child<QAbstractButton>(position, "left")));
    ASSERT_TRUE(waitForRequest("PATCH", installPath));
    EXPECT_EQ(bodyOf("PATCH", installPath), R"({"widgetPosition":"left"})");
    ASSERT_TRUE(click(child<QAbstractButton>(child(page, "theme"), "dark")));
    ASSERT_TRUE(waitForRequest("PATCH", installPath, 2));
    EXPECT_EQ(bodyOf("PATCH", installPath), R"({"portalThemeMode":"dark"})");
    EXPECT_EQ(
        child<QLabel>(page, "refusedOrigins")->text(), "Recently refused: https://copycat.example");
    ASSERT_TRUE(click(child<QAbstractButton>(page, "rotateWidgetKey")));
    ASSERT_TRUE(waitForRequest("POST", rotatePath));
    EXPECT_EQ(bodyOf("POST", rotatePath), R"({"what":"widget"})");
}

TEST_F(InstallPageTest, OriginsAndSlug)
{
    serve(installPath, installRecord("right", false));
    open();
    QAbstractButton *add = page->page()->addButton();
    EXPECT_FALSE(add->isEnabled());
    const auto hintShown = [&] { return child(page, "originHint")->isVisibleTo(page); };
    EXPECT_FALSE(hintShown());
    // A bare host: "Add" stays off, the hint says why, Return sends nothing.
    type(originField(), QStringLiteral("b.example"));
    EXPECT_FALSE(page->page()->addButton()->isEnabled());
    EXPECT_TRUE(hintShown());
    EXPECT_EQ(child<QLabel>(page, "originHint")->text(),
        "Write the whole origin, starting with https:// or http://.");
    QTest::keyClick(originField(), Qt::Key_Return);
    type(originField(), QStringLiteral("HTTPS://b.example"));
    EXPECT_FALSE(page->page()->addButton()->isEnabled());
    EXPECT_TRUE(to("POST", originsPath).isEmpty());
    type(originField(), QStringLiteral("https://b.example "));
    ASSERT_TRUE(page->page()->addButton()->isEnabled());

    refuseNext(originsPath, "Not an origin");
    ASSERT_TRUE(click(page->page()->addButton()));
    ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
    EXPECT_EQ(originField()->text(), "https://b.example "); // kept after a failure
    EXPECT_EQ(page->findChildren<WriteError *>().last()->label()->text(), "Not an origin");

    // Return adds as the button does.
    EXPECT_FALSE(hintShown());
    originField()->setFocus();
    QTest::keyClick(originField(), Qt::Key_Return);
    ASSERT_TRUE(waitForRequest("POST", originsPath, 2));
    EXPECT_EQ(bodyOf("POST", originsPath), R"({"kind":"widget","origin":"https://b.example "})");
    ASSERT_TRUE(test::waitUntil([&] { return originField()->text().isEmpty(); }));
    EXPECT_EQ(page->state()->error(), std::nullopt);

    QWidget *origin = child(page, "origin");
    ASSERT_TRUE(click(child<QAbstractButton>(origin, "remove")));
    ASSERT_TRUE(waitForRequest("DELETE", originsPath));
    EXPECT_EQ(
        bodyOf("DELETE", originsPath), R"({"kind":"widget","origin":"https://shop.example"})");

    auto *slug = child<SettingsField>(page, "boardSlug");
    EXPECT_EQ(slug->text(), "harbor");
    EXPECT_FALSE(page->page()->saveButton()->isEnabled());
    type(slug->lineEdit(), QStringLiteral("harbor-tea "));
    ASSERT_TRUE(click(page->page()->saveButton()));
    ASSERT_TRUE(waitForRequest("PATCH", installPath));
    EXPECT_EQ(bodyOf("PATCH", installPath), R"({"boardSlug":"harbor-tea "})");
}

// Adding an origin with Return: the page is built again from the reload, and the focus is in the
// new origin field, ready for the next one, not on whatever follows in the window. Removing one
// leaves it on the origin that took its place, not on that one's Remove, which a second Space
// would press.
TEST_F(InstallPageTest, TheFocusStaysWhereThePersonActedAcrossTheReload)
{
    serve(installPath, installRecord("right", false));
    open();
    // Something after the page in the window, as the settings list and the toolbar are.
    auto *after = new QPushButton(QStringLiteral("After"), window.get());
    after->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QPointer<QWidget> before = originField();
    type(originField(), QStringLiteral("https://b.example"));
    QTest::keyClick(originField(), Qt::Key_Return);
    ASSERT_TRUE(waitForRequest("POST", originsPath));
    ASSERT_TRUE(idle(page->state()));
    ASSERT_TRUE(test::waitUntil([&] { return before.isNull(); }));
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == originField(); }))
        << "focus on " << focusName();

    // Two origins now; Remove on the first leaves the focus on the one left.
    serve(installPath,
        QByteArray(installRecord("right", false))
            .replace(R"(["https://shop.example"])", R"(["https://b.example"])"));
    const QList<QAbstractButton *> removes = page->findChildren<QAbstractButton *>("remove");
    ASSERT_FALSE(removes.isEmpty());
    removes.first()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(removes.first(), Qt::Key_Space);
    ASSERT_TRUE(waitForRequest("DELETE", originsPath));
    ASSERT_TRUE(idle(page->state()));
    ASSERT_TRUE(test::waitUntil([&] {
        auto *focus = qobject_cast<QLabel *>(QApplication::focusWidget());
        return focus && focus->text() == "https://b.example" && page->isAncestorOf(focus);
    })) << "focus on "
        << focusName();
}

TEST_F(InstallPageTest, TheIdentifySecretShowsOnceAndLeavesNoCopy)
{
    serve(installPath, installRecord("right", false));
    open();
    EXPECT_EQ(child<SettingsValue>(page, "identifyStatus")->valueLabel()->text(), "Not set");
    EXPECT_EQ(child<QAbstractButton>(page, "identify")->text(), "Create identify secret");
    serve(installPath, installRecord("right", true));
    service.route("POST", rotatePath, Reply::data(R"({"secret":"id_secret_77aa"})"));
    ASSERT_TRUE(click(child<QAbstractButton>(page, "identify")));
    ASSERT_TRUE(test::waitUntil([&] { return page->reveal() != nullptr; }));
    EXPECT_EQ(bodyOf("POST", rotatePath), R"({"what":"identify"})");
    EXPECT_EQ(page->reveal()->shownSecret(), "id_secret_77aa");
    EXPECT_EQ(page->reveal()->windowTitle(), "Identify secret");
    ASSERT_TRUE(test::waitUntil([&] {
        return child<SettingsValue>(page, "identifyStatus")->valueLabel()->text() == "Configured";
    }));
    EXPECT_EQ(child<QAbstractButton>(page, "identify")->text(), "Rotate identify secret");
    test::saveScreenshots(*page->reveal(), "settings-install-reveal");
    page->reveal()->close();
    ASSERT_TRUE(test::waitUntil([&] { return page->reveal() == nullptr; }));
    EXPECT_FALSE(anyWidgetShows("id_secret_77aa"));

    // A secret exists now: "Rotate identify secret" sends on its first press too, with no
    // question; an answer without a secret shows no sheet but still reloads.
    settle();
    service.route("POST", rotatePath, Reply::data(R"({})"));
    const qsizetype rotations = to("POST", rotatePath).size();
    const qsizetype loads = to("GET", installPath).size();
    ASSERT_TRUE(click(child<QAbstractButton>(page, "identify")));
    ASSERT_TRUE(waitForRequest("POST", rotatePath, int(rotations) + 1));
    EXPECT_EQ(page->findChild<TLConfirmDialog *>(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return to("GET", installPath).size() > loads; }));
    EXPECT_EQ(page->reveal(), nullptr);
}

// "Rotate widget key" acts at once, and a second press while its write runs sends nothing: the
// button waits, and so does the page's operation; once the write ends it rotates again.
TEST_F(InstallPageTest, OneWidgetKeyRotationAtATime)
{
    serve(installPath, installRecord("right", false));
    open();
    service.route("POST", rotatePath, Reply::data(R"({"widgetKey":"wk_live_2"})").after(300));
    ASSERT_TRUE(click(child<QAbstractButton>(page, "rotateWidgetKey")));
    ASSERT_TRUE(test::waitUntil([&] { return !to("POST", rotatePath).isEmpty(); }));
    EXPECT_TRUE(page->isRotatingKey());
    EXPECT_FALSE(click(child<QAbstractButton>(page, "rotateWidgetKey")));
    page->rotateWidgetKey();
    ASSERT_TRUE(test::waitUntil([&] { return !page->isRotatingKey(); }));
    ASSERT_TRUE(idle(page->state()));
    EXPECT_EQ(to("POST", rotatePath).size(), 1);

    ASSERT_TRUE(test::waitUntil(
        [&] { return child<QAbstractButton>(page, "rotateWidgetKey")->isEnabled(); }));
    ASSERT_TRUE(click(child<QAbstractButton>(page, "rotateWidgetKey")));
    ASSERT_TRUE(test::waitUntil([&] { return to("POST", rotatePath).size() == 2; }));
}

// One identify secret at a time, and one that arrives after the page was left is still shown:
// the old one has already stopped working.
TEST_F(InstallPageTest, OneIdentifySecretAtATimeAndALateOneIsShown)
{
    serve(installPath, installRecord("right", false));
    open();
    service.route("POST", rotatePath, Reply::data(R"({"secret":"id_once"})").after(300));
    ASSERT_TRUE(click(child<QAbstractButton>(page, "identify")));
    ASSERT_TRUE(test::waitUntil([&] { return !to("POST", rotatePath).isEmpty(); }));
    EXPECT_TRUE(page->isMinting());
    EXPECT_FALSE(click(child<QAbstractButton>(page, "identify")));
    page->rotateIdentifySecret();
    ASSERT_TRUE(test::waitUntil([&] { return page->reveal() != nullptr; }));
    EXPECT_EQ(to("POST", rotatePath).size(), 1);
    page->reveal()->done(QDialog::Accepted);
    ASSERT_TRUE(idle(page->state()));

    service.route("POST", rotatePath, Reply::data(R"({"secret":"id_late"})").after(200));
    page->rotateIdentifySecret();
    ASSERT_TRUE(test::waitUntil([&] { return to("POST", rotatePath).size() == 2; }));
    delete page.data();
    ASSERT_TRUE(test::waitUntil([&] { return revealShowing("id_late") != nullptr; }));
    QPointer<RevealSheet> reveal = revealShowing("id_late");
    EXPECT_EQ(reveal->windowTitle(), "Identify secret");
    reveal->done(QDialog::Accepted);
    ASSERT_TRUE(test::waitUntil([&] { return reveal.isNull(); }));
    EXPECT_FALSE(anyWidgetShows("id_late"));
}

// An identify secret made with its answer cut short, or answered by a gateway after the service
// made it: the new secret is lost and, where one existed, the old one may be dead. The install is
// read again before the failure is told, the button doing nothing meanwhile, and the page says
// what it shows beside the button, which it offers again only with those words. One secret was
// asked for; none is shown.
TEST_F(InstallPageTest, AnIdentifySecretMadeUnseenIsReadAgainAndSaidToMaybeExist)
{
    struct Case {
        const char *name;
        int gateway; // 0: a 200 cut short
        bool configured;
        enum { shown, readFails } read;
        const char *said;
    };
    const char *rotated = "The identify secret may have been rotated, and its old secret may no "
                          "longer work. Rotate it again to see a new secret.";
    for (const Case &c : {
             Case{"a rotation, its 200 cut short", 0, true, Case::shown, rotated},
             Case{"a rotation, a gateway's 502", 502, true, Case::shown, rotated},
             Case{"a rotation, a gateway's 504, and the read fails", 504, true, Case::readFails,
                 rotated},
             Case{"a creation, its 200 cut short", 0, false, Case::shown,
                 "The identify secret was created, but it could not be shown. Rotate it to see "
                 "a secret."},
             Case{"a creation, a gateway's 502, and the read fails", 502, false, Case::readFails,
                 "The identify secret may have been created. Create it again to see a secret."},
         }) {
        SCOPED_TRACE(c.name);
        serve(installPath, installRecord("right", c.configured));
        // Each case on fresh stores of its own: a rotation left in doubt by the case before
        // would be looked for first.
        WorkspaceEvents events;
        SettingsStores fresh(session->client(), events);
        page = show(new InstallPage(SettingsEnvironment{
            *session, router, fresh, SettingsParts{}, QStringLiteral("Install")}));
        ASSERT_TRUE(test::waitUntil([&] { return page->page() != nullptr; }));
        const qsizetype posts = to("POST", rotatePath).size();
        service.route("POST", rotatePath, Reply::data(R"({"secret":"id_unseen_1"})"));
        service.loseAnswer("POST", rotatePath, c.gateway);
        // The service holds a secret now, and says so a little late; or cannot say.
        service.route("GET", installPath,
            c.read == Case::readFails ? Reply::error(500, "boom", "Server trouble").after(150)
                                      : Reply::data(installRecord("right", true)).after(150));
        const qsizetype reads = to("GET", installPath).size();
        ASSERT_TRUE(click(child<QAbstractButton>(page, "identify")));
        ASSERT_TRUE(test::waitUntil([&] { return to("GET", installPath).size() > reads; }));
        EXPECT_FALSE(click(child<QAbstractButton>(page, "identify")));
        ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
        EXPECT_TRUE(page->state()->error()->isOutcomeUnknown());
        ASSERT_TRUE(idle(page->state()));
        const QStringList said = shownFailures(page);
        EXPECT_EQ(said, QStringList{QString::fromUtf8(c.said)});
        EXPECT_TRUE(child<QAbstractButton>(page, "identify")->isEnabled());
        EXPECT_EQ(page->reveal(), nullptr);
        EXPECT_FALSE(anyWidgetShows("id_unseen_1"));
        EXPECT_EQ(to("POST", rotatePath).size(), posts + 1);
        EXPECT_TRUE(test::fitsWithoutCuts(*window, "install, an identify secret in doubt"));
        if (c.gateway == 504) {
            // Where the person is: at the button, the words under it.
            for (QScrollArea *scroll : page->findChildren<QScrollArea *>())
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            test::saveScreenshots(*window, "settings-install-identify-unknown");
        }
        delete page.data();
    }
}

// A widget key rotated with its answer cut short, or answered by a gateway: the install is read
// again before the failure is told, Rotate doing nothing meanwhile. In the line under Rotate,
// brought into view, the page says what that read found: a new key live (named by its
// start), the old one still live, or nothing read, when the old key may be dead. The key row
// shows the key read. Rotate is offered again; one rotation was asked for.
TEST_F(InstallPageTest, AWidgetKeyRotatedUnseenIsReadAgainAndItsLiveKeySaid)
{
    struct Case {
        const char *name;
        int gateway;      // 0: a 200 cut short
        const char *live; // what the read shows; null: the read fails
        const char *said;
    };
    const char *longKey = "wk_live_3f9c1e2b4d5a6c8e0f1b2a3c4d5e6f7a8b9c0d1e";
    for (const Case &c : {
             Case{"its 200 cut short", 0, "wk_live_2",
                 "The widget key was rotated: the key shown above, starting \u201Cwk_live_2\u201D, "
                 "is the live one. Update the snippet on sites still using the old key."},
             Case{"a gateway's 502, a long key", 502, longKey,
                 "The widget key was rotated: the key shown above, starting "
                 "\u201Cwk_live_3f9c\u201D, is the live one. Update the snippet on sites still "
                 "using the old key."},
             Case{"a gateway's 503, the old key still listed", 503, "wk_live_1",
                 "The widget key may not have been rotated: the key shown above, starting "
                 "\u201Cwk_live_1\u201D, is still the live one."},
             Case{"a gateway's 504, and the read fails", 504, nullptr,
                 "The widget key may have been rotated, and the old key may no longer work. Open "
                 "this page again to see the live key."},
         }) {
        SCOPED_TRACE(c.name);
        serve(installPath, installRecord("right", true));
        // Each case on fresh stores of its own: a rotation left in doubt by the case before
        // would be looked for first.
        WorkspaceEvents events;
        SettingsStores fresh(session->client(), events);
        page = show(new InstallPage(SettingsEnvironment{
            *session, router, fresh, SettingsParts{}, QStringLiteral("Install")}));
        ASSERT_TRUE(test::waitUntil([&] { return page->page() != nullptr; }));
        const qsizetype posts = to("POST", rotatePath).size();
        service.route("POST", rotatePath, Reply::data(R"({"widgetKey":"wk_live_unseen"})"));
        service.loseAnswer("POST", rotatePath, c.gateway);
        service.route("GET", installPath,
            c.live ? Reply::data(installRecord("right", true, QString::fromUtf8(c.live))).after(150)
                   : Reply::error(500, "boom", "Server trouble").after(150));
        const qsizetype reads = to("GET", installPath).size();
        ASSERT_TRUE(click(child<QAbstractButton>(page, "rotateWidgetKey")));
        ASSERT_TRUE(test::waitUntil([&] { return to("GET", installPath).size() > reads; }));
        EXPECT_FALSE(click(child<QAbstractButton>(page, "rotateWidgetKey")));
        ASSERT_TRUE(test::waitUntil([&] { return !page->isRotatingKey(); }));
        settle();
        QStringList said;
        const WriteError *told = nullptr;
        for (const WriteError *line : page->findChildren<WriteError *>()) {
            if (line->isVisible()) {
                said.append(line->label()->text());
                told = line;
            }
        }
        EXPECT_EQ(said, QStringList{QString::fromUtf8(c.said)});
        QAbstractButton *rotate = child<QAbstractButton>(page, "rotateWidgetKey");
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->objectName(), "widgetKeyFailure");
        EXPECT_TRUE(inView(told));
        EXPECT_TRUE(rotate->isEnabled());
        EXPECT_EQ(child<CopyValueRow>(page, "widgetKey")->value(),
            QString::fromUtf8(c.live ? c.live : "wk_live_1"));
        EXPECT_EQ(to("POST", rotatePath).size(), posts + 1);
        EXPECT_TRUE(test::fitsWithoutCuts(*window, "install, a widget key in doubt"));
        if (c.gateway == 502)
            test::saveScreenshots(*window, "settings-install-widget-key-read-again");
        if (c.gateway == 504)
            test::saveScreenshots(*window, "settings-install-widget-key-unknown");
        delete page.data();
    }
}

// A rotation answered by a gateway at a large text in a short window: a widget key's words stand
// beside "Rotate widget key", far above the form's foot, an identify secret's at the form's foot;
// each comes into view with its button, and the button, pressed where it stands once they were in
// view half a second, rotates again.
TEST_F(InstallPageTest, ARotationInDoubtShowsItsWordsWithItsRotate)
{
    const test::TempHome standard; // the text size set here is this test's only
    struct Case {
        const char *name;
        const char *button;
        TextSize::Case text;
        const char *answer;
        const char *said;
    };
    const char *widgetSaid = "The widget key may not have been rotated: the key shown above, "
                             "starting \u201Cwk_live_1\u201D, is still the live one.";
    for (const Case &c : {
             Case{"the widget key, the largest text", "rotateWidgetKey", TextSize::Case::huge,
                 R"({"widgetKey":"wk_live_2"})", widgetSaid},
             Case{"the widget key, a large text", "rotateWidgetKey", TextSize::Case::large,
                 R"({"widgetKey":"wk_live_2"})", widgetSaid},
             Case{"the identify secret, the largest text", "identify", TextSize::Case::huge,
                 R"({"secret":"id_unseen_1"})",
                 "The identify secret may have been rotated, and its old secret may no longer "
                 "work. Rotate it again to see a new secret."},
         }) {
        SCOPED_TRACE(c.name);
        TextSize::defaults().setText(
            QLatin1String(TextSize::defaultsKey), TextSize(c.text).rawValue());
        test::KeyboardClock clock;
        serve(installPath, installRecord("right", true));
        // Fresh stores each time: a rotation left in doubt before would be looked for first.
        settings.reset();
        router.setSettingsPage(SettingsPage::install);
        SettingsDetailHost *host = showSettings(QSize(1152, 670));
        ASSERT_TRUE(test::waitUntil([&] { return child(host, c.button) != nullptr; }));
        settle();
        auto *shown = host->findChild<InstallPage *>();
        ASSERT_NE(shown, nullptr);
        const qsizetype posts = to("POST", rotatePath).size();
        service.route("POST", rotatePath, Reply::data(c.answer));
        service.loseAnswer("POST", rotatePath, 502);
        ASSERT_TRUE(click(child<QAbstractButton>(host, c.button)));
        ASSERT_TRUE(test::waitUntil([&] { return to("POST", rotatePath).size() == posts + 1; }));
        ASSERT_TRUE(test::waitUntil([&] { return shown->state()->error().has_value(); }));
        ASSERT_TRUE(idle(shown->state()));
        const QPointer<QAbstractButton> rotate = child<QAbstractButton>(host, c.button);
        ASSERT_NE(rotate, nullptr);
        const WriteError *words = lineSaying(host, QString::fromUtf8(c.said));
        ASSERT_NE(words, nullptr) << shownFailures(host).join(" | ").toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return inView(words) && inView(rotate); }));
        EXPECT_FALSE(TLKeyboard::takesDecision(rotate));
        clock.look();
        settle();
        EXPECT_TRUE(inView(words) && inView(rotate));
        EXPECT_TRUE(TLKeyboard::takesDecision(rotate));
        QTest::mouseClick(rotate, Qt::LeftButton);
        EXPECT_TRUE(test::waitUntil([&] { return to("POST", rotatePath).size() == posts + 2; }));
        ASSERT_TRUE(idle(shown->state()));
        window.reset();
    }
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

// The page has one save model: a widget key rotation that fails shows its failure in the line at
// the form's foot, brought into view when it is out of it; a later write of another setting that
// succeeds leaves it: only the next rotation's end takes its place.
TEST_F(InstallPageTest, AFailedRotationShowsAtTheFootUntilTheNextRotation)
{
    serve(installPath, installRecord("right", true));
    open();
    // The person is at the top of the page, at the button.
    for (QScrollArea *scroll : page->findChildren<QScrollArea *>())
        scroll->verticalScrollBar()->setValue(0);
    service.route("POST", rotatePath, Reply::error(500, "boom", "The key store is busy."));
    ASSERT_TRUE(click(child<QAbstractButton>(page, "rotateWidgetKey")));
    ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
    ASSERT_TRUE(idle(page->state()));
    settle();
    EXPECT_EQ(shownFailures(page), QStringList{"The key store is busy."});
    auto *foot = child<WriteError>(page, "installFailure");
    EXPECT_TRUE(foot->isVisible());
    ASSERT_TRUE(test::waitUntil([&] { return inView(foot); }));
    test::saveScreenshots(*window, "settings-install-rotation-failed");

    service.route("PATCH", installPath, Reply::data(installRecord("left", true)));
    ASSERT_TRUE(click(child<QAbstractButton>(child(page, "position"), "left")));
    ASSERT_TRUE(waitForRequest("PATCH", installPath));
    ASSERT_TRUE(idle(page->state()));
    settle();
    EXPECT_EQ(shownFailures(page), QStringList{"The key store is busy."});
}

// Two writes that overlap keep each its own words and offer: a Position chosen while a widget key
// rotation is on its way, saved or refused, leaves the rotation's doubt worded as a rotation's,
// beside "Rotate widget key" offered again (it takes a press once the words were seen), and a
// refusal says its own words at the form's foot.
TEST_F(InstallPageTest, APositionChosenDuringARotationLeavesTheRotationItsWordsAndItsRotate)
{
    const QString doubt = "The widget key may not have been rotated: the key shown above, "
                          "starting \u201Cwk_live_1\u201D, is still the live one.";
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the position refused" : "the position saved");
        test::KeyboardClock clock;
        serve(installPath, installRecord("right", true));
        WorkspaceEvents events;
        SettingsStores fresh(session->client(), events);
        page = show(new InstallPage(SettingsEnvironment{
            *session, router, fresh, SettingsParts{}, QStringLiteral("Install")}));
        ASSERT_TRUE(test::waitUntil([&] { return page->page() != nullptr; }));
        const qsizetype posts = to("POST", rotatePath).size();
        const qsizetype patches = to("PATCH", installPath).size();
        // Applied, its answer replaced by a gateway's, late: the position goes meanwhile.
        service.route(
            "POST", rotatePath, Reply::data(R"({"widgetKey":"wk_live_unseen"})").after(800));
        service.loseAnswer("POST", rotatePath, 503);
        service.route("PATCH", installPath,
            refused ? Reply::error(422, "refused", "Not a position")
                    : Reply::data(installRecord("left", true)));
        ASSERT_TRUE(click(child<QAbstractButton>(page, "rotateWidgetKey")));
        ASSERT_TRUE(test::waitUntil([&] { return to("POST", rotatePath).size() == posts + 1; }));
        ASSERT_TRUE(click(child<QAbstractButton>(child(page, "position"), "left")));
        ASSERT_TRUE(waitForRequest("PATCH", installPath, int(patches) + 1));
        ASSERT_TRUE(test::waitUntil([&] { return !page->isRotatingKey(); }));
        ASSERT_TRUE(idle(page->state()));
        settle();
        // Each write's words in a line of their own, in whichever order the two ended.
        QStringList said = shownFailures(page);
        said.sort();
        const QStringList expected
            = refused ? QStringList{QStringLiteral("Not a position"), doubt} : QStringList{doubt};
        EXPECT_EQ(said, expected);
        EXPECT_EQ(lineSaying(page, doubt), child<WriteError>(page, "widgetKeyFailure"));
        QAbstractButton *rotate = child<QAbstractButton>(page, "rotateWidgetKey");
        EXPECT_TRUE(rotate->isEnabled());
        // Offered again beside the words shown now: no press before they were seen.
        EXPECT_FALSE(TLKeyboard::takesDecision(rotate));
        clock.look();
        EXPECT_TRUE(TLKeyboard::takesDecision(rotate));
        EXPECT_EQ(to("POST", rotatePath).size(), posts + 1);
        delete page.data();
    }
}

TEST_F(InstallPageTest, Screenshots)
{
    serve(installPath, installRecord("right", true));
    open();
    EXPECT_TRUE(test::fitsWithoutCuts(*window, "install"));
    EXPECT_EQ(test::saveScreenshots(*window, "settings-install").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());
    // Narrow: the key row goes onto two lines.
    window->resize(420, 760);
    EXPECT_TRUE(test::fitsWithoutCuts(*window, "install narrow"));
}

// A rotated widget key is longer than the seed's: one word the width of a narrow column. Its
// snippet breaks it where the line ends, the key's Copy keeps its whole title and the key shows
// whole (set smaller on its two lines where it must be), at every text size, in the program's
// default and least window, without the page scrolling sideways.
TEST_F(InstallPageTest, ARotatedKeyFitsAtEveryTextSize)
{
    const test::TempHome standard; // the text size set here is this test's only
    const QString key = QStringLiteral("wk_live_3f9c1e2b4d5a6c8e0f1b2a3c4d5e6f7a8b9c0d1e");
    ASSERT_EQ(key.size(), 48);
    serve(installPath, installRecord("right", true, key));
    router.setSettingsPage(SettingsPage::install);
    for (const TextSize::Case value : TextSize::allCases) {
        const QString text = TextSize(value).rawValue();
        TextSize::defaults().setText(QLatin1String(TextSize::defaultsKey), text);
        for (const QSize size : {TLLayout::windowDefaultSize, TLLayout::windowMinSize}) {
            const QString what
                = text + QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height());
            SCOPED_TRACE(what.toStdString());
            SettingsDetailHost *host = showSettings(size);
            InstallContent *content = nullptr;
            ASSERT_TRUE(test::waitUntil(
                [&] { return (content = host->findChild<InstallContent *>()) && repliesRead(); }));
            settle();
            EXPECT_TRUE(test::fitsWithoutCuts(*window, "install with a rotated key, " + what));
            auto *row = child<CopyValueRow>(content, "widgetKey");
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->copyButton()->text(), "Copy");
            EXPECT_GE(row->copyButton()->width(), row->copyButton()->sizeHint().width());
            // The whole key is read, on its two lines set smaller where it must be.
            for (auto *shown : row->findChildren<ClampedText *>("copyValue")) {
                if (shown->isVisible()) {
                    EXPECT_EQ(shown->linesAt(shown->width()).join(QString()), key);
                }
            }
            if (size == TLLayout::windowDefaultSize
                && (value == TextSize::Case::standard || value == TextSize::Case::huge))
                test::saveScreenshots(*window, "settings-install-rotated-key-" + text);
        }
    }
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

// A widget key from the service of 100,008 characters: its copy row fits the value to its width
// once, however often the page measures and paints it there, and shows it set at its least size
// on its two lines, the last cut with "…".
TEST_F(InstallPageTest, AVeryLongKeyIsFittedOnceForEachWidth)
{
    const QString key
        = (QStringLiteral("wk_live_") + QStringLiteral("3f9c1e2b4d5a6c8e").repeated(100'000 / 16))
              .left(100'008);
    ASSERT_EQ(key.size(), 100'008);
    serve(installPath, installRecord("right", true, key));
    open();
    ASSERT_TRUE(test::waitUntil([&] { return child(page, "widgetKey") != nullptr; }));
    settle();
    ClampedText *value = nullptr;
    for (auto *shown : child(page, "widgetKey")->findChildren<ClampedText *>("copyValue")) {
        if (shown->isVisible())
            value = shown;
    }
    ASSERT_NE(value, nullptr);
    const int width = value->width();
    const QStringList lines = value->linesAt(width);
    ASSERT_EQ(lines.size(), AdminStyle::copyRow.valueLines);
    EXPECT_TRUE(key.startsWith(lines.first()));
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    EXPECT_EQ(value->fontAt(width).pixelSize(),
        qCeil(value->font().pixelSize() * AdminStyle::copyRow.valueLeastScale));

    const int fitted = value->widthsFitted();
    for (int again = 0; again < 3; ++again) {
        value->heightForWidth(width);
        value->linesAt(width);
        window->grab();
    }
    EXPECT_EQ(value->widthsFitted(), fitted);
    // A narrower window fits it once more.
    window->resize(window->width() - 80, window->height());
    settle();
    window->grab();
    EXPECT_LT(value->width(), width);
    const int narrower = value->widthsFitted();
    EXPECT_GT(narrower, fitted);
    window->grab();
    value->heightForWidth(value->width());
    EXPECT_EQ(value->widthsFitted(), narrower);
    EXPECT_TRUE(test::fitsWithoutCuts(*window, "install with a very long key"));
}

QByteArray domainRecord(bool plan, const char *domain, bool verified, bool live)
{
    return QStringLiteral(R"({"enabled":true,"planAllowed":%1,%2"verified":%3,"live":%4,
        "planLabel":"Free","records":[{"type":"CNAME","name":"help.a.test","value":"custom.tolvane.test","valid":true},
        {"type":"TXT","name":"_tolvane.help.a.test","value":"tolvane-verify=3c1f","valid":false},
        {"type":"TXT","name":"_dmarc"}]})")
        .arg(plan ? "true" : "false",
            domain ? QStringLiteral(R"("domain":"%1",)").arg(QString::fromLatin1(domain))
                   : QString(),
            verified ? "true" : "false", live ? "true" : "false")
        .toUtf8();
}

// A key or an address from the service with line breaks in it is one value: its copy row shows
// it without a break, on one line where it fits, else set as one text on the row's own lines, and
// measures no more of it than shows. The row still reads and copies the whole value.
TEST_F(InstallPageTest, AValueWithLineBreaksShowsAsOneValue)
{
    const struct {
        const char *name;
        QString value;
        QString oneLine; // shown on one line, where it fits
    } rows[] = {
        {"an address with a line break", QStringLiteral("harbor-tea@in\n.tolvane.test"),
            QStringLiteral("harbor-tea@in .tolvane.test")},
        {"100,000 characters of lines",
            QStringLiteral("ab\n").repeated(100'000 / 3 + 1).left(100'000), {}},
    };
    const auto breaks
        = [](const QString &text) { return text.contains(u'\n') || text.contains(u'\r'); };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        auto *copyRow = new CopyValueRow(QStringLiteral("Widget key"), row.value);
        column->addWidget(copyRow, 0, Qt::AlignTop);
        column->addStretch(1);
        host.resize(600, 400);
        host.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWidget *shown = nullptr;
        for (auto *value : copyRow->findChildren<QWidget *>("copyValue")) {
            if (value->isVisibleTo(&host))
                shown = value;
        }
        ASSERT_NE(shown, nullptr);
        if (auto *label = qobject_cast<TLLabel *>(shown)) {
            EXPECT_EQ(label->shownText(), row.oneLine);
            EXPECT_EQ(label->sizeHint().height(), label->fontMetrics().height());
            EXPECT_EQ(label->text(), row.value);
            EXPECT_EQ(label->accessibleName().isEmpty() ? label->text() : label->accessibleName(),
                row.value);
        } else {
            auto *clamped = qobject_cast<ClampedText *>(shown);
            ASSERT_NE(clamped, nullptr);
            EXPECT_TRUE(row.oneLine.isEmpty()) << "fits one line, shown on two";
            const QStringList lines = clamped->linesAt(clamped->width());
            ASSERT_EQ(lines.size(), AdminStyle::copyRow.valueLines);
            EXPECT_FALSE(breaks(lines.join(QString())));
            // The value runs on over the row's lines, not a line of its own for each break.
            EXPECT_GT(lines.first().size(), 3);
            EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
            EXPECT_EQ(clamped->accessibleName(), row.value);
        }
        EXPECT_EQ(copyRow->copyButton()->copyText(), row.value);
        EXPECT_TRUE(test::fitsWithoutCuts(host, QString::fromLatin1(row.name)));
    }
}

class DomainsPageTest : public test::AdminFixture {
protected:
    DomainsPage *open()
    {
        page = show(new DomainsPage(environment(QStringLiteral("Custom domain"))));
        EXPECT_TRUE(test::waitUntil([&] { return page->page() != nullptr; }));
        return page;
    }

    QPointer<DomainsPage> page;
};

TEST_F(DomainsPageTest, ConnectCheckAndRemove)
{
    serve(domainsPath, domainRecord(true, nullptr, false, false));
    open();
    EXPECT_EQ(child(page, "planCard"), nullptr);
    QAbstractButton *connectButton = page->page()->connectButton();
    EXPECT_FALSE(connectButton->isEnabled());
    type(child<QLineEdit>(page, "domainField"), QStringLiteral("localhost"));
    EXPECT_FALSE(connectButton->isEnabled());
    type(child<QLineEdit>(page, "domainField"), QStringLiteral(" Help.A.test"));
    ASSERT_TRUE(connectButton->isEnabled());
    serve(domainsPath, domainRecord(true, "Help.A.test", true, false));
    ASSERT_TRUE(click(connectButton));
    ASSERT_TRUE(waitForRequest("POST", domainsPath));
    EXPECT_EQ(bodyOf("POST", domainsPath), R"({"domain":" Help.A.test"})");
    ASSERT_TRUE(idle(page->state()));
    ASSERT_TRUE(child(page, "domainStatus") != nullptr);
    EXPECT_EQ(child<SettingsValue>(page, "domainStatus")->valueLabel()->text(),
        "Verified, certificate pending");
    // The DNS table: a check, a clock, and no mark for an unchecked record.
    EXPECT_NE(child(child(page, "dnsRecord-0"), "dnsValid"), nullptr);
    EXPECT_NE(child(child(page, "dnsRecord-1"), "dnsPending"), nullptr);
    QWidget *unchecked = child(page, "dnsRecord-2");
    EXPECT_EQ(child(unchecked, "dnsValid"), nullptr);
    EXPECT_EQ(child(unchecked, "dnsPending"), nullptr);
    ASSERT_TRUE(click(child<QAbstractButton>(unchecked, "copy")));
    EXPECT_EQ(QApplication::clipboard()->text(), QString());

    ASSERT_TRUE(click(child<QAbstractButton>(page, "checkAgain")));
    ASSERT_TRUE(waitForRequest("POST", domainsPath, 2));
    EXPECT_EQ(bodyOf("POST", domainsPath), R"({"verify":true})");
    ASSERT_TRUE(idle(page->state()));
    serve(domainsPath, domainRecord(true, nullptr, false, false));
    ASSERT_TRUE(click(child<QAbstractButton>(page, "removeDomain")));
    ASSERT_TRUE(waitForRequest("DELETE", domainsPath));
    EXPECT_EQ(bodyOf("DELETE", domainsPath), "none");
    // The connect row returns with the text it last had.
    ASSERT_TRUE(test::waitUntil([&] { return child(page, "domainField") != nullptr; }));
    EXPECT_EQ(child<QLineEdit>(page, "domainField")->text(), " Help.A.test");

    ASSERT_TRUE(idle(page->state()));
    refuseNext(domainsPath, "That domain belongs to someone else");
    ASSERT_TRUE(click(page->page()->connectButton()));
    ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
    EXPECT_EQ(page->findChildren<WriteError *>().last()->label()->text(),
        "That domain belongs to someone else");
}

// Return in the field connects the domain as the button does, and only when the button would.
TEST_F(DomainsPageTest, ReturnInTheFieldConnects)
{
    serve(domainsPath, domainRecord(true, nullptr, false, false));
    open();
    auto *field = child<QLineEdit>(page, "domainField");
    field->setFocus();
    type(field, QStringLiteral("localhost"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(to("POST", domainsPath).isEmpty());
    type(field, QStringLiteral("help.a.test"));
    serve(domainsPath, domainRecord(true, "help.a.test", false, false));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitForRequest("POST", domainsPath));
    EXPECT_EQ(bodyOf("POST", domainsPath), R"({"domain":"help.a.test"})");
    ASSERT_TRUE(idle(page->state()));
    EXPECT_NE(child(page, "domainStatus"), nullptr);
}

TEST_F(DomainsPageTest, ThePlanLimitDisablesConnect)
{
    serve(domainsPath, domainRecord(false, nullptr, false, false));
    open();
    // The design's plan card, as the reports show a plan limit.
    auto *plan = child<UpgradeCard>(page, "planCard");
    ASSERT_NE(plan, nullptr);
    EXPECT_TRUE(plan->textLabel()->text().endsWith("Current plan: Free."));
    type(child<QLineEdit>(page, "domainField"), QStringLiteral("help.a.test"));
    EXPECT_FALSE(page->page()->connectButton()->isEnabled());
}

TEST_F(DomainsPageTest, Screenshots)
{
    serve(domainsPath, domainRecord(true, "help.harbortea.example", false, false));
    open();
    EXPECT_TRUE(test::fitsWithoutCuts(*window, "domains"));
    EXPECT_EQ(test::saveScreenshots(*window, "settings-domains").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());
}

class EmailPageTest : public test::AdminFixture {
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        answer("PATCH", forwardingPath, R"({"verified":false,"planAllowed":true})");
    }

    EmailPage *open(bool sendingLoads = true)
    {
        page = show(new EmailPage(environment(QStringLiteral("Email"))));
        EXPECT_TRUE(test::waitUntil([&] {
            return page->forwarding()->page()
                && (sendingLoads ? page->sending()->page() != nullptr
                                 : page->sending()->phase() == LoaderBase::Phase::failed);
        }));
        return page;
    }

    QPointer<EmailPage> page;
};

TEST_F(EmailPageTest, HandleDomainAndSignature)
{
    serve(forwardingPath, R"({"handle":"acme","address":"acme@in.tolvane.test","verified":false,
        "planAllowed":true})");
    serve(sendPath, R"({"enabled":false,"planAllowed":true,"localPart":"support","verified":false,
        "records":[]})");
    open();
    EXPECT_EQ(child<SettingsValue>(page, "forwardingStatus")->valueLabel()->text(),
        "Waiting for the first forwarded email");
    auto *handle = child<SettingsField>(page, "handle");
    EXPECT_EQ(handle->text(), "acme");
    // The samples are prompts in the fields, not labels over them.
    for (const char *name : {"handle", "sendDomain"}) {
        auto *field = child<SettingsField>(page, name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_FALSE(child(field, "fieldLabel")->isVisibleTo(field)) << name;
    }
    EXPECT_EQ(handle->lineEdit()->placeholderText(), "inbox handle");
    EXPECT_EQ(handle->lineEdit()->accessibleName(), "inbox handle");
    EXPECT_EQ(
        child<SettingsField>(page, "sendDomain")->lineEdit()->placeholderText(), "yourcompany.com");
    QAbstractButton *save = child<QAbstractButton>(page, "saveHandle");
    EXPECT_FALSE(save->isEnabled());
    type(handle->lineEdit(), QStringLiteral("acme2"));
    ASSERT_TRUE(click(save));
    ASSERT_TRUE(waitForRequest("PATCH", forwardingPath));
    EXPECT_EQ(bodyOf("PATCH", forwardingPath), R"({"handle":"acme2"})");

    QAbstractButton *setUp = child<QAbstractButton>(page, "setUp");
    EXPECT_EQ(child<SettingsField>(page, "localPart")->text(), "support");
    EXPECT_FALSE(setUp->isEnabled());
    type(child<SettingsField>(page, "sendDomain")->lineEdit(), QStringLiteral("Mail.A.test"));
    type(child<SettingsField>(page, "localPart")->lineEdit(), QString());
    serve(sendPath, R"({"enabled":true,"planAllowed":true,"domain":"Mail.A.test","localPart":"",
        "verified":false,"records":[{"type":"TXT","name":"dkim","value":"v=DKIM1"}]})");
    ASSERT_TRUE(click(setUp));
    ASSERT_TRUE(waitForRequest("POST", sendPath));
    EXPECT_EQ(bodyOf("POST", sendPath), R"({"domain":"Mail.A.test","localPart":""})");
    ASSERT_TRUE(test::waitUntil([&] { return child(page, "sendingAs") != nullptr; }));
    EXPECT_EQ(child<SettingsValue>(page, "sendingAs")->valueLabel()->text(), "@Mail.A.test");
    EXPECT_NE(child<DnsTable>(page, "dnsTable"), nullptr);

    QAbstractButton *saveSignature = child<QAbstractButton>(page, "saveSignature");
    EXPECT_FALSE(saveSignature->isEnabled());
    auto *signature = child<SettingsEditor>(page, "signature");
    signature->editor()->setFocus();
    QTest::keyClicks(signature->editor(), "Bye");
    ASSERT_TRUE(saveSignature->isEnabled());
    ASSERT_TRUE(click(saveSignature));
    ASSERT_TRUE(waitForRequest("PATCH", sendPath));
    EXPECT_EQ(bodyOf("PATCH", sendPath), R"({"signature":"Bye"})");

    ASSERT_TRUE(click(child<QAbstractButton>(page, "checkSendDomain")));
    ASSERT_TRUE(waitForRequest("POST", sendPath, 2));
    EXPECT_EQ(bodyOf("POST", sendPath), R"({"verify":true})");
    test::AccessibleEventLog events;
    ASSERT_TRUE(click(child<QAbstractButton>(page, "removeSendDomain")));
    ASSERT_TRUE(waitForRequest("DELETE", sendPath));
    EXPECT_EQ(bodyOf("DELETE", sendPath), "none");
    // The domain's lines go; a screen reader hears what went.
    EXPECT_TRUE(test::waitUntil([&] {
        return events.spoken().contains(QStringLiteral("Removed \u201CMail.A.test\u201D"));
    })) << events.spoken().join(", ").toStdString();
}

// A read that brings back what the section shows leaves it as it is: the signature being typed
// keeps its editor, its text and its cursor, and a long one is not laid out again.
TEST_F(EmailPageTest, ASigningStateReadAgainUnchangedLeavesTheSignatureBeingTyped)
{
    serve(forwardingPath, R"({"verified":false,"planAllowed":true})");
    serve(sendPath, R"({"enabled":false,"planAllowed":true,"localPart":"support","verified":false,
        "records":[],"replySignature":"Kind regards"})");
    open();
    const QPointer<SettingsEditor> signature = child<SettingsEditor>(page, "signature");
    ASSERT_NE(signature, nullptr);
    signature->editor()->setFocus();
    signature->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(signature->editor(), ", Ann");
    signature->editor()->moveCursor(QTextCursor::Left);
    const int cursor = signature->editor()->textCursor().position();

    test::await(page->sending()->reload());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(child<SettingsEditor>(page, "signature"), signature.data());
    EXPECT_EQ(signature->text(), "Kind regards, Ann");
    EXPECT_EQ(signature->editor()->textCursor().position(), cursor);
    EXPECT_TRUE(child<QAbstractButton>(page, "saveSignature")->isEnabled());
}

TEST_F(EmailPageTest, PlanLimitsAndAFailureBelowAFailedBlock)
{
    serve(forwardingPath, R"({"verified":false,"planAllowed":false})");
    service.route("GET", sendPath, Reply::error(500, "down", "Sending settings are down"));
    open(false);
    EXPECT_NE(child<UpgradeCard>(page, "forwardingPlan"), nullptr);
    EXPECT_EQ(child(page, "forwardingAddress"), nullptr);
    type(child<SettingsField>(page, "handle")->lineEdit(), QStringLiteral("acme"));
    EXPECT_FALSE(child<QAbstractButton>(page, "saveHandle")->isEnabled());

    // A write's failure shows at the foot of the page while the other block failed to load.
    serve(forwardingPath, R"({"verified":false,"planAllowed":true})");
    test::await(page->forwarding()->reload());
    type(child<SettingsField>(page, "handle")->lineEdit(), QStringLiteral("acme"));
    refuseNext(forwardingPath, "Handle taken");
    ASSERT_TRUE(click(child<QAbstractButton>(page, "saveHandle")));
    ASSERT_TRUE(test::waitUntil([&] { return page->state()->error().has_value(); }));
    WriteError *line = page->findChildren<WriteError *>().last();
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->label()->text(), "Handle taken");
}

// Where the address and its button do not fit beside the label, the address takes a line of
// its own across the card: it stays whole rather than break at its hyphen. Only a card narrower
// than the address breaks it, and then every character still shows, the page no wider.
TEST_F(EmailPageTest, TheForwardingAddressStaysWholeInANarrowColumn)
{
    serve(forwardingPath, R"({"handle":"harbor-tea","address":"harbor-tea@in.tolvane.test",
        "verified":true,"planAllowed":true})");
    serve(sendPath, R"({"enabled":false,"planAllowed":true,"localPart":"support","verified":false,
        "records":[]})");
    open();
    const QString address = QStringLiteral("harbor-tea@in.tolvane.test");
    for (const int width : {700, 440, 380}) {
        SCOPED_TRACE(width);
        window->resize(width, 900);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWidget *row = child(page, "forwardingAddress");
        ASSERT_NE(row, nullptr);
        QStringList shown;
        bool roomForIt = true;
        for (auto *text : row->findChildren<ClampedText *>("copyValue")) {
            if (text->isVisibleTo(window.get())) {
                shown = text->linesAt(text->width());
                roomForIt = tlTextWidth(text->font(), address) <= text->width();
            }
        }
        for (auto *text : row->findChildren<QLabel *>("copyValue")) {
            if (text->isVisibleTo(window.get()))
                shown = QStringList{text->text()};
        }
        if (roomForIt)
            EXPECT_EQ(shown, QStringList{address});
        else
            EXPECT_EQ(shown.join(QString()), address);
        EXPECT_TRUE(test::fitsWithoutCuts(*window, "email"));
    }
}

TEST_F(EmailPageTest, Screenshots)
{
    serve(forwardingPath, R"({"handle":"harbor-tea","address":"harbor-tea@in.tolvane.test",
        "verified":true,"planAllowed":true})");
    serve(sendPath, R"({"enabled":true,"planAllowed":true,"domain":"harbortea.example",
        "localPart":"support","verified":false,"replySignature":"Warm regards,\nHarbor Tea",
        "records":[{"type":"TXT","name":"tolvane._domainkey.harbortea.example",
        "value":"v=DKIM1; k=rsa; p=MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQ","valid":false}]})");
    open();
    EXPECT_TRUE(test::fitsWithoutCuts(*window, "email"));
    EXPECT_EQ(test::saveScreenshots(*window, "settings-email").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());
}

} // namespace site_pages_test
} // namespace tolvane
