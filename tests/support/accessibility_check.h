#pragma once

// The accessibility check every built screen passes, read through QAccessible as a screen reader
// reads the program:
//   - every shown object that takes focus or a click (a button, a field, a row, anything with an
//     action or a pointing-hand cursor) has a name, and a role that says what it does (not a bare
//     client area, pane or grouping);
//   - nothing claims the focus without a name (a field's holder or inner part included), and
//     every Tab stop has a name, whether or not the accessible tree leads to it;
//   - every row of a list or tree has a name; a table has cells, and its column headers names;
//   - a drop-down list is named for what it chooses, not only by its current value;
//   - a state shown by drawing it (a progress bar, a mark, a picture) has a text or a value;
//   - a description is plain text (Qt gives a tooltip as the description: its markup is read out);
//   - a text field's description is never its placeholder (heard as a value: an empty field sounds
//     filled);
//   - no two controls under one named object (the window, a named group) are said alike (role,
//     name and description): "New ticket" twice, each in an unnamed card, is one to a listener;
//   - every link drawn in a label's text is a link to a screen reader (a child with that role);
//   - Tab can leave everything it enters: no scroll area is a Tab stop, and an editable
//     multi-line field gives Tab to the next control instead of typing it.
//   - a group of choices (radio buttons side by side) is one Tab stop.
// A finding names the object by its object names from the window down, its role and what is
// wrong.
//
// A drop-down list is read by the item selected in its list, whether or not the list was ever
// opened: its value is that item's name. A progress bar is read as the percent its numbers make,
// never by its text: a text that is not that percent (a page of several) is heard by no one.
//
// With it, what the keyboard scenarios assert after each step: where focus is, and that the focus
// ring is drawn there.

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QAccessible>

#include <functional>

class QWidget;

namespace tolvane::test {

// The findings under `root`, which is walked as shown now.
QStringList accessibilityFindings(QWidget *root);
// The findings in every shown window of the application (sheets and popups included).
QStringList accessibilityFindingsInWindows();

// The walk of the controls that write or decide: every shown control in every shown window (a
// button, or anything else that takes the focus by Tab) that asks the press rule
// (`TLKeyboard::asksRule`: what a decision acts on and its controls, and the controls marked as
// asking it) or is marked as writing (`TLAccessible::setWrites`: Rotate, Revoke, Disconnect, a
// role's menu, Fund, Claim, a delete). For a
// listener, heard is seen: each names what it decides in its accessible name or description, or
// in the title of the sheet it stands in, which a screen reader says as the keys enter it.
struct DecisionControl {
    QWidget *control = nullptr;
    QString where; // its object names from the window down, role and name
    QString heard; // its name, its description and its sheet's title, as heard
};
QList<DecisionControl> decisionControlsInWindows();

// One row of a table of what the controls of a screen decide: which controls it covers, and the
// words that name what one of them decides (a draft's ticket and the start of its reply; a key's
// label). Each must be heard with the control.
struct DecisionObject {
    QString what; // for findings: "a draft card's buttons"
    std::function<bool(QWidget *control)> covers;
    std::function<QStringList(QWidget *control)> names;
};
// A finding for each control of `decisionControlsInWindows` that no row covers, that its row
// gives no words for, or that is heard without one of them.
QStringList decisionNameFindings(const QList<DecisionObject> &table);

// A readable form of `role` for messages ("Button", "ListItem").
QString roleName(QAccessible::Role role);

// The characters from `start` to `end` of `text` as a screen reader says them: it walks the
// text's attribute runs from `start` and says no further than they reach (Orca cuts a line it
// says where the runs covering it end).
QString saidText(QAccessibleTextInterface *text, int start, int end);

// Asks what `ask` asks of the program's accessible interfaces as a client of Qt's bridge asks it
// over the accessibility bus: a screen reader asks names and texts; an on-screen keyboard or a
// magnifier asks only where the focus and caret are. Asked by the client of unique name `client`
// on the bus where clients are followed (`BusClient`), else by one whose name is not known.
void askAsClient(const std::function<void()> &ask, const QString &client = QString());
// What an on-screen keyboard or a magnifier asks as a client of `text` and of the focus: their
// roles, states and places, the caret's offset and its character's box; never a name or a text.
void askAsKeyboard(QWidget *text);
// What a screen reader asks as a client as it comes to `text`: the names and descriptions of the
// focus and of `text`, and the line at `text`'s caret.
void askAsReader(QWidget *text);

// Reads `widget`'s text as a screen reader reads by line: the caret moved to each line from
// `from` to the end in turn (placeCaretAsKeys), and that line asked through its text interface.
// False where it has no text interface or a line ends where it starts (the reading would stand
// still).
[[nodiscard]] bool readLineByLine(QWidget *widget, int from = 0);

// Puts the caret of `text` (a text read whole) at `offset` as the keys move it, telling no one what
// was heard there: what a reader then asks at the caret is what it says.
void placeCaretAsKeys(QAccessibleTextInterface *text, int offset);

// The interface of the child of `list` (a list, table or tree) at `row`, or null.
QAccessibleInterface *accessibleRow(QWidget *list, int row);

// Whether the whole of `widget` is in view: shown, and cut by no scroll area above it nor by its
// window's edge.
bool shownWhole(const QWidget *widget);

// How many pixels in and around `widget` (it has focus; 24 points around, where a field's box
// draws its ring) turn to the focus ring's colour when the ring shows, against the same picture
// with it hidden: 0 when no ring is drawn.
int focusRingPixels(QWidget *widget);

// While alive: every event the design system sends to assistive technology (a window's spoken line
// coming on screen, new names, changes of selection) is recorded, with how the object that sent it
// was presented then.
class AccessibleEventLog {
public:
    struct Entry {
        QAccessible::Event type;
        QObject *object;
        QString name; // the object's name when the event was sent
        // Said by the screen reader: a notification, showing, named, in a shown window (what
        // it speaks when such an object comes on screen).
        bool spoken = false;
    };

    // Whether the log stands in for a screen reader that runs (`listens`: the bridge is on and
    // the reader asks names as it starts and as the focus is told, so what decides counts a text
    // read by what the reader was given of it, not by what was on screen); for the bridge on with
    // no reader (`bridgeOnly`: an on-screen keyboard or magnifier turned it on, and events are
    // delivered, but a person reads the screen); or only records what is said for a person who
    // reads the screen (`absent`: nothing is delivered, and `delivered` and the focus in `told`
    // stay empty).
    enum class Reader { listens, absent, bridgeOnly };
    explicit AccessibleEventLog(Reader reader = Reader::listens);
    ~AccessibleEventLog();
    AccessibleEventLog(const AccessibleEventLog &) = delete;
    AccessibleEventLog &operator=(const AccessibleEventLog &) = delete;

    const QList<Entry> &entries() const { return entries_; }

    // Every event as it goes on to the screen reader, in that order: the focus and a text's caret
    // and selection as Qt sends them (modelled on the widgets' own signals, since Qt tells
    // no one in tests) with what the design system sends, passed through its delivery.
    struct Delivered {
        QAccessible::Event type;
        QObject *object;
        QString where;  // the object's path, role and name when the event was sent
        int child = -1; // the child of the object it is about (a table's cell), if any
    };
    const QList<Delivered> &delivered() const { return delivered_; }
    // What the order of those events leaves unsaid: a text whose caret or selection moved before
    // it was said to be focused is taken as focused already, and its focus is never read. And
    // what it says that no one wanted: a control said focused, by no key or click, that was
    // deleted or hidden before the focus moved on by itself.
    QStringList orderFindings() const;
    // What the screen reader says, in order: the names of the notifications that came on screen
    // presented as it needs them.
    QStringList spoken() const;
    // The focus as it is told ("focus " and the focused object's name) and what is said ("said "
    // and the words), in the one order they reach the screen reader: a confirmation said before
    // the focus its landing moved is buried by the telling of that focus.
    const QStringList &told() const { return told_; }
    void clear()
    {
        entries_.clear();
        delivered_.clear();
        passedThrough_.clear();
        told_.clear();
    }

private:
    void focusTold(QObject *object);

    QList<Entry> entries_;
    QList<Delivered> delivered_;
    QObject *qtEvents_;
    // Where the focus was last told, and whether a key or click came before it and since.
    QPointer<QObject> lastFocus_;
    bool lastFocusWas_ = false;
    QString lastFocusWhere_;
    bool lastFocusByInput_ = true;
    bool inputSinceFocus_ = true;
    QStringList passedThrough_;
    QStringList told_;
};

} // namespace tolvane::test
