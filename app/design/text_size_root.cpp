#include "app/design/text_size_root.h"

#include "app/design/accessibility.h"
#include "app/design/font.h"
#include "app/design/texts.h"
#include "core/storage/defaults.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QList>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPointer>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <utility>

namespace tolvane {

TLTextSizeRoot::TLTextSizeRoot(QObject *parent)
    : QObject(parent), appliedIdentity_(identity()), appliedSize_(TextSize::current())
{ }

TLTextSizeRoot &TLTextSizeRoot::instance()
{
    static QPointer<TLTextSizeRoot> one;
    if (!one)
        one = new TLTextSizeRoot(QCoreApplication::instance());
    return *one;
}

QString TLTextSizeRoot::identity()
{
    // The desktop's interface font, which the application's own font is made from.
    return TextSize::storedRawValue().value_or(QString()) + u'-'
        + QFontDatabase::systemFont(QFontDatabase::GeneralFont).toString();
}

void TLTextSizeRoot::watch(QWidget *window)
{
    if (window)
        window->installEventFilter(&instance());
}

void TLTextSizeRoot::follow(QObject *context, std::function<void()> apply)
{
    if (!context || !apply)
        return;
    apply();
    connect(&instance(), &TLTextSizeRoot::changed, context, std::move(apply));
}

void TLTextSizeRoot::setTextSize(TextSize size)
{
    TextSize::defaults().setText(QLatin1String(TextSize::defaultsKey), size.rawValue());
    // Applied even when the identity looks unchanged: the size may have been stored behind the
    // root's back (a reset of the defaults) and the widgets made at it since.
    instance().sizeStored_ = true;
    instance().queueRefresh();
}

void TLTextSizeRoot::makeBigger()
{
    if (const std::optional<TextSize> next = TextSize::current().bigger())
        setTextSize(*next);
}

void TLTextSizeRoot::makeSmaller()
{
    if (const std::optional<TextSize> next = TextSize::current().smaller())
        setTextSize(*next);
}

void TLTextSizeRoot::queueRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(this, &TLTextSizeRoot::refresh, Qt::QueuedConnection);
}

void TLTextSizeRoot::refresh()
{
    refreshQueued_ = false;
    const QString now = identity();
    if (now == appliedIdentity_ && !sizeStored_)
        return;
    // A size chosen (the picker, the View menu's keys) is said once it shows: a listener hears
    // nothing else of it. The desktop's font changing is no choice of theirs.
    const TextSize size = TextSize::current();
    sayApplied_ = sizeStored_ && size != appliedSize_;
    appliedSize_ = size;
    sizeStored_ = false;
    appliedIdentity_ = now;
    apply();
}

void TLTextSizeRoot::apply()
{
    const QWidgetList widgets = QApplication::allWidgets();
    // What shows at the top of each scrolled area, to show there again once the layouts have
    // settled: the widget or list row there, at the same place; an area at its end stays at its
    // end, one at its start at its start.
    struct Scroll {
        QPointer<QAbstractScrollArea> area;
        QPointer<QWidget> top;
        int offset = 0;
        QPersistentModelIndex row;
        int value = 0;
        bool atEnd = false;
    };
    QList<Scroll> scrolls;
    for (QWidget *widget : widgets) {
        auto *area = qobject_cast<QAbstractScrollArea *>(widget);
        const QScrollBar *bar = area ? area->verticalScrollBar() : nullptr;
        if (!bar || bar->value() <= bar->minimum())
            continue;
        Scroll scroll{area, nullptr, 0, {}, bar->value(), bar->value() >= bar->maximum()};
        const QPoint top(area->viewport()->width() / 2, 1);
        if (auto *view = qobject_cast<QAbstractItemView *>(area)) {
            scroll.row = view->indexAt(top);
        } else if (QWidget *shown = area->viewport()->childAt(top)) {
            scroll.top = shown;
            scroll.offset = shown->mapTo(area->viewport(), QPoint(0, 0)).y();
        }
        scrolls.append(scroll);
    }
    // Fonts first: each widget given one of the scale takes it at the new size, and the widgets
    // under it that have none of their own follow it; kept fonts take it when next read.
    TLFont::advanceGeneration();
    for (QWidget *widget : widgets)
        TLFont::rescale(widget);
    // Every widget measures itself afresh (one that draws with a font made when drawing too),
    // every layout asks again, every list lays out its rows again.
    for (QWidget *widget : widgets) {
        if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            view->doItemsLayout();
        widget->updateGeometry();
        if (QLayout *layout = widget->layout())
            layout->invalidate();
        widget->update();
    }
    // Then what keeps a size measured from the type; it may make or remove widgets.
    emit changed();
    // Once the layouts have taken the new sizes: a sheet or popover open is as big as its content,
    // as one opened now would be, and every scrolled area shows what it showed.
    QMetaObject::invokeMethod(
        this,
        [this, scrolls, said = std::exchange(sayApplied_, false)] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (!window->isVisible()
                    || !(qobject_cast<QDialog *>(window) || window->windowType() == Qt::Popup))
                    continue;
                // What it asks for at its width, however tall the screen: a window opened now
                // is at least its layout's minimum, which is as much.
                QSize wanted = window->sizeHint().expandedTo(window->minimumSize());
                if (window->hasHeightForWidth())
                    wanted.setHeight(
                        std::max(wanted.height(), window->heightForWidth(wanted.width())));
                window->resize(wanted.boundedTo(window->maximumSize()));
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (const Scroll &scroll : scrolls) {
                if (!scroll.area)
                    continue;
                QScrollBar *bar = scroll.area->verticalScrollBar();
                auto *view = qobject_cast<QAbstractItemView *>(scroll.area.data());
                if (scroll.atEnd)
                    bar->setValue(bar->maximum());
                else if (view && scroll.row.isValid())
                    view->scrollTo(scroll.row, QAbstractItemView::PositionAtTop);
                else if (scroll.top && scroll.area->viewport()->isAncestorOf(scroll.top))
                    bar->setValue(bar->value()
                        + scroll.top->mapTo(scroll.area->viewport(), QPoint(0, 0)).y()
                        - scroll.offset);
                else
                    bar->setValue(std::min(scroll.value, bar->maximum()));
            }
            emit settled();
            if (said) {
                QWidget *focus = QApplication::focusWidget();
                QWidget *window = focus ? focus->window() : QApplication::activeWindow();
                TLAccessible::announceAfterLanding(
                    window, DesignText::tr("Text size: %1").arg(TextSize::current().title()));
            }
        },
        Qt::QueuedConnection);
}

bool TLTextSizeRoot::eventFilter(QObject *watched, QEvent *event)
{
    // The desktop's font changes reach an application with a font of its own as a theme change.
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::ThemeChange)
        queueRefresh();
    return QObject::eventFilter(watched, event);
}

// The application font follows the text size; defined beside the root, which the font module
// does not know.
void TLFont::followTextSize(QObject *context)
{
    TLTextSizeRoot::follow(context, [] { TLFont::applyToApplication(); });
}

} // namespace tolvane
