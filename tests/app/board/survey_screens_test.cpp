/*
 * Drives the survey screens with clicks, keys and direct page actions against a fake service, then
 * compares what the widgets show and which requests went out. The list and the detail pane share
 * one store and one router, and the router's survey id links them: a row clicked in the list sets
 * it, and the detail pane answers with that survey's page, or with the overview when no id is set.
 * Answers arrive through the event loop, so a test waits for a visible sign of the answer before
 * it compares. A route is replaced before the action that sends its request, otherwise the earlier
 * answer would be used.
 */
#include "app/board/survey_editor.h"
#include "app/board/survey_list.h"
#include "app/board/survey_pages.h"
#include "app/board/survey_results_card.h"

#include "app/board/board_kit.h"
#include "app/design/button.h"
#include "app/design/confirm_dialog.h"
#include "app/design/error_banner.h"
#include "app/design/figures/figure_cards.h"
#include "app/design/form_field.h"
#include "app/design/label.h"
#include "app/design/link_row.h"
#include "app/design/metrics.h"
#include "app/design/pane_states.h"
#include "app/design/text_size.h"
#include "tests/app/board/changelog_survey_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace tolvane {
namespace survey_screens_test {

using test::FakeService;
using test::waitUntil;
using Reply = FakeService::Reply;

// Builds both panes over the base fixture's store and router, so that a choice made in one pane
// can be checked in the other.
class SurveyScreensTest : public test::ChangelogSurveyFixture {
protected:
    // Returns once the survey list has loaded. ASSERT_TRUE needs a void function and leaves only
    // this one when it fails; the calling test runs on.
    void openSection()
    {
        list = new SurveyList(*store, router);
        detail = new SurveyDetail(*store, router);
        window = sideBySide(list, detail);
        ASSERT_TRUE(waitUntil([&] { return store->isLoaded(GrowStore::Key::surveys); }));
    }
    // Reads the page right after setting the id, so the detail pane has to swap its page within
    // setSurveyId, not later. Gives null when there is no page or its survey does not show in
    // time, which is why callers assert on the result before using it.
    SurveyPage *openSurvey(const QString &id)
    {
        router.setSurveyId(id);
        SurveyPage *page = detail->page();
        if (!page || !waitUntil([&] { return page->isShowingSurvey(); }))
            return nullptr;
        return page;
    }
    // The cast gives null when no sheet opened or when it is not a SurveyEditor, so callers check
    // the result first.
    SurveyEditor *newSurvey()
    {
        QTest::mouseClick(child(list, "newSurveyButton"), Qt::LeftButton);
        return qobject_cast<SurveyEditor *>(list->editorSheet());
    }
    // Collects the texts in the order of the names below, not in the order on screen, and skips
    // buttons the page lacks. The result therefore tells which actions the survey's status offers.
    static QStringList buttons(SurveyPage *page)
    {
        QStringList out;
        for (const char *name :
            {"goLive", "stopSurvey", "editSurvey", "backToDraft", "deleteSurvey"}) {
            if (auto *button = child(page, name))
                out.append(button->text());
        }
        return out;
    }
    // The newest writes, in the order they were sent: with three writes and a count of 1, mid(2)
    // leaves the last. The count must not exceed the number of writes.
    QStringList lastWrites(int count) const { return writes().mid(writes().size() - count); }

    // The only owning pointer of the three; the class never deletes list and detail itself.
    std::unique_ptr<QWidget> window;
    SurveyList *list = nullptr;
    SurveyDetail *detail = nullptr;
};

TEST_F(SurveyScreensTest, SectionsByStatusWithTheirCounts)
{
    seed();
    addSurvey("s-4", "Exit poll", "poll", "active", "");
    addSurvey("s-5", "Paused one", "csat", "paused", "");
    openSection();
    // The seed holds one survey for each section: s-1 live, s-2 draft, s-3 archived. With s-4 the
    // live ones are two, and s-5 is counted nowhere, so the titles add up to four of the five
    // surveys.
    EXPECT_EQ(list->sectionTitles(),
        (QStringList{"Live \u00B7 2", "Draft \u00B7 1", "Archived \u00B7 1"}));
    QStringList ids;
    for (SurveyRowView *row : list->surveyRows())
        ids.append(row->surveyId());
    EXPECT_EQ(ids, (QStringList{"s-1", "s-4", "s-2", "s-3"})); // the paused one is not listed
    // "poll" is not a known type, so its title is the code in capitals.
    EXPECT_EQ(list->surveyRows().at(1)->subtitleText()->text(),
        "POLL \u00B7 in the widget \u00B7 all pages");
    // The three questions are the survey's main one and the two extra ones it holds.
    EXPECT_EQ(list->surveyRows().at(2)->subtitleText()->text(),
        "Open question \u00B7 3 questions \u00B7 /account/*");
    // Rows are numbered across the sections, so index 2 is the first draft, after the two live
    // ones. The click has to reach the router, and the row has to show itself as selected.
    QTest::mouseClick(list->surveyRows().at(2), Qt::LeftButton);
    EXPECT_EQ(router.surveyId(), QStringLiteral("s-2"));
    EXPECT_TRUE(list->surveyRows().at(2)->isSelected());
}

TEST_F(SurveyScreensTest, TheOverviewCountsAndAnEmptyListOffersANewSurvey)
{
    // Nothing is seeded, so the load succeeds with no surveys. The tiles below still have to show,
    // each with a 0.
    openSection();
    ASSERT_NE(list->emptyOverlay(), nullptr);
    SurveyOverview *overview = detail->overview();
    ASSERT_NE(overview, nullptr);
    QStringList values;
    for (auto *card : overview->figures()->findChildren<StatCard *>())
        values.append(card->stat().label + u'=' + card->stat().value);
    EXPECT_EQ(values, (QStringList{"Live=0", "Drafts=0", "Archived=0"}));
    // The sheet opened here is held by the overview, not by the list, so it is asked for there.
    QTest::mouseClick(child(overview, "overviewNewSurvey"), Qt::LeftButton);
    EXPECT_NE(overview->editorSheet(), nullptr);
    overview->editorSheet()->reject();
}

TEST_F(SurveyScreensTest, CreatingAFormSendsEveryFieldAsTyped)
{
    seed();
    openSection();
    SurveyEditor *editor = newSurvey();
    ASSERT_NE(editor, nullptr);
    TLScrollFields *fields = editor->fields();
    EXPECT_EQ(editor->titleLabel()->text(), "New survey");
    EXPECT_EQ(fields->typeMenu()->currentText(), "CSAT, 1 to 5");
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // Spaces alone do not count as a name: the button stays disabled even after the question is
    // filled in. The check does not alter the text, though, and " Colours " is later sent with its
    // spaces.
    QTest::keyClicks(fields->nameField()->edit(), "   ");
    QTest::keyClicks(fields->questionField()->edit(), "How was it?");
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    fields->nameField()->setText(" Colours ");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    // Setting the index from code does not send activated, which Qt keeps for a choice made by the
    // user, so the test emits it too. Index 1 is sent as "nps" in the request below.
    fields->typeMenu()->setCurrentIndex(1);
    emit fields->typeMenu()->activated(1);
    // A single space is not empty: it goes out as "followUp":" ", whereas an empty follow-up is
    // left out of the request.
    QTest::keyClicks(fields->followUpField()->edit(), " ");
    QTest::keyClicks(fields->patternField()->edit(), "/pricing*");

    // "Add question" is read by its own title, inside the group the form's label names.
    QAccessibleInterface *add = QAccessible::queryAccessibleInterface(fields->addQuestionButton());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(QAccessible::Name), "Add question");
    ASSERT_NE(add->parent(), nullptr);
    EXPECT_EQ(add->parent()->role(), QAccessible::Grouping);
    EXPECT_EQ(add->parent()->text(QAccessible::Name),
        "Extra questions (makes this a form on its own page)");
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(fields->addQuestionButton(), Qt::LeftButton);
    ASSERT_EQ(fields->promptFields().size(), 3);
    fields->promptFields().at(0)->setText("First");
    fields->promptFields().at(1)->setText("Second");
    fields->promptFields().at(2)->setText("Third");
    // The second of three goes; the first and the third keep their order. Its block going is
    // said.
    {
        // The log lives only around this click, so it holds the announcement of the removal and
        // nothing from the steps before.
        test::AccessibleEventLog events;
        QTest::mouseClick(fields->removeButtons().at(1), Qt::LeftButton);
        EXPECT_EQ(events.spoken(), QStringList{"Removed \u201CSecond\u201D"});
    }
    ASSERT_EQ(fields->promptFields().size(), 2);
    EXPECT_EQ(fields->promptFields().at(1)->text(), "Third");
    QComboBox *kind = fields->kindMenus().at(0);
    // isVisibleTo asks whether the field would show if the editor did, so the answer does not
    // depend on the editor's own visibility.
    EXPECT_FALSE(fields->optionsFields().at(0)->isVisibleTo(editor));
    // Index 2 is the kind sent as "choice", the one that needs options. Queued work runs before
    // the field is expected to show.
    kind->setCurrentIndex(2);
    emit kind->activated(2);
    test::runQueued();
    EXPECT_TRUE(fields->optionsFields().at(0)->isVisibleTo(editor));

    // Typed key by key: the comma stays while the next option is typed.
    QLineEdit *options = fields->optionsFields().at(0)->edit();
    // A widget gets the keyboard focus only in the active window, and the rewriting checked below
    // depends on the field losing that focus.
    QApplication::setActiveWindow(editor);
    options->setFocus();
    QTest::keyClicks(options, "Red,");
    EXPECT_EQ(options->text(), "Red,");
    QTest::keyClicks(options, " Blue");
    EXPECT_EQ(options->text(), "Red, Blue");
    // The parsed options are already split and trimmed while the text itself stays as typed.
    EXPECT_EQ(editor->input().questions.at(0).options, (QStringList{"Red", "Blue"}));
    // The text is now "Red, Blue,, ". Moving the focus away drops the empty parts and joins the
    // rest with a comma and a space.
    QTest::keyClicks(options, ",, ");
    fields->promptFields().at(1)->edit()->setFocus();
    EXPECT_EQ(options->text(), "Red, Blue"); // rewritten once the field is left

    // The sheet is deleted after a successful save, so only the guarded pointer may be looked at
    // from here on; the plain editor pointer would dangle.
    const QPointer<SurveyEditor> sheet(editor);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(deleted(sheet));
    // The body is compared as text, so the order of its keys counts. "Third" was never given
    // options and is sent without that key, and the removed "Second" is gone.
    EXPECT_EQ(writes(),
        QStringList{
            R"(POST /api/v1/app/surveys {"followUp":" ","name":" Colours ","question":"How was it?",)"
            R"("questions":[{"kind":"choice","options":["Red","Blue"],"prompt":"First"},)"
            R"({"kind":"text","prompt":"Third"}],"type":"nps","urlPattern":"/pricing*"})"});
    // The new survey's id comes from the service's answer and becomes the selection; the reloaded
    // list then has the three seeded surveys and the new one.
    EXPECT_EQ(router.surveyId(), QStringLiteral("s-100"));
    ASSERT_TRUE(waitUntil([&] { return list->surveyRows().size() == 4; }));
}

// Return typed in a question's field adds no question ("Add question" is a button of the form,
// not the sheet's default); a question without its text goes to the service, which judges it, and
// its refusal is said in the sheet, where the person saved.
TEST_F(SurveyScreensTest, ReturnInAQuestionAddsNothingAndTheServiceJudgesAQuestionWithoutText)
{
    seed();
    openSection();
    SurveyEditor *editor = newSurvey();
    ASSERT_NE(editor, nullptr);
    TLScrollFields *fields = editor->fields();
    QApplication::setActiveWindow(editor);
    // Focus and key presses need the window to be really active, not just asked to be.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    fields->nameField()->setText("Colours");
    fields->questionField()->setText("How was it?");
    QTest::mouseClick(fields->addQuestionButton(), Qt::LeftButton);
    ASSERT_EQ(fields->promptFields().size(), 1);
    for (QLineEdit *field : {fields->promptFields().at(0)->edit(), fields->questionField()->edit(),
             fields->nameField()->edit()}) {
        // Names the form field around the line edit, so that a failure tells which of the three
        // fields it came from.
        SCOPED_TRACE(field->parentWidget()->objectName().toStdString());
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(fields->promptFields().size(), 1);
    }
    // Counts only requests to the survey endpoint. Name and question are both filled in and the
    // save button could act, so a Return that saved the form would show up here.
    const auto surveyWrites = [this] { return writes().filter("/api/v1/app/surveys").size(); };
    EXPECT_EQ(surveyWrites(), 0);

    service.route(
        "POST", "/api/v1/app/surveys", Reply::error(422, "invalid", "Question 2 needs its text."));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The write is recorded when it is sent, but the error label comes with the answer, so the
    // wait also asks for the sheet to be idle again.
    ASSERT_TRUE(waitUntil([&] { return surveyWrites() == 1 && !editor->writeState()->isBusy(); }));
    EXPECT_TRUE(writes().last().contains(R"("questions":[{"kind":"text","prompt":""}])"))
        << writes().last().toStdString();
    ASSERT_NE(editor->errorLabel(), nullptr);
    EXPECT_EQ(editor->errorLabel()->text(), "Question 2 needs its text.");
    EXPECT_TRUE(editor->errorLabel()->isVisible());
}

// Cancel closes the sheet at once; the save already sent still creates, reloads and selects, and
// the sheet goes only after it ended.
TEST_F(SurveyScreensTest, CancelDuringASaveLetsItFinish)
{
    seed();
    openSection();
    SurveyEditor *editor = newSurvey();
    ASSERT_NE(editor, nullptr);
    // Taken while the form is empty, so that the later picture proves the enabled button also
    // looks different, not merely that its state changed.
    const QImage disabled = editor->saveButton()->grab().toImage();
    editor->fields()->nameField()->setText("Quick poll");
    editor->fields()->questionField()->setText("Yes?");
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_NE(editor->saveButton()->grab().toImage(), disabled);
    // The delayed answer keeps the save under way while Cancel is clicked; an immediate one could
    // close the sheet first.
    service.route("POST", "/api/v1/app/surveys", Reply::data(R"({"id":"s-9"})").after(200));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(editor->saveButton()->text(), "Saving\u2026");
    QPointer<SurveyEditor> sheet(editor);
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    // Cancel only hides the sheet here. It can still be asked, because its deletion waits for the
    // save to end.
    EXPECT_FALSE(editor->isVisible());
    ASSERT_TRUE(waitUntil([&] { return router.surveyId() == QStringLiteral("s-9"); }));
    ASSERT_TRUE(deleted(sheet));
    // One read came from opening the section, the other from the finished save.
    EXPECT_GE(service.count("GET", "/api/v1/app/surveys"), 2); // reloaded after the save
}

TEST_F(SurveyScreensTest, EditingFillsTheFormAndKeepsHiddenOptions)
{
    seed();
    openSection();
    SurveyPage *page = openSurvey("s-2");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(click(page, "editSurvey"));
    const QPointer<SurveyEditor> editor = page->editorSheet();
    ASSERT_NE(editor, nullptr);
    TLScrollFields *fields = editor->fields();
    EXPECT_EQ(editor->titleLabel()->text(), "Edit survey");
    EXPECT_EQ(fields->patternField()->text(), "/account/*");
    EXPECT_EQ(fields->followUpField()->text(), "");
    // Stored options are shown as one line of text, joined the same way as after typing.
    EXPECT_EQ(fields->optionsFields().at(0)->text(), "Green, Black");
    // A choice turned into text hides its options, which are still sent.
    fields->kindMenus().at(0)->setCurrentIndex(0);
    emit fields->kindMenus().at(0)->activated(0);
    fields->patternField()->setText(QString()); // cleared: no pattern sent
    // Forgets the requests made while opening, so the exact lists compared below start with the
    // save.
    service.clear();
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !writes().isEmpty(); }));
    // The cleared pattern and the empty follow-up are left out altogether. What the form does not
    // change still goes back, such as "required" on the first question, and the status is not part
    // of an edit.
    EXPECT_EQ(writes(),
        QStringList{
            R"(PATCH /api/v1/app/surveys/s-2 {"name":"Subscription feedback",)"
            R"("question":"How did we do?","questions":[{"kind":"text","options":["Green","Black"],)"
            R"("prompt":"Which box?","required":true},{"kind":"rating","prompt":"Value?"}],"type":"open"})"});
    ASSERT_TRUE(deleted(editor));
    // The list, then the page with its results.
    QStringList reads;
    // Reads the requests in the order sent: the reloads may only follow the write, or they would
    // show the survey as it was.
    for (const auto &request : service.requests())
        reads.append(request.method + u' ' + request.path);
    EXPECT_EQ(reads,
        (QStringList{"PATCH /api/v1/app/surveys/s-2", "GET /api/v1/app/surveys",
            "GET /api/v1/app/surveys/s-2", "GET /api/v1/app/surveys/s-2/results"}));
}

TEST_F(SurveyScreensTest, AFailedUpdateStaysInTheSheet)
{
    seed();
    openSection();
    SurveyPage *page = openSurvey("s-1");
    ASSERT_NE(page, nullptr);
    // Runs the page's action directly, without looking for its button.
    page->act(PageActions::Control::edit);
    SurveyEditor *editor = page->editorSheet();
    service.route("PATCH", "/api/v1/app/surveys/s-1", Reply::error(422, "invalid", "Name taken"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // There is no error label until something fails, so its appearance is the sign that the answer
    // arrived.
    ASSERT_TRUE(waitUntil([&] { return editor->errorLabel() != nullptr; }));
    EXPECT_EQ(editor->errorLabel()->text(), "Name taken");
    // The text is back from "Saving…", and the sheet stays open with what was entered, ready for
    // another try.
    EXPECT_EQ(editor->saveButton()->text(), "Save survey");
    EXPECT_TRUE(editor->isVisible());
    editor->reject();
}

TEST_F(SurveyScreensTest, StatusButtonsSendTheirCodes)
{
    seed();
    openSection();
    SurveyPage *page = openSurvey("s-2");
    ASSERT_NE(page, nullptr);
    // A draft has neither "Stop" nor "Back to draft"; the buttons follow from the status.
    EXPECT_EQ(buttons(page), (QStringList{"Go live", "Edit", "Delete"}));
    // This survey has extra questions and so a form on its own page, which is what the link leads
    // to.
    EXPECT_EQ(child(page, "formLink") != nullptr, true);
    ASSERT_TRUE(click(page, "goLive"));
    // The new button appears only after the page has taken over the changed status, so it marks
    // the end of the update.
    ASSERT_TRUE(waitUntil([&] { return child(page, "stopSurvey") != nullptr; }));
    EXPECT_EQ(writes(), QStringList{R"(PATCH /api/v1/app/surveys/s-2 {"status":"active"})"});
    EXPECT_EQ(buttons(page), (QStringList{"Stop", "Edit", "Back to draft", "Delete"}));

    ASSERT_TRUE(click(page, "stopSurvey"));
    ASSERT_TRUE(waitUntil([&] { return child(page, "goLive") != nullptr; }));
    // "Stop" sends the code "archived"; there is no separate code for stopped.
    EXPECT_EQ(lastWrites(1), QStringList{R"(PATCH /api/v1/app/surveys/s-2 {"status":"archived"})"});
    EXPECT_EQ(child<Pill>(page, "statusPill")->label(), "Archived");
    // s-2 joins s-3 among the archived and s-1 stays live. No draft is left, and a section without
    // surveys shows no title at all.
    ASSERT_TRUE(waitUntil([&] {
        return list->sectionTitles() == QStringList{"Live \u00B7 1", "Archived \u00B7 2"};
    }));

    ASSERT_TRUE(click(page, "backToDraft"));
    // Waits for this button to vanish, since "Go live" is offered for archived surveys as well and
    // would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return child(page, "backToDraft") == nullptr; }));
    EXPECT_EQ(lastWrites(1), QStringList{R"(PATCH /api/v1/app/surveys/s-2 {"status":"draft"})"});
}

TEST_F(SurveyScreensTest, DeleteGoesWithItsResponses)
{
    seed();
    openSection();
    SurveyPage *page = openSurvey("s-1");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(click(page, "deleteSurvey"));
    ASSERT_NE(page->deleteConfirmation(), nullptr);
    EXPECT_EQ(page->deleteConfirmation()->question(),
        QString::fromUtf8("Delete \u201CAfter-chat rating\u201D?"));
    EXPECT_EQ(page->deleteConfirmation()->confirmButton()->text(), "Delete survey and responses");
    page->deleteConfirmation()->cancelButton()->click();
    // Lets requests finish before checking that none was a write; checking at once could miss one
    // still on its way.
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(writes(), QStringList());

    ASSERT_TRUE(click(page, "deleteSurvey"));
    page->deleteConfirmation()->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !router.surveyId(); }));
    // A write is noted as method, path and body separated by spaces, so a request without a body
    // ends in a space. The query asks for the responses to go too.
    EXPECT_EQ(writes(), QStringList{"DELETE /api/v1/app/surveys/s-1?withResponses=1 "});
    EXPECT_NE(detail->overview(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->surveyRows().size() == 2; }));
}

// A delete that answers after another survey was chosen leaves that choice; a status change that
// answers after its page went away touches nothing.
TEST_F(SurveyScreensTest, LateAnswersKeepTheNewChoice)
{
    seed();
    openSection();
    SurveyPage *page = openSurvey("s-3");
    ASSERT_NE(page, nullptr);
    // The delay leaves time to choose another survey before the delete is answered.
    service.route("DELETE", "/api/v1/app/surveys/s-3", Reply::data(R"({"ok":true})").after(200));
    page->act(PageActions::Control::confirmRemove);
    router.setSurveyId(QStringLiteral("s-2"));
    // The list reloads after the delete; the choice made meanwhile stays.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", "/api/v1/app/surveys") == 2; }));
    // The count rises when the reload is sent; only once everything has settled could a late
    // answer have changed the selection.
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(router.surveyId(), QStringLiteral("s-2"));

    page = openSurvey("s-2");
    ASSERT_NE(page, nullptr);
    service.route("PATCH", "/api/v1/app/surveys/s-2", Reply::data(R"({"ok":true})").after(200));
    QPointer<SurveyPage> gone(page);
    page->act(PageActions::Control::goLive);
    // Clearing the id takes the page away while its status change is still unanswered.
    router.setSurveyId(std::nullopt);
    ASSERT_TRUE(deleted(gone));
    // The third list read follows opening and deletion: the list still learns of the new status
    // although the page that asked for it is gone.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", "/api/v1/app/surveys") == 3; }));
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(router.surveyId(), std::nullopt);
    EXPECT_NE(detail->overview(), nullptr);
    // The single read dates from the router's move to s-2 during the delete; choosing the same id
    // again with openSurvey loaded nothing new.
    EXPECT_EQ(service.count("GET", "/api/v1/app/surveys/s-2"), 1); // no reload for a page gone
}

TEST_F(SurveyScreensTest, ResultsCardShowsTilesBarsAndPlainComments)
{
    seed();
    openSection();
    SurveyPage *page = openSurvey("s-1");
    ASSERT_NE(page, nullptr);
    SurveyResultsCard *card = page->resultsCard();
    ASSERT_NE(card, nullptr);
    QStringList values;
    for (auto *tile : card->tiles()->findChildren<StatCard *>())
        values.append(tile->stat().label + u'=' + tile->stat().value);
    EXPECT_EQ(values, (QStringList{"Responses=48", "Average=4.3 / 5"}));
    ASSERT_NE(card->distribution(), nullptr);
    EXPECT_EQ(card->distribution()->scale(), 27);
    EXPECT_EQ(card->distribution()->rows().size(), 5);
    QStringList comments;
    for (auto *label : card->comments()->findChildren<QLabel *>("comment")) {
        // Respondents' text is shown as typed, so the tags in the second comment appear as
        // characters and are not taken as formatting.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        comments.append(label->text());
    }
    EXPECT_EQ(
        comments, (QStringList{"\u201CQuick and friendly.\u201D", "\u201C<b>Not bold</b>\u201D"}));
    // A widget survey has no form link; its follow-up is a question row.
    EXPECT_EQ(child(page, "formLink"), nullptr);
    // One row is the main question, the other the follow-up.
    EXPECT_EQ(page->findChildren<QWidget *>("questionRow").size(), 2);
}

// Results that cannot be read are not an empty result: the card says they could not be read and
// offers to try again, which reads them anew; the board's error stays for the board.
TEST_F(SurveyScreensTest, FailedResultsSayTheyCouldNotBeReadWithARetry)
{
    seed();
    // Set before the section opens, so that the page's first read of the results already fails.
    service.route("GET", "/api/v1/app/surveys/s-3/results", Reply::error(500, "x", "Broken"));
    openSection();
    SurveyPage *page = openSurvey("s-3");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->resultsCard()->emptyText(), nullptr);
    ASSERT_NE(page->resultsCard()->unreadText(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel *>(page->resultsCard()->unreadText())->text(),
        "The results could not be read.");
    EXPECT_EQ(errorText(*store), std::nullopt);
    // Kept as a base, so the check after the retry asks for exactly one more read.
    const int reads = service.count("GET", "/api/v1/app/surveys/s-3/results");

    service.route(
        "GET", "/api/v1/app/surveys/s-3/results", Reply::data(R"({"responses":3,"nps":40})"));
    auto *retry = qobject_cast<QAbstractButton *>(page->resultsCard()->retryButton());
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), "Try again");
    ASSERT_TRUE(click(page->resultsCard(), "retryResults"));
    // The card is fetched from the page anew on each pass, because a reload can replace it.
    ASSERT_TRUE(waitUntil([&] { return page->resultsCard()->tiles() != nullptr; }));
    EXPECT_EQ(service.count("GET", "/api/v1/app/surveys/s-3/results"), reads + 1);
    EXPECT_EQ(page->resultsCard()->unreadText(), nullptr);

    // Nobody having answered still reads as such.
    service.route("GET", "/api/v1/app/surveys/s-3/results", Reply::data("{}"));
    // The old card's deletion is the sign that the second read has been shown; its successor has
    // to be fetched from the page again.
    QPointer<SurveyResultsCard> before(page->resultsCard());
    page->act(PageActions::Control::appear);
    ASSERT_TRUE(waitUntil([&] { return before.isNull(); }));
    ASSERT_NE(page->resultsCard()->emptyText(), nullptr);
    EXPECT_EQ(page->resultsCard()->unreadText(), nullptr);

    // A survey whose first load fails keeps its progress indicator; the banner tells why.
    router.setSurveyId(QStringLiteral("gone"));
    // The fake service knows no survey with this id and answers with an error, which here does
    // reach the store, unlike the failed results above.
    ASSERT_TRUE(waitUntil([&] { return errorText(*store) == QStringLiteral("No such survey"); }));
    EXPECT_FALSE(detail->page()->isShowingSurvey());
}

TEST_F(SurveyScreensTest, ScreensFitAndAreNamed)
{
    seed();
    openSection();
    window->resize(960, 600);
    test::runQueued();
    expectFitsAndNamed(*window, "overview at the minimum");
    ASSERT_NE(openSurvey("s-2"), nullptr);
    test::runQueued();
    expectFitsAndNamed(*window, "page at the minimum");
    // The sheet is opened anew for each text size. An ASSERT in here leaves only the lambda, so
    // the rounds after it still run.
    atEachTextSize([&](const QString &size) {
        detail->page()->act(PageActions::Control::edit);
        const QPointer<SurveyEditor> editor = detail->page()->editorSheet();
        ASSERT_NE(editor, nullptr);
        // Takes the larger of hint and minimum in each direction, the tightest size at which the
        // content still has to fit.
        editor->resize(editor->minimumSizeHint().expandedTo(editor->minimumSize()));
        test::runQueued();
        expectFitsAndNamed(*editor, size);
        editor->reject();
        // Waits until the sheet is gone, so that the next round does not meet the old one.
        ASSERT_TRUE(deleted(editor));
    });
}

// The form takes the sheet's whole body, whatever the sheet's height: the room under it is the
// form's, so "Add question" and the questions added show where they fit.
TEST_F(SurveyScreensTest, TheEditorsFormFillsTheSheetsBody)
{
    seed();
    openSection();
    const QPointer<SurveyEditor> editor = newSurvey();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(child(editor, "addQuestion"), Qt::LeftButton);
    // The first size is the one the sheet opened with; the list is built before the loop resizes
    // anything.
    for (const QSize size : {editor->size(), QSize(720, 760), QSize(720, 960)}) {
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(size.width()).arg(size.height()).toStdString());
        editor->resize(size);
        test::runQueued();
        QWidget *fields = editor->content();
        QWidget *body = fields->parentWidget();
        // The form may fall short of the body by a tenth: in a body 700 high it has to be at least
        // 630 high.
        EXPECT_GE(fields->height(), body->height() * 9 / 10)
            << "the form " << fields->height() << " high in a body " << body->height() << " high";
        QWidget *scroll = child<QWidget>(editor, "surveyFieldsScroll");
        EXPECT_EQ(scroll->height(), fields->height());
    }
    // Tall enough, the added question and the button under it are in view without scrolling.
    auto *area = child<QScrollArea>(editor, "surveyFieldsScroll");
    ASSERT_NE(area, nullptr);
    // The sheet still has the last size of the loop, 720 by 960. A maximum of 0 means that there
    // is nothing to scroll.
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    editor->reject();
}

TEST_F(SurveyScreensTest, Screenshots)
{
    seed();
    openSection();
    test::runQueued();
    // Each name yields two saved pictures; the count fails if either is absent.
    EXPECT_EQ(test::saveScreenshots(*window, "surveys-overview").size(), 2);
    ASSERT_NE(openSurvey("s-1"), nullptr);
    EXPECT_EQ(test::saveScreenshots(*window, "surveys-page-results").size(), 2);
    ASSERT_NE(openSurvey("s-2"), nullptr);
    detail->page()->act(PageActions::Control::edit);
    SurveyEditor *editor = detail->page()->editorSheet();
    ASSERT_NE(editor, nullptr);
    // A fixed size keeps the picture independent of the size the sheet would choose for itself.
    editor->resize(720, 700);
    test::runQueued();
    EXPECT_EQ(test::saveScreenshots(*editor, "surveys-editor").size(), 2);
    editor->reject();
}

} // namespace survey_screens_test
} // namespace tolvane
