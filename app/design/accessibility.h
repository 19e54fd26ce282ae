#pragma once

// What a screen reader learns of the controls the project draws itself.
//
// Qt describes its own widgets; a row, card or segment painted here would reach assistive
// technology as a nameless "client" without this. `install()` adds one interface for every
// button-like control of ours (a QAbstractButton or QPushButton subclass, with or without its own
// meta-object) and for plain widgets and our QWidget classes: it reports
//   - the role set with `setRole`, else a push button for buttons and the widget's own otherwise;
//   - the name given with setAccessibleName, else the button's text without its mnemonic marker;
//   - whether it is selected (`setSelected`: the current section, the current draft), checked,
//     pressed or the dialog's default;
//   - "press" (or "toggle" for a checkable one) as its action, with the shortcut given through
//     `setKeyBinding` as that action's key binding.
// Properties are read when asked, so they may be set at any time.
//
// Failures shown in place are alerts: `setAlert` gives a widget the alert role and announces it
// each time it comes on screen, `announce` also when its text changes while it is shown. Set the
// text before showing the widget, so it is announced once, with its own text.

#include <QtGui/QAccessible>
#include <QtGui/QKeySequence>

#include <functional>

class QWidget;

namespace tolvane::TLAccessible {

// Adds the interface factory for the project's controls. Idempotent.
void install();

// The role `widget` reports in place of its class's.
void setRole(QWidget *widget, QAccessible::Role role);

// Exposes `widget` as a selectable item that is selected or not, and tells assistive technology
// when that changes.
void setSelected(QWidget *widget, bool selected);

// The shortcut that presses `widget` from anywhere in its window, reported as its key binding.
void setKeyBinding(QWidget *widget, const QKeySequence &keys);
QKeySequence keyBinding(const QWidget *widget);

// Makes `widget` an alert named `text`, announced whenever it is shown.
void setAlert(QWidget *widget, const QString &text);
// Makes `widget` an alert named `text` and announces it now when it is shown and the text is
// new (a screen that writes the same text again on every change says it once). An empty text is
// never announced.
void announce(QWidget *widget, const QString &text);

// Also called with each event this module sends to assistive technology (an alert, a new name,
// a change of selection) and the sender's name then. Qt passes events on only while a screen
// reader listens, so this is how tests hear them; none by default.
using EventWatcher
    = std::function<void(QWidget *widget, QAccessible::Event type, const QString &name)>;
void setEventWatcher(EventWatcher watcher);

} // namespace tolvane::TLAccessible
