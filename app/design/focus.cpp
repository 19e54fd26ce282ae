#include "app/design/focus.h"

#include "app/design/card.h"
#include "app/design/color.h"
#include "app/design/metrics.h"

#include <QtCore/QPointer>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace tolvane::TLFocus {

namespace {

// Set on the widget that received focus: whether that focus shows a ring.
constexpr char keyboardProperty[] = "tlKeyboardFocus";

bool focusIsModifier(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt
        || key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

class FocusTracker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            lastInputWasKeyboard_ = true;
            // Keys for a control that got its focus otherwise (a click, or the program before
            // any input) show the ring from then on; a modifier alone says nothing yet.
            if (QWidget *focused = QApplication::focusWidget(); focused && watched == focused
                && !marked(focused) && !focusIsModifier(static_cast<QKeyEvent *>(event)->key()))
                mark(focused, true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            lastInputWasKeyboard_ = false;
            // A click anywhere drops the ring of whatever has focus; the widget that takes
            // focus from the click is marked below.
            if (QWidget *focused = QApplication::focusWidget(); focused && marked(focused))
                mark(focused, false);
            break;
        case QEvent::FocusIn:
            if (auto *widget = qobject_cast<QWidget *>(watched))
                focusIn(widget, static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::FocusOut:
            if (auto *widget = qobject_cast<QWidget *>(watched)) {
                const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
                // Focus that leaves with the window or for a popup comes back as it was; its
                // ring goes meanwhile.
                if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                    mark(widget, false);
                else
                    repaint(widget);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void focusIn(QWidget *widget, Qt::FocusReason reason)
    {
        switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            // A dialog shown before the desktop makes it active tells its first control that
            // the focus came by Tab, though the control has none yet: that one follows the last
            // input, as any focus the program sets.
            mark(widget, widget->hasFocus() ? true : lastInputWasKeyboard_);
            break;
        case Qt::MouseFocusReason:
            mark(widget, false);
            break;
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
            // A window that comes back keeps its ring as it was; the first focus of a window
            // that just opened (a sheet from a shortcut), or of one whose focus the program moved
            // while it was inactive, follows the last input.
            if (widget->property(keyboardProperty).isValid())
                repaint(widget);
            else
                mark(widget, lastInputWasKeyboard_);
            break;
        default:
            // Focus set by the program (a dialog that opened, a sheet that closed) shows the
            // ring when the keyboard was what the user last used.
            mark(widget, lastInputWasKeyboard_);
            break;
        }
    }

    static bool marked(const QWidget *widget)
    {
        return widget->property(keyboardProperty).toBool();
    }

    static void mark(QWidget *widget, bool keyboard)
    {
        if (marked(widget) != keyboard)
            widget->setProperty(keyboardProperty, keyboard);
        repaint(widget);
    }

    // Controls whose look depends on focus repaint, and so do the parents that paint a ring
    // around a child (a combo box around its field, a well around its text).
    static void repaint(QWidget *widget)
    {
        widget->update();
        if (QWidget *proxyOwner = widget->parentWidget();
            proxyOwner && proxyOwner->focusProxy() == widget)
            proxyOwner->update();
    }

    bool lastInputWasKeyboard_ = false;
};

} // namespace

void track()
{
    static QPointer<FocusTracker> tracker;
    if (tracker || !QCoreApplication::instance())
        return;
    tracker = new FocusTracker(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(tracker);
}

bool visible(const QWidget *widget)
{
    if (!widget || !widget->hasFocus())
        return false;
    const QWidget *focused = QApplication::focusWidget();
    return focused && focused->property(keyboardProperty).toBool();
}

void paintRing(QPainter &painter, const QRectF &rect, qreal radius, const QWidget *widget)
{
    const qreal ringWidth = TLControl::focusRingWidth;
    const qreal haloWidth = TLControl::focusHaloWidth;
    const auto band = [&](qreal outerInset, qreal width) {
        const QRectF outer = rect.adjusted(outerInset, outerInset, -outerInset, -outerInset);
        const QRectF inner = outer.adjusted(width, width, -width, -width);
        QPainterPath path = tlRoundedRect(outer, std::max(0.0, radius - outerInset));
        path.addPath(tlRoundedRect(inner, std::max(0.0, radius - outerInset - width)));
        path.setFillRule(Qt::OddEvenFill);
        return path;
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(band(0, ringWidth), TL::focusRing.resolve(widget));
    painter.fillPath(band(ringWidth, haloWidth), TL::focusHalo.resolve(widget));
    painter.restore();
}

void paintRowRing(QPainter &painter, const QRectF &rect, qreal radius, const QWidget *view)
{
    if (visible(view))
        paintRing(painter, rect, radius, view);
}

void ringFollows(QWidget *ringing, QWidget *focused)
{
    class Follow : public QObject {
    public:
        Follow(QWidget *ringing, QWidget *focused) : QObject(focused), ringing_(ringing)
        {
            focused->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Whether the focus came from the keys is a property the tracker sets.
            const QEvent::Type type = event->type();
            if (ringing_
                && (type == QEvent::FocusIn || type == QEvent::FocusOut
                    || type == QEvent::DynamicPropertyChange))
                ringing_->update();
            return false;
        }

    private:
        QPointer<QWidget> ringing_;
    };
    if (ringing && focused)
        new Follow(ringing, focused);
}

} // namespace tolvane::TLFocus
