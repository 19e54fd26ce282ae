#pragma once

// A launcher that starts the program with start-up feedback (the busy cursor, a spinning entry in
// a task bar) gives the start a token and waits until the program says its start is over. The
// first start says so by showing its window: the toolkit sends the X11 "remove" message then, and
// on Wayland the window's activation uses the token. A start that only hands its link to the
// running program shows no window, so it ends the feedback itself, and hands its Wayland token
// on to the running program, whose window may then come to the front.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tolvane {

class SingleInstance;

struct LaunchToken {
    static constexpr char startupIdVariable[] = "DESKTOP_STARTUP_ID";
    static constexpr char activationVariable[] = "XDG_ACTIVATION_TOKEN";
    // Tokens longer than this, or with anything but printable ASCII, are not passed on.
    static constexpr qsizetype maxBytes = 512;

    QByteArray startupId;       // X11 start-up notification
    QByteArray activationToken; // Wayland activation

    // Both as the launcher set them. Read before the application object exists: on X11 the
    // toolkit takes DESKTOP_STARTUP_ID out of the environment when it connects to the display.
    static LaunchToken fromEnvironment();
    // Whether `token` may travel to the running program and be set in its environment.
    static bool isPassable(const QByteArray &token);
};

namespace StartupNotice {

// One X11 client message of a start-up notification: 20 bytes of the message, the first one
// sent as "_NET_STARTUP_INFO_BEGIN", the others as "_NET_STARTUP_INFO".
struct Chunk {
    bool first = false;
    QByteArray bytes; // always 20, the last one padded with NUL bytes

    bool operator==(const Chunk &) const = default;
};
using Sender = std::function<void(const QList<Chunk> &chunks)>;

// "remove: ID=<id>", the id quoted when it holds a space, a quote or a backslash.
QByteArray removeMessage(const QByteArray &startupId);
// The message with its terminating NUL, cut into client messages.
QList<Chunk> chunks(const QByteArray &message);
// Sends to the root window of the application's X11 display; nothing on another platform.
Sender x11Sender();

// The end of a start that showed no window: sends the remove message for the start-up id, if
// there is one, and takes both tokens out of the environment, so no program started later
// inherits them.
void end(const LaunchToken &token, const Sender &send);

// In the running program, before its window comes forward: a Wayland token handed over by a
// later start, for the window's activation to use.
void handOn(const QByteArray &activationToken);

} // namespace StartupNotice

} // namespace tolvane
