// tolvane: the desktop application.
//
//   tolvane [tolvane://...]
//
// One process runs per user. A later start hands its link (or, without one, a request to come
// forward) to the running process and ends with status 0; the desktop starts the program this
// way for every link of the "tolvane" scheme.

#include "app/chrome/brand_mark.h"
#include "app/chrome/chrome_style.h"
#include "app/chrome/menu_bar_view.h"
#include "app/chrome/menus.h"
#include "app/design/animated_mark.h"
#include "app/design/appearance_startup.h"
#include "app/design/application.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/texts.h"
#include "app/program/program_screens.h"
#include "app/root/app_context.h"
#include "app/root/windows.h"
#include "app/shell/app_delegate.h"
#include "app/shell/desktop_notifications.h"
#include "app/shell/launch_feedback.h"
#include "app/shell/single_instance.h"
#include "client/identity.h"
#include "core/async/work.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtNetwork/QNetworkAccessManager>
#include <QtWidgets/QApplication>

#include <memory>

using namespace tolvane;

namespace {

// The first argument, when it is a link of the application's scheme; the desktop passes one.
QString linkArgument(const QStringList &arguments)
{
    const QString first = arguments.value(1);
    return first.startsWith(QLatin1String("tolvane:"), Qt::CaseInsensitive) ? first : QString();
}

// Hands the link over, ends the launcher's start-up feedback and ends the process: 0 when the
// running process took the link.
QCoro::Task<> handOverAndQuit(SingleInstance &instance, QString link, LaunchToken launch)
{
    QCoro::Task<bool> handing
        = handOverStart(instance, std::move(link), std::move(launch), StartupNotice::x11Sender());
    const bool taken = co_await std::move(handing);
    QCoreApplication::exit(taken ? 0 : 1);
}

} // namespace

int main(int argc, char **argv)
{
    // Before the application object, which takes the X11 start-up id on connecting.
    const LaunchToken launch = LaunchToken::fromEnvironment();
    TLApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(identity::applicationName));
    QApplication::setOrganizationDomain(QStringLiteral("tolvane.app"));
    QApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION));
    QApplication::setDesktopFileName(QString::fromLatin1(identity::bundleIdentifier));

    // Before anything else: a second start only hands its link over. Nothing of the link is
    // written anywhere; it may be a sign-in callback.
    const QString link = linkArgument(QApplication::arguments());
    SingleInstance instance;
    if (instance.claim() == SingleInstance::Role::secondary) {
        // Started once the event loop runs, so its end can always stop the loop.
        QTimer::singleShot(0, &instance, [&instance, link, launch] {
            async::detach (&instance)(handOverAndQuit(instance, link, launch), "link hand-over");
        });
        return QApplication::exec();
    }

    // The texts' translations before the first text is read, on any thread.
    installAppTexts();

    // The menus stay in the window, as the design draws and sizes it: asking the session bus
    // whether the desktop offers a global menu bar would be a round trip before the first frame.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);

    // What the first frame needs comes first: the style, the fonts, the context and the window
    // ("Opening Tolvane"). The stored credential, the session bus (the desktop's settings,
    // notifications), the tray icon and the hidden help window follow right after the frame is on
    // screen.
    TLAppearanceStartup::applyDesignStyle();
    TLFont::followTextSize(&app);
    DesktopNotifications notifications;
    AppDelegate delegate(notifications);
    QNetworkAccessManager network;
    AppContext context(AppSetup{.network = &network, .delegate = &delegate});
    BrandLogos::instance().setServiceAddress(context.baseURL());

    context.setScreens(programScreens());
    MainWindow window(context);
    TolvaneCommands *commands = installProgramMenus(window, nullptr, context);

    // The hidden help window is made after the first frame, or sooner when a link arrives before
    // it: a help link opens in it.
    std::unique_ptr<HelpWindow> help;
    const auto makeHelp = [&help, &context, commands] {
        if (help)
            return;
        help = std::make_unique<HelpWindow>(context);
        commands->installOn(help.get());
    };

    // A later start's Wayland token, for the window's activation that follows.
    QObject::connect(&instance, &SingleInstance::launchTokenReceived, &window,
        [](const QByteArray &token) { StartupNotice::handOn(token); });
    QObject::connect(&instance, &SingleInstance::linkReceived, &window,
        [&context, &window, &makeHelp](const QString &received) {
            makeHelp();
            context.openURL(received);
            window.bringForward();
        });
    QObject::connect(
        &instance, &SingleInstance::activationRequested, &window, &MainWindow::bringForward);

    std::unique_ptr<TrayIcon> tray;
    QObject::connect(&window, &MainWindow::firstFrameShown, &window, [&] {
        makeHelp();
        window.launch();
        // After the first frame: the window had no need of it to appear.
        QApplication::setWindowIcon(TLIcon::applicationIcon());
        if (!link.isEmpty())
            context.openURL(link);
        TLAppearanceStartup::watchDesktopPortal();

        // Closing the last window ends the program only while no tray icon can bring it back:
        // until a tray holds the icon, which may come after the program.
        delegate.setKeepsRunningWithoutWindows(false);
        delegate.applicationDidFinishLaunching();

        // The tray icon opens the panel; its rows and buttons bring the main window forward.
        tray = std::make_unique<TrayIcon>(
            context.session(), context.router(), [](QWidget *parent) -> QWidget * {
                return new AnimatedMark(ChromeStyle::panelEmptyMarkSide, parent);
            });
        tray->setToolTip(QStringLiteral("Tolvane"));
        if (MenuBarView *panel = tray->panel()) {
            QObject::connect(panel, &MenuBarView::openMainWindow, &window,
                [&window](bool) { window.bringForward(); });
            // The panel's Quit is the menu's: it asks first where quitting would lose words.
            QObject::connect(panel, &MenuBarView::quitRequested, &window, [&window] {
                if (auto *quit = window.findChild<QAction *>(QStringLiteral("quitAction")))
                    quit->trigger();
            });
        }
        QObject::connect(tray.get(), &TrayIcon::docked, &delegate,
            [&delegate] { delegate.setKeepsRunningWithoutWindows(true); });
        tray->showInTray();
    });

    window.show();
    return QApplication::exec();
}
