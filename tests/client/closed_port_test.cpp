#include "tests/support/closed_port.h"
#include "tests/support/wait.h"

#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

namespace tolvane {
namespace closed_port_test {

// The tests of a service that is not there rely on this: while the object lives, a connection to
// its port is refused, and no listener (one asking to share the address, as QTcpServer does) can
// take the port from it.
TEST(ClosedPort, RefusesConnectionsAndKeepsOtherListenersOff)
{
    const test::ClosedPort closed;
    ASSERT_NE(closed.port(), 0);

    QTcpServer other;
    EXPECT_FALSE(other.listen(QHostAddress::LocalHost, closed.port()));

    QTcpSocket caller;
    caller.connectToHost(QHostAddress::LocalHost, closed.port());
    ASSERT_TRUE(
        test::waitUntil([&] { return caller.error() != QAbstractSocket::UnknownSocketError; }));
    EXPECT_EQ(caller.error(), QAbstractSocket::ConnectionRefusedError);
}

} // namespace closed_port_test
} // namespace tolvane
