#pragma once

#include "client/api_client.h"
#include "core/session/context_box.h"
#include "tests/support/await.h"
#include "tests/support/wait.h"
#include "tools/fake-service/fake_service.h"

#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <memory>

namespace tolvane::test {

// A client signed in to workspace 7 of the fake service, for call tests.
class ClientFixture : public ::testing::Test {
protected:
    ClientFixture()
        : context(std::make_shared<ContextBox>(service.baseURL(), QStringLiteral("2.3"))),
          client(std::make_unique<APIClient>(context, &network))
    {
        context->setToken(QStringLiteral("device-token"));
        context->setWorkspace(7);
    }

    // Until the client has read a reply to every request the service received.
    bool repliesRead() { return test::repliesRead(replies, service); }
    // Until nothing the code under test asked the service for is still on its way.
    bool requestsSettled() { return test::requestsSettled(network); }

    FakeService service;
    QNetworkAccessManager network;
    QSignalSpy replies{&network, &QNetworkAccessManager::finished};
    std::shared_ptr<ContextBox> context;
    std::unique_ptr<APIClient> client;
};

} // namespace tolvane::test
