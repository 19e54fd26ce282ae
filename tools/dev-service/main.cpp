// tolvane-dev-service: the development stand-in of the hosted service on 127.0.0.1.
//
//   tolvane-dev-service [--port N] [--token T] [--code C] [--log FILE]
//                       [--drop-answer METHOD:PATH[:ACTION]]... [--delay-answer MATCH=MS]...
//                       [--look-alike-ticket] [--long-mail]
//
// Prints the port it listens on as the first line of standard output, then serves until ended.
// The accepted credential is --token, else TOLVANE_DEV_TOKEN, else "dev-token". One line per
// request goes to standard error, or to the --log file.
//
// For showing faults in the running program:
//   --drop-answer METHOD:PATH[:ACTION]  every matching request is done (its write applied) and
//       answered 502 by a gateway in its place; PATH may end in "*"; ACTION takes only bodies
//       whose "action" is that. Repeatable. Logged "(dropped by the gateway; ...)".
//   --delay-answer METHOD:PATH[:ACTION]=MS  every matching request is done at once and answered
//       MS milliseconds late (a slow service, to press something meanwhile). Repeatable.
//   --look-alike-ticket  each ticket created meets a teammate's look-alike (same subject,
//       address, priority and message, with a customer name) made right before it. Logged.
//   --long-mail  two more open tickets: a 25,000-character e-mail with lines ending in numbers,
//       and its twin whose spaces are all no-break spaces.

#include "tools/dev-service/dev_service.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTextStream>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolvane-dev-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A development stand-in of the Tolvane service on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Port to listen on; 0 picks a free one."), QStringLiteral("N"),
        QStringLiteral("0"));
    const QCommandLineOption tokenOption(QStringLiteral("token"),
        QStringLiteral("The one accepted bearer credential (else TOLVANE_DEV_TOKEN, else "
                       "\"dev-token\")."),
        QStringLiteral("T"));
    const QCommandLineOption codeOption(QStringLiteral("code"),
        QStringLiteral("The e-mailed sign-in code the service accepts."), QStringLiteral("C"),
        QStringLiteral("123456"));
    const QCommandLineOption logOption(QStringLiteral("log"),
        QStringLiteral("Append the request log to this file instead of standard error."),
        QStringLiteral("FILE"));
    const QCommandLineOption dropOption(QStringLiteral("drop-answer"),
        QStringLiteral("Answer 502 after doing every matching request (repeatable); PATH may end "
                       "in *, ACTION takes only bodies with that \"action\"."),
        QStringLiteral("METHOD:PATH[:ACTION]"));
    const QCommandLineOption delayOption(QStringLiteral("delay-answer"),
        QStringLiteral("Answer every matching request MS milliseconds late (repeatable)."),
        QStringLiteral("METHOD:PATH[:ACTION]=MS"));
    const QCommandLineOption lookAlikeOption(QStringLiteral("look-alike-ticket"),
        QStringLiteral("Make a named look-alike right before each ticket created."));
    const QCommandLineOption longMailOption(QStringLiteral("long-mail"),
        QStringLiteral("Add two tickets with 25,000-character e-mails."));
    parser.addOptions({portOption, tokenOption, codeOption, logOption, dropOption, delayOption,
        lookAlikeOption, longMailOption});
    parser.process(app);

    QTextStream err(stderr);
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        err << "tolvane-dev-service: --port takes a number from 0 to 65535\n";
        return 2;
    }

    tolvane::dev::Options options;
    options.port = quint16(port);
    options.signInCode = parser.value(codeOption);
    if (parser.isSet(tokenOption))
        options.token = parser.value(tokenOption);
    else if (qEnvironmentVariableIsSet("TOLVANE_DEV_TOKEN"))
        options.token = qEnvironmentVariable("TOLVANE_DEV_TOKEN");
    for (const QString &written : parser.values(dropOption)) {
        const std::optional<tolvane::dev::RequestMatch> dropped
            = tolvane::dev::RequestMatch::parse(written);
        if (!dropped) {
            err << "tolvane-dev-service: --drop-answer takes METHOD:PATH[:ACTION], not " << written
                << '\n';
            return 2;
        }
        options.droppedAnswers.append(*dropped);
    }
    for (const QString &written : parser.values(delayOption)) {
        const qsizetype equals = written.lastIndexOf(u'=');
        const std::optional<tolvane::dev::RequestMatch> delayed
            = tolvane::dev::RequestMatch::parse(written.left(equals));
        bool msOk = false;
        const int ms = equals < 0 ? 0 : written.mid(equals + 1).toInt(&msOk);
        if (!delayed || !msOk || ms < 0) {
            err << "tolvane-dev-service: --delay-answer takes METHOD:PATH[:ACTION]=MS, not "
                << written << '\n';
            return 2;
        }
        options.delayedAnswers.append({*delayed, ms});
    }
    options.lookAlikeTicket = parser.isSet(lookAlikeOption);
    options.longMail = parser.isSet(longMailOption);
    if (options.token.isEmpty()) {
        err << "tolvane-dev-service: the credential must not be empty\n";
        return 2;
    }

    std::shared_ptr<QFile> logFile;
    if (parser.isSet(logOption)) {
        logFile = std::make_shared<QFile>(parser.value(logOption));
        if (!logFile->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            err << "tolvane-dev-service: cannot open the log file: " << logFile->errorString()
                << '\n';
            return 2;
        }
        options.log = [logFile](const QString &line) {
            logFile->write(line.toUtf8() + '\n');
            logFile->flush();
        };
    } else {
        options.log = [](const QString &line) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(line));
            std::fflush(stderr);
        };
    }

    std::unique_ptr<tolvane::dev::DevService> service;
    try {
        service = std::make_unique<tolvane::dev::DevService>(std::move(options));
    } catch (const std::exception &error) {
        err << "tolvane-dev-service: " << error.what() << '\n';
        return 1;
    }
    std::printf("%u\n", unsigned(service->port()));
    std::fflush(stdout);
    // For a signed-out program: the e-mailed code this service accepts is a fixed one.
    err << "tolvane-dev-service: sign in as " << service->memberEmail() << " with the code "
        << parser.value(codeOption) << '\n';
    err.flush();
    return QCoreApplication::exec();
}
