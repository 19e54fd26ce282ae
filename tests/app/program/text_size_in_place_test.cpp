// A text-size change keeps everything on screen as it was: what was typed into every field and
// editor, the sheets and popovers that are open with their contents, the selection, the scroll
// positions and the keyboard focus. The program's own window against the development service,
// each kind of field and sheet typed into, the size changed both ways.

#include "app/board/survey_editor.h"
#include "app/board/survey_list.h"
#include "app/chrome/split_layout.h"
#include "app/design/appearance.h"
#include "app/design/font.h"
#include "app/design/form_field.h"
#include "app/design/keyboard.h"
#include "app/design/popover.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/knowledge/article_editor.h"
#include "app/knowledge/knowledge_view.h"
#include "app/program/program_screens.h"
#include "app/root/app_context.h"
#include "app/root/main_view.h"
#include "app/root/root_view.h"
#include "app/root/windows.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_workspace.h"
#include "app/shell/app_router.h"
#include "app/thread/composer.h"
#include "app/thread/draft_card.h"
#include "app/thread/thread_view.h"
#include "core/session/token_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/stores.h"
#include "tests/support/app_setup.h"
#include "tests/support/await.h"
#include "tests/support/fit_check.h"
#include "tests/support/layout_lines.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/dev-service/dev_service.h"

#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPointer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace tolvane {
namespace text_size_in_place_test {

constexpr int waitMs = 10'000;

// What a person sees of a window and its open sheets: every widget, the text, cursor and
// selection of every editable field, what shows at the top of every scrolled area, the focus and
// which windows show.
struct Seen {
    QList<QPointer<QWidget>> widgets;
    struct Field {
        QPointer<QWidget> field;
        QString text;
        int cursor = 0;
        int anchor = 0;
    };
    QList<Field> fields;
    // A scrolled area and what shows at its top: a widget, or a list's row.
    struct Scroll {
        QPointer<QAbstractScrollArea> area;
        QPointer<QWidget> top;
        QPersistentModelIndex row;
    };
    QList<Scroll> scrolls;
    QPointer<QWidget> focus;
    QList<QPointer<QWidget>> shownWindows;
};

Seen see(const QList<QWidget *> &roots)
{
    Seen seen;
    QList<QWidget *> all;
    for (QWidget *root : roots) {
        all << root;
        all << root->findChildren<QWidget *>();
    }
    for (QWidget *widget : std::as_const(all)) {
        seen.widgets << widget;
        if (widget->isWindow() && widget->isVisible())
            seen.shownWindows << widget;
        if (auto *line = qobject_cast<QLineEdit *>(widget); line && !line->isReadOnly()) {
            const int anchor = line->hasSelectedText()
                ? (line->cursorPosition() == line->selectionStart() ? line->selectionEnd()
                                                                    : line->selectionStart())
                : line->cursorPosition();
            seen.fields.append({line, line->text(), line->cursorPosition(), anchor});
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget);
                   plain && !plain->isReadOnly()) {
            seen.fields.append({plain, plain->toPlainText(), plain->textCursor().position(),
                plain->textCursor().anchor()});
        } else if (auto *rich = qobject_cast<QTextEdit *>(widget); rich && !rich->isReadOnly()) {
            seen.fields.append({rich, rich->toPlainText(), rich->textCursor().position(),
                rich->textCursor().anchor()});
        }
        auto *area = qobject_cast<QAbstractScrollArea *>(widget);
        if (area && area->isVisible() && area->verticalScrollBar()->value() > 0) {
            const QPoint top(area->viewport()->width() / 2, 1);
            if (auto *view = qobject_cast<QAbstractItemView *>(area))
                seen.scrolls.append({area, nullptr, view->indexAt(top)});
            else if (QWidget *shown = area->viewport()->childAt(top))
                seen.scrolls.append({area, shown, {}});
        }
    }
    seen.focus = QApplication::focusWidget();
    return seen;
}

// Everything in `before` is still there and as it was.
void expectKept(const Seen &before, const QString &what)
{
    const std::string at = what.toStdString();
    qsizetype gone = 0;
    for (const QPointer<QWidget> &widget : before.widgets)
        gone += widget.isNull() ? 1 : 0;
    EXPECT_EQ(gone, 0) << at << ": widgets made again";
    for (const Seen::Field &field : before.fields) {
        ASSERT_FALSE(field.field.isNull()) << at;
        const Seen now = see({field.field.data()});
        ASSERT_EQ(now.fields.size(), 1) << at;
        EXPECT_EQ(now.fields.first().text, field.text)
            << at << ", " << field.field->objectName().toStdString();
        EXPECT_EQ(now.fields.first().cursor, field.cursor) << at;
        EXPECT_EQ(now.fields.first().anchor, field.anchor) << at;
    }
    EXPECT_EQ(QApplication::focusWidget(), before.focus.data()) << at << ": focus";
    for (const QPointer<QWidget> &window : before.shownWindows) {
        ASSERT_FALSE(window.isNull()) << at;
        EXPECT_TRUE(window->isVisible()) << at << ", " << window->objectName().toStdString();
    }
}

// Every area scrolled in `before` is still scrolled, not back at its start; in `kept`, the one a
// person scrolled to read, what showed at its top still shows there. (Others may keep something
// of their own in view, as the sidebar keeps its current row.)
void expectScrollsKept(const Seen &before, const QAbstractScrollArea *kept, const QString &what)
{
    const std::string at = what.toStdString();
    for (const Seen::Scroll &scroll : before.scrolls) {
        ASSERT_FALSE(scroll.area.isNull()) << at;
        EXPECT_GT(scroll.area->verticalScrollBar()->value(), 0)
            << at << ", " << scroll.area->objectName().toStdString();
        if (scroll.area != kept || !scroll.top
            || !scroll.area->viewport()->isAncestorOf(scroll.top))
            continue;
        const QRect shown(
            scroll.top->mapTo(scroll.area->viewport(), QPoint(0, 0)), scroll.top->size());
        EXPECT_TRUE(shown.intersects(scroll.area->viewport()->rect()))
            << at << ", " << scroll.area->objectName().toStdString() << " shows "
            << scroll.top->objectName().toStdString() << " at " << shown.y();
    }
}

class TextSizeInPlaceTest : public ::testing::Test {
protected:
    TextSizeInPlaceTest() : service(dev::Options{}) { TLAppearance::setReduceMotion(true); }
    ~TextSizeInPlaceTest() override
    {
        TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::large));
        test::runQueued();
        window.reset();
        context.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TLAppearance::setSystemScheme(Scheme::light);
        TLAppearance::setReduceMotion(false);
    }

    // The program signed in, its window shown with the inbox loaded.
    struct Program {
        std::unique_ptr<AppContext> context;
        std::unique_ptr<MainWindow> window;
    };
    Program start()
    {
        Program program;
        program.context = std::make_unique<AppContext>(test::localAppSetup(network,
            service.baseURL(), std::make_shared<InMemoryTokenStore>(QStringLiteral("dev-token"))));
        program.context->suite().setBoolean(QStringLiteral("onboarding.welcomeSeen"), true);
        program.context->setScreens(programScreens());
        program.window = std::make_unique<MainWindow>(*program.context);
        program.window->resize(1180, 760);
        program.window->show();
        QApplication::setActiveWindow(program.window.get());
        test::await(program.context->restore());
        EXPECT_TRUE(test::waitUntil(
            [&] {
                return split(*program.window) && program.context->stores()
                    && ticketNamed(*program.context, parcel);
            },
            waitMs));
        return program;
    }

    void open()
    {
        Program program = start();
        context = std::move(program.context);
        window = std::move(program.window);
    }

    AppRouter &router() const { return context->router(); }
    static SplitLayout *split(const MainWindow &window)
    {
        RootView *root = window.root();
        return root && root->mainView() ? root->mainView()->findChild<SplitLayout *>() : nullptr;
    }

    static std::optional<qint64> ticketNamed(AppContext &context, const QString &subject)
    {
        for (const Ticket &ticket : context.stores()->inbox().tickets()) {
            if (ticket.subject == subject)
                return ticket.id;
        }
        return std::nullopt;
    }

    static TicketThreadView *openConversation(
        AppContext &context, MainWindow &window, const QString &subject)
    {
        context.router().setSection(Section::inbox);
        context.router().setTicketId(ticketNamed(context, subject));
        TicketThreadView *thread = nullptr;
        (void)test::waitUntil(
            [&] {
                thread = window.findChild<TicketThreadView *>();
                return thread && thread->isVisible() && thread->store() && thread->store()->thread()
                    && thread->findChild<Composer *>();
            },
            waitMs);
        return thread;
    }
    TicketThreadView *openConversation(const QString &subject)
    {
        return openConversation(*context, *window, subject);
    }

    template <typename T> T *shown(const QString &name, QWidget *within) const
    {
        for (T *widget : within->findChildren<T *>(name)) {
            if (widget->isVisible() && !widget->size().isEmpty())
                return widget;
        }
        return nullptr;
    }

    QDialog *dialog(const QString &name) const
    {
        QDialog *found = nullptr;
        (void)test::waitUntil(
            [&] {
                found = shown<QDialog>(name, window.get());
                return found != nullptr;
            },
            waitMs);
        return found;
    }

    // The size made bigger, smaller and back, as the View menu does: after each step everything
    // the window and `sheets` showed is there as it was, at the size of the step (`sample`'s
    // font tells).
    void changeBothWays(const QList<QWidget *> &sheets, QWidget *sample, const QString &what,
        const QAbstractScrollArea *scrolled = nullptr)
    {
        QList<QWidget *> roots{window.get()};
        roots << sheets;
        // What the screens asked the service for has come and shown (a list made again from a
        // reply is the reply's doing, not the text size's).
        ASSERT_TRUE(test::requestsSettled(network, waitMs));
        const Seen before = see(roots);
        const TextSize start = TextSize::current();
        const int startSize = sample->font().pixelSize();
        for (const TextSize size :
            {TextSize(TextSize::Case::huge), TextSize(TextSize::Case::standard), start}) {
            const Seen shown = see(roots);
            TLTextSizeRoot::setTextSize(size);
            test::runQueued();
            const QString step = what + QStringLiteral(", ") + size.rawValue();
            expectKept(before, step);
            expectScrollsKept(shown, scrolled, step);
            if (HasFatalFailure())
                return;
            const int now = sample->font().pixelSize();
            if (size == start) {
                EXPECT_EQ(now, startSize) << step.toStdString();
            } else if (size.value() == TextSize::Case::huge) {
                EXPECT_GT(now, startSize) << step.toStdString();
            } else {
                EXPECT_LT(now, startSize) << step.toStdString();
            }
            // An open sheet shows all of itself at the largest size (a popover's own fit is its
            // business, not the change's).
            if (size.value() == TextSize::Case::huge) {
                for (QWidget *sheet : sheets) {
                    if (qobject_cast<QDialog *>(sheet)) {
                        EXPECT_TRUE(test::fitsWithoutCuts(*sheet, step));
                    }
                }
            }
        }
    }

    const QString parcel = QStringLiteral("Where is my parcel?");
    const QString flavours = QStringLiteral("Can I change my subscription box flavours?");
    test::TempHome home;
    dev::DevService service;
    QNetworkAccessManager network;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<MainWindow> window;
};

// An unsent reply with part of it selected, the focus in it, the conversation scrolled.
TEST_F(TextSizeInPlaceTest, TheComposerKeepsTheUnsentReplyItsSelectionAndTheScroll)
{
    open();
    TicketThreadView *thread = openConversation(parcel);
    ASSERT_NE(thread, nullptr);
    ComposerField *field = thread->findChild<Composer *>()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Your parcel left the depot"));
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(field, QStringLiteral("this morning."));
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(5);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    test::runQueued();
    QScrollBar *bar = thread->timeline()->verticalScrollBar();
    if (bar->maximum() > 0)
        bar->setValue(bar->maximum() / 2);
    changeBothWays({}, field, QStringLiteral("composer"), thread->timeline());
    EXPECT_EQ(field->textCursor().selectedText(), QStringLiteral("parcel"));
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(TextSizeInPlaceTest, TheNewTicketSheetKeepsEveryField)
{
    open();
    router().setShowNewTicket(true);
    QDialog *sheet = dialog(QStringLiteral("newTicketSheet"));
    ASSERT_NE(sheet, nullptr);
    QApplication::setActiveWindow(sheet);
    QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("email")),
        QStringLiteral("sam.ortiz@example.com"));
    QTest::keyClicks(
        sheet->findChild<QLineEdit *>(QStringLiteral("name")), QStringLiteral("Sam Ortiz"));
    auto *subject = sheet->findChild<QLineEdit *>(QStringLiteral("subject"));
    QTest::keyClicks(subject, QStringLiteral("Your replacement infuser"));
    sheet->findChild<QPlainTextEdit *>(QStringLiteral("firstMessage"))
        ->setPlainText(QStringLiteral("Hi Sam, a new infuser is on its way."));
    subject->setFocus();
    subject->setSelection(5, 11);
    changeBothWays({sheet}, subject, QStringLiteral("new ticket"));
    EXPECT_EQ(subject->selectedText(), QStringLiteral("replacement"));
}

// The conversation's Reject sheet with its reason, and the approval stage's Edit sheet.
TEST_F(TextSizeInPlaceTest, TheRejectAndEditSheetsKeepWhatWasWritten)
{
    open();
    TicketThreadView *thread = openConversation(flavours);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(test::waitUntil(
        [&] { return shown<QAbstractButton>(QStringLiteral("rejectButton"), thread); }, waitMs));
    // The draft takes a press once it has been in front of the person a moment.
    ASSERT_TRUE(test::waitUntil(
        [&] { return TLKeyboard::takesDecision(thread->findChild<DraftCard *>()); }, waitMs));
    QTest::mouseClick(
        shown<QAbstractButton>(QStringLiteral("rejectButton"), thread), Qt::LeftButton);
    QDialog *rejecting = dialog(QStringLiteral("rejectSheet"));
    ASSERT_NE(rejecting, nullptr);
    QApplication::setActiveWindow(rejecting);
    auto *reason = rejecting->findChild<QPlainTextEdit *>(QStringLiteral("reasonField"));
    reason->setFocus();
    QTest::keyClicks(reason, QStringLiteral("We don't promise flavours."));
    changeBothWays({rejecting}, reason, QStringLiteral("reject sheet"));
    rejecting->reject();

    ASSERT_TRUE(test::waitUntil(
        [&] { return shown<QAbstractButton>(QStringLiteral("editButton"), thread); }, waitMs));
    QTest::mouseClick(shown<QAbstractButton>(QStringLiteral("editButton"), thread), Qt::LeftButton);
    QDialog *editing = dialog(QStringLiteral("editDraftSheet"));
    ASSERT_NE(editing, nullptr);
    QApplication::setActiveWindow(editing);
    auto *draft = editing->findChild<QPlainTextEdit *>(QStringLiteral("draftEditor"));
    draft->setFocus();
    draft->moveCursor(QTextCursor::End);
    QTest::keyClicks(draft, QStringLiteral(" Edited, not sent."));
    changeBothWays({editing}, draft, QStringLiteral("edit sheet"));
    editing->reject();
}

// The knowledge editor with a title, a body and its formatting help open beside it.
TEST_F(TextSizeInPlaceTest, TheKnowledgeEditorKeepsItsTextAndItsPopover)
{
    open();
    router().setSection(Section::knowledge);
    KnowledgeView *list = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] { return (list = window->findChild<KnowledgeView *>()) && list->isVisible(); },
        waitMs));
    list->createArticle();
    auto *editor = qobject_cast<ArticleEditor *>(list->editorSheet());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return editor->isVisible(); }));
    QApplication::setActiveWindow(editor);
    QTest::keyClicks(editor->titleField(), QStringLiteral("Returns, step by step"));
    QTest::keyClicks(editor->bodyEditor(), QStringLiteral("Answer first."));
    editor->toggleHelp();
    ASSERT_TRUE(test::waitUntil(
        [&] { return editor->helpPopover() && editor->helpPopover()->isVisible(); }));
    editor->bodyEditor()->setFocus();
    QList<QWidget *> sheets{editor, editor->helpPopover()};
    changeBothWays(sheets, editor->titleField(), QStringLiteral("knowledge editor"));
    EXPECT_TRUE(editor->isHelpShown());
}

// The account page with an unsaved name: still unsaved, still the typed name.
TEST_F(TextSizeInPlaceTest, ASettingsPageKeepsItsUnsavedEdits)
{
    open();
    router().setSection(Section::settings);
    router().setSettingsPage(SettingsPage::account);
    AccountContent *account = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] { return (account = window->findChild<AccountContent *>()) && account->isVisible(); },
        waitMs));
    QLineEdit *name = account->nameField()->lineEdit();
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Ava Typed"));
    ASSERT_TRUE(account->isDirty());
    changeBothWays({}, name, QStringLiteral("account page"));
    EXPECT_TRUE(account->isDirty());
    EXPECT_EQ(window->findChild<AccountContent *>(), account);
}

// A survey being written: its name, its question and an added question.
TEST_F(TextSizeInPlaceTest, ASurveyBeingEditedKeepsItsQuestions)
{
    open();
    router().setSection(Section::surveys);
    SurveyList *surveys = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            surveys = window->findChild<SurveyList *>();
            return surveys && surveys->isVisible() && !surveys->surveyRows().isEmpty();
        },
        waitMs));
    QTest::mouseClick(
        shown<QAbstractButton>(QStringLiteral("newSurveyButton"), surveys), Qt::LeftButton);
    auto *editor = qobject_cast<SurveyEditor *>(surveys->editorSheet());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return editor->isVisible(); }));
    QApplication::setActiveWindow(editor);
    QTest::keyClicks(editor->fields()->nameField()->edit(), QStringLiteral("Packaging"));
    QTest::keyClicks(editor->fields()->questionField()->edit(), QStringLiteral("How was the box?"));
    editor->fields()->addQuestion();
    QLineEdit *prompt = editor->fields()->promptFields().at(0)->edit();
    QTest::keyClicks(prompt, QStringLiteral("Anything broken?"));
    prompt->setFocus();
    changeBothWays({editor}, prompt, QStringLiteral("survey editor"));
    EXPECT_EQ(editor->fields()->promptFields().size(), 1);
}

// The window's layout really takes the new size: at the minimum window with the largest text,
// changed where everything stands, nothing is cut and nothing scrolls sideways, and every widget
// asks for the font and the sizes it asks for in a window made at that size.
TEST_F(TextSizeInPlaceTest, AChangedWindowMeasuresAsOneMadeAtItsSize)
{
    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::standard));
    test::runQueued();
    open();
    ASSERT_NE(openConversation(parcel), nullptr);
    for (const TextSize::Case value : {TextSize::Case::huge, TextSize::Case::standard}) {
        const TextSize size(value);
        TLTextSizeRoot::setTextSize(size);
        test::runQueued();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->resize(1, 1);
        test::runQueued();
        const QString what = QStringLiteral("changed to ") + size.rawValue();
        EXPECT_TRUE(test::fitsWithoutCuts(*window, what));
        test::saveScreenshots(*window, QStringLiteral("text-size-in-place-") + size.rawValue());

        // The same screen in a window made at this size.
        Program made = start();
        ASSERT_NE(openConversation(*made.context, *made.window, parcel), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        made.window->resize(1, 1);
        test::runQueued();
        test::saveScreenshots(*made.window, QStringLiteral("text-size-made-") + size.rawValue());
        EXPECT_EQ(made.window->size(), window->size()) << what.toStdString();
        const QStringList differences = test::layoutDifferences(*window, *made.window);
        EXPECT_TRUE(differences.isEmpty()) << what.toStdString() << ":\n"
                                           << differences.join(u'\n').toStdString();
        made.window.reset();
        made.context.reset();
        test::runQueued();
    }
}

} // namespace text_size_in_place_test
} // namespace tolvane
