#pragma once

// What the frame's tests and the program's share: the application's context built against the
// fake service in a temporary home, with a credential in memory, and the window root over it.

#include "app/design/appearance.h"
#include "app/root/app_context.h"
#include "app/root/root_view.h"
#include "app/shell/app_router.h"
#include "core/services/widget_snapshot.h"
#include "core/session/session.h"
#include "core/session/token_store.h"
#include "core/stores/stores.h"
#include "tests/support/app_setup.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_home.h"

#include <QtCore/QElapsedTimer>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <memory>

namespace tolvane::test {

inline const QString rootTicketsPath = QStringLiteral("/api/v1/app/tickets");
inline const QString rootChangesPath = QStringLiteral("/api/v1/changes");
inline const QString rootPendingPath = QStringLiteral("/api/v1/app/approvals/pending");
inline const QString rootMePath = QStringLiteral("/api/v1/me");

class RootFixture : public ::testing::Test {
protected:
    // The sign-in screen's introduction stands still: these tests are about the root.
    RootFixture()
    {
        TLAppearance::setReduceMotion(true);
        standardRoutes();
    }
    ~RootFixture() override
    {
        fresh();
        TLAppearance::setReduceMotion(false);
    }

    // Drops the root and the context, and starts from a new home and an empty request log.
    void fresh()
    {
        root.reset();
        context.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        home.reset();
        home = std::make_unique<TempHome>();
        forget();
    }

    // Forgets the requests so far; the standard answers stay.
    void forget()
    {
        service.clear();
        standardRoutes();
    }

    // The service's answers for a member of workspaces 7 and 8 with an empty queue and inbox.
    void standardRoutes()
    {
        using Reply = FakeService::Reply;
        service.route("GET", rootMePath, Reply::data(fakeMember));
        service.route("GET", rootTicketsPath,
            Reply::json(R"({"data":[{"id":1,"subject":"Hello","status":"active"}],"page":1,)"
                        R"("totalPages":1,"totalDocs":1})"));
        service.route("GET", rootChangesPath,
            Reply::data(R"({"cursor":"c2","tickets":[],"more":false,"pendingDrafts":0})"));
        service.route("GET", rootPendingPath, Reply::data("[]"));
        service.route("DELETE", "/api/v1/devices/me", Reply::data(R"({"ok":true})"));
    }

    // The context as the program builds it, with a credential when `signedIn`. The welcome sheet
    // counts as finished unless `welcomeSeen` is false.
    void makeContext(bool signedIn = true, bool welcomeSeen = true)
    {
        tokens = std::make_shared<InMemoryTokenStore>(
            signedIn ? std::optional(QStringLiteral("device-token")) : std::nullopt);
        context = std::make_unique<AppContext>(localAppSetup(network, service.baseURL(), tokens));
        context->suite().setBoolean(QStringLiteral("onboarding.welcomeSeen"), welcomeSeen);
    }

    void makeRoot(MainView::Options options = {})
    {
        root = std::make_unique<RootView>(*context, options);
        root->resize(1180, 760);
        root->show();
    }

    void restore() { await(context->restore()); }

    Session &session() const { return context->session(); }
    AppRouter &router() const { return context->router(); }

    int count(const QString &method, const QString &path) const
    {
        return service.count(method, path);
    }
    QStringList sent() const { return service.sent(); }
    bool snapshotWritten() const
    {
        return session()
            .cache()
            .read<WidgetSnapshot>(QString::fromLatin1(WidgetSnapshot::key))
            .has_value();
    }

    std::unique_ptr<TempHome> home = std::make_unique<TempHome>();
    FakeService service;
    QNetworkAccessManager network;
    std::shared_ptr<InMemoryTokenStore> tokens;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<RootView> root;
};

} // namespace tolvane::test
