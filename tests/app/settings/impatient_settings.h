#pragma once

// The settings stores over a client of their own whose requests give up after the tests' short
// deadline: a write left unanswered turns into an unknown outcome while the test waits.

#include "client/api_client.h"
#include "core/session/session.h"
#include "core/stores/settings_stores.h"
#include "core/stores/workspace_events.h"
#include "tests/support/wait.h"

#include <QtNetwork/QNetworkAccessManager>

namespace tolvane::test {

struct ImpatientSettings {
    ImpatientSettings(Session &session, QNetworkAccessManager &network)
        : client(session.client().context(), &network, {.requestTimeout = impatientTimeout}),
          stores(client, events)
    { }

    APIClient client;
    WorkspaceEvents events;
    SettingsStores stores;
};

} // namespace tolvane::test
