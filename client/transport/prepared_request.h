#pragma once

#include <QtCore/QByteArray>
#include <QtNetwork/QNetworkRequest>

#include <optional>

namespace tolvane {

// What `APIClient::prepare` builds: everything the transfer needs, so nothing after it reads the
// client.
struct PreparedRequest {
    QNetworkRequest request;
    QByteArray method;
    std::optional<QByteArray> body;
};

} // namespace tolvane
