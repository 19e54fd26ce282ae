#pragma once

// An address on this machine where nothing listens, for the tests of a service that is not there.
// Its port stays bound for the object's life, neither listening nor shared: a port only closed
// again is free for any process to listen on, and a test running beside its twin would then be
// answered by the twin's fake service instead of refused.

#include <QtCore/QUrl>
#include <QtNetwork/QTcpSocket>

namespace tolvane::test {

class ClosedPort {
public:
    ClosedPort() { held_.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress); }
    ClosedPort(const ClosedPort &) = delete;
    ClosedPort &operator=(const ClosedPort &) = delete;

    quint16 port() const { return held_.localPort(); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port())); }

private:
    QTcpSocket held_;
};

} // namespace tolvane::test
