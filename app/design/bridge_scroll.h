#pragma once

// What a client of Qt's accessibility bridge asks to see, answered: a screen reader brings the
// piece of a text it is about to say into view (say-all asks it of every piece), and Qt 6.4's
// bridge answers that request with an error, so the view would stay where it was while another
// part of the text is said. Answered here through the text's own interface
// (`QAccessibleTextInterface::scrollToSubstring`: a text read whole brings that line into view
// through every scroll area above it, as its caret's keys do). Called by the object that stands
// before the bridge on the bus (bridge_clients.h) for every call, on the main thread.

class QDBusConnection;
class QDBusMessage;

namespace tolvane::BridgeScroll {

// Whether `message` asks to see a piece of a text (org.a11y.atspi.Text `ScrollSubstringTo`) of an
// object the bridge serves: then it was brought into view and answered on `connection`.
bool answer(const QDBusMessage &message, const QDBusConnection &connection);

} // namespace tolvane::BridgeScroll
