#include "app/design/desktop_open.h"
#include "app/design/error_banner.h"
#include "app/design/popover.h"
#include "app/settings/settings_workspace.h"

#include "app/design/button.h"
#include "app/design/field_well.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/link_row.h"
#include "app/design/scroll.h"
#include "app/design/segmented.h"
#include "app/design/text_size.h"
#include "app/design/text_size_picker.h"
#include "app/design/text_size_root.h"
#include "app/settings/settings_view.h"
#include "app/shell/app_delegate.h"
#include "app/shell/notification_settings.h"
#include "client/api_client.h"
#include "core/stores/settings_stores.h"
#include "core/stores/workspace_events.h"
#include "tests/app/settings/impatient_settings.h"
#include "tests/app/settings/settings_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fake_notification_server.h"
#include "tests/support/fit_check.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/menu_retirement.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtGui/QAccessible>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <optional>

namespace tolvane {
namespace settings_pages_test {

using test::waitUntil;

class SettingsPagesTest : public test::SettingsFixture {
protected:
    // The page host showing `page`, as the program places it, until its content has loaded.
    // A gateway's own page in the service's place: the write never reached the service.
    static test::FakeService::Reply gatewayPage()
    {
        return test::FakeService::Reply{502, "<html><body><h1>502 Bad Gateway</h1></body></html>",
            {{"content-type", "text/html"}}};
    }
    // The team as the service lists it: two members, and Kim (with `role`) once added.
    static QByteArray teamOf(bool added, const char *role)
    {
        QByteArray list = R"([{"id":1,"name":"Ann","email":"ann@example.com","role":"admin"},
            {"id":2,"name":"Bo","email":"bo@example.com","role":"agent"})";
        if (added)
            list += R"(,{"id":40,"name":"Kim","email":"kim@example.com","role":")"
                + QByteArray(role) + R"("})";
        return list + ']';
    }
    // The team page over a service that lists `members`, nothing asked of it before.
    TeamContent *openTeam(const QByteArray &members)
    {
        service.clear();
        service.route("GET", "/api/v1/app/team", test::FakeService::Reply::data(members));
        return open<TeamContent>(SettingsPage::team);
    }
    // A fresh invitation sheet of `page`, its fields typed in as a person would.
    static QPointer<InviteSheet> fillInvite(
        TeamContent *page, const QString &email, const QString &name, bool admin)
    {
        page->inviteButton()->click();
        const QPointer<InviteSheet> sheet = page->sheet();
        if (sheet) {
            QTest::keyClicks(sheet->emailField()->lineEdit(), email);
            QTest::keyClicks(sheet->nameField()->lineEdit(), name);
            if (admin)
                sheet->rolePicker()->findChild<QAbstractButton *>("roleAdmin")->click();
        }
        return sheet;
    }
    // Add pressed in `sheet` once what it shows was seen, until its answer is read.
    bool pressAdd(InviteSheet *sheet, test::KeyboardClock &keys)
    {
        test::runQueued();
        keys.look();
        sheet->addButton()->click();
        return waitUntil([&] { return !sheet->isBusy() && repliesRead(); });
    }
    template <typename Content> Content *open(SettingsPage page, int width = 900, int height = 760)
    {
        host = std::make_unique<SettingsDetailHost>(environment());
        host->resize(width, height);
        host->show();
        QApplication::setActiveWindow(host.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(host.get()));
        router.setSettingsPage(page);
        if (!waitUntil([&] { return host->findChild<Content *>() != nullptr; }))
            return nullptr;
        Content *content = host->findChild<Content *>();
        EXPECT_TRUE(waitUntil([&] { return repliesRead(); }));
        return content;
    }
    // Waits for every request to be answered and read, and the saves to end.
    bool settled(WriteState *state)
    {
        return waitUntil([&] { return repliesRead() && !state->isBusy(); });
    }
    void type(SettingsField *field, const QString &text)
    {
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), text);
    }
    void check(QWidget &widget, const QString &screenshot)
    {
        test::saveScreenshots(widget, screenshot);
        EXPECT_TRUE(test::fitsWithoutCuts(widget, screenshot));
        const QStringList findings = test::accessibilityFindings(&widget);
        EXPECT_TRUE(findings.isEmpty()) << screenshot.toStdString() << "\n"
                                        << findings.join("\n").toStdString();
    }
    // Opens `page` in `detail`, renames, presses its save button from the keyboard, then again
    // with the service refusing: where the focus is each time.
    template <typename Content>
    void saveByKeyboard(
        SettingsDetailHost &detail, QWidget &list, SettingsPage page, const QString &path)
    {
        SCOPED_TRACE(rawValue(page).toStdString());
        router.setSettingsPage(page);
        Content *content = nullptr;
        ASSERT_TRUE(
            waitUntil([&] { return (content = detail.findChild<Content *>()) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return repliesRead(); }));
        SettingsSaveBar *bar = content->saveBar();
        type(content->nameField(), "Renamed");
        bar->button()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bar->button(), Qt::Key_Space);
        ASSERT_TRUE(settled(content->state()));
        EXPECT_EQ(bar->statusText(), "Saved");
        EXPECT_TRUE(TLKeyboard::holdsFocus(bar));
        EXPECT_FALSE(TLKeyboard::holdsFocus(&list));

        failNext("PATCH", path, "Not now");
        type(content->nameField(), "Renamed again");
        bar->button()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bar->button(), Qt::Key_Space);
        ASSERT_TRUE(settled(content->state()));
        EXPECT_EQ(bar->statusText(), "Not now");
        EXPECT_EQ(QApplication::focusWidget(), bar->button());
    }

    std::unique_ptr<SettingsDetailHost> host;
};

// --- Workspace --------------------------------------------------------------------------------

TEST_F(SettingsPagesTest, WorkspaceSendsOnlyWhatChangedAndIsCleanAgain)
{
    auto *page = open<WorkspaceContent>(SettingsPage::workspace);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->nameField()->text(), "Seven");
    EXPECT_EQ(page->colorField()->text(), "#6366F1");
    EXPECT_FALSE(page->isDirty());
    EXPECT_FALSE(page->saveBar()->button()->isEnabled());
    EXPECT_EQ(page->saveBar()->statusText(), "");
    check(*host, "settings-workspace");

    // Typing and restoring the loaded text leaves the page clean.
    type(page->nameField(), "Seven!");
    EXPECT_TRUE(page->isDirty());
    EXPECT_EQ(page->saveBar()->statusText(), "Unsaved changes");
    type(page->nameField(), "Seven");
    EXPECT_FALSE(page->isDirty());

    struct Case {
        QString name, colour;
        QString body;
    };
    const Case cases[] = {
        {"Acme ", "#6366F1", R"({"name":"Acme "})"},           // only the name, blank kept
        {"Acme ", " 0f766e ", R"({"brandColor":" 0f766e "})"}, // only the colour, as typed
        {"Acme Co", "teal", R"({"brandColor":"teal","name":"Acme Co"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        service.clear();
        type(page->nameField(), c.name);
        type(page->colorField(), c.colour);
        ASSERT_TRUE(page->saveBar()->button()->isEnabled());
        page->saveBar()->button()->click();
        ASSERT_TRUE(settled(page->state()));
        EXPECT_EQ(writes(), (QStringList{"PATCH /api/v1/app/branding " + c.body}));
        // The member's record is refreshed and the branding read again; the page is clean.
        EXPECT_EQ(service.count("GET", "/api/v1/me"), 1);
        EXPECT_EQ(service.count("GET", "/api/v1/app/branding"), 1);
        EXPECT_FALSE(page->isDirty());
        EXPECT_EQ(page->saveBar()->statusText(), "Saved");
    }
    // A colour that reads as one colours the swatch; a colour name leaves it clear.
    type(page->colorField(), " 0f766e ");
    EXPECT_EQ(page->swatchColour(), QColor(0x0f, 0x76, 0x6e));
    type(page->colorField(), "#12345");
    EXPECT_EQ(page->swatchColour(), std::nullopt);

    // A failure shows in the save bar; nothing is reloaded and the fields keep what was typed.
    service.clear();
    failNext("PATCH", "/api/v1/app/branding", "That colour is not allowed");
    type(page->colorField(), "#12345");
    QTest::keyClick(page->colorField()->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(page->saveBar()->statusText(), "That colour is not allowed");
    EXPECT_EQ(service.count("GET", "/api/v1/app/branding"), 0);
    EXPECT_EQ(page->colorField()->text(), "#12345");
    EXPECT_TRUE(page->saveBar()->button()->isEnabled());
    check(*host, "settings-workspace-failed");
}

// A workspace save a gateway answered after the service applied it may have been saved: the
// save bar says so, and the branding is read again, once, as after a save.
TEST_F(SettingsPagesTest, AWorkspaceSaveWhoseOutcomeIsUnknownIsReadAgainAndSaidSo)
{
    auto *page = open<WorkspaceContent>(SettingsPage::workspace);
    ASSERT_NE(page, nullptr);
    service.clear();
    service.loseAnswer("PATCH", "/api/v1/app/branding", 502);
    type(page->nameField(), "Acme");
    page->saveBar()->button()->click();
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(service.count("PATCH", "/api/v1/app/branding"), 1);
    EXPECT_EQ(service.count("GET", "/api/v1/app/branding"), 1);
    EXPECT_EQ(page->saveBar()->statusText(),
        "No answer from the service: this change may have been saved. Check what this page "
        "shows before saving again.");
}

// The save reloads the branding, which builds the logo's buttons again: Tab still goes on from the
// save bar to the logo, where the person was, not to the window's frame.
TEST_F(SettingsPagesTest, TabAfterAKeyboardSaveGoesOnToTheLogo)
{
    auto *page = open<WorkspaceContent>(SettingsPage::workspace);
    ASSERT_NE(page, nullptr);
    type(page->nameField(), "Acme");
    const QPointer<TLButton> before = page->logoButton();
    page->saveBar()->button()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page->saveBar()->button(), Qt::Key_Space);
    ASSERT_TRUE(settled(page->state()));
    // Built again, and shown.
    ASSERT_TRUE(waitUntil([&] { return before.isNull() && page->logoButton()->isVisible(); }));
    ASSERT_TRUE(TLKeyboard::holdsFocus(page->saveBar()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page->logoButton());
}

// A save by the mouse leaves the person at the save bar too: Shift+Tab goes back to the colour,
// the control before it, and Tab on to the logo, not to either end of the page.
TEST_F(SettingsPagesTest, TabAfterAMouseSaveGoesOnFromTheSaveBar)
{
    auto *page = open<WorkspaceContent>(SettingsPage::workspace);
    ASSERT_NE(page, nullptr);
    for (const Qt::Key key : {Qt::Key_Backtab, Qt::Key_Tab}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        type(page->nameField(), key == Qt::Key_Tab ? "Acme" : "Acme Two");
        const QPointer<TLButton> before = page->logoButton();
        QTest::mouseClick(page->saveBar()->button(), Qt::LeftButton);
        ASSERT_TRUE(settled(page->state()));
        ASSERT_TRUE(waitUntil([&] { return before.isNull() && page->logoButton()->isVisible(); }));
        ASSERT_TRUE(TLKeyboard::holdsFocus(page->saveBar()));
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(QApplication::focusWidget(),
            key == Qt::Key_Tab ? static_cast<QWidget *>(page->logoButton())
                               : page->colorField()->lineEdit());
    }
}

TEST_F(SettingsPagesTest, WorkspaceSwitchesSaveAtOnce)
{
    branding.insert("whiteLabelAllowed", false);
    auto *page = open<WorkspaceContent>(SettingsPage::branding);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(host->pageView()->windowTitle(), "Branding");
    // The row and the page agree.
    auto *heading = page->findChild<QLabel *>("settingsTitle");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), "Branding");
    EXPECT_TRUE(page->aiDraft()->isOn());
    // Not allowed by the plan: disabled, the stored position, the plan's detail.
    EXPECT_FALSE(page->whiteLabel()->control()->isEnabled());
    EXPECT_EQ(
        page->whiteLabel()->detailLabel()->text(), "Hide Tolvane branding. Part of Pro and above.");

    // Success: the request carries only the switch, and a fresh read sets it.
    service.clear();
    page->aiDraft()->control()->click();
    EXPECT_FALSE(page->aiDraft()->isOn());
    ASSERT_TRUE(settled(page->switchState()));
    EXPECT_EQ(writes(), (QStringList{R"(PATCH /api/v1/app/branding {"aiAutoDraft":false})"}));
    EXPECT_EQ(service.count("GET", "/api/v1/app/branding"), 1);
    EXPECT_FALSE(page->aiDraft()->isOn());

    // Failure: the switch stays where the member put it, the error shows under the card, and no
    // fresh read is made; flipping again sends the opposite position.
    service.clear();
    failNext("PATCH", "/api/v1/app/branding", "Drafting is paused");
    page->aiDraft()->control()->click();
    ASSERT_TRUE(settled(page->switchState()));
    EXPECT_TRUE(page->aiDraft()->isOn());
    EXPECT_EQ(page->switchState()->error()->message(), "Drafting is paused");
    EXPECT_EQ(service.count("GET", "/api/v1/app/branding"), 0);
    page->aiDraft()->control()->click();
    ASSERT_TRUE(settled(page->switchState()));
    ASSERT_FALSE(writes().isEmpty());
    EXPECT_EQ(writes().last(), R"(PATCH /api/v1/app/branding {"aiAutoDraft":false})");

    // White label allowed: the switch works the same way.
    branding.insert("whiteLabelAllowed", true);
    // The page is built anew, maybe where the old one was: it is told by the old one being gone.
    const QPointer<WorkspaceContent> old(page);
    router.setSettingsPage(SettingsPage::workspace);
    ASSERT_TRUE(waitUntil([&] {
        auto *fresh = host->findChild<WorkspaceContent *>();
        return !old && fresh && fresh->whiteLabel()->control()->isEnabled();
    }));
    page = host->findChild<WorkspaceContent *>();
    EXPECT_EQ(page->whiteLabel()->detailLabel()->text(),
        "Hide Tolvane branding in the widget and help centre.");
    service.clear();
    page->whiteLabel()->control()->click();
    ASSERT_TRUE(settled(page->switchState()));
    EXPECT_EQ(writes(), (QStringList{R"(PATCH /api/v1/app/branding {"fullWhiteLabel":true})"}));
    EXPECT_TRUE(page->whiteLabel()->isOn());
}

TEST_F(SettingsPagesTest, PublicAnswersSwitchAndLink)
{
    auto *page = open<WorkspaceContent>(SettingsPage::workspace);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->findChild<PublicAnswersContent *>() != nullptr; }));
    auto *answers = page->findChild<PublicAnswersContent *>();
    EXPECT_TRUE(answers->toggle()->isOn());
    ASSERT_NE(answers->link(), nullptr);
    EXPECT_TRUE(answers->link()->isVisible());
    EXPECT_EQ(answers->link()->url(), QUrl("https://tolvane.app/board/seven/answers"));

    // Off hides the link at once, before the save returns.
    service.clear();
    answers->toggle()->control()->click();
    EXPECT_FALSE(answers->link()->isVisible());
    ASSERT_TRUE(settled(answers->state()));
    EXPECT_EQ(writes(), (QStringList{R"(PATCH /api/v1/app/public-answers {"enabled":false})"}));
    EXPECT_EQ(service.count("GET", "/api/v1/app/public-answers"), 1);

    failNext("PATCH", "/api/v1/app/public-answers", "Not on this plan");
    answers->toggle()->control()->click();
    EXPECT_TRUE(answers->link()->isVisible());
    ASSERT_TRUE(settled(answers->state()));
    EXPECT_TRUE(answers->toggle()->isOn());
    EXPECT_EQ(answers->state()->error()->message(), "Not on this plan");
}

TEST_F(SettingsPagesTest, LogoUploadAndRemoval)
{
    auto *page = open<WorkspaceContent>(SettingsPage::workspace);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->logoButton()->text(), "Upload logo");
    EXPECT_EQ(page->removeButton(), nullptr);

    // A file of another type, or one that cannot be read, does nothing at all.
    QTemporaryDir files;
    const QString text = files.filePath("notes.txt");
    QFile(text).open(QIODevice::WriteOnly);
    for (const QString &path : {text, files.filePath("missing.png")}) {
        logoChoice = path;
        service.clear();
        page->logoButton()->click();
        ASSERT_TRUE(requestsSettled());
        EXPECT_TRUE(writes().isEmpty()) << path.toStdString();
    }

    // A file past 2 MB is refused before it is read, and said so; nothing is sent.
    const QString huge = files.filePath("huge.png");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(2 * 1024 * 1024 + 1));
    }
    logoChoice = huge;
    service.clear();
    page->logoButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page->state()->error().has_value(); }));
    EXPECT_EQ(
        page->state()->error()->message(), "The logo is larger than 2 MB. Choose a smaller image.");
    EXPECT_TRUE(writes().isEmpty());

    const QString png = files.filePath("logo.png");
    {
        QFile file(png);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x89PNG\r\n\x1a\n-bytes-as-read", 23));
    }
    logoChoice = png;
    service.clear();
    page->logoButton()->click();
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(writes(),
        (QStringList{QString("POST /api/v1/app/branding/logo {\"base64\":\"%1\"}")
                         .arg(QString::fromLatin1(
                             QByteArray("\x89PNG\r\n\x1a\n-bytes-as-read", 23).toBase64()))}));
    EXPECT_EQ(service.count("GET", "/api/v1/me"), 1);
    ASSERT_TRUE(waitUntil([&] { return page->removeButton() != nullptr; }));
    EXPECT_EQ(page->logoButton()->text(), "Replace logo");
    check(*host, "settings-workspace-logo");

    service.clear();
    test::AccessibleEventLog events;
    page->removeButton()->click();
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(writes(), (QStringList{"DELETE /api/v1/app/branding/logo "}));
    ASSERT_TRUE(waitUntil([&] { return page->removeButton() == nullptr; }));
    // The picture going is all there is to see: a screen reader hears it.
    EXPECT_TRUE(events.spoken().contains("Logo removed"))
        << events.spoken().join(", ").toStdString();
    EXPECT_EQ(page->logoButton()->text(), "Upload logo");
}

// The write belongs to the store, which reads again what it changed: the write, the member's
// refresh and the branding's read run to their end when the page has gone, each once.
TEST_F(SettingsPagesTest, AWriteAndItsReadAgainOutliveItsPage)
{
    auto *page = open<WorkspaceContent>(SettingsPage::workspace);
    ASSERT_NE(page, nullptr);
    service.clear();
    service.enqueueFor(
        "/api/v1/app/branding", test::FakeService::Reply::data(compact(branding)).after(150));
    type(page->nameField(), "Later");
    page->saveBar()->button()->click();
    const QPointer<WorkspaceContent> gone(page);
    router.setSettingsPage(SettingsPage::account);
    ASSERT_TRUE(deleted(gone));
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", "/api/v1/app/branding") == 1; }));
    ASSERT_TRUE(waitUntil([&] { return repliesRead(); }));
    EXPECT_EQ(writes(), (QStringList{R"(PATCH /api/v1/app/branding {"name":"Later"})"}));
    EXPECT_EQ(service.count("GET", "/api/v1/me"), 1);
    EXPECT_EQ(service.count("GET", "/api/v1/app/branding"), 1);
    EXPECT_TRUE(settingsStore().site().branding().value().has_value());
}

TEST_F(SettingsPagesTest, PagesThatCannotLoadOfferTryAgain)
{
    for (const auto &[page, path] : {std::pair{SettingsPage::workspace, "/api/v1/app/branding"},
             std::pair{SettingsPage::team, "/api/v1/app/team"},
             std::pair{SettingsPage::devices, "/api/v1/app/team/devices"},
             std::pair{SettingsPage::account, "/api/v1/app/account"},
             std::pair{SettingsPage::notifications, "/api/v1/app/notifications"}}) {
        SCOPED_TRACE(path);
        failNext("GET", path, "The service is busy");
        host = std::make_unique<SettingsDetailHost>(environment());
        host->resize(900, 600);
        host->show();
        router.setSettingsPage(std::nullopt);
        router.setSettingsPage(page);
        ASSERT_TRUE(waitUntil([&] { return host->findChild<QWidget *>("loaderFailure"); }));
        check(*host, "settings-" + rawValue(page) + "-load-failed");
        auto *again = host->findChild<QWidget *>("loaderFailure")->findChild<QAbstractButton *>();
        ASSERT_NE(again, nullptr);
        QTest::mouseClick(again, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !host->findChild<QWidget *>("loaderFailure"); }));
    }
}

// --- Team -------------------------------------------------------------------------------------

TEST_F(SettingsPagesTest, TeamRolesAndRemoval)
{
    auto *page = open<TeamContent>(SettingsPage::team);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->countLabel()->text(), "2 members");
    EXPECT_EQ(page->hint(), nullptr);
    // The signed-in member's row has "You" and no menu.
    EXPECT_NE(page->memberRow(1)->findChild<QWidget *>("memberYou"), nullptr);
    EXPECT_EQ(page->roleMenu(1), nullptr);
    ASSERT_NE(page->roleMenu(2), nullptr);
    EXPECT_EQ(page->roleMenu(2)->text(), "Agent");
    check(*host, "settings-team");

    // The menu says whose role it sets and which is current: heard with the button, checked in
    // the menu, and said as the menu opens.
    const QString name = page->roleMenu(2)->accessibleName().mid(QStringLiteral("Role of ").size());
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(page->roleMenu(2)->accessibleDescription(), "Current role: Agent");
    QMenu *options = page->roleMenu(2)->menu();
    EXPECT_EQ(options->windowTitle(), "Role of " + name);
    EXPECT_TRUE(options->findChild<QAction *>("makeAgent")->isChecked());
    EXPECT_FALSE(options->findChild<QAction *>("makeAdmin")->isChecked());
    test::AccessibleEventLog events;
    emit options->aboutToShow();
    EXPECT_TRUE(waitUntil([&] {
        return events.spoken().contains("Role of " + name + ", now Agent");
    })) << events.spoken().join(", ").toStdString();

    service.clear();
    events.clear();
    page->roleMenu(2)->menu()->findChild<QAction *>("makeAdmin")->trigger();
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(writes(), (QStringList{R"(PATCH /api/v1/app/team/2 {"role":"admin"})"}));
    ASSERT_TRUE(
        waitUntil([&] { return page->roleMenu(2) && page->roleMenu(2)->text() == "Admin"; }));
    // The change is confirmed in words.
    EXPECT_TRUE(waitUntil([&] {
        return events.spoken().contains("The role of " + name + " is now Admin");
    })) << events.spoken().join(", ").toStdString();
    EXPECT_TRUE(page->roleMenu(2)->menu()->findChild<QAction *>("makeAdmin")->isChecked());

    failNext("PATCH", "/api/v1/app/team/2", "Keep one admin");
    page->roleMenu(2)->menu()->findChild<QAction *>("makeAgent")->trigger();
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(page->state()->error()->message(), "Keep one admin");
    EXPECT_EQ(page->roleMenu(2)->text(), "Admin");

    service.clear();
    page->roleMenu(2)->menu()->findChild<QAction *>("removeMember")->trigger();
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(writes(), (QStringList{"DELETE /api/v1/app/team/2 "}));
    ASSERT_TRUE(waitUntil([&] { return page->memberRow(2) == nullptr && page->hint(); }));
    EXPECT_EQ(page->countLabel()->text(), "1 member");
}

// A role changed by the keyboard: the team read again builds its rows anew, and the keys go
// straight from the old role button to the one built in its place, in view, never through the
// page's first control on the way; the change is said once.
TEST_F(SettingsPagesTest, AfterARoleChangeTheKeysStayOnThatRoleButton)
{
    auto *page = open<TeamContent>(SettingsPage::team, 900, 420);
    ASSERT_NE(page, nullptr);
    QToolButton *button = page->roleMenu(2);
    ASSERT_NE(button, nullptr);
    const QString name = button->accessibleName().mid(QStringLiteral("Role of ").size());
    button->setFocus(Qt::TabFocusReason);
    test::runQueued();
    service.clear();
    test::AccessibleEventLog events;
    // The menu runs its own loop: the keys reach it once it shows.
    QTimer::singleShot(0, [] {
        QMenu *menu = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }));
        for (int step = 0;
             step < 4 && menu->activeAction() != menu->findChild<QAction *>("makeAdmin"); ++step)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::keyClick(button, Qt::Key_Space);
    // The desktop gives the keys back to the window as the menu closes; the offscreen one leaves
    // that to its window manager.
    QApplication::setActiveWindow(host.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    ASSERT_EQ(QApplication::focusWidget(), button);
    ASSERT_TRUE(waitUntil([&] { return !writes().isEmpty() && repliesRead(); }));
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(writes(), (QStringList{R"(PATCH /api/v1/app/team/2 {"role":"admin"})"}));
    ASSERT_TRUE(waitUntil([&] {
        return page->roleMenu(2) && page->roleMenu(2) != button
            && page->roleMenu(2)->text() == "Admin";
    }));
    const QString said = "The role of " + name + " is now Admin";
    ASSERT_TRUE(waitUntil([&] {
        return QApplication::focusWidget() == page->roleMenu(2) && events.spoken().contains(said);
    })) << (QApplication::focusWidget()
            ? QApplication::focusWidget()->accessibleName().toStdString()
            : std::string("nothing"))
        << "\n"
        << events.told().join("\n").toStdString();
    test::runQueued();
    EXPECT_EQ(QApplication::focusWidget(), page->roleMenu(2));
    EXPECT_TRUE(test::shownWhole(page->roleMenu(2)));
    EXPECT_EQ(events.spoken().count(said), 1);
    // What a listener is told after the choice: no other control on the way.
    const QStringList told = events.told();
    const QStringList focused = told.filter(QRegularExpression("^focus "));
    ASSERT_FALSE(focused.isEmpty());
    EXPECT_EQ(focused.last(), "focus Role of " + name) << told.join("\n").toStdString();
    // Said after that focus, so its telling does not cut the words short.
    EXPECT_EQ(told.last(), "said " + said) << told.join("\n").toStdString();
    EXPECT_EQ(told.filter("Invite a teammate"), QStringList()) << told.join("\n").toStdString();
    EXPECT_EQ(events.orderFindings(), QStringList());
}

// A member's role menu, or the computer's own file dialog for the logo, open as the member goes
// to another page: each goes with the page it stood on.
TEST_F(SettingsPagesTest, WhatIsOpenOnAPageGoesWithIt)
{
    computersLogoDialog = true;
    const struct {
        const char *name;
        std::function<QWidget *()> page;
        std::function<void(QWidget *)> open;
    } cases[] = {
        {"a member's role menu", [this] { return open<TeamContent>(SettingsPage::team); },
            [](QWidget *page) { static_cast<TeamContent *>(page)->roleMenu(2)->showMenu(); }},
        {"the logo's file dialog",
            [this] { return open<WorkspaceContent>(SettingsPage::workspace); },
            [](QWidget *page) { static_cast<WorkspaceContent *>(page)->logoButton()->click(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *page = c.page();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(test::goesWithItsOwner(
            page, [&] { c.open(page); }, [&] { router.setSettingsPage(SettingsPage::account); }));
    }
    EXPECT_EQ(writes(), QStringList{});
}

TEST_F(SettingsPagesTest, InviteAddsThenGivesTheMessage)
{
    auto *page = open<TeamContent>(SettingsPage::team);
    ASSERT_NE(page, nullptr);
    page->inviteButton()->click();
    ASSERT_NE(page->sheet(), nullptr);
    InviteSheet *sheet = page->sheet();
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    QTest::keyClicks(sheet->emailField()->lineEdit(), "kim+new@example.com");
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    QTest::keyClicks(sheet->nameField()->lineEdit(), "Kim & Co");
    EXPECT_TRUE(sheet->addButton()->isEnabled());
    check(*sheet, "settings-invite");

    // A failure shows above the buttons and keeps the fields; the next attempt keeps the old
    // text until it ends.
    failNext("POST", "/api/v1/app/team", "That address is already on the team");
    sheet->addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->isBusy() && repliesRead(); }));
    EXPECT_EQ(sheet->errorLabel()->text(), "That address is already on the team");
    EXPECT_FALSE(sheet->isInvited());

    service.clear();
    sheet->rolePicker()->findChild<QAbstractButton *>("roleAdmin")->click();
    sheet->addButton()->click();
    EXPECT_EQ(sheet->addButton()->text(), QString::fromUtf8("Adding…"));
    EXPECT_EQ(sheet->errorLabel()->text(), "That address is already on the team");
    ASSERT_TRUE(waitUntil([&] { return sheet->isInvited(); }));
    // Sent as typed, with an upper-case UUID as the temporary password; the list read right
    // before it.
    const QList<test::FakeService::Request> sent = service.requests();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first().method, "GET");
    const auto invite = *std::find_if(sent.cbegin(), sent.cend(),
        [](const test::FakeService::Request &r) { return r.method == "POST"; });
    EXPECT_EQ(invite.method, "POST");
    const QJsonObject body = invite.json().toObject();
    EXPECT_EQ(body.value("email").toString(), "kim+new@example.com");
    EXPECT_EQ(body.value("name").toString(), "Kim & Co");
    EXPECT_EQ(body.value("role").toString(), "admin");
    EXPECT_EQ(body.value("tempPassword").toString().size(), 36);
    EXPECT_EQ(
        body.value("tempPassword").toString(), body.value("tempPassword").toString().toUpper());
    // Read right before the write, and again after it.
    EXPECT_EQ(service.count("GET", "/api/v1/app/team"), 2);
    ASSERT_TRUE(waitUntil([&] { return page->countLabel()->text() == "3 members"; }));

    EXPECT_TRUE(
        sheet->messageLabel()->text().startsWith("Hi Kim & Co,\n\nI've added you to Seven"));
    check(*sheet, "settings-invite-sent");
    sheet->mailButton()->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].path(QUrl::FullyDecoded), "kim+new@example.com");
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue("body", QUrl::FullyDecoded), sheet->message());
    EXPECT_EQ(TLDesktop::notice(sheet->mailButton()), nullptr);
    // No mail program took it: said beside the button, with the link to copy.
    desktopTakes = false;
    sheet->mailButton()->click();
    ASSERT_EQ(opened.size(), 2);
    TLPopover *notice = TLDesktop::notice(sheet->mailButton());
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->findChild<QLabel *>("linkNotOpenedText")->text(),
        "No mail program opened the message. Copy the link and open it in your mail program.");
    EXPECT_EQ(
        notice->findChild<ClampedText *>("linkNotOpenedAddress")->text(), opened[1].toString());
    notice->close();
    const QPointer<InviteSheet> watched(sheet);
    sheet->accept();
    ASSERT_TRUE(deleted(watched));
}

// Return held down on "Add to the team", or pressed twice at once, straight from the keyboard or
// through a screen reader's bridge that sends each key on late: one invitation, and the pane that
// takes the form's place ("Open in Mail" its default, focused) takes none of the key's repeats
// nor its second press: the mail program is never started.
TEST_F(SettingsPagesTest, AReturnHeldOrDoubledOnAddInvitesOnceAndStartsNoMail)
{
    using Through = test::KeyboardClock::Through;
    const QString path = QStringLiteral("/api/v1/app/team");
    struct Case {
        const char *what;
        Through through;
        bool doubled; // else held four seconds
    };
    const Case cases[] = {
        {"held", Through::keyboard, false},
        {"held, a reader listening", Through::reader, false},
        {"doubled", Through::keyboard, true},
        {"doubled, a reader listening", Through::reader, true},
    };
    int member = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::KeyboardClock keyClock;
        auto *page = open<TeamContent>(SettingsPage::team);
        ASSERT_NE(page, nullptr);
        page->inviteButton()->click();
        const QPointer<InviteSheet> sheet(page->sheet());
        ASSERT_FALSE(sheet.isNull());
        QTest::keyClicks(
            sheet->emailField()->lineEdit(), QStringLiteral("held%1@example.com").arg(++member));
        QTest::keyClicks(sheet->nameField()->lineEdit(), QStringLiteral("Held"));
        QWidget *keys = sheet->nameField()->lineEdit();
        keys->setFocus(Qt::TabFocusReason);
        const int posts = service.count("POST", path);
        const auto invited = [&] { return !sheet || (!sheet->isBusy() && repliesRead()); };
        keyClock.look();
        if (!c.doubled) {
            keyClock.hold(
                keys, Qt::Key_Return, Qt::NoModifier, 4000,
                [&] { ASSERT_TRUE(waitUntil(invited)); }, c.through);
        } else {
            std::optional<test::ReaderBridge> bridge;
            if (c.through == Through::reader)
                bridge.emplace(keyClock, test::KeyboardClock::readerAnswerMs);
            const auto at = [&] { return static_cast<ulong>(5'000'000 + keyClock.now()); };
            QApplication::setActiveWindow(sheet);
            // Each press goes where the focus is when it comes: the form's field, then what
            // took the form's place.
            const auto key = [&](bool press) {
                QWidget *focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                if (press)
                    test::KeyboardClock::press(focus, Qt::Key_Return, Qt::NoModifier, at(), false);
                else
                    test::KeyboardClock::release(focus, Qt::Key_Return, Qt::NoModifier, at());
            };
            const auto moveOn = [&](int ms) {
                keyClock.advance(ms);
                if (bridge)
                    bridge->answerDue();
                ASSERT_TRUE(waitUntil(invited));
            };
            key(true);
            moveOn(70);
            key(false);
            moveOn(80);
            key(true);
            moveOn(70);
            key(false);
            for (int late = 0; late < 4; ++late)
                moveOn(70);
        }
        ASSERT_FALSE(sheet.isNull());
        EXPECT_TRUE(sheet->isInvited());
        EXPECT_EQ(service.count("POST", path), posts + 1);
        EXPECT_TRUE(opened.isEmpty()) << "the mail program started";
        sheet->reject();
        ASSERT_TRUE(deleted(sheet));
    }
}

// An invitation whose answer does not come is worded as the write's deadline passes, while the
// team is read again to find it; nothing is offered again until that read ends. Listed, the sheet
// gives the message as after a success; not listed, the words stay and Add is offered again.
TEST_F(SettingsPagesTest, AnInvitationLeftUnansweredIsWordedAtItsDeadline)
{
    const QString path = QStringLiteral("/api/v1/app/team");
    const QString words = QStringLiteral(
        "The invitation may have gone through. Check the team list before adding them again.");
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "listed" : "not listed");
        test::ImpatientSettings impatient(*session, network);
        auto *sheet = new InviteSheet(SettingsEnvironment{
            *session, router, impatient.stores, SettingsParts{}, QStringLiteral("Team")});
        const QPointer<InviteSheet> watched(sheet);
        sheet->deleteOnceClosed();
        sheet->show();
        const QString email = listed ? QStringLiteral("lee@example.com") : "ash@example.com";
        QTest::keyClicks(sheet->emailField()->lineEdit(), email);
        QTest::keyClicks(sheet->nameField()->lineEdit(), listed ? "Lee" : "Ash");
        // Taken in (and applied) only where the read after it lists the new member.
        if (!listed)
            service.enqueueForWrite(path, test::FakeService::Reply::data(R"({"agentId":99})"));
        service.hold("POST", path);
        const int posts = service.count("POST", path);
        sheet->addButton()->click();
        ASSERT_TRUE(waitUntil([&] { return service.count("POST", path) == posts + 1; }));
        const int reads = service.count("GET", path);
        service.hold("GET", path);
        ASSERT_TRUE(waitUntil([&] { return service.count("GET", path) == reads + 1; }));
        // Worded before the read after the deadline went out.
        EXPECT_EQ(sheet->errorLabel()->text(), words);
        EXPECT_TRUE(sheet->errorLabel()->isVisibleTo(sheet));
        EXPECT_TRUE(sheet->isBusy());
        EXPECT_FALSE(sheet->addButton()->isEnabled());
        service.releaseHeld();
        ASSERT_TRUE(waitUntil([&] { return !sheet->isBusy(); }));
        EXPECT_EQ(sheet->isInvited(), listed);
        if (!listed) {
            EXPECT_EQ(sheet->errorLabel()->text(), words);
            EXPECT_TRUE(sheet->addButton()->isEnabled());
        }
        sheet->reject();
        ASSERT_TRUE(deleted(watched));
    }
}

// The invitation sheet, its form and its message, is cut at no text size, light or dark.
TEST_F(SettingsPagesTest, InviteSheetFitsAtEveryTextSize)
{
    for (const TextSize::Case value : TextSize::allCases) {
        SCOPED_TRACE(TextSize(value).rawValue().toStdString());
        TextSize::defaults().setText(
            QLatin1String(TextSize::defaultsKey), TextSize(value).rawValue());
        auto *sheet = new InviteSheet(environment());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->show();
        QTest::keyClicks(sheet->emailField()->lineEdit(), "kim@example.com");
        QTest::keyClicks(sheet->nameField()->lineEdit(), "Kim");
        test::runQueued();
        EXPECT_TRUE(test::fitsWithoutCuts(*sheet, "form " + TextSize(value).rawValue()));
        sheet->addButton()->click();
        ASSERT_TRUE(waitUntil([&] { return sheet->isInvited(); }));
        test::runQueued();
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            TLAppearance::setSystemScheme(scheme);
            EXPECT_TRUE(test::fitsWithoutCuts(*sheet, "message " + TextSize(value).rawValue()));
        }
        TLAppearance::setSystemScheme(Scheme::light);
        const QPointer<InviteSheet> closing(sheet);
        sheet->reject();
        ASSERT_TRUE(deleted(closing));
    }
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

// An invitation answered with a 200 cut short, or by a gateway after the service added the
// member: the team is read again, and Add does nothing meanwhile. The new member found under the
// address typed (in any case) counts as added, with the message to send; a read that fails too
// says the invitation may have gone through beside Add, which is offered again. One POST each.
TEST_F(SettingsPagesTest, AnInvitationAnsweredUnseenIsFoundAndNeverSentTwice)
{
    const QString path = QStringLiteral("/api/v1/app/team");
    struct Case {
        const char *name;
        int gateway; // 0: a 200 cut short
        bool readFails;
        qint64 added; // the member the service lists
    };
    const auto members = [](std::optional<qint64> added) {
        QByteArray list = R"([{"id":1,"name":"Ann","email":"ann@example.com","role":"admin"},
            {"id":2,"name":"Bo","email":"bo@example.com","role":"agent"})";
        if (added)
            list += R"(,{"id":)" + QByteArray::number(*added)
                + R"(,"name":"Kim","email":"kim@example.com","role":"agent"})";
        return list + ']';
    };
    // The control as the person finds it: pressed only while it shows and is enabled.
    const auto press = [](QAbstractButton *button) {
        QCoreApplication::processEvents();
        if (!button->isVisible() || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    };
    for (const Case &c :
        {Case{"a 200 cut short", 0, false, 40}, Case{"a gateway's 502", 502, false, 41},
            Case{"a gateway's 504, and the read fails", 504, true, 42}}) {
        SCOPED_TRACE(c.name);
        service.route("GET", path, test::FakeService::Reply::data(members(std::nullopt)));
        auto *page = open<TeamContent>(SettingsPage::team);
        ASSERT_NE(page, nullptr);
        page->inviteButton()->click();
        const QPointer<InviteSheet> sheet = page->sheet();
        ASSERT_NE(sheet, nullptr);
        QTest::keyClicks(sheet->emailField()->lineEdit(), "Kim@Example.com");
        QTest::keyClicks(sheet->nameField()->lineEdit(), "Kim");
        const int posts = service.count("POST", path);
        service.loseAnswer("POST", path, c.gateway);
        // The service lists the member it added, a little late; or cannot list the team.
        service.route("GET", path,
            c.readFails ? test::FakeService::Reply::error(500, "boom", "Server trouble").after(150)
                        : test::FakeService::Reply::data(members(c.added)).after(150));
        // Read right before the write: the team as it was.
        service.enqueueFor(path, test::FakeService::Reply::data(members(std::nullopt)));
        const int reads = service.count("GET", path);
        ASSERT_TRUE(press(sheet->addButton()));
        ASSERT_TRUE(waitUntil([&] { return service.count("GET", path) > reads; }));
        EXPECT_FALSE(press(sheet->addButton()));
        ASSERT_TRUE(waitUntil([&] { return !sheet->isBusy() && repliesRead(); }));
        if (!c.readFails) {
            EXPECT_FALSE(press(sheet->addButton()));
            ASSERT_TRUE(sheet->isInvited());
            EXPECT_FALSE(sheet->errorLabel()->isVisible());
            EXPECT_EQ(sheet->findChild<QLabel *>("invitedTitle")->text(), "Kim is on the team");
            EXPECT_TRUE(sheet->messageLabel()->text().contains("enter Kim@Example.com and"));
            ASSERT_TRUE(waitUntil([&] { return page->countLabel()->text() == "3 members"; }));
            EXPECT_NE(page->memberRow(c.added), nullptr);
        } else {
            EXPECT_FALSE(sheet->isInvited());
            EXPECT_TRUE(sheet->errorLabel()->isVisible());
            EXPECT_EQ(sheet->errorLabel()->text(),
                "The invitation may have gone through. Check the team list before adding them "
                "again.");
            EXPECT_TRUE(sheet->addButton()->isEnabled());
            EXPECT_EQ(sheet->emailField()->text(), "Kim@Example.com");
            check(*sheet, "settings-invite-unknown");
        }
        EXPECT_EQ(service.count("POST", path), posts + 1);
        sheet->reject();
        ASSERT_TRUE(deleted(sheet));
    }
}

// An invitation left in doubt (a gateway answered for it after the service added the member, and
// the team could not be read) is the address, name and role chosen, whatever password a press
// makes: pressed again in its sheet, or from a fresh sheet with the same values, the team is read
// first and the member found there sends nothing. A read that fails then sends nothing and says
// so; the press after it sends the password made for the first press, not another.
TEST_F(SettingsPagesTest, AnInvitationInDoubtPressedAgainReadsFirstAndSendsNothingItFinds)
{
    const QString path = QStringLiteral("/api/v1/app/team");
    const auto members = [](bool added) { return teamOf(added, "admin"); };
    const auto failing = test::FakeService::Reply::error(500, "boom", "Server trouble");
    // The temporary passwords the invitations sent, in order.
    const auto passwords = [&] {
        QStringList sent;
        for (const test::FakeService::Request &r : service.requests()) {
            if (r.method == "POST" && r.path == path)
                sent.append(r.json()["tempPassword"].toString());
        }
        return sent;
    };
    enum class Again { sameSheet, freshSheet, readFails };
    struct Case {
        const char *name;
        Again again;
    };
    for (const Case &c : {Case{"pressed again in its sheet", Again::sameSheet},
             Case{"pressed from a fresh sheet", Again::freshSheet},
             Case{"pressed again, the read failing", Again::readFails}}) {
        SCOPED_TRACE(c.name);
        test::KeyboardClock keyClock;
        auto *page = openTeam(members(false));
        ASSERT_NE(page, nullptr);
        const auto fill = [&] { return fillInvite(page, "kim@example.com", "Kim", true); };
        QPointer<InviteSheet> sheet = fill();
        ASSERT_NE(sheet, nullptr);
        // Taken in, its answer lost to a gateway; the team read after it fails.
        service.loseAnswer("POST", path, 504);
        service.enqueueFor(path, test::FakeService::Reply::data(members(false)));
        service.route("GET", path, failing);
        ASSERT_TRUE(pressAdd(sheet, keyClock));
        ASSERT_FALSE(sheet->isInvited());
        ASSERT_EQ(service.count("POST", path), 1);
        const QStringList first = passwords();
        ASSERT_EQ(first.size(), 1);
        ASSERT_EQ(first[0].size(), 36);

        if (c.again == Again::freshSheet) {
            sheet->reject();
            ASSERT_TRUE(deleted(sheet));
            sheet = fill();
            ASSERT_NE(sheet, nullptr);
        }
        // The service lists the member it added, or still cannot list the team.
        service.route("GET", path,
            c.again == Again::readFails ? failing : test::FakeService::Reply::data(members(true)));
        const int reads = service.count("GET", path);
        ASSERT_TRUE(sheet->addButton()->isEnabled());
        ASSERT_TRUE(pressAdd(sheet, keyClock));
        EXPECT_EQ(service.count("GET", path), reads + 1) << "the team read first";
        EXPECT_EQ(service.count("POST", path), 1) << "sent again";
        if (c.again != Again::readFails) {
            ASSERT_TRUE(sheet->isInvited());
            EXPECT_EQ(sheet->findChild<QLabel *>("invitedTitle")->text(), "Kim is on the team");
        } else {
            EXPECT_FALSE(sheet->isInvited());
            EXPECT_EQ(sheet->errorLabel()->text(),
                "Could not check whether the invitation went through: nothing was sent. Add "
                "them again to invite them anyway.");
            // Told so, the next press sends: the invitation of the first press, as it was.
            service.route("GET", path, test::FakeService::Reply::data(members(false)));
            service.enqueueForWrite(path, test::FakeService::Reply::data(R"({"agentId":40})"));
            ASSERT_TRUE(sheet->addButton()->isEnabled());
            test::runQueued();
            keyClock.look();
            sheet->addButton()->click();
            ASSERT_TRUE(waitUntil([&] { return sheet->isInvited(); }));
            EXPECT_EQ(passwords(), (QStringList{first[0], first[0]}));
        }
        sheet->reject();
        ASSERT_TRUE(deleted(sheet));
    }
}

// The member an invitation made (its answer lost to a gateway, the team read again showing them)
// is what a fresh sheet of the same address (in any case), name and role asks for: the team read
// right before the write shows them, nothing is sent, and the sheet says they are on the team.
// Another name for that address is another invitation: it goes, and the service's refusal is
// what the sheet says.
TEST_F(SettingsPagesTest, AnInvitationOfAMemberTheTeamShowsSendsNothing)
{
    const QString path = QStringLiteral("/api/v1/app/team");
    const auto members = [](bool added) { return teamOf(added, "agent"); };
    struct Case {
        const char *name;
        const char *email;
        const char *member;
        bool sent;
    };
    for (const Case &c : {Case{"the same values", "kim@example.com", "Kim", false},
             Case{"the address in another case", " KIM@Example.com", "Kim", false},
             Case{"another name for the address", "kim@example.com", "Kimberly", true}}) {
        SCOPED_TRACE(c.name);
        test::KeyboardClock keyClock;
        auto *page = openTeam(members(false));
        ASSERT_NE(page, nullptr);
        QPointer<InviteSheet> sheet = fillInvite(page, "kim@example.com", "Kim", false);
        ASSERT_NE(sheet, nullptr);
        // Taken in, its answer lost to a gateway; the team read after it shows the member.
        service.loseAnswer("POST", path, 502);
        service.enqueueFor(path, test::FakeService::Reply::data(members(false)));
        service.route("GET", path, test::FakeService::Reply::data(members(true)));
        test::runQueued();
        keyClock.look();
        sheet->addButton()->click();
        ASSERT_TRUE(waitUntil([&] { return sheet->isInvited(); }));
        ASSERT_EQ(service.count("POST", path), 1);
        sheet->accept();
        ASSERT_TRUE(deleted(sheet));

        sheet = fillInvite(page, c.email, c.member, false);
        ASSERT_NE(sheet, nullptr);
        service.enqueueForWrite(path,
            test::FakeService::Reply::error(
                409, "conflict", "That address is already on the team."));
        const int reads = service.count("GET", path);
        ASSERT_TRUE(pressAdd(sheet, keyClock));
        EXPECT_GT(service.count("GET", path), reads) << "the team read first";
        EXPECT_EQ(service.count("POST", path), c.sent ? 2 : 1);
        if (!c.sent) {
            ASSERT_TRUE(sheet->isInvited());
            EXPECT_EQ(sheet->findChild<QLabel *>("invitedTitle")->text(), "Kim is on the team");
        } else {
            EXPECT_FALSE(sheet->isInvited());
            EXPECT_EQ(sheet->errorLabel()->text(), "That address is already on the team.");
        }
        sheet->reject();
        ASSERT_TRUE(deleted(sheet));
    }
}

// A member the team had before any press of ours (the same address, in any case, name and role)
// is no invitation of ours to find: the invitation goes, and the service's refusal is what the
// sheet says, never that they are on the team.
TEST_F(SettingsPagesTest, AnInvitationOfAMemberTheTeamAlreadyHadShowsTheRefusal)
{
    const QString path = QStringLiteral("/api/v1/app/team");
    struct Case {
        const char *name;
        const char *email;
    };
    for (const Case &c : {Case{"the same values", "kim@example.com"},
             Case{"the address in another case", " KIM@Example.com"}}) {
        SCOPED_TRACE(c.name);
        test::KeyboardClock keyClock;
        auto *page = openTeam(teamOf(true, "agent"));
        ASSERT_NE(page, nullptr);
        const QPointer<InviteSheet> sheet = fillInvite(page, c.email, "Kim", false);
        ASSERT_NE(sheet, nullptr);
        service.enqueueForWrite(path,
            test::FakeService::Reply::error(
                409, "conflict", "That address is already on the team."));
        ASSERT_TRUE(pressAdd(sheet, keyClock));
        EXPECT_EQ(service.count("POST", path), 1);
        EXPECT_FALSE(sheet->isInvited());
        ASSERT_NE(sheet->errorLabel(), nullptr);
        EXPECT_EQ(sheet->errorLabel()->text(), "That address is already on the team.");
        sheet->reject();
        ASSERT_TRUE(deleted(sheet));
    }
}

// An invitation whose answer a gateway dropped, the team read neither right before it nor after
// it: pressed again, the read that answers tells the outcome, as the service keeps one member per
// address. The member shown is on the team, nothing sent; none shown, the invitation goes. A read
// that fails again sends nothing and says so, the form drawn whole beside those words.
TEST_F(SettingsPagesTest, AnInvitationBetweenTwoFailedReadsIsToldByTheReadThatAnswers)
{
    const QString path = QStringLiteral("/api/v1/app/team");
    const auto failing = test::FakeService::Reply::error(500, "boom", "Server trouble");
    enum class Read { added, nobody, fails };
    struct Case {
        const char *name;
        Read read;
    };
    for (const Case &c : {Case{"the member added", Read::added}, Case{"nobody added", Read::nobody},
             Case{"the team unread again", Read::fails}}) {
        SCOPED_TRACE(c.name);
        test::KeyboardClock keyClock;
        auto *page = openTeam(teamOf(false, "admin"));
        ASSERT_NE(page, nullptr);
        QPointer<InviteSheet> sheet = fillInvite(page, "kim@example.com", "Kim", true);
        ASSERT_NE(sheet, nullptr);
        service.route("GET", path, failing);
        service.loseAnswer("POST", path, 502);
        ASSERT_TRUE(pressAdd(sheet, keyClock));
        ASSERT_FALSE(sheet->isInvited());
        ASSERT_EQ(service.count("POST", path), 1);

        if (c.read != Read::fails)
            service.route("GET", path,
                test::FakeService::Reply::data(teamOf(c.read == Read::added, "admin")));
        if (c.read == Read::nobody)
            service.enqueueForWrite(path, test::FakeService::Reply::data(R"({"agentId":40})"));
        ASSERT_TRUE(pressAdd(sheet, keyClock));
        EXPECT_EQ(service.count("POST", path), c.read == Read::nobody ? 2 : 1);
        if (c.read == Read::fails) {
            EXPECT_FALSE(sheet->isInvited());
            ASSERT_NE(sheet->errorLabel(), nullptr);
            EXPECT_EQ(sheet->errorLabel()->text(),
                "Could not check whether the invitation went through: nothing was sent. Add "
                "them again to invite them anyway.");
            test::saveScreenshots(*sheet, "settings-invite-unchecked");
            EXPECT_TRUE(test::fitsWithoutCuts(*sheet, "an invitation whose check failed"));
        } else {
            ASSERT_TRUE(sheet->isInvited())
                << (sheet->errorLabel() ? sheet->errorLabel()->text().toStdString() : "");
            EXPECT_EQ(sheet->findChild<QLabel *>("invitedTitle")->text(), "Kim is on the team");
        }
        sheet->reject();
        ASSERT_TRUE(deleted(sheet));
    }
}

// --- Devices ----------------------------------------------------------------------------------

TEST_F(SettingsPagesTest, DevicesSignOutAnotherAndThisOne)
{
    auto *page = open<DevicesContent>(SettingsPage::devices);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->shownDevices(), (QList<qint64>{11, 12}));
    EXPECT_NE(page->deviceRow(11)->findChild<QWidget *>("thisComputer"), nullptr);
    EXPECT_EQ(page->deviceRow(12)->findChild<QWidget *>("thisComputer"), nullptr);
    EXPECT_EQ(page->deviceRow(12)->findChild<TLLabel *>("deviceDetails")->text(),
        "bo@example.com · v2.1");
    check(*host, "settings-devices");

    failNext("DELETE", "/api/v1/app/team/devices/12", "Not yours to sign out");
    page->deviceRow(12)->findChild<QAbstractButton *>("signOutDevice")->click();
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(page->state()->error()->message(), "Not yours to sign out");
    EXPECT_EQ(page->shownDevices(), (QList<qint64>{11, 12}));
    check(*host, "settings-devices-failed");

    service.clear();
    page->deviceRow(12)->findChild<QAbstractButton *>("signOutDevice")->click();
    ASSERT_TRUE(waitUntil([&] {
        auto *fresh = host->findChild<DevicesContent *>();
        return fresh && fresh->shownDevices() == QList<qint64>{11};
    }));
    EXPECT_EQ(writes(), (QStringList{"DELETE /api/v1/app/team/devices/12 "}));
    page = host->findChild<DevicesContent *>();

    // This computer: the session ends, whatever the service says to its own sign-out.
    service.clear();
    page->deviceRow(11)->findChild<QAbstractButton *>("signOutDevice")->click();
    ASSERT_TRUE(waitUntil([&] { return session->state() == Session::State::signedOut; }));
    EXPECT_EQ(writes().first(), "DELETE /api/v1/app/team/devices/11 ");
}

// What the team, devices and workspace pages take away, by the keyboard: pressed twice before
// the page shows the result, it is sent once; the keys then land on the next member's or
// device's name, or on the logo's upload, where a press removes nothing.
TEST_F(SettingsPagesTest, AfterARemovalTheKeysLandOnWhatRemovesNothing)
{
    team.append(
        QJsonObject{{"id", 3}, {"name", "Cy"}, {"email", "cy@example.com"}, {"role", "agent"}});
    devices.append(QJsonObject{{"id", 13}, {"name", "Cy's tablet"}, {"platform", "ipados"},
        {"appVersion", "2.3"}, {"agentName", "Cy"}});
    branding.insert("logoUrl", "https://cdn.example.com/logo.png");
    struct Case {
        SettingsPage page;
        std::function<QWidget *()> control; // what removes, once the page shows
        std::function<void(QWidget *control)> press;
        QString write;
        std::function<QWidget *()> landing;
    };
    const auto shown = [&]() -> QWidget * { return host->pageView()->content(); };
    const auto inRow = [&](const char *row, const char *name) {
        return [&, row, name]() -> QWidget * {
            QWidget *holder = shown() ? shown()->findChild<QWidget *>(row) : nullptr;
            return holder ? holder->findChild<QWidget *>(name) : nullptr;
        };
    };
    const auto space = [](QWidget *control) {
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    };
    const Case cases[] = {
        // The role menu's last item, chosen twice.
        {SettingsPage::team, inRow("member-2", "roleMenu"),
            [](QWidget *control) {
                control->setFocus(Qt::TabFocusReason);
                QAction *remove = static_cast<QToolButton *>(control)->menu()->findChild<QAction *>(
                    "removeMember");
                remove->trigger();
                remove->trigger();
            },
            "DELETE /api/v1/app/team/2 ", inRow("member-3", "memberName")},
        {SettingsPage::devices, inRow("device-12", "signOutDevice"), space,
            "DELETE /api/v1/app/team/devices/12 ", inRow("device-13", "deviceName")},
        {SettingsPage::workspace,
            [&]() -> QWidget * {
                return shown() ? shown()->findChild<QWidget *>("removeLogoButton") : nullptr;
            },
            space, "DELETE /api/v1/app/branding/logo ",
            [&]() -> QWidget * {
                return shown() ? shown()->findChild<QWidget *>("logoButton") : nullptr;
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.page).toStdString());
        if (!host) {
            host = std::make_unique<SettingsDetailHost>(environment());
            host->resize(900, 760);
            host->show();
            QApplication::setActiveWindow(host.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        }
        router.setSettingsPage(c.page);
        QWidget *control = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (control = c.control()) && repliesRead(); }));
        test::runQueued();
        service.clear();
        c.press(control);
        ASSERT_TRUE(waitUntil([&] { return !writes().isEmpty() && repliesRead(); }));
        ASSERT_TRUE(requestsSettled());
        QWidget *landing = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return (landing = c.landing()) && QApplication::focusWidget() == landing;
        })) << (QApplication::focusWidget()
                ? QApplication::focusWidget()->objectName().toStdString()
                : std::string("nothing"));
        QTest::keyClick(landing, Qt::Key_Space);
        ASSERT_TRUE(requestsSettled());
        EXPECT_EQ(writes(), QStringList{c.write});
        if (c.page == SettingsPage::devices)
            check(*host, "settings-devices-removed");
    }
}

// --- Account ----------------------------------------------------------------------------------

TEST_F(SettingsPagesTest, AccountSavesBothValuesAsTyped)
{
    auto *page = open<AccountContent>(SettingsPage::account);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->nameField()->text(), "Ann");
    EXPECT_EQ(page->signatureEditor()->text(), "Ann, Seven support");
    EXPECT_FALSE(page->isDirty());
    EXPECT_EQ(host->findChild<SettingsValue *>("accountRole")->valueLabel()->text(), "Admin");
    check(*host, "settings-account");

    // The preview follows the editor; blanks count as a signature.
    page->signatureEditor()->editor()->selectAll();
    QTest::keyClicks(page->signatureEditor()->editor(), "  ");
    EXPECT_TRUE(page->isDirty());
    EXPECT_EQ(page->previewSignature()->text(), "  ");
    EXPECT_TRUE(page->previewSignature()->isVisible());

    page->nameField()->lineEdit()->selectAll();
    QTest::keyClick(page->nameField()->lineEdit(), Qt::Key_Backspace);
    service.clear();
    page->saveBar()->button()->click();
    ASSERT_TRUE(waitUntil([&] { return page->state()->isBusy(); }));
    EXPECT_EQ(page->saveBar()->button()->text(), QString::fromUtf8("Saving…"));
    EXPECT_FALSE(page->saveBar()->button()->isEnabled());
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(writes(), (QStringList{R"(PATCH /api/v1/app/account {"name":"","signature":"  "})"}));
    EXPECT_EQ(service.count("GET", "/api/v1/me"), 1);
    EXPECT_FALSE(page->isDirty());

    failNext("PATCH", "/api/v1/app/account", "Names need a letter");
    type(page->nameField(), "A");
    page->saveBar()->button()->click();
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(page->saveBar()->statusText(), "Names need a letter");
    EXPECT_TRUE(page->isDirty());
    check(*host, "settings-account-failed");
}

// A signature of thousands of lines ending in a word longer than any line, or one paragraph of
// 100,000 characters of right-to-left words, is in the editor whole, leaves the page clean, and
// goes out whole with what is typed at its end, once the page was drawn; a name as long goes out
// whole beside it, and whole with what is typed at its end.
TEST_F(SettingsPagesTest, AccountKeepsALongSignatureWholeAndSavesItWhole)
{
    const QString rightToLeft
        = QString::fromUtf16(u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD \u0643\u064E\u062A"
                             u"\u064E\u0628\u064E ")
              .repeated(6'667)
              .left(100'000);
    const struct {
        const char *name;
        QString fullName;
        QString signature;
    } cases[] = {
        {"lines and a long word", QStringLiteral("Ann"),
            QStringLiteral("Ann, Seven support\n").repeated(3'000)
                + QStringLiteral("ab").repeated(50'000)},
        {"right-to-left words", rightToLeft, rightToLeft},
    };
    for (const auto &c : cases) {
        account.insert("name", c.fullName);
        account.insert("signature", c.signature);
        auto *page = open<AccountContent>(SettingsPage::account);
        ASSERT_NE(page, nullptr) << c.name;
        page->grab();
        EXPECT_EQ(page->nameField()->text(), c.fullName) << c.name;
        EXPECT_EQ(page->signatureEditor()->text(), c.signature) << c.name;
        EXPECT_FALSE(page->isDirty()) << c.name;
        QPlainTextEdit *editor = page->signatureEditor()->editor();
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, "!");
        EXPECT_TRUE(page->isDirty()) << c.name;
        service.clear();
        page->saveBar()->button()->click();
        ASSERT_TRUE(settled(page->state())) << c.name;
        EXPECT_EQ(account.value("signature").toString(), c.signature + "!") << c.name;
        EXPECT_EQ(account.value("name").toString(), c.fullName) << c.name;
        EXPECT_FALSE(page->isDirty()) << c.name;
        // Typed at the name's end, the name goes out whole with it.
        QLineEdit *name = page->nameField()->lineEdit();
        name->setFocus();
        name->end(false);
        QTest::keyClicks(name, "!");
        EXPECT_EQ(page->nameField()->text(), c.fullName + "!") << c.name;
        page->saveBar()->button()->click();
        ASSERT_TRUE(settled(page->state())) << c.name;
        EXPECT_EQ(account.value("name").toString(), c.fullName + "!") << c.name;
        EXPECT_EQ(account.value("signature").toString(), c.signature + "!") << c.name;
    }
}

// A field Tab reaches at the window's bottom edge scrolls into view whole, not only its caret's
// line.
TEST_F(SettingsPagesTest, AFieldTabReachesAtTheBottomEdgeShowsWhole)
{
    auto *page = open<AccountContent>(SettingsPage::account, 900, 420);
    ASSERT_NE(page, nullptr);
    QPlainTextEdit *signature = page->signatureEditor()->editor();
    page->nameField()->lineEdit()->setFocus(Qt::TabFocusReason);
    for (int presses = 0; presses < 12 && !signature->hasFocus(); ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(signature->hasFocus());
    QScrollArea *area = nullptr;
    for (QWidget *up = signature->parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea *>(up);
    ASSERT_NE(area, nullptr);
    const QRect shown(signature->mapTo(area->viewport(), QPoint(0, 0)), signature->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown))
        << shown.y() << "+" << shown.height() << " in " << area->viewport()->height();
}

// A signature saved elsewhere with "\r\n" and lone "\r" line breaks, a line separator and a
// no-break space opens clean, and a change of the name alone sends it back exactly as stored;
// what the person then types into it goes as typed, its no-break space kept.
TEST_F(SettingsPagesTest, AStoredSignatureOpensCleanAndGoesBackAsStored)
{
    const QString stored = QStringLiteral("Ann\r\nSeven\u00A0support\rDesk\u2028two\u2029three");
    account.insert("signature", stored);
    auto *page = open<AccountContent>(SettingsPage::account);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isDirty());
    EXPECT_EQ(page->saveBar()->statusText(), "");
    EXPECT_FALSE(page->saveBar()->button()->isEnabled());

    type(page->nameField(), "Ann B");
    EXPECT_EQ(page->saveBar()->statusText(), "Unsaved changes");
    page->saveBar()->button()->click();
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(service.count("PATCH", "/api/v1/app/account"), 1);
    EXPECT_EQ(account.value("name").toString(), "Ann B");
    EXPECT_EQ(account.value("signature").toString(), stored);
    EXPECT_FALSE(page->isDirty());

    QPlainTextEdit *editor = page->signatureEditor()->editor();
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, "!");
    EXPECT_TRUE(page->isDirty());
    page->saveBar()->button()->click();
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(account.value("signature").toString(),
        QStringLiteral("Ann\nSeven\u00A0support\nDesk\ntwo\nthree!"));
}

// A save a gateway answered 502 before the service took it: its words come into view at the
// page's foot, say that the change was not saved, and the fields keep what the person typed, not
// shown as saved. One answered 502 after the service took it reads as saved.
TEST_F(SettingsPagesTest, AnAccountSaveAGatewayRefusedSaysSoInView)
{
    auto *page = open<AccountContent>(SettingsPage::account, 900, 420);
    ASSERT_NE(page, nullptr);
    QScrollArea *area = page->scroll();
    ASSERT_NE(area, nullptr);
    const auto inView = [&](QWidget *widget) {
        const QRect shown(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
        return widget->isVisible() && area->viewport()->rect().contains(shown);
    };
    TLLabel *status = page->saveBar()->findChild<TLLabel *>("saveStatusText");
    ASSERT_NE(status, nullptr);
    area->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(waitUntil([&] { return !inView(page->saveBar()); }));

    service.enqueueForWrite("/api/v1/app/account", gatewayPage());
    type(page->nameField(), "Ann B");
    page->saveBar()->button()->click();
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(service.count("PATCH", "/api/v1/app/account"), 1);
    EXPECT_EQ(account.value("name").toString(), "Ann");
    EXPECT_EQ(page->saveBar()->statusText(),
        "Not saved. The service still has your profile as it was; your changes are still here to "
        "save again.");
    EXPECT_EQ(page->nameField()->text(), "Ann B");
    EXPECT_TRUE(page->isDirty());
    EXPECT_TRUE(page->saveBar()->button()->isEnabled());
    EXPECT_TRUE(waitUntil([&] { return inView(status); }));

    area->verticalScrollBar()->setValue(0);
    service.answerAsGateway("PATCH", "/api/v1/app/account", 502);
    page->saveBar()->button()->click();
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(account.value("name").toString(), "Ann B");
    EXPECT_EQ(page->saveBar()->statusText(), "Saved");
    EXPECT_FALSE(page->isDirty());
}

TEST_F(SettingsPagesTest, SavingShowsADisabledSave)
{
    auto *page = open<AccountContent>(SettingsPage::account);
    ASSERT_NE(page, nullptr);
    service.enqueueFor(
        "/api/v1/app/account", test::FakeService::Reply::data(compact(account)).after(400));
    type(page->nameField(), "Ann B.");
    page->saveBar()->button()->click();
    ASSERT_TRUE(page->state()->isBusy());
    QApplication::processEvents();
    page->scroll()->ensureWidgetVisible(page->saveBar());
    test::saveScreenshots(*host, "settings-account-saving");
    ASSERT_TRUE(settled(page->state()));

    auto *workspace = open<WorkspaceContent>(SettingsPage::workspace);
    ASSERT_NE(workspace, nullptr);
    service.enqueueFor(
        "/api/v1/app/branding", test::FakeService::Reply::data(compact(branding)).after(400));
    type(workspace->nameField(), "Seven Co");
    workspace->saveBar()->button()->click();
    ASSERT_TRUE(workspace->state()->isBusy());
    EXPECT_FALSE(workspace->saveBar()->button()->isEnabled());
    QApplication::processEvents();
    workspace->scroll()->ensureWidgetVisible(workspace->saveBar());
    test::saveScreenshots(*host, "settings-workspace-saving");
    ASSERT_TRUE(settled(workspace->state()));
}

// "Save changes" pressed from the keyboard, on Account and on Workspace: the button is off while
// the save runs and once it is done, and the focus waits on the save bar meanwhile rather than
// going on to the next control of the window (the list beside the page). A failure turns the
// button on again, and the focus is on it.
TEST_F(SettingsPagesTest, TheFocusStaysOnTheSaveBarAfterASave)
{
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *list = new SettingsListView(environment());
    auto *detail = new SettingsDetailHost(environment());
    row->addWidget(list);
    row->addWidget(detail, 1);
    window.resize(1200, 760);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    saveByKeyboard<AccountContent>(*detail, *list, SettingsPage::account, "/api/v1/app/account");
    saveByKeyboard<WorkspaceContent>(
        *detail, *list, SettingsPage::workspace, "/api/v1/app/branding");
}

TEST_F(SettingsPagesTest, TextSizeChangesThePageLive)
{
    // The page takes the new size where it stands.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsDetailHost(environment()));
    window.resize(900, 760);
    window.show();
    router.setSettingsPage(SettingsPage::account);
    ASSERT_TRUE(waitUntil([&] { return window.findChild<AccountContent *>() != nullptr; }));
    const QPointer<AccountContent> before = window.findChild<AccountContent *>();
    const int titleBefore = before->titleLabel()->font().pixelSize();

    auto *picker = window.findChild<TextSizePicker *>();
    ASSERT_NE(picker, nullptr);
    // A reader entering the choice says each named group it enters: "Text size" once.
    QStringList groups;
    for (QAccessibleInterface *at = QAccessible::queryAccessibleInterface(
             picker->segments()->findChild<QAbstractButton *>("textSize.huge"));
         at && at->object() != &window; at = at->parent()) {
        if (at->role() == QAccessible::Grouping && !at->text(QAccessible::Name).isEmpty())
            groups.append(at->text(QAccessible::Name));
    }
    EXPECT_EQ(groups, QStringList{QStringLiteral("Text size")});
    picker->segments()->findChild<QAbstractButton *>("textSize.huge")->click();
    ASSERT_TRUE(waitUntil([&] { return before->titleLabel()->font().pixelSize() > titleBefore; }));
    auto *after = window.findChild<AccountContent *>();
    EXPECT_EQ(after, before.data());
    EXPECT_EQ(router.settingsPage(), SettingsPage::account);
    EXPECT_GT(after->titleLabel()->font().pixelSize(), titleBefore);
    EXPECT_FALSE(after->isDirty());
    TLTextSizeRoot::setTextSize(TextSize::Case::large);
    test::runQueued();
}

// The keyboard alone: Tab reaches the list, Down and Space choose a page, Tab reaches its field,
// and Ctrl+S saves what was typed.
TEST_F(SettingsPagesTest, KeyboardOnlyRenameFromTheList)
{
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *list = new SettingsListView(environment());
    auto *detail = new SettingsDetailHost(environment());
    row->addWidget(list);
    row->addWidget(detail, 1);
    window.resize(1200, 760);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    list->row(SettingsPage::devices)->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), list->row(SettingsPage::workspace));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(router.settingsPage(), SettingsPage::workspace);
    WorkspaceContent *page = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (page = detail->findChild<WorkspaceContent *>()) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return repliesRead(); }));

    // Tab from the last row goes on into the page, to its first field.
    list->row(SettingsPage::bounties)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), page->nameField()->lineEdit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), " Tea");
    service.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(writes(), (QStringList{R"(PATCH /api/v1/app/branding {"name":"Seven Tea"})"}));
}

// --- Notifications ----------------------------------------------------------------------------

class SettingsNotificationsTest : public SettingsPagesTest {
protected:
    void SetUp() override
    {
        SettingsPagesTest::SetUp();
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus: notifications need D-Bus (scripts/test starts one)";
    }
};

TEST_F(SettingsNotificationsTest, SwitchesInBothScopes)
{
    auto *page = open<NotificationsContent>(SettingsPage::notifications);
    ASSERT_NE(page, nullptr);
    // Absent keys read as on; the workspace card follows the record's flag.
    EXPECT_TRUE(page->toggle("newTicket", false)->isOn());
    EXPECT_FALSE(page->toggle("customerReplied", false)->isOn());
    EXPECT_TRUE(page->toggle("assignedToYou", false)->isOn());
    ASSERT_NE(page->workspaceCard(), nullptr);
    EXPECT_EQ(page->toggle("newTicket", true)->detailLabel(), nullptr);
    check(*host, "settings-notifications");
    // The same switch in the two cards: a screen reader tells them apart by the named group
    // each is in, said as the focus enters it.
    const auto groupOf = [](QWidget *control) {
        QAccessibleInterface *at = QAccessible::queryAccessibleInterface(control);
        for (at = at ? at->parent() : nullptr; at; at = at->parent()) {
            if (at->role() == QAccessible::Grouping)
                return at->text(QAccessible::Name);
        }
        return QString();
    };
    EXPECT_EQ(groupOf(page->toggle("newTicket", false)->control()), "Push and email to you");
    EXPECT_EQ(groupOf(page->toggle("newTicket", true)->control()), "Whole workspace");

    service.clear();
    page->toggle("approvalNeeded", false)->control()->click();
    page->toggle("approvalNeeded", true)->control()->click();
    ASSERT_TRUE(settled(page->state()));
    EXPECT_EQ(writes(),
        (QStringList{
            R"(PATCH /api/v1/app/notifications {"enabled":false,"scope":"me","type":"approvalNeeded"})",
            R"(PATCH /api/v1/app/notifications {"enabled":false,"scope":"workspace","type":"approvalNeeded"})"}));
    EXPECT_FALSE(page->toggle("approvalNeeded", true)->isOn());

    // A failure puts the switch back, with an explicit entry for a key that was absent.
    failNext("PATCH", "/api/v1/app/notifications", "Try later");
    page->toggle("assignedToYou", false)->control()->click();
    EXPECT_FALSE(page->toggle("assignedToYou", false)->isOn());
    ASSERT_TRUE(settled(page->state()));
    EXPECT_TRUE(page->toggle("assignedToYou", false)->isOn());
    EXPECT_EQ(page->mine().value("assignedToYou"), true);
    EXPECT_TRUE(page->mine().contains("assignedToYou"));
    EXPECT_EQ(page->state()->error()->message(), "Try later");
    check(*host, "settings-notifications-failed");

    // A failure that ends after a later change of the same switch leaves the later change.
    service.enqueueFor("/api/v1/app/notifications",
        test::FakeService::Reply::error(422, "refused", "Slow failure").after(200));
    page->toggle("newTicket", false)->control()->click(); // off, fails
    page->toggle("newTicket", false)->control()->click(); // on again
    ASSERT_TRUE(settled(page->state()));
    EXPECT_TRUE(page->toggle("newTicket", false)->isOn());
    EXPECT_TRUE(page->mine().value("newTicket"));

    // Not an admin by the record: no workspace card.
    prefs.insert("isAdmin", false);
    router.setSettingsPage(SettingsPage::devices);
    auto *plain = open<NotificationsContent>(SettingsPage::notifications);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->workspaceCard(), nullptr);
}

// A switch whose change a gateway refused before the service: the switches read again build the
// page anew, with the switch at the service's value and, beside it, that its change was not
// saved. One a gateway answered for after the service took it stands as switched, with no words.
TEST_F(SettingsNotificationsTest, ASwitchRefusedBeforeTheServiceSaysSoBesideIt)
{
    auto *page = open<NotificationsContent>(SettingsPage::notifications);
    ASSERT_NE(page, nullptr);
    WriteState *state = page->state();
    const QPointer<NotificationsContent> first(page);
    service.enqueueForWrite("/api/v1/app/notifications", gatewayPage());
    page->toggle("newTicket", false)->control()->click();
    ASSERT_TRUE(settled(state));
    ASSERT_TRUE(waitUntil([&] { return !first; })); // built anew from what was read
    page = host->findChild<NotificationsContent *>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(service.count("PATCH", "/api/v1/app/notifications"), 1);
    EXPECT_TRUE(page->toggle("newTicket", false)->isOn());
    WriteError *words = page->switchWords("newTicket", false);
    ASSERT_NE(words, nullptr);
    EXPECT_TRUE(words->isVisible());
    EXPECT_EQ(words->label()->text(), "Not saved. The service still has this switch on.");
    EXPECT_FALSE(page->switchWords("newTicket", true)->isVisible());
    EXPECT_FALSE(page->switchWords("customerReplied", false)->isVisible());
    check(*host, "settings-notifications-not-saved");

    service.answerAsGateway("PATCH", "/api/v1/app/notifications", 502);
    const QPointer<NotificationsContent> second(page);
    page->toggle("customerReplied", false)->control()->click();
    ASSERT_TRUE(settled(state));
    ASSERT_TRUE(waitUntil([&] { return !second; }));
    page = host->findChild<NotificationsContent *>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->toggle("customerReplied", false)->isOn());
    EXPECT_FALSE(page->switchWords("customerReplied", false)->isVisible());
    EXPECT_TRUE(page->switchWords("newTicket", false)->isVisible());
}

TEST_F(SettingsNotificationsTest, ThisComputerCardAndTheTestNotification)
{
    // Without a delegate nothing is known: "not set up", turning on watches for 30 seconds.
    {
        auto *page = open<NotificationsContent>(SettingsPage::notifications);
        ASSERT_NE(page, nullptr);
        test::runQueued();
        EXPECT_EQ(page->deviceStatus(), SettingsRules::DeviceStatus::notDetermined);
        EXPECT_EQ(page->firstButton()->text(), "Turn on notifications");
        ASSERT_NE(page->secondButton(), nullptr);
        page->secondButton()->click();
        EXPECT_EQ(settingsOpened, 1);
        EXPECT_EQ(TLDesktop::notice(page->secondButton()), nullptr);
        // A desktop without a settings program for its notifications: said where it was asked.
        settingsProgram = false;
        page->secondButton()->click();
        ASSERT_TRUE(test::waitUntil([&] { return TLDesktop::notice(page->secondButton()); }));
        EXPECT_EQ(TLDesktop::notice(page->secondButton())
                      ->findChild<QLabel *>("linkNotOpenedText")
                      ->text(),
            noNotificationSettingsText());
        settingsProgram = true;
        page->firstButton()->click();
        clock.advance(30 * 1000);
        test::runQueued();
        EXPECT_EQ(page->deviceStatus(), SettingsRules::DeviceStatus::notDetermined);
    }

    // Nobody answers on the bus: denied.
    {
        DesktopNotifications nobody(QDBusConnection::sessionBus(), "app.tolvane.test.Nobody");
        AppDelegate delegate(nobody);
        router.setSettingsPage(std::nullopt);
        auto *page = open<NotificationsContent>(SettingsPage::notifications);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(
            waitUntil([&] { return page->deviceStatus() == SettingsRules::DeviceStatus::denied; }));
        EXPECT_EQ(page->firstButton()->text(), "Open notification settings");
        EXPECT_EQ(page->secondButton(), nullptr);
        check(*host, "settings-notifications-denied");
        host.reset();
    }

    // A server answers: on, and the test notification reaches it.
    test::FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    DesktopNotifications notifications(QDBusConnection::sessionBus(), server.name());
    AppDelegate delegate(notifications);
    router.setSettingsPage(std::nullopt);
    auto *page = open<NotificationsContent>(SettingsPage::notifications);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(
        waitUntil([&] { return page->deviceStatus() == SettingsRules::DeviceStatus::authorized; }));
    EXPECT_EQ(page->statusLine()->text(), "Notifications are on for this computer");
    page->firstButton()->click();
    EXPECT_EQ(page->firstButton()->text(), "Sent");
    EXPECT_FALSE(page->firstButton()->isEnabled());
    check(*host, "settings-notifications-sent");
    ASSERT_TRUE(waitUntil([&] { return server.posted.size() == 1; }));
    EXPECT_EQ(server.posted[0].summary, "Tolvane notifications work");
    EXPECT_EQ(
        server.posted[0].body, "This is how a new ticket or a draft waiting for you will appear.");
    clock.advance(3999);
    EXPECT_EQ(page->firstButton()->text(), "Sent");
    clock.advance(1);
    EXPECT_EQ(page->firstButton()->text(), "Send a test notification");

    // "Sent" never touches a page that closed meanwhile.
    page->firstButton()->click();
    const QPointer<NotificationsContent> gone(page);
    host.reset();
    ASSERT_TRUE(deleted(gone));
    clock.advance(4000);
}

} // namespace settings_pages_test
} // namespace tolvane
