#pragma once

// One running application per user. The first process to start claims a lock and listens on a
// local socket that only this user can reach; a later `tolvane <link>` finds the lock taken,
// hands its link over through the socket and ends. The desktop starts the program for every
// link of the "tolvane" scheme, so this is how links reach the running application.
//
// The receiving side accepts only a link of the "tolvane" scheme of bounded size; anything else
// is dropped without echoing it, since a link may carry a sign-in code. The link may come with
// the later start's launch token (launch_feedback.h), so the running window may come forward.

#include "app/shell/launch_feedback.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QLockFile>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace tolvane {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // A link longer than this (in UTF-8 bytes) is refused on both sides.
    static constexpr qsizetype maxLinkBytes = 4096;
    // A connection that sends no complete link within this time is dropped.
    static constexpr int receiveTimeoutMs = 3000;

    enum class Role {
        unclaimed, // `claim()` not called yet
        primary,   // this process listens
        secondary, // another process of this user listens: hand over and end
        alone,     // no socket could be set up safely; run without hand-over
    };
    Q_ENUM(Role)

    // The socket of this user: in `$XDG_RUNTIME_DIR`, else in a folder of this user's own (0700)
    // in the temporary folder, else (that one exists but is a link, belongs to someone else or is
    // open to others) in one in the user's cache folder. Empty when none can be had safely.
    static QString defaultSocketPath();

    // `socketPath` names the socket; its lock is the same path with ".lock". An empty path makes
    // every claim `alone`.
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SingleInstance() override;

    const QString &socketPath() const { return socketPath_; }
    Role role() const { return role_; }

    // Decides the role once; later calls answer the same. A primary removes a socket left behind
    // by a process that died, then listens with access for this user only.
    Role claim();

    // From a secondary: hands `link` to the primary; an empty link only asks it to come forward.
    // `launchToken` goes along when it may (LaunchToken::isPassable). True when the primary took
    // the whole message. Never blocks: waits on the event loop.
    QCoro::Task<bool> handOver(QString link, QByteArray launchToken = {});

signals:
    // In the primary, just before `linkReceived` or `activationRequested`: the later start's
    // launch token.
    void launchTokenReceived(const QByteArray &token);
    // In the primary: a link of the "tolvane" scheme that another start handed over.
    void linkReceived(const QString &link);
    // In the primary: another start without a link.
    void activationRequested();

private:
    void accept();
    void read(QLocalSocket *socket);
    void finish(QLocalSocket *socket);

    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer *server_ = nullptr;
    QHash<QLocalSocket *, QByteArray> pending_;
    Role role_ = Role::unclaimed;
};

// A start that found the program running: hands `link` over with its Wayland token, then ends
// the launcher's feedback through `send`, whether the hand-over went through or not (the start is
// over either way). True when the running program took the link.
QCoro::Task<bool> handOverStart(
    SingleInstance &instance, QString link, LaunchToken token, StartupNotice::Sender send);

} // namespace tolvane
