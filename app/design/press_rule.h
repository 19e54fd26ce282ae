#pragma once

// A press acts only on what the person saw: the one rule every decision asks.
//
// What a decision acts on (a draft's card, a control offered again beside the words of an
// unknown outcome) is marked with `setDecisionItem`. It takes a decision only once it has been in
// view for `seenMs`: the control pressed (the item itself when it takes the focus, else the
// button inside it the press is on; a press that names none asks them all) whole, and every
// line of each widget it names read (a draft's reply text, the bounty warning), inside the
// visible part of its window, clipped by every scroll area above it: a line is seen only where it
// was drawn whole there, under no popup of ours, so one its own widget has no room for is never
// seen. The
// count starts when the last of them came into view and starts
// again when that control leaves the view, when the item moves in its page and so before the
// person (a card that took the place of a decided one; scrolling is not moving, nor entries filled
// above it with its pane scrolled as far the other way), while it arrives (its motion, or its
// page's, still runs), while a sheet covers its window and while its window is hidden. What it
// names may be read by scrolling past it: it is read once every line of it has been whole in
// view for `seenMs` (or heard, for a listener: `textHeard`, text_heard.h), and stays read while the
// item stands where it stood, so a reply longer than the pane is decided below its end. While a
// screen reader listens (one that runs, TLAccessible::readerListens; the desktop's accessibility
// bus on for a keyboard or magnifier is none), a text read by line is read only by what the
// reader was given of it (its text interface at its caret, its caret, the name and description of
// the item, one of its own controls or what names it (`setSaysFor`) holding it whole, as the keys
// reach it, never as a click brings them), never by what was on screen. A line is a line a text
// read whole draws (read_text.h); a widget named that holds no such text is read in bands a line of
// its font tall.
//
// Every way of pressing asks `decide` (a click, Return, Space, a decision key, a screen reader's
// press all reach it through the control's action). A key held down acts once wherever the rule
// is asked: its repeats reach no shortcut and no field. So a decision key; Return, Enter or Space
// on a decision item or on a control that asks the rule (`setAsksRule`), Return in a sheet whose
// default button asks it; the key that sends a field that sends by key; and the key of a shortcut
// that asks the rule (a save that writes). Whether a key is down is told by the key events
// themselves, taken before anything else sees them (TLApplication: a screen reader's bridge holds
// them back and sends copies late), and by the desktop where a sheet opening or closing may have
// taken a release: a key that went down on what asks the rule acts once, on what was there when
// it went down, wherever its repeats go. Where a decision moved the focus, no key that
// presses (a decision key, Return, Enter, Space) acts for `seenMs`, nor the key that pressed what
// asks the rule; a field that sends by key (the reply, `setSendsByKey`) reached that way sends by
// no key until the person touched it (a key, a click). Every press the rule refuses says why, in
// its control's window, and shows the same words beside where it was made while the reason
// stands: held, not yet in view, not yet read (its first line not yet read brought into view,
// and, for a listener, the keys there where that text takes them, else on the control pressed or
// where they stood, never on another decision; the words shown follow the reading as more is
// read), landed or shown a moment ago.

#include <QtCore/QList>
#include <QtCore/Qt>
#include <QtCore/QtGlobal>

#include <functional>
#include <optional>

class QEvent;
class QKeyEvent;
class QObject;
class QShortcut;
class QWidget;

namespace tolvane::TLKeyboard {

// How long what a decision acts on is in view before it takes one; also how long a key that
// presses does nothing where a decision moved the focus.
constexpr int seenMs = 500;

// Marks `item` as what the decisions of its buttons and keys act on (see above); `inView` names
// what must have shown with it (a draft's reply text; the words beside a control offered again).
// Marking an item again with what it names says that was shown anew (the words beside a control
// offered again, at the end of each attempt, equal to the last or not): it counts from now, so a
// press begun before the new words showed takes no decision. Marking it again naming nothing
// changes nothing.
void setDecisionItem(QWidget *item, const QList<QWidget *> &inView = {});
// `says` names the decision item `item` from outside it (the stage's title, its draft's card):
// what a reader says of it as the keys reach it is heard of `item` as of the item's own controls.
void setSaysFor(QWidget *says, QWidget *item);
// A decision on `item` is on its way: it takes no other until told it came back, and is then
// counted as in view anew (what it shows changed back).
void setDeciding(QWidget *item, bool deciding);
// Whether a press on `item` (marked or not), through `control` inside it where the press has one
// (Approve, or Reject), may decide now; where it may, the press counts as a decision: the focus
// it moves is focus moved by a decision. Every decision asks here first. Refused, it says why,
// and shows it beside the control: what it names not read yet (its first line not yet read
// comes into view, with how many are left and where they start), the control not all in view,
// or in view less than `seenMs` (it came a moment ago), or a decision on it already asked of the
// service.
bool decide(QWidget *item, const QWidget *control = nullptr);
// `decide` for a decision key (Ctrl+Return, Ctrl+Shift+R), which may press a control far from
// the focus: refused because what it acts on is out of view, it brings that into view (the first
// line not yet read of what the item names, saying how many are left; else the control) and says
// so, so a key never does nothing without a word.
bool decideByKey(QWidget *item, QWidget *control);
// Whether the focus stands where a decision moved it less than `seenMs` ago: a key that presses
// does nothing there yet.
bool focusSettling();
// Whether `item` would take a decision now (asks nothing of the press).
bool takesDecision(const QWidget *item, const QWidget *control = nullptr);
// Marks a field whose Return (with any modifier but Shift) sends what is typed in it (the reply
// to the customer): reached by a decision, it sends by key only once the person touched it.
void setSendsByKey(QWidget *field);
// Marks a shortcut that writes or decides (Ctrl+S of an editor that creates), or a control that
// does (its Save button), as asking the rule: held down, it acts once. Every such shortcut and
// control is marked here.
void setAsksRule(QShortcut *shortcut);
void setAsksRule(QWidget *control);
// Whether a press on `control` asks the rule: it is what a decision acts on or inside it, or it
// was marked with `setAsksRule`. Each such control names what it decides (its accessible name
// or description), for a listener hears only what the keys reach.
bool asksRule(const QWidget *control);
// The milliseconds the rules measure with: the machine's monotonic clock, or `nowMs` where a
// test hands in its clock's; null puts the machine's back. Either way the rules start afresh
// (no decision's focus stands, and what is in view counts from now).
void useClock(std::function<qint64()> nowMs);

// `widget` arrives (its motion into place runs) or has arrived: nothing in it is in view before.
// The design's arrival motions say so.
void setArriving(QWidget *widget, bool arriving);

// The keys that press: Return, Enter or Space, plain; and the decision keys (Ctrl+Return,
// Ctrl+Enter: approve, send; Ctrl+Shift+R: reject).
bool isDecisionKey(int key, Qt::KeyboardModifiers modifiers);
bool isPressKey(int key, Qt::KeyboardModifiers modifiers);

// For the keyboard rules' install (keyboard.cpp): checks that the key events reach the press rule
// before anything else sees them (the application is a TLApplication, which says so with this
// property). Idempotent.
void installPressRule();
constexpr char feedsPressRuleProperty[] = "tlFeedsPressRule";

// The application's entry for every key event it delivers (TLApplication::notify), ahead of every
// event filter, Qt's bridge to a screen reader included: the keys down are told here, and a key
// the rule takes (a held key's repeat, a press where a decision's focus stands) goes no further.
// Otherwise `deliver` hands it on (QApplication::notify); its answer is returned.
bool notifyKey(QObject *receiver, QKeyEvent *key, const std::function<bool()> &deliver);

// For the keyboard rules' one application-wide filter (keyboard.cpp): the press rule's part of
// every event but the keys' (which came through `notifyKey`); true when the event is taken.
bool pressRuleFilter(QObject *watched, QEvent *event);

// Whether the keyboard's `key` is down as the rule knows it: it went down and no release of it
// came since, nor did the desktop say it is up.
bool keyDown(int key);

// Where a sheet opening or closing may have taken a key's release, whether the key is down is
// asked of the desktop: `isDown(nativeScanCode)` answers down, up, or nothing where it cannot tell.
// On X the keyboard's own state is asked; elsewhere (Wayland, offscreen) nothing can be. Null
// puts the desktop's back; a test hands in its own.
using KeyboardState = std::function<std::optional<bool>(quint32 nativeScanCode)>;
void useKeyboardState(KeyboardState isDown);

} // namespace tolvane::TLKeyboard
