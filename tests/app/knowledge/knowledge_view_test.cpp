#include "app/knowledge/knowledge_view.h"

#include "app/design/error_banner.h"
#include "app/design/pane_states.h"
#include "app/design/write_error.h"
#include "app/knowledge/article_editor.h"
#include "tests/app/knowledge/knowledge_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace tolvane {
namespace knowledge_view_test {

using test::FakeService;
using test::waitUntil;
using Reply = FakeService::Reply;

class KnowledgeViewTest : public test::KnowledgeFixture {
protected:
    std::unique_ptr<KnowledgeView> open()
    {
        auto view = std::make_unique<KnowledgeView>(*store, *session, router);
        view->resize(380, 640);
        view->show();
        return view;
    }
    bool loaded()
    {
        return waitUntil(
            [this] { return service.count("GET", articlesPath) > 0 && !store->isLoading(); });
    }
    void seed()
    {
        addCategory(1, "Billing");
        addCategory(2, "Orders");
        addCategory(3, "returns");
        addArticle(1, "Where is my order?", "published", 2, "b", "Orders ship within two days.");
        addArticle(2, "Refunds", std::nullopt, 1, "b", "");
        addArticle(3, "Gift cards", "draft", std::nullopt, "b",
            "A very long preview that goes on and on about gift cards, how to buy them, how to "
            "spend them, what happens when they expire and whom to ask when they do not work.");
        addArticle(4, "Damaged parcels", "published", 3);
    }
    ArticleRow *row(KnowledgeView &view, qint64 id)
    {
        return view.findChild<ArticleRow *>(QStringLiteral("articleRow-%1").arg(id));
    }
    const QString articlesPath = QStringLiteral("/api/v1/app/kb/articles");
};

TEST_F(KnowledgeViewTest, GroupsRowsAndSelection)
{
    seed();
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 4; }));
    EXPECT_EQ(view->groupNames(), (QStringList{"Billing", "Orders", "Uncategorised", "returns"}));
    EXPECT_EQ(view->emptyOverlay(), nullptr);

    // A pill unless published, heard with the title as it is seen with it; a preview only when
    // there is one, clamped to two lines.
    struct Case {
        qint64 id;
        bool pill;
        QString heard;
    };
    for (const Case &c : {Case{1, false, "Where is my order?"}, Case{2, true, "Refunds, Draft"},
             Case{3, true, "Gift cards, Draft"}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(row(*view, c.id)->hasDraftPill(), c.pill);
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(row(*view, c.id));
        ASSERT_NE(heard, nullptr);
        EXPECT_EQ(heard->text(QAccessible::Name), c.heard);
    }
    EXPECT_EQ(row(*view, 2)->previewText(), nullptr);
    ASSERT_NE(row(*view, 3)->previewText(), nullptr);
    EXPECT_EQ(row(*view, 3)->previewText()->linesAt(300).size(), 2);

    // Choosing a row opens it; the semibold title follows the router both ways.
    QTest::mouseClick(row(*view, 1), Qt::LeftButton);
    EXPECT_EQ(router.articleId(), 1);
    EXPECT_TRUE(row(*view, 1)->isSelected());
    EXPECT_EQ(row(*view, 1)->titleText()->font().weight(), QFont::DemiBold);
    router.setArticleId(4);
    EXPECT_FALSE(row(*view, 1)->isSelected());
    EXPECT_EQ(row(*view, 1)->titleText()->font().weight(), QFont::Normal);
    EXPECT_TRUE(row(*view, 4)->isSelected());

    // Keyboard: Down walks the rows in list order, Space and Return choose. Rows made while the
    // list is shown come on screen on the next turn of the event loop.
    ASSERT_TRUE(waitUntil([&] { return row(*view, 1)->isVisible(); }));
    row(*view, 2)->setFocus();
    QTest::keyClick(row(*view, 2), Qt::Key_Space);
    EXPECT_EQ(router.articleId(), 2);
    QTest::keyClick(row(*view, 2), Qt::Key_Down);
    ASSERT_EQ(view->focusWidget(), row(*view, 1));
    QTest::keyClick(row(*view, 1), Qt::Key_Return);
    EXPECT_EQ(router.articleId(), 1);
    QTest::keyClick(row(*view, 1), Qt::Key_Up);
    EXPECT_EQ(view->focusWidget(), row(*view, 2));
    router.setArticleId(2);

    // The search filters at once; a hidden selection stays in the router.
    auto *search = view->findChild<QLineEdit *>("knowledgeSearch");
    QTest::keyClicks(search, "ORDER");
    EXPECT_EQ(view->rows().size(), 1);
    EXPECT_EQ(view->groupNames(), QStringList{"Orders"});
    EXPECT_EQ(router.articleId(), 2);
    search->setText("two days");
    ASSERT_EQ(view->rows().size(), 1); // found by its preview
    EXPECT_EQ(view->rows().first()->articleId(), 1);
}

TEST_F(KnowledgeViewTest, EmptyOverlays)
{
    // While the first load runs there is neither a list nor an overlay.
    service.route("GET", articlesPath, Reply::data("[]").after(300));
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return store->isLoading(); }));
    EXPECT_EQ(view->emptyOverlay(), nullptr);
    ASSERT_TRUE(loaded());
    ASSERT_NE(view->emptyOverlay(), nullptr);
    EXPECT_EQ(view->emptyOverlay()->titleLine()->accessibleName(), "No articles yet");
    ASSERT_NE(view->emptyOverlay()->actionButton(), nullptr);
    EXPECT_TRUE(view->findChild<QWidget *>("knowledgeActions")->isVisibleTo(view.get()));

    // A search that matches nothing: no button, also for administrators. It is said as it
    // appears, not again for each letter typed while nothing matches.
    test::AccessibleEventLog said;
    view->findChild<QLineEdit *>("knowledgeSearch")->setText("x");
    EXPECT_EQ(view->emptyOverlay()->titleLine()->accessibleName(), "Nothing matches that");
    EXPECT_EQ(view->emptyOverlay()->messageText()->accessibleName(), "Try a different word.");
    EXPECT_EQ(view->emptyOverlay()->actionButton(), nullptr);
    view->findChild<QLineEdit *>("knowledgeSearch")->setText("xy");
    EXPECT_EQ(said.spoken(), QStringList{"Nothing matches that"});

    // The overlay's "New article" opens the editor sheet.
    view->findChild<QLineEdit *>("knowledgeSearch")->clear();
    QTest::mouseClick(view->emptyOverlay()->actionButton(), Qt::LeftButton);
    ASSERT_NE(view->editorSheet(), nullptr);
    EXPECT_TRUE(qobject_cast<ArticleEditor *>(view->editorSheet())->isNew());
    view->editorSheet()->reject();
}

// Lists that could not be read are no empty knowledge base: the failure and "Retry" stand in
// their place, also while a search is typed, and Retry reads them again.
TEST_F(KnowledgeViewTest, AFailedFirstLoadShowsItsFailureNotAnEmptyList)
{
    seed();
    service.enqueueFor(articlesPath, Reply::error(503, "down", "The articles are resting."));
    test::AccessibleEventLog said;
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return view->failureState() != nullptr; }));
    EXPECT_EQ(view->emptyOverlay(), nullptr);
    EXPECT_EQ(view->failureState()->titleLine()->accessibleName(), "Could not load the articles");
    EXPECT_EQ(view->failureState()->messageText()->accessibleName(), "The articles are resting.");
    EXPECT_TRUE(view->failureState()->isVisibleTo(view.get()));
    EXPECT_EQ(said.spoken(), QStringList{"The articles are resting."});
    view->findChild<QLineEdit *>("knowledgeSearch")->setText("x");
    EXPECT_EQ(view->emptyOverlay(), nullptr);
    ASSERT_NE(view->failureState(), nullptr);
    view->findChild<QLineEdit *>("knowledgeSearch")->clear();
    EXPECT_EQ(test::saveScreenshots(*view, "knowledge-failed").size(), 2);

    ASSERT_NE(view->failureState()->actionButton(), nullptr);
    EXPECT_EQ(view->failureState()->actionButton()->text(), "Retry");
    QTest::mouseClick(view->failureState()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 4; }));
    EXPECT_EQ(view->failureState(), nullptr);
    EXPECT_EQ(view->emptyOverlay(), nullptr);
    EXPECT_EQ(service.count("GET", articlesPath), 2);
}

TEST_F(KnowledgeViewTest, AnybodyButAnAdministratorSeesNoActions)
{
    signInAs("agent");
    auto view = open();
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(waitUntil([&] { return view->emptyOverlay() != nullptr; }));
    EXPECT_EQ(view->emptyOverlay()->titleLine()->accessibleName(), "No articles yet");
    EXPECT_EQ(view->emptyOverlay()->actionButton(), nullptr);
    EXPECT_FALSE(view->findChild<QWidget *>("knowledgeActions")->isVisibleTo(view.get()));
}

TEST_F(KnowledgeViewTest, NewCategoryKeepsACancelledNameAndSendsItAsTyped)
{
    auto view = open();
    ASSERT_TRUE(loaded());
    QTest::mouseClick(view->findChild<QAbstractButton *>("newCategoryButton"), Qt::LeftButton);
    ASSERT_NE(view->categoryDialog(), nullptr);
    QTest::keyClicks(view->categoryDialog()->findChild<QLineEdit *>("categoryName"), "  Shipping ");
    QTest::mouseClick(
        view->categoryDialog()->findChild<QPushButton *>("cancelCategory"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->categoryDialog() == nullptr; }));
    EXPECT_EQ(service.count("POST", "/api/v1/app/kb/categories"), 0);

    view->askCategory();
    auto *name = view->categoryDialog()->findChild<QLineEdit *>("categoryName");
    EXPECT_EQ(name->text(), "  Shipping ");
    QTest::mouseClick(
        view->categoryDialog()->findChild<QPushButton *>("addCategory"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->newCategory().isEmpty(); }));
    EXPECT_EQ(writes(), QStringList{R"(POST /api/v1/app/kb/categories {"name":"  Shipping "})"});
    ASSERT_TRUE(waitUntil([&] { return store->categories().size() == 1; }));
    // A category without articles gets no section.
    EXPECT_TRUE(view->groupNames().isEmpty());

    // An empty name is sent too; the service's refusal shows only as the store's error.
    service.enqueueForWrite(
        "/api/v1/app/kb/categories", Reply::error(422, "invalid", "Name missing"));
    view->askCategory();
    view->categoryDialog()->accept();
    ASSERT_TRUE(waitUntil([&] { return store->error() == APIError::server(422, "Name missing"); }));
    EXPECT_EQ(service.requests().last().body, R"({"name":""})");
}

// A category whose creation was left in doubt (applied, answered by a gateway, the read after it
// refused) is worded under the list's actions, though its sheet closed at Add; "New category" is
// offered again beside those words, taking a press only once they were seen, and opens the sheet
// with the name kept.
TEST_F(KnowledgeViewTest, ACategoryLeftInDoubtIsWordedAndOfferedAgain)
{
    test::KeyboardClock clock;
    const QString path = QStringLiteral("/api/v1/app/kb/categories");
    auto view = open();
    ASSERT_TRUE(loaded());
    auto *words = view->findChild<WriteError *>("categoryDoubt");
    ASSERT_NE(words, nullptr);
    EXPECT_FALSE(words->isVisibleTo(view.get()));
    auto *newCategory = view->findChild<QAbstractButton *>("newCategoryButton");
    QTest::mouseClick(newCategory, Qt::LeftButton);
    ASSERT_NE(view->categoryDialog(), nullptr);
    QTest::keyClicks(view->categoryDialog()->findChild<QLineEdit *>("categoryName"), "Shipping");
    service.loseAnswer("POST", path, 502);
    service.route("GET", path, Reply::error(500, "boom", "Server trouble"));
    QTest::mouseClick(
        view->categoryDialog()->findChild<QPushButton *>("addCategory"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return words->isVisibleTo(view.get()); }));
    EXPECT_EQ(words->label()->text(),
        "The category may have been created. Check the categories the article editor offers "
        "before adding it again.");
    EXPECT_EQ(view->newCategory(), "Shipping");
    ASSERT_TRUE(waitUntil([&] { return view->categoryDialog() == nullptr; }));
    EXPECT_FALSE(TLKeyboard::takesDecision(newCategory));
    QTest::mouseClick(newCategory, Qt::LeftButton);
    EXPECT_EQ(view->categoryDialog(), nullptr);
    clock.look();
    EXPECT_TRUE(TLKeyboard::takesDecision(newCategory));
    QTest::mouseClick(newCategory, Qt::LeftButton);
    ASSERT_NE(view->categoryDialog(), nullptr);
    EXPECT_EQ(view->categoryDialog()->findChild<QLineEdit *>("categoryName")->text(), "Shipping");
    EXPECT_EQ(service.count("POST", path), 1);
}

// A category's creation answered 502 after it was made: the words of its unknown outcome are said
// once. The read after it finding the category, they are taken away with a word that says it was
// added; the read refused, they stand, said no second time as the creation ends.
TEST_F(KnowledgeViewTest, ACategoryInDoubtIsHeardOnceAndItsEndSaid)
{
    const QString path = QStringLiteral("/api/v1/app/kb/categories");
    const QString doubt = QStringLiteral("The category may have been created. Check the categories "
                                         "the article editor offers before adding it again.");
    auto view = open();
    ASSERT_TRUE(loaded());
    auto *words = view->findChild<WriteError *>("categoryDoubt");
    ASSERT_NE(words, nullptr);
    // The read that finds it first: the refusal, routed, stays for the rest of the test.
    for (const bool readRefused : {false, true}) {
        SCOPED_TRACE(readRefused ? "the read refused" : "the read finds it");
        const QString name = readRefused ? QStringLiteral("Returns") : QStringLiteral("Shipping");
        view->askCategory();
        ASSERT_NE(view->categoryDialog(), nullptr);
        QTest::keyClicks(view->categoryDialog()->findChild<QLineEdit *>("categoryName"), name);
        service.loseAnswer("POST", path, 502);
        if (readRefused)
            service.route("GET", path, Reply::error(500, "boom", "Server trouble"));
        const int posts = service.count("POST", path);
        test::AccessibleEventLog heard;
        QTest::mouseClick(
            view->categoryDialog()->findChild<QPushButton *>("addCategory"), Qt::LeftButton);
        // The read after the write has been answered, and the creation has ended with it.
        ASSERT_TRUE(waitUntil([&] { return service.count("POST", path) > posts; }));
        const int reads = service.count("GET", path);
        ASSERT_TRUE(waitUntil([&] { return service.count("GET", path) > reads; }));
        ASSERT_TRUE(repliesRead());
        QCoreApplication::processEvents();
        EXPECT_EQ(heard.spoken().count(doubt), 1) << heard.spoken().join(" | ").toStdString();
        if (readRefused) {
            EXPECT_TRUE(words->isVisibleTo(view.get()));
            EXPECT_EQ(words->label()->text(), doubt);
        } else {
            EXPECT_FALSE(words->isVisibleTo(view.get()));
            EXPECT_EQ(heard.spoken(), (QStringList{doubt, "Added \u201CShipping\u201D"}));
        }
    }
    // A refresh later finds the category the refused read could not: its words go with a word.
    test::AccessibleEventLog heard;
    service.route("GET", path, Reply::data(compact(categories)));
    view->refresh();
    ASSERT_TRUE(waitUntil([&] { return !words->isVisibleTo(view.get()); }));
    EXPECT_EQ(heard.spoken(), QStringList{"Added \u201CReturns\u201D"});
}

TEST_F(KnowledgeViewTest, Screenshots)
{
    seed();
    router.setArticleId(1);
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 4; }));
    EXPECT_EQ(test::saveScreenshots(*view, "knowledge-list").size(), 2);
}

} // namespace knowledge_view_test
} // namespace tolvane
