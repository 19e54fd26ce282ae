#include "app/shell/single_instance.h"

#include "app/shell/launch_feedback.h"
#include "app/shell/shell_log.h"
#include "client/identity.h"
#include "core/storage/private_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <qcoro/qcorolocalsocket.h>
#include <qcoro/qcorotimer.h>

#include <chrono>

#include <unistd.h>

namespace tolvane {

namespace {

// A link is one line of UTF-8, followed on the same line by a tab and the launch token when
// there is one.
constexpr char terminator = '\n';
constexpr char tokenSeparator = '\t';

// Only this user may use the folder: a folder someone else made in the shared temporary folder
// would let them take the socket's place.
bool ownedPrivately(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir() || info.ownerId() != ::getuid())
        return false;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return (info.permissions() & others) == 0;
}

bool isSchemeLink(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid()
        && url.scheme().compare(QLatin1String("tolvane"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString SingleInstance::defaultSocketPath()
{
    const QString name = QString::fromLatin1(identity::bundleIdentifier);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && ownedPrivately(runtime))
        return runtime + u'/' + name + QLatin1String(".socket");
    // The shared temporary folder: whatever is found there is checked before anything of it is
    // used or changed. Someone else may have made the folder first, or put a link in its place.
    const QString temporary = QDir::tempPath() + u'/' + name + u'-' + QString::number(::getuid());
    if (privateFiles::makePrivateDirectory(temporary))
        return temporary + QLatin1String("/instance.socket");
    // Then a folder in this user's own cache, which nobody else can take first.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString own = cache + u'/' + name + QLatin1String("-instance");
    if (!cache.isEmpty() && privateFiles::makePrivateDirectory(own)) {
        qCInfo(shellLog,
            "the temporary folder for the instance socket is not this user's own; "
            "the cache folder holds it instead");
        return own + QLatin1String("/instance.socket");
    }
    qCWarning(shellLog, "no private folder for the instance socket; links stay with each start");
    return {};
}

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent), socketPath_(std::move(socketPath))
{ }

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::claim()
{
    if (role_ != Role::unclaimed)
        return role_;
    if (socketPath_.isEmpty())
        return role_ = Role::alone;

    // The lock decides who is first; the socket only carries messages. Without it two starts at
    // the same moment could each remove the other's socket.
    lock_ = std::make_unique<QLockFile>(socketPath_ + QLatin1String(".lock"));
    // Held for the process's life: only a dead holder makes it stale.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError)
            return role_ = Role::secondary;
        qCWarning(shellLog, "the instance lock could not be taken (error %d)",
            static_cast<int>(lock_->error()));
        return role_ = Role::alone;
    }

    // A socket file left by a process that died would make listening fail.
    QLocalServer::removeServer(socketPath_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        qCWarning(shellLog, "the instance socket could not listen: %s",
            qUtf8Printable(server_->errorString()));
        delete server_;
        server_ = nullptr;
        lock_->unlock();
        return role_ = Role::alone;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return role_ = Role::primary;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        pending_.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finish(socket); });
        // A peer that never finishes its line does not keep the connection.
        QTimer::singleShot(receiveTimeoutMs, socket, [this, socket] { finish(socket); });
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    const auto it = pending_.find(socket);
    if (it == pending_.end())
        return;
    // One byte more than a link and a token may have, plus the separator and the terminator,
    // tells an overlong message.
    const qint64 room = maxLinkBytes + LaunchToken::maxBytes + 3 - it->size();
    it->append(socket->read(qMax<qint64>(room, 0)));
    const qsizetype end = it->indexOf(terminator);
    if (end < 0) {
        if (it->size() > maxLinkBytes + LaunchToken::maxBytes + 1) {
            qCWarning(shellLog, "a handed-over link was longer than %lld bytes and was dropped",
                static_cast<long long>(maxLinkBytes));
            finish(socket);
        }
        return;
    }
    QByteArray line = it->left(end);
    finish(socket);
    QByteArray token;
    if (const qsizetype separator = line.indexOf(tokenSeparator); separator >= 0) {
        token = line.mid(separator + 1);
        line.truncate(separator);
    }
    // A token that could not have been sent is not passed on; the link still counts.
    if (LaunchToken::isPassable(token))
        emit launchTokenReceived(token);
    if (line.isEmpty()) {
        emit activationRequested();
        return;
    }
    const QString link = QString::fromUtf8(line);
    // Neither the link nor any part of it is logged: it may be a sign-in callback.
    if (line.size() > maxLinkBytes || !isSchemeLink(link)) {
        qCWarning(shellLog, "a handed-over message was not a link of this application; dropped");
        return;
    }
    emit linkReceived(link);
}

void SingleInstance::finish(QLocalSocket *socket)
{
    if (!pending_.remove(socket))
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

QCoro::Task<bool> SingleInstance::handOver(QString link, QByteArray launchToken)
{
    using namespace std::chrono_literals;
    const QByteArray linkBytes = link.toUtf8();
    if (linkBytes.size() > maxLinkBytes || link.contains(QLatin1Char(terminator))
        || link.contains(QLatin1Char(tokenSeparator)))
        co_return false;
    QByteArray message = linkBytes;
    if (LaunchToken::isPassable(launchToken))
        message += tokenSeparator + launchToken;
    message += terminator;
    const QString path = socketPath_;
    if (path.isEmpty())
        co_return false;
    QLocalSocket socket;
    auto awaitable = qCoro(socket);
    // The first start may hold the lock a moment before it listens: a refused connection is
    // tried again for about a second.
    bool connected = false;
    for (int attempt = 0; attempt < 10 && !connected; ++attempt) {
        socket.connectToServer(path, QIODevice::WriteOnly);
        if (socket.state() == QLocalSocket::ConnectingState)
            co_await awaitable.waitForConnected(1s);
        connected = socket.state() == QLocalSocket::ConnectedState;
        if (!connected) {
            socket.abort();
            co_await QCoro::sleepFor(100ms);
        }
    }
    if (!connected)
        co_return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        const auto written = co_await awaitable.waitForBytesWritten(2s);
        if (!written)
            co_return false;
    }
    socket.disconnectFromServer();
    co_return true;
}

QCoro::Task<bool> handOverStart(
    SingleInstance &instance, QString link, LaunchToken token, StartupNotice::Sender send)
{
    QCoro::Task<bool> handing = instance.handOver(std::move(link), token.activationToken);
    const bool taken = co_await std::move(handing);
    StartupNotice::end(token, send);
    co_return taken;
}

} // namespace tolvane
