#pragma once

// The keyboard rules every screen shares.
//
// `install()` (with the style) makes them hold application-wide:
//   - Return and Enter press the focused button, as Space does: rows, cards, segments and the
//     design's buttons alike. Check boxes and radio buttons keep the desktop's meaning (Return
//     goes to the dialog), and a dialog's default button keeps its own handling;
//   - a scroll area is never a Tab stop: it only holds content, and Tab goes to what is inside;
//   - a press acts only on what the person saw (press_rule.h, the rule's own file).
//
// Tab itself follows the widget tree (`nextInOrder`): depth first, children in their stacking
// order, which is the order screens are drawn and read aloud in (a splitter's panes left to
// right, as they stand). Qt's own focus chain is the order
// widgets joined their window, and screens that rebuild their content join it at its end.
//
// Screens rebuild content under the keyboard (a section changes, a draft is decided, a workspace
// is switched). Whoever replaces content that holds focus lands it on the new content with
// `land`: a widget marked with `setLanding` when one is shown (the list of a screen, the approve
// button of a draft), else the first one Tab would reach.

#include "app/design/press_rule.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/Qt>

#include <functional>

class QWidget;

class QKeyEvent;

namespace tolvane::TLKeyboard {

// Installs the rules above. Idempotent.
void install();

// Where focus lands first, by what a place is; across a whole window the list a screen opens on
// comes before the conversation beside it.
enum class Landing {
    current,  // a list's current item (the draft being reviewed)
    list,     // a list, or one of its items
    search,   // a list's search field, while the list itself is not shown
    decision, // a decision waiting (a draft's approve button)
    reply,    // a field to write in (the reply to the customer)
    content,  // anywhere in a window's screens, before its chrome (the title bar, the sidebar)
};

// Marks `widget` as a place focus lands within the areas that hold it; of several shown, the
// first kind above wins, then the first in Tab order. A mark on a widget that holds others
// (a column) stands for each one inside it that has no mark of its own.
void setLanding(QWidget *widget, Landing kind);

// Makes `rows` of `list` one Tab stop, as a list view is: Tab and Shift+Tab reach the row with
// the focus, else `current` (the open item's row), else the row the focus was last on, else the
// first; Up and Down move the focus between the shown rows, stopping at either end, and so do
// Left and Right where the rows stand `sideways` (a row of choices), as they are drawn. The rows
// keep taking the focus from a click or from the program, and the row that takes it becomes the
// stop. Call again whenever the rows or the current one change.
void setListRows(
    QWidget *list, const QList<QWidget *> &rows, QWidget *current = nullptr, bool sideways = false);
template <typename Row>
void setListRows(
    QWidget *list, const QList<Row *> &rows, QWidget *current = nullptr, bool sideways = false)
{
    setListRows(list, QList<QWidget *>(rows.cbegin(), rows.cend()), current, sideways);
}

// Whether the focus is on `area` or inside it.
bool holdsFocus(const QWidget *area);

// Focuses the shown landing widget inside `area` (see setLanding), else the first shown widget
// inside it that takes Tab focus. Answers whether one took focus.
bool land(QWidget *area, Qt::FocusReason reason = Qt::OtherFocusReason);

// Whether `widget` is a field one types text into: a line, plain or rich text field that is not
// read-only.
bool typesText(const QWidget *widget);

// Lands the keys of a person who may still be typing (the field they typed in went with the
// content another one replaced) where typing does nothing: on the first Tab stop inside `area`
// that only shows text to read (a message), never a field one types into nor a control a key
// presses. Where none shows yet, the keys wait on `area` itself, where letters do nothing, and
// go on to the first such stop once it shows, however many keys came meanwhile, unless a click
// came or the keys moved elsewhere.
void landToRead(QWidget *area);

// Lands as `land` does; where `area` shows nothing that takes focus yet (a page still loading),
// lands once something inside it is shown, unless a key or a click came first or `area` went.
// Answers whether focus landed now.
bool landSoon(QWidget *area, Qt::FocusReason reason = Qt::OtherFocusReason);

// Content built again from a new value (a page reloaded after a save) keeps the focus where the
// person left it. `keepFocus` notes the focused widget (or `widget`) inside `area` by the object
// names from `area` down to it, its place among the widgets so named and its place among the
// area's Tab stops; `keptWidget` finds it again in the new content: the widget at that place
// among those so named (the last one, when fewer are there now), else null. `restoreFocus`, once
// the new content is built, focuses that widget; when there is none (what had the focus was
// removed), the Tab stop now at its place, which is what took the removed one's place (the last
// stop, when fewer are there now); else it lands in `area`. The new content shows on the next
// turn of the event loop: the focus moves then, unless a key or a click came first. Nothing is
// kept when the focus was not inside `area`.
struct KeptFocus {
    QStringList names; // empty: nothing kept
    qsizetype place = 0;
    qsizetype stop = -1; // among the area's Tab stops; -1: none
};
KeptFocus keepFocus(const QWidget *area, const QWidget *widget = nullptr);
QWidget *keptWidget(QWidget *area, const KeptFocus &kept);
void restoreFocus(QWidget *area, const KeptFocus &kept);
// The same where the caller knows what takes the place of what had the focus (the row after a
// removed one): `replacement`, asked once the new content shows, is focused wherever the focus
// went meanwhile without a key or a click; where it answers null, as above.
void restoreFocus(QWidget *area, const KeptFocus &kept, std::function<QWidget *()> replacement);

// Content built again beside the old before the old goes (rows read again): the keys go from the
// old straight to the control built again where they were (`kept`, noted inside `area`, found
// outside `old`), shown now rather than on the next turn. Hidden under the keys, the old would
// hand them to the next control in Qt's chain of creation first (the page's first control), and a
// screen reader says that one before the landing. Answers whether the control took the keys.
bool handOver(QWidget *area, const KeptFocus &kept, const QList<QWidget *> &old);

// Where the keys land once what held them went: a sheet closed after a write, a control removed
// or turned off under it. `opener` (the control that opened the sheet) while it still takes the
// keys; else the control built again where it stood (`kept`, noted inside `area`), shown now where
// the content built again would show only on the next turn; else the Tab stop now at its place in
// `area`, which is what took its place (the next one, where it was turned off); else, where `area`
// is not a window, where `land` would land in it. Null where none is found: the window's first
// control is never a landing for want of a better one.
QWidget *landingInPlace(QWidget *area, const KeptFocus &kept, QWidget *opener = nullptr);
// Focuses `widget` and scrolls the scroll area it stands in so that it shows whole, with its
// ring: a landing far from the view is one the person cannot see.
void focusInView(QWidget *widget, Qt::FocusReason reason = Qt::OtherFocusReason);

// Whether `widget` has the focus that `land` gave it, and no key or click came since: a screen
// may land again once a better place is shown (a list that was still loading).
bool holdsLandedFocus(const QWidget *widget);

// The shown, enabled widgets inside `area` (itself included) that take Tab focus, in the order
// Tab reaches them.
QList<QWidget *> tabStops(QWidget *area);

// The widget Tab (`forward`) or Shift+Tab moves focus to from the focus widget of `window`: the
// next shown, enabled widget that takes Tab focus in tree order, wrapping around; null when there
// is none.
QWidget *nextInOrder(QWidget *window, bool forward);
// Turns `widget` on or off. Turned off while its window's keys are on it (also behind a sheet),
// the keys go on to the next control in the order drawn; Qt alone would hand them to the next in
// its chain of creation, which may be the window's first control.
void setEnabledInPlace(QWidget *widget, bool enabled);

// For a row that stands in a list of its own kind: +1 for Down, -1 for Up (without modifiers,
// the keypad's aside), else 0.
int listStep(const QKeyEvent *event);

} // namespace tolvane::TLKeyboard
