#pragma once

// Which texts may be cut with "…". A text that must be read whole (a button's title, a menu, a
// name, a draft someone approves) gets the room it asks for or wraps at word boundaries; a text
// that only helps to find something (a subject in a list row) gives way first and shows its start
// with "…". Widgets of the second kind say so with this property; the layout check of the tests
// accepts them narrower than their size hint, and nothing else.

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

namespace tolvane::TLElide {

inline constexpr char property[] = "tlMayElide";

inline void allow(QWidget *widget)
{
    widget->setProperty(property, true);
}

inline bool allowed(const QWidget *widget)
{
    return widget->property(property).toBool();
}

} // namespace tolvane::TLElide
