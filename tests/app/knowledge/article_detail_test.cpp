/*
 * Drives the knowledge section through its widgets against a fake service, with the list and the
 * detail host sharing one store and one router. Setting the router's article id makes the host
 * build a page, which shows the article once its fetch answers; clearing the id brings back the
 * empty state. Each test seeds the service, then opens the section, and then waits on conditions,
 * because answers arrive through the event loop. Writes are compared as exact text, and lost, late
 * or refused answers are staged on the service before the action that meets them.
 */
#include "app/knowledge/article_detail.h"

#include "app/design/error_banner.h"
#include "app/design/keyboard.h"
#include "app/design/marks.h"
#include "app/design/pane_states.h"
#include "app/knowledge/article_editor.h"
#include "app/knowledge/knowledge_view.h"
#include "tests/app/knowledge/knowledge_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace tolvane {
namespace article_detail_test {

using test::FakeService;
using test::waitUntil;
using Reply = FakeService::Reply;

// The list and the detail side by side, as the section shows them.
class ArticleDetailTest : public test::KnowledgeFixture {
protected:
    // Must run before openSection, whose first load reads these records. Article 1 has no status,
    // which counts as a draft, and belongs to category 1; article 2 is published and has no
    // category. The tests for publishing, categories and read-only pages depend on those
    // differences.
    void seed()
    {
        addCategory(1, "Orders");
        addArticle(1, "Returns", std::nullopt, 1,
            "## Sending it back\n\nPack the item and **print the label**.\n\n- Keep the receipt\n"
            "- Drop it at the post office");
        addArticle(2, "Gift cards", "published", std::nullopt, "They never expire.");
    }
    // Returns void because gtest's fatal assertions need that. The list and the host become
    // children of the window through its layout, so the window owns them.
    void openSection()
    {
        window = std::make_unique<QWidget>();
        auto *row = new QHBoxLayout(window.get());
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        list = new KnowledgeView(*store, *session, router);
        list->setFixedWidth(360);
        row->addWidget(list);
        host = new KnowledgeDetailHost(articleStores, *store, *session, router);
        row->addWidget(host, 1);
        // With no margins or spacing, the host gets what the list leaves: 1100 less 360 is 740
        // pixels.
        window->resize(1100, 720);
        window->show();
        // Waits for the first list load. With nothing seeded this would run into the time limit.
        ASSERT_TRUE(waitUntil([&] { return !store->articles().isEmpty(); }));
    }
    // The host has its page as soon as the id is set, so the pointer can be taken before the
    // article arrives. Null means that the article did not arrive in time; callers assert on it
    // before using the page.
    ArticleDetail *openArticle(qint64 id)
    {
        router.setArticleId(id);
        ArticleDetail *detail = host->detail();
        if (!waitUntil([&] { return detail->isShowingArticle(); }))
            return nullptr;
        return detail;
    }
    // Gives null when no descendant of that type has the name, which the read-only test relies on
    // to show that a button is absent.
    template <typename T = QAbstractButton> T *button(QWidget *in, const char *name)
    {
        return in->findChild<T *>(QString::fromLatin1(name));
    }
    // count must not exceed the writes sent so far. With three writes and a count of 1, mid(2)
    // leaves just the last.
    QStringList lastWrites(int count) const { return writes().mid(writes().size() - count); }

    // A member of this class is destroyed before the members of its base fixture, and the two
    // pointers below end with it.
    std::unique_ptr<QWidget> window;
    KnowledgeView *list = nullptr;
    KnowledgeDetailHost *host = nullptr;
};

TEST_F(ArticleDetailTest, ChooseAnArticleThenItsPage)
{
    seed();
    openSection();
    EXPECT_EQ(host->detail(), nullptr);
    ASSERT_NE(host->findChild<EmptyStateView *>("chooseArticle"), nullptr);
    // The banner belongs to the article page: none here, even with an error held.
    store->setError(APIError::server(500, "Earlier failure"));
    EXPECT_EQ(host->findChild<ErrorBanner *>(), nullptr);
    // Cleared so that the page opened next does not start with this error in its banner.
    store->setError(std::nullopt);

    // The delay leaves time to look at the page before its article is there. The answer has no
    // status, so the page should offer Publish.
    service.route("GET", "/api/v1/app/kb/articles/1",
        Reply::data(R"({"id":1,"title":"Returns","body":"Hi","categoryId":1,"updatedAt":"x"})")
            .after(150));
    router.setArticleId(1);
    ArticleDetail *detail = host->detail();
    // Checked at once, within the delay: "Article" stands in as the title until the fetch answers.
    EXPECT_FALSE(detail->isShowingArticle());
    EXPECT_EQ(detail->title(), "Article");
    ASSERT_TRUE(waitUntil([&] { return detail->isShowingArticle(); }));
    EXPECT_EQ(detail->title(), "Returns");
    // The answer holds only categoryId 1; the name "Orders" comes from the seeded category with
    // that id.
    EXPECT_EQ(detail->findChild<QLabel *>("articleCategory")->text(), "Orders");
    EXPECT_EQ(detail->findChild<QLabel *>("articleUpdated")->text(), ""); // unreadable time
    EXPECT_EQ(button(detail, "publishArticle")->text(), "Publish");
    EXPECT_NE(button(detail, "editArticle"), nullptr);
    EXPECT_NE(button(detail, "deleteArticle"), nullptr);
}

TEST_F(ArticleDetailTest, CreateFromTheListWithExactBody)
{
    seed();
    openSection();
    QTest::mouseClick(button(list, "newArticleButton"), Qt::LeftButton);
    auto *editor = qobject_cast<ArticleEditor *>(list->editorSheet());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLabel *>("editorTitle")->text(), "New article");
    // Save is off while nothing has been typed.
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // The spaces around the title are deliberate: the write below must carry them as typed.
    QTest::keyClicks(editor->titleField(), " Shipping times ");
    QTest::keyClicks(editor->bodyEditor(), "Two days.");
    editor->categoryPicker()->setCurrentIndex(1);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it itself. Index 0 is "None", which makes index 1 the first category.
    emit editor->categoryPicker()->activated(1);
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    // A keyboard shortcut is matched against the active window, so the editor has to be that
    // before Ctrl+S is sent.
    QApplication::setActiveWindow(editor);
    // Saving deletes the editor. The guarded pointer becomes null then, while the plain one must
    // not be used after the save.
    const QPointer<ArticleEditor> sheet(editor);
    // Has to exist before the save, or the announcement would be made with nobody listening.
    test::AccessibleEventLog heard;
    QTest::keyClick(editor->bodyEditor(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(deleted(sheet));
    // One exact entry shows that the shortcut saved once. The keys stand in alphabetical order, as
    // QJsonObject keeps them.
    EXPECT_EQ(writes(),
        QStringList{
            R"(POST /api/v1/app/kb/articles {"body":"Two days.","categoryId":1,"title":" Shipping times "})"});
    // Two seeded articles and the new one.
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 3; }));
    // The sheet closing is all a sighted person sees: the window under it says it.
    EXPECT_EQ(heard.spoken(), QStringList{"Article saved"});
}

TEST_F(ArticleDetailTest, EditPublishUnpublishWithExactBodies)
{
    seed();
    openSection();
    ArticleDetail *detail = openArticle(1);
    ASSERT_NE(detail, nullptr);

    QTest::mouseClick(button(detail, "editArticle"), Qt::LeftButton);
    ArticleEditor *editor = detail->editorSheet();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLabel *>("editorTitle")->text(), "Edit article");
    EXPECT_EQ(editor->titleField()->text(), "Returns");
    EXPECT_EQ(editor->categoryPicker()->currentText(), "Orders");
    editor->titleField()->setText("Returns and refunds");
    editor->categoryPicker()->setCurrentIndex(0);
    // Choosing "None" must send categoryId as null. Leaving the key out would not tell the service
    // to clear the category.
    emit editor->categoryPicker()->activated(0); // "None"
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return detail->title() == "Returns and refunds"; }));
    // The body was not edited but is sent along. Its line breaks are escaped here as JSON writes
    // them; the seeded text has nothing else that needs escaping.
    EXPECT_EQ(lastWrites(1),
        QStringList{QStringLiteral(
            R"(PATCH /api/v1/app/kb/articles/1 {"body":"%1","categoryId":null,"title":"Returns and refunds"})")
                        .arg(articles.value(1).value("body").toString().replace("\n", "\\n"))});
    // Without a category the label is gone from the page, not merely empty.
    EXPECT_EQ(detail->findChild<QLabel *>("articleCategory"), nullptr);

    QTest::mouseClick(button(detail, "publishArticle"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        // Looked up again on every try and checked for null, so the wait holds even if the page
        // replaces its buttons meanwhile.
        return button(detail, "publishArticle")
            && button(detail, "publishArticle")->text() == "Unpublish";
    }));
    // Publishing sends the status alone, so it cannot overwrite a title or body.
    EXPECT_EQ(
        lastWrites(1), QStringList{R"(PATCH /api/v1/app/kb/articles/1 {"status":"published"})"});
    EXPECT_EQ(detail->findChild<StatusPill *>("statusPill")->label(), "Published");
    // The list is a separate widget that follows the change in its own time, so it gets its own
    // wait.
    ASSERT_TRUE(
        waitUntil([&] { return !list->findChild<ArticleRow *>("articleRow-1")->hasDraftPill(); }));

    QTest::mouseClick(button(detail, "publishArticle"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return button(detail, "publishArticle")->text() == "Publish"; }));
    EXPECT_EQ(lastWrites(1), QStringList{R"(PATCH /api/v1/app/kb/articles/1 {"status":"draft"})"});
}

TEST_F(ArticleDetailTest, DeleteAfterConfirmation)
{
    seed();
    openSection();
    ArticleDetail *detail = openArticle(1);
    ASSERT_NE(detail, nullptr);
    QTest::mouseClick(button(detail, "deleteArticle"), Qt::LeftButton);
    ASSERT_NE(detail->deleteConfirmation(), nullptr);
    EXPECT_EQ(
        detail->deleteConfirmation()->question(), QString::fromUtf8("Delete \u201CReturns\u201D?"));
    EXPECT_EQ(detail->deleteConfirmation()->confirmButton()->text(), "Delete article");
    detail->deleteConfirmation()->cancelButton()->click();
    // Lets any request finish first. Checked straight after Cancel, the empty list of writes could
    // just mean that a delete had not gone out yet.
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(writes(), QStringList());
    EXPECT_EQ(router.articleId(), 1);

    QTest::mouseClick(button(detail, "deleteArticle"), Qt::LeftButton);
    detail->deleteConfirmation()->confirmButton()->click();
    // The id is cleared once the delete has gone through. The page goes with it, so detail is not
    // used from here on.
    ASSERT_TRUE(waitUntil([&] { return !router.articleId(); }));
    // The text ends in a space because an entry is method, path and body, and a delete has no
    // body.
    EXPECT_EQ(writes(), QStringList{"DELETE /api/v1/app/kb/articles/1 "});
    EXPECT_NE(host->findChild<EmptyStateView *>("chooseArticle"), nullptr);
    EXPECT_EQ(list->findChild<ArticleRow *>("articleRow-1"), nullptr);
}

// A list load that began before the delete answers after it, still listing the article.
TEST_F(ArticleDetailTest, ALoadOvertakenByADeleteKeepsTheArticleGone)
{
    seed();
    openSection();
    ArticleDetail *detail = openArticle(1);
    ASSERT_NE(detail, nullptr);
    // Holds a list answer back for 300 ms that still names both articles, as if read before the
    // delete.
    service.enqueueFor("/api/v1/app/kb/articles",
        Reply::data(R"([{"id":1,"title":"Returns"},{"id":2,"title":"Gift cards"}])").after(300));
    list->refresh();
    // The first GET came from opening the section and the second from refresh. Waiting for the
    // second to be out ensures that the delete starts while the old list is still on its way.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", "/api/v1/app/kb/articles") == 2; }));
    // Called directly, which skips the confirmation and keeps the delete within the 300 ms.
    detail->removeArticle();
    ASSERT_TRUE(waitUntil([&] { return !router.articleId(); }));
    // The rows may be judged only after the late answer has been taken in; earlier, the article
    // would be gone whatever the store did with it.
    ASSERT_TRUE(waitUntil([&] { return !store->isLoading() && service.requests().size() > 0; }));
    ASSERT_TRUE(requestsSettled());
    // One row is left, though the late answer listed two.
    EXPECT_EQ(list->rows().size(), 1);
    EXPECT_EQ(list->findChild<ArticleRow *>("articleRow-1"), nullptr);
}

TEST_F(ArticleDetailTest, FailuresShowInTheBannerUntilDismissed)
{
    seed();
    openSection();
    ArticleDetail *detail = openArticle(1);
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(detail->banner()->isVisibleTo(detail));

    // A refused publish: the banner tells, the follow-up fetch keeps the page.
    service.enqueueFor("/api/v1/app/kb/articles/1", Reply::error(403, "forbidden", "Admins only"));
    detail->togglePublished(*detail->article());
    ASSERT_TRUE(waitUntil([&] { return detail->banner()->isVisibleTo(detail); }));
    EXPECT_EQ(detail->banner()->text(), "Admins only");
    // The fetch after the refusal keeps the page.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", "/api/v1/app/kb/articles/1") == 2; }));
    ASSERT_TRUE(requestsSettled());
    EXPECT_TRUE(detail->isShowingArticle());

    // The banner's button clears the error held in the store, and the banner hides as a result.
    QTest::mouseClick(detail->banner()->actionButton(), Qt::LeftButton);
    EXPECT_FALSE(store->error().has_value());
    EXPECT_FALSE(detail->banner()->isVisibleTo(detail));

    // A failed fetch falls back to the progress indicator with the banner above it.
    service.enqueueFor("/api/v1/app/kb/articles/1", Reply::error(500, "x", "Server trouble"));
    detail->reloadArticle();
    ASSERT_TRUE(waitUntil([&] { return !detail->isShowingArticle(); }));
    EXPECT_EQ(detail->banner()->text(), "Server trouble");
    EXPECT_EQ(detail->title(), "Article");
}

// An article or a category made with its answer cut short, or answered by a gateway after the
// service made it, is looked for in the lists read again. Found, the article's sheet closes as
// after a save and nothing is left to say. A read that fails too leaves Save doing nothing while
// it runs, then says that it may have been created and where to look: an article beside Save in
// its editor only, never on the page of another article; a category in the article page's banner,
// where a category's failure shows. Save and New category are offered again only with those
// words. Each time the service holds one new one.
TEST_F(ArticleDetailTest, AnArticleOrCategoryMadeUnseenIsFoundOrSaidToMaybeExist)
{
    // Each case says how the answer to the creation is lost and whether the lists can be read
    // afterwards. The four cases run once for articles and once for categories.
    struct Case {
        const char *name;
        int gateway; // 0: a 200 cut short
        bool readFails;
    };
    seed();
    openSection();
    ArticleDetail *detail = openArticle(1);
    ASSERT_NE(detail, nullptr);
    // Gives every round its own name, "Unseen 1" to "Unseen 8", so a record from an earlier round
    // cannot be taken for this one.
    int made = 0;
    for (const bool category : {false, true}) {
        const QString path = category ? QStringLiteral("/api/v1/app/kb/categories")
                                      : QStringLiteral("/api/v1/app/kb/articles");
        const QString maybe = category
            ? QStringLiteral("The category may have been created. Check the categories the "
                             "article editor offers before adding it again.")
            : QStringLiteral("The article may have been created. Check the articles listed "
                             "before creating it again.");
        for (const Case &c :
            {Case{"a 200 cut short", 0, false}, Case{"a gateway's 502", 502, false},
                Case{"a 200 cut short, and the read fails", 0, true},
                Case{"a gateway's 504, and the read fails", 504, true}}) {
            SCOPED_TRACE(std::string(category ? "category, " : "article, ") + c.name);
            // The request counts below are absolute, one POST and at least two GETs, so each round
            // has to start from zero.
            service.clear();
            store->setError(std::nullopt);
            // Counted in the service's own records, not in the list, which may be out of date when
            // its read fails.
            const qsizetype held = category ? categories.size() : articles.size();
            const QString name = QStringLiteral("Unseen %1").arg(++made);
            // The service makes the record all the same; only the answer is lost, cut short for 0
            // or replaced by the gateway status.
            service.loseAnswer("POST", path, c.gateway);
            // A route keeps answering, so the read before the write fails as well as the one after
            // it, and the write must still go out. The 150 ms leave time to see Save disabled.
            if (c.readFails)
                service.route("GET", path, Reply::error(500, "boom", "Server trouble").after(150));
            // Stays null in a category round, which is how the steps below tell whether there is
            // an editor to check.
            QPointer<ArticleEditor> editor;
            if (category) {
                // Offered again beside the last case's doubt: a press once its words were seen.
                ASSERT_TRUE(waitUntil(
                    [&] { return TLKeyboard::takesDecision(button(list, "newCategoryButton")); }));
                QTest::mouseClick(button(list, "newCategoryButton"), Qt::LeftButton);
                ASSERT_NE(list->categoryDialog(), nullptr);
                // A name left in doubt stays for the sheet opened again; this case types its own.
                auto *field = list->categoryDialog()->findChild<QLineEdit *>("categoryName");
                field->clear();
                QTest::keyClicks(field, name);
                QTest::mouseClick(list->categoryDialog()->findChild<QPushButton *>("addCategory"),
                    Qt::LeftButton);
            } else {
                QTest::mouseClick(button(list, "newArticleButton"), Qt::LeftButton);
                editor = qobject_cast<ArticleEditor *>(list->editorSheet());
                ASSERT_NE(editor, nullptr);
                QTest::keyClicks(editor->titleField(), name);
                QTest::keyClicks(editor->bodyEditor(), "Made unseen.");
                QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
            }
            // The list is read right before the write, and again after it: the words below are
            // this case's only once both went out (the last case's may still show).
            ASSERT_TRUE(waitUntil([&] { return service.count("POST", path) == 1; }));
            // The second read is the one that looks for the record. Waiting for it keeps the
            // checks from passing on what stood there before.
            ASSERT_TRUE(waitUntil([&] { return service.count("GET", path) >= 2; }));
            if (!c.readFails) {
                if (category)
                    ASSERT_TRUE(waitUntil([&] {
                        // A category is found by its name, since the lost answer never gave its
                        // id.
                        const QList<KbCategory> &listed = store->categories();
                        return std::any_of(listed.cbegin(), listed.cend(),
                            [&](const KbCategory &one) { return one.name == name; });
                    }));
                else
                    ASSERT_TRUE(deleted(editor));
                EXPECT_EQ(store->error(), std::nullopt);
                EXPECT_FALSE(detail->banner()->isVisibleTo(detail));
            } else {
                if (editor) {
                    // The read is on its way: Save does nothing.
                    EXPECT_FALSE(editor->saveButton()->isEnabled());
                    // A press that got through here would send a second creation and show up in
                    // the POST count at the end of the round.
                    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
                    ASSERT_TRUE(waitUntil([&] { return !editor->isBusy(); }));
                    EXPECT_TRUE(editor->findChild<QWidget *>("editorError")->isVisibleTo(editor));
                    EXPECT_EQ(editor->findChild<QLabel *>("editorErrorText")->text(), maybe);
                    EXPECT_TRUE(editor->saveButton()->isEnabled());
                    // What was typed is kept, so the user can compare it with the list before
                    // trying again.
                    EXPECT_EQ(editor->titleField()->text(), name);
                    EXPECT_TRUE(test::fitsWithoutCuts(*editor, "an article that may exist"));
                    // Both failing cases end in the same words, so pictures are taken for the
                    // gateway one alone.
                    if (c.gateway)
                        test::saveScreenshots(*editor, "knowledge-editor-unknown");
                }
                if (category) {
                    ASSERT_TRUE(waitUntil([&] { return detail->banner()->text() == maybe; }));
                    EXPECT_TRUE(detail->banner()->isVisibleTo(detail));
                    EXPECT_TRUE(
                        test::fitsWithoutCuts(*window, "a banner of a record that may exist"));
                    if (c.gateway)
                        test::saveScreenshots(*window, "knowledge-category-unknown");
                } else {
                    // The page shows article 1, which has nothing to do with the one being
                    // created.
                    EXPECT_FALSE(detail->banner()->isVisibleTo(detail))
                        << detail->banner()->text().toStdString();
                }
                EXPECT_TRUE(
                    button(list, category ? "newCategoryButton" : "newArticleButton")->isEnabled());
                if (editor) {
                    // This editor stays open after a failed read, so it is closed here and the
                    // next round begins with a new one.
                    editor->reject();
                    ASSERT_TRUE(deleted(editor));
                }
            }
            // Exactly one POST: sending it again after a lost answer would make a duplicate.
            EXPECT_EQ(service.count("POST", path), 1);
            // The record exists in every case, including those where the editor or banner could
            // only say that it may.
            EXPECT_EQ(category ? categories.size() : articles.size(), held + 1);
        }
    }
}

// A new article's creation left without an answer (a gateway answering for it, the read after it
// failing) while another article's edit stands refused: each editor keeps its own words, and the
// edited article's page shows neither: the creation's words belong to its editor alone.
TEST_F(ArticleDetailTest, EachSaveKeepsItsOwnWords)
{
    const QString path = QStringLiteral("/api/v1/app/kb/articles");
    const QString refused = QStringLiteral("Another article has this title.");
    const QString maybe = QStringLiteral(
        "The article may have been created. Check the articles listed before creating it again.");
    seed();
    openSection();
    ArticleDetail *detail = openArticle(1);
    ASSERT_NE(detail, nullptr);
    QTest::mouseClick(button(detail, "editArticle"), Qt::LeftButton);
    // Two editors are open at once in this test. Both are held by guarded pointers, since an
    // editor is deleted when its save succeeds.
    const QPointer<ArticleEditor> edit = detail->editorSheet();
    ASSERT_NE(edit, nullptr);
    edit->titleField()->setText("Gift cards");
    // Queued for the write to article 1 only, so the creation later on meets its own staged
    // failure.
    service.enqueueForWrite(path + "/1", Reply::error(422, "invalid", refused.toUtf8()));
    edit->save();
    ASSERT_TRUE(waitUntil([&] { return !edit->isBusy(); }));
    // Fatal, because the rest of the test means nothing unless the first editor already shows its
    // refusal.
    ASSERT_EQ(edit->findChild<QLabel *>("editorErrorText")->text(), refused);

    list->createArticle();
    const QPointer<ArticleEditor> made = qobject_cast<ArticleEditor *>(list->editorSheet());
    ASSERT_NE(made, nullptr);
    made->setTitleText("Exchanges");
    made->setBody("Made unseen.");
    // Staged only after the edit was answered, so the refused save runs with the list still
    // readable.
    service.loseAnswer("POST", path, 502);
    service.route("GET", path, Reply::error(500, "boom", "Server trouble"));
    made->save();
    ASSERT_TRUE(waitUntil([&] { return !made->isBusy(); }));
    EXPECT_EQ(service.count("POST", path), 1);
    // Lets events already queued run, so that words reaching the wrong editor or the banner would
    // be there for the checks.
    QCoreApplication::processEvents();

    EXPECT_EQ(made->findChild<QLabel *>("editorErrorText")->text(), maybe);
    EXPECT_TRUE(made->findChild<QWidget *>("editorError")->isVisibleTo(made));
    EXPECT_EQ(edit->findChild<QLabel *>("editorErrorText")->text(), refused);
    EXPECT_TRUE(edit->findChild<QWidget *>("editorError")->isVisibleTo(edit));
    EXPECT_FALSE(detail->banner()->isVisibleTo(detail)) << detail->banner()->text().toStdString();
    // A hidden banner can still hold text, so the words are checked as well as the visibility.
    EXPECT_NE(detail->banner()->text(), maybe);
}

TEST_F(ArticleDetailTest, AnybodyButAnAdministratorOnlyReads)
{
    // The role is set before the section is opened, so its widgets are built for an agent from the
    // start.
    signInAs("agent");
    seed();
    openSection();
    ArticleDetail *detail = openArticle(2);
    ASSERT_NE(detail, nullptr);
    // The buttons must be absent, not just disabled; the status and the body are still shown.
    EXPECT_EQ(button(detail, "editArticle"), nullptr);
    EXPECT_EQ(button(detail, "publishArticle"), nullptr);
    EXPECT_EQ(button(detail, "deleteArticle"), nullptr);
    EXPECT_EQ(detail->findChild<StatusPill *>("statusPill")->label(), "Published");
    EXPECT_NE(detail->findChild<QWidget *>("articleBody"), nullptr);
}

// A page that went away before its fetch, publish or delete answered is left alone.
TEST_F(ArticleDetailTest, LateAnswersTouchNoPageThatWent)
{
    seed();
    openSection();
    ArticleDetail *detail = openArticle(1);
    ASSERT_NE(detail, nullptr);
    // The publish of article 1 takes this answer, and the delay makes it arrive after the page has
    // been replaced.
    service.enqueueFor("/api/v1/app/kb/articles/1", Reply::data(R"({"ok":true})").after(150));
    detail->togglePublished(*detail->article());
    router.setArticleId(2); // a fresh page replaces this one at once
    // The host is asked for its page on every try, with a check for null; the old detail pointer
    // is not used after the switch.
    ASSERT_TRUE(waitUntil([&] { return host->detail() && host->detail()->isShowingArticle(); }));
    // Waits for the late publish to be answered too. Without this the checks could run before the
    // answer that might disturb the new page.
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(host->detail()->articleId(), 2);
    EXPECT_EQ(host->detail()->title(), "Gift cards");
}

TEST_F(ArticleDetailTest, Screenshots)
{
    seed();
    openSection();
    ASSERT_NE(openArticle(1), nullptr);
    EXPECT_EQ(test::saveScreenshots(*window, "knowledge-article").size(), 2);
    // Comparing with an empty list, instead of checking its size, makes a failure print the
    // findings themselves.
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());
}

} // namespace article_detail_test
} // namespace tolvane
