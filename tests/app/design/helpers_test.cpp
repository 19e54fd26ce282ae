#include "app/design/copy_button.h"
#include "app/design/desktop_open.h"
#include "app/design/error_banner.h"
#include "app/design/field_well.h"
#include "app/design/font.h"
#include "app/design/link_row.h"
#include "app/design/popover.h"
#include "app/design/reveal_sheet.h"
#include "app/design/write_error.h"
#include "app/design/write_state.h"

#include "tests/support/accessibility_check.h"
#include "tests/support/client_fixture.h"
#include "tests/support/design_fixture.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/manual_clock.h"
#include "tests/support/print_qt.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextLayout>
#include <QtTest/QSpontaneKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace tolvane::test {

// Receives the addresses QDesktopServices would hand to the browser.
class HelpersOpenedLinks : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

namespace helpers_test {

QClipboard *helpersClipboard()
{
    return QGuiApplication::clipboard();
}

class CopyButtonTest : public DesignTest { };

TEST_F(CopyButtonTest, ReplacesTheClipboardWithPlainTextAndConfirmsForOneAndAHalfSeconds)
{
    auto *old = new QMimeData;
    old->setHtml(QStringLiteral("<b>old</b>"));
    old->setText(QStringLiteral("old"));
    old->setData(QStringLiteral("application/x-tolvane-test"), "old");
    helpersClipboard()->setMimeData(old);

    const QString text = QStringLiteral("tv_live_ä1\n  <b>kept</b> %1");
    test::ManualClock clock;
    CopyButton button(text, QStringLiteral("Copy"));
    button.setClock(clock);
    render(button, Scheme::light);
    QTest::mouseClick(&button, Qt::LeftButton);
    const QMimeData *now = helpersClipboard()->mimeData();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->formats(), QStringList{"text/plain"});
    EXPECT_EQ(now->text(), text);
    EXPECT_TRUE(button.isConfirming());
    EXPECT_EQ(button.text(), "Copied");

    // A second press a second later copies again, but the first press's timer ends the
    // confirmation 1.5 seconds after the first press, not after the second.
    clock.advance(1000);
    helpersClipboard()->clear();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(helpersClipboard()->text(), text);
    clock.advance(CopyButton::confirmationMs - 1000 - 1);
    EXPECT_TRUE(button.isConfirming());
    clock.advance(1);
    EXPECT_FALSE(button.isConfirming());
    EXPECT_EQ(button.text(), "Copy");
    clock.advance(CopyButton::confirmationMs); // the second press's timer changes nothing
    EXPECT_EQ(button.text(), "Copy");
}

TEST_F(CopyButtonTest, TimerOutlivingItsButtonTouchesNothing)
{
    test::ManualClock clock;
    auto *button = new CopyButton(QStringLiteral("x"), QStringLiteral("Copy"));
    button->setClock(clock);
    QTest::mouseClick(button, Qt::LeftButton);
    delete button;
    ASSERT_EQ(clock.pending(), 1);
    clock.advance(CopyButton::confirmationMs); // falls due with its button gone
    EXPECT_EQ(clock.pending(), 0);
}

class RevealSheetTest : public DesignTest { };

// Every text the sheet's widgets hold.
QStringList revealTexts(const QWidget &sheet)
{
    QStringList texts;
    for (const QLabel *label : sheet.findChildren<QLabel *>())
        texts.append(label->text());
    for (const QTextEdit *edit : sheet.findChildren<QTextEdit *>())
        texts.append(edit->toPlainText());
    for (const CopyButton *copy : sheet.findChildren<CopyButton *>())
        texts.append(copy->copyText());
    return texts;
}

// The secret shows once, so every way of closing its sheet (Done, Return on it, Escape, the
// window's close button) takes no press before it was in view long enough to read: the rest of the
// double press that made it leaves it open. Then it closes and forgets the secret.
TEST_F(RevealSheetTest, ShowsTheSecretOnceAndForgetsItWhenClosed)
{
    const QString secret = QStringLiteral("tv_live_9f8e \"<b>\" 7d6c5b4a");
    const struct {
        const char *how;
        std::function<void(RevealSheet &)> close;
    } closings[] = {
        {"Done", [](RevealSheet &s) { QTest::mouseClick(s.doneButton(), Qt::LeftButton); }},
        {"Return", [](RevealSheet &s) { QTest::keyClick(s.doneButton(), Qt::Key_Return); }},
        {"Escape", [](RevealSheet &s) { QTest::keyClick(&s, Qt::Key_Escape); }},
        {"the window's close button",
            [](RevealSheet &s) {
                // As the desktop sends it.
                QCloseEvent close;
                QSpontaneKeyEvent::setSpontaneous(&close);
                qApp->notify(&s, &close); // sendEvent would mark it as the program's
            }},
    };
    for (const auto &closing : closings) {
        SCOPED_TRACE(closing.how);
        KeyboardClock clock;
        RevealSheet sheet(QStringLiteral("New API key"), secret,
            QStringLiteral("Copy this key now. It is shown once."));
        render(sheet, Scheme::light);
        EXPECT_EQ(sheet.windowTitle(), "New API key");
        EXPECT_EQ(sheet.shownSecret(), secret); // verbatim: no quotes, no mask
        const auto *view = sheet.findChild<QTextEdit *>(QStringLiteral("revealSecret"));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isReadOnly());
        EXPECT_TRUE(view->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        EXPECT_GE(sheet.width(), 460);
        EXPECT_GE(sheet.height(), 240);

        helpersClipboard()->clear();
        QTest::mouseClick(sheet.copyButton(), Qt::LeftButton);
        EXPECT_EQ(helpersClipboard()->text(), secret);

        // Pressed at once and again 100 ms on: still open, the secret still shown.
        closing.close(sheet);
        clock.advance(100);
        closing.close(sheet);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.shownSecret(), secret);

        // Marked as a secret for clipboard managers, and gone from the clipboard with the sheet.
        ASSERT_NE(helpersClipboard()->mimeData(), nullptr);
        EXPECT_EQ(helpersClipboard()->mimeData()->data(CopyButton::secretHint), "secret");
        clock.look();
        closing.close(sheet);
        EXPECT_TRUE(helpersClipboard()->text().isEmpty());
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_TRUE(sheet.shownSecret().isEmpty());
        for (const QString &text : revealTexts(sheet))
            EXPECT_FALSE(text.contains(QStringLiteral("9f8e"))) << text.toStdString();
    }
}

// A copied secret leaves the clipboard after a minute, or when its sheet closes, but only while
// the clipboard still holds it: what the member copied since stays. A plain copy stays for good.
TEST_F(RevealSheetTest, ACopiedSecretLeavesTheClipboard)
{
    const QString secret = QStringLiteral("tv_live_0a1b2c");
    const struct {
        const char *name;
        bool secret;
        std::optional<QString> copiedSince; // what the member copies after the secret
        bool closeSheet;                    // else a minute passes
        QString left;                       // the clipboard afterwards
    } cases[] = {
        {"a minute passes", true, std::nullopt, false, QString()},
        {"the sheet closes", true, std::nullopt, true, QString()},
        {"copied over, a minute passes", true, QStringLiteral("mine"), false, "mine"},
        {"copied over, the sheet closes", true, QStringLiteral("mine"), true, "mine"},
        {"not a secret", false, std::nullopt, false, secret},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardClock clock;
        RevealSheet sheet(QStringLiteral("New API key"), secret, QStringLiteral("Once."));
        sheet.copyButton()->setClock(clock);
        sheet.copyButton()->setSecret(c.secret);
        render(sheet, Scheme::light);
        helpersClipboard()->clear();
        QTest::mouseClick(sheet.copyButton(), Qt::LeftButton);
        ASSERT_EQ(helpersClipboard()->text(), secret);
        EXPECT_EQ(helpersClipboard()->mimeData()->hasFormat(CopyButton::secretHint), c.secret);
        if (c.copiedSince)
            helpersClipboard()->setText(*c.copiedSince);
        clock.advance(CopyButton::secretClipboardMs - 1);
        EXPECT_EQ(helpersClipboard()->text(), c.copiedSince.value_or(secret));
        if (c.closeSheet)
            sheet.close();
        else
            clock.advance(1);
        EXPECT_EQ(helpersClipboard()->text(), c.left);
    }
}

// Every way a secret leaves the sheet (its button, Ctrl+C from its text box, whole or a part) puts
// plain text marked for clipboard managers on the clipboard, and every end of the sheet takes
// it off again: Done, a minute passing, and the page under the sheet going with the sheet still
// open (a sign-out, a workspace switch, a closing window). What the member copied since stays.
TEST_F(RevealSheetTest, EveryCopyOfTheSecretIsMarkedAndLeavesWithTheSheet)
{
    const QString secret = QStringLiteral("tv_live_5e6f7a8b");
    const struct {
        const char *name;
        std::function<void(RevealSheet &)> copy;
        QString copied;
    } copies[] = {
        {"the button", [](RevealSheet &s) { QTest::mouseClick(s.copyButton(), Qt::LeftButton); },
            secret},
        {"Ctrl+C of the whole",
            [](RevealSheet &s) {
                auto *view = s.findChild<QTextEdit *>(QStringLiteral("revealSecret"));
                view->selectAll();
                QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
            },
            secret},
        {"Ctrl+C of a part",
            [](RevealSheet &s) {
                auto *view = s.findChild<QTextEdit *>(QStringLiteral("revealSecret"));
                QTextCursor part(view->document());
                part.setPosition(8, QTextCursor::KeepAnchor);
                view->setTextCursor(part);
                QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
            },
            QStringLiteral("tv_live_")},
    };
    enum class End { done, minute, pageGoes, windowCloses, copiedOver };
    const std::pair<const char *, End> ends[] = {{"Done", End::done}, {"a minute", End::minute},
        {"the page goes", End::pageGoes}, {"the window under it closes", End::windowCloses},
        {"copied over, then Done", End::copiedOver}};
    for (const auto &copy : copies) {
        for (const auto &[endName, end] : ends) {
            SCOPED_TRACE(std::string(copy.name) + ", " + endName);
            KeyboardClock clock;
            auto *page = new QWidget;
            page->resize(600, 400);
            page->show();
            QPointer<RevealSheet> sheet(new RevealSheet(
                QStringLiteral("New API key"), secret, QStringLiteral("Once."), page));
            sheet->setClock(clock);
            sheet->show();
            QCoreApplication::processEvents();
            helpersClipboard()->clear();
            copy.copy(*sheet);
            const QMimeData *held = helpersClipboard()->mimeData();
            ASSERT_NE(held, nullptr);
            EXPECT_EQ(held->text(), copy.copied);
            EXPECT_EQ(held->data(CopyButton::secretHint), "secret");
            EXPECT_EQ(held->formats(),
                (QStringList{QStringLiteral("text/plain"), CopyButton::secretHint}));
            clock.advance(CopyButton::secretClipboardMs - 1);
            ASSERT_EQ(helpersClipboard()->text(), copy.copied);
            QString left;
            switch (end) {
            case End::done:
                QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
                break;
            case End::minute:
                clock.advance(1);
                break;
            case End::pageGoes:
                delete page;
                page = nullptr;
                EXPECT_TRUE(sheet.isNull());
                break;
            case End::windowCloses:
                page->close();
                EXPECT_FALSE(sheet->isVisible());
                break;
            case End::copiedOver:
                helpersClipboard()->setText(QStringLiteral("mine"));
                left = QStringLiteral("mine");
                QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
                clock.advance(1);
                break;
            }
            EXPECT_EQ(helpersClipboard()->text(), left);
            delete page;
        }
    }
}

class LinkRowTest : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &opened, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        DesignTest::TearDown();
    }
    HelpersOpenedLinks opened;
};

TEST_F(LinkRowTest, OnlyWebAddressesShowAndOpen)
{
    const char *refused[]
        = {"", "   ", "help.example.com", "ftp://example.com/file", "mailto:help@example.com",
            "https://", "http:///path", "javascript:alert(1)", "file:///etc/passwd"};
    for (const char *address : refused) {
        SCOPED_TRACE(address);
        QWidget holder;
        auto *layout = new QVBoxLayout(&holder);
        auto *row = new LinkRow(QStringLiteral("Docs"), QString::fromUtf8(address));
        layout->addWidget(row);
        render(holder, Scheme::light);
        row->setVisible(true); // a parent asking changes nothing
        EXPECT_FALSE(row->isVisible());
        EXPECT_TRUE(row->sizeHint().isEmpty());
        EXPECT_EQ(row->url(), std::nullopt);
        row->click();
        EXPECT_TRUE(opened.urls.isEmpty());
    }

    const struct {
        const char *address;
        const char *opens;
    } accepted[] = {
        {"  https://help.example.com/start?a=1 \n", "https://help.example.com/start?a=1"},
        {"HTTP://Example.com/Path", "http://example.com/Path"},
    };
    for (const auto &c : accepted) {
        SCOPED_TRACE(c.address);
        opened.urls.clear();
        LinkRow row(QStringLiteral("<b>Help</b> centre"), QString::fromUtf8(c.address));
        render(row, Scheme::light);
        EXPECT_TRUE(row.isVisible());
        EXPECT_FALSE(row.sizeHint().isEmpty());
        QTest::mouseClick(&row, Qt::LeftButton);
        ASSERT_EQ(opened.urls.size(), 1);
        EXPECT_EQ(opened.urls.first(), QUrl(QString::fromUtf8(c.opens)));
    }
}

// A title wider than the row takes further lines, the row growing down; where it fits, the row
// is one line high, and that is its least height, so a column holding it does not keep the lines
// of its narrowest width at a width where it needs one.
TEST_F(LinkRowTest, ItsHeightIsForTheWidthItIsGiven)
{
    QWidget column;
    auto *stack = new QVBoxLayout(&column);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *row = new LinkRow(QStringLiteral("Add credit by card on billing.tolvane.app"),
        QStringLiteral("https://billing.tolvane.app/top-up"));
    stack->addWidget(row);
    stack->addStretch(1);
    const int line = row->sizeHint().height();
    const int fits = row->sizeHint().width();
    const int least = row->minimumSizeHint().width();
    ASSERT_LT(least, fits);
    EXPECT_EQ(row->minimumSizeHint().height(), line);
    EXPECT_EQ(column.minimumSizeHint().height(), line);
    EXPECT_EQ(row->heightForWidth(fits), line);
    EXPECT_GT(row->heightForWidth(least), line);
    for (const int width : {fits + 40, least}) {
        SCOPED_TRACE(width);
        column.resize(width, 300);
        column.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(row->height(), row->heightForWidth(std::min(width, fits)));
    }
}

// A link no browser took is said in place: a panel under the row with the address to copy. The
// next click that opens takes nothing more to say.
TEST_F(LinkRowTest, ALinkNoBrowserOpenedIsSaidWithTheAddressToCopy)
{
    bool browserOpens = false;
    QList<QUrl> handed;
    TLDesktop::setOpener([&](const QUrl &url) {
        handed.append(url);
        return browserOpens;
    });
    QWidget holder;
    auto *layout = new QVBoxLayout(&holder);
    auto *row = new LinkRow(QStringLiteral("Docs"), QStringLiteral("https://help.example.com/a"));
    layout->addWidget(row);
    holder.show();
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(handed, QList<QUrl>{QUrl("https://help.example.com/a")});
    TLPopover *notice = row->unopenedNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    auto *text = notice->findChild<QLabel *>("linkNotOpenedText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "No browser opened the link. Copy it and open it in your browser.");
    EXPECT_EQ(notice->findChild<ClampedText *>("linkNotOpenedAddress")->text(),
        "https://help.example.com/a");
    auto *copy = notice->findChild<QAbstractButton *>("linkNotOpenedCopy");
    ASSERT_NE(copy, nullptr);
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://help.example.com/a");
    notice->close();

    browserOpens = true;
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(handed.size(), 2);
    EXPECT_EQ(row->unopenedNotice(), nullptr);
    TLDesktop::setOpener({});
}

// The desktop's handler may answer after the hand-over returned: one that gives up (a desktop
// with no browser, "no method available") is said in place once it has; one that opened the
// link says nothing.
TEST_F(LinkRowTest, ALinkTheDesktopsHandlerGaveUpOnIsSaid)
{
    const QUrl url(QStringLiteral("https://help.example.com/a"));
    struct Case {
        const char *handler;
        bool taken;
    };
    for (const Case &c : {Case{"false", false}, Case{"true", true}}) {
        SCOPED_TRACE(c.handler);
        TLDesktop::setHandler(QString::fromLatin1(c.handler));
        QObject asker;
        std::optional<bool> answered;
        TLDesktop::hand(url, &asker, [&](bool taken) { answered = taken; });
        ASSERT_TRUE(test::waitUntil([&] { return answered.has_value(); }));
        EXPECT_EQ(*answered, c.taken);
    }

    TLDesktop::setHandler(QStringLiteral("false"));
    QWidget holder;
    auto *layout = new QVBoxLayout(&holder);
    auto *row = new LinkRow(QStringLiteral("Docs"), url.toString());
    layout->addWidget(row);
    holder.show();
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return row->unopenedNotice() != nullptr; }));
    auto *text = row->unopenedNotice()->findChild<QLabel *>("linkNotOpenedText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "No browser opened the link. Copy it and open it in your browser.");
    EXPECT_EQ(row->unopenedNotice()->findChild<ClampedText *>("linkNotOpenedAddress")->text(),
        url.toString());
    row->unopenedNotice()->close();
    TLDesktop::setHandler({});
}

class WriteErrorTest : public ClientFixture { };

TEST_F(WriteErrorTest, ShowsASignedOutFailureAndTakesNoSpaceWithoutOne)
{
    WriteState state;
    QWidget form;
    auto *column = new QVBoxLayout(&form);
    column->setContentsMargins(0, 0, 0, 0);
    auto *error = new WriteError(&state, {});
    column->addWidget(error);
    auto *below = new QLabel(QStringLiteral("Below"));
    column->addWidget(below);
    column->addStretch();
    form.resize(400, 200);
    render(form, Scheme::light);
    EXPECT_FALSE(error->isVisible());
    EXPECT_EQ(below->y(), 0);

    service.enqueue(FakeService::Reply::error(401, "unauthorized", "Token revoked"));
    APIClient *api = client.get();
    await(state.run([api] { return api->deleteArticle(3); }));
    render(form, Scheme::light);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->label()->text(), "Signed out. Please sign in again.");
    EXPECT_EQ(error->label()->textFormat(), Qt::PlainText);
    EXPECT_GT(below->y(), 0);

    service.enqueue(FakeService::Reply::data(R"({"ok":true})"));
    await(state.run([api] { return api->deleteArticle(3); }));
    render(form, Scheme::light);
    EXPECT_FALSE(error->isVisible());
    EXPECT_EQ(below->y(), 0);
}

// Words a line shows in a window behind the one the person is in (a sheet shown with words already
// in it, before it took the keys) are said once that window is active, not lost to the reader:
// said then, they would count as heard, and the same words of the next attempt would say nothing.
TEST_F(WriteErrorTest, WordsShownInAWindowBehindAreSaidOnceItIsActive)
{
    QWidget front;
    front.resize(300, 200);
    front.show();
    QApplication::setActiveWindow(&front);
    ASSERT_EQ(QApplication::activeWindow(), &front);
    QWidget sheet;
    auto *column = new QVBoxLayout(&sheet);
    auto *line = new QLabel(QStringLiteral("The article may have been created."));
    column->addWidget(line);
    sheet.resize(300, 200);
    sheet.show();
    test::runQueued();
    QApplication::setActiveWindow(&front);
    ASSERT_EQ(QApplication::activeWindow(), &front);

    test::AccessibleEventLog heard;
    const QString words = line->text();
    sayWords(line, words);
    test::runQueued();
    EXPECT_EQ(heard.spoken().count(words), 0) << heard.spoken().join(" | ").toStdString();
    QApplication::setActiveWindow(&sheet);
    test::runQueued();
    EXPECT_EQ(heard.spoken().count(words), 1) << heard.spoken().join(" | ").toStdString();
    // The same words shown again say nothing more; new words are said where the person is.
    sayWords(line, words);
    const QString next = QStringLiteral("Could not check whether the article was created.");
    sayWords(line, next);
    test::runQueued();
    EXPECT_EQ(heard.spoken().count(words), 1);
    EXPECT_EQ(heard.spoken().count(next), 1);
}

// A paragraph longer than the field measures apart from the editor's layout: the field's height
// is still the one the editor's own lines give, past the most or under it.
class GrowingFieldTest : public DesignTest { };

TEST_F(GrowingFieldTest, AGrowingFieldMeasuresALongParagraphAsItsEditorLaysItOut)
{
    const struct {
        const char *name;
        QString text;
        int width;
    } cases[] = {
        {"one word past the most", QStringLiteral("ab").repeated(50'000), 300},
        {"words under the most", QStringLiteral("word ").repeated(600), 4'000},
        {"words past the most", QStringLiteral("word ").repeated(600), 300},
    };
    for (const auto &c : cases) {
        GrowingTextEdit field(1, 30, TLFont::body());
        field.setAttribute(Qt::WA_DontShowOnScreen);
        field.resize(c.width, 40);
        field.show();
        field.setPlainText(c.text);
        const QSize probed = field.sizeHint();
        const bool over = field.isOverflowing();
        // The editor's own layout of the paragraph at that width.
        QTextBlock block = field.document()->begin();
        const qreal height = field.document()->documentLayout()->blockBoundingRect(block).height();
        const int lines = block.layout()->lineCount();
        EXPECT_EQ(over, lines > 30) << c.name;
        if (lines <= 30)
            EXPECT_EQ(probed.height(), field.heightForLines(0) + std::ceil(height)) << c.name;
        else
            EXPECT_EQ(probed.height(), field.heightForLines(30)) << c.name;
    }
}

// A word far longer than a line is broken where the line ends, and the text's words are again
// kept whole on their lines once no such word is left; the text is kept whole either way.
TEST_F(GrowingFieldTest, AWordLongerThanAnyLineBreaksAnywhereAndOnlyWhileItIsThere)
{
    const QString word = QStringLiteral("ab").repeated(50'000);
    const QString words = QStringLiteral("one two three four five six seven eight ").repeated(20);
    QPlainTextEdit plain;
    tlWrapLongWordsAnywhere(&plain);
    GrowingTextEdit growing(1, 30, TLFont::body());
    for (QPlainTextEdit *editor : std::initializer_list<QPlainTextEdit *>{&plain, &growing}) {
        editor->setAttribute(Qt::WA_DontShowOnScreen);
        editor->resize(300, 200);
        editor->show();
        const struct {
            const char *name;
            QString text;
            bool anywhere;
        } steps[] = {
            {"words", words, false},
            {"a long word", words + word, true},
            {"the long word alone", word, true},
            {"words again", words, false},
        };
        for (const auto &step : steps) {
            editor->setPlainText(step.text);
            QApplication::processEvents();
            EXPECT_EQ(editor->toPlainText(), step.text) << step.name;
            EXPECT_EQ(editor->wordWrapMode() == QTextOption::WrapAnywhere, step.anywhere)
                << step.name;
            // Every line of the paragraph within the editor's width, and words break only at
            // their ends while none is long.
            const QTextBlock block = editor->document()->begin();
            editor->document()->documentLayout()->blockBoundingRect(block);
            const QTextLayout *layout = block.layout();
            ASSERT_GT(layout->lineCount(), 1) << step.name;
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                EXPECT_LE(line.naturalTextWidth(), editor->viewport()->width()) << step.name;
                const qsizetype end = line.textStart() + line.textLength();
                if (!step.anywhere && end < step.text.size()) {
                    EXPECT_EQ(step.text.at(end - 1), u' ') << step.name << " line " << i;
                }
            }
        }
        // Typing the long word away by hand brings the words back whole on their lines.
        editor->setPlainText(words + word);
        QTextCursor cursor(editor->document());
        cursor.setPosition(int(words.size()));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        EXPECT_EQ(editor->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        EXPECT_EQ(editor->toPlainText(), words);
    }
}

// Filled with setText, the field holds what setPlainText gives it (line breaks as that reads
// them, the cursor at the start, nothing to undo), whatever it held, without laying out a long
// paragraph before it is shown; used, it lays the text out at its own width, and a text past the
// most scrolls with a bar.
TEST_F(GrowingFieldTest, AFieldFilledWithALongTextHoldsItWholeAndLaysItOutOnlyAtItsWidth)
{
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"a few lines", QStringLiteral("Ann\nSeven support\n")},
        {"line breaks of every kind", QStringLiteral("a\r\nb\rc\nd\r")},
        {"thousands of lines", QStringLiteral("line\r\n").repeated(3'000)},
        {"one word", QStringLiteral("ab").repeated(50'000)},
        {"right-to-left words",
            QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD \u0643\u062A\u0628 ").repeated(10'000)},
    };
    for (const auto &c : cases) {
        QPlainTextEdit reference;
        reference.setPlainText(c.text);
        GrowingTextEdit field(1, 20, TLFont::body());
        field.setAttribute(Qt::WA_DontShowOnScreen);
        field.setPlainText(QStringLiteral("Held before"));
        field.setText(c.text);
        EXPECT_EQ(field.toPlainText(), reference.toPlainText()) << c.name;
        EXPECT_EQ(field.textCursor().position(), 0) << c.name;
        EXPECT_FALSE(field.document()->isUndoAvailable()) << c.name;
        EXPECT_FALSE(field.document()->isModified()) << c.name;
        for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
            if (block.length() > 2'000) {
                EXPECT_EQ(block.layout()->lineCount(), 0) << c.name << " laid out unseen";
            }
        }
        field.resize(300, 40);
        field.show();
        // Two widths in a row, as a page passes through while it is laid out, then a press.
        field.resize(280, 40);
        QApplication::processEvents();
        QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
            field.document()->documentLayout()->blockBoundingRect(block);
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                EXPECT_LE(block.layout()->lineAt(i).naturalTextWidth(), field.viewport()->width())
                    << c.name;
            }
        }
        EXPECT_EQ(field.verticalScrollBar()->isVisible(), field.isOverflowing()) << c.name;
        EXPECT_EQ(field.toPlainText(), reference.toPlainText()) << c.name;
    }
}

// A long paragraph is laid out by the editor only once the field is used, at the size it has
// then, however many sizes the field passed through and was drawn at before (a page's layout
// passes, its scroll bar coming); until then the field draws the lines in view by their words,
// as the editor draws them, and its scroll bar scrolls about as far as the editor's.
TEST_F(GrowingFieldTest, ALongParagraphIsLaidOutOnceTheFieldIsUsedAndDrawnAsTheEditorDrawsIt)
{
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"right-to-left words with marks",
            QString::fromUtf16(u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD \u0643\u064E"
                               u"\u062A\u064E\u0628\u064E ")
                .repeated(6'667)},
        {"a line, then a long paragraph of words",
            QStringLiteral("Ann from support\n") + QStringLiteral("words to wrap ").repeated(800)},
    };
    const struct {
        const char *name;
        QSize size;
    } steps[] = {
        {"squeezed", {377, 94}},
        {"grown", {377, 421}},
        {"beside a scroll bar", {363, 421}},
    };
    const auto laidOut = [](const GrowingTextEdit &field) {
        for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
            if (block.length() > 2'000 && block.layout()->lineCount() > 0)
                return true;
        }
        return false;
    };
    for (const auto &c : cases) {
        GrowingTextEdit field(1, 20, TLFont::body());
        field.setAttribute(Qt::WA_DontShowOnScreen);
        field.setText(c.text);
        field.show();
        QImage drawn;
        for (const auto &step : steps) {
            field.resize(step.size);
            QApplication::processEvents();
            drawn = field.grab().toImage();
            EXPECT_FALSE(laidOut(field)) << c.name << ", " << step.name;
        }
        const int range = field.verticalScrollBar()->maximum();
        EXPECT_GT(range, 0) << c.name;
        // Used: its press on the scroll bar lays the text out, at the width it has.
        QTest::mousePress(field.verticalScrollBar(), Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseRelease(field.verticalScrollBar(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_TRUE(laidOut(field)) << c.name;
        for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                EXPECT_EQ(block.layout()->lineAt(i).width(), field.viewport()->width()) << c.name;
            }
        }
        // Lines not drawn yet were counted from a likely height: about as many.
        EXPECT_NEAR(field.verticalScrollBar()->maximum(), range, range / 50 + 1) << c.name;
        field.verticalScrollBar()->setValue(0);
        EXPECT_EQ(field.grab().toImage(), drawn) << c.name;
        EXPECT_EQ(field.toPlainText(), c.text) << c.name;
    }
}

} // namespace helpers_test
} // namespace tolvane::test

#include "helpers_test.moc"
