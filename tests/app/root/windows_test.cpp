#include "app/design/appearance.h"
#include "app/root/main_view.h"
#include "app/root/root_view.h"
#include "app/root/windows.h"
#include "tests/support/root_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtTest/QTest>
#include <QtWidgets/QMenuBar>

namespace tolvane {
namespace windows_test {

class WindowsTest : public test::RootFixture {
protected:
    ~WindowsTest() override { TLAppearance::setSystemScheme(Scheme::light); }
};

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
    QTest::qWait(50);
    test::saveScreenshots(window, "main-window");

    // Smaller than its minimum it does not get.
    window.resize(400, 300);
    EXPECT_EQ(window.size(), QSize(960, 600));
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
    HelpWindow help;
    EXPECT_EQ(help.objectName(), "help");
    EXPECT_EQ(help.windowTitle(), "Tolvane Help");
    EXPECT_EQ(help.size(), QSize(980, 680));
    EXPECT_EQ(TLAppearance::schemeOf(&help), Scheme::dark);
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    test::saveScreenshots(help, "help-window");
}

} // namespace windows_test
} // namespace tolvane
