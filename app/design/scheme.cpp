/*
 * Looks up a widget's scheme from pins stored as properties along its parent chain, with one
 * process-wide value behind them; changing either schedules no repaint here.
 */
#include "app/design/scheme.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

namespace tolvane::schemes {

namespace {

// Dynamic property holding a pinned scheme: 1 light, 2 dark.
constexpr char pinProperty[] = "tlScheme";

Scheme &desktopScheme()
{
    static Scheme scheme = Scheme::light;
    return scheme;
}

} // namespace

Scheme of(const QWidget *widget)
{
    for (const QWidget *at = widget; at;) {
        const QVariant pinned = at->property(pinProperty);
        if (pinned.isValid())
            return pinned.toInt() == 2 ? Scheme::dark : Scheme::light;
        // Tested after the window's own pin was read: a dialog pinned dark stays dark, while an
        // unpinned one skips its parent's pin and takes the desktop's scheme.
        if (at->isWindow() && !at->testAttribute(Qt::WA_WindowPropagation))
            break;
        at = at->parentWidget();
    }
    return desktopScheme();
}

void pin(QWidget *widget, Scheme scheme)
{
    widget->setProperty(pinProperty, scheme == Scheme::dark ? 2 : 1);
}

Scheme desktop()
{
    return desktopScheme();
}

void setDesktop(Scheme scheme)
{
    desktopScheme() = scheme;
}

} // namespace tolvane::schemes
