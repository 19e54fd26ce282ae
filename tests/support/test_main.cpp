#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#ifdef TOLVANE_TEST_WIDGETS
#include "app/design/accessibility.h"
#include "app/design/application.h"
#include "app/design/style.h"
#include "tests/support/fake_a11y_status.h"
#include "tests/support/screenshot.h"

// The program's own: the keys reach the press rule as they do in the program.
using TestApplication = tolvane::TLApplication;
#else
#include <QtCore/QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests that depend on them pin locale and zone themselves; the rest run the same everywhere.
    qputenv("TZ", "UTC");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestApplication app(argc, argv);
#ifdef TOLVANE_TEST_WIDGETS
    tolvane::test::pinTestFonts();
    // Standard widgets drawn as the program draws them.
    tolvane::TLStyle::install();
    // The desktop's screen reader setting off, whatever the machine's desktop says, unless a
    // test serves it.
    tolvane::TLAccessible::useScreenReaderSetting(tolvane::test::noA11yStatus());
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
