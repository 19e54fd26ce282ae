#pragma once

// The application's seams pointed at a service on this computer (the fake or the development
// service): its address for the calls, the browser sign-in, the help board and the update
// manifest.

#include "app/root/app_context.h"
#include "core/session/token_store.h"

#include <QtCore/QUrl>

#include <memory>

class QNetworkAccessManager;

namespace tolvane::test {

inline AppSetup localAppSetup(
    QNetworkAccessManager &network, const QUrl &service, std::shared_ptr<TokenStore> tokens)
{
    AppSetup setup;
    setup.network = &network;
    setup.tokens = std::move(tokens);
    setup.baseURL = service;
    setup.signInWeb = service;
    setup.helpWeb = service;
    setup.manifestURL = service.resolved(QUrl(QStringLiteral("/mac/latest.json")));
    return setup;
}

} // namespace tolvane::test
