#include "app/board/changelog_editor.h"
#include "app/board/changelog_list.h"
#include "app/board/changelog_pages.h"
#include "app/board/changelog_style.h"
#include "app/board/survey_editor.h"
#include "app/board/survey_list.h"
#include "app/board/survey_pages.h"

#include "app/board/board_kit.h"
#include "app/design/button.h"
#include "app/design/confirm_dialog.h"
#include "app/design/error_banner.h"
#include "app/design/figures/figure_cards.h"
#include "app/design/font.h"
#include "app/design/form_field.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/link_row.h"
#include "app/design/marks.h"
#include "app/design/metrics.h"
#include "app/design/pane_states.h"
#include "app/design/segmented.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/design/write_state.h"
#include "app/markdown/markdown_article.h"
#include "tests/app/board/changelog_survey_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/await.h"
#include "tests/support/fit_check.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/print_qt.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

namespace tolvane {
namespace changelog_screens_test {

using test::FakeService;
using test::waitUntil;
using Reply = FakeService::Reply;

// The list and the detail side by side, as the section shows them.
class ChangelogScreensTest : public test::ChangelogSurveyFixture {
protected:
    // The changelog beside its entry, and a new entry typed in its editor, whose write the service
    // will apply and answer 502 with the reads failing: its outcome is left in doubt.
    ChangelogEditor *entryToBeLeftInDoubt(const QString &title, const QString &body)
    {
        seed();
        const QString path = QStringLiteral("/api/v1/app/changelog");
        test::await(store->refresh(GrowStore::Key::changelog));
        auto *column = new ChangelogList(*store, router);
        window = sideBySide(column, new ChangelogDetail(*store, router));
        EXPECT_TRUE(click(column, "newEntryButton"));
        auto *editor = qobject_cast<ChangelogEditor *>(column->editorSheet());
        if (!editor)
            return nullptr;
        editor->titleField()->setText(title);
        editor->bodyField()->editor()->setPlainText(body);
        service.loseAnswer("POST", path, 502);
        service.route("GET", path, Reply::error(500, "boom", "Server trouble"));
        return editor;
    }
    // The surveys beside their survey, and a new survey typed in its editor, left in doubt as
    // `entryToBeLeftInDoubt` leaves an entry.
    SurveyEditor *surveyToBeLeftInDoubt(const QString &name, const QString &question)
    {
        seed();
        const QString path = QStringLiteral("/api/v1/app/surveys");
        test::await(store->refresh(GrowStore::Key::surveys));
        auto *column = new SurveyList(*store, router);
        window = sideBySide(column, new SurveyDetail(*store, router));
        EXPECT_TRUE(click(column, "newSurveyButton"));
        auto *editor = qobject_cast<SurveyEditor *>(column->editorSheet());
        if (!editor)
            return nullptr;
        editor->fields()->nameField()->setText(name);
        editor->fields()->questionField()->setText(question);
        service.loseAnswer("POST", path, 502);
        service.route("GET", path, Reply::error(500, "boom", "Server trouble"));
        return editor;
    }

    void openSection()
    {
        list = new ChangelogList(*store, router);
        detail = new ChangelogDetail(*store, router);
        window = sideBySide(list, detail);
        ASSERT_TRUE(waitUntil([&] { return store->isLoaded(GrowStore::Key::changelog); }));
    }
    ChangelogEntryPage *openEntry(const QString &id)
    {
        router.setChangelogId(id);
        ChangelogEntryPage *page = detail->page();
        if (!page || !waitUntil([&] { return page->isShowingEntry(); }))
            return nullptr;
        return page;
    }
    QStringList lastWrites(int count) const { return writes().mid(writes().size() - count); }

    std::unique_ptr<QWidget> window;
    ChangelogList *list = nullptr;
    ChangelogDetail *detail = nullptr;
};

TEST_F(ChangelogScreensTest, DraftsFirstThenMonthsAndSelection)
{
    seed();
    openSection();
    const QLocale locale;
    const QDate twoDays = QDateTime::currentDateTimeUtc().addDays(-2).date();
    const QDate forty = QDateTime::currentDateTimeUtc().addDays(-40).date();
    QStringList expected{"Drafts",
        locale.standaloneMonthName(twoDays.month()) + u' ' + QString::number(twoDays.year())};
    if (forty.month() != twoDays.month())
        expected.append(
            locale.standaloneMonthName(forty.month()) + u' ' + QString::number(forty.year()));
    EXPECT_EQ(list->sectionTitles(), expected);
    ASSERT_EQ(list->entryRows().size(), 3);
    EXPECT_EQ(list->entryRows().first()->entryId(), "c-3");
    EXPECT_TRUE(list->entryRows().first()->hasDraftPill());
    EXPECT_FALSE(list->entryRows().at(1)->hasDraftPill());
    EXPECT_NE(detail->overview(), nullptr);

    QTest::mouseClick(list->entryRows().at(1), Qt::LeftButton);
    EXPECT_EQ(router.changelogId(), QStringLiteral("c-1"));
    EXPECT_TRUE(list->entryRows().at(1)->isSelected());
    EXPECT_EQ(list->entryRows().at(1)->titleText()->font().weight(), QFont::DemiBold);
    ASSERT_NE(detail->page(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return detail->page()->isShowingEntry(); }));
    EXPECT_EQ(child<StatusPill>(detail->page(), "statusPill")->label(), "Published");
    // Choosing another entry builds a fresh page that loads its own entry.
    QPointer<ChangelogEntryPage> first = detail->page();
    router.setChangelogId(QStringLiteral("c-3"));
    EXPECT_NE(detail->page(), first.data());
    EXPECT_FALSE(detail->page()->isShowingEntry());
    ASSERT_TRUE(waitUntil([&] { return detail->page()->isShowingEntry(); }));
    EXPECT_EQ(child<QAbstractButton>(detail->page(), "publishEntry")->text(), "Publish");
}

// The keyboard alone: Up and Down step through the rows, Return opens one.
TEST_F(ChangelogScreensTest, RowsStepWithTheArrowsAndOpenWithReturn)
{
    seed();
    openSection();
    ASSERT_EQ(list->entryRows().size(), 3);
    ASSERT_TRUE(waitUntil([&] { return list->entryRows().first()->isVisible(); }));
    list->entryRows().first()->setFocus();
    QTest::keyClick(list->entryRows().first(), Qt::Key_Down);
    ASSERT_EQ(list->focusWidget(), list->entryRows().at(1));
    QTest::keyClick(list->entryRows().at(1), Qt::Key_Return);
    EXPECT_EQ(router.changelogId(), QStringLiteral("c-1"));
    QTest::keyClick(list->entryRows().at(1), Qt::Key_Up);
    EXPECT_EQ(list->focusWidget(), list->entryRows().first());
}

// Tab meets the header's buttons where they are drawn ("New entry", then Refresh), then the rows.
TEST_F(ChangelogScreensTest, TabReachesNewEntryBeforeTheRows)
{
    seed();
    openSection();
    ASSERT_EQ(list->entryRows().size(), 3);
    ASSERT_TRUE(waitUntil([&] { return list->entryRows().first()->isVisible(); }));
    QWidget *newEntry = child(list, "newEntryButton");
    newEntry->setFocus(Qt::TabFocusReason);
    QWidget *refresh = TLKeyboard::nextInOrder(list->window(), true);
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->objectName(), "refreshButton");
    refresh->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(TLKeyboard::nextInOrder(list->window(), true), list->entryRows().first());
    // And back: Shift+Tab from Refresh is "New entry".
    EXPECT_EQ(TLKeyboard::nextInOrder(list->window(), false), newEntry);
}

TEST_F(ChangelogScreensTest, AnEmptyChangelogOffersANewEntry)
{
    openSection();
    ASSERT_NE(list->emptyOverlay(), nullptr);
    EXPECT_EQ(list->emptyOverlay()->titleLine()->accessibleName(), "Nothing announced yet");
    list->emptyOverlay()->actionButton()->click();
    EXPECT_NE(qobject_cast<ChangelogEditor *>(list->editorSheet()), nullptr);
}

TEST_F(ChangelogScreensTest, CreatingSendsTheTextAsWrittenAndSelectsTheEntry)
{
    seed();
    openSection();
    QTest::mouseClick(child(list, "newEntryButton"), Qt::LeftButton);
    auto *editor = qobject_cast<ChangelogEditor *>(list->editorSheet());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->titleLabel()->text(), "New changelog entry");
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    QTest::keyClicks(editor->titleField()->edit(), " Tea finder ");
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    editor->bodyField()->editor()->setPlainText(" \n ");
    EXPECT_FALSE(editor->saveButton()->isEnabled()); // white space and line breaks only
    editor->bodyField()->editor()->setPlainText("Three questions.\n");
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    const QPointer<ChangelogEditor> sheet(editor);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(deleted(sheet));
    EXPECT_EQ(writes(),
        QStringList{
            R"(POST /api/v1/app/changelog {"body":"Three questions.\n","title":" Tea finder "})"});
    EXPECT_EQ(router.changelogId(), QStringLiteral("c-100"));
    ASSERT_TRUE(waitUntil([&] { return list->entryRows().size() == 4; }));
    ASSERT_TRUE(waitUntil([&] { return detail->page() && detail->page()->isShowingEntry(); }));
    EXPECT_EQ(detail->page()->entry()->title, " Tea finder ");
}

TEST_F(ChangelogScreensTest, EditingReloadsTheListThenThePage)
{
    seed();
    openSection();
    ChangelogEntryPage *page = openEntry("c-2");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(click(page, "editEntry"));
    ChangelogEditor *editor = page->editorSheet();
    ASSERT_NE(editor, nullptr);
    // Taken while the sheet lives: it may be gone by the time the page shows the saved entry.
    const QPointer<ChangelogEditor> sheet(editor);
    EXPECT_EQ(editor->titleLabel()->text(), "Edit changelog entry");
    EXPECT_EQ(editor->titleField()->text(), "Faster delivery");
    editor->titleField()->setText("Faster delivery to Norway");
    service.clear();
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->entry()->title == "Faster delivery to Norway"; }));
    EXPECT_EQ(writes(),
        QStringList{
            R"(PATCH /api/v1/app/changelog/c-2 {"body":"Parcels now take three days.","title":"Faster delivery to Norway"})"});
    // The list first, then the entry; the editor never sends a status.
    QStringList reads;
    for (const auto &request : service.requests())
        reads.append(request.method + u' ' + request.path);
    EXPECT_EQ(reads,
        (QStringList{"PATCH /api/v1/app/changelog/c-2", "GET /api/v1/app/changelog",
            "GET /api/v1/app/changelog/c-2"}));
    EXPECT_TRUE(deleted(sheet));
}

TEST_F(ChangelogScreensTest, AFailedSaveStaysInTheSheet)
{
    seed();
    openSection();
    ChangelogEntryPage *page = openEntry("c-2");
    ASSERT_NE(page, nullptr);
    page->act(PageActions::Control::edit);
    ChangelogEditor *editor = page->editorSheet();
    ASSERT_NE(editor, nullptr);
    editor->setPreviewing(true);
    service.route("PATCH", "/api/v1/app/changelog/c-2", Reply::error(422, "invalid", "Too long"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return editor->errorLabel() != nullptr; }));
    EXPECT_EQ(editor->errorLabel()->text(), "Too long");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->previewing());
    EXPECT_EQ(editor->saveButton()->text(), "Save entry");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_EQ(service.count("GET", "/api/v1/app/changelog"), 1); // nothing reloaded
}

// An edit answered by a gateway after the service applied it is read again before the sheet says
// anything: shown in the list read, it saved, and the sheet closes; the read refused, the sheet
// says the changes may have been saved and offers Save again beside those words. One edit was sent.
TEST_F(ChangelogScreensTest, AnEditWithoutItsAnswerIsSavedOnlyWhereTheReadShowsIt)
{
    const QString entryPath = QStringLiteral("/api/v1/app/changelog/c-2");
    seed();
    openSection();
    for (const bool readFails : {false, true}) {
        SCOPED_TRACE(readFails ? "the read refused" : "the read shows it");
        ChangelogEntryPage *page = openEntry("c-2");
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(click(page, "editEntry"));
        const QPointer<ChangelogEditor> editor = page->editorSheet();
        ASSERT_NE(editor, nullptr);
        const QString title = readFails ? "Faster delivery, again" : "Faster delivery to Norway";
        editor->titleField()->setText(title);
        service.clear();
        service.loseAnswer("PATCH", entryPath, 502);
        if (readFails)
            service.route("GET", "/api/v1/app/changelog", Reply::error(500, "boom", "Down"));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return service.count("GET", "/api/v1/app/changelog") > 0; }));
        ASSERT_TRUE(waitUntil([&] { return !editor || !editor->writeState()->isBusy(); }));
        EXPECT_EQ(service.count("PATCH", entryPath), 1);
        if (!readFails) {
            EXPECT_TRUE(deleted(editor));
            ASSERT_TRUE(waitUntil([&] { return page->entry()->title == title; }));
            continue;
        }
        ASSERT_NE(editor->errorLabel(), nullptr);
        EXPECT_EQ(editor->errorLabel()->text(),
            "No answer from the service: the changes may have been saved. Check the entry before "
            "saving again.");
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(editor->saveButton()->isEnabled());
        editor->reject();
        ASSERT_TRUE(deleted(editor));
    }
}

// Save offered again after a new entry left in doubt, the read after it failing too: the rest of
// a double click (at 80 and 150 ms) and Ctrl+S pressed twice, before the words beside Save were
// in view half a second, save nothing more.
TEST_F(ChangelogScreensTest, SaveOfferedAgainTakesNoPressBeforeItsWordsWereSeen)
{
    test::KeyboardClock clock;
    const QString path = QStringLiteral("/api/v1/app/changelog");
    ChangelogEditor *editor = entryToBeLeftInDoubt("Unseen", "Made unseen.");
    ASSERT_NE(editor, nullptr);
    const int posts = service.count("POST", path);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return editor->errorLabel() != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !editor->writeState()->isBusy(); }));
    // A press taken would read the list first and, the read failing, send nothing: so nothing at
    // all may be asked of the service.
    const int reads = service.count("GET", path);
    clock.pressAgainAtOnce(editor->saveButton(), editor);
    ASSERT_TRUE(waitUntil([&] { return !editor->writeState()->isBusy(); }));
    EXPECT_EQ(service.count("POST", path), posts + 1);
    EXPECT_EQ(service.count("GET", path), reads);
    editor->reject();
}

// Ctrl+S held down for over two seconds on a new entry or survey whose write is answered 502 after
// it was made, the reads failing: the first press writes, and none of the keyboard's repeats does
// anything more, however long after the words beside Save came into view they arrive. A held key
// is one press: its words are one press's, that the record may have been created. Also with a
// screen reader listening, whose bridge lets the shortcut hear each repeat before the release that
// came with it.
class ChangelogHeldKeyTest
    : public ChangelogScreensTest,
      public ::testing::WithParamInterface<std::tuple<test::KeyboardClock::Through, bool>> { };

TEST_P(ChangelogHeldKeyTest, CtrlSHeldDownWritesOnce)
{
    test::KeyboardClock clock;
    const auto [through, survey] = GetParam();
    const QString path
        = survey ? QStringLiteral("/api/v1/app/surveys") : QStringLiteral("/api/v1/app/changelog");
    GrowSheet *editor = survey
        ? static_cast<GrowSheet *>(surveyToBeLeftInDoubt("Held", "Saved with the key held down?"))
        : entryToBeLeftInDoubt("Held", "Saved with the key held down.");
    ASSERT_NE(editor, nullptr);
    const int posts = service.count("POST", path);
    const QPointer<GrowSheet> sheet(editor);
    clock.look();
    clock.hold(
        editor, Qt::Key_S, Qt::ControlModifier, 2400,
        [&] { ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->writeState()->isBusy(); })); },
        through);
    EXPECT_EQ(service.count("POST", path), posts + 1);
    ASSERT_FALSE(sheet.isNull());
    ASSERT_NE(editor->errorLabel(), nullptr);
    EXPECT_EQ(editor->errorLabel()->text(),
        survey ? "The survey may have been created. Check the surveys listed before creating it "
                 "again."
               : "The entry may have been created. Check the changelog before creating it again.");
    editor->reject();
}

INSTANTIATE_TEST_SUITE_P(Keys, ChangelogHeldKeyTest,
    ::testing::Combine(::testing::Values(test::KeyboardClock::Through::keyboard,
                           test::KeyboardClock::Through::reader),
        ::testing::Bool()),
    [](const auto &keys) {
        const std::string how = std::get<0>(keys.param) == test::KeyboardClock::Through::reader
            ? "readerListening"
            : "keyboard";
        return how + (std::get<1>(keys.param) ? "_survey" : "_entry");
    });

// A new entry or survey made with its answer cut short, or answered by a gateway after the service
// made it, is looked for in its list read again. Found, the sheet closes on it as after a save. A
// read that fails too leaves Save doing nothing while it runs, then says beside Save that it may
// have been created and where to look, offering Save again only with those words. Each time the
// service holds one new record.
TEST_F(ChangelogScreensTest, ANewEntryOrSurveyMadeUnseenIsFoundOrSaidToMaybeExist)
{
    struct Case {
        const char *name;
        int gateway; // 0: a 200 cut short
        bool readFails;
    };
    seed();
    int made = 0;
    for (const bool survey : {false, true}) {
        const QString path = survey ? QStringLiteral("/api/v1/app/surveys")
                                    : QStringLiteral("/api/v1/app/changelog");
        const GrowStore::Key key = survey ? GrowStore::Key::surveys : GrowStore::Key::changelog;
        const QString maybe = survey
            ? QStringLiteral("The survey may have been created. Check the surveys listed before "
                             "creating it again.")
            : QStringLiteral(
                "The entry may have been created. Check the changelog before creating it again.");
        for (const Case &c :
            {Case{"a 200 cut short", 0, false}, Case{"a gateway's 502", 502, false},
                Case{"a 200 cut short, and the read fails", 0, true},
                Case{"a gateway's 504, and the read fails", 504, true}}) {
            SCOPED_TRACE(std::string(survey ? "survey, " : "entry, ") + c.name);
            service.clear();
            test::await(store->refresh(key));
            ASSERT_EQ(store->loadFailure(key), std::nullopt);
            QWidget *column = nullptr;
            if (survey) {
                column = new SurveyList(*store, router);
                window = sideBySide(column, new SurveyDetail(*store, router));
            } else {
                column = new ChangelogList(*store, router);
                window = sideBySide(column, new ChangelogDetail(*store, router));
            }
            ASSERT_TRUE(click(column, survey ? "newSurveyButton" : "newEntryButton"));
            GrowSheet *editor = survey ? static_cast<GrowSheet *>(qobject_cast<SurveyEditor *>(
                                    static_cast<SurveyList *>(column)->editorSheet()))
                                       : qobject_cast<ChangelogEditor *>(
                                           static_cast<ChangelogList *>(column)->editorSheet());
            ASSERT_NE(editor, nullptr);
            const QString name = QStringLiteral("Unseen %1").arg(++made);
            if (auto *form = qobject_cast<SurveyEditor *>(editor)) {
                form->fields()->nameField()->setText(name);
                form->fields()->questionField()->setText("How was it?");
            } else {
                auto *entry = qobject_cast<ChangelogEditor *>(editor);
                entry->titleField()->setText(name);
                entry->bodyField()->editor()->setPlainText("Made unseen.");
            }
            ASSERT_TRUE(editor->saveButton()->isEnabled());
            service.loseAnswer("POST", path, c.gateway);
            if (c.readFails)
                service.route("GET", path, Reply::error(500, "boom", "Server trouble").after(150));
            const qsizetype held = survey ? surveys.size() : entries.size();
            const QPointer<GrowSheet> sheet(editor);
            QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return service.count("GET", path) > 0; }));
            if (c.readFails) {
                // The read is on its way: Save does nothing.
                EXPECT_FALSE(editor->saveButton()->isEnabled());
                QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
                // The words show as the write's deadline passes; Save waits on the read.
                ASSERT_TRUE(waitUntil([&] {
                    return editor->errorLabel() != nullptr && !editor->writeState()->isBusy();
                }));
                EXPECT_EQ(editor->errorLabel()->text(), maybe);
                EXPECT_TRUE(editor->isVisible());
                EXPECT_TRUE(editor->saveButton()->isEnabled());
                EXPECT_TRUE(test::fitsWithoutCuts(*editor, "a sheet whose record may exist"));
                if (c.gateway)
                    test::saveScreenshots(
                        *editor, survey ? "board-survey-unknown" : "board-changelog-unknown");
                editor->reject();
            } else {
                ASSERT_TRUE(deleted(sheet));
                const QString selected = survey ? router.surveyId().value_or(QString())
                                                : router.changelogId().value_or(QString());
                EXPECT_EQ(survey ? surveys.value(selected).value("name").toString()
                                 : entries.value(selected).value("title").toString(),
                    name);
            }
            ASSERT_TRUE(deleted(sheet));
            EXPECT_EQ(service.count("POST", path), 1);
            EXPECT_EQ((survey ? surveys.size() : entries.size()), held + 1);
            window.reset();
        }
    }
}

TEST_F(ChangelogScreensTest, PublishAndUnpublishMoveTheEntry)
{
    seed();
    openSection();
    ChangelogEntryPage *page = openEntry("c-3");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(click(page, "publishEntry"));
    ASSERT_TRUE(waitUntil([&] {
        return child(page, "publishEntry") && child(page, "publishEntry")->text() == "Unpublish";
    }));
    EXPECT_EQ(writes(), QStringList{R"(PATCH /api/v1/app/changelog/c-3 {"status":"published"})"});
    EXPECT_EQ(child<StatusPill>(page, "statusPill")->label(), "Published");
    ASSERT_TRUE(waitUntil([&] { return !list->sectionTitles().contains("Drafts"); }));

    ASSERT_TRUE(click(page, "publishEntry"));
    ASSERT_TRUE(waitUntil([&] { return child(page, "publishEntry")->text() == "Publish"; }));
    EXPECT_EQ(lastWrites(1), QStringList{R"(PATCH /api/v1/app/changelog/c-3 {"status":"draft"})"});
    ASSERT_TRUE(waitUntil([&] { return list->sectionTitles().value(0) == "Drafts"; }));
}

TEST_F(ChangelogScreensTest, DeleteAsksFirstAndCancelSendsNothing)
{
    seed();
    openSection();
    ChangelogEntryPage *page = openEntry("c-1");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(click(page, "deleteEntry"));
    ASSERT_NE(page->deleteConfirmation(), nullptr);
    EXPECT_EQ(page->deleteConfirmation()->question(),
        QString::fromUtf8("Delete \u201CGift wrapping is here\u201D?"));
    EXPECT_EQ(page->deleteConfirmation()->confirmButton()->text(), "Delete entry");
    page->deleteConfirmation()->cancelButton()->click();
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(writes(), QStringList());
    EXPECT_EQ(router.changelogId(), QStringLiteral("c-1"));

    ASSERT_TRUE(click(page, "deleteEntry"));
    page->deleteConfirmation()->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !router.changelogId(); }));
    EXPECT_EQ(writes(), QStringList{"DELETE /api/v1/app/changelog/c-1 "});
    EXPECT_NE(detail->overview(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->entryRows().size() == 2; }));
}

// A delete that answers after another entry was chosen leaves that choice alone; a failed one
// keeps the page and the selection and tells in the banner.
TEST_F(ChangelogScreensTest, ADeleteClearsOnlyItsOwnSelection)
{
    seed();
    openSection();
    ChangelogEntryPage *page = openEntry("c-1");
    ASSERT_NE(page, nullptr);
    service.route("DELETE", "/api/v1/app/changelog/c-1", Reply::data(R"({"ok":true})").after(200));
    page->act(PageActions::Control::confirmRemove);
    router.setChangelogId(QStringLiteral("c-2"));
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", "/api/v1/app/changelog") >= 2; }));
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(router.changelogId(), QStringLiteral("c-2"));

    page = openEntry("c-2");
    ASSERT_NE(page, nullptr);
    service.route(
        "DELETE", "/api/v1/app/changelog/c-2", Reply::error(403, "forbidden", "Not yours"));
    page->act(PageActions::Control::confirmRemove);
    auto *banner = list->findChild<GrowErrorBanner *>("changelogError");
    ASSERT_TRUE(waitUntil([&] { return errorText(*store) == QStringLiteral("Not yours"); }));
    EXPECT_TRUE(banner->banner()->isVisibleTo(list));
    EXPECT_EQ(router.changelogId(), QStringLiteral("c-2"));
    EXPECT_TRUE(page->isShowingEntry());
}

// Pages that went away before their call answered are left alone.
TEST_F(ChangelogScreensTest, LateAnswersTouchNoPageThatWent)
{
    seed();
    openSection();
    service.route("GET", "/api/v1/app/changelog/c-1",
        Reply::data(R"({"id":"c-1","title":"Late","status":"draft","updatedAt":"x","body":"B"})")
            .after(200));
    router.setChangelogId(QStringLiteral("c-1"));
    QPointer<ChangelogEntryPage> first = detail->page();
    router.setChangelogId(std::nullopt);
    ASSERT_TRUE(deleted(first));
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(errorText(*store), std::nullopt);
    EXPECT_NE(detail->overview(), nullptr);

    // Nor does a late failure: it was the gone page's, not the board's.
    service.route("GET", "/api/v1/app/changelog/c-1",
        Reply::error(404, "not_found", "No such entry").after(200));
    router.setChangelogId(QStringLiteral("c-1"));
    QPointer<ChangelogEntryPage> second = detail->page();
    router.setChangelogId(std::nullopt);
    ASSERT_TRUE(deleted(second));
    ASSERT_TRUE(waitUntil([&] { return repliesRead(); }));
    EXPECT_EQ(errorText(*store), std::nullopt);
}

TEST_F(ChangelogScreensTest, TheOverviewSumsTheChangelogUp)
{
    seed();
    openSection();
    ChangelogOverview *overview = detail->overview();
    ASSERT_NE(overview, nullptr);
    QStringList values;
    for (auto *card : overview->figures()->findChildren<StatCard *>())
        values.append(card->stat().label + u'=' + card->stat().value);
    EXPECT_EQ(values.mid(0, 2), (QStringList{"Published=2", "Drafts=1"}));
    const QList<ChangelogRules::Bar> &bars = overview->monthBars()->bars();
    ASSERT_EQ(bars.size(), 6);
    EXPECT_FALSE(bars.last().empty);
    EXPECT_EQ(bars.last().height, 90);
    // Without the board's settings the overview loads them once, then links the changelog.
    ASSERT_TRUE(waitUntil([&] { return detail->overview()->publicLink() != nullptr; }));
    EXPECT_EQ(service.count("GET", "/api/v1/app/feedback-config"), 1);
    EXPECT_EQ(qobject_cast<LinkRow *>(detail->overview()->publicLink())->url(),
        QUrl("https://tolvane.test/b/harbor-tea/changelog"));
    // Shown again with the settings held: nothing is loaded.
    router.setChangelogId(QStringLiteral("c-1"));
    router.setChangelogId(std::nullopt);
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(service.count("GET", "/api/v1/app/feedback-config"), 1);
    EXPECT_NE(detail->overview()->publicLink(), nullptr);
}

TEST_F(ChangelogScreensTest, PreviewRendersTheBodyAndSaveLooksDisabled)
{
    seed();
    openSection();
    auto *editor = new ChangelogEditor(*store, router, std::nullopt, {}, window.get());
    editor->open();
    test::runQueued();
    const QImage disabled = editor->saveButton()->grab().toImage();
    editor->titleField()->setText("Title");
    editor->bodyField()->setText("## Heading\n\n**Bold** words");
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    test::runQueued();
    const QImage enabled = editor->saveButton()->grab().toImage();
    EXPECT_NE(disabled, enabled);
    QTest::mouseClick(child(editor->modePicker(), "previewMode"), Qt::LeftButton);
    EXPECT_TRUE(editor->previewing());
    EXPECT_EQ(editor->preview()->source(), "## Heading\n\n**Bold** words");
    editor->setPreviewing(false);
    editor->bodyField()->setText(QString());
    editor->setPreviewing(true);
    test::runQueued();
    EXPECT_GE(editor->findChild<QWidget *>("entryPreviewWell")->height(), 220);
    editor->reject();
}

// "Entries per month" leaves room above its tallest bar for the bar's count at every text size,
// in the default and the smallest window, and after the text size changes where it stands.
TEST_F(ChangelogScreensTest, TheMonthCountsShowWholeAtEveryTextSize)
{
    seed();
    const auto expectCountsWhole = [&](const QString &what) {
        SCOPED_TRACE(what.toStdString());
        test::runQueued();
        MonthBars *bars = detail->overview() ? detail->overview()->monthBars() : nullptr;
        ASSERT_NE(bars, nullptr);
        const int countHeight = QFontMetrics(TLFont::mono(ChangelogStyle::bars.countSize)).height();
        for (const QRectF &count : bars->countRects()) {
            EXPECT_GE(count.height(), countHeight);
            EXPECT_GE(count.top(), 0) << "in bars 0.." << bars->height();
            EXPECT_LE(count.bottom(), bars->height());
        }
        EXPECT_TRUE(test::fitsWithoutCuts(*detail, what));
    };
    atEachTextSize([&](const QString &size) {
        openSection();
        for (const QSize at : {TLLayout::windowDefaultSize, TLLayout::windowMinSize}) {
            window->resize(at);
            expectCountsWhole(size + QStringLiteral(" at %1x%2").arg(at.width()).arg(at.height()));
        }
        if (size == QLatin1String("huge"))
            test::saveScreenshots(*window, "changelog-overview-huge");
    });
    // Opened at the standard size, then made huge where it stands.
    openSection();
    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::huge));
    expectCountsWhole(QStringLiteral("made huge"));
    test::saveScreenshots(*window, "changelog-overview-made-huge");
    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::standard));
    test::runQueued();
}

TEST_F(ChangelogScreensTest, ScreensFitAndAreNamed)
{
    seed();
    openSection();
    window->resize(960, 600);
    test::runQueued();
    expectFitsAndNamed(*window, "overview at the minimum");
    ASSERT_NE(openEntry("c-1"), nullptr);
    test::runQueued();
    expectFitsAndNamed(*window, "entry at the minimum");
    atEachTextSize([&](const QString &size) {
        auto *editor = new ChangelogEditor(*store, router, std::nullopt, {}, window.get());
        editor->titleField()->setText("Faster replies");
        editor->open();
        editor->resize(editor->minimumSizeHint().expandedTo(editor->minimumSize()));
        test::runQueued();
        expectFitsAndNamed(*editor, size);
        editor->reject();
    });
}

TEST_F(ChangelogScreensTest, Screenshots)
{
    seed();
    openSection();
    test::runQueued();
    EXPECT_EQ(test::saveScreenshots(*window, "changelog-overview").size(), 2);
    ASSERT_NE(openEntry("c-1"), nullptr);
    EXPECT_EQ(test::saveScreenshots(*window, "changelog-entry").size(), 2);
    detail->page()->act(PageActions::Control::edit);
    ChangelogEditor *editor = detail->page()->editorSheet();
    ASSERT_NE(editor, nullptr);
    editor->resize(720, 640);
    test::runQueued();
    EXPECT_EQ(test::saveScreenshots(*editor, "changelog-editor-write").size(), 2);
    editor->setPreviewing(true);
    test::runQueued();
    EXPECT_EQ(test::saveScreenshots(*editor, "changelog-editor-preview").size(), 2);
    editor->reject();
}

} // namespace changelog_screens_test
} // namespace tolvane
