#pragma once

// The program as it starts: its main window with the menus and every screen, against an
// in-process development service (two workspaces, tickets with conversations and drafts, the
// e-mailed code sign-in), in a temporary home, with motion reduced.

#include "app/design/appearance.h"
#include "app/program/program_screens.h"
#include "app/root/app_context.h"
#include "app/root/main_view.h"
#include "app/root/root_view.h"
#include "app/root/windows.h"
#include "app/shell/app_router.h"
#include "core/services/wins.h"
#include "core/session/session.h"
#include "core/session/token_store.h"
#include "core/stores/approvals_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/stores.h"
#include "tests/support/app_setup.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/dev-service/dev_service.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tolvane::test {

// What a desktop's window manager does that the offscreen platform does not: a sheet or
// confirmation that closes hands activation back to the window it was opened over.
class WindowManagerStandIn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Hide && window && window->isWindow()
            && window->parentWidget()) {
            const QPointer<QWidget> opener = window->parentWidget()->window();
            QTimer::singleShot(0, opener, [opener] {
                if (opener && opener->isVisible() && !QApplication::activeModalWidget())
                    opener->activateWindow();
            });
        }
        return false;
    }
};

class ProgramWindowFixture : public ::testing::Test {
private:
    dev::Options loggedOptions(std::optional<QString> freeText)
    {
        dev::Options options;
        options.log = [this](const QString &line) { serviceLog.append(line); };
        options.freeText = std::move(freeText);
        return options;
    }

protected:
    ProgramWindowFixture() : ProgramWindowFixture(std::nullopt) { }
    // Against a service whose every free-text string is `freeText` (dev::Options::freeText).
    explicit ProgramWindowFixture(std::optional<QString> freeText)
        : service(loggedOptions(std::move(freeText)))
    {
        TLAppearance::setReduceMotion(true);
    }
    ~ProgramWindowFixture() override
    {
        window.reset();
        context.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TLAppearance::setReduceMotion(false);
        // Approvals made here count in the process's one ledger; the inbox's widget tip they
        // bring would show in the tests that follow.
        Wins::shared().widgetTipDone();
    }

    // The main window shown and active, launched signed in with the development credential, or
    // signed out.
    void open(bool signedIn = true)
    {
        tokens = std::make_shared<InMemoryTokenStore>(
            signedIn ? std::optional(QStringLiteral("dev-token")) : std::nullopt);
        context = std::make_unique<AppContext>(localAppSetup(network, service.baseURL(), tokens));
        context->suite().setBoolean(QStringLiteral("onboarding.welcomeSeen"), true);
        context->setScreens(programScreens());
        qApp->installEventFilter(&windowManager);
        window = std::make_unique<MainWindow>(*context);
        installProgramMenus(*window, nullptr, *context);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->launch();
    }

    // The requests the service took, from its log: "METHOD path ... -> status", one a line.
    qsizetype served(const QString &method, const QRegularExpression &path) const
    {
        const QString prefix = method + u' ';
        return std::count_if(serviceLog.cbegin(), serviceLog.cend(), [&](const QString &line) {
            return line.startsWith(prefix) && path.match(line.section(u' ', 1, 1)).hasMatch();
        });
    }

    RootView *root() const { return window ? window->root() : nullptr; }
    MainView *mainView() const { return root() ? root()->mainView() : nullptr; }
    Session &session() const { return context->session(); }
    AppRouter &router() const { return context->router(); }

    // Waits for the main view of the workspace named `workspace`, its inbox and queue loaded.
    bool waitForWorkspace(const QString &workspace, int timeoutMs = 10000)
    {
        return test::waitUntil(
            [&] {
                MainView *main = mainView();
                Stores *stores = main ? main->stores() : nullptr;
                return main && main->isVisible() && stores && session().workspace()
                    && session().workspace()->name == workspace
                    && !stores->inbox().tickets().isEmpty() && !stores->inbox().isLoading()
                    && !stores->approvals().isLoading();
            },
            timeoutMs);
    }

    WindowManagerStandIn windowManager;
    TempHome home;
    QStringList serviceLog;
    dev::DevService service;
    QNetworkAccessManager network;
    std::shared_ptr<InMemoryTokenStore> tokens;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<MainWindow> window;
};

} // namespace tolvane::test
