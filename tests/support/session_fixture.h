#pragma once

// A session signed in to the fake service, for the tests of the stores, the shell and the screens
// over them, and a record of the log lines written meanwhile.

#include "core/session/session.h"
#include "core/session/token_store.h"
#include "tests/support/await.h"
#include "tests/support/wait.h"
#include "tools/fake-service/fake_service.h"

#include <QtCore/QMutex>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <memory>

namespace tolvane::test {

// The member of the fake service: workspaces 7 ("Seven") and 8 ("Eight"), 7 current.
inline const QByteArray fakeMember = R"({"agent":{"id":1,"email":"ann@example.com","name":"Ann",
    "role":"admin"},"workspaces":[{"id":7,"slug":"seven","name":"Seven","plan":"pro"},
    {"id":8,"slug":"eight","name":"Eight","plan":"free"}],"currentWorkspace":7})";

class SignedInFixture : public ::testing::Test {
protected:
    SignedInFixture()
        : cache(home.path() + "/tolvane-cache"),
          defaults(Defaults::atFile(home.path() + "/defaults.json")),
          tokens(std::make_shared<InMemoryTokenStore>(QStringLiteral("device-token"))),
          session(std::make_unique<Session>(
              service.baseURL(), QStringLiteral("2.3"), tokens, cache, defaults, &network))
    { }

    // Restores the session from its stored credential.
    void signIn()
    {
        service.enqueueFor(QStringLiteral("/api/v1/me"), FakeService::Reply::data(fakeMember));
        await(session->restore());
        ASSERT_EQ(session->state(), Session::State::signedIn);
        service.clear();
    }

    // A new session over the same credential, cache and preferences, signed in again.
    void restart()
    {
        tokens = std::make_shared<InMemoryTokenStore>(QStringLiteral("device-token"));
        session = std::make_unique<Session>(
            service.baseURL(), QStringLiteral("2.3"), tokens, cache, defaults, &network);
        signIn();
    }

    QStringList sent() const { return service.sent(); }
    // Until the session's client has read a reply to every request the service received.
    bool repliesRead() { return test::repliesRead(replies, service); }
    // Until nothing the code under test asked the service for is still on its way.
    bool requestsSettled() { return test::requestsSettled(network); }

    QTemporaryDir home;
    FakeService service;
    QNetworkAccessManager network;
    QSignalSpy replies{&network, &QNetworkAccessManager::finished};
    DiskCache cache;
    Defaults defaults;
    std::shared_ptr<InMemoryTokenStore> tokens;
    std::unique_ptr<Session> session;
};

// Collects the log lines of one category while alive.
class LogCapture {
public:
    explicit LogCapture(const char *category) : category_(category)
    {
        current() = this;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const
    {
        QMutexLocker locker(&lock_);
        return lines_;
    }

private:
    static LogCapture *&current()
    {
        static LogCapture *capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        LogCapture *capture = current();
        if (!capture || !context.category || qstrcmp(context.category, capture->category_) != 0)
            return;
        QMutexLocker locker(&capture->lock_);
        capture->lines_.append(message);
    }

    const char *category_;
    QtMessageHandler previous_ = nullptr;
    mutable QMutex lock_;
    QStringList lines_;
};

} // namespace tolvane::test
