#include "app/design/sheet.h"

#include "app/design/label.h"
#include "app/design/write_state.h"
#include "tests/support/design_fixture.h"
#include "tests/support/drawn_text.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtGui/QWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <functional>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

namespace tolvane::test {
namespace sheet_test {

// A sheet as the screens build one: a label-less body of fields, Cancel and a primary button.
struct FormSheet {
    TLSheet *sheet;
    QLineEdit *line;
    QPlainTextEdit *lines;
    TLButton *save;
    QPushButton *help;
};

FormSheet makeForm(QWidget *parent, bool withFields = true)
{
    auto *sheet = new TLSheet(QStringLiteral("Rename"), parent);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    // A button ahead of the fields: focus still starts in the first field, not on it.
    auto *help = new QPushButton(QStringLiteral("Help"), body);
    column->addWidget(help);
    auto *line = new QLineEdit(body);
    line->setObjectName(QStringLiteral("line"));
    auto *lines = new QPlainTextEdit(body);
    lines->setObjectName(QStringLiteral("lines"));
    column->addWidget(line);
    column->addWidget(lines);
    line->setVisible(withFields);
    lines->setVisible(withFields);
    sheet->setBody(body);
    sheet->addCancel(QStringLiteral("Cancel"), QStringLiteral("cancel"));
    auto *save = new TLButton(QStringLiteral("Save"), {TLButtonStyle::Kind::primary});
    save->setObjectName(QStringLiteral("save"));
    sheet->addFooterButton(save);
    sheet->setDefaultButton(save);
    return {sheet, line, lines, save, help};
}

// A save that ends when `gate` is clicked.
QCoro::Task<> clickOf(QPushButton *gate)
{
    co_await qCoro(gate, &QAbstractButton::clicked);
}

// How often a window was activated.
class Activations : public QObject {
public:
    explicit Activations(QWidget *window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate)
            ++count;
        return false;
    }
};

class Sheet : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        storeTextSize(QStringLiteral("standard"));
        auto *column = new QVBoxLayout(&window_);
        opener_ = new QPushButton(QStringLiteral("Open"), &window_);
        column->addWidget(opener_);
        elsewhere_ = new QPushButton(QStringLiteral("Elsewhere"), &window_);
        column->addWidget(elsewhere_);
        window_.resize(600, 400);
        window_.show();
        QApplication::setActiveWindow(&window_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        opener_->setFocus(Qt::TabFocusReason);
    }

    // Deferred deletions run now: what is still alive afterwards was kept on purpose.
    static void runDeferredDeletions()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget window_;
    QPushButton *opener_ = nullptr;
    QPushButton *elsewhere_ = nullptr;
};

TEST_F(Sheet, OpensWindowModalWithFocusInItsFirstFieldAndGivesItBackOnClose)
{
    for (const bool withFields : {true, false}) {
        SCOPED_TRACE(withFields ? "with fields" : "without fields");
        const FormSheet form = makeForm(&window_, withFields);
        const QPointer<TLSheet> sheet = form.sheet;
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        sheet->present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == sheet; }));
        if (withFields)
            EXPECT_EQ(QApplication::focusWidget(), form.line);
        else
            EXPECT_NE(QApplication::focusWidget(), form.line);
        // The window behind moves its own focus meanwhile (its content changed, say).
        elsewhere_->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(sheet.data(), Qt::Key_Escape);
        EXPECT_TRUE(sheet.isNull() || sheet->isHidden());
        ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); })) << "a closed sheet stays";
        EXPECT_EQ(window_.focusWidget(), opener_);
        opener_->setFocus(Qt::TabFocusReason);
    }
}

// The control whose action opened the sheet after a wait takes the focus back on close, whether
// it was named before the sheet opened or while it was open; the focus had moved on meanwhile.
TEST_F(Sheet, TheOpenerGivenBeforeOrAfterOpeningTakesTheFocusBack)
{
    for (const bool beforeOpening : {true, false}) {
        SCOPED_TRACE(beforeOpening ? "before opening" : "while open");
        elsewhere_->setFocus(Qt::OtherFocusReason);
        const FormSheet form = makeForm(&window_);
        const QPointer<TLSheet> sheet = form.sheet;
        if (beforeOpening)
            sheet->setOpener(opener_);
        sheet->present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == sheet; }));
        if (!beforeOpening)
            sheet->setOpener(opener_);
        QTest::keyClick(sheet.data(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
        EXPECT_EQ(window_.focusWidget(), opener_);
    }
}

// Return presses the default button only while it can be pressed, and never from inside a
// multi-line field, where it breaks the line. A button in the body never takes Return typed in a
// field: not the first one (Qt's pick as the sheet shows), not one pressed or focused before, not
// one added once the sheet was open, and not where the sheet has no default button at all.
TEST_F(Sheet, ReturnPressesTheDefaultButtonFromAOneLineFieldOnly)
{
    enum class Before { nothing, helpFocused, buttonAdded };
    struct Case {
        const char *name;
        const char *where;
        bool saveEnabled;
        bool saves;
        Before before = Before::nothing;
        bool withDefault = true;
    } cases[] = {
        {"line", "line", true, true},
        {"line, save disabled", "line", false, false},
        {"lines", "lines", true, false},
        {"after Help had the focus", "line", true, true, Before::helpFocused},
        {"a body button added while open", "line", true, true, Before::buttonAdded},
        {"no default button", "line", true, false, Before::helpFocused, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FormSheet form = makeForm(&window_);
        form.save->setEnabled(c.saveEnabled);
        if (!c.withDefault)
            form.sheet->setDefaultButton(nullptr);
        QSignalSpy saved(form.save, &QAbstractButton::clicked);
        QSignalSpy rejected(form.sheet, &QDialog::rejected);
        form.sheet->present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.sheet));
        QPushButton *other = form.help;
        if (c.before == Before::buttonAdded) {
            other = new QPushButton(QStringLiteral("Add question"), form.line->parentWidget());
            form.line->parentWidget()->layout()->addWidget(other);
            other->show();
        }
        QSignalSpy otherPressed(other, &QAbstractButton::clicked);
        if (c.before != Before::nothing) {
            other->setFocus(Qt::TabFocusReason);
            QTest::mouseClick(other, Qt::LeftButton);
        }
        QWidget *field = std::string(c.where) == "line" ? static_cast<QWidget *>(form.line)
                                                        : static_cast<QWidget *>(form.lines);
        field->setFocus(Qt::TabFocusReason);
        const int pressedBefore = otherPressed.count();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(saved.count(), c.saves ? 1 : 0);
        EXPECT_EQ(otherPressed.count(), pressedBefore) << "a body button took Return";
        EXPECT_FALSE(other->isDefault());
        EXPECT_EQ(rejected.count(), 0);
        EXPECT_FALSE(form.sheet->cancelButton()->isDefault());
        form.sheet->reject();
        const QPointer<TLSheet> gone = form.sheet;
        ASSERT_TRUE(waitUntil([&] { return gone.isNull(); }));
    }
}

// Closing never waits, but a presented sheet stays alive until the save under way ends, so the
// save's follow-up finds it; busy by hand or through a save model alike.
TEST_F(Sheet, AClosedSheetGoesOnlyOnceTheSaveUnderWayEnds)
{
    for (const bool throughWrites : {false, true}) {
        SCOPED_TRACE(throughWrites ? "write state" : "by hand");
        const FormSheet form = makeForm(&window_);
        const QPointer<TLSheet> sheet = form.sheet;
        WriteState writes;
        // The save waits for this button's click.
        QPushButton gate;
        std::optional<QCoro::Task<>> saving;
        if (throughWrites) {
            sheet->followWrites(&writes);
            WriteState::Work work = [&gate] { return clickOf(&gate); };
            saving.emplace(writes.run(std::move(work)));
        } else {
            sheet->setBusy(true);
        }
        EXPECT_TRUE(sheet->isBusy());
        sheet->present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        sheet->reject();
        EXPECT_TRUE(sheet->isHidden());
        runDeferredDeletions();
        ASSERT_FALSE(sheet.isNull()) << "gone while its save ran";
        if (throughWrites)
            gate.click();
        else
            sheet->setBusy(false);
        ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    }
}

// What waits for typed words (a link) runs at once while the open sheet holds none; once words
// are typed in it, never while it is open, but, in the order asked, once it has closed or gone
// with the page that owns it. One whose asker went meanwhile is dropped.
TEST_F(Sheet, WhatWaitsForTypedWordsRunsOnceTheSheetHoldingThemEnds)
{
    const struct {
        const char *ending;
        std::function<void(TLSheet *sheet, QWidget *page)> end;
    } cases[] = {
        {"closed by Escape",
            [](TLSheet *sheet, QWidget *) { QTest::keyClick(sheet, Qt::Key_Escape); }},
        {"gone with its page", [](TLSheet *, QWidget *page) { delete page; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ending);
        const QPointer<QWidget> page = new QWidget(&window_);
        window_.layout()->addWidget(page);
        const FormSheet form = makeForm(page);
        const QPointer<TLSheet> sheet = form.sheet;
        QStringList ran;
        // Goes before `ran`: nothing it asked runs after the case.
        QObject asker;
        const auto ask = [&](QObject *context, const QString &name) {
            TLSheet::whenNoneHoldsTypedWords(context, [&ran, name] { ran.append(name); });
        };
        sheet->present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == form.line; }));
        ask(&asker, QStringLiteral("nothing typed"));
        EXPECT_EQ(ran, QStringList{QStringLiteral("nothing typed")});

        QTest::keyClicks(form.line, QStringLiteral("Renamed"));
        EXPECT_EQ(TLSheet::holdingTypedWords(), sheet.data());
        ask(&asker, QStringLiteral("first"));
        {
            QObject goes;
            ask(&goes, QStringLiteral("asker gone"));
        }
        ask(&asker, QStringLiteral("second"));
        runQueued();
        EXPECT_EQ(ran, QStringList{QStringLiteral("nothing typed")});
        ASSERT_TRUE(sheet && sheet->isVisible());

        c.end(sheet, page);
        EXPECT_TRUE(waitUntil([&] { return ran.size() == 3; }));
        EXPECT_EQ(ran,
            (QStringList{QStringLiteral("nothing typed"), QStringLiteral("first"),
                QStringLiteral("second")}));
        EXPECT_EQ(TLSheet::holdingTypedWords(), nullptr);
        delete page.data();
        runDeferredDeletions();
    }
}

// A click on a window behind a sheet, which a window manager takes for a wish to type there,
// activates that window; it takes no key while the sheet is open. The keys go back to the
// sheet in front: the letters typed next reach its field, and Escape closes it, the front one
// only where a question stands over the sheet.
TEST_F(Sheet, TheWindowBehindActivatedGivesTheKeysBackToTheSheetInFront)
{
    const struct {
        const char *what;
        bool question;    // a second sheet over the first
        bool activeSheet; // the sheet under the question is what gets activated
    } cases[] = {
        {"the window behind a sheet", false, false},
        {"the window behind a question over a sheet", true, false},
        {"the sheet behind a question", true, true},
    };
    // Keys as the desktop sends them: to the window that has them, which takes none while a
    // sheet blocks it.
    const auto typeToFocusWindow = [](const QByteArray &letters) {
        for (const char letter : letters)
            QTest::keyClick(QGuiApplication::focusWindow(), letter);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const FormSheet form = makeForm(&window_);
        const QPointer<TLSheet> sheet = form.sheet;
        sheet->present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == form.line; }));
        QTest::keyClicks(form.line, QStringLiteral("Re"));
        FormSheet front = form;
        if (c.question) {
            front = makeForm(sheet);
            front.sheet->present();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(front.sheet));
            ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == front.line; }));
        }
        const QPointer<TLSheet> inFront = front.sheet;

        QWidget *clicked = c.activeSheet ? static_cast<QWidget *>(sheet) : &window_;
        const Activations activated(clicked);
        clicked->windowHandle()->requestActivate();
        ASSERT_TRUE(waitUntil([&] { return activated.count > 0; }));
        ASSERT_TRUE(waitUntil([&] {
            return QGuiApplication::focusWindow() == inFront->windowHandle();
        })) << "the keys stayed with what was clicked";
        typeToFocusWindow("name");
        EXPECT_EQ(front.line->text(), c.question ? "name" : "Rename");
        EXPECT_EQ(QApplication::focusWidget(), front.line);

        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return inFront.isNull() || !inFront->isVisible(); }))
            << "Escape did not close the sheet in front";
        if (c.question) {
            EXPECT_TRUE(sheet && sheet->isVisible())
                << "Escape closed the sheet under the question";
            EXPECT_EQ(form.line->text(), "Re");
            delete sheet.data();
        }
        runDeferredDeletions();
        QApplication::setActiveWindow(&window_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
}

TEST_F(Sheet, ABodyTallerThanTheSheetScrollsOnlyWhenAskedTo)
{
    for (const auto mode : {TLSheet::Body::fixed, TLSheet::Body::scrolling}) {
        TLSheet sheet(QStringLiteral("Long"), &window_);
        auto *body = new QWidget;
        body->setMinimumHeight(2000);
        sheet.setBody(body, mode);
        EXPECT_EQ(sheet.body(), body);
        bool scrolls = false;
        for (QWidget *up = body->parentWidget(); up && up != &sheet; up = up->parentWidget())
            scrolls = scrolls || qobject_cast<QAbstractScrollArea *>(up);
        EXPECT_EQ(scrolls, mode == TLSheet::Body::scrolling);
        EXPECT_EQ(
            sheet.layout()->totalMinimumSize().height() >= 2000, mode == TLSheet::Body::fixed);
    }
}

TEST_F(Sheet, TheHeaderShowsTheTitleAndTheFooterButtonsKeepTheirSides)
{
    TLSheet sheet(QStringLiteral("New <b>ticket</b>"), &window_);
    sheet.setHeader(TLSymbol("square.and.pencil"), QStringLiteral("Subtitle"));
    ASSERT_NE(sheet.titleLabel(), nullptr);
    EXPECT_EQ(sheet.titleLabel()->text(), "New <b>ticket</b>");
    EXPECT_EQ(sheet.titleLabel()->textFormat(), Qt::PlainText);
    auto *left = new TLButton(QStringLiteral("Skip"), {TLButtonStyle::Kind::ghost});
    auto *right = new TLButton(QStringLiteral("Next"), {TLButtonStyle::Kind::primary});
    sheet.addFooterButton(right);
    sheet.addFooterButton(left, TLSheet::Side::left);
    TLButton *cancel = sheet.addCancel(QStringLiteral("Cancel"), QStringLiteral("cancel"));
    sheet.resize(500, 300);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_LT(left->geometry().right(), right->geometry().left());
    EXPECT_LT(right->geometry().right(), cancel->geometry().left())
        << "buttons at the right in the order added";
    EXPECT_FALSE(left->autoDefault());
    EXPECT_FALSE(right->autoDefault());
}

// A title naming a record by one unbroken run (a key, an address) breaks inside the run: the
// sheet keeps its width, and every character is drawn inside the title's room.
TEST_F(Sheet, AnUnbrokenTitleWrapsInsideTheSheet)
{
    const QString title = QStringLiteral("Rotate \u201C%1\u201D?").arg(QString(64, u'k'));
    for (const char *size : {"standard", "huge"}) {
        SCOPED_TRACE(size);
        storeTextSize(QString::fromLatin1(size));
        TLSheet sheet(title, &window_);
        sheet.setHeader(TLSymbol("square.and.pencil"), QString());
        sheet.addCancel(QStringLiteral("Cancel"), QStringLiteral("cancel"));
        sheet.resize(420, 400);
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        TLLabel *label = sheet.titleLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_LE(sheet.width(), 420);
        const DrawnReach reach = drawnReach(*label);
        EXPECT_EQ(reach.characters, QString(title).remove(u' '));
        EXPECT_LE(reach.farthest, label->width() + 0.5);
        EXPECT_LE(label->mapTo(&sheet, QPoint(label->width(), 0)).x(), sheet.width());
    }
}

} // namespace sheet_test
} // namespace tolvane::test
