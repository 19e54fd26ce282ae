#include "app/design/press_rule.h"

#include "app/design/accessibility.h"
#include "app/design/into_view.h"
#include "app/design/metrics.h"
#include "app/design/press_detail.h"
#include "app/design/read_caret.h"
#include "app/design/read_text.h"
#include "app/design/text_heard.h"
#include "app/design/texts.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

// The keyboard's own state is asked of the X server through the toolkit's connection, when the
// build has the X11 client library and the toolkit runs on X11.
#if defined(TOLVANE_HAS_XCB) && QT_CONFIG(xcb)
#define TOLVANE_X11_KEYMAP 1
#include <xcb/xcb.h>
#endif

namespace tolvane::TLKeyboard {

using namespace pressDetail;

namespace {

// The milliseconds every rule here measures with (see useClock).
std::function<qint64()> &pressClock()
{
    static std::function<qint64()> clock;
    return clock;
}

qint64 pressNow()
{
    if (const std::function<qint64()> &clock = pressClock())
        return clock();
    static const QElapsedTimer machine = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return machine.elapsed();
}

// The desktop's answer to whether the key of `code` (a native scan code) is down: on X the
// keyboard's own state (its keys' bitmap, by X key code, which is what the toolkit gives as the
// scan code there). Nothing where it cannot tell: Wayland tells a program no key's state outside
// its events, offscreen there is no keyboard, and a key event a program made has no scan code.
std::optional<bool> pressDesktopKeyDown(quint32 code)
{
#ifdef TOLVANE_X11_KEYMAP
    if (code == 0 || code > 255)
        return std::nullopt;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    xcb_query_keymap_reply_t *keymap
        = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!keymap)
        return std::nullopt;
    const bool down = (keymap->keys[code / 8] >> (code % 8)) & 1;
    std::free(keymap);
    return down;
#else
    Q_UNUSED(code);
    return std::nullopt;
#endif
}

KeyboardState &pressKeyboardState()
{
    static KeyboardState state;
    return state;
}

std::optional<bool> pressKeyIsDown(quint32 code)
{
    if (const KeyboardState &state = pressKeyboardState())
        return state(code);
    return pressDesktopKeyDown(code);
}

Qt::KeyboardModifiers pressModifiers(const QKeyEvent &key)
{
    return key.modifiers() & ~Qt::KeypadModifier;
}

bool pressIsReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Keys that change nothing by themselves: they go with the key that follows.
bool pressModifierKey(int key)
{
    return (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) || key == Qt::Key_Super_L
        || key == Qt::Key_Super_R || key == Qt::Key_AltGr || key == Qt::Key_unknown;
}

// What sends a field marked with setSendsByKey: Return or Enter with any modifier but Shift
// (Shift+Return breaks the line), as the reply's field sends.
bool pressSendKey(const QKeyEvent &key)
{
    return pressIsReturn(key.key()) && !(pressModifiers(key) & Qt::ShiftModifier);
}

// On a field that sends what is typed in it by key (see setSendsByKey).
constexpr char sendsByKeyProperty[] = "tlSendsByKey";
// On such a field while the focus a decision moved is in it and the person has not touched it.
constexpr char reachedByDecisionProperty[] = "tlReachedByDecision";

// Whether `key`, a press (or its shortcut check) or a release, is one that, held down, presses
// once (defined below with what it asks).
bool pressHeldOnce(const QKeyEvent &key, const QObject *watched);

// Which keys are down, a fact told by the keyboard's own events rather than by when they arrive.
//
// Qt's bridge to assistive technology is an application event filter: while it is on it holds
// every press and release from the keyboard back, asks the reader, and posts the window a copy
// without its time once the reader let it pass, however many presses and releases came
// meanwhile. So the tracker is fed ahead of it: by the application's notify (TLApplication,
// `notifyKey`), which every event sent passes before any event filter, on every platform (X,
// Wayland, offscreen). There a press of a key already down is a repeat; so is a press of a key
// that comes right after its release at the same moment of the keyboard's own time (X sends a
// repeat as the key going up and down again, and the toolkit marks it only when both halves are
// already in its queue). Only the key pressed last repeats (X and Wayland alike): once another
// key went down, a press of one down before is a press of its own. What a key went down on stays
// with it: held down on what asks the rule, none of its repeats acts wherever they go (the window
// behind a sheet it closed, a sheet's next pane). A reader's copy is the next press or release of
// its key the reader has not sent back (it sends them in order): it is judged as that press was
// (a release as the press it ends), at the moment it went down.
class KeysDown {
public:
    struct Press {
        qint64 at = 0;        // when its key went down
        bool repeat = false;  // its key was down already
        bool asked = false;   // its key went down on what asks the rule
        bool guessed = false; // a repeat only because its release may have gone unseen
        // A repeat because the desktop says its key is still down, where its release may have
        // gone unseen: the first such press of a key down says so.
        bool told = false;
    };

    // A press or its shortcut check, before anything acts on it. One from the keyboard (with its
    // time) is judged once: its check, the press and the press passed on to the focus are one.
    // One made by a program (no time, not a copy) repeats only where it says so.
    Press judge(const QKeyEvent &key, const QObject *to)
    {
        if (copying_ && key.timestamp() == 0 && key.key() == copying_->key)
            return copying_->press;
        if (key.timestamp() == 0)
            return {pressNow(), key.isAutoRepeat(), pressHeldOnce(key, to)};
        const int code = key.key();
        const quint64 stamp = key.timestamp();
        if (const auto last = lastPress_.constFind(code);
            last != lastPress_.cend() && last->stamp == stamp) {
            // The check came without the key's scan code (a program's), the press with it.
            if (const auto down = down_.find(code); down != down_.end() && !down->scanCode)
                down->scanCode = key.nativeScanCode();
            return last->press;
        }
        const std::optional<Up> up = std::exchange(lastUp_, std::nullopt);
        Press press;
        const auto down = down_.find(code);
        if (const Still still = down != down_.end() ? heldStill(*down, key) : Still::no;
            still != Still::no) {
            press = {down->press.at, true, down->press.asked, still == Still::guessed};
            if (still == Still::told && !std::exchange(down->toldSaid, true))
                press.told = true;
            down->last = stamp;
        } else if (up && up->key == code && up->stamp == stamp) {
            // X's repeat: its two halves, one after the other at one moment.
            Down again = up->down.value_or(
                Down{{pressNow(), false, pressHeldOnce(key, to)}, pressModifiers(key), stamp});
            press = {again.press.at, true, again.press.asked};
            again.last = stamp;
            down_.insert(code, again);
        } else {
            // A press of its own (or a repeat of a key that went down before this program had
            // the keyboard, marked as one).
            press = {pressNow(), key.isAutoRepeat(), pressHeldOnce(key, to)};
            if (!pressModifierKey(code)) {
                down_.removeIf([](const QHash<int, Down>::iterator &other) {
                    return !pressModifierKey(other.key());
                });
            }
            down_.insert(code, Down{press, pressModifiers(key), stamp, key.nativeScanCode()});
        }
        lastPress_.insert(code, {stamp, press});
        return press;
    }

    // A release from the keyboard: its key is up. A repeat's own release says nothing. Gives the
    // press it let go (else one now): a reader's copy of the release is judged as that press
    // was, for Space presses a button as it is let go.
    Press release(const QKeyEvent &key)
    {
        const int code = key.key();
        const auto found = down_.constFind(code);
        const Press pressed = found != down_.cend() ? found->press : Press{pressNow()};
        if (key.timestamp() == 0 || key.isAutoRepeat())
            return pressed;
        if (lastUp_ && lastUp_->key == code && lastUp_->stamp == key.timestamp())
            return lastUp_->down ? lastUp_->down->press : pressed; // the same, passed on
        // A press after it is another, even within the same millisecond.
        lastPress_.remove(code);
        std::optional<Down> down;
        if (found != down_.cend()) {
            down = *found;
            down_.erase(found);
        }
        lastUp_ = Up{code, key.timestamp(), down};
        return pressed;
    }

    // A sheet opened or closed: the release of a key down now may go to a window the toolkit
    // gives no key while a sheet covers it (or to one that went), and never come here. The
    // desktop is asked about those keys from now on (`askDesktop`).
    void windowsChanged()
    {
        for (Down &down : down_) {
            down.unsure = true;
            down.askable = true;
            down.toldDownAt.reset();
        }
    }

    // Asks the desktop whether each key whose release may have gone unseen is down: one it says
    // is up was let go where its release never came, and is up here too; one it says is down is
    // held still. Whether one is left to ask about again (the desktop told it is still down).
    bool askDesktop()
    {
        bool again = false;
        for (auto down = down_.begin(); down != down_.end();) {
            if (!down->unsure || !down->askable) {
                ++down;
                continue;
            }
            const std::optional<bool> isDown
                = down->scanCode ? pressKeyIsDown(down->scanCode) : std::nullopt;
            if (!isDown) {
                // Nothing can be asked about it: the keyboard's delay rules (heldStill).
                down->askable = false;
                ++down;
            } else if (!*isDown) {
                lastPress_.remove(down.key());
                down = down_.erase(down);
            } else {
                down->toldDownAt = pressNow();
                again = true;
                ++down;
            }
        }
        return again;
    }

    bool isDown(int key) const { return down_.contains(key); }

    // The keyboard went to another program: the keys let go there are never told here.
    void forget()
    {
        down_.clear();
        lastUp_.reset();
    }

    // A press or release from the keyboard that the bridge takes next, while it is on: its copy
    // comes back later. Seen again (passed on to the focus), the bridge let it through, and no
    // copy comes.
    void passes(const QKeyEvent &key, const Press &press)
    {
        if (!held_.isEmpty() && held_.constLast().event == &key
            && held_.constLast().type == key.type() && held_.constLast().stamp == key.timestamp()) {
            held_.removeLast();
            return;
        }
        if (held_.size() >= heldMax)
            held_.removeFirst();
        held_.append({&key, key.type(), key.key(), key.modifiers(), key.timestamp(), press});
    }

    // Whether `copy`, an event without time a program posted, is a reader's copy; if so, what
    // the press it copies was. Those the reader kept to itself before it are let go.
    std::optional<Press> copied(const QKeyEvent &copy)
    {
        const auto match = std::find_if(held_.cbegin(), held_.cend(), [&copy](const Held &held) {
            return held.type == copy.type() && held.key == copy.key()
                && held.modifiers == copy.modifiers();
        });
        if (match == held_.cend())
            return std::nullopt;
        const Press press = match->press;
        held_.erase(held_.cbegin(), match + 1);
        return press;
    }

    // While a reader's copy of a press of `key` is delivered (its shortcut check included): it
    // is judged as the press it copies.
    struct Copying {
        int key = 0;
        Press press;
    };
    const Copying *copying() const { return copying_; }
    void setCopying(const Copying *copying) { copying_ = copying; }

private:
    // Longer than a keyboard waits before it repeats a key held down (half a second to two
    // thirds of one on the desktops' defaults).
    static constexpr quint64 unsureMs = 1000;

public:
    // How often the desktop is asked about a key whose release may have gone unseen: shorter than
    // a key is let go and pressed again by a person.
    static constexpr int askMs = 20;

private:
    // More than the reader ever holds at once; what it kept to itself goes first.
    static constexpr qsizetype heldMax = 64;

    struct Down {
        Press press;                      // the press that put it down
        Qt::KeyboardModifiers modifiers;  // held with it then
        quint64 last = 0;                 // the keyboard's time of its last press or repeat
        quint32 scanCode = 0;             // the desktop's code of its key, where it gave one
        bool unsure = false;              // its release may have gone where it is never told
        bool askable = true;              // the desktop may tell whether it is down
        std::optional<qint64> toldDownAt; // when the desktop last said it is down
        bool toldSaid = false;            // a press refused because of that said so
    };
    struct Judged {
        quint64 stamp = 0;
        Press press;
    };
    // The last key event from the keyboard, when it was a release.
    struct Up {
        int key = 0;
        quint64 stamp = 0;
        std::optional<Down> down; // what it let go
    };
    struct Held {
        const QEvent *event = nullptr;
        QEvent::Type type = QEvent::None;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 stamp = 0;
        Press press;
    };

    // Whether `key`, a press of a key down, is that key still held (`held`; `guessed` where only
    // the keyboard's delay says so). Where its release may have gone where it is never told (a
    // window a sheet covers: the toolkit drops it before anything sees it, on every desktop), the
    // desktop is asked: a key it said is up is no longer down here, and one it said is down a
    // moment before is held. Where nothing could be asked (Wayland, offscreen, a key without a
    // scan code) or its answer is old (the program was busy), the rule keeps the safe side, a
    // press lost rather than doubled, and says so: still held unless pressed with other
    // modifiers, or longer after its last press or repeat than a keyboard waits before repeating.
    // `told`: held because the desktop said so, a press the person may have made anew.
    enum class Still { no, held, guessed, told };
    static Still heldStill(const Down &down, const QKeyEvent &key)
    {
        if (!down.unsure || key.isAutoRepeat())
            return Still::held;
        if (down.toldDownAt && pressNow() - *down.toldDownAt <= askMs * 4)
            return Still::told;
        return pressModifiers(key) == down.modifiers && key.timestamp() >= down.last
                && key.timestamp() - down.last <= unsureMs
            ? Still::guessed
            : Still::no;
    }

    QHash<int, Down> down_;
    std::optional<Up> lastUp_;
    QHash<int, Judged> lastPress_;
    QList<Held> held_;
    const Copying *copying_ = nullptr;
};

KeysDown &keysDown()
{
    static KeysDown keys;
    return keys;
}

// Asks the desktop about the keys whose release may have gone unseen, now and every
// `KeysDown::askMs` while it says one of them is still down.
void pressAskDesktop()
{
    static bool asking = false;
    if (asking || !keysDown().askDesktop() || !qApp)
        return;
    asking = true;
    QTimer::singleShot(KeysDown::askMs, qApp, [] {
        asking = false;
        pressAskDesktop();
    });
}

// The moment a press is judged at: when its key went down. What the person saw by then is what
// it may act on, however late a reader's copy of it arrives.
qint64 pressMoment()
{
    const qint64 now = pressNow();
    const KeysDown::Copying *copying = keysDown().copying();
    return copying ? std::min(copying->press.at, now) : now;
}

// Where a decision sends the focus next (a draft decided, its card gone or its buttons waiting)
// is not where the person aimed the key that decided. A second press of that key, meant for the
// draft, would act there at once: approve the draft after it, press the button that took its
// place, or send the reply typed below. The focus a decision moved takes no key that presses
// for `seenMs`, until the person's next key or click; a field that sends by key sends by none
// until the person touches it.
bool pressInsideDecisionItem(const QWidget *widget);

class FocusAfterDecision {
public:
    // A decision was taken (its key went in, a key pressed what asks the rule, or a press
    // decided): the focus it moves is its. `key`, where a key took it, presses nothing where that
    // focus lands for `seenMs` either, whatever it lands on (a sheet's next pane, the window
    // behind a sheet it closed): a second press of it was aimed at what it took.
    void decided(QKeyCombination key = {})
    {
        moving_ = true;
        // A press the key made (the button it pressed deciding in turn) keeps the key.
        if (key.key() != Qt::Key_unknown)
            decidedBy_ = key;
        // Where it lands next is a new landing, even on the widget that had the focus.
        landed_ = nullptr;
    }

    // Any other key or click: the focus moves by the person's doing from now on, and the field
    // under it (`touched`) is theirs again.
    void input(QWidget *touched)
    {
        moving_ = false;
        decidedBy_ = {};
        landed_ = nullptr;
        for (QWidget *widget = touched; widget; widget = widget->parentWidget()) {
            if (widget->property(reachedByDecisionProperty).toBool())
                widget->setProperty(reachedByDecisionProperty, false);
        }
    }

    void focusCame(QWidget *widget)
    {
        const bool sends = widget->property(sendsByKeyProperty).toBool();
        if (!moving_) {
            landed_ = nullptr;
            if (sends)
                widget->setProperty(reachedByDecisionProperty, false);
            return;
        }
        // The same focus coming back (its window activated again) is no new landing: the time
        // it has been in view runs on.
        if (widget != landed_) {
            landed_ = widget;
            landedAt_ = pressNow();
        }
        if (sends)
            widget->setProperty(reachedByDecisionProperty, true);
    }

    // Whether `key`, a press or its shortcut check, does nothing where the focus is.
    // Why: it landed there a moment ago, or it is a field that sends by key the person has not
    // touched since a decision brought the keys to it.
    enum class Hold { none, landed, untouched };
    Hold holds(const QKeyEvent &key) const
    {
        const QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return Hold::none;
        if (focus == landed_ && pressMoment() - landedAt_ < seenMs) {
            // Only a press that would decide is held: Done or Edit decides nothing; but the key
            // that moved the focus here presses nothing yet, whatever it would press.
            if (isPressKey(key.key(), key.modifiers())
                && (isDecisionKey(key.key(), key.modifiers()) || pressInsideDecisionItem(focus)))
                return Hold::landed;
            if (decidedBy_.key() != Qt::Key_unknown
                && QKeyCombination(pressModifiers(key), Qt::Key(key.key())) == decidedBy_)
                return Hold::landed;
        }
        return pressSendKey(key) && focus->property(reachedByDecisionProperty).toBool()
            ? Hold::untouched
            : Hold::none;
    }

    // Whether the focus is where a decision moved it less than `seenMs` ago.
    bool settling() const
    {
        const QWidget *focus = QApplication::focusWidget();
        return focus && focus == landed_ && pressMoment() - landedAt_ < seenMs;
    }

private:
    bool moving_ = false;
    QKeyCombination decidedBy_;
    QPointer<QWidget> landed_;
    qint64 landedAt_ = 0;
};

FocusAfterDecision &focusAfterDecision()
{
    static FocusAfterDecision decisions;
    return decisions;
}

// Where `item` stands in its page: its place in its window less what scroll areas moved.
QPoint pressPlace(const QWidget *item)
{
    QPoint place;
    for (const QWidget *at = item; at && !at->isWindow(); at = at->parentWidget()) {
        if (!pressScrolled(at))
            place += at->pos();
    }
    return place;
}

// Whether all of `part` (a rectangle of `widget`) is inside the visible part of its window:
// clipped by every widget above it, the viewports of scroll areas among them, and the window.
bool pressShowsWhole(const QWidget *widget, const QRect &part)
{
    if (part.isEmpty() || !widget->isVisible())
        return false;
    QRect shown = part & widget->rect();
    for (const QWidget *at = widget; !at->isWindow(); at = at->parentWidget()) {
        shown.translate(at->pos());
        shown &= at->parentWidget()->rect();
    }
    return shown.height() == part.height() && shown.width() > 0;
}

// The part of `widget` inside the visible part of its window, in its own coordinates: clipped by
// every widget above it, the viewports of scroll areas among them; empty where none of it shows.
QRect pressVisiblePart(const QWidget *widget)
{
    if (!widget->isVisible())
        return {};
    QRect shown = widget->rect();
    QPoint offset;
    for (const QWidget *at = widget; !at->isWindow() && !shown.isEmpty(); at = at->parentWidget()) {
        shown.translate(at->pos());
        offset += at->pos();
        shown &= at->parentWidget()->rect();
    }
    return shown.isEmpty() ? QRect() : shown.translated(-offset);
}

// A text of what a decision item names, as the rule reads it: the lines `widget` draws, each
// with its place in the text and its rectangle in the widget.
struct PressText {
    const QWidget *widget = nullptr;
    QList<TLWordLines::LineSpan> lines;
    bool all = true; // whether `lines` are all its lines
};

// The texts read whole `part` shows: itself where it is one, else each inside it, a text inside
// another (a block of an article read as one) counted with the one around it.
QList<const QWidget *> pressReadWidgets(const QWidget *part)
{
    if (tlReadText(part))
        return {part};
    QList<const QWidget *> found;
    for (const QWidget *child : part->findChildren<QWidget *>()) {
        if (!tlReadText(child) || !child->isVisibleTo(part))
            continue;
        bool inner = false;
        for (const QWidget *up = child->parentWidget(); up && up != part && !inner;
             up = up->parentWidget())
            inner = tlReadText(up) != nullptr;
        if (!inner)
            found.append(child);
    }
    return found;
}

// The texts `part` shows: each text read whole in it (itself included), with its lines as drawn;
// where it holds none, the part itself in bands a line of its font tall (places in it count by
// band). A part that shows nothing has nothing to read. `near`: only the lines down to what shows
// of each text (a long text is laid out only near its view), else all.
QList<PressText> pressTexts(const QWidget *part, bool near = false)
{
    QList<PressText> texts;
    const auto add = [&texts, near](const QWidget *widget, const TLReadText &text) {
        PressText each{widget, {}, true};
        const QRect view = near ? pressVisiblePart(widget) : QRect();
        const int max = std::numeric_limits<int>::max();
        each.lines = !near   ? text.readLinesTo(0, max, &each.all)
            : view.isEmpty() ? text.readLinesTo(-1, -1, &each.all)
                             : text.readLinesTo(view.top(), view.bottom(), &each.all);
        texts.append(std::move(each));
    };
    for (const QWidget *widget : pressReadWidgets(part))
        add(widget, *tlReadText(widget));
    if (texts.isEmpty()) {
        const int band = std::max(1, QFontMetrics(part->font()).lineSpacing());
        PressText each{part, {}};
        for (int y = 0, i = 0; y < part->height(); y += band, ++i)
            each.lines.append(
                {i, 1, QRectF(0, y, part->width(), std::min(band, part->height() - y))});
        texts.append(std::move(each));
    }
    return texts;
}

// Where `line` of `widget` is brought into view, inside the widget: a line laid out past its edge
// is looked for where the edge is.
QRect pressLineRect(const QWidget *widget, const QRectF &line)
{
    const QRect rect = line.toAlignedRect() & widget->rect();
    if (!rect.isEmpty())
        return rect;
    return QRect(0, std::max(0, widget->height() - 1), std::max(1, widget->width()), 1);
}

// Where `line` of `widget` is drawn whole, in the widget: none where the widget has no room for
// all of it (laid out past its edge, the line is cut there or not drawn at all). A line laid out
// past an edge by less than a pixel (its height rounded) is drawn whole still.
std::optional<QRect> pressLineDrawn(const QWidget *widget, const QRectF &line)
{
    if (line.top() <= -1 || line.bottom() >= widget->height() + 1)
        return std::nullopt;
    const int top = std::max(0, int(std::floor(line.top())));
    const int bottom = std::min(widget->height(), int(std::ceil(line.bottom())));
    if (bottom <= top)
        return std::nullopt;
    return QRect(0, top, std::max(1, widget->width()), bottom - top);
}

// Whether `line` of `widget` is drawn whole inside `view` (the part of the widget in view), top
// to bottom.
bool pressLineInView(const QWidget *widget, const QRect &view, const QRectF &line)
{
    const std::optional<QRect> drawn = pressLineDrawn(widget, line);
    return drawn && !view.isEmpty() && drawn->top() >= view.top()
        && drawn->bottom() <= view.bottom();
}

// What of ours stands over a window's content, where it shows on screen: a note raised over a
// pane (`setCovers`) and a popup window (a menu, a popover). A line under one of them is not in
// front of the person, whatever the panes around it show.
QList<QPointer<QWidget>> &pressCoverWidgets()
{
    static QList<QPointer<QWidget>> covers;
    return covers;
}

class PressCovers {
public:
    // Those standing over what `widget` shows now (none it is inside).
    explicit PressCovers(const QWidget *widget)
    {
        const QWidget *window = widget->window();
        const auto add = [this, widget](const QWidget *cover) {
            if (cover == widget || cover->isAncestorOf(widget) || !cover->isVisible())
                return;
            const QRect part = pressVisiblePart(cover);
            if (!part.isEmpty())
                rects_.append(QRect(cover->mapToGlobal(part.topLeft()), part.size()));
        };
        for (const QPointer<QWidget> &cover : std::as_const(pressCoverWidgets())) {
            if (cover && cover->window() == window)
                add(cover);
        }
        for (const QWidget *top : QApplication::topLevelWidgets()) {
            if (top != window && top->windowType() == Qt::Popup)
                add(top);
        }
    }

    // Whether any of them stands over some of `rect` of `widget`.
    bool hide(const QWidget *widget, const QRect &rect) const
    {
        if (rects_.isEmpty())
            return false;
        const QRect onScreen(widget->mapToGlobal(rect.topLeft()), rect.size());
        return std::any_of(rects_.cbegin(), rects_.cend(),
            [&onScreen](const QRect &cover) { return cover.intersects(onScreen); });
    }

private:
    QList<QRect> rects_;
};

// The words of `text` in order, as a listener hears them: its runs of letters and digits, however
// it is spaced, punctuated or marked up.
QStringList pressWords(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c.isMark()) {
            word += c;
        } else if (!word.isEmpty()) {
            words.append(std::exchange(word, {}));
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// Whether `said` holds all of `words`, one after the other: the text was said whole.
bool pressSays(const QStringList &said, const QStringList &words)
{
    if (words.isEmpty() || words.size() > said.size())
        return false;
    for (qsizetype at = 0; at + words.size() <= said.size(); ++at) {
        if (std::equal(words.cbegin(), words.cend(), said.cbegin() + at))
            return true;
    }
    return false;
}

// Each widget that names a decision item from outside it (setSaysFor), with that item.
QHash<const QWidget *, QPointer<QWidget>> &pressSaysFor()
{
    static QHash<const QWidget *, QPointer<QWidget>> says;
    return says;
}

// What a screen reader says of `widget` as the keys reach it, as words: its name and description.
QStringList pressSaidOf(QWidget *widget)
{
    // Asked by the rule, not by a reader, also while a reader's question is answered.
    const TLAccessible::AskedBy own(TLAccessible::Asker::program);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface
        ? pressWords(iface->text(QAccessible::Name) + u' ' + iface->text(QAccessible::Description))
        : QStringList();
}

// Whether the keys can stand in `text` and read it by line: a text read whole that takes them (a
// draft's reply, made a stop that reads by line; a label read whole that takes the focus).
bool pressKeysRead(const QWidget *text)
{
    const TLReadText *read = tlReadText(text);
    return read && read->readByLine() && text->isEnabled()
        && (text->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Places of a text, as spans [start, end) apart from each other, in order.
class PressSpans {
public:
    void add(qsizetype start, qsizetype end)
    {
        if (end <= start)
            return;
        // The first that reaches it, and every one up to the last it reaches, become one.
        auto first = std::lower_bound(spans_.begin(), spans_.end(), start,
            [](const Span &span, qsizetype at) { return span.second < at; });
        auto last = first;
        while (last != spans_.end() && last->first <= end) {
            start = std::min(start, last->first);
            end = std::max(end, last->second);
            ++last;
        }
        first = spans_.erase(first, last);
        spans_.insert(first, Span(start, end));
    }
    void add(const PressSpans &other)
    {
        for (const Span &span : other.spans_)
            add(span.first, span.second);
    }
    bool covers(qsizetype start, qsizetype end) const
    {
        if (end <= start)
            return true;
        const auto found = std::upper_bound(spans_.cbegin(), spans_.cend(), start,
            [](qsizetype at, const Span &span) { return at < span.first; });
        return found != spans_.cbegin() && std::prev(found)->second >= end;
    }
    // Whether they cover `start` to `end` of `text` but for spaces between them: a reader given
    // a text word by word is given no space, yet heard every word.
    bool coversWords(const QString &text, qsizetype start, qsizetype end) const
    {
        qsizetype at = start;
        const auto spaces = [&text](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i) {
                if (i >= text.size() || !text.at(i).isSpace())
                    return false;
            }
            return true;
        };
        for (const Span &span : spans_) {
            if (span.second <= at)
                continue;
            if (span.first >= end)
                break;
            if (span.first > at && !spaces(at, span.first))
                return false;
            at = span.second;
            if (at >= end)
                return true;
        }
        return spaces(at, end);
    }

private:
    using Span = std::pair<qsizetype, qsizetype>;
    QList<Span> spans_;
};

// Brings `line` (a rectangle of `widget`) whole into view in every scroll area above it that
// leaves it out, at the top of the pane with room above it, as Tab leaves around what it reaches:
// the reading goes on from there, downwards.
void pressShowLine(QWidget *widget, const QRect &line)
{
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(widget))
            continue;
        const QRect in(widget->mapTo(area->widget(), line.topLeft()), line.size());
        QScrollBar *bar = area->verticalScrollBar();
        const int top = bar->value();
        if (in.top() >= top && in.bottom() < top + area->viewport()->height())
            continue;
        bar->setValue(std::clamp(in.top() - TLSpace::s12, bar->minimum(), bar->maximum()));
    }
}

// A sheet (a modal window) stands over `window`, so nothing in it is in front of the person.
bool pressCovered(const QWidget *window)
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == window)
        return false;
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    for (const QWidget *under = modal->parentWidget(); under; under = under->parentWidget()) {
        if (under->window() == window)
            return true;
    }
    return false;
}

// The widgets whose arrival motion runs (see setArriving): few at a time, and asked for every
// item looked at, so kept apart rather than asked of every widget above each item.
QList<QPointer<QWidget>> &pressArrivingWidgets()
{
    static QList<QPointer<QWidget>> widgets;
    return widgets;
}

// Whether `widget` or a widget above it still arrives.
bool pressArriving(const QWidget *widget)
{
    const QList<QPointer<QWidget>> &arriving = pressArrivingWidgets();
    return std::any_of(arriving.cbegin(), arriving.cend(), [widget](const QPointer<QWidget> &at) {
        return at && (at == widget || at->isAncestorOf(widget));
    });
}

class DecisionItem;

// The one watcher of a widget for every decision item whose view a change of it may change: the
// item itself, what it names, or a widget above them. A page of many cards has one filter on each
// widget above them, not one per card; a change is told only to the items it may concern.
class PressWatch : public QObject {
public:
    // The watcher of `widget`, made the first time.
    static PressWatch *of(QWidget *widget)
    {
        PressWatch *&watch = watches()[widget];
        if (!watch)
            watch = new PressWatch(widget);
        return watch;
    }

    // The watcher of `widget`, if it has one.
    static PressWatch *find(const QWidget *widget) { return watches().value(widget); }

    void add(DecisionItem *item) { items_.insert(item); }
    void remove(DecisionItem *item)
    {
        items_.remove(item);
        if (!items_.isEmpty())
            return;
        // Nothing left to tell: gone, and a later item watching the widget makes a new one.
        watches().remove(widget_);
        widget_->removeEventFilter(this);
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PressWatch(QWidget *widget) : QObject(widget), widget_(widget)
    {
        widget->installEventFilter(this);
    }
    ~PressWatch() override
    {
        const auto found = watches().constFind(widget_);
        if (found != watches().cend() && *found == this)
            watches().remove(widget_);
    }

    static QHash<const QWidget *, PressWatch *> &watches()
    {
        static QHash<const QWidget *, PressWatch *> all;
        return all;
    }

    QWidget *widget_;
    QSet<DecisionItem *> items_;
};

// Whether some of `widget` shows inside the visible part of its window, clipped by every widget
// above it: a card scrolled far out of its pane shows nothing.
bool pressShowsAny(const QWidget *widget)
{
    QRect shown = widget->rect();
    for (const QWidget *at = widget; !at->isWindow() && !shown.isEmpty(); at = at->parentWidget()) {
        shown.translate(at->pos());
        shown &= at->parentWidget()->rect();
    }
    return !shown.isEmpty();
}

// What a decision acts on: since when it has been in view, and whether a decision on it is on its
// way. Its watchers (one on each widget above it, shared with the items beside it) look again on
// what changes the view (a move, a resize, showing or hiding, a motion ending); a scroll, which
// moves every item in its pane, is looked at once its events are handled, and an item far out of
// view without looking for its controls, so a page scrolled past many cards costs little for
// each. What it finds is asked again at each press, so nothing missed decides.
class DecisionItem : public QObject {
public:
    DecisionItem(QWidget *item, const QList<QWidget *> &inView) : QObject(item)
    {
        setObjectName(QLatin1String(name));
        setParts(inView);
        all().insert(this);
        watch();
        evaluate();
    }
    ~DecisionItem() override
    {
        all().remove(this);
        scrolledItems().remove(this);
        unwatch();
    }

    static constexpr char name[] = "tlDecisionItem";

    static DecisionItem *of(const QWidget *item)
    {
        return static_cast<DecisionItem *>(
            item->findChild<QObject *>(QLatin1String(name), Qt::FindDirectChildrenOnly));
    }

    static QSet<DecisionItem *> &all()
    {
        static QSet<DecisionItem *> items;
        return items;
    }

    // Those scrolled and not yet looked at.
    static QSet<DecisionItem *> &scrolledItems()
    {
        static QSet<DecisionItem *> items;
        return items;
    }

    // Whether a press on `control` (one of its controls; null: all of them) decides now: what it
    // names read and the control whole in view, both for `seenMs`.
    bool takes(const QWidget *control)
    {
        evaluate();
        if (deciding_ || !partsSince_)
            return false;
        const QList<const QWidget *> all = controls();
        const QList<const QWidget *> asked
            = control && all.contains(control) ? QList<const QWidget *>{control} : all;
        qint64 since = *partsSince_;
        for (const QWidget *pressed : asked) {
            const auto shown = controlSince_.constFind(pressed);
            if (shown == controlSince_.cend())
                return false;
            since = std::max(since, *shown);
        }
        return pressMoment() - since >= seenMs;
    }

    // What keeps `control` (null: all its controls) from deciding that the view can show: what
    // it names not read yet, else a control not whole in view. Nothing where it stands in view,
    // where it cannot show now (hidden, covered, arriving) or while a decision on it is on its
    // way.
    enum class Unseen { nothing, named, control };
    Unseen unseen(const QWidget *control)
    {
        evaluate();
        const QWidget *item = this->item();
        if (deciding_ || !item->isVisible() || pressCovered(item->window()) || pressArriving(item))
            return Unseen::nothing;
        if (!partsSince_)
            return Unseen::named;
        const QList<const QWidget *> all = controls();
        const QList<const QWidget *> asked
            = control && all.contains(control) ? QList<const QWidget *>{control} : all;
        const bool whole = std::all_of(asked.cbegin(), asked.cend(),
            [this](const QWidget *pressed) { return controlSince_.contains(pressed); });
        return whole ? Unseen::nothing : Unseen::control;
    }

    // Counts each change of what was read of what it names (read, heard, or unread again): what is
    // left to read is as it was while this stays.
    quint64 readings() const { return readings_; }

    bool deciding() const { return deciding_; }
    void setDeciding(bool deciding)
    {
        const bool back = deciding_ && !deciding;
        deciding_ = deciding;
        if (back)
            restart();
    }

    // Counts from now, as if it had only come into view (a new clock).
    void restart()
    {
        forget();
        evaluate();
    }

    // What it names was shown anew (the words beside a control offered again, at the end of each
    // attempt, also when they read as before): unread until their first line shows again, and
    // counted from now.
    void shownAnew(const QList<QWidget *> &inView)
    {
        setParts(inView);
        watch();
        unread();
        heard_.clear();
        restart();
    }

    // Whether `text` is what it names or inside it.
    bool names(const QWidget *text) const
    {
        return std::any_of(parts_.cbegin(), parts_.cend(), [text](const QPointer<QWidget> &part) {
            return part && (part == text || part->isAncestorOf(text));
        });
    }

    // A listener heard `start` to `end` of `text`, one it names: read, with nothing more to wait.
    // Looked at now, unless told while it is being looked at.
    void heard(const QWidget *text, qsizetype start, qsizetype end, bool lookNow = true)
    {
        heard_[text].add(start, end);
        ++readings_;
        const qint64 at = pressNow() - seenMs;
        newlyRead_ = std::max(newlyRead_.value_or(at), at);
        if (lookNow)
            evaluate();
    }

    // A listener was said `said` (the name and description of `from`, what the keys reached, as
    // words): where that is the item or one of its own controls, each text it names that `said`
    // holds whole, word for word, is heard whole (a draft of a line, named whole by the control
    // that decides on it; the warning that approving pays, the description of Approve). Anywhere
    // else (a row of a list naming a draft as it begins, however long) it is said in one breath
    // on the way elsewhere, which the next key or anything else said cuts short: a draft of
    // twelve paragraphs is heard line by line, not by the row a click on the list reached.
    void heardIn(const QWidget *from, const QStringList &said, bool lookNow = true)
    {
        const QWidget *item = this->item();
        if (from != item && !item->isAncestorOf(from) && pressSaysFor().value(from) != item)
            return;
        for (const QWidget *part : parts()) {
            for (const QWidget *widget : pressReadWidgets(part)) {
                const TLReadText *text = tlReadText(widget);
                if (!text->readByLine())
                    continue;
                const QString all = text->readText();
                if (pressSays(said, pressWords(all)))
                    heard(widget, 0, all.size(), lookNow);
            }
        }
    }

    // What is left to read of what it names: how many lines, and the first of them (its text,
    // where it is drawn there, where it starts in the text, and which of the text's lines it is).
    struct Left {
        int lines = 0;
        QWidget *text = nullptr;
        QRect line;
        qsizetype offset = 0;
        int index = 0; // of `of` lines of its text
        int of = 0;
    };
    Left left()
    {
        evaluate();
        // Its texts laid out whole, and given the heights of their lines before a line of them
        // is brought into view (a long text stood at a likely height below its view).
        for (const QWidget *part : parts())
            pressTexts(part);
        TLReadHeights::settleWaiting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        Left left;
        for (const QWidget *part : parts()) {
            if (read_.contains(part))
                continue;
            for (const PressText &text : pressTexts(part)) {
                const PressSpans seen = readOf(text.widget);
                const TLReadText *read = tlReadText(text.widget);
                const QString all = read ? read->readText() : QString();
                for (qsizetype i = 0; i < text.lines.size(); ++i) {
                    const TLWordLines::LineSpan &line = text.lines.at(i);
                    if (seen.coversWords(all, line.start, line.start + line.length))
                        continue;
                    if (left.lines++ == 0) {
                        left.text = const_cast<QWidget *>(text.widget);
                        left.line = pressLineRect(text.widget, line.rect);
                        left.offset = line.start;
                        left.index = int(i);
                        left.of = int(text.lines.size());
                    }
                }
                // What is left is told of one text, the one read next: its lines only, "of"
                // its own count.
                if (left.text)
                    return left;
            }
        }
        return left;
    }

    // What must show whole: the item itself where it takes the focus, else its controls.
    QList<const QWidget *> controls() const
    {
        const QWidget *item = this->item();
        if (item->focusPolicy() != Qt::NoFocus)
            return {item};
        QList<const QWidget *> found;
        for (const QWidget *widget : item->findChildren<QWidget *>()) {
            if ((widget->focusPolicy() & Qt::TabFocus) != Qt::TabFocus
                || !widget->isVisibleTo(item))
                continue;
            const bool named = std::any_of(
                parts_.cbegin(), parts_.cend(), [widget](const QPointer<QWidget> &part) {
                    return part && (part == widget || part->isAncestorOf(widget));
                });
            if (!named)
                found.append(widget);
        }
        return found;
    }

    QList<const QWidget *> parts() const
    {
        QList<const QWidget *> shown;
        for (const QPointer<QWidget> &part : parts_) {
            // Something named but hidden on purpose (a warning not given) asks nothing.
            if (part && !part->isHidden())
                shown.append(part);
        }
        return shown;
    }

    QWidget *item() const { return static_cast<QWidget *>(parent()); }

    // A scroll area above it scrolled: what shows has changed since now. Looked at once the
    // events under way are handled (nothing is drawn before), with every other item scrolled in
    // the same pass, or at a press before that.
    void scrolled() { lookSoon(); }

    // What shows has changed since now: looked at once the events under way are handled, with
    // every other item changed in the same pass, or at a press before that.
    void lookSoon()
    {
        changedAt_ = pressNow();
        QSet<DecisionItem *> &waiting = scrolledItems();
        if (waiting.isEmpty()) {
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    const QSet<DecisionItem *> items = std::exchange(scrolledItems(), {});
                    for (DecisionItem *item : items)
                        item->settle();
                },
                Qt::QueuedConnection);
        }
        waiting.insert(this);
    }

    // One above it went to another parent: the widgets above it are others.
    void reparented()
    {
        watch();
        evaluate();
    }

private:
    void setParts(const QList<QWidget *> &inView)
    {
        parts_.clear();
        for (QWidget *part : inView) {
            if (part)
                parts_.append(part);
        }
    }

    // Watches the item, what it names and every widget above them.
    void watch()
    {
        QList<QWidget *> starts{item()};
        for (const QPointer<QWidget> &part : std::as_const(parts_)) {
            if (part)
                starts.append(part);
        }
        QList<QPointer<QWidget>> watching;
        QSet<QWidget *> seen;
        for (QWidget *start : std::as_const(starts)) {
            for (QWidget *at = start; at && !seen.contains(at); at = at->parentWidget()) {
                seen.insert(at);
                watching.append(at);
            }
        }
        for (const QPointer<QWidget> &widget : std::as_const(watched_)) {
            if (PressWatch *watch
                = widget && !seen.contains(widget) ? PressWatch::find(widget) : nullptr)
                watch->remove(this);
        }
        for (const QPointer<QWidget> &widget : std::as_const(watching))
            PressWatch::of(widget)->add(this);
        watched_ = std::move(watching);
    }

    void unwatch()
    {
        for (const QPointer<QWidget> &widget : std::as_const(watched_)) {
            if (PressWatch *watch = widget ? PressWatch::find(widget) : nullptr)
                watch->remove(this);
        }
        watched_.clear();
    }

public:
    // Looks at the view as it stands since the last change not yet looked at.
    void settle()
    {
        if (const std::optional<qint64> at = std::exchange(changedAt_, std::nullopt))
            look(*at, true);
    }

public:
    // Looks at the view now (after any change not yet looked at).
    void evaluate()
    {
        settle();
        look(pressNow(), true);
    }

    // Something above it or in it moved, was resized, showed or hid: looked at now, but where it
    // moved in its page, only once the events under way are handled (a list rebuilt around it
    // moves it for a moment and back; entries filled above it move it down as its pane scrolls
    // the same way), or at a press before that.
    void changed()
    {
        settle();
        look(pressNow(), false);
    }

private:
    // Looks at the view as it has stood since `at`; `judging`: where it moved in its page, it is
    // told now whether it stands elsewhere before the person (else that is left for a look once
    // the events under way are handled).
    void look(qint64 at, bool judging)
    {
        const QWidget *item = this->item();
        const QWidget *window = item->window();
        // Out of sight a moment (hidden, covered, still arriving): counted again once back, what
        // was read still read while it stands where it stood.
        if (!item->isVisible() || window->isMinimized() || pressCovered(window)
            || pressArriving(item)) {
            forget();
            focusHeard_ = false;
            return;
        }
        // Come to show where the keys stand on what a reader said whole (Approve, described by
        // the warning that approving pays): heard then.
        if (!std::exchange(focusHeard_, true) && TLAccessible::readerListens()) {
            if (QWidget *focus = QApplication::focusWidget(); focus && focus->window() == window)
                heardIn(focus, pressSaidOf(focus), false);
        }
        // Moved in its page (one above it went or came) and so before the person: not what they
        // looked at there. Moved in its page as far as its pane scrolled the other way (entries
        // above it filled), it stands where it stood before them.
        const QPoint shownAt = item->mapTo(window, QPoint());
        if (const QPoint place = pressPlace(item); place != place_) {
            if (place_ && !judging) {
                lookSoon();
                return;
            }
            const bool stood = place_ && shownAt == shownAt_;
            place_ = place;
            if (!stood) {
                forget();
                unread();
            }
        }
        shownAt_ = shownAt;
        const qint64 now = at;
        // Far out of its panes, with all it names inside it: nothing of it shows, nothing is
        // read, no control is whole in view; the common case of a long page, said without
        // looking for its controls.
        if (!pressShowsAny(item) && partsInside()) {
            controlSince_.clear();
            viewing_.clear();
            const QList<const QWidget *> named = parts();
            if (!std::all_of(named.cbegin(), named.cend(),
                    [this](const QWidget *part) { return read_.contains(part); }))
                partsSince_.reset();
            else if (!partsSince_)
                partsSince_ = now;
            return;
        }
        bool read = true;
        for (const QWidget *part : parts()) {
            if (read_.contains(part))
                continue;
            if (readLines(part, now))
                read_.insert(part);
            else
                read = false;
        }
        // Read with its last lines: counted from when they came into view (or as heard), so
        // the wait on the last of them is the wait on it all.
        const std::optional<qint64> lastRead = std::exchange(newlyRead_, std::nullopt);
        if (!read)
            partsSince_.reset();
        else if (!partsSince_)
            partsSince_ = lastRead ? std::min(*lastRead, now) : now;
        // Each control counts on its own: one cut at the pane's edge holds back a press on it,
        // not on the others.
        QHash<const QWidget *, qint64> shown;
        for (const QWidget *control : controls()) {
            if (pressShowsWhole(control, control->rect()))
                shown.insert(control, controlSince_.value(control, now));
        }
        controlSince_ = std::move(shown);
    }

    // Looks at the lines of `part` as they have stood since `now`: a line whole in view for
    // `seenMs` is read. Whether every line of it is read (heard lines included). While a screen
    // reader listens, a text it reads by line is read only by what the reader was given of it
    // (`heard`): a listener does not see the lines go by on screen.
    bool readLines(const QWidget *part, qint64 now)
    {
        const bool listens = TLAccessible::readerListens();
        bool all = true;
        for (const PressText &text : pressTexts(part, true)) {
            if (const TLReadText *read = tlReadText(text.widget);
                listens && read && read->readByLine()) {
                viewing_.remove(text.widget);
                const QString whole = read->readText();
                all &= readOf(text.widget).coversWords(whole, 0, whole.size());
                continue;
            }
            // Lines not laid out yet lie below the view: not read.
            all &= text.all;
            const QRect view = pressVisiblePart(text.widget);
            PressSpans &seen = seen_[text.widget];
            const PressSpans heardOf = heard_.value(text.widget);
            const QList<Viewing> before = viewing_.take(text.widget);
            // Every change of the view is looked at when it comes: what was in view at the last
            // look stood there until now, also what this change took out of view.
            for (const Viewing &was : before) {
                if (now - was.since >= seenMs) {
                    seen.add(was.start, was.end);
                    ++readings_;
                    newlyRead_ = std::max(newlyRead_.value_or(was.since), was.since);
                }
            }
            QList<Viewing> inView;
            const PressCovers covers(text.widget);
            for (const TLWordLines::LineSpan &line : text.lines) {
                const qsizetype start = line.start;
                const qsizetype end = line.start + line.length;
                if (seen.covers(start, end) || heardOf.covers(start, end))
                    continue;
                // Drawn whole in view and under nothing of ours (a note, a popover).
                if (!pressLineInView(text.widget, view, line.rect)
                    || covers.hide(text.widget, *pressLineDrawn(text.widget, line.rect))) {
                    all = false;
                    continue;
                }
                qint64 since = now;
                for (const Viewing &was : before) {
                    if (was.start == start && was.end == end) {
                        since = was.since;
                        break;
                    }
                }
                if (now - since < seenMs) {
                    inView.append({start, end, since});
                    all = false;
                    continue;
                }
                seen.add(start, end);
                ++readings_;
                newlyRead_ = std::max(newlyRead_.value_or(since), since);
            }
            if (!inView.isEmpty())
                viewing_.insert(text.widget, inView);
        }
        return all;
    }

    // What was read of `text`: seen where it stands, or heard.
    PressSpans readOf(const QWidget *text) const
    {
        PressSpans read = seen_.value(text);
        read.add(heard_.value(text));
        return read;
    }

    // Nothing it names read by sight: it stands somewhere else now, or shows anew. What a
    // listener heard of it stays heard as it moves.
    void unread()
    {
        read_.clear();
        seen_.clear();
        viewing_.clear();
        newlyRead_.reset();
        ++readings_;
    }

    // Whether all it names lies inside the item.
    bool partsInside() const
    {
        const QWidget *item = this->item();
        return std::all_of(parts_.cbegin(), parts_.cend(),
            [item](const QPointer<QWidget> &part) { return !part || item->isAncestorOf(part); });
    }

    void forget()
    {
        partsSince_.reset();
        controlSince_.clear();
        viewing_.clear();
    }

    QList<QPointer<QWidget>> parts_;
    QList<QPointer<QWidget>> watched_;
    // What it names read whole while it stood where it stands.
    QSet<const QWidget *> read_;
    // What was read of each text it names (places in the text; bands of a widget without one).
    QHash<const QWidget *, PressSpans> seen_;
    // What a listener heard of each text it names, wherever it stood; gone only as what it names
    // shows anew.
    QHash<const QWidget *, PressSpans> heard_;
    // The lines of each text whole in view now, and since when, while not read yet.
    struct Viewing {
        qsizetype start = 0;
        qsizetype end = 0;
        qint64 since = 0;
    };
    QHash<const QWidget *, QList<Viewing>> viewing_;
    // The latest moment a line read since the last look came into view (or was heard).
    std::optional<qint64> newlyRead_;
    std::optional<QPoint> place_;
    // Where it stood in its window at the last look.
    QPoint shownAt_;
    // Since when all it names has been read, and each control whole in view.
    std::optional<qint64> partsSince_;
    QHash<const QWidget *, qint64> controlSince_;
    // When it last scrolled, while that is not yet looked at.
    std::optional<qint64> changedAt_;
    bool deciding_ = false;
    quint64 readings_ = 0;
    // Whether what a reader said of the focus was heard since it last came to show.
    bool focusHeard_ = false;
};

bool PressWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
        // A scroll moves the content of a scroll area, and with it every item there: each looks
        // once the scroll's events are handled, the many far out of view at little cost.
        if (pressScrolled(static_cast<QWidget *>(watched))) {
            for (DecisionItem *item : std::as_const(items_))
                item->scrolled();
            break;
        }
        [[fallthrough]];
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        for (DecisionItem *item : std::as_const(items_))
            item->changed();
        break;
    case QEvent::ParentChange: {
        // Watching anew changes the watchers' lists, this one's too.
        const QSet<DecisionItem *> items = items_;
        for (DecisionItem *item : items) {
            if (DecisionItem::all().contains(item))
                item->reparented();
        }
        break;
    }
    default:
        break;
    }
    return false;
}

// Every decision item in `window` looks at the view now: something of ours over it came, moved
// or went.
void pressLookIn(const QWidget *window)
{
    const QSet<DecisionItem *> items = DecisionItem::all();
    for (DecisionItem *item : items) {
        if (DecisionItem::all().contains(item) && item->item()->window() == window)
            item->changed();
    }
}

// Whether `widget` is what a decision acts on (a marked item) or inside one.
bool pressInsideDecisionItem(const QWidget *widget)
{
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        if (DecisionItem::of(at))
            return true;
    }
    return false;
}

// The keys reached `focus` while a screen reader listens: the reader says its name and
// description, and each text that the decision item `focus` is part of names and that they hold
// whole is heard (DecisionItem::heardIn).
void pressHeardAsFocused(QWidget *focus)
{
    if (!TLAccessible::readerListens() || DecisionItem::all().isEmpty())
        return;
    const QStringList said = pressSaidOf(focus);
    if (said.isEmpty())
        return;
    const QSet<DecisionItem *> items = DecisionItem::all();
    for (DecisionItem *item : items) {
        if (DecisionItem::all().contains(item) && item->item()->window() == focus->window()
            && item->item()->isVisible())
            item->heardIn(focus, said);
    }
}

// On a control that asks the rule (see setAsksRule).
constexpr char asksRuleProperty[] = "tlAsksRule";

// The shortcuts that ask the rule (see setAsksRule): the one list of them.
QList<QPointer<QShortcut>> &askingShortcuts()
{
    static QList<QPointer<QShortcut>> shortcuts;
    return shortcuts;
}

// Whether `key` is the key of a shortcut that asks the rule and would act where the key goes
// (`watched`, in its window).
bool pressAsksShortcut(const QKeyEvent &key, const QObject *watched)
{
    if (pressModifierKey(key.key()))
        return false;
    const QKeySequence pressed(QKeyCombination(pressModifiers(key), Qt::Key(key.key())));
    // A key first comes to the window, on its way to the focus there.
    const auto *target = qobject_cast<const QWidget *>(watched);
    if (!target)
        target = QApplication::focusWidget();
    const QWidget *window = target ? target->window() : nullptr;
    for (const QPointer<QShortcut> &shortcut : std::as_const(askingShortcuts())) {
        if (!shortcut || !shortcut->isEnabled() || !shortcut->keys().contains(pressed))
            continue;
        const auto *owner = qobject_cast<const QWidget *>(shortcut->parent());
        if (!owner || shortcut->context() == Qt::ApplicationShortcut || owner->window() == window)
            return true;
    }
    return false;
}

// Whether `widget` asks the rule: what decisions act on (a marked item, or inside one), or a
// control marked with setAsksRule.
bool pressAsks(const QWidget *widget)
{
    return pressInsideDecisionItem(widget) || widget->property(asksRuleProperty).toBool();
}

// The default button Return presses where the focus is (in a sheet, outside a field that takes
// Return for its line breaks), when it asks the rule.
bool pressDefaultAsks(const QWidget *focus)
{
    const auto *dialog = qobject_cast<const QDialog *>(focus->window());
    if (!dialog || qobject_cast<const QTextEdit *>(focus)
        || qobject_cast<const QPlainTextEdit *>(focus))
        return false;
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    return std::any_of(buttons.cbegin(), buttons.cend(), [](const QPushButton *button) {
        return button->isDefault() && button->isVisible() && pressAsks(button);
    });
}

// Whether `key` (a press, its shortcut check or a release) is one that, held down, presses once:
// its repeats would act on whatever shows by then. A decision key; Return or Enter, plain, on what
// asks the rule (a decision item, a marked control, a sheet's default button that asks), and
// Space on such a button; the key that sends a field that sends by key; the key of a shortcut that
// asks the rule.
bool pressHeldOnce(const QKeyEvent &key, const QObject *watched)
{
    if (isDecisionKey(key.key(), key.modifiers()))
        return true;
    if (const QWidget *focus = QApplication::focusWidget()) {
        if (isPressKey(key.key(), key.modifiers())) {
            if (key.key() == Qt::Key_Space) {
                if (pressInsideDecisionItem(focus)
                    || (qobject_cast<const QAbstractButton *>(focus) && pressAsks(focus)))
                    return true;
            } else if (pressAsks(focus) || pressDefaultAsks(focus)) {
                return true;
            }
        }
        if (pressSendKey(key) && focus->property(sendsByKeyProperty).toBool())
            return true;
    }
    return pressAsksShortcut(key, watched);
}

} // namespace

// Whether `widget` is the content a scroll area moves: its place changes as the area scrolls.
bool pressDetail::pressScrolled(const QWidget *widget)
{
    const QWidget *viewport = widget->parentWidget();
    const auto *area
        = viewport ? qobject_cast<const QAbstractScrollArea *>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport;
}

// Has `watcher` watch each of `starts` and every widget above them, in place of those it
// watched (`watched`, which it keeps).
void pressDetail::pressWatchUp(
    QObject *watcher, QList<QPointer<QWidget>> &watched, const QList<QWidget *> &starts)
{
    for (const QPointer<QWidget> &widget : std::as_const(watched)) {
        if (widget)
            widget->removeEventFilter(watcher);
    }
    watched.clear();
    QSet<QWidget *> seen;
    for (QWidget *start : starts) {
        for (QWidget *at = start; at; at = at->parentWidget()) {
            if (seen.contains(at))
                break;
            seen.insert(at);
            at->installEventFilter(watcher);
            watched.append(at);
        }
    }
}

qint64 pressDetail::pressNowMs()
{
    return pressNow();
}

QList<const QWidget *> pressDetail::pressDecisionShows(const QWidget *item)
{
    const DecisionItem *watched = item ? DecisionItem::of(item) : nullptr;
    return watched ? watched->parts() + watched->controls() : QList<const QWidget *>();
}

bool isDecisionKey(int key, Qt::KeyboardModifiers modifiers)
{
    modifiers &= ~Qt::KeypadModifier;
    if (pressIsReturn(key))
        return modifiers == Qt::ControlModifier;
    return key == Qt::Key_R && modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
}

bool isPressKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (isDecisionKey(key, modifiers))
        return true;
    return (pressIsReturn(key) || key == Qt::Key_Space)
        && (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
}

namespace {

// How a listener hears what a widget is: its accessible name, else its text.
QString pressNameOf(const QWidget *widget)
{
    if (!widget)
        return {};
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    return button ? button->text().remove(QLatin1Char('&')) : QString();
}

// How the words beside a control name it: by the title it shows where it has one, as the person
// sees it next to them (its accessible name may say much more: the draft it decides, what
// approving pays), else as a listener hears it.
QString pressShownNameOf(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    const QString title = button ? button->text().remove(QLatin1Char('&')) : QString();
    return title.isEmpty() ? pressNameOf(widget) : title;
}

// Says `words`, why a press was refused, in the window of `context`, and shows them on screen
// beside `control`, where the press was made, until `stands` says the reason went: a sighted
// person sees why the press did nothing, as a listener hears it. Said once the focus the refusal
// moved was told (`afterLanding`), else at once; `saidToo`, words for a listener only, after them
// (the note takes no more room from the view for them).
void pressRefuse(QWidget *context, QWidget *control, const QString &words,
    std::function<bool()> stands, bool afterLanding = false,
    const std::optional<NoteReading> &reading = std::nullopt, NoteFollows follows = {},
    const QString &saidToo = QString())
{
    const QString said = saidToo.isEmpty() ? words : words + u' ' + saidToo;
    if (afterLanding)
        TLAccessible::announceAfterLanding(context, said);
    else
        TLAccessible::announceInWindow(context, said);
    showRefusal(control, words, std::move(stands), pressDecisionShows(context), reading,
        std::move(follows));
}

// What a press refused until `text` (named so) is read says of what is left: how many lines, and
// which of its lines the first of them is. As refused, that line was brought into view; as the
// reading goes on (`readingOn`), it may be anywhere.
QString pressLeftWords(const QString &text, const DecisionItem::Left &left, bool readingOn)
{
    const QString last = readingOn
        ? DesignText::tr("%1: its last line not yet read is line %2 of %3. Press again once you "
                         "have read it.")
        : DesignText::tr("%1 is in view now at its last line not yet read, line %2 of %3. Press "
                         "again once you have read it.");
    const QString first = readingOn
        ? DesignText::tr("%1: %2 lines not yet read, from line %3 of %4. Press again once you "
                         "have read them.")
        : DesignText::tr("%1 is in view now at the first of its %2 lines not yet read, line %3 of "
                         "%4. Press again once you have read them.");
    return left.lines == 1 ? last.arg(text).arg(left.index + 1).arg(left.of)
                           : first.arg(text).arg(left.lines).arg(left.index + 1).arg(left.of);
}

// How a listener refused at `text` goes on through it, where the keys read it by its caret:
// nothing else said tells them that the keys stand in it now, or how to read on.
QString pressReadOnWords(const QWidget *text)
{
    if (!TLAccessible::readerListens() || !TLReadCaret::installed(text))
        return {};
    return DesignText::tr("Move through it with Down.");
}

// Says why a press of `key` on the focus was refused, in the focus's window and beside it: a press
// lost without a word leaves the person pressing on, or giving up on what they meant. A key's
// own repeats are no press of the person's and say nothing; a key the desktop says is still down
// says so once.
void pressSayKeyRefused(
    const QKeyEvent &key, bool held, FocusAfterDecision::Hold hold, bool desktopHolds)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    const QPointer<QWidget> at(focus);
    if (hold == FocusAfterDecision::Hold::untouched) {
        pressRefuse(focus, focus,
            DesignText::tr("%1 sends by key once you have typed in it or clicked it.")
                .arg(pressNameOf(focus)),
            [at] {
                return at && at->hasFocus() && at->property(reachedByDecisionProperty).toBool();
            });
        return;
    }
    if (held) {
        const QString keys = QKeySequence(QKeyCombination(pressModifiers(key), Qt::Key(key.key())))
                                 .toString(QKeySequence::NativeText);
        const int code = key.key();
        pressRefuse(focus, focus,
            desktopHolds
                ? DesignText::tr("%1 is still held down. Let go of it and press again.").arg(keys)
                : DesignText::tr("%1 may still be held down. Let go of it and press again.")
                      .arg(keys),
            [code] { return keysDown().isDown(code); });
        return;
    }
    const QString name = pressNameOf(focus);
    pressRefuse(focus, focus,
        name.isEmpty()
            ? DesignText::tr("The keys landed here a moment ago. Press again to go on.")
            : DesignText::tr("The keys landed on %1 a moment ago. Press again to go on.").arg(name),
        [at] { return at && at->hasFocus() && focusAfterDecision().settling(); });
}

// The rule's part of a key event (a press, its shortcut check, a release) where it goes: whether
// it is taken (a held key's repeat, a press where a decision's focus stands). `judged` is what
// the press was, or for a release what it let go.
bool pressKey(QObject *watched, QKeyEvent &key, KeysDown::Press &judged)
{
    if (key.type() == QEvent::KeyRelease) {
        judged = keysDown().release(key);
        refusalsLookAgain(false);
        return false;
    }
    const KeysDown::Press press = keysDown().judge(key, watched);
    judged = press;
    const bool held = press.repeat && (press.asked || pressHeldOnce(key, watched));
    const FocusAfterDecision::Hold hold
        = held ? FocusAfterDecision::Hold::none : focusAfterDecision().holds(key);
    if (held || hold != FocusAfterDecision::Hold::none) {
        // Accepted and kept: no shortcut fires, and no widget takes the key instead. Said once
        // for each press: its shortcut check says nothing.
        key.accept();
        if (key.type() == QEvent::KeyPress && (held ? press.guessed || press.told : !press.repeat))
            pressSayKeyRefused(key, held, hold, press.told);
        return true;
    }
    if (pressModifierKey(key.key()))
        return false; // not an input of its own
    releaseViewHolds();
    if (isDecisionKey(key.key(), key.modifiers()) || (press.asked && !press.repeat)) {
        focusAfterDecision().decided(QKeyCombination(pressModifiers(key), Qt::Key(key.key())));
    } else {
        // A key a shortcut takes (Ctrl+2) reaches no widget as a press: its check counts.
        focusAfterDecision().input(QApplication::focusWidget());
    }
    refusalsLookAgain(key.type() == QEvent::KeyPress && !press.repeat);
    return false;
}

} // namespace

bool notifyKey(QObject *receiver, QKeyEvent *key, const std::function<bool()> &deliver)
{
    if (!receiver || QThread::currentThread() != QCoreApplication::instance()->thread())
        return deliver();
    KeysDown &keys = keysDown();
    const QEvent::Type type = key->type();
    // The bridge holds keys back while it is on, whoever listens.
    const bool bridged = TLAccessible::bridgeOn();
    // A reader's copy, posted late: delivered as the press it copies, at the moment its key went
    // down, its shortcut check and its way to the focus included.
    std::optional<KeysDown::Copying> copying;
    if (type != QEvent::ShortcutOverride && key->timestamp() == 0 && !key->spontaneous() && bridged
        && !keys.copying()) {
        if (const std::optional<KeysDown::Press> press = keys.copied(*key))
            copying.emplace(KeysDown::Copying{key->key(), *press});
    }
    if (copying)
        keys.setCopying(&*copying);
    const auto done = qScopeGuard([&keys, &copying] {
        if (copying)
            keys.setCopying(nullptr);
    });
    KeysDown::Press judged;
    if (pressKey(receiver, *key, judged))
        return true;
    if (type != QEvent::ShortcutOverride && key->timestamp() != 0 && bridged)
        keys.passes(*key, judged);
    return deliver();
}

void installPressRule()
{
    static bool checked = false;
    if (std::exchange(checked, true))
        return;
    // The application's notify comes before every event filter, the bridge to a screen reader's
    // among them, on every desktop, for every key event sent (a test's too). What it never sees
    // is a key event the toolkit drops before sending it, a release to a window a sheet covers;
    // there the desktop is asked (see KeysDown::heldStill).
    if (!QCoreApplication::instance()->property(feedsPressRuleProperty).toBool())
        qWarning("No key reaches the press rule: the application is no TLApplication.");
}

bool keyDown(int key)
{
    return keysDown().isDown(key);
}

void useKeyboardState(KeyboardState isDown)
{
    pressKeyboardState() = std::move(isDown);
}

bool pressRuleFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::InputMethod:
        releaseViewHolds();
        focusAfterDecision().input(QApplication::focusWidget());
        refusalsLookAgain(true);
        break;
    case QEvent::MouseButtonPress:
        releaseViewHolds();
        focusAfterDecision().input(qobject_cast<QWidget *>(watched));
        refusalsLookAgain(true);
        break;
    case QEvent::Wheel:
        releaseViewHolds();
        break;
    case QEvent::ApplicationStateChange:
        if (static_cast<QApplicationStateChangeEvent *>(event)->applicationState()
            != Qt::ApplicationActive)
            keysDown().forget();
        break;
    case QEvent::FocusIn:
        if (auto *widget = qobject_cast<QWidget *>(watched)) {
            focusAfterDecision().focusCame(widget);
            // A click that brings the keys acts on its release, before a reader says where
            // they landed: nothing of that is heard yet.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
                pressHeardAsFocused(widget);
            refusalsLookAgain(true);
        }
        break;
    case QEvent::Show:
    case QEvent::Hide:
        // A sheet opening or closing covers or uncovers the windows under it.
        if (const auto *window = qobject_cast<QWidget *>(watched);
            window && window->isWindow() && window->windowModality() != Qt::NonModal) {
            keysDown().windowsChanged();
            pressAskDesktop();
            for (DecisionItem *item : std::as_const(DecisionItem::all()))
                item->evaluate();
        } else if (window && window->isWindow() && window->windowType() == Qt::Popup) {
            // A menu or a popover stands over what it opens on, or no longer does.
            const QSet<DecisionItem *> items = DecisionItem::all();
            for (DecisionItem *item : items) {
                if (DecisionItem::all().contains(item))
                    item->changed();
            }
        }
        break;
    default:
        break;
    }
    return false;
}

namespace pressDetail {

void setCovers(QWidget *cover)
{
    if (!cover)
        return;
    QList<QPointer<QWidget>> &covers = pressCoverWidgets();
    covers.removeAll(QPointer<QWidget>());
    if (covers.contains(cover))
        return;
    covers.append(cover);
    // What it covers or uncovers as it comes, moves and goes is looked at then.
    class Watch : public QObject {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Move:
            case QEvent::Resize:
                pressLookIn(static_cast<QWidget *>(watched)->window());
                break;
            default:
                break;
            }
            return false;
        }
    };
    cover->installEventFilter(new Watch(cover));
}

} // namespace pressDetail

void setArriving(QWidget *widget, bool arriving)
{
    if (!widget)
        return;
    QList<QPointer<QWidget>> &widgets = pressArrivingWidgets();
    widgets.removeAll(QPointer<QWidget>());
    widgets.removeAll(widget);
    if (arriving)
        widgets.append(widget);
    for (DecisionItem *item : std::as_const(DecisionItem::all())) {
        if (item->item() == widget || widget->isAncestorOf(item->item()))
            item->evaluate();
    }
}

void setSaysFor(QWidget *says, QWidget *item)
{
    if (!says)
        return;
    if (!pressSaysFor().contains(says))
        QObject::connect(says, &QObject::destroyed, [says] { pressSaysFor().remove(says); });
    pressSaysFor().insert(says, item);
}

void setDecisionItem(QWidget *item, const QList<QWidget *> &inView)
{
    if (!item)
        return;
    if (DecisionItem *marked = DecisionItem::of(item)) {
        if (!inView.isEmpty())
            marked->shownAnew(inView);
        return;
    }
    new DecisionItem(item, inView);
}

void textHeard(QWidget *text, qsizetype start, qsizetype end)
{
    if (!text || end <= start)
        return;
    // What a reader heard of a text inside one read as one (a block of a draft's reply) it heard
    // of that one.
    for (QWidget *up = text->parentWidget(); up; up = up->parentWidget()) {
        const TLReadText *outer = tlReadText(up);
        if (!outer || !outer->readByLine())
            continue;
        if (const std::optional<qsizetype> at = outer->readOffsetOf(text))
            textHeard(up, *at + start, *at + end);
        break;
    }
    const QSet<DecisionItem *> items = DecisionItem::all();
    for (DecisionItem *item : items) {
        if (item->names(text))
            item->heard(text, start, end);
    }
}

void setDeciding(QWidget *item, bool deciding)
{
    if (DecisionItem *watched = item ? DecisionItem::of(item) : nullptr)
        watched->setDeciding(deciding);
}

bool focusSettling()
{
    return focusAfterDecision().settling();
}

bool takesDecision(const QWidget *item, const QWidget *control)
{
    if (!item)
        return false;
    DecisionItem *watched = DecisionItem::of(item);
    return !watched || watched->takes(control);
}

namespace {

// Why a press on `item` (through `control`) would decide nothing now, as the refusal words it.
enum class PressWhy { none, deciding, moment, named, control };
PressWhy pressWhy(const QWidget *item, const QWidget *control)
{
    DecisionItem *watched = item ? DecisionItem::of(item) : nullptr;
    if (!watched)
        return PressWhy::none;
    if (watched->deciding())
        return PressWhy::deciding;
    if (watched->takes(control))
        return PressWhy::none;
    switch (watched->unseen(control)) {
    case DecisionItem::Unseen::named:
        return PressWhy::named;
    case DecisionItem::Unseen::control:
        return PressWhy::control;
    case DecisionItem::Unseen::nothing:
        break;
    }
    return PressWhy::moment;
}

// The control pressed on `watched` (`control`, else the item itself where it takes the keys) where
// a screen reader says `text` whole as the keys reach it: its name or description holds it.
QWidget *pressSayingControl(
    DecisionItem &watched, QWidget *item, const QWidget *control, const QWidget *text)
{
    const TLReadText *read = tlReadText(text);
    auto *pressed = const_cast<QWidget *>(control ? control : item);
    if (!read || !pressed->isEnabled() || !watched.controls().contains(pressed))
        return nullptr;
    return pressSays(pressSaidOf(pressed), pressWords(read->readText())) ? pressed : nullptr;
}

// Says why a press on `item` (through `control` inside it, where it has one) decided nothing, in
// its window and on screen beside the control (a decision key's too; the focus where there is no
// control), so no press is lost without a word or a sign: what it names not read yet, else the
// control not whole in view, else in view less than `seenMs` (it came, moved or arrived a moment
// ago). What it names not read yet comes into view from the first line not yet read, which the
// person hears, with how many lines are left and where they start; where that text takes the keys
// (a draft's reply), the keys go there, its caret on that line, so a listener reads on from it.
// `byKey`, a key that may press far from the focus: a control not whole in view comes into view
// too (a reply taller than the pane is decided below its end); a press where the person is (a
// click, the focus's key) leaves the control where they keep it. A press on a decision on its way
// says that it is on its way: nothing more is asked, and a press lost without a word reads as one
// the program missed. Nothing is said of an item that is hidden or under a sheet, which no
// person's press reaches.
void pressSayRefused(QWidget *item, const QWidget *control, bool byKey)
{
    DecisionItem *watched = item ? DecisionItem::of(item) : nullptr;
    if (!watched || !item->isVisible() || pressCovered(item->window()))
        return;
    // The words stand beside the control the press was for, a key's too: the focus may be far
    // from the decision (a row of the list beside the conversation), and the words are about it.
    QWidget *focus = QApplication::focusWidget();
    QWidget *madeAt = control && control->isVisible()         ? const_cast<QWidget *>(control)
        : byKey && focus && focus->window() == item->window() ? focus
                                                              : item;
    const QPointer<QWidget> on(item);
    const QPointer<const QWidget> through(control);
    // The words stand while the reason they give does.
    const auto standsWhile = [on, through](std::initializer_list<PressWhy> reasons) {
        const QList<PressWhy> kept(reasons);
        return [on, through, kept] { return on && kept.contains(pressWhy(on, through)); };
    };
    if (watched->deciding()) {
        const QString what = pressNameOf(item).isEmpty() ? pressNameOf(control) : pressNameOf(item);
        pressRefuse(item, madeAt,
            what.isEmpty()
                ? DesignText::tr("Already asked of the service. Wait for its answer.")
                : DesignText::tr("%1: already asked of the service. Wait for its answer.")
                      .arg(what),
            standsWhile({PressWhy::deciding}));
        return;
    }
    const DecisionItem::Unseen unseen = watched->unseen(control);
    const QString what
        = item->accessibleName().isEmpty() ? pressShownNameOf(control) : item->accessibleName();
    if (unseen == DecisionItem::Unseen::nothing) {
        pressRefuse(item, madeAt,
            DesignText::tr("%1 came into view a moment ago. Press again to decide.")
                .arg(pressShownNameOf(control ? control : item)),
            standsWhile({PressWhy::moment}));
    } else if (unseen == DecisionItem::Unseen::named) {
        // Read line by line, however tall it is beside the pane: the first line not yet read
        // comes into view, and the person hears how much is left and where it starts.
        const DecisionItem::Left left = watched->left();
        if (left.lines > 0 && left.text) {
            // At the pane's top, the reading going on downwards from there; the caret then, so
            // the text shows it as the keys come (where it is in view already).
            pressShowLine(left.text, left.line);
            // A listener reads on from there by keys: they go into that text where it takes
            // them. A text no key reaches (an outside agent's bounty warning) is heard with a
            // control that says it whole as the keys reach it (Approve, described by it): the
            // keys go there only where that is the control pressed. Anywhere else they stay
            // where the person had them: the press again the words ask for is the one the person
            // chose (a refused Reject that handed them to Approve would have the next Return
            // approve and pay). A person reading the screen keeps the keys where they are.
            QWidget *keysTo = nullptr;
            if (TLAccessible::readerListens()) {
                if (pressKeysRead(left.text)) {
                    TLReadCaret::placeUnsaid(left.text, int(left.offset));
                    keysTo = left.text;
                } else if (QWidget *pressed
                    = pressSayingControl(*watched, item, control, left.text)) {
                    keysTo = pressed;
                }
            }
            const bool keys = keysTo != nullptr;
            if (keysTo && keysTo->hasFocus())
                pressHeardAsFocused(keysTo); // said again as the person stands there
            else if (keysTo)
                keysTo->setFocus(Qt::OtherFocusReason);
            const auto textName = [what](const QWidget *text) {
                const QString name = pressNameOf(text);
                return name.isEmpty() ? what : name;
            };
            // The words on screen follow the reading: what is left, once more was read.
            NoteFollows follows = [on, textName, readings = watched->readings()]() mutable {
                DecisionItem *reading = on ? DecisionItem::of(on) : nullptr;
                if (!reading || reading->readings() == readings)
                    return std::optional<NoteNow>();
                readings = reading->readings();
                const DecisionItem::Left now = reading->left();
                if (now.lines == 0 || !now.text)
                    return std::optional<NoteNow>();
                return std::optional<NoteNow>(NoteNow{pressLeftWords(textName(now.text), now, true),
                    NoteReading{now.text, now.line}});
            };
            pressRefuse(item, madeAt, pressLeftWords(textName(left.text), left, false),
                standsWhile({PressWhy::named}), keys, NoteReading{left.text, left.line},
                std::move(follows), pressReadOnWords(left.text));
            return;
        }
        bringIntoView(item);
        pressRefuse(item, madeAt,
            DesignText::tr("%1 is in view now, from its start. Press again once you have read it.")
                .arg(what),
            standsWhile({PressWhy::named, PressWhy::control, PressWhy::moment}), false,
            NoteReading{item, QRect(0, 0, item->width(), 1)});
    } else if (!byKey) {
        pressRefuse(item, madeAt,
            DesignText::tr("%1 is not all in view. Press again once it is.")
                .arg(pressShownNameOf(control ? control : item)),
            standsWhile({PressWhy::control}));
    } else {
        // The control itself, whole, also where the keys' landing above it (the stage's title)
        // then leaves the view: the person asked for the decision, so the control is what they
        // look for now.
        const QWidget *shown = control ? control : item;
        for (QWidget *up = shown->parentWidget(); up; up = up->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(up);
            if (!area || !area->widget() || !area->widget()->isAncestorOf(shown))
                continue;
            const QRect whole(shown->mapTo(area->widget(), QPoint()), shown->size());
            area->ensureVisible(whole.center().x(), whole.center().y(), whole.width() / 2,
                whole.height() / 2 + TLSpace::s12);
        }
        pressRefuse(item, madeAt,
            DesignText::tr("%1 is in view now. Press again to decide.")
                .arg(pressShownNameOf(shown)),
            standsWhile({PressWhy::control, PressWhy::moment}));
    }
}

} // namespace

bool decide(QWidget *item, const QWidget *control)
{
    if (!takesDecision(item, control)) {
        pressSayRefused(item, control, false);
        return false;
    }
    focusAfterDecision().decided();
    return true;
}

bool decideByKey(QWidget *item, QWidget *control)
{
    if (!takesDecision(item, control)) {
        pressSayRefused(item, control, true);
        return false;
    }
    focusAfterDecision().decided();
    return true;
}

void setAsksRule(QShortcut *shortcut)
{
    if (!shortcut)
        return;
    QList<QPointer<QShortcut>> &shortcuts = askingShortcuts();
    shortcuts.removeAll(QPointer<QShortcut>());
    if (!shortcuts.contains(shortcut))
        shortcuts.append(shortcut);
}

void setAsksRule(QWidget *control)
{
    if (control)
        control->setProperty(asksRuleProperty, true);
}

bool asksRule(const QWidget *control)
{
    if (!control)
        return false;
    if (control->property(asksRuleProperty).toBool())
        return true;
    // What a decision item names (its reply) is what it decides on, not a control of it.
    for (const QWidget *at = control; at; at = at->parentWidget()) {
        if (DecisionItem *item = DecisionItem::of(at))
            return item->controls().contains(control);
    }
    return false;
}

void setSendsByKey(QWidget *field)
{
    field->setProperty(sendsByKeyProperty, true);
}

void useClock(std::function<qint64()> nowMs)
{
    pressClock() = std::move(nowMs);
    // What was measured on the clock before means nothing on this one.
    focusAfterDecision() = FocusAfterDecision();
    keysDown() = KeysDown();
    for (DecisionItem *item : std::as_const(DecisionItem::all()))
        item->restart();
}

} // namespace tolvane::TLKeyboard
