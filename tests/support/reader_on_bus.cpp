#include "tests/support/reader_on_bus.h"

#include "app/design/bridge_clients.h"
#include "tests/support/wait.h"

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVirtualObject>
#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace tolvane::test {

namespace {

// Where Qt's bridge serves the application's accessible objects: this, then each one's id.
const QString bridgePath = QStringLiteral("/org/a11y/atspi/accessible");

// Declines each message it is handed, so the reply `askToSee` waits for is not made here.
class StandInBridge : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return false; }
};

} // namespace

ReaderOnBus::ReaderOnBus()
    : bridge_(std::make_unique<StandInBridge>()),
      name_(QStringLiteral("app.tolvane.test.ReaderOnBus.p%1")
                .arg(QCoreApplication::applicationPid()))
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()
        || !bus.registerVirtualObject(bridgePath, bridge_.get(), QDBusConnection::SubPath))
        return;
    BridgeClients::followBridge(bus.name());
    // A connection apart from the session bus's own, so a request's sender differs from the one it
    // is addressed to.
    connected_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_).isConnected();
}

ReaderOnBus::~ReaderOnBus()
{
    QDBusConnection::disconnectFromBus(name_);
    // `bridge_` is freed after this body, so its path is unregistered while the object still
    // exists.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.unregisterObject(bridgePath);
}

bool ReaderOnBus::askToSee(QWidget *text, int start, int end)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(text);
    if (!connected_ || !iface)
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(),
        bridgePath + u'/' + QString::number(QAccessible::uniqueId(iface)),
        QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("ScrollSubstringTo"));
    // Anywhere in view (AT-SPI's SCROLL_ANYWHERE).
    call << start << end << 6u;
    // Asynchronous because the request is addressed to this process: a blocking call would hold up
    // the thread that has to answer it.
    QDBusPendingCallWatcher answer(QDBusConnection(name_).asyncCall(call));
    if (!waitUntil([&] { return answer.isFinished(); }))
        return false;
    runQueued();
    const QDBusPendingReply<bool> told = answer;
    // An error reply, or one that holds no bool, counts as a refusal.
    return told.isValid() && told.value();
}

ReaderOnBus::ViewAfter ReaderOnBus::goTo(
    Move how, QWidget *text, int offset, const QAbstractScrollArea *area)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(text);
    QAccessibleTextInterface *read = iface ? iface->textInterface() : nullptr;
    if (!read)
        return {};
    const int before = area->verticalScrollBar()->value();
    ViewAfter after;
    if (how == Move::caret) {
        read->setCursorPosition(offset);
        runQueued();
        after.told = read->cursorPosition() == offset;
    } else {
        // At most 40 characters, cut at the text's end: offset 90 of 100 asks for 90 to 100.
        after.told = askToSee(text, offset, std::min(offset + 40, read->characterCount()));
    }
    const QWidget *viewport = area->viewport();
    const QRect drawn = read->characterRect(offset);
    // `characterRect` is in screen coordinates. The whole rectangle must lie inside the viewport,
    // so a character cut at its edge counts as not shown.
    after.shows
        = viewport->rect().contains(QRect(viewport->mapFromGlobal(drawn.topLeft()), drawn.size()));
    after.moved = area->verticalScrollBar()->value() - before;
    return after;
}

QStringList ReaderOnBus::followFindings(Move how, QWidget *text, const QAbstractScrollArea *area)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(text);
    QAccessibleTextInterface *read = iface ? iface->textInterface() : nullptr;
    if (!read)
        return {QStringLiteral("no text interface")};
    QStringList findings;
    const auto step = [&](const char *what, int offset, int moves) {
        const ViewAfter went = goTo(how, text, offset, area);
        // Only the direction matters: with `moves` -1, a shift of -120 gives 120 and passes, while
        // 0 or 120 fails. With `moves` 0 any shift fails.
        const bool movedAsIt = moves == 0 ? went.moved == 0 : went.moved * moves > 0;
        if (!went.told || !went.shows || !movedAsIt)
            findings << QStringLiteral("%1: told %2, in view %3, the view moved %4")
                            .arg(QLatin1String(what))
                            .arg(went.told)
                            .arg(went.shows)
                            .arg(went.moved);
    };
    int start = -1;
    int end = -1;
    read->textAtOffset(
        std::max(read->characterCount() - 1, 0), QAccessible::LineBoundary, &start, &end);
    step("to the last line", std::max(start, 0), 1);
    const QWidget *viewport = area->viewport();
    // Picked after the jump to the last line, so this line is already in view and going to it must
    // leave the scroll bar still.
    const int inView = read->offsetAtPoint(viewport->mapToGlobal(viewport->rect().center()));
    if (inView < 0)
        return findings << QStringLiteral("no line in the middle of the view");
    step("to a line in view", inView, 0);
    step("back to the first line", 0, -1);
    return findings;
}

} // namespace tolvane::test
