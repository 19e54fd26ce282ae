#include "app/knowledge/article_editor.h"

#include "app/design/label.h"
#include "app/design/popover.h"
#include "app/design/text_size_root.h"
#include "app/markdown/formatting_help.h"
#include "app/markdown/markdown_article.h"
#include "tests/app/knowledge/knowledge_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/print_qt.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtGui/QAccessible>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStackedWidget>

namespace tolvane {
namespace article_editor_test {

using test::FakeService;
using test::waitUntil;
using Reply = FakeService::Reply;

class ArticleEditorTest : public test::KnowledgeFixture {
protected:
    ArticleEditor *open(
        std::optional<KbArticle> article = std::nullopt, std::function<void()> onSaved = {})
    {
        auto *editor = new ArticleEditor(*store, std::move(article), std::move(onSaved), &parent);
        editor->show();
        sheet = editor;
        return editor;
    }
    QAbstractButton *snippet(int index)
    {
        return sheet->findChild<QAbstractButton *>(QStringLiteral("snippet-%1").arg(index));
    }
    QWidget *visibleDivider() const
    {
        for (QWidget *child : sheet->findChildren<QWidget *>()) {
            if (child->width() == 9 && child->height() == 18 && child->isVisibleTo(sheet))
                return child;
        }
        return nullptr;
    }

    QWidget parent;
    QPointer<ArticleEditor> sheet;
};

TEST_F(ArticleEditorTest, SnippetsAppendAtTheEndInWriteModeOnly)
{
    ArticleEditor *editor = open();
    EXPECT_TRUE(editor->isNew());
    EXPECT_FALSE(editor->isPreviewing());
    EXPECT_EQ(editor->categoryPicker()->currentText(), "None");

    QTest::mouseClick(snippet(2), Qt::LeftButton);
    QTest::mouseClick(snippet(2), Qt::LeftButton);
    EXPECT_EQ(editor->body(), "*italic text* *italic text*");
    EXPECT_EQ(editor->bodyEditor()->toPlainText(), editor->body());
    // Never at the cursor: the cursor at the start changes nothing.
    editor->bodyEditor()->moveCursor(QTextCursor::Start);
    QTest::mouseClick(snippet(0), Qt::LeftButton);
    EXPECT_EQ(editor->body(), "*italic text* *italic text*\n## Heading\n");
    EXPECT_EQ(snippet(1)->toolTip(), "Bold");
    EXPECT_EQ(snippet(1)->accessibleName(), "Bold");

    // Preview: the snippet buttons and both dividers go; the picker and the help stay.
    QTest::mouseClick(editor->findChild<QAbstractButton *>("modePreview"), Qt::LeftButton);
    EXPECT_TRUE(editor->isPreviewing());
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(snippet(i)->isVisibleTo(editor));
    EXPECT_EQ(visibleDivider(), nullptr);
    EXPECT_TRUE(editor->findChild<QWidget *>("formattingHelpButton")->isVisibleTo(editor));
    auto *preview = editor->findChild<MarkdownArticle *>("articlePreview");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->source(), editor->body());

    QTest::mouseClick(editor->findChild<QAbstractButton *>("modeWrite"), Qt::LeftButton);
    EXPECT_TRUE(snippet(0)->isVisibleTo(editor));
    EXPECT_NE(visibleDivider(), nullptr);
}

// A snippet's words are selected once it is appended: what is typed next goes between its marks.
TEST_F(ArticleEditorTest, TypingAfterASnippetReplacesItsWords)
{
    const struct {
        int index;
        const char *body;
    } cases[] = {
        {0, "Intro\n## Mine\n"},
        {1, "Intro **Mine**"},
        {2, "Intro *Mine*"},
        {3, "Intro\n- Mine\n- Second point\n"},
        {4, "Intro\n1. Mine\n2. Second step\n"},
        {5, "Intro [Mine](https://)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        ArticleEditor *editor = open();
        QApplication::setActiveWindow(editor);
        editor->setBody(QStringLiteral("Intro"));
        QTest::mouseClick(snippet(c.index), Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), editor->bodyEditor());
        QTest::keyClicks(editor->bodyEditor(), QStringLiteral("Mine"));
        EXPECT_EQ(editor->body(), QString::fromLatin1(c.body));
        editor->reject();
    }
}

TEST_F(ArticleEditorTest, PreviewOfNothingAndOfBlanks)
{
    ArticleEditor *editor = open();
    editor->setPreviewing(true);
    test::runQueued();
    EXPECT_EQ(
        editor->findChild<MarkdownArticle *>("articlePreview")->source(), "Nothing written yet.");
    editor->setPreviewing(false);
    editor->setBody("   ");
    editor->setPreviewing(true);
    test::runQueued();
    EXPECT_EQ(editor->findChild<MarkdownArticle *>("articlePreview")->source(), "   ");
}

TEST_F(ArticleEditorTest, HelpPopoverToggles)
{
    ArticleEditor *editor = open();
    auto *help = editor->findChild<QAbstractButton *>("formattingHelpButton");
    EXPECT_EQ(help->toolTip(), "How to format an article");
    EXPECT_EQ(help->accessibleName(), "Formatting help");
    QTest::mouseClick(help, Qt::LeftButton);
    ASSERT_TRUE(editor->isHelpShown());
    ASSERT_NE(editor->helpPopover(), nullptr);
    EXPECT_TRUE(editor->helpPopover()->isVisible());
    editor->helpPopover()->close();
    EXPECT_FALSE(editor->isHelpShown());
    editor->toggleHelp();
    EXPECT_TRUE(editor->isHelpShown());
    editor->toggleHelp();
    EXPECT_FALSE(editor->isHelpShown());
}

TEST_F(ArticleEditorTest, AFailedSaveKeepsEverythingAndShowsTheStoresText)
{
    addCategory(4, "Billing");
    test::await(store->load());
    ArticleEditor *editor = open();
    EXPECT_FALSE(editor->findChild<QWidget *>("editorError")->isVisibleTo(editor));
    editor->setTitleText("Title");
    editor->setBody("Body");
    service.enqueueForWrite("/api/v1/app/kb/articles", Reply::error(422, "invalid", "Too short"));
    editor->save();
    EXPECT_TRUE(editor->isBusy());
    EXPECT_EQ(editor->saveButton()->text(), QString::fromUtf8("Saving\u2026"));
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !editor->isBusy(); }));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->titleField()->text(), "Title");
    EXPECT_EQ(editor->saveButton()->text(), "Save article");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_TRUE(editor->findChild<QWidget *>("editorError")->isVisibleTo(editor));
    EXPECT_EQ(editor->findChild<QLabel *>("editorErrorText")->text(), "Too short");

    // The category menu lists "None" first, then the store's categories.
    EXPECT_EQ(editor->categoryPicker()->count(), 2);
    EXPECT_EQ(editor->categoryPicker()->itemText(1), "Billing");
}

// Save offered again after a new article left in doubt, the read after it failing too: the rest
// of a double click (at 80 and 150 ms) and Ctrl+S pressed twice, before the words beside Save were
// in view half a second, save nothing more.
TEST_F(ArticleEditorTest, SaveOfferedAgainTakesNoPressBeforeItsWordsWereSeen)
{
    test::KeyboardClock clock;
    const QString path = QStringLiteral("/api/v1/app/kb/articles");
    test::await(store->load());
    ArticleEditor *editor = open();
    editor->setTitleText("Unseen");
    editor->setBody("Made unseen.");
    service.loseAnswer("POST", path, 502);
    service.route("GET", path, Reply::error(500, "boom", "Server trouble"));
    const int posts = service.count("POST", path);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    auto *words = editor->findChild<QWidget *>("editorError");
    ASSERT_TRUE(waitUntil([&] { return words->isVisibleTo(editor) && !editor->isBusy(); }));
    ASSERT_EQ(service.count("POST", path), posts + 1);
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    // A press taken would read the list first and, the read failing, send nothing: so nothing at
    // all may be asked of the service.
    const int reads = service.count("GET", path);
    clock.pressAgainAtOnce(editor->saveButton(), editor);
    ASSERT_TRUE(waitUntil([&] { return !editor->isBusy(); }));
    EXPECT_EQ(service.count("POST", path), posts + 1);
    EXPECT_EQ(service.count("GET", path), reads);
}

// A new article's save answered 502 after it was made: the words of its unknown outcome are said
// once, whether the read after it fails (the words stand, what the failed read said in between
// shown to no one) or finds the article (it is saved).
TEST_F(ArticleEditorTest, TheWordsOfAnUnknownOutcomeAreSaidOnce)
{
    const QString path = QStringLiteral("/api/v1/app/kb/articles");
    const QString doubt = QStringLiteral(
        "The article may have been created. Check the articles listed before creating it again.");
    // The read that finds it first: the refusal, routed, stays for the rest of the test.
    for (const bool readRefused : {false, true}) {
        SCOPED_TRACE(readRefused ? "the read refused" : "the read finds it");
        test::await(store->load());
        ArticleEditor *editor = open();
        editor->setTitleText(readRefused ? "Unseen" : "Found");
        editor->setBody("Made unseen.");
        service.loseAnswer("POST", path, 502);
        if (readRefused)
            service.route("GET", path, Reply::error(500, "boom", "Server trouble"));
        test::AccessibleEventLog heard;
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isBusy(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(heard.spoken().count(doubt), 1) << heard.spoken().join(" | ").toStdString();
        if (readRefused) {
            EXPECT_EQ(editor->findChild<QLabel *>("editorErrorText")->text(), doubt);
            EXPECT_EQ(heard.spoken(), QStringList{doubt});
        } else {
            EXPECT_TRUE(sheet.isNull() || !sheet->isVisible()); // saved: the sheet closed
        }
    }
}

// A second editor opened while a creation is still in doubt shows none of that doubt's words; its
// own save, answered the same way, ends in the same words, which are its attempt's and are said
// again, not taken for those already heard.
TEST_F(ArticleEditorTest, AnotherAttemptsSameWordsAreSaidAgain)
{
    const QString path = QStringLiteral("/api/v1/app/kb/articles");
    const QString doubt = QStringLiteral(
        "The article may have been created. Check the articles listed before creating it again.");
    test::await(store->load());
    service.route("GET", path, Reply::error(500, "boom", "Server trouble"));
    test::AccessibleEventLog heard;
    for (const char *title : {"First", "Second"}) {
        SCOPED_TRACE(title);
        ArticleEditor *editor = open();
        test::runQueued();
        editor->setTitleText(QString::fromLatin1(title));
        editor->setBody("Made unseen.");
        service.loseAnswer("POST", path, 502);
        const qsizetype before = heard.spoken().count(doubt);
        const int posts = service.count("POST", path);
        editor->save();
        ASSERT_TRUE(waitUntil([&] { return !editor->isBusy(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(service.count("POST", path), posts + 1);
        EXPECT_EQ(editor->findChild<QLabel *>("editorErrorText")->text(), doubt);
        EXPECT_EQ(heard.spoken().count(doubt), before + 1)
            << heard.spoken().join(" | ").toStdString();
        editor->reject();
        test::runQueued();
    }
}

// A new article's editor, opened after an earlier, different article's creation was left in
// doubt (its sheet closed on those words): shows none of them and says none of them. They were
// that attempt's; this one has made none yet.
TEST_F(ArticleEditorTest, ANewEditorShowsNoneOfAnEarlierAttemptsWords)
{
    const QString path = QStringLiteral("/api/v1/app/kb/articles");
    const QString doubt = QStringLiteral(
        "The article may have been created. Check the articles listed before creating it again.");
    test::await(store->load());
    service.route("GET", path, Reply::error(500, "boom", "Server trouble"));
    ArticleEditor *first = open();
    first->setTitleText("Returns");
    first->setBody("Made unseen.");
    service.loseAnswer("POST", path, 502);
    first->save();
    ASSERT_TRUE(waitUntil([&] { return !first->isBusy(); }));
    ASSERT_EQ(first->findChild<QLabel *>("editorErrorText")->text(), doubt);
    first->reject();
    test::runQueued();

    test::AccessibleEventLog heard;
    ArticleEditor *second = open();
    test::runQueued();
    QCoreApplication::processEvents();
    EXPECT_FALSE(second->findChild<QWidget *>("editorError")->isVisibleTo(second));
    EXPECT_EQ(second->findChild<QLabel *>("editorErrorText")->text(), QString());
    EXPECT_EQ(heard.spoken().count(doubt), 0) << heard.spoken().join(" | ").toStdString();
}

// Ctrl+S held down for over two seconds on a new article whose write is answered 502 after it
// was made, the reads failing: the first press writes, and none of the keyboard's repeats does
// anything more, however long after the words beside Save came into view they arrive. Also with a
// screen reader listening, whose bridge lets the shortcut hear each repeat before the release
// that came with it.
class ArticleHeldKeyTest : public ArticleEditorTest,
                           public ::testing::WithParamInterface<test::KeyboardClock::Through> { };

TEST_P(ArticleHeldKeyTest, CtrlSHeldDownWritesOnce)
{
    test::KeyboardClock clock;
    const QString path = QStringLiteral("/api/v1/app/kb/articles");
    test::await(store->load());
    ArticleEditor *editor = open();
    editor->setTitleText("Held");
    editor->setBody("Saved with the key held down.");
    service.loseAnswer("POST", path, 502);
    service.route("GET", path, Reply::error(500, "boom", "Server trouble"));
    const int posts = service.count("POST", path);
    clock.look();
    clock.hold(
        editor, Qt::Key_S, Qt::ControlModifier, 2400,
        [&] { ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isBusy(); })); }, GetParam());
    EXPECT_EQ(service.count("POST", path), posts + 1);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(editor->findChild<QWidget *>("editorError")->isVisibleTo(editor));
}

INSTANTIATE_TEST_SUITE_P(Keys, ArticleHeldKeyTest,
    ::testing::Values(test::KeyboardClock::Through::keyboard, test::KeyboardClock::Through::reader),
    [](const auto &keys) {
        return keys.param == test::KeyboardClock::Through::reader ? "readerListening" : "keyboard";
    });

TEST_F(ArticleEditorTest, CancelDuringASaveStillRunsTheCompletionOnce)
{
    addArticle(5, "Old", "draft", std::nullopt, "Old body");
    int completions = 0;
    KbArticle article;
    article.id = 5;
    article.title = "Old";
    article.body = "Old body";
    ArticleEditor *editor = open(article, [&completions] { ++completions; });
    EXPECT_EQ(editor->titleField()->text(), "Old");
    service.enqueueFor("/api/v1/app/kb/articles/5", Reply::data(R"({"ok":true})").after(200));
    editor->setTitleText("New");
    editor->save();
    QTest::mouseClick(editor->findChild<QAbstractButton *>("cancelEditor"), Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    ASSERT_FALSE(sheet.isNull()); // kept until its save ends
    ASSERT_TRUE(deleted(sheet));
    EXPECT_EQ(completions, 1);
}

TEST_F(ArticleEditorTest, TheSheetClosesWithItsStore)
{
    open();
    store.reset();
    ASSERT_TRUE(deleted(sheet));
}

// A text-size change sets the sheet's widgets at the new size where they stand, with everything
// typed.
TEST_F(ArticleEditorTest, ATextSizeChangeKeepsWhatWasTyped)
{
    addCategory(4, "Billing");
    test::await(store->load());
    QMainWindow window;
    window.show();
    auto *editor = new ArticleEditor(*store, std::nullopt, {}, &window);
    sheet = editor;
    editor->show();
    editor->setTitleText("Typed title");
    QTest::keyClicks(editor->bodyEditor(), "Typed body");
    editor->setCategoryId(4);
    const QPointer<QLineEdit> before = editor->titleField();
    const int sizeBefore = editor->titleField()->font().pixelSize();

    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::huge));
    ASSERT_TRUE(waitUntil([&] { return editor->titleField()->font().pixelSize() > sizeBefore; }));
    EXPECT_EQ(editor->titleField(), before.data());
    EXPECT_EQ(editor->titleField()->text(), "Typed title");
    EXPECT_EQ(editor->bodyEditor()->toPlainText(), "Typed body");
    EXPECT_EQ(editor->categoryPicker()->currentText(), "Billing");
    EXPECT_TRUE(editor->isVisible());
    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::large));
    test::runQueued();
}

// Nothing in the sheet is cut at any text size, light or dark.
TEST_F(ArticleEditorTest, FitsAtEveryTextSize)
{
    addCategory(4, "Billing");
    test::await(store->load());
    for (const TextSize::Case value : TextSize::allCases) {
        TextSize::defaults().setText(
            QLatin1String(TextSize::defaultsKey), TextSize(value).rawValue());
        ArticleEditor *editor = open();
        editor->setTitleText("Returning an item");
        editor->setBody("Answer first.");
        editor->resize(editor->minimumSizeHint().expandedTo(editor->minimumSize()));
        test::runQueued();
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            TLAppearance::setSystemScheme(scheme);
            EXPECT_TRUE(test::fitsWithoutCuts(*editor, TextSize(value).rawValue()));
        }
        TLAppearance::setSystemScheme(Scheme::light);
        editor->reject();
        ASSERT_TRUE(deleted(sheet));
    }
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

// The footer's hint stays one line at every text size, in the smallest sheet: where the footer is
// narrower than the hint it ends in "…", and a screen reader still hears all of it. Cancel and
// the save button are never cut, and the footer is as tall as one line of it.
TEST_F(ArticleEditorTest, TheFooterHintIsOneLineAtEveryTextSize)
{
    const QString whole
        = QStringLiteral("Answer first, then the steps. Markdown formatting is supported.");
    for (const TextSize::Case value : TextSize::allCases) {
        const QString size = TextSize(value).rawValue();
        SCOPED_TRACE(size.toStdString());
        TextSize::defaults().setText(QLatin1String(TextSize::defaultsKey), size);
        ArticleEditor *editor = open();
        editor->resize(editor->minimumSizeHint().expandedTo(editor->minimumSize()));
        test::runQueued();
        EXPECT_EQ(editor->width(), 760);
        auto *hint = editor->findChild<TLLabel *>("editorHint");
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->isVisible());
        // It asks for one line, at its width too.
        const int line = hint->fontMetrics().lineSpacing();
        EXPECT_LT(hint->sizeHint().height(), 2 * line);
        if (hint->hasHeightForWidth()) {
            EXPECT_LT(hint->heightForWidth(hint->width()), 2 * line);
        }
        const QString shown = hint->shownText();
        EXPECT_FALSE(shown.contains(u'\n'));
        EXPECT_TRUE(shown == whole || (shown.endsWith(u'\u2026') && shown.size() > 1))
            << shown.toStdString();
        if (value == TextSize::Case::huge) {
            EXPECT_NE(shown, whole);
        }
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(hint);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Name), whole);
        // The sheet's least height is that of a one-line footer.
        auto *footer = editor->findChild<QWidget *>("editorFooter");
        EXPECT_EQ(footer->height(), footer->sizeHint().height());
        EXPECT_EQ(editor->minimumHeight(), 620);
        for (const char *button : {"cancelEditor", "saveArticle"}) {
            auto *shownButton = editor->findChild<QWidget *>(QLatin1String(button));
            EXPECT_GE(shownButton->width(), shownButton->sizeHint().width()) << button;
        }
        EXPECT_TRUE(test::fitsWithoutCuts(*footer, size));
        if (value == TextSize::Case::huge)
            test::saveScreenshots(*editor, QStringLiteral("knowledge-editor-huge-minimum"));
        editor->reject();
        ASSERT_TRUE(deleted(sheet));
    }
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

// The formatting help is 340 wide at every text size: where a meaning does not fit its line it
// wraps onto further lines, each word whole, and a syntax too long for its column takes a second
// line rather than crowd the meanings out.
TEST_F(ArticleEditorTest, TheFormattingHelpFitsAtEveryTextSize)
{
    for (const TextSize::Case value : TextSize::allCases) {
        const QString size = TextSize(value).rawValue();
        SCOPED_TRACE(size.toStdString());
        TextSize::defaults().setText(QLatin1String(TextSize::defaultsKey), size);
        ArticleEditor *editor = open();
        editor->resize(820, 700);
        editor->toggleHelp();
        ASSERT_NE(editor->helpPopover(), nullptr);
        test::runQueued();
        auto *help = editor->helpPopover()->findChild<FormattingHelp *>();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->width(), 340);
        const QRect card = help->rect();
        int wrapped = 0;
        for (QLabel *meaning : help->findChildren<QLabel *>("formattingMeaning")) {
            SCOPED_TRACE(meaning->text().toStdString());
            const QRect placed(meaning->mapTo(help, QPoint(0, 0)), meaning->size());
            EXPECT_TRUE(card.contains(placed));
            EXPECT_GE(meaning->height(), meaning->heightForWidth(meaning->width()));
            // Each word on a line of its own at most: none is cut inside a word.
            const QFontMetrics metrics(meaning->font());
            for (const QString &word : meaning->text().split(u' '))
                EXPECT_LE(metrics.horizontalAdvance(word), meaning->width()) << word.toStdString();
            if (meaning->height() >= 2 * metrics.lineSpacing())
                ++wrapped;
        }
        if (value == TextSize::Case::huge) {
            EXPECT_GT(wrapped, 0); // the larger text wraps rather than widens the card
        }
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            TLAppearance::setSystemScheme(scheme);
            EXPECT_TRUE(test::fitsWithoutCuts(*editor->helpPopover(), size));
        }
        TLAppearance::setSystemScheme(Scheme::light);
        if (value == TextSize::Case::huge)
            test::saveScreenshots(
                *editor->helpPopover(), QStringLiteral("knowledge-formatting-help-huge"));
        editor->reject();
        ASSERT_TRUE(deleted(sheet));
    }
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

// Left open across Bigger Text then Smaller Text, the formatting help hangs under its button at
// each size, the sheet keeps its ideal size, and at the size it started from the popover stands
// where it stood. Where the sheet's own size changes with the text size, the popover follows its
// button.
TEST_F(ArticleEditorTest, AnOpenFormattingHelpStaysUnderItsButtonAcrossTextSizes)
{
    TextSize::defaults().setText(
        QLatin1String(TextSize::defaultsKey), TextSize(TextSize::Case::large).rawValue());
    QMainWindow window;
    window.resize(1180, 760);
    window.show();
    auto *editor = new ArticleEditor(*store, std::nullopt, {}, &window);
    sheet = editor;
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    EXPECT_EQ(editor->size(), QSize(820, 700));
    auto *button = editor->findChild<QWidget *>("formattingHelpButton");
    const auto buttonBottom
        = [&] { return button->mapToGlobal(QPoint(button->width() / 2, button->height())); };
    // The button over the middle of the screen and near its top, so the popover is nowhere held
    // in by its edges.
    const QRect screen = editor->screen()->availableGeometry();
    editor->move(editor->pos()
        + QPoint(screen.center().x() - buttonBottom().x(), screen.top() + 8 - buttonBottom().y()));
    editor->toggleHelp();
    TLPopover *popover = editor->helpPopover();
    ASSERT_NE(popover, nullptr);
    test::runQueued();
    // Where the popover hangs from its button: its centre under the button's, its top a little
    // below the button's bottom edge.
    const auto hanging = [&] {
        const QRect shown = popover->geometry();
        return QPoint(shown.left() + shown.width() / 2, shown.top()) - buttonBottom();
    };
    const QPoint before = hanging();
    const QRect placed = popover->geometry();
    EXPECT_LE(std::abs(before.x()), 1);
    EXPECT_GT(before.y(), 0);

    int settled = 0;
    QObject::connect(
        &TLTextSizeRoot::instance(), &TLTextSizeRoot::settled, popover, [&] { ++settled; });
    TLTextSizeRoot::makeBigger();
    ASSERT_TRUE(waitUntil([&] { return settled == 1; }));
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->findChild<FormattingHelp *>()->width(), 340);
    EXPECT_EQ(popover->width(), placed.width());
    EXPECT_GT(popover->height(), placed.height());
    EXPECT_LE(std::abs(hanging().x()), 1);
    EXPECT_EQ(hanging().y(), before.y());
    TLTextSizeRoot::makeSmaller();
    ASSERT_TRUE(waitUntil([&] { return settled == 2; }));
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(editor->size(), QSize(820, 700));
    EXPECT_EQ(hanging(), before);
    EXPECT_EQ(popover->geometry(), placed);

    // A sheet made wider by hand takes its size again at a new text size, which moves the button:
    // the popover follows it there.
    editor->resize(1000, 700);
    test::runQueued();
    editor->move(editor->pos()
        + QPoint(editor->screen()->availableGeometry().center().x() + 90 - buttonBottom().x(), 0));
    popover->popUp();
    const QPoint wideButton = buttonBottom();
    TLTextSizeRoot::makeBigger();
    ASSERT_TRUE(waitUntil([&] { return settled == 3; }));
    EXPECT_EQ(editor->size(), QSize(820, 700));
    ASSERT_NE(buttonBottom(), wideButton);
    EXPECT_LE(std::abs(hanging().x()), 1);
    EXPECT_EQ(hanging().y(), before.y());
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
    editor->reject();
    ASSERT_TRUE(deleted(sheet));
    test::runQueued();
}

TEST_F(ArticleEditorTest, Screenshots)
{
    addCategory(4, "Billing");
    test::await(store->load());
    KbArticle article;
    article.id = 5;
    article.title = "Returning an item";
    article.body
        = "Answer first: **send it back within 30 days**.\n\n## Steps\n\n1. Pack the item\n"
          "2. Print the label from your order page\n\n> Keep the receipt until the "
          "refund arrives.";
    article.categoryId = 4;
    ArticleEditor *editor = open(article);
    editor->resize(820, 700);
    test::runQueued();
    EXPECT_EQ(test::saveScreenshots(*editor, "knowledge-editor-write").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(editor), QStringList());
    editor->setPreviewing(true);
    test::runQueued();
    EXPECT_EQ(test::saveScreenshots(*editor, "knowledge-editor-preview").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(editor), QStringList());
    editor->setPreviewing(false);
    editor->toggleHelp();
    ASSERT_NE(editor->helpPopover(), nullptr);
    test::runQueued();
    EXPECT_EQ(test::saveScreenshots(*editor->helpPopover(), "knowledge-formatting-help").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(editor->helpPopover()), QStringList());
    // Every meaning is whole, its last line and its descenders included.
    EXPECT_TRUE(test::fitsWithoutCuts(*editor->helpPopover(), QStringLiteral("formatting help")));
}

// A save refused with words of nothing (the failure object's message empty or blank) shows and
// says words all the same, once: an empty line beside Save, said as an empty alert, tells no one
// anything. A 502's is a gateway's, whose outcome is unknown.
TEST_F(ArticleEditorTest, ASaveRefusedWithoutWordsIsStillWorded)
{
    const QString path = QStringLiteral("/api/v1/app/kb/articles/7");
    struct Case {
        const char *what;
        Reply reply;
        QString words;
    };
    const Case cases[] = {
        {"a 502 worded with nothing", Reply::error(502, "bad_gateway", ""),
            QStringLiteral("No answer from the service: the changes may have been saved. Check the "
                           "article before saving again.")},
        {"a 422 worded with blanks", Reply::error(422, "invalid", "  "),
            QStringLiteral("request failed (422)")},
    };
    addArticle(7, "Returns", QStringLiteral("published"), std::nullopt);
    parent.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::await(store->load());
        KbArticle article;
        article.id = 7;
        article.title = QStringLiteral("Returns");
        article.body = QStringLiteral("Body");
        ArticleEditor *editor = open(article);
        test::runQueued();
        editor->setTitleText(QStringLiteral("Returns and refunds"));
        service.enqueueForWrite(path, c.reply);
        test::AccessibleEventLog heard;
        editor->save();
        ASSERT_TRUE(waitUntil([&] { return !editor->isBusy(); }));
        test::runQueued();
        auto *line = editor->findChild<QWidget *>(QStringLiteral("editorError"));
        ASSERT_TRUE(line->isVisibleTo(editor));
        EXPECT_EQ(editor->findChild<QLabel *>(QStringLiteral("editorErrorText"))->text(), c.words);
        EXPECT_EQ(heard.spoken(), QStringList{c.words});
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(line);
        EXPECT_EQ(iface->text(QAccessible::Name), c.words);
        editor->reject();
        test::runQueued();
    }
}

} // namespace article_editor_test
} // namespace tolvane
