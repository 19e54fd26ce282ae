#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace tolvane {

// What the client reads afresh for every request. Implementations must allow these reads from
// any thread while another thread changes the values.
class APIContext {
public:
    virtual ~APIContext() = default;
    virtual QUrl baseURL() const = 0;
    virtual std::optional<QString> token() const = 0;
    virtual std::optional<qint64> workspaceId() const = 0;
    virtual QString appVersion() const = 0;
    // The service refused `credential`, the one a request carried (it answered 401): whoever
    // keeps the credential decides what follows. Told on the thread that awaited the call, once
    // for each refused request; by default nothing follows.
    virtual void credentialRefused(const QString &credential) { Q_UNUSED(credential); }
};

} // namespace tolvane
