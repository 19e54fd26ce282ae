#include "app/design/appearance.h"
#include "app/design/sheet.h"
#include "app/design/text_size_root.h"
#include "app/root/main_view.h"
#include "app/root/root_view.h"
#include "app/root/windows.h"
#include "core/stores/stores.h"
#include "tests/support/root_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>

namespace tolvane {
namespace windows_test {

class WindowsTest : public test::RootFixture {
protected:
    ~WindowsTest() override { TLAppearance::setSystemScheme(Scheme::light); }
};

// Counts the paint events of the widget it watches.
class WindowsPaints : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Start-up leaves the stored credential, the session bus and the tray until the first frame is
// on screen: the window says when, once, after that frame was painted.
TEST_F(WindowsTest, TheFirstFrameIsAnnouncedOnceAfterItWasPainted)
{
    makeContext();
    MainWindow window(*context);
    WindowsPaints paints;
    window.root()->openingPage()->installEventFilter(&paints);
    int announced = 0;
    int paintsWhenAnnounced = 0;
    int userReadsWhenAnnounced = -1;
    QObject::connect(&window, &MainWindow::firstFrameShown, &window, [&] {
        ++announced;
        paintsWhenAnnounced = paints.count;
        userReadsWhenAnnounced = count("GET", test::rootMePath);
        window.launch();
    });
    window.show();
    EXPECT_EQ(announced, 0);
    ASSERT_TRUE(test::waitUntil([&] { return announced == 1; }));
    EXPECT_GE(paintsWhenAnnounced, 1);
    EXPECT_EQ(userReadsWhenAnnounced, 0);
    // The restore started then brings the signed-in main view as before.
    ASSERT_TRUE(test::waitUntil([&] { return window.root()->mainView() != nullptr; }));

    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    EXPECT_EQ(announced, 1);
}

// A link (or anything else) that calls the window forward while a sheet is open over it leaves
// the keys in the sheet: the letters typed next land in its field, not in the window behind it.
TEST_F(WindowsTest, ALinkArrivingWithASheetOpenLeavesTheKeysInTheSheet)
{
    makeContext();
    MainWindow window(*context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *sheet = new TLSheet(QStringLiteral("Rename"), &window);
    auto *field = new QLineEdit;
    field->setAccessibleName(QStringLiteral("Name"));
    sheet->setBody(field);
    sheet->present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // The person is in another program as the link arrives.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));

    window.bringForward();
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::activeWindow() != &elsewhere; }));
    QWidget *keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    QTest::keyClicks(keys, QStringLiteral("twentynine letters typed on"));
    EXPECT_EQ(field->text(), QStringLiteral("twentynine letters typed on"));
    EXPECT_EQ(QApplication::activeWindow(), sheet);
    sheet->reject();
}

TEST_F(WindowsTest, TheMainWindowHoldsTheRootAtItsSizes)
{
    makeContext();
    MainWindow window(*context);
    EXPECT_EQ(window.objectName(), "main");
    EXPECT_EQ(window.size(), QSize(1180, 760));
    EXPECT_EQ(window.minimumSize(), QSize(960, 600));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_NE(window.root(), nullptr);
    // Restoring until the first launch task has run.
    EXPECT_EQ(window.root()->currentWidget(), window.root()->openingPage());
    test::saveScreenshots(window, "root-opening");

    window.launch();
    window.launch(); // once only
    ASSERT_TRUE(test::waitUntil([&] { return window.root()->mainView() != nullptr; }));
    ASSERT_TRUE(test::waitUntil([&] { return snapshotWritten(); }));
    EXPECT_EQ(count("GET", test::rootMePath), 1);
    test::runQueued();
    test::saveScreenshots(window, "main-window");

    // Smaller than its minimum it does not get.
    window.resize(400, 300);
    EXPECT_EQ(window.size(), QSize(960, 600));
}

// A text-size change makes the root again; the workspace's stores carry on under the new one.
TEST_F(WindowsTest, ATextSizeChangeKeepsTheWorkspacesStores)
{
    makeContext();
    MainWindow window(*context);
    window.show();
    window.launch();
    ASSERT_TRUE(test::waitUntil([&] { return window.root()->mainView() != nullptr; }));
    const QPointer<RootView> before = window.root();
    Stores *stores = context->stores();
    ASSERT_NE(stores, nullptr);
    const QPointer<Stores> watched(stores);

    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::huge));
    test::runQueued();
    // Nothing is made again: the same root shows the same stores.
    EXPECT_EQ(window.root(), before.data());
    ASSERT_TRUE(test::waitUntil([&] { return window.root()->mainView() != nullptr; }));
    EXPECT_FALSE(watched.isNull());
    EXPECT_EQ(context->stores(), stores);
    EXPECT_EQ(window.root()->stores(), stores);
    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::large));
    test::runQueued();
}

// The 960×600 minimum is the content's: the menu bar comes on top of it.
TEST_F(WindowsTest, TheMinimumKeepsTheContentMinimumBelowTheMenuBar)
{
    makeContext();
    MainWindow window(*context);
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(window.minimumSize(), QSize(960, 600 + window.menuBar()->sizeHint().height()));
    window.resize(400, 300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(window.centralWidget()->size(), QSize(960, 600));
}

TEST_F(WindowsTest, TheHelpWindowIsAlwaysDark)
{
    TLAppearance::setSystemScheme(Scheme::light);
    makeContext();
    HelpWindow help(*context);
    EXPECT_EQ(help.objectName(), "help");
    EXPECT_EQ(help.windowTitle(), "Tolvane Help");
    EXPECT_EQ(help.size(), QSize(980, 680));
    EXPECT_EQ(TLAppearance::schemeOf(&help), Scheme::dark);
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    test::saveScreenshots(help, "help-window");

    // The context's opener asks the router, then brings the window forward.
    help.hide();
    context->openHelp(QStringLiteral("11-a-tour-of-your-dashboard"));
    EXPECT_EQ(router().helpSlug(), QString("11-a-tour-of-your-dashboard"));
    EXPECT_TRUE(help.isVisible());
    context->openHelp(std::nullopt);
    EXPECT_EQ(router().helpSlug(), std::nullopt);
}

} // namespace windows_test
} // namespace tolvane
