// Steps that take away what had the focus, by keyboard against the development service: after
// each, the focus is on what the person acts on next, never thrown to the window's first control,
// and no control it passed on its way there is said; and what a sighted person sees appear is
// announced to a screen reader.
//
// The steps and their keys:
//   open Crew, Replay, Vault     Ctrl+5, Ctrl+6, Ctrl+7 from the inbox's list (the page's first
//                                control, once the page has loaded)
//   "Got it" on Crew             Return on it (the next milestone's "Got it")
//   delete an article            Tab to Delete, Return, Tab to "Delete article", Return (the row
//                                that took the deleted one's place)
//   delete a roadmap idea        likewise with the idea's Delete (the row that took its place,
//                                the one before it when it was the last, the list's first control
//                                when none is left); "Deleted “…”" is announced after each
//   delete an entry, a survey    likewise (Ctrl+Alt+2, Ctrl+Alt+3; the section's list)
//   remove in settings           Tab to Revoke, Remove, Disconnect, Sign out, Return (a member:
//                                Space on the role menu, Up, Return); what went is announced
//   Tab in a split section       Tab from the list goes on to the detail, not back to the sidebar
//   search the inbox             type a word nothing matches ("No matches" is announced)
//   open each section            its key ("Knowledge, Tolvane" is announced); Tab once round the
//                                window stops once in each list, Up and Down go through it
//   the help window              type a search, Tab reaches its rows; Escape and Ctrl+W close it

#include "app/approvals/queue_row.h"
#include "app/board/board_list.h"
#include "app/board/changelog_pages.h"
#include "app/board/changelog_rules.h"
#include "app/board/roadmap_issue_page.h"
#include "app/board/roadmap_list.h"
#include "app/chrome/sidebar.h"
#include "app/crew/crew_view.h"
#include "app/design/draft_names.h"
#include "app/design/keyboard.h"
#include "app/design/list_row.h"
#include "app/design/reveal_sheet.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/help/help_center_view.h"
#include "app/inbox/inbox_view.h"
#include "app/knowledge/article_detail.h"
#include "app/knowledge/knowledge_rules.h"
#include "app/knowledge/knowledge_view.h"
#include "app/reports/reports_view.h"
#include "app/root/windows.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_view.h"
#include "app/settings/settings_workspace.h"
#include "core/stores/board_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/knowledge_store.h"
#include "tests/app/program/keyboard_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/await.h"
#include "tests/support/session_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>

namespace tolvane {
namespace keyboard_steps_test {

// The sheet that shows a key's secret, while it is on screen.
RevealSheet *shownRevealSheet()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *reveal = qobject_cast<RevealSheet *>(top); reveal && reveal->isVisible())
            return reveal;
    }
    return nullptr;
}

class KeyboardStepsTest : public test::KeyboardFixture {
protected:
    // Signed in, the inbox loaded and its list holding the keys.
    void openAtTheList()
    {
        open();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
        ASSERT_TRUE(test::waitUntil(
            [&] { return focus() && focus()->objectName() == QLatin1String("ticketList"); }, 10000))
            << "focus is on " << describe(focus()).toStdString();
        forgetTrail();
    }

    bool inDetail(const QWidget *widget) const
    {
        QWidget *detail = split() ? split()->detailScreen() : nullptr;
        return detail && detail->isAncestorOf(widget);
    }

    bool inList(const QWidget *widget) const
    {
        QWidget *list = split() ? split()->listScreen() : nullptr;
        return list && list->isAncestorOf(widget);
    }

    // From the list, Shift+Tab back to the workspace picker and Space: its list opens on the
    // workspace signed in to.
    void openWorkspaceList()
    {
        ASSERT_GT(pressUntil(Qt::Key_Tab, Qt::ShiftModifier,
                      [&] {
                          return focus()
                              && focus()->objectName() == QLatin1String("workspacePicker");
                      }),
            0);
        press(Qt::Key_Space);
        const qint64 current = session().workspace()->id;
        expectFocusNamed(QStringLiteral("workspaceRow-%1").arg(current), "the workspace list");
    }

    // The confirmation opened over the window: Tab to its choice, Return.
    void confirmByKeyboard(const char *step)
    {
        SCOPED_TRACE(step);
        expectFocusNamed(QStringLiteral("confirmCancel"), "the confirmation opens at Cancel");
        ASSERT_GT(
            pressUntil(
                Qt::Key_Tab, Qt::NoModifier,
                [&] { return focus() && focus()->objectName() == QLatin1String("confirmChoice"); },
                4),
            0);
        press(Qt::Key_Return);
    }
};

TEST_F(KeyboardStepsTest, ASectionWithoutAListOpensOnItsPage)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    struct Case {
        Qt::Key key;
        Section section;
    };
    const Case cases[]
        = {{Qt::Key_5, Section::crew}, {Qt::Key_6, Section::replay}, {Qt::Key_7, Section::vault}};
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.section).toStdString());
        press(c.key, Qt::ControlModifier);
        ASSERT_EQ(router().section(), c.section);
        expectFocusOn([&](QWidget *widget) { return inDetail(widget); },
            "the page's first control, once it shows");
        if (HasFatalFailure())
            return;
        press(Qt::Key_1, Qt::ControlModifier);
        expectFocusNamed(QStringLiteral("ticketList"), "back in the inbox, on its list");
        if (HasFatalFailure())
            return;
    }
}

TEST_F(KeyboardStepsTest, GotItHandsTheKeysToTheNextMilestone)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    press(Qt::Key_5, Qt::ControlModifier);
    const auto gotItOf = [&](const char *milestone) -> QWidget * {
        QWidget *card = split()->detailScreen()->findChild<QWidget *>(
            QStringLiteral("milestoneCard-") + QLatin1String(milestone));
        return card ? card->findChild<QWidget *>(QStringLiteral("gotItButton")) : nullptr;
    };
    expectFocusOn([&](QWidget *widget) { return widget == gotItOf("first_approval"); },
        "Crew opens on the first milestone waiting");
    if (HasFatalFailure())
        return;
    // Two side by side: each says which milestone it marks.
    QAccessibleInterface *first = QAccessible::queryAccessibleInterface(gotItOf("first_approval"));
    QAccessibleInterface *second
        = QAccessible::queryAccessibleInterface(gotItOf("first_published_article"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->text(QAccessible::Name), second->text(QAccessible::Name));
    EXPECT_TRUE(first->text(QAccessible::Name).startsWith(QLatin1String("Got it")));

    const QPointer<QWidget> pressed = focus();
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !pressed && !gotItOf("first_approval"); }, 10000));
    expectFocusOn([&](QWidget *widget) { return widget == gotItOf("first_published_article"); },
        "the next milestone's \"Got it\"");
    if (HasFatalFailure())
        return;

    // The last one: the page has no other control, so the keys go to its level card (read as
    // one), not to the window's first control.
    const auto anyGotIt = [&] {
        return split()->detailScreen()->findChild<QWidget *>(QStringLiteral("gotItButton"));
    };
    for (int left = 0; anyGotIt() && left < 10; ++left) {
        const QPointer<QWidget> current = focus();
        ASSERT_EQ(current.data(), anyGotIt());
        press(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return !current; }, 10000));
        if (anyGotIt())
            expectFocusOn([&](QWidget *widget) { return widget == anyGotIt(); },
                "the next milestone's \"Got it\"");
    }
    expectFocusNamed(QStringLiteral("levelCard"), "the level card, after the last \"Got it\"");
    if (HasFatalFailure())
        return;
    // Coming back to a page with no milestone left lands there too.
    press(Qt::Key_1, Qt::ControlModifier);
    expectFocusNamed(QStringLiteral("ticketList"), "back in the inbox, on its list");
    press(Qt::Key_5, Qt::ControlModifier);
    expectFocusNamed(QStringLiteral("levelCard"), "Crew with no milestone left");
}

TEST_F(KeyboardStepsTest, DeletingAnArticleHandsTheKeysToTheNextRow)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    press(Qt::Key_3, Qt::ControlModifier);
    KnowledgeView *list = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            list = qobject_cast<KnowledgeView *>(split()->listScreen());
            return list && list->rows().size() >= 3;
        },
        10000));
    const qint64 deleted = list->rows().at(1)->articleId();
    const qint64 next = list->rows().at(2)->articleId();
    router().setArticleId(deleted);
    auto *host = qobject_cast<KnowledgeDetailHost *>(split()->detailScreen());
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(test::waitUntil(
        [&] { return host->detail() && host->detail()->isShowingArticle(); }, 10000));
    ASSERT_GT(
        pressUntil(Qt::Key_Tab, Qt::NoModifier,
            [&] { return focus() && focus()->objectName() == QLatin1String("deleteArticle"); }),
        0);
    QString title;
    for (const KbArticleSummary &article : mainView()->stores()->knowledge().articles()) {
        if (article.id == deleted)
            title = article.title;
    }
    test::AccessibleEventLog events;
    press(Qt::Key_Return);
    confirmByKeyboard("Delete article");
    expectFocusOn(
        [&](QWidget *widget) {
            auto *row = qobject_cast<ArticleRow *>(widget);
            return row && row->articleId() == next;
        },
        "the row that took the deleted article's place");
    const QList<KbArticleSummary> &articles = mainView()->stores()->knowledge().articles();
    EXPECT_TRUE(std::none_of(articles.begin(), articles.end(),
        [&](const KbArticleSummary &article) { return article.id == deleted; }));
    // The row going is all a sighted person sees: a screen reader hears it.
    EXPECT_TRUE(events.spoken().contains(QStringLiteral("Deleted \u201C%1\u201D").arg(title)))
        << events.spoken().join(QStringLiteral(", ")).toStdString();
    // Nothing the focus passed on its way to the row is heard.
    EXPECT_EQ(events.orderFindings(), QStringList());
}

// The idea after the deleted one takes its place, or the one before it when it was the last;
// with no idea left, the list's first control. Each deletion is said.
TEST_F(KeyboardStepsTest, DeletingAnIdeaHandsTheKeysToTheNextRow)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    press(Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(router().section(), Section::roadmap);
    BoardListColumn *list = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            list = qobject_cast<BoardListColumn *>(split()->listScreen());
            return list && list->rows().size() >= 3;
        },
        10000));
    const auto titleOf = [&](const QString &key) {
        for (const RoadmapIssue &issue : mainView()->stores()->grow().roadmap()) {
            if (issue.id.value == key)
                return issue.title;
        }
        return QString();
    };
    // Deletes the idea of the row at `index` by keyboard from its page.
    const auto deleteByKeyboard = [&](qsizetype index) {
        const QString deleted = list->rows().at(index)->key();
        const QString title = titleOf(deleted);
        test::AccessibleEventLog events;
        router().setRoadmapId(deleted);
        ASSERT_TRUE(test::waitUntil(
            [&] {
                return split()->detailScreen()->findChild<QWidget *>(
                    QStringLiteral("deleteButton"));
            },
            10000));
        ASSERT_GT(
            pressUntil(Qt::Key_Tab, Qt::NoModifier,
                [&] { return focus() && focus()->objectName() == QLatin1String("deleteButton"); }),
            0);
        press(Qt::Key_Return);
        confirmByKeyboard("Delete the idea");
        ASSERT_TRUE(test::waitUntil([&] { return !router().roadmapId(); }, 10000));
        const QList<BoardRow *> rows = list->rows();
        EXPECT_TRUE(std::none_of(
            rows.begin(), rows.end(), [&](BoardRow *row) { return row->key() == deleted; }));
        ASSERT_TRUE(test::waitUntil(
            [&] {
                return events.spoken().contains(
                    QStringLiteral("Deleted \u201C%1\u201D").arg(title));
            },
            10000))
            << events.spoken().join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(events.orderFindings(), QStringList());
    };

    struct Case {
        const char *step;
        bool last; // the idea deleted is the list's last, else the second
    };
    for (const Case c : {Case{"an idea in the middle", false}, Case{"the last idea", true}}) {
        SCOPED_TRACE(c.step);
        const qsizetype index = c.last ? list->rows().size() - 1 : 1;
        // The idea after it, or the one before it when it is the last.
        const QString next = list->rows().at(c.last ? index - 1 : index + 1)->key();
        deleteByKeyboard(index);
        if (HasFatalFailure())
            return;
        expectFocusOn(
            [&](QWidget *widget) {
                auto *row = qobject_cast<BoardRow *>(widget);
                return row && row->key() == next;
            },
            "the row that took the deleted idea's place");
        if (HasFatalFailure())
            return;
    }

    // The others go without the keyboard, the last by it: the list's first control.
    while (list->rows().size() > 1) {
        const QString key = list->rows().first()->key();
        const test::Outcome<bool> removed
            = test::await(mainView()->stores()->grow().deleteIssue(AnyID{key}));
        ASSERT_TRUE(removed.value.value_or(false));
    }
    ASSERT_TRUE(test::waitUntil([&] { return list->rows().size() == 1; }, 10000));
    deleteByKeyboard(0);
    if (HasFatalFailure())
        return;
    expectFocusOn(
        [&](QWidget *widget) { return inList(widget) && widget->objectName() == "refreshButton"; },
        "the list's first control");
}

// A changelog entry and a survey deleted from their pages by keyboard: the deletion is said,
// and the keys stay in the section's list.
TEST_F(KeyboardStepsTest, DeletingAnEntryOrASurveyIsSaid)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    GrowStore &board = mainView()->stores()->grow();
    struct Case {
        const char *section;
        Qt::Key key; // with Ctrl+Alt
        QString deleteButton;
        std::function<QStringList()> keys; // the listed records' ids
        std::function<QString(const QString &)> title;
        std::function<void(const QString &)> open;
        std::function<bool()> closed;
    };
    const Case cases[] = {
        {"changelog", Qt::Key_2, QStringLiteral("deleteEntry"),
            [&] {
                QStringList ids;
                for (const ChangelogRow &row : board.changelog())
                    ids.append(row.id.value);
                return ids;
            },
            [&](const QString &id) {
                for (const ChangelogRow &row : board.changelog()) {
                    if (row.id.value == id)
                        return row.title;
                }
                return QString();
            },
            [&](const QString &id) { router().setChangelogId(id); },
            [&] { return !router().changelogId(); }},
        {"surveys", Qt::Key_3, QStringLiteral("deleteSurvey"),
            [&] {
                QStringList ids;
                for (const SurveyRow &row : board.surveys())
                    ids.append(row.id.value);
                return ids;
            },
            [&](const QString &id) {
                for (const SurveyRow &row : board.surveys()) {
                    if (row.id.value == id)
                        return row.name;
                }
                return QString();
            },
            [&](const QString &id) { router().setSurveyId(id); },
            [&] { return !router().surveyId(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section);
        press(c.key, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_TRUE(test::waitUntil([&] { return !c.keys().isEmpty(); }, 10000));
        const QString deleted = c.keys().first();
        const QString said = QStringLiteral("Deleted \u201C%1\u201D").arg(c.title(deleted));
        test::AccessibleEventLog events;
        c.open(deleted);
        ASSERT_TRUE(test::waitUntil(
            [&] { return split()->detailScreen()->findChild<QWidget *>(c.deleteButton); }, 10000));
        ASSERT_GT(pressUntil(Qt::Key_Tab, Qt::NoModifier,
                      [&] { return focus() && focus()->objectName() == c.deleteButton; }),
            0);
        press(Qt::Key_Return);
        confirmByKeyboard("the deletion's confirmation");
        ASSERT_TRUE(test::waitUntil([&] { return c.closed(); }, 10000));
        EXPECT_FALSE(c.keys().contains(deleted));
        EXPECT_TRUE(test::waitUntil([&] { return events.spoken().contains(said); }, 10000))
            << events.spoken().join(QStringLiteral(", ")).toStdString();
        expectFocusOn([&](QWidget *widget) { return inList(widget); }, "the section's list");
        if (HasFatalFailure())
            return;
        EXPECT_EQ(events.orderFindings(), QStringList());
    }
}

// What the settings pages take away, each by keyboard (Tab to its button, Return; the
// confirmation where there is one; the role menu's last item for a member): the thing's row goes,
// a screen reader hears what went, and the keys stay on the page, directly, on what removes
// nothing when pressed again: the next row's name, else the one before it, else the list's field.
TEST_F(KeyboardStepsTest, EverySettingsRemovalIsSaid)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    press(Qt::Key_8, Qt::ControlModifier);
    ASSERT_EQ(router().section(), Section::settings);
    struct Case {
        SettingsPage page;
        QString button; // its accessible name, or its object name
        QString said;
        bool confirmed = false; // asks first
        bool menu = false;      // the last item of the menu it opens
        QString landsOn;        // its accessible name; empty: anywhere on the page
    };
    const Case cases[] = {
        // The last key's: the name of the key before it.
        {SettingsPage::apiKeys, QStringLiteral("Revoke Changelog bot"),
            QStringLiteral("Revoked \u201CChangelog bot\u201D"), false, false,
            QStringLiteral("Order sync")},
        {SettingsPage::agents, QStringLiteral("Revoke Returns helper"),
            QStringLiteral("Revoked \u201CReturns helper\u201D"), false, false,
            QStringLiteral("Parcel Scout")},
        // The only origin's: the field to add one.
        {SettingsPage::install, QStringLiteral("Remove https://harbortea.example"),
            QStringLiteral("Removed \u201Chttps://harbortea.example\u201D"), false, false,
            QStringLiteral("Origin to allow")},
        {SettingsPage::collections, QStringLiteral("Disconnect Harbor Leaves"),
            QStringLiteral("Disconnected \u201CHarbor Leaves\u201D"), true, false,
            QStringLiteral("Unnamed collection")},
        {SettingsPage::domains, QStringLiteral("removeDomain"),
            QStringLiteral("Removed \u201Chelp.harbortea.example\u201D"), false, false,
            QStringLiteral("Domain")},
        {SettingsPage::devices, QStringLiteral("Sign out Malik Osei's phone"),
            QStringLiteral("Signed out \u201CMalik Osei's phone\u201D")},
        {SettingsPage::team, QStringLiteral("Role of Ines Varga"),
            QStringLiteral("Removed \u201CInes Varga\u201D"), false, true,
            QStringLiteral("Tomas Lind")},
    };
    // A control a second press would remove something with.
    const auto removes = [](const QWidget *widget) {
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        if (!button)
            return false;
        const QString said = button->accessibleName() + u' ' + button->text();
        for (const char *word : {"Revoke", "Remove", "Disconnect", "Sign out"}) {
            if (said.contains(QLatin1String(word)))
                return true;
        }
        return false;
    };
    const auto buttonNamed = [&](const QString &name) -> QAbstractButton * {
        QWidget *page = split()->detailScreen();
        for (QAbstractButton *button :
            page ? page->findChildren<QAbstractButton *>() : QList<QAbstractButton *>()) {
            if (button->isVisible()
                && (button->accessibleName() == name || button->objectName() == name))
                return button;
        }
        return nullptr;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.page).toStdString());
        router().setSettingsPage(c.page);
        QPointer<QAbstractButton> button;
        ASSERT_TRUE(
            test::waitUntil([&] { return (button = buttonNamed(c.button)) != nullptr; }, 10000));
        ASSERT_GT(pressUntil(
                      Qt::Key_Tab, Qt::NoModifier, [&] { return focus() == button; }, 120),
            0);
        test::AccessibleEventLog events;
        if (c.menu) {
            // The menu runs its own loop: the keys reach it once it shows.
            QTimer::singleShot(0, [&] {
                ASSERT_TRUE(test::waitUntil([] { return QApplication::activePopupWidget(); }));
                press(Qt::Key_Up);
                press(Qt::Key_Return);
            });
            press(Qt::Key_Space);
        } else {
            press(Qt::Key_Return);
        }
        if (c.confirmed)
            confirmByKeyboard("the confirmation");
        ASSERT_TRUE(test::waitUntil([&] { return events.spoken().contains(c.said); }, 10000))
            << events.spoken().join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(buttonNamed(c.button), nullptr) << "still shown";
        expectFocusOn(
            [&](QWidget *widget) {
                return inDetail(widget) && !removes(widget)
                    && (c.landsOn.isEmpty() || widget->accessibleName() == c.landsOn);
            },
            "the page, on what took the removed row's place");
        if (HasFatalFailure())
            return;
        EXPECT_EQ(events.orderFindings(), QStringList()) << c.said.toStdString();
    }
}

// A rotated key's sheet: its secret is a named stop with a ring, and closing the sheet, by
// Escape or by "Done" (the page reloaded under it, the button that opened it built again), lands
// back on that key's Rotate, directly: not on the title bar on the way.
TEST_F(KeyboardStepsTest, ClosingTheRevealedKeyReturnsToThePage)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    press(Qt::Key_8, Qt::ControlModifier);
    router().setSettingsPage(SettingsPage::apiKeys);
    const QString rotateName = QStringLiteral("Rotate Changelog bot");
    const auto rotateButton = [&]() -> QAbstractButton * {
        QWidget *page = split()->detailScreen();
        for (QAbstractButton *button :
            page ? page->findChildren<QAbstractButton *>() : QList<QAbstractButton *>()) {
            if (button->isVisible() && button->isEnabled()
                && button->accessibleName() == rotateName)
                return button;
        }
        return nullptr;
    };
    const auto sheet = shownRevealSheet;
    ASSERT_TRUE(test::waitUntil([&] { return rotateButton(); }, 10000));
    ASSERT_GT(
        pressUntil(
            Qt::Key_Tab, Qt::NoModifier, [&] { return focus() && focus() == rotateButton(); }, 120),
        0);
    struct Case {
        const char *closing;
        bool onTheSecret; // Tab to the secret first
        Qt::Key key;
    };
    const Case cases[] = {
        {"Escape on the secret", true, Qt::Key_Escape}, {"Return on Done", false, Qt::Key_Return}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.closing);
        const QPointer<QAbstractButton> opener = rotateButton();
        ASSERT_EQ(focus(), opener.data());
        press(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return sheet(); }, 10000));
        expectFocusNamed(QStringLiteral("revealDone"), "the sheet opens on Done");
        if (HasFatalFailure())
            return;
        if (c.onTheSecret) {
            ASSERT_GT(pressUntil(
                          Qt::Key_Tab, Qt::NoModifier,
                          [&] {
                              return focus()
                                  && focus()->objectName() == QLatin1String("revealSecret");
                          },
                          6),
                0);
            expectFocusNamed(QStringLiteral("revealSecret"), "the secret, with its ring");
            QAccessibleInterface *secret = QAccessible::queryAccessibleInterface(focus());
            ASSERT_NE(secret, nullptr);
            EXPECT_EQ(secret->text(QAccessible::Name),
                QStringLiteral("API key \u201CChangelog bot\u201D"));
            EXPECT_EQ(test::accessibilityFindings(sheet()), QStringList());
        }
        // Settled: the page under it has reloaded with the new key, its Rotate built anew.
        ASSERT_TRUE(test::waitUntil(
            [&] { return test::requestsSettled(network) && !opener && rotateButton(); }, 10000));
        // The secret read: its sheet takes no key before.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                return sheet() && TLKeyboard::takesDecision(sheet()->doneButton())
                    && !TLKeyboard::focusSettling();
            },
            10000));
        press(c.key);
        ASSERT_TRUE(test::waitUntil([&] { return !sheet(); }, 10000));
        expectFocusOn([&](QWidget *widget) { return widget == rotateButton(); },
            "the key's Rotate, built again");
        if (HasFatalFailure())
            return;
    }
}

// A workspace switched from Settings opens on the same section's list, the keys there directly.
TEST_F(KeyboardStepsTest, AWorkspaceSwitchFromSettingsLandsOnItsList)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    press(Qt::Key_8, Qt::ControlModifier);
    expectFocusOn([&](QWidget *widget) { return inList(widget); }, "Settings opens on its list");
    if (HasFatalFailure())
        return;
    openWorkspaceList();
    if (HasFatalFailure())
        return;
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Pinecrest Labs")));
    ASSERT_EQ(router().section(), Section::settings);
    expectFocusOn([&](QWidget *widget) { return inList(widget); }, "the new workspace's Settings");
}

// "Save changes" by Space on the workspace page: the save reaches the member's record and the
// sidebar, and Tab then goes on from the save bar to the logo, not to the window's title bar.
TEST_F(KeyboardStepsTest, TabAfterAKeyboardSaveGoesOnFromTheSaveBar)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    press(Qt::Key_8, Qt::ControlModifier);
    ASSERT_EQ(router().section(), Section::settings);
    router().setSettingsPage(SettingsPage::workspace);
    WorkspaceContent *page = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            page = window->findChild<WorkspaceContent *>();
            return page && page->isVisible() && test::requestsSettled(network);
        },
        10000));
    page->nameField()->lineEdit()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_End);
    type(QStringLiteral(" Two"));
    ASSERT_GT(
        pressUntil(
            Qt::Key_Tab, Qt::NoModifier, [&] { return focus() == page->saveBar()->button(); }, 6),
        0);
    press(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return session().workspace()
                && session().workspace()->name == QStringLiteral("Harbor Tea Co. Two")
                && !page->state()->isBusy() && test::requestsSettled(network);
        },
        10000));
    test::runQueued();
    press(Qt::Key_Tab);
    expectFocusOn(
        [&](QWidget *widget) { return widget == page->logoButton(); }, "Tab goes on to the logo");
}

// F5 refreshes the section shown, once, with the focus in its list or on the sidebar: the window
// binds it once, and Qt never finds two bindings to choose between.
TEST_F(KeyboardStepsTest, F5RefreshesTheSectionShown)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    const test::LogCapture warnings("default");
    struct Case {
        Qt::Key key; // with Ctrl+Alt for the board's sections
        Qt::KeyboardModifiers modifiers;
        Section section;
        const char *list; // the path of the section's list
    };
    const Case cases[] = {
        {Qt::Key_3, Qt::ControlModifier, Section::knowledge, "/api/v1/app/kb/articles"},
        {Qt::Key_4, Qt::ControlModifier, Section::reports, "/api/v1/app/reports"},
        {Qt::Key_1, Qt::ControlModifier | Qt::AltModifier, Section::roadmap, "/api/v1/app/roadmap"},
        {Qt::Key_2, Qt::ControlModifier | Qt::AltModifier, Section::changelog,
            "/api/v1/app/changelog"},
        {Qt::Key_3, Qt::ControlModifier | Qt::AltModifier, Section::surveys, "/api/v1/app/surveys"},
        {Qt::Key_4, Qt::ControlModifier | Qt::AltModifier, Section::signalsView,
            "/api/v1/app/signals"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.section).toStdString());
        // The keys leave the section from its list, where the next one's list takes them.
        if (!inList(focus()))
            TLKeyboard::land(split()->listScreen());
        const QRegularExpression list(
            u'^' + QRegularExpression::escape(QLatin1String(c.list)) + u'$');
        press(c.key, c.modifiers);
        ASSERT_EQ(router().section(), c.section);
        expectFocusOn([&](QWidget *widget) { return inList(widget); }, "the section's list");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(test::waitUntil([&] { return test::requestsSettled(network); }, 10000));
        for (const bool fromSidebar : {false, true}) {
            SCOPED_TRACE(fromSidebar ? "from the sidebar" : "from the list");
            if (fromSidebar)
                split()->sidebar()->row(c.section)->setFocus(Qt::TabFocusReason);
            const qsizetype before = served(QStringLiteral("GET"), list);
            press(Qt::Key_F5);
            ASSERT_TRUE(test::waitUntil(
                [&] {
                    return served(QStringLiteral("GET"), list) > before
                        && test::requestsSettled(network);
                },
                10000));
            EXPECT_EQ(served(QStringLiteral("GET"), list), before + 1);
        }
    }
    for (const QString &line : warnings.lines())
        EXPECT_FALSE(line.contains(QLatin1String("Ambiguous shortcut"))) << line.toStdString();
}

TEST_F(KeyboardStepsTest, TabGoesFromTheListToTheDetail)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    // Settings: the list of pages, then the page's fields.
    press(Qt::Key_8, Qt::ControlModifier);
    ASSERT_EQ(router().section(), Section::settings);
    expectFocusOn([&](QWidget *widget) { return inList(widget); }, "Settings opens on its list");
    if (HasFatalFailure())
        return;
    // Return opens the page of the row the keys are on; they stay on the row.
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return router().settingsPage().has_value(); }, 10000));
    expectFocusOn([&](QWidget *widget) { return inList(widget); }, "the row keeps the keys");
    if (HasFatalFailure())
        return;
    // The list is one stop: the next is the page, once it has loaded.
    ASSERT_TRUE(test::waitUntil([&] { return test::requestsSettled(network); }, 10000));
    bool throughSidebar = false;
    QStringList path;
    const int presses = pressUntil(Qt::Key_Tab, Qt::NoModifier, [&] {
        path.append(describe(focus()));
        throughSidebar = throughSidebar || (!inList(focus()) && !inDetail(focus()));
        return inDetail(focus());
    });
    ASSERT_GT(presses, 0) << "Tab never reached the page";
    EXPECT_FALSE(throughSidebar) << "Tab went round through the sidebar first: "
                                 << path.join(QStringLiteral(" > ")).toStdString();
}

// A row of a list whose rows are widgets of their own.
bool isListRow(const QWidget *widget)
{
    return qobject_cast<const TLListRow *>(widget) || qobject_cast<const QueueRow *>(widget)
        || qobject_cast<const SidebarRow *>(widget);
}

// A section opened by its key says which it is, with the window's title: the keys land on its
// first control, which does not. Each list in the window then is one Tab stop (the sidebar's
// sections, the section's list, the rows of a card on its page), and Up and Down go through it.
TEST_F(KeyboardStepsTest, ASectionSaysWhichItIsAndEachListIsOneTabStop)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Section section;
        QString said;
    };
    const Case cases[] = {
        {Qt::Key_2, Qt::ControlModifier, Section::approvals, QStringLiteral("Approvals, Tolvane")},
        {Qt::Key_3, Qt::ControlModifier, Section::knowledge, QStringLiteral("Knowledge, Tolvane")},
        {Qt::Key_4, Qt::ControlModifier, Section::reports, QStringLiteral("Reports, Tolvane")},
        {Qt::Key_1, Qt::ControlModifier | Qt::AltModifier, Section::roadmap,
            QStringLiteral("Roadmap, Tolvane")},
        {Qt::Key_2, Qt::ControlModifier | Qt::AltModifier, Section::changelog,
            QStringLiteral("Changelog, Tolvane")},
        {Qt::Key_3, Qt::ControlModifier | Qt::AltModifier, Section::surveys,
            QStringLiteral("Surveys, Tolvane")},
        {Qt::Key_4, Qt::ControlModifier | Qt::AltModifier, Section::signalsView,
            QStringLiteral("Signals, Tolvane")},
        {Qt::Key_8, Qt::ControlModifier, Section::settings, QStringLiteral("Settings, Tolvane")},
        {Qt::Key_1, Qt::ControlModifier, Section::inbox, QStringLiteral("Inbox, Tolvane")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.section).toStdString());
        test::AccessibleEventLog events;
        press(c.key, c.modifiers);
        ASSERT_EQ(router().section(), c.section);
        EXPECT_TRUE(test::waitUntil([&] { return events.spoken().contains(c.said); }, 10000))
            << events.spoken().join(QStringLiteral(", ")).toStdString();
        // Loaded: the section's list shows its rows.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                if (!test::requestsSettled(network) || !split()->listScreen())
                    return false;
                const QList<QWidget *> shown = split()->listScreen()->findChildren<QWidget *>();
                return c.section == Section::inbox
                    || std::count_if(shown.cbegin(), shown.cend(),
                           [](QWidget *widget) { return isListRow(widget) && widget->isVisible(); })
                    >= 2;
            },
            10000));
        test::runQueued();

        // Tab once round the window: the rows each list gives a stop to.
        QMap<QWidget *, QStringList> stopsOfList;
        QWidget *start = focus();
        ASSERT_NE(start, nullptr);
        QWidget *listStop = nullptr;
        int presses = 0;
        do {
            press(Qt::Key_Tab);
            QWidget *now = focus();
            ASSERT_NE(now, nullptr);
            if (isListRow(now)) {
                stopsOfList[now->parentWidget()].append(now->accessibleName());
                if (!listStop && split()->listScreen()->isAncestorOf(now))
                    listStop = now;
            }
        } while (focus() != start && ++presses < 300);
        ASSERT_EQ(focus(), start) << "Tab never came round";
        for (auto list = stopsOfList.cbegin(); list != stopsOfList.cend(); ++list) {
            EXPECT_EQ(list.value().size(), 1)
                << "Tab stops in one list: " << list.value().join(", ").toStdString();
        }
        if (c.section == Section::inbox)
            continue;
        // Down (Up from the last) goes to the neighbouring row, and Tab leaves the list from it.
        ASSERT_NE(listStop, nullptr) << "Tab never reached the section's list";
        QList<QWidget *> rows;
        for (QWidget *row : listStop->parentWidget()->findChildren<QWidget *>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            if (isListRow(row) && row->isVisible())
                rows.append(row);
        }
        ASSERT_GE(rows.size(), 2);
        ASSERT_GT(pressUntil(Qt::Key_Tab, Qt::NoModifier, [&] { return focus() == listStop; }), 0);
        const bool last = rows.last() == listStop;
        press(last ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(focus(), rows.at(rows.indexOf(listStop) + (last ? -1 : 1)))
            << "the arrow went to " << describe(focus()).toStdString();
        press(Qt::Key_Tab);
        EXPECT_FALSE(isListRow(focus()) && focus()->parentWidget() == listStop->parentWidget())
            << "Tab stayed in the list, on " << describe(focus()).toStdString();
    }
}

TEST_F(KeyboardStepsTest, ASearchThatFindsNothingIsAnnounced)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    test::AccessibleEventLog events;
    ASSERT_GT(pressUntil(Qt::Key_Tab, Qt::ShiftModifier,
                  [&] { return focus() && focus()->objectName() == QLatin1String("searchField"); }),
        0);
    type(QStringLiteral("qqqzzzxxx"));
    auto *inbox = qobject_cast<InboxView *>(split()->listScreen());
    ASSERT_NE(inbox, nullptr);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            QWidget *none = inbox->findChild<QWidget *>(QStringLiteral("noMatches"));
            return none && none->isVisible();
        },
        10000));
    EXPECT_TRUE(events.spoken().contains(QStringLiteral("No matches")))
        << events.spoken().join(QStringLiteral(", ")).toStdString();
    expectFocusNamed(QStringLiteral("searchField"), "the search keeps the keys");
}

// The inbox's list claims the focus for its row only while it has the focus: a screen reader
// hears one focused object.
TEST_F(KeyboardStepsTest, TheInboxRowIsFocusedOnlyWhileTheListIs)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    auto *inbox = qobject_cast<InboxView *>(split()->listScreen());
    ASSERT_NE(inbox, nullptr);
    QListView *list = inbox->listView();
    const int row = list->currentIndex().row();
    ASSERT_GE(row, 0);
    const auto rowFocused = [&] {
        QAccessibleInterface *item = test::accessibleRow(list, row);
        return item && item->state().focused;
    };
    EXPECT_TRUE(rowFocused());
    press(Qt::Key_Tab);
    ASSERT_FALSE(list->hasFocus());
    EXPECT_FALSE(rowFocused()) << "the row still says it is focused";
    press(Qt::Key_Tab, Qt::ShiftModifier);
    expectFocusNamed(QStringLiteral("ticketList"), "Shift+Tab comes back to the list");
    EXPECT_EQ(list->currentIndex().row(), row) << "the list comes back to the row it left";
    EXPECT_TRUE(rowFocused());
}

// The welcome opens once for a workspace: a text-size change does not bring back a welcome the
// person closed.
TEST_F(KeyboardStepsTest, AClosedWelcomeStaysClosedAfterATextSizeChange)
{
    open();
    if (HasFatalFailure())
        return;
    context->suite().setBoolean(QStringLiteral("onboarding.welcomeSeen"), false);
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
    ASSERT_TRUE(test::waitUntil(
        [&] { return mainView()->welcomeSheet() && mainView()->welcomeSheet()->isVisible(); },
        10000));
    mainView()->welcomeSheet()->reject();
    ASSERT_TRUE(test::waitUntil([&] { return !mainView()->welcomeSheet(); }, 10000));
    ASSERT_FALSE(router().showWelcome());

    const QPointer<MainView> before = mainView();
    const TextSize size = TextSize::current();
    TLTextSizeRoot::makeBigger();
    test::runQueued();
    ASSERT_TRUE(test::waitUntil([&] { return mainView() && mainView()->isVisible(); }, 10000));
    EXPECT_EQ(mainView(), before.data());
    EXPECT_FALSE(router().showWelcome());
    EXPECT_EQ(mainView()->welcomeSheet(), nullptr);
    TLTextSizeRoot::setTextSize(size);
}

// The help window takes Tab in the order it is read, its rows included after a search, and
// closes on Escape and on Ctrl+W like a window of its own.
TEST_F(KeyboardStepsTest, TheHelpWindowByKeyboard)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    HelpWindow help(*context);
    const auto rows = [&] {
        QList<HelpArticleRow *> shown;
        for (HelpArticleRow *row : help.findChildren<HelpArticleRow *>()) {
            if (row->isVisible())
                shown.append(row);
        }
        return shown;
    };
    for (const QKeySequence &closing :
        {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(closing.toString().toStdString());
        context->openHelp(std::nullopt);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&help));
        ASSERT_TRUE(test::waitUntil([&] { return rows().size() >= 2; }, 10000));
        ASSERT_GT(
            pressUntil(Qt::Key_Tab, Qt::NoModifier,
                [&] { return focus() && focus()->objectName() == QLatin1String("helpSearch"); }),
            0);
        // A word most articles have: the list narrows, and Tab goes from the field to its rows.
        const QString word = rows().first()->accessibleName().section(u' ', 0, 0);
        press(Qt::Key_A, Qt::ControlModifier);
        type(word);
        ASSERT_TRUE(test::waitUntil([&] { return !rows().isEmpty(); }, 10000));
        press(Qt::Key_Tab);
        expectFocusOn([&](QWidget *widget) { return qobject_cast<HelpArticleRow *>(widget); },
            "Tab goes from the search to the first row found");
        if (HasFatalFailure())
            return;
        QTest::keySequence(static_cast<QWidget *>(nullptr), closing);
        ASSERT_TRUE(test::waitUntil([&] { return !help.isVisible(); }, 10000));
    }
}

// What a screen reader hears of the focus from now on: the controls it is told have the focus
// that `where` does not take (the keys landed elsewhere, and each one said on the way was heard).
// Where the focus was as it began is told first, and is no step's.
class FocusHeard : public test::AccessibleEventLog {
public:
    FocusHeard() : start_(QApplication::focusWidget()) { }

    // A control gone since is matched by `goneNamed`, names in its path: the one the keys landed
    // on, built anew since, or the sheet they came from.
    QStringList saidOutside(
        const std::function<bool(QWidget *)> &where, const QStringList &goneNamed = {}) const
    {
        QStringList outside;
        bool first = true;
        const QWidgetList live = QApplication::allWidgets();
        for (const Delivered &event : delivered()) {
            if (event.type != QAccessible::Focus)
                continue;
            const bool atStart = std::exchange(first, false) && event.object == start_;
            QWidget *widget = nullptr;
            for (QWidget *each : live) {
                if (each == event.object)
                    widget = each;
            }
            const bool there = widget
                ? where(widget)
                : std::any_of(goneNamed.cbegin(), goneNamed.cend(),
                    [&](const QString &name) { return event.where.contains(name); });
            if (!atStart && !there)
                outside.append(event.where);
        }
        return outside;
    }

    // Waits until the screen reader has been told of the focus where it is now.
    bool toldWhereItIs() const
    {
        return test::waitUntil(
            [&] {
                for (auto it = delivered().crbegin(); it != delivered().crend(); ++it) {
                    if (it->type == QAccessible::Focus)
                        return it->object == QApplication::focusWidget();
                }
                return false;
            },
            10000);
    }

private:
    const QObject *start_;
};

// A section's key pressed with the focus in the sidebar takes the keys into the section it opens,
// wherever in the sidebar they were; a row pressed in the sidebar opens its section and keeps them
// on that row, where the person goes on along the rows.
TEST_F(KeyboardStepsTest, ASectionKeyFromTheSidebarTakesTheKeysIntoTheSection)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    Sidebar *sidebar = split()->sidebar();
    struct Case {
        const char *from;
        std::function<QWidget *()> start; // where the focus is before the key
        Qt::Key key;                      // with Ctrl+Alt
        Section section;
    };
    const Case cases[] = {
        {"another section's row", [&]() -> QWidget * { return sidebar->row(Section::settings); },
            Qt::Key_1, Section::roadmap},
        {"the current section's row", [&]() -> QWidget * { return sidebar->row(Section::roadmap); },
            Qt::Key_2, Section::changelog},
        {"the get-started card",
            [&]() -> QWidget * {
                QWidget *card = sidebar->getStartedCard();
                return card && card->isVisible() && card->focusPolicy() != Qt::NoFocus ? card
                                                                                       : nullptr;
            },
            Qt::Key_3, Section::surveys},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        QWidget *start = c.start();
        if (!start)
            continue;
        start->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(focus(), start);
        ASSERT_TRUE(test::waitUntil([&] { return test::requestsSettled(network); }, 10000));
        FocusHeard events;
        press(c.key, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_EQ(router().section(), c.section);
        expectFocusOn([&](QWidget *widget) { return inList(widget); }, "the new section's list");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(events.toldWhereItIs());
        EXPECT_EQ(
            events.saidOutside([&](QWidget *widget) { return inList(widget); }), QStringList());
    }

    // Along the sidebar's rows: Down to the next section's row, Return opens it, the keys stay.
    sidebar->row(router().section() == Section::changelog ? Section::changelog : Section::roadmap)
        ->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    const QPointer<SidebarRow> next = qobject_cast<SidebarRow *>(focus());
    ASSERT_TRUE(next && next->section() != router().section()) << describe(focus()).toStdString();
    FocusHeard events;
    press(Qt::Key_Return);
    ASSERT_EQ(router().section(), next->section());
    ASSERT_TRUE(test::waitUntil([&] { return test::requestsSettled(network); }, 10000));
    test::runQueued();
    EXPECT_EQ(focus(), next.data()) << describe(focus()).toStdString();
    EXPECT_EQ(events.saidOutside([&](QWidget *widget) { return widget == next; }), QStringList());
}

// A new key's sheet: "Create an API key", a label, Return; its secret's sheet, closed by Escape or
// by "Done", lands back on "Create an API key" (the page reloaded under it with the new key),
// directly: the key's sheet is gone by then, and nothing else on the page is said.
TEST_F(KeyboardStepsTest, ClosingANewKeysSecretReturnsToCreate)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    press(Qt::Key_8, Qt::ControlModifier);
    router().setSettingsPage(SettingsPage::apiKeys);
    const auto createButton = [&]() -> QWidget * {
        QWidget *page = split()->detailScreen();
        auto *button = page ? page->findChild<QWidget *>(QStringLiteral("createKey")) : nullptr;
        return button && button->isVisible() ? button : nullptr;
    };
    const auto sheet = shownRevealSheet;
    ASSERT_TRUE(test::waitUntil([&] { return createButton(); }, 10000));
    ASSERT_GT(
        pressUntil(
            Qt::Key_Tab, Qt::NoModifier, [&] { return focus() && focus() == createButton(); }, 120),
        0);
    struct Case {
        const char *closing;
        Qt::Key key;
    };
    const Case cases[] = {{"Escape", Qt::Key_Escape}, {"Return on Done", Qt::Key_Return}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.closing);
        ASSERT_EQ(focus(), createButton());
        press(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil(
            [&] { return focus() && focus()->window()->objectName() == "apiKeySheet"; }, 10000))
            << describe(focus()).toStdString();
        type(QStringLiteral("Deploy bot ") + QLatin1String(c.closing));
        press(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return sheet(); }, 10000));
        expectFocusNamed(QStringLiteral("revealDone"), "the secret's sheet opens on Done");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(test::waitUntil([&] { return test::requestsSettled(network); }, 10000));
        test::runQueued();
        // The secret read: its sheet takes no key before, nor the Done the key's Return moved the
        // focus to until it has settled there.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                return sheet() && TLKeyboard::takesDecision(sheet()->doneButton())
                    && !TLKeyboard::focusSettling();
            },
            10000));
        FocusHeard events;
        press(c.key);
        ASSERT_TRUE(test::waitUntil([&] { return !sheet(); }, 10000));
        expectFocusOn(
            [&](QWidget *widget) { return widget == createButton(); }, "\"Create an API key\"");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(events.toldWhereItIs());
        EXPECT_EQ(events.saidOutside([&](QWidget *widget) { return widget == createButton(); }),
            QStringList());
    }
}

// Knowledge open on an article, by keyboard from the inbox's list: the article's id, with its page
// loaded in the detail column. A draft, or a published one.
class ArticleStepsTest : public KeyboardStepsTest {
protected:
    ArticleDetail *openArticle(bool published)
    {
        press(Qt::Key_3, Qt::ControlModifier);
        KnowledgeStore &store = mainView()->stores()->knowledge();
        std::optional<qint64> id;
        test::waitUntil(
            [&] {
                for (const KbArticleSummary &article : store.articles()) {
                    if (KnowledgeRules::isPublished(article.status) == published)
                        id = article.id;
                }
                return id.has_value() && test::requestsSettled(network);
            },
            10000);
        if (!id)
            return nullptr;
        router().setArticleId(*id);
        auto *host = qobject_cast<KnowledgeDetailHost *>(split()->detailScreen());
        if (!host
            || !test::waitUntil(
                [&] { return host->detail() && host->detail()->isShowingArticle(); }, 10000))
            return nullptr;
        return host->detail();
    }

    // The article's control of that name, on the page shown now.
    QWidget *control(const QString &name) const
    {
        QWidget *detail = split() ? split()->detailScreen() : nullptr;
        auto *widget = detail ? detail->findChild<QWidget *>(name) : nullptr;
        return widget && widget->isVisible() ? widget : nullptr;
    }

    bool tabTo(const QString &name)
    {
        return pressUntil(Qt::Key_Tab, Qt::NoModifier, [&] {
            return focus() && focus() == control(name);
        }) > 0;
    }
};

// An article saved from the editor that Edit opened, by Ctrl+S or by "Save article": the keys go
// back to the article's Edit on the page read again, directly, not to the window's first control.
TEST_F(ArticleStepsTest, SavingAnEditedArticleGoesBackToTheArticle)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    ArticleDetail *detail = openArticle(true);
    ASSERT_NE(detail, nullptr);
    const qint64 id = detail->articleId();
    ASSERT_TRUE(tabTo(QStringLiteral("editArticle")));
    struct Case {
        const char *saving;
        bool byButton; // Tab to "Save article" and Return, else Ctrl+S
    };
    for (const Case c : {Case{"Ctrl+S", false}, Case{"Save article", true}}) {
        SCOPED_TRACE(c.saving);
        ASSERT_EQ(focus(), control(QStringLiteral("editArticle")));
        press(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil(
            [&] {
                return focus() && focus()->window()->objectName() == QLatin1String("articleEditor");
            },
            10000))
            << describe(focus()).toStdString();
        auto *titleField
            = focus()->window()->findChild<QWidget *>(QStringLiteral("articleTitleField"));
        ASSERT_NE(titleField, nullptr);
        QWidget *field = titleField->focusProxy() ? titleField->focusProxy() : titleField;
        if (focus() != field) {
            ASSERT_GT(pressUntil(
                          Qt::Key_Tab, Qt::NoModifier,
                          [&] { return focus() == field || field->isAncestorOf(focus()); }, 20),
                0);
        }
        press(Qt::Key_End);
        const QString added = QStringLiteral(" (%1)").arg(QLatin1String(c.saving));
        type(added);
        FocusHeard events;
        if (c.byButton) {
            ASSERT_GT(pressUntil(
                          Qt::Key_Tab, Qt::NoModifier,
                          [&] {
                              return focus()
                                  && focus()->objectName() == QLatin1String("saveArticle");
                          },
                          40),
                0);
            press(Qt::Key_Return);
        } else {
            press(Qt::Key_S, Qt::ControlModifier);
        }
        // Saved and read again: the page shows the new title.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                auto *host = qobject_cast<KnowledgeDetailHost *>(split()->detailScreen());
                return host && host->detail() && host->detail()->articleId() == id
                    && host->detail()->article() && host->detail()->article()->title.endsWith(added)
                    && test::requestsSettled(network) && !QApplication::activeModalWidget();
            },
            10000));
        test::runQueued();
        EXPECT_TRUE(events.spoken().contains(QStringLiteral("Article saved")))
            << events.spoken().join(QStringLiteral(", ")).toStdString();
        expectFocusOn([&](QWidget *widget) { return widget == control("editArticle"); },
            "the article's Edit, on the page read again");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(events.toldWhereItIs());
        EXPECT_EQ(events.saidOutside(
                      [&](QWidget *widget) {
                          return (inDetail(widget)
                                     && widget->objectName() == QLatin1String("editArticle"))
                              || widget->window()->objectName() == QLatin1String("articleEditor");
                      },
                      {QStringLiteral("editArticle"), QStringLiteral("articleEditor")}),
            QStringList());
    }
}

// Publish by Return, then Unpublish, on an article and on a changelog entry: each is said once,
// naming what it published, and the keys stay on the button, which the record read again shows
// with its new word.
TEST_F(ArticleStepsTest, PublishingByKeyboardIsSaidAndKeepsTheKeys)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    GrowStore &board = mainView()->stores()->grow();
    struct Record {
        const char *what;
        QString button;
        std::function<QString()> open;                  // opens a draft one; its title
        std::function<std::optional<bool>()> published; // as its page shows it now
    };
    const Record records[] = {
        {"an article", QStringLiteral("publishArticle"),
            [&] {
                ArticleDetail *detail = openArticle(false);
                return detail && detail->article() ? detail->article()->title : QString();
            },
            [&]() -> std::optional<bool> {
                auto *host = qobject_cast<KnowledgeDetailHost *>(split()->detailScreen());
                if (!host || !host->detail() || !host->detail()->article())
                    return std::nullopt;
                return KnowledgeRules::isPublished(host->detail()->article()->status);
            }},
        {"a changelog entry", QStringLiteral("publishEntry"),
            [&] {
                press(Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
                std::optional<ChangelogRow> draft;
                test::waitUntil(
                    [&] {
                        for (const ChangelogRow &row : board.changelog()) {
                            if (!draft && !ChangelogRules::isPublished(row.status))
                                draft = row;
                        }
                        return draft.has_value() && test::requestsSettled(network);
                    },
                    10000);
                if (!draft)
                    return QString();
                router().setChangelogId(draft->id.value);
                test::waitUntil(
                    [&] {
                        auto *detail = qobject_cast<ChangelogDetail *>(split()->detailScreen());
                        return detail && detail->page() && detail->page()->isShowingEntry();
                    },
                    10000);
                return draft->title;
            },
            [&]() -> std::optional<bool> {
                auto *detail = qobject_cast<ChangelogDetail *>(split()->detailScreen());
                if (!detail || !detail->page() || !detail->page()->entry()
                    || !detail->page()->isShowingEntry())
                    return std::nullopt;
                return ChangelogRules::isPublished(detail->page()->entry()->status);
            }},
    };
    for (const Record &record : records) {
        SCOPED_TRACE(record.what);
        const QString title = record.open();
        ASSERT_FALSE(title.isEmpty());
        ASSERT_TRUE(tabTo(record.button));
        for (const bool published : {true, false}) {
            const QString said = (published ? QStringLiteral("Published \u201C%1\u201D")
                                            : QStringLiteral("Unpublished \u201C%1\u201D"))
                                     .arg(title);
            SCOPED_TRACE(said.toStdString());
            ASSERT_EQ(focus(), control(record.button));
            FocusHeard events;
            press(Qt::Key_Return);
            ASSERT_TRUE(test::waitUntil(
                [&] { return record.published() == published && test::requestsSettled(network); },
                10000));
            test::runQueued();
            EXPECT_TRUE(test::waitUntil([&] { return events.spoken().contains(said); }, 10000))
                << events.spoken().join(QStringLiteral(", ")).toStdString();
            expectFocusOn([&](QWidget *widget) { return widget == control(record.button); },
                "the record's Publish, now Unpublish, or back");
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(events.toldWhereItIs());
            EXPECT_EQ(events.spoken().count(said), 1)
                << events.spoken().join(QStringLiteral(", ")).toStdString();
            EXPECT_EQ(events.saidOutside(
                          [&](QWidget *widget) {
                              return inDetail(widget) && widget->objectName() == record.button;
                          },
                          {record.button}),
                QStringList());
        }
    }
}

// Return on an idea of the roadmap's overview ("Most wanted", "Recently shipped") opens it and
// takes the keys into it, directly: its title is said, and nothing in the list on the way.
TEST_F(KeyboardStepsTest, AnIdeaOpenedFromTheOverviewTakesTheKeys)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    press(Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(router().section(), Section::roadmap);
    const auto firstRow = [&](const char *card) -> QWidget * {
        QWidget *detail = split()->detailScreen();
        QWidget *holder = detail ? detail->findChild<QWidget *>(QLatin1String(card)) : nullptr;
        if (!holder)
            return nullptr;
        for (QWidget *row : holder->findChildren<QWidget *>()) {
            if (row->objectName().startsWith(QLatin1String("ideaLink-")) && row->isVisible())
                return row;
        }
        return nullptr;
    };
    for (const char *card : {"mostWanted", "recentlyShipped"}) {
        SCOPED_TRACE(card);
        router().setRoadmapId(std::nullopt);
        QPointer<QWidget> row;
        ASSERT_TRUE(test::waitUntil(
            [&] { return (row = firstRow(card)) && test::requestsSettled(network); }, 10000));
        row->setFocus(Qt::TabFocusReason);
        const QString key = row->objectName().section(u'-', 1);
        QString title;
        for (const RoadmapIssue &issue : mainView()->stores()->grow().roadmap()) {
            if (issue.id.value == key)
                title = issue.title;
        }
        ASSERT_FALSE(title.isEmpty());
        FocusHeard events;
        press(Qt::Key_Return);
        ASSERT_EQ(router().roadmapId(), std::optional<QString>(key));
        const auto inIdea = [&](QWidget *widget) {
            auto *detail = qobject_cast<RoadmapDetail *>(split()->detailScreen());
            QWidget *page = detail ? static_cast<QWidget *>(detail->page()) : nullptr;
            return page && page->isAncestorOf(widget);
        };
        expectFocusOn(inIdea, "the idea opened");
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(test::waitUntil([&] { return events.spoken().contains(title); }, 10000))
            << events.spoken().join(QStringLiteral(", ")).toStdString();
        ASSERT_TRUE(events.toldWhereItIs());
        EXPECT_EQ(events.saidOutside(inIdea), QStringList());
    }
}

// A workspace switched from a settings page that loads (the API keys): the new workspace's
// Settings opens on the same page, and the keys stay on its list once the page has loaded.
TEST_F(KeyboardStepsTest, AWorkspaceSwitchFromASettingsPageLandsOnTheList)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    press(Qt::Key_8, Qt::ControlModifier);
    router().setSettingsPage(SettingsPage::apiKeys);
    const auto pageLoaded = [&] {
        QWidget *page = split() ? split()->detailScreen() : nullptr;
        QWidget *create = page ? page->findChild<QWidget *>(QStringLiteral("createKey")) : nullptr;
        return create && create->isVisible() && test::requestsSettled(network);
    };
    ASSERT_TRUE(test::waitUntil(pageLoaded, 10000));
    TLKeyboard::land(split()->listScreen());
    ASSERT_TRUE(inList(focus())) << describe(focus()).toStdString();
    openWorkspaceList();
    if (HasFatalFailure())
        return;
    press(Qt::Key_Down);
    FocusHeard events;
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Pinecrest Labs")));
    ASSERT_EQ(router().section(), Section::settings);
    ASSERT_EQ(router().settingsPage(), std::optional(SettingsPage::apiKeys));
    // The screens look alike: the new workspace's name tells where the keys are.
    EXPECT_TRUE(test::waitUntil(
        [&] { return events.spoken().contains(QStringLiteral("Pinecrest Labs")); }, 10000))
        << events.spoken().join(", ").toStdString();
    ASSERT_TRUE(test::waitUntil(pageLoaded, 10000));
    test::runQueued();
    expectFocusOn([&](QWidget *widget) { return inList(widget); }, "the new workspace's list");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(events.toldWhereItIs());
    EXPECT_EQ(events.saidOutside([&](QWidget *widget) { return inList(widget); }), QStringList());
}

// Return on a row of a list opens what it names, and what opened says which it is, once, where
// it opens: the article's title, the report's, the settings page's.
TEST_F(KeyboardStepsTest, WhatARowOpensSaysItsTitleOnce)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    struct Case {
        const char *list;
        Qt::Key key; // with Ctrl
        std::function<QList<QWidget *>()> rows;
        std::function<bool()> opened;
        std::function<QString()> title; // of what opened
    };
    const auto rowsOf = [&](auto *view) {
        QList<QWidget *> rows;
        if (view) {
            for (QWidget *row : view->rows()) {
                if (row->isVisible())
                    rows.append(row);
            }
        }
        return rows;
    };
    const Case cases[] = {
        {"articles", Qt::Key_3,
            [&] { return rowsOf(qobject_cast<KnowledgeView *>(split()->listScreen())); },
            [&] { return router().articleId().has_value(); },
            [&] {
                auto *host = qobject_cast<KnowledgeDetailHost *>(split()->detailScreen());
                return host && host->detail() && host->detail()->article()
                    ? host->detail()->article()->title
                    : QString();
            }},
        {"reports", Qt::Key_4,
            [&] { return rowsOf(qobject_cast<ReportsView *>(split()->listScreen())); },
            [&] { return router().reportId().has_value(); },
            [&] { return split()->detailScreen()->windowTitle(); }},
        {"settings", Qt::Key_8,
            [&] { return rowsOf(qobject_cast<SettingsListView *>(split()->listScreen())); },
            [&] { return router().settingsPage().has_value(); },
            [&] { return split()->detailScreen()->windowTitle(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        press(c.key, Qt::ControlModifier);
        ASSERT_TRUE(test::waitUntil(
            [&] { return c.rows().size() >= 2 && test::requestsSettled(network); }, 10000));
        // A row other than the one open, if one is.
        QWidget *row = c.rows().at(1);
        row->setFocus(Qt::TabFocusReason);
        test::AccessibleEventLog events;
        press(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil(c.opened, 10000));
        ASSERT_TRUE(test::waitUntil([&] { return test::requestsSettled(network); }, 10000));
        test::runQueued();
        const QString title = c.title();
        ASSERT_FALSE(title.isEmpty());
        EXPECT_EQ(events.spoken().count(title), 1)
            << title.toStdString() << ": " << events.spoken().join(", ").toStdString();
    }
}

// Return on the KELO card opens Approvals and says it, as its key does; entering Reports again
// says the report it opens on, as opening that report from its list said it.
TEST_F(KeyboardStepsTest, ApprovalsFromTheKeloCardAndTheReportOpenInReportsAreSaid)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    const auto settled = [&] { return test::requestsSettled(network); };
    {
        QWidget *kelo = split()->sidebar()->keloCard();
        kelo->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::waitUntil(settled, 10000));
        test::AccessibleEventLog events;
        press(Qt::Key_Return);
        ASSERT_EQ(router().section(), Section::approvals);
        ASSERT_TRUE(test::waitUntil(settled, 10000));
        test::runQueued();
        EXPECT_EQ(events.spoken(), QStringList{QStringLiteral("Approvals, Tolvane")});
    }

    press(Qt::Key_4, Qt::ControlModifier);
    const auto rows = [&] {
        QList<QWidget *> shown;
        if (auto *view = qobject_cast<ReportsView *>(split()->listScreen())) {
            for (QWidget *row : view->rows()) {
                if (row->isVisible())
                    shown.append(row);
            }
        }
        return shown;
    };
    ASSERT_TRUE(test::waitUntil([&] { return rows().size() >= 2 && settled(); }, 10000));
    rows().at(1)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_TRUE(
        test::waitUntil([&] { return router().reportId().has_value() && settled(); }, 10000));
    const QString report = split()->detailScreen()->windowTitle();
    ASSERT_FALSE(report.isEmpty());
    press(Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil(settled, 10000));
    test::AccessibleEventLog events;
    press(Qt::Key_4, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil(settled, 10000));
    test::runQueued();
    ASSERT_EQ(split()->detailScreen()->windowTitle(), report);
    EXPECT_EQ(events.spoken(), QStringList{QStringLiteral("Reports, Tolvane. ") + report});
}

// A report's Export menu opened by keyboard starts on its first item, which a screen reader says
// as it opens.
TEST_F(KeyboardStepsTest, TheExportMenuOpensOnItsFirstItem)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    press(Qt::Key_4, Qt::ControlModifier);
    ReportsView *list = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            list = qobject_cast<ReportsView *>(split()->listScreen());
            return list && !list->rows().isEmpty() && test::requestsSettled(network);
        },
        10000));
    // A report that exports: one whose run gave something to export.
    QWidget *exportButton = nullptr;
    for (ReportListRow *row : list->rows()) {
        row->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil(
            [&] {
                exportButton
                    = split()->detailScreen()->findChild<QWidget *>(QStringLiteral("exportButton"));
                return exportButton && exportButton->isVisible() && test::requestsSettled(network);
            },
            10000));
        test::runQueued();
        if (exportButton->isEnabled())
            break;
    }
    ASSERT_TRUE(exportButton->isEnabled()) << "no report exports";
    ASSERT_GT(pressUntil(Qt::Key_Tab, Qt::NoModifier, [&] { return focus() == exportButton; }), 0);
    press(Qt::Key_Space);
    QMenu *menu = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 5000));
    ASSERT_NE(menu->activeAction(), nullptr) << "the menu opened on no item";
    QAction *first = nullptr;
    for (QAction *action : menu->actions()) {
        if (!first && !action->isSeparator() && action->isEnabled())
            first = action;
    }
    EXPECT_EQ(menu->activeAction(), first);
    press(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return !QApplication::activePopupWidget(); }, 5000));
}

// Entering the ticket list by Tab says the row the keys are on, after the list: the last focus
// told is the row's.
TEST_F(KeyboardStepsTest, EnteringTheTicketListSaysItsRow)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    auto *inbox = qobject_cast<InboxView *>(split()->listScreen());
    ASSERT_NE(inbox, nullptr);
    QListView *list = inbox->listView();
    const int row = list->currentIndex().row();
    ASSERT_GE(row, 0);
    press(Qt::Key_Tab);
    ASSERT_FALSE(list->hasFocus());
    FocusHeard events;
    press(Qt::Key_Tab, Qt::ShiftModifier);
    expectFocusNamed(QStringLiteral("ticketList"), "Shift+Tab comes back to the list");
    if (HasFatalFailure())
        return;
    const auto lastFocus = [&]() -> const test::AccessibleEventLog::Delivered * {
        for (auto it = events.delivered().crbegin(); it != events.delivered().crend(); ++it) {
            if (it->type == QAccessible::Focus)
                return &*it;
        }
        return nullptr;
    };
    EXPECT_TRUE(test::waitUntil(
        [&] { return lastFocus() && lastFocus()->object == list && lastFocus()->child == row; },
        5000))
        << (lastFocus()
                   ? lastFocus()->where.toStdString() + " " + std::to_string(lastFocus()->child)
                   : std::string("no focus told"));
}

// Close on a conversation's toolbar, by Return: the ticket leaves the open inbox and its
// conversation closes. The keys go back to the list of tickets it was opened from, in view, never
// to what takes the conversation's place (the checklist's "Hide"), and a listener hears once,
// after that landing, which ticket was closed.
TEST_F(KeyboardStepsTest, ATicketClosedFromTheToolbarIsSaidOnce)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    // Return on the list's row opens its conversation.
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return router().ticketId().has_value(); }, 10000));
    std::optional<Ticket> ticket;
    for (const Ticket &listed : mainView()->stores()->inbox().tickets()) {
        if (listed.id == router().ticketId())
            ticket = listed;
    }
    ASSERT_TRUE(ticket.has_value());
    const auto closeButton = [&]() -> QWidget * {
        QWidget *detail = split()->detailScreen();
        auto *button = detail ? detail->findChild<QAbstractButton *>(QStringLiteral("statusButton"))
                              : nullptr;
        return button && button->isVisible() && button->text() == QLatin1String("Close") ? button
                                                                                         : nullptr;
    };
    ASSERT_TRUE(
        test::waitUntil([&] { return closeButton() && test::requestsSettled(network); }, 10000));
    ASSERT_GT(pressUntil(
                  Qt::Key_Tab, Qt::NoModifier, [&] { return focus() && focus() == closeButton(); }),
        0);
    const QString said
        = QStringLiteral("Closed \u201C%1\u201D").arg(TLDraftNames::spokenPart(ticket->subject));
    FocusHeard events;
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !router().ticketId(); }, 10000));
    EXPECT_TRUE(test::waitUntil([&] { return events.spoken().contains(said); }, 10000))
        << events.spoken().join(QStringLiteral(", ")).toStdString();
    expectFocusNamed(QStringLiteral("ticketList"), "the list of tickets");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(test::waitUntil([&] { return test::requestsSettled(network); }, 10000));
    test::runQueued();
    EXPECT_TRUE(test::shownWhole(focus()));
    EXPECT_EQ(events.spoken().count(said), 1)
        << events.spoken().join(QStringLiteral(", ")).toStdString();
    // Said after the focus it lands with, which would cut it short.
    EXPECT_EQ(events.told().constLast(), QStringLiteral("said ") + said)
        << events.told().join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(events.saidOutside([&](QWidget *widget) { return inList(widget); },
                  {QStringLiteral("statusButton")}),
        QStringList());
}

// "Connect" in the sheet that "Connect a collection" opened on Settings' Collections page, by
// keyboard: the sheet closes over the page read again with the new collection, and the keys land
// back on "Connect a collection", built anew, in view: not on the settings list's "Collections".
TEST_F(KeyboardStepsTest, ConnectingACollectionReturnsToThePage)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    press(Qt::Key_8, Qt::ControlModifier);
    router().setSettingsPage(SettingsPage::collections);
    const auto opener = [&]() -> QWidget * {
        QWidget *page = split()->detailScreen();
        auto *button
            = page ? page->findChild<QWidget *>(QStringLiteral("connectCollection")) : nullptr;
        return button && button->isVisible() ? button : nullptr;
    };
    ASSERT_TRUE(test::waitUntil([&] { return opener() && test::requestsSettled(network); }, 10000));
    ASSERT_GT(pressUntil(
                  Qt::Key_Tab, Qt::NoModifier, [&] { return focus() && focus() == opener(); }, 120),
        0);
    press(Qt::Key_Return);
    QWidget *sheet = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            sheet = focus() ? focus()->window() : nullptr;
            return sheet && sheet->objectName() == QLatin1String("addCollectionSheet");
        },
        10000))
        << describe(focus()).toStdString();
    auto *address = sheet->findChild<QWidget *>(QStringLiteral("address"));
    ASSERT_NE(address, nullptr);
    ASSERT_GT(
        pressUntil(
            Qt::Key_Tab, Qt::NoModifier,
            [&] { return focus() && (focus() == address || address->isAncestorOf(focus())); }, 20),
        0);
    type(QStringLiteral("0x5e6f7a8b9c0d1e2f"));
    auto *connect = sheet->findChild<QWidget *>(QStringLiteral("connect"));
    ASSERT_NE(connect, nullptr);
    // Connect takes a press once it was in view a moment.
    ASSERT_TRUE(test::waitUntil([&] { return TLKeyboard::takesDecision(connect); }, 10000));
    const QPointer<QWidget> open = sheet;
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return open.isNull() || !open->isVisible(); }, 10000));
    ASSERT_TRUE(test::waitUntil(
        [&] {
            QWidget *page = split()->detailScreen();
            return page
                && page->findChild<QWidget *>(
                    QStringLiteral("collection-ethereum:0x5e6f7a8b9c0d1e2f"))
                && test::requestsSettled(network);
        },
        10000));
    expectFocusOn([&](QWidget *widget) { return widget == opener(); },
        "\"Connect a collection\", built again");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(test::shownWhole(focus()));
}

} // namespace keyboard_steps_test
} // namespace tolvane
