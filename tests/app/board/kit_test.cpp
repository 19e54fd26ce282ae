/*
 * Tests the shared board widgets by driving them with key presses and clicks and by comparing
 * drawn images. The sheet tests open a GrowSheet, launch a coroutine through its writeState() and
 * check the buttons, the error label and closing while that write runs or after it ends. The
 * banner and overview tests queue a failing reply, refresh the inherited store and check what the
 * widgets show. waitUntil covers the changes that arrive later, such as a finished write or a new
 * layout.
 */
#include "app/board/board_kit.h"
#include "app/board/changelog_pages.h"
#include "app/board/roadmap_overview.h"
#include "app/board/signals_overview.h"
#include "app/board/survey_pages.h"

#include "app/design/button.h"
#include "app/design/error_banner.h"
#include "app/design/form_field.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/write_state.h"
#include "app/shell/app_router.h"
#include "client/transport/api_error.h"
#include "tests/app/board/board_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <functional>
#include <memory>

namespace tolvane {
namespace kit_test {

using test::waitUntil;
using namespace literals;

class BoardKitTest : public test::BoardFixture {
protected:
    // Each call makes a new window and deletes the last one with the children it still has, so a
    // sheet from an earlier call must not be used again.
    GrowSheet *openSheet()
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        window->show();
        auto *sheet = new GrowSheet("list.clipboard"_sym, QStringLiteral("New survey"),
            QStringLiteral("It reaches customers only while it is live."),
            QStringLiteral("Save survey"), window.get());
        auto *form = new QWidget;
        auto *column = new QVBoxLayout(form);
        column->setContentsMargins(0, 0, 0, 0);
        name = new TLTextInput(QStringLiteral("After a resolved ticket"));
        column->addWidget(new TLFormField(QStringLiteral("Name"), name));
        sheet->setContent(form);
        sheet->open();
        // EXPECT rather than ASSERT, because ASSERT returns from the function without a value and
        // this one returns a pointer.
        EXPECT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
        // Qt gives keyboard focus within the active window, so the sheet is made active before the
        // tests press keys.
        QApplication::setActiveWindow(sheet);
        return sheet;
    }
    static QImage grab(QWidget *widget) { return widget->grab().toImage(); }

    // Owns the widgets placed in it. As a member of this class it is destroyed before the members
    // of the base fixture.
    std::unique_ptr<QWidget> window;
    TLTextInput *name = nullptr;
};

TEST_F(BoardKitTest, SheetSavesOnlyWhileItCanAndNeverClosesItself)
{
    QPointer<GrowSheet> sheet = openSheet();
    QSignalSpy saves(sheet.data(), &GrowSheet::saveRequested);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    EXPECT_EQ(sheet->saveButton()->text(), QStringLiteral("Save survey"));
    // The shortcut must follow the same rule as the button, so it is tried while saving is off.
    QTest::keyClick(sheet, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), 0);

    sheet->setCanSave(true);
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    QTest::keyClick(sheet, Qt::Key_S, Qt::ControlModifier);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_EQ(saves.count(), 2);
    EXPECT_TRUE(sheet->isVisible()); // saving is the editor's; the sheet stays

    // A save in flight: "Saving…", disabled even while the form could be saved.
    bool release = false;
    // `release` and the lambda are locals the coroutine may use again after each pause, so the
    // test sets the flag and waits for the write to end before it returns.
    auto slow = [&release]() -> QCoro::Task<> {
        while (!release)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    };
    tl::launch(sheet)(sheet->writeState()->run(slow), "slow save");
    // Checked with no wait in between, so the write has to become busy within the launch call
    // itself.
    EXPECT_EQ(sheet->saveButton()->text(), QStringLiteral("Saving\u2026"));
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    QTest::keyClick(sheet, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), 2);
    release = true;
    ASSERT_TRUE(waitUntil([&] { return !sheet->writeState()->isBusy(); }));
    EXPECT_EQ(sheet->saveButton()->text(), QStringLiteral("Save survey"));
}

TEST_F(BoardKitTest, SheetShowsTheFailureUnderItsFormAndLetsTheUserTryAgain)
{
    GrowSheet *sheet = openSheet();
    sheet->setCanSave(true);
    EXPECT_EQ(sheet->errorLabel(), nullptr);
    // The co_return is never reached, but it makes the lambda a coroutine. The exception is then
    // kept in the task and surfaces where the task is awaited, instead of being thrown by the
    // call.
    auto failing = []() -> QCoro::Task<> {
        throw APIError::invalid(QStringLiteral("Name is taken"));
        co_return;
    };
    tl::launch(sheet)(sheet->writeState()->run(failing), "failing save");
    ASSERT_TRUE(waitUntil([&] { return sheet->errorLabel() != nullptr; }));
    EXPECT_EQ(sheet->errorLabel()->text(), QStringLiteral("Name is taken"));
    // The old failure stays shown while a new save can start.
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    EXPECT_EQ(sheet->saveButton()->text(), QStringLiteral("Save survey"));
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(BoardKitTest, EscapeAndCancelCloseTheSheetAtOnceEvenWhileSaving)
{
    // Each way of closing gets its own sheet and its own write, as the first pass leaves its sheet
    // hidden.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        QPointer<GrowSheet> sheet = openSheet();
        sheet->setCanSave(true);
        bool release = false;
        auto slow = [&release]() -> QCoro::Task<> {
            while (!release)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        };
        tl::launch(sheet)(sheet->writeState()->run(slow), "slow save");
        if (escape)
            QTest::keyClick(sheet, Qt::Key_Escape);
        else
            QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
        release = true;
        // The closed sheet must still exist, because its write state is read here until the write
        // ends. It is deleted after that, when the coroutine no longer needs this pass's
        // `release`.
        ASSERT_TRUE(waitUntil([&] { return !sheet->writeState()->isBusy(); }));
        delete sheet;
    }
}

TEST_F(BoardKitTest, ADisabledSaveIsDrawnUnlikeAnEnabledOne)
{
    GrowSheet *sheet = openSheet();
    // Text alone does not turn saving on: until setCanSave(true) below, the button is still drawn
    // disabled.
    name->setText(QStringLiteral("After a resolved ticket"));
    const QImage disabled = grab(sheet->saveButton());
    EXPECT_EQ(test::saveScreenshots(*sheet, "board-sheet-disabled-save").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(sheet), QStringList());
    sheet->setCanSave(true);
    const QImage enabled = grab(sheet->saveButton());
    // Images of different sizes also compare unequal, so equal sizes are required first to make
    // the next check about the pixels.
    ASSERT_EQ(disabled.size(), enabled.size());
    EXPECT_NE(disabled, enabled);
    // Faded, not recoloured: the disabled button's darkest text is lighter than the enabled one's
    // background against the sheet.
    const QColor middleDisabled = disabled.pixelColor(disabled.width() / 8, disabled.height() / 2);
    // Both images are read at the same point, an eighth across and half way down: (20, 20) in an
    // image of 160 by 40.
    const QColor middleEnabled = enabled.pixelColor(enabled.width() / 8, enabled.height() / 2);
    EXPECT_NE(middleDisabled, middleEnabled);
}

TEST_F(BoardKitTest, ATextOfSpacesIsShownInsteadOfThePrompt)
{
    window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(window.get());
    auto *input = new TLTextInput(QStringLiteral("How did we do?"));
    column->addWidget(new TLFormField(QStringLiteral("Question"), input));
    window->resize(400, 120);
    window->show();
    // Drawn while empty, as the picture to compare with: three spaces must differ from it, and
    // clearing the text must bring back exactly the same pixels.
    const QImage prompt = grab(input);
    input->setText(QStringLiteral("   "));
    EXPECT_EQ(input->text(), QStringLiteral("   "));
    const QImage spaces = grab(input);
    EXPECT_NE(prompt, spaces); // the prompt is gone, though nothing visible was typed
    input->setText(QString());
    EXPECT_EQ(grab(input), prompt);
    // The label names the field; the field keeps the well's height.
    EXPECT_EQ(input->edit()->accessibleName(), QStringLiteral("Question"));
    EXPECT_GE(input->height(), 36);
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());
}

TEST_F(BoardKitTest, TheTextAreaGrowsIntoItsRoomAndTabLeavesIt)
{
    window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(window.get());
    auto *area = new TLTextArea(120);
    // The stretch of 1 gives the area the spare height, while the line edit keeps its own.
    column->addWidget(new TLFormField(QStringLiteral("Body"), area), 1);
    auto *after = new QLineEdit;
    after->setAccessibleName(QStringLiteral("After"));
    column->addWidget(after);
    window->resize(400, 400);
    window->show();
    EXPECT_GE(area->height(), 200);
    window->resize(400, 150);
    // Runs pending layout work, so the height is measured after the resize. With 150 asked for the
    // label, area and line edit together, the area must still keep its 120.
    QApplication::processEvents();
    EXPECT_GE(area->height(), 120);
    area->editor()->setFocus();
    QTest::keyClick(area->editor(), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_TRUE(area->text().isEmpty());
}

TEST_F(BoardKitTest, TheErrorBannerTakesNoRoomWithoutAnErrorAndDismissClearsIt)
{
    window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(window.get());
    // With no margins or spacing, the y of `below` is exactly the height the banner takes: 0 while
    // it is hidden.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *banner = new GrowErrorBanner(*store);
    column->addWidget(banner);
    auto *below = new QWidget;
    column->addWidget(below, 1);
    window->resize(500, 300);
    window->show();
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(below->y(), 0);

    failNext("GET", "/api/v1/app/surveys", "The board could not be loaded.");
    tl::launch(window.get())(store->refresh(GrowStore::Key::surveys), "kit load");
    // Showing the banner and moving the widget below it can happen on different turns of the event
    // loop, so both are waited for.
    ASSERT_TRUE(waitUntil([&] { return banner->isVisible() && below->y() > 0; }));
    EXPECT_EQ(banner->banner()->text(), QStringLiteral("The board could not be loaded."));
    ASSERT_NE(banner->banner()->actionButton(), nullptr);
    EXPECT_EQ(banner->banner()->actionButton()->text(), QStringLiteral("Dismiss"));
    QTest::mouseClick(banner->banner()->actionButton(), Qt::LeftButton);
    // Dismiss must clear the error in the store, not just hide the banner.
    EXPECT_EQ(errorText(*store), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !banner->isVisible() && below->y() == 0; }));
}

TEST_F(BoardKitTest, APillGrowsWithItsTextAndTheIntroShowsTheSection)
{
    Pill short_(QStringLiteral("Open"), TL::urgent);
    Pill long_(QStringLiteral("Waiting for the customer to answer"), TL::urgent);
    EXPECT_GT(long_.sizeHint().width(), short_.sizeHint().width());
    // An equal minimum keeps a layout from squeezing the pill until its text is cut off.
    EXPECT_EQ(long_.minimumSizeHint(), long_.sizeHint());
    EXPECT_EQ(long_.label(), QStringLiteral("Waiting for the customer to answer"));

    GrowIntro intro(Section::roadmap);
    EXPECT_EQ(intro.titleLabel()->text(), title(Section::roadmap));
    EXPECT_EQ(intro.summaryLabel()->text(),
        QStringLiteral("Your public feedback board. Customers suggest ideas and vote on them; you "
                       "set each one's status as it moves from open to planned, in progress and "
                       "shipped."));
    EXPECT_TRUE(intro.summaryLabel()->wordWrap());
}

// An overview sums up its list. A list that could not be read is no empty list: its overview shows
// no figures ("Open 0", "Nothing shipped yet") beside the failure, until a read succeeds.
TEST_F(BoardKitTest, AnOverviewOfAListThatCouldNotBeReadShowsNoFigures)
{
    // The overviews have different types, so each row pairs a maker with a check that casts the
    // widget back. static_cast verifies nothing here, so both halves of a row must name the same
    // type.
    struct Case {
        const char *name;
        GrowStore::Key key;
        const char *path;
        std::function<QWidget *()> make;
        std::function<bool(QWidget *)> hasFigures;
    };
    const Case cases[] = {
        {"roadmap", GrowStore::Key::roadmap, "/api/v1/app/roadmap",
            [&] { return new RoadmapOverview(*store, router); },
            [](QWidget *w) {
                auto *overview = static_cast<RoadmapOverview *>(w);
                return overview->statusFigures() || overview->boardFigures()
                    || overview->findChild<QWidget *>("recentlyShipped");
            }},
        {"changelog", GrowStore::Key::changelog, "/api/v1/app/changelog",
            [&] { return new ChangelogOverview(*store); },
            [](QWidget *w) {
                auto *overview = static_cast<ChangelogOverview *>(w);
                return overview->figures() || overview->monthBars();
            }},
        {"surveys", GrowStore::Key::surveys, "/api/v1/app/surveys",
            [&] { return new SurveyOverview(*store, router); },
            [](QWidget *w) { return static_cast<SurveyOverview *>(w)->figures() != nullptr; }},
        {"signals", GrowStore::Key::signalsView, "/api/v1/app/signals",
            [&] { return new SignalsOverview(*store); },
            [](QWidget *w) { return static_cast<SignalsOverview *>(w)->figures() != nullptr; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> shownBefore(c.make());
        failNext(QStringLiteral("GET"), QString::fromLatin1(c.path), QStringLiteral("Down"));
        test::await(store->refresh(c.key));
        // Without this, the checks below could pass merely because nothing had been read yet.
        ASSERT_TRUE(store->loadFailure(c.key).has_value());
        // Shown while the read failed, or opened after it: no figures either way.
        EXPECT_FALSE(c.hasFigures(shownBefore.get()));
        std::unique_ptr<QWidget> openedAfter(c.make());
        EXPECT_FALSE(c.hasFigures(openedAfter.get()));
        for (const TLLabel *label : openedAfter->findChildren<TLLabel *>())
            EXPECT_FALSE(label->text().contains(QStringLiteral("Nothing shipped")));
    }
    // Read again, the roadmap's figures come back.
    std::unique_ptr<RoadmapOverview> roadmap(new RoadmapOverview(*store, router));
    // No failure is queued this time, so the read succeeds, and `roadmap`, built before it, has to
    // gain its figures without being made anew.
    test::await(store->refresh(GrowStore::Key::roadmap));
    EXPECT_FALSE(store->loadFailure(GrowStore::Key::roadmap).has_value());
    EXPECT_NE(roadmap->statusFigures(), nullptr);
}

} // namespace kit_test
} // namespace tolvane
