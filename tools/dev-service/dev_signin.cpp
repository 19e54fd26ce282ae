// tolvane-dev-signin: signs this profile in for running the application against the development
// service, by storing the development credential where the application keeps its own: the
// user's Secret Service item of the application, account "device-session", named as the
// application names it for the service it talks to.
//
//   tolvane-dev-signin [--token T]
//
// The credential is --token, else TOLVANE_DEV_TOKEN, else "dev-token" (what the development
// service accepts for dana@tolvane.test). It is never printed. Ends with 0 once stored, 1 when
// the store refused it.

#include "core/async/work.h"
#include "core/session/token_store.h"
#include "core/storage/defaults.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <cstdio>

namespace {

QCoro::Task<> storeCredential(tolvane::TokenStore &store, QString token)
{
    int status = 0;
    try {
        QCoro::Task<> writing = store.write(std::move(token));
        co_await std::move(writing);
    } catch (const tolvane::KeychainError &error) {
        std::fprintf(
            stderr, "tolvane-dev-signin: the credential store refused: %s\n", error.what());
        status = 1;
    }
    QCoreApplication::exit(status);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolvane-dev-signin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stores the development service's credential for the Tolvane application."));
    parser.addHelpOption();
    const QCommandLineOption tokenOption(QStringLiteral("token"),
        QStringLiteral("The credential (else TOLVANE_DEV_TOKEN, else \"dev-token\")."),
        QStringLiteral("T"));
    parser.addOption(tokenOption);
    parser.process(app);

    QString token = QStringLiteral("dev-token");
    if (parser.isSet(tokenOption))
        token = parser.value(tokenOption);
    else if (qEnvironmentVariableIsSet("TOLVANE_DEV_TOKEN"))
        token = qEnvironmentVariable("TOLVANE_DEV_TOKEN");
    if (token.isEmpty()) {
        std::fprintf(stderr, "tolvane-dev-signin: the credential must not be empty\n");
        return 2;
    }

    // The item the program reads, named as the program names it, for the service it talks to.
    tolvane::KeychainTokenStore store
        = tolvane::KeychainTokenStore::device(tolvane::TolvaneDefaults::baseURL());
    // Started once the event loop runs, so its end can always stop the loop.
    QTimer::singleShot(0, &app, [&app, &store, token] {
        tolvane::async::detach (&app)(storeCredential(store, token), "development sign-in");
    });
    return QCoreApplication::exec();
}
