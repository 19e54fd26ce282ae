#include "app/design/keyboard.h"

#include "app/design/accessibility.h"
#include "app/design/metrics.h"
#include "app/design/read_caret.h"
#include "app/design/read_text.h"
#include "app/design/texts.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTextEdit>

#include <algorithm>
#include <optional>

namespace tolvane::TLKeyboard {

namespace {

constexpr char landingProperty[] = "tlFocusLanding";
// On the widget `land` focused, until the next key press or click.
constexpr char landedProperty[] = "tlFocusLanded";

// Counts key presses and clicks, so a landing that waits can tell the person acted meanwhile.
quint64 &keyboardInputs()
{
    static quint64 inputs = 0;
    return inputs;
}

// The button Return should press: one that has focus and would otherwise let the key go by.
QAbstractButton *keyboardReturnTarget(QObject *watched, const QKeyEvent *key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return nullptr;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
        return nullptr;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || button != QApplication::focusWidget() || !button->isEnabled())
        return nullptr;
    if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        return nullptr;
    // A dialog's push buttons already take Return themselves.
    if (const auto *push = qobject_cast<QPushButton *>(button);
        push && (push->autoDefault() || push->isDefault()))
        return nullptr;
    return button;
}

// A choice of several (a segment) chosen by Return is said as Space's is: a screen reader says
// a radio button's new state only when Space made it.
void keyboardSayChosen(QAbstractButton *button, bool wasChecked)
{
    if (wasChecked || !button->isChecked())
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    if (iface && iface->role() == QAccessible::RadioButton)
        TLAccessible::announceInWindow(button, DesignText::tr("selected"));
}

// Scrolls the whole of a control Tab reached into view: the field's box with its ring, not only
// the line its caret is on (all a scroll area asks for of a text field).
void keyboardReveal(QWidget *focused)
{
    QWidget *box = focused;
    while (box->parentWidget() && box->parentWidget()->focusProxy() == box)
        box = box->parentWidget();
    for (QWidget *up = box->parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(box))
            continue;
        // A text read whole taller than the view shows the line its caret is on: shown from its
        // middle, a long one would be laid out there for nothing.
        if (const TLReadText *text = tlReadText(box);
            text && text->readByLine() && box->height() > area->viewport()->height()) {
            TLReadCaret::reveal(box);
            return;
        }
        constexpr int ring = TLControl::focusRingWidth + TLControl::focusHaloWidth;
        area->ensureWidgetVisible(box, ring, ring + TLSpace::s12);
        return;
    }
}

class KeyboardRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // What the person saw comes first: a key it takes reaches nothing else.
        if (pressRuleFilter(watched, event))
            return true;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            ++keyboardInputs();
            if (QWidget *focus = QApplication::focusWidget();
                focus && focus->property(landedProperty).toBool())
                focus->setProperty(landedProperty, false);
            if (event->type() != QEvent::KeyPress)
                break;
            if (QAbstractButton *button
                = keyboardReturnTarget(watched, static_cast<QKeyEvent *>(event))) {
                event->accept();
                const bool wasChecked = button->isChecked();
                // A tool button's menu runs Qt's own loop inside the click, in which a refresh
                // may retire the button.
                const QPointer<QAbstractButton> pressed(button);
                button->click();
                if (pressed)
                    keyboardSayChosen(pressed, wasChecked);
                return true;
            }
            break;
        case QEvent::Polish:
            if (auto *scroll = qobject_cast<QScrollArea *>(watched))
                scroll->setFocusPolicy(Qt::NoFocus);
            break;
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
                keyboardReveal(widget);
            break;
        }
        default:
            break;
        }
        return false;
    }
};

bool keyboardTakesTab(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

bool keyboardCanLand(const QWidget *widget)
{
    return keyboardTakesTab(widget) && widget->isVisible() && widget->isEnabled();
}

// The widgets under `root` that Tab can reach, in tree order. A control that takes focus keeps
// its parts to itself; a widget with a focus proxy hands focus on and is left out. `held`, a
// widget that holds the focus without being a stop, is placed among them too.
void keyboardCollect(QWidget *root, QList<QWidget *> &order, const QWidget *held = nullptr)
{
    // A splitter's panes are read left to right, whatever order they are stacked in.
    QObjectList children = root->children();
    if (const auto *splitter = qobject_cast<const QSplitter *>(root)) {
        QObjectList panes;
        for (int i = 0; i < splitter->count(); ++i)
            panes.append(splitter->widget(i));
        for (QObject *child : std::as_const(children)) {
            if (!panes.contains(child))
                panes.append(child);
        }
        children = panes;
    }
    for (QObject *child : std::as_const(children)) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow() || widget->isHidden())
            continue;
        if (keyboardTakesTab(widget) && !widget->focusProxy()) {
            if (widget->isEnabled())
                order.append(widget);
            continue;
        }
        if (widget == held)
            order.append(widget);
        keyboardCollect(widget, order, held);
    }
}

QList<QWidget *> keyboardOrder(QWidget *root)
{
    QList<QWidget *> order;
    if (keyboardCanLand(root) && !root->focusProxy())
        order.append(root);
    keyboardCollect(root, order);
    return order;
}

} // namespace

void install()
{
    static QPointer<KeyboardRules> rules;
    if (rules || !QCoreApplication::instance())
        return;
    rules = new KeyboardRules(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(rules);
    installPressRule();
}

void setLanding(QWidget *widget, Landing kind)
{
    widget->setProperty(landingProperty, int(kind));
}

namespace {

// The rows of one list and which of them Tab reaches; a child of the list, found by its name.
class ListStop : public QObject {
public:
    explicit ListStop(QWidget *list) : QObject(list) { setObjectName(QLatin1String(name)); }

    static constexpr char name[] = "tlListStop";

    void setRows(const QList<QWidget *> &rows, QWidget *current, bool sideways)
    {
        sideways_ = sideways;
        for (const QPointer<QWidget> &row : std::as_const(rows_)) {
            if (row && !rows.contains(row.data()))
                row->removeEventFilter(this);
        }
        rows_.clear();
        for (QWidget *row : rows) {
            rows_.append(row);
            row->installEventFilter(this);
        }
        current_ = current;
        sync();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            stop_ = qobject_cast<QWidget *>(watched);
            current_ = nullptr;
            sync();
        } else if (event->type() == QEvent::FocusOut) {
            // A row opened while the keys were on another one is where they come back to.
            sync();
        } else if (event->type() == QEvent::KeyPress) {
            if (const int step = arrowStep(static_cast<QKeyEvent *>(event))) {
                this->step(qobject_cast<QWidget *>(watched), step);
                return true;
            }
        }
        return false;
    }

private:
    // +1 or -1 for an arrow that moves along the rows, else 0.
    int arrowStep(const QKeyEvent *key) const
    {
        if (const int step = listStep(key))
            return step;
        if (!sideways_ || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return 0;
        const int right = key->key() == Qt::Key_Right ? 1 : key->key() == Qt::Key_Left ? -1 : 0;
        return static_cast<QWidget *>(parent())->layoutDirection() == Qt::RightToLeft ? -right
                                                                                      : right;
    }

    void sync()
    {
        QWidget *stop = nullptr;
        for (const QPointer<QWidget> &row : std::as_const(rows_)) {
            if (row && row->hasFocus())
                stop = row;
        }
        for (QWidget *candidate : {current_.data(), stop_.data()}) {
            if (!stop && candidate && rows_.contains(candidate))
                stop = candidate;
        }
        if (!stop) {
            for (const QPointer<QWidget> &row : std::as_const(rows_)) {
                if (row) {
                    stop = row;
                    break;
                }
            }
        }
        stop_ = stop;
        for (const QPointer<QWidget> &row : std::as_const(rows_)) {
            if (row)
                row->setFocusPolicy(row == stop ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }

    // The next shown, enabled row `step` along from `row`; none past either end.
    void step(QWidget *row, int step)
    {
        for (qsizetype at = rows_.indexOf(row) + step; at >= 0 && at < rows_.size(); at += step) {
            QWidget *next = rows_.at(at);
            if (next && next->isVisible() && next->isEnabled()) {
                next->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }

    QList<QPointer<QWidget>> rows_;
    QPointer<QWidget> current_;
    QPointer<QWidget> stop_;
    bool sideways_ = false;
};

} // namespace

void setListRows(QWidget *list, const QList<QWidget *> &rows, QWidget *current, bool sideways)
{
    auto *stop = static_cast<ListStop *>(
        list->findChild<QObject *>(QLatin1String(ListStop::name), Qt::FindDirectChildrenOnly));
    if (!stop)
        stop = new ListStop(list);
    stop->setRows(rows, current, sideways);
}

bool holdsFocus(const QWidget *area)
{
    const QWidget *focus = QApplication::focusWidget();
    return area && focus && (focus == area || area->isAncestorOf(focus));
}

namespace {

// The widget `land` focuses inside `area`; null where none shows.
QWidget *landingTarget(QWidget *area)
{
    if (!area || !area->isVisible())
        return nullptr;
    const QList<QWidget *> order = keyboardOrder(area);
    if (order.isEmpty())
        return nullptr;
    QWidget *target = order.first();
    std::optional<int> best;
    for (QWidget *widget : order) {
        QVariant rank = widget->property(landingProperty);
        for (const QWidget *up = widget->parentWidget(); !rank.isValid() && up && up != area;
             up = up->parentWidget())
            rank = up->property(landingProperty);
        if (rank.isValid() && (!best || rank.toInt() < *best)) {
            best = rank.toInt();
            target = widget;
        }
    }
    return target;
}

} // namespace

bool land(QWidget *area, Qt::FocusReason reason)
{
    QWidget *target = landingTarget(area);
    if (!target)
        return false;
    target->setFocus(reason);
    target->setProperty(landedProperty, true);
    return true;
}

namespace {

// Waits for something inside `area` to show, and asks `arrived` once the turn it shows in is
// over (the page finishes building in that turn). A click ends the wait, and so does a key where
// `keysEnd`; so does `area` going.
class ShowingInArea : public QObject {
public:
    ShowingInArea(QWidget *area, const char *name, bool keysEnd)
        : QObject(area), area_(area), keysEnd_(keysEnd)
    {
        setObjectName(QLatin1String(name));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress
            || (keysEnd_ && event->type() == QEvent::KeyPress)) {
            deleteLater();
            return false;
        }
        if (event->type() != QEvent::Show || retrying_)
            return false;
        auto *shown = qobject_cast<QWidget *>(watched);
        if (!shown || !area_ || !area_->isAncestorOf(shown))
            return false;
        retrying_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                retrying_ = false;
                if (area_)
                    arrived();
                else
                    deleteLater();
            },
            Qt::QueuedConnection);
        return false;
    }

    // Something showed in `area_`, which is still there.
    virtual void arrived() = 0;

    QPointer<QWidget> area_;

private:
    bool keysEnd_;
    bool retrying_ = false;
};

// Lands on `area` once something in it shows, while nobody pressed a key or clicked since.
class PendingLanding : public ShowingInArea {
public:
    PendingLanding(QWidget *area, Qt::FocusReason reason)
        : ShowingInArea(area, name, true), reason_(reason), inputs_(keyboardInputs())
    { }

    // The name it is found by among its area's children (it has no meta-object of its own).
    static constexpr char name[] = "tlPendingLanding";

protected:
    void arrived() override
    {
        if (keyboardInputs() != inputs_) {
            deleteLater();
            return;
        }
        QWidget *window = area_->window();
        if (!window->isActiveWindow() && QApplication::activeWindow())
            return;
        if (land(area_, reason_))
            deleteLater();
    }

private:
    Qt::FocusReason reason_;
    quint64 inputs_;
};

} // namespace

bool typesText(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
        return !rich->isReadOnly();
    return false;
}

namespace {

// The first Tab stop inside `area` that only shows text: a label, a text field that is read-only.
QWidget *readingStop(QWidget *area)
{
    for (QWidget *stop : keyboardOrder(area)) {
        if (stop == area)
            continue;
        const auto *plain = qobject_cast<const QPlainTextEdit *>(stop);
        const auto *rich = qobject_cast<const QTextEdit *>(stop);
        if (qobject_cast<const QLabel *>(stop) || (plain && plain->isReadOnly())
            || (rich && rich->isReadOnly()))
            return stop;
    }
    return nullptr;
}

// The keys waiting on `area` for its first text to read (`landToRead`). Keys typed meanwhile do
// not end the wait: they are the typing that must not land in a field; a click does, and so do
// the keys moving elsewhere (Tab, or a screen that took them).
class ReadingLanding : public ShowingInArea {
public:
    explicit ReadingLanding(QWidget *area) : ShowingInArea(area, name, false)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now != area_)
                deleteLater();
        });
    }

    static constexpr char name[] = "tlReadingLanding";

protected:
    void arrived() override
    {
        if (QApplication::focusWidget() != area_) {
            deleteLater();
            return;
        }
        if (QWidget *stop = readingStop(area_)) {
            stop->setFocus(Qt::OtherFocusReason);
            deleteLater();
        }
    }
};

} // namespace

void landToRead(QWidget *area)
{
    if (!area)
        return;
    delete area->findChild<QObject *>(
        QLatin1String(ReadingLanding::name), Qt::FindDirectChildrenOnly);
    if (QWidget *stop = readingStop(area)) {
        stop->setFocus(Qt::OtherFocusReason);
        return;
    }
    area->setFocus(Qt::OtherFocusReason);
    if (QApplication::focusWidget() == area)
        new ReadingLanding(area);
}

bool landSoon(QWidget *area, Qt::FocusReason reason)
{
    if (!area)
        return false;
    // A newer landing on the same area replaces the one waiting.
    delete area->findChild<QObject *>(
        QLatin1String(PendingLanding::name), Qt::FindDirectChildrenOnly);
    if (land(area, reason))
        return true;
    new PendingLanding(area, reason);
    return false;
}

namespace {

// The object names from `area` (not included) down to `widget`, the unnamed left out; the
// widget's class ends the list, so a field is not taken for a button of the same name.
QStringList keptNames(const QWidget *area, const QWidget *widget)
{
    QStringList names{QString::fromLatin1(widget->metaObject()->className())};
    for (const QWidget *at = widget; at && at != area; at = at->parentWidget()) {
        if (!at->objectName().isEmpty())
            names.prepend(at->objectName());
    }
    return names;
}

// The widgets inside `area` with those names that could take the focus now, in tree order.
QList<QWidget *> keptCandidates(const QWidget *area, const QStringList &names)
{
    QList<QWidget *> found;
    for (QWidget *widget : area->findChildren<QWidget *>()) {
        if (keyboardCanLand(widget) && keptNames(area, widget) == names)
            found.append(widget);
    }
    return found;
}

} // namespace

KeptFocus keepFocus(const QWidget *area, const QWidget *widget)
{
    const QWidget *focus = widget ? widget : QApplication::focusWidget();
    if (!area || !focus || !area->isAncestorOf(focus))
        return {};
    KeptFocus kept;
    kept.names = keptNames(area, focus);
    kept.place = std::max<qsizetype>(0, keptCandidates(area, kept.names).indexOf(focus));
    // The control focus is a part of (a field's inner editor) stands in the Tab order.
    const QList<QWidget *> stops = keyboardOrder(const_cast<QWidget *>(area));
    for (const QWidget *at = focus; at && at != area && kept.stop < 0; at = at->parentWidget())
        kept.stop = stops.indexOf(at);
    return kept;
}

QWidget *keptWidget(QWidget *area, const KeptFocus &kept)
{
    if (!area || kept.names.isEmpty() || !area->isVisible())
        return nullptr;
    const QList<QWidget *> found = keptCandidates(area, kept.names);
    if (found.isEmpty())
        return nullptr;
    return found.at(std::min(kept.place, found.size() - 1));
}

void restoreFocus(QWidget *area, const KeptFocus &kept)
{
    restoreFocus(area, kept, {});
}

void restoreFocus(QWidget *area, const KeptFocus &kept, std::function<QWidget *()> replacement)
{
    if (!area || (kept.names.isEmpty() && !replacement))
        return;
    const quint64 inputs = keyboardInputs();
    QMetaObject::invokeMethod(
        area,
        [area, kept, inputs, replacement] {
            // The person went on meanwhile.
            if (keyboardInputs() != inputs || !area->isVisible())
                return;
            // Where what had the focus went, its place is known: whatever took the focus when
            // the old content was hidden did so without the person.
            if (QWidget *instead = replacement ? replacement() : nullptr) {
                if (!instead->hasFocus())
                    instead->setFocus(Qt::OtherFocusReason);
                return;
            }
            // The focus is already in the new content.
            QWidget *focus = QApplication::focusWidget();
            if (focus && area->isAncestorOf(focus))
                return;
            // What had the focus was removed (a revoked key's row): what took its place.
            // Not scrolled to: what the rebuild brings into view (the words of a write left in
            // doubt) is where the person looks.
            if (QWidget *back = kept.names.isEmpty() ? nullptr : landingInPlace(area, kept))
                back->setFocus(Qt::OtherFocusReason);
            else
                land(area);
        },
        Qt::QueuedConnection);
}

namespace {

// The control built again where `kept` was noted inside `area`, outside `old`: shown now if it is
// still to show, as what a layout was given shows on the next turn, unless it was hidden on
// purpose. Null where none was built.
QWidget *keptBuiltAgain(QWidget *area, const KeptFocus &kept, const QList<QWidget *> &old)
{
    if (!area || kept.names.isEmpty() || !area->isVisible())
        return nullptr;
    const auto leaving = [&old](const QWidget *widget) {
        return std::any_of(old.begin(), old.end(), [widget](const QWidget *each) {
            return each && (each == widget || each->isAncestorOf(widget));
        });
    };
    const auto willShow = [area](const QWidget *widget) {
        for (const QWidget *at = widget; at && at != area; at = at->parentWidget()) {
            if (at->isHidden() && at->testAttribute(Qt::WA_WState_ExplicitShowHide))
                return false;
        }
        return true;
    };
    QList<QWidget *> found;
    for (QWidget *widget : area->findChildren<QWidget *>()) {
        if (keyboardTakesTab(widget) && widget->isEnabled() && !leaving(widget) && willShow(widget)
            && keptNames(area, widget) == kept.names)
            found.append(widget);
    }
    if (found.isEmpty())
        return nullptr;
    QWidget *again = found.at(std::min(kept.place, found.size() - 1));
    QList<QWidget *> unshown;
    for (QWidget *at = again; at && at != area; at = at->parentWidget()) {
        if (!at->isVisible())
            unshown.prepend(at);
    }
    for (QWidget *each : std::as_const(unshown)) {
        if (!each->isVisible())
            each->show();
    }
    return again;
}

} // namespace

bool handOver(QWidget *area, const KeptFocus &kept, const QList<QWidget *> &old)
{
    QWidget *again = keptBuiltAgain(area, kept, old);
    if (!again)
        return false;
    again->setFocus(Qt::OtherFocusReason);
    return again->hasFocus();
}

QWidget *landingInPlace(QWidget *area, const KeptFocus &kept, QWidget *opener)
{
    if (opener && keyboardCanLand(opener) && opener->window()->isVisible())
        return opener;
    if (!area || !area->isVisible())
        return nullptr;
    if (QWidget *again = keptWidget(area, kept))
        return again;
    // Built again under a sheet and still to show (a page read again as the sheet's write ended):
    // taken by its place among the stops, the landing would be whatever stands there before the
    // rebuilt content shows.
    if (QWidget *again = keptBuiltAgain(area, kept, {}))
        return again;
    const QList<QWidget *> stops = keyboardOrder(area);
    if (kept.stop >= 0 && !stops.isEmpty())
        return stops.at(std::min(kept.stop, stops.size() - 1));
    return area->isWindow() ? nullptr : landingTarget(area);
}

void focusInView(QWidget *widget, Qt::FocusReason reason)
{
    if (!widget)
        return;
    if (!widget->hasFocus())
        widget->setFocus(reason);
    keyboardReveal(widget);
}

bool holdsLandedFocus(const QWidget *widget)
{
    return widget && widget->hasFocus() && widget->property(landedProperty).toBool();
}

QList<QWidget *> tabStops(QWidget *area)
{
    return area ? keyboardOrder(area) : QList<QWidget *>();
}

QWidget *nextInOrder(QWidget *window, bool forward)
{
    if (!window)
        return nullptr;
    const QList<QWidget *> order = keyboardOrder(window);
    if (order.isEmpty())
        return nullptr;
    // Where focus is now: the focus widget, or the control it is a part of.
    qsizetype at = -1;
    for (QWidget *focus = window->focusWidget(); focus && at < 0; focus = focus->parentWidget()) {
        at = order.indexOf(focus);
        if (focus == window)
            break;
    }
    if (at < 0) {
        // The focus waits on a widget that is no stop (a save bar while its button is off): Tab
        // goes on from where that widget stands, not from the window's first stop.
        QWidget *held = window->focusWidget();
        QList<QWidget *> placed;
        if (held && held != window)
            keyboardCollect(window, placed, held);
        const qsizetype here = placed.indexOf(held);
        if (here < 0 || placed.size() < 2)
            return forward ? order.first() : order.last();
        placed.removeAt(here);
        const qsizetype count = placed.size();
        return placed.at(forward ? here % count : (here - 1 + count) % count);
    }
    const qsizetype count = order.size();
    return order.at(forward ? (at + 1) % count : (at - 1 + count) % count);
}

void setEnabledInPlace(QWidget *widget, bool enabled)
{
    if (!widget || widget->isEnabled() == enabled)
        return;
    QWidget *window = widget->window();
    if (!enabled && window->focusWidget() == widget) {
        if (QWidget *next = nextInOrder(window, true); next && next != widget)
            next->setFocus(Qt::OtherFocusReason);
    }
    widget->setEnabled(enabled);
}

int listStep(const QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return 0;
    if (event->key() == Qt::Key_Down)
        return 1;
    if (event->key() == Qt::Key_Up)
        return -1;
    return 0;
}

} // namespace tolvane::TLKeyboard
