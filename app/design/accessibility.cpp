#include "app/design/accessibility.h"

#include <QtCore/QEvent>
#include <QtCore/QMetaObject>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

namespace tolvane::TLAccessible {

namespace {

constexpr char accessibleRoleProperty[] = "tlAccessibleRole";
constexpr char accessibleSelectedProperty[] = "tlAccessibleSelected";
constexpr char accessibleKeysProperty[] = "tlAccessibleKeys";
constexpr char accessibleAlertProperty[] = "tlAccessibleAlert";

// The text of a button's label as read aloud: "&&" is an ampersand, a lone "&" marks the mnemonic.
QString accessibleWithoutMnemonic(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&')
                plain.append(u'&');
            ++i;
            if (i < text.size() && text.at(i) != u'&')
                plain.append(text.at(i));
            continue;
        }
        plain.append(text.at(i));
    }
    return plain;
}

class ControlInterface : public QAccessibleWidget {
public:
    explicit ControlInterface(QWidget *widget) : QAccessibleWidget(widget) { }

    QAccessible::Role role() const override
    {
        const QVariant role = widget()->property(accessibleRoleProperty);
        if (role.isValid())
            return static_cast<QAccessible::Role>(role.toInt());
        if (button())
            return QAccessible::Button;
        return QAccessibleWidget::role();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (const QAbstractButton *b = button()) {
            state.pressed = b->isDown();
            state.checkable = b->isCheckable();
            state.checked = b->isChecked();
            if (const auto *push = qobject_cast<const QPushButton *>(b))
                state.defaultButton = push->isDefault();
        }
        const QVariant selected = widget()->property(accessibleSelectedProperty);
        if (selected.isValid()) {
            state.selectable = true;
            state.selected = selected.toBool();
        }
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        switch (t) {
        case QAccessible::Name:
            if (text.isEmpty())
                text = widget()->property(accessibleAlertProperty).toString();
            if (text.isEmpty() && button())
                text = accessibleWithoutMnemonic(button()->text());
            break;
        case QAccessible::Accelerator:
            if (const QKeySequence keys = keyBinding(widget()); !keys.isEmpty())
                text = keys.toString(QKeySequence::NativeText);
            break;
        default:
            break;
        }
        return text;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (const QAbstractButton *b = button(); b && b->isEnabled())
            names << (b->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        QAbstractButton *b = button();
        if (b && b->isEnabled() && (action == pressAction() || action == toggleAction())) {
            b->animateClick();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == pressAction() || action == toggleAction()) {
            if (const QKeySequence keys = keyBinding(widget()); !keys.isEmpty())
                return {keys.toString(QKeySequence::NativeText)};
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QAbstractButton *button() const { return qobject_cast<QAbstractButton *>(widget()); }
};

// Whether the class named `key` is one of ours drawn over a plain Qt base: Qt's interface for
// that base would describe none of what it draws. Classes over Qt widgets with content of their
// own (labels, fields, lists, dialogs) keep Qt's interfaces.
bool accessibleOwnsClass(const QString &key, const QObject *object)
{
    // Our button classes without a meta-object of their own, and plain widgets: the interface
    // adds to Qt's only what properties set on them say, so it may be made before they are set.
    if (key == QLatin1String("QAbstractButton") || key == QLatin1String("QWidget"))
        return true;
    if (!key.startsWith(QLatin1String("tolvane::")))
        return false;
    const QMetaObject *base = object->metaObject();
    while (base && QLatin1String(base->className()).startsWith(QLatin1String("tolvane::")))
        base = base->superClass();
    if (!base)
        return false;
    const QLatin1String name(base->className());
    return name == QLatin1String("QWidget") || name == QLatin1String("QAbstractButton")
        || name == QLatin1String("QPushButton") || name == QLatin1String("QFrame");
}

QAccessibleInterface *accessibleFactory(const QString &key, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !accessibleOwnsClass(key, object))
        return nullptr;
    return new ControlInterface(widget);
}

EventWatcher &accessibleWatcher()
{
    static EventWatcher watcher;
    return watcher;
}

void accessibleWatch(QWidget *widget, QAccessible::Event type)
{
    if (const EventWatcher &watcher = accessibleWatcher()) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        watcher(widget, type, iface ? iface->text(QAccessible::Name) : QString());
    }
}

void accessibleSend(QWidget *widget, QAccessible::Event type)
{
    QAccessibleEvent event(widget, type);
    QAccessible::updateAccessibility(&event);
    accessibleWatch(widget, type);
}

// Announces its widget each time it comes on screen.
class AlertWatch : public QObject {
public:
    explicit AlertWatch(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show
            && !watched->property(accessibleAlertProperty).toString().isEmpty())
            accessibleSend(static_cast<QWidget *>(watched), QAccessible::Alert);
        return false;
    }
};

} // namespace

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(accessibleFactory);
}

void setRole(QWidget *widget, QAccessible::Role role)
{
    widget->setProperty(accessibleRoleProperty, int(role));
}

void setSelected(QWidget *widget, bool selected)
{
    const QVariant before = widget->property(accessibleSelectedProperty);
    if (before.isValid() && before.toBool() == selected)
        return;
    widget->setProperty(accessibleSelectedProperty, selected);
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
    accessibleWatch(widget, QAccessible::StateChanged);
}

void setKeyBinding(QWidget *widget, const QKeySequence &keys)
{
    widget->setProperty(accessibleKeysProperty, QVariant::fromValue(keys));
}

QKeySequence keyBinding(const QWidget *widget)
{
    return widget->property(accessibleKeysProperty).value<QKeySequence>();
}

void setAlert(QWidget *widget, const QString &text)
{
    setRole(widget, QAccessible::AlertMessage);
    if (!widget->property(accessibleAlertProperty).isValid())
        new AlertWatch(widget);
    widget->setProperty(accessibleAlertProperty, text);
}

void announce(QWidget *widget, const QString &text)
{
    const bool renamed = widget->property(accessibleAlertProperty).toString() != text;
    setAlert(widget, text);
    if (!renamed || text.isEmpty() || !widget->isVisible())
        return;
    accessibleSend(widget, QAccessible::NameChanged);
    accessibleSend(widget, QAccessible::Alert);
}

void setEventWatcher(EventWatcher watcher)
{
    accessibleWatcher() = std::move(watcher);
}

} // namespace tolvane::TLAccessible
