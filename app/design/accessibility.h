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
// Failures shown in place are alerts: `setAlert` gives a widget the alert role and has it said
// each time it comes on screen, `announce` also when its text changes while it is shown. Set the
// text before showing the widget, so it is said once, with its own text. Confirmations are said
// the same way (`announceStatus`, `setStatus`), keeping the role of what shows them. Whatever is
// said is said through the window's spoken lines: unseen notifications inside the window, each
// named with its words and brought on screen, which the screen reader speaks as it appears (an
// alert event, or a new name on anything but the focus, never reaches the listener); each words
// on a line of their own, so words that follow never rename those a reader has yet to take.

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QAccessible>
#include <QtGui/QKeySequence>

#include <functional>

class QEvent;
class QObject;
class QWidget;

namespace tolvane::TLAccessible {

// Adds the interface factory for the project's controls. Idempotent.
void install();

// The interface a reader was given for `widget` is made anew when next asked: what the widget is
// changed (a label now read whole, which reads by line).
void remake(QWidget *widget);

// The role `widget` reports in place of its class's.
void setRole(QWidget *widget, QAccessible::Role role);

// Exposes `widget` as a selectable item that is selected or not, and tells assistive technology
// when that changes.
void setSelected(QWidget *widget, bool selected);

// The shortcut that presses `widget` from anywhere in its window, reported as its key binding.
void setKeyBinding(QWidget *widget, const QKeySequence &keys);
QKeySequence keyBinding(const QWidget *widget);

// Marks `control` as one that writes or decides (Rotate, Revoke, Disconnect, Fund, a role's menu,
// a delete): it names what it acts on in its accessible name or description, and what came of it
// is said once. The checks walk every such control with those that ask the press rule.
void setWrites(QWidget *control);
bool writes(const QWidget *control);

// Makes `widget` an alert named `text`, announced whenever it is shown.
void setAlert(QWidget *widget, const QString &text);
// Makes `widget` an alert named `text` and announces it now when it is shown and the text is
// new (a screen that writes the same text again on every change says it once). An empty text is
// never announced.
void announce(QWidget *widget, const QString &text);

// Makes `widget` an alert named `text` that is said only as its owner tells it (through
// `announceInWindow`), never as it comes on screen: words whose owner keeps them to being said
// once (a write's words, WriteError). An empty text names nothing.
void setToldAlert(QWidget *widget, const QString &text);

// Tells assistive technology that `widget` now shows a status a person would see appear (a
// confirmation such as "Copied" or "Saved"), spoken as its name; its role stays as it is. Only
// while shown.
void announceStatus(QWidget *widget);
// Announces `widget` as a status each time it comes on screen ("No matches").
void setStatus(QWidget *widget);

// Says `text` as a status of the window `context` is in, for a change a person sees that leaves
// nothing to read (the row of a deleted item gone: "Deleted “Dark mode”"); the same text is said
// again each time. Nothing without a shown window or with an empty text.
void announceInWindow(QWidget *context, const QString &text);
// Says `text` as `announceInWindow` does, once the focus that moved meanwhile (the landing a
// decision caused) has been told: a confirmation ("Approved") said before, or with, the focus of
// its own landing is buried by it. Waits as long as a focus waits to be told; nothing where
// `context` went by then.
void announceAfterLanding(QWidget *context, const QString &text);

// Exposes `widget`, which paints a table, as a table: a header row of `columns` and `rows` of
// cell texts; `cellRect(row, column)` is where a cell is drawn in the widget (row -1 is the
// header). The texts are read when set; set them again when the painting changes.
void setTable(QWidget *widget, const QStringList &columns, const QList<QStringList> &rows,
    std::function<QRect(int row, int column)> cellRect);
// For a table set with setTable that takes the focus: the cell at `row`, `column` is the one its
// keys are on. Its focus is said as that cell's, now when the table has it, else when it comes.
void setTableCurrent(QWidget *widget, int row, int column);

// Exposes a state `widget` draws as a value between `minimum` and `maximum` (a progress bar, a
// playback track, a page of several), with `text` as it is read ("2 of 5 done"). `role` is
// what it is (a progress bar, a slider). May be set again whenever the value changes.
void setValue(QWidget *widget, QAccessible::Role role, double current, double minimum,
    double maximum, const QString &text);

// A link inside a text: `length` characters from `start` of the text as shown, `text` its words
// and `target` where it leads.
struct TextLink {
    int start = 0;
    int length = 0;
    QString text;
    QString target;
};

// Exposes the label `text`, showing `shown` with `links` in it, as a text whose links are
// children of it: each a focusable link named by its words, pressed by emitting the label's
// `linkActivated` with its target. Set again whenever the links change.
void setLinks(QWidget *text, const QString &shown, const QList<TextLink> &links);
// Tells assistive technology that link `index` of `text` now has the keyboard's focus (-1: none,
// the text itself has it): the link is announced as focused.
void setFocusedLink(QWidget *text, int index);
int focusedLink(const QWidget *text);

// Also called with each event this module sends to assistive technology (an alert, a new name,
// a change of selection) and the sender's name then. Qt passes events on only while its bridge is
// on (`bridgeOn`), so this is how tests hear them; none by default.
using EventWatcher
    = std::function<void(QWidget *widget, QAccessible::Event type, const QString &name)>;
void setEventWatcher(EventWatcher watcher);

// Passes `event` on to assistive technology as a screen reader needs it: what a text tells of its
// caret and selection waits until the text is said to be focused (a reader that hears of them
// first takes the text as focused already and says nothing of the focus that follows), or until
// the event loop turns. The focus waits for the loop to turn too, after what the turn posted
// (deferred deletes included), and is then told once, where it is: a control it passed through
// that was deleted or hidden meanwhile is never said. Qt sends every event here while its
// bridge is on (`install`).
void deliver(QAccessibleEvent *event);

// Also called with every event `deliver` passes on, in the order it goes. None by default. Set or
// cleared, it stands in for the bridge coming on or going off.
using DeliveryWatcher = std::function<void(QObject *object, QAccessible::Event type, int child)>;
void setDeliveryWatcher(DeliveryWatcher watcher);

// Whether Qt's bridge to assistive technology is on (or a delivery watcher stands in for it):
// events go on to it, and it holds keys back. The desktop turns it on for a screen reader, and as
// well for an on-screen keyboard, a magnifier or a tool that reads windows; it tells nothing of
// who listens.
bool bridgeOn();

// Whether a screen reader runs, one that says what the person hears: while the bridge is on, the
// desktop says its screen reader is on (`ScreenReaderEnabled` of `org.a11y.Status`, read and
// followed on the session bus), or a client of the bridge asked what only a reader asks: the name
// or description of a control, a text's characters, words or lines. A keyboard or a magnifier
// asks where the focus and caret are (states, places, the caret's offset, a character's box),
// which tells of no reader; a reader started by hand sets no desktop setting but asks names at
// once. A reader known by its questions stays known while the client that asked them stays on
// the accessibility bus (a reader that quit, or a script that asked a name once and ended, leaves
// it), until the bridge goes off or the desktop's screen reader setting goes off (a reader still
// running asks again as the keys move).
bool readerListens();

// Who asks the program's accessible interfaces their questions: the program itself (the press
// rule, the checks, the events passed on to the bridge), or a client of the bridge. While an
// `AskedBy` lives, the questions are the asker's; the one made last decides. A client's question
// reaches the program as a call over the accessibility bus, delivered to the bridge's object on
// the main thread (`bridgeCall`); anything else is the program's own.
// A client's questions are its own where its unique name on the accessibility bus is known
// (`client`, else the sender of the bridge call being answered): a reader known by them listens
// while that client stays on the bus. One whose name is not known is known until the bridge goes
// off.
enum class Asker { program, client };
class AskedBy {
public:
    explicit AskedBy(Asker asker, const QString &client = QString());
    ~AskedBy();
    AskedBy(const AskedBy &) = delete;
    AskedBy &operator=(const AskedBy &) = delete;

private:
    Asker before_;
    QString beforeClient_;
};
// Whether `event` to `receiver` carries a client's call to Qt's bridge: the application asks
// its delivery as the client's (TLApplication::notify).
bool bridgeCall(const QObject *receiver, const QEvent *event);

// Where the desktop's screen reader setting is read: the session bus service `service` (the
// accessibility bus's launcher, "org.a11y.Bus", by default; a test's own). Read anew from there
// when next asked; a service nobody owns reads as off, and none is started to answer.
void useScreenReaderSetting(const QString &service = QStringLiteral("org.a11y.Bus"));

// Where the clients that asked as a reader does are followed: the connection named `connection`
// ("a11y", Qt's bridge's to the accessibility bus, by default; a test's own). Those known so far
// are forgotten.
void followClientsOn(const QString &connection = QStringLiteral("a11y"));

// Words said during a burst of events (50 or more passed on in the half second before them) would
// be dropped by a reader flooded with them: they wait until no event has gone for a quarter of a
// second and are said then, once. Words said in the quiet are said at once. Whether words wait
// for that quiet.
bool repeatPending();

} // namespace tolvane::TLAccessible
