#include "app/design/bridge_scroll.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtGui/QAccessible>

namespace tolvane::BridgeScroll {

namespace {

// Where the bridge serves each accessible object: this, then its id.
constexpr char objectPath[] = "/org/a11y/atspi/accessible/";

QAccessibleInterface *servedAt(const QString &path)
{
    if (!path.startsWith(QLatin1String(objectPath)))
        return nullptr;
    bool number = false;
    const QAccessible::Id id = path.mid(qsizetype(sizeof objectPath) - 1).toUInt(&number);
    return number ? QAccessible::accessibleInterface(id) : nullptr;
}

} // namespace

bool answer(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage
        || message.interface() != QLatin1String("org.a11y.atspi.Text")
        || message.member() != QLatin1String("ScrollSubstringTo"))
        return false;
    const QList<QVariant> arguments = message.arguments();
    QAccessibleInterface *iface = servedAt(message.path());
    QAccessibleTextInterface *text = iface && iface->isValid() ? iface->textInterface() : nullptr;
    if (!text || arguments.size() < 2)
        return false;
    // Where it stands (the top, the bottom, anywhere) is the text's to choose: a line of room
    // around it, as the keys leave.
    text->scrollToSubstring(arguments.at(0).toInt(), arguments.at(1).toInt());
    if (!message.isReplyRequired())
        return true;
    return connection.send(message.createReply(QVariant(true)));
}

} // namespace tolvane::BridgeScroll
