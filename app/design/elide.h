#pragma once

// Which texts may be cut with "…". A text that must be read whole (a button's title, a menu, a
// name, a draft someone approves) gets the room it asks for or wraps at word boundaries; a text
// that only helps to find something (a subject in a list row) gives way first and shows its start
// with "…". Widgets of the second kind say so with this property; the layout check of the tests
// accepts them narrower than their size hint, and nothing else.

#include <QtCore/QString>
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

// Qt reads U+009C (STRING TERMINATOR) in a text it draws or measures on one line as the
// separator of length variants: it draws only the first part that fits, or the next, with no
// "…", and measures only the first. A value is never cut that way: each one is drawn as the
// replacement character, so all of the value shows, or its start and "…".
inline constexpr char16_t lengthVariants = u'\u009C';
inline constexpr char16_t standIn = u'\uFFFD';

inline QString drawable(QString text)
{
    if (text.contains(QChar(lengthVariants)))
        text.replace(QChar(lengthVariants), QChar(standIn));
    return text;
}

} // namespace tolvane::TLElide
