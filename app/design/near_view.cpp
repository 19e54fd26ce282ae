/*
 * Ties one callback to three sources, the scroll bar's range, the settling of a text size and the
 * viewport's own events, and lets all of them end with the context.
 */
#include "app/design/near_view.h"

#include "app/design/text_size_root.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>

namespace tolvane::TLNearView {

namespace {

// Hears the view's resizes and showings for as long as its context lives.
class ViewWatch : public QObject {
public:
    ViewWatch(QObject *context, std::function<void()> changed)
        : QObject(context), changed_(std::move(changed))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            changed_();
        // The base class answers false, so the viewport still gets the event, after `changed_` has
        // run.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> changed_;
};

} // namespace

void watch(QAbstractScrollArea &area, QObject *context, std::function<void()> changed)
{
    QObject::connect(area.verticalScrollBar(), &QScrollBar::rangeChanged, context, changed);
    QObject::connect(&TLTextSizeRoot::instance(), &TLTextSizeRoot::settled, context, changed);
    // Comes last because it moves `changed`, which the two connections copy. The context owns the
    // filter, and Qt drops a destroyed filter by itself.
    area.viewport()->installEventFilter(new ViewWatch(context, std::move(changed)));
}

} // namespace tolvane::TLNearView
