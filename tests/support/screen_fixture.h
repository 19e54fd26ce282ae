#pragma once

// What the tests of a section's screens share over a signed-in session: motion reduced (nothing
// to wait out) and the light scheme for each test, both put back after it; signing in again as a
// member of another role; a look at what the screens wrote; and waiting for a widget's deferred
// deletion.

#include "app/design/appearance.h"
#include "tests/support/session_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtTest/QTest>

#include <memory>

namespace tolvane::test {

class ScreenFixture : public SignedInFixture {
protected:
    void SetUp() override
    {
        TLAppearance::setReduceMotion(true);
        TLAppearance::setSystemScheme(Scheme::light);
    }
    void TearDown() override
    {
        TLAppearance::setReduceMotion(false);
        TLAppearance::setSystemScheme(Scheme::light);
    }

    // The fake service's member with `role` (admin, agent, ...).
    static QJsonObject memberWithRole(const QString &role)
    {
        QJsonObject member = QJsonDocument::fromJson(fakeMember).object();
        QJsonObject agent = member.value("agent").toObject();
        agent.insert("role", role);
        member.insert("agent", agent);
        return member;
    }

    // Signs in again, as a new session, as a member whose role is `role`.
    void signInAs(const QString &role)
    {
        tokens = std::make_shared<InMemoryTokenStore>(QStringLiteral("device-token"));
        session = std::make_unique<Session>(
            service.baseURL(), QStringLiteral("2.3"), tokens, cache, defaults, &network);
        service.enqueueFor(
            QStringLiteral("/api/v1/me"), FakeService::Reply::data(compact(memberWithRole(role))));
        await(session->restore());
        ASSERT_EQ(session->state(), Session::State::signedIn);
        service.clear();
    }

    static QByteArray compact(const QJsonValue &value)
    {
        return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                               : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }

    // The requests that changed something, as "METHOD path body"; the session's own calls about
    // its member are none of the screens' writes.
    QStringList writes() const
    {
        QStringList out;
        for (const auto &request : service.requests()) {
            if (request.method != "GET" && request.path != "/api/v1/me")
                out.append(
                    request.method + u' ' + request.path + u' ' + QString::fromUtf8(request.body));
        }
        return out;
    }

    // Waits for `object` to be deleted; deferred deletions run only from an event loop.
    template <typename T> static bool deleted(const QPointer<T> &object, int milliseconds = 5000)
    {
        return waitUntil([&] { return object.isNull(); }, milliseconds);
    }
};

} // namespace tolvane::test
