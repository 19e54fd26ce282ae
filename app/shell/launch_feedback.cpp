/*
 * Reads the launch tokens a launcher left in the environment and reports over X11 that the launch
 * is over. `end` turns the startup id into a remove message, cuts it into fixed-size chunks for
 * the sender, then clears both variables so that child processes do not inherit them. Tokens must
 * therefore be read before `end`, and `handOn` must come after it to leave a token in place.
 */
#include "app/shell/launch_feedback.h"

#include <QtGui/QGuiApplication>

// The X11 messages go out through the toolkit's own display connection, when the build has the
// X11 client library and the toolkit runs on X11.
#if defined(TOLVANE_HAS_XCB) && QT_CONFIG(xcb)
#define TOLVANE_X11_NOTICE 1
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <cstring>

namespace tolvane {

namespace {

// The data size of an X11 client message in 8-bit format.
constexpr qsizetype launchChunkBytes = 20;

#ifdef TOLVANE_X11_NOTICE
// Waits for the server's reply, creating the atom if it does not exist yet. The reply is the
// caller's to free.
xcb_atom_t launchAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie
        = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}
#endif

} // namespace

LaunchToken LaunchToken::fromEnvironment()
{
    return {qgetenv(startupIdVariable), qgetenv(activationVariable)};
}

bool LaunchToken::isPassable(const QByteArray &token)
{
    if (token.isEmpty() || token.size() > maxBytes)
        return false;
    for (const char c : token) {
        // Only printable ASCII without the space passes. Bytes from 0x80 up fail whether char is
        // signed (negative, below 0x21) or unsigned (above 0x7e).
        if (c < 0x21 || c > 0x7e)
            return false;
    }
    return true;
}

namespace StartupNotice {

QByteArray removeMessage(const QByteArray &startupId)
{
    // An id such as a"b is sent as "a\"b" in quotes, while a plain abc goes unquoted.
    const bool quoted
        = startupId.contains(' ') || startupId.contains('"') || startupId.contains('\\');
    QByteArray value;
    for (const char c : startupId) {
        if (c == '"' || c == '\\')
            value += '\\';
        value += c;
    }
    return "remove: ID=" + (quoted ? '"' + value + '"' : value);
}

QList<Chunk> chunks(const QByteArray &message)
{
    QByteArray bytes = message;
    // The terminating zero marks the message's end and counts towards the length: 39 bytes fill
    // two chunks exactly, while 40 need a third holding the zero and 19 bytes of padding.
    bytes += '\0';
    QList<Chunk> out;
    for (qsizetype at = 0; at < bytes.size(); at += launchChunkBytes) {
        QByteArray piece = bytes.mid(at, launchChunkBytes);
        piece.append(launchChunkBytes - piece.size(), '\0');
        out.append({at == 0, piece});
    }
    return out;
}

Sender x11Sender()
{
    return [](const QList<Chunk> &pieces) {
#ifdef TOLVANE_X11_NOTICE
        auto *x11
            = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return;
        const xcb_setup_t *setup = xcb_get_setup(connection);
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        if (!screens.rem)
            return;
        const xcb_window_t root = screens.data->root;
        const xcb_atom_t begin = launchAtom(connection, "_NET_STARTUP_INFO_BEGIN");
        const xcb_atom_t more = launchAtom(connection, "_NET_STARTUP_INFO");
        for (const Chunk &piece : pieces) {
            xcb_client_message_event_t event;
            std::memset(&event, 0, sizeof event);
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 8;
            event.window = root;
            event.type = piece.first ? begin : more;
            // Reads a full chunk, so each piece must have been padded to that length, as `chunks`
            // does.
            std::memcpy(event.data.data8, piece.bytes.constData(), launchChunkBytes);
            xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                reinterpret_cast<const char *>(&event));
        }
        // Sent events sit in the connection's buffer until flushed.
        xcb_flush(connection);
#else
        Q_UNUSED(pieces);
#endif
    };
}

void end(const LaunchToken &token, const Sender &send)
{
    if (!token.startupId.isEmpty() && send)
        send(chunks(removeMessage(token.startupId)));
    qunsetenv(LaunchToken::startupIdVariable);
    qunsetenv(LaunchToken::activationVariable);
}

void handOn(const QByteArray &activationToken)
{
    // The Wayland platform activates the window with the token it finds here.
    if (LaunchToken::isPassable(activationToken))
        qputenv(LaunchToken::activationVariable, activationToken);
}

} // namespace StartupNotice

} // namespace tolvane
