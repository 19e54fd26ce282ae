/*
 * Routes key events through the press rule and marks calls from the accessibility bridge while
 * they are delivered; other events go straight to QApplication.
 */
#include "app/design/application.h"

#include "app/design/accessibility.h"
#include "app/design/press_rule.h"

#include <QtGui/QKeyEvent>

namespace tolvane {

TLApplication::TLApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setProperty(TLKeyboard::feedsPressRuleProperty, true);
}

bool TLApplication::notify(QObject *receiver, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        // The ordinary delivery is handed over as a callback, which lets notifyKey() do its own
        // work around it.
        return TLKeyboard::notifyKey(receiver, static_cast<QKeyEvent *>(event),
            [this, receiver, event] { return QApplication::notify(receiver, event); });
    case QEvent::MetaCall:
        // A call over the accessibility bus: what it asks of the controls is its client's.
        if (TLAccessible::bridgeCall(receiver, event)) {
            // This object lives until the delivery below has returned, so the mark covers the
            // whole call.
            const TLAccessible::AskedBy client(TLAccessible::Asker::client);
            return QApplication::notify(receiver, event);
        }
        return QApplication::notify(receiver, event);
    default:
        return QApplication::notify(receiver, event);
    }
}

} // namespace tolvane
