#include "app/design/into_view.h"

#include "app/design/metrics.h"
#include "app/design/press_detail.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace tolvane::TLKeyboard {

using namespace pressDetail;

namespace {

// The scroll areas whose content holds `item`, the nearest first.
QList<QScrollArea *> pressAreasAbove(const QWidget *item)
{
    QList<QScrollArea *> areas;
    for (QWidget *up = item->parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (area && area->widget() && area->widget()->isAncestorOf(item))
            areas.append(area);
    }
    return areas;
}

// Where the vertical scroll bar of `area` stands with `item` brought into view (see
// bringIntoView), from `from`: `from` itself when all of it shows there.
int intoViewValue(const QScrollArea *area, const QWidget *item, int from, Keys keys)
{
    const QWidget *content = area ? area->widget() : nullptr;
    if (!item || !content || !content->isAncestorOf(item))
        return from;
    const QList<const QWidget *> shown = pressDecisionShows(item);
    QRect region;
    for (const QWidget *widget : std::as_const(shown)) {
        if (content->isAncestorOf(widget) && widget->isVisibleTo(content))
            region |= QRect(widget->mapTo(content, QPoint(0, 0)), widget->size());
    }
    if (region.isEmpty())
        region = QRect(item->mapTo(content, QPoint(0, 0)), item->size());
    // The end of the first line of the first it names (a draft's reply), where the reading starts.
    int firstLineBottom = region.bottom() + 1;
    for (const QWidget *widget : std::as_const(shown)) {
        if (content->isAncestorOf(widget) && widget->isVisibleTo(content)) {
            firstLineBottom = widget->mapTo(content, QPoint(0, 0)).y()
                + std::min(widget->height(), QFontMetrics(widget->font()).lineSpacing());
            break;
        }
    }
    // Room around it, as Tab leaves around what it reaches.
    constexpr int room = TLSpace::s12;
    const int view = area->viewport()->height();
    // Where the keys landed in the same page, above it (the title that reads as the draft), comes
    // into view with it: with all of it where the pane has the room, else with the start of what
    // it names. Where not even that fits, the keys' landing still shows (a person must see where
    // they are), with as much of what follows as fits; the rest comes into view as they move on.
    // Either way the reading starts at the keys.
    bool fromItsStart = false;
    const QWidget *focus = keys == Keys::shownWithIt ? item->window()->focusWidget() : nullptr;
    if (focus && focus != item && content->isAncestorOf(focus) && !item->isAncestorOf(focus)
        && focus->isVisibleTo(content)) {
        const QRect landed(focus->mapTo(content, QPoint(0, 0)), focus->size());
        if (landed.top() < region.top()) {
            if (region.bottom() + 1 - landed.top() + 2 * room <= view) {
                region |= landed;
            } else if (firstLineBottom - landed.top() + 2 * room <= view) {
                region = QRect(landed.topLeft(), QPoint(landed.right(), firstLineBottom - 1));
            } else {
                region = landed;
                fromItsStart = true;
            }
        }
    }
    const int top = region.top() - room;
    const int bottom = region.bottom() + 1 + room;
    int value = from;
    if (fromItsStart || bottom - top > view)
        value = top; // the person reads from its start, then scrolls on to the buttons
    else if (top < from)
        value = top;
    else if (bottom > from + view)
        value = bottom - view;
    const QScrollBar *bar = area->verticalScrollBar();
    return std::clamp(value, bar->minimum(), bar->maximum());
}

// Scrolls each scroll area above `item`, the nearest first.
void pressScrollIntoView(QWidget *item, Keys keys)
{
    for (QScrollArea *area : pressAreasAbove(item)) {
        QScrollBar *bar = area->verticalScrollBar();
        bar->setValue(intoViewValue(area, item, bar->value(), keys));
    }
}

// Keeps what `bringIntoView` brought into view there while the panes above it settle: a banner
// or a composer laid out after it arrived makes its pane shorter, a header moving into the pane
// moves it down. Until the person's next key, click or wheel, or any scroll not its own (from
// then on where it stands is someone else's), or until something else is brought into view in
// one of its panes.
class ViewHold : public QObject {
public:
    explicit ViewHold(QWidget *item) : QObject(item)
    {
        all().insert(this);
        watch();
    }
    ~ViewHold() override { all().remove(this); }

    static QSet<ViewHold *> &all()
    {
        static QSet<ViewHold *> holds;
        return holds;
    }

    // Holds `item` in view, and nothing else in its panes.
    static ViewHold *hold(QWidget *item, Keys keys)
    {
        const QList<QScrollArea *> areas = pressAreasAbove(item);
        ViewHold *held = nullptr;
        QList<ViewHold *> others;
        for (ViewHold *each : std::as_const(all())) {
            const QList<QScrollArea *> theirs = pressAreasAbove(each->item());
            if (each->item() == item)
                held = each;
            else if (std::any_of(theirs.cbegin(), theirs.cend(),
                         [&areas](QScrollArea *area) { return areas.contains(area); }))
                others.append(each);
        }
        for (ViewHold *other : std::as_const(others))
            other->end();
        if (!held)
            held = new ViewHold(item);
        held->keys_ = keys;
        return held;
    }

    // Holds nothing from now on; gone once the events under way are handled.
    void end()
    {
        all().remove(this);
        deleteLater();
    }

    // The person acted: where things stand is theirs.
    static void release()
    {
        const QSet<ViewHold *> holds = all();
        for (ViewHold *each : holds)
            each->end();
    }

    QWidget *item() const { return static_cast<QWidget *>(parent()); }

    // Scrolls it into view now.
    void scroll()
    {
        if (!all().contains(this))
            return;
        scrolling_ = true;
        pressScrollIntoView(item(), keys_);
        scrolling_ = false;
    }

    // Once the layouts the change set off have settled.
    void again()
    {
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                pending_ = false;
                scroll();
            },
            Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // A paint waiting from before goes ahead of the layouts the change set off and of the
        // scroll asked after them: they are settled and it is scrolled now, so the paint shows it
        // where it stands, and draws (and lays out) nothing of what only passed through the view.
        if (type == QEvent::UpdateRequest && watched == item()->window()) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (pending_)
                scroll();
            return false;
        }
        // A scroll moves the content a scroll area holds: that is no change of the layout.
        const bool moved = type == QEvent::Move && !pressScrolled(static_cast<QWidget *>(watched));
        if (moved || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide
            || type == QEvent::ParentChange) {
            if (type == QEvent::ParentChange)
                watch();
            again();
        }
        return false;
    }

private:
    // Every widget from the item up to the window: a change of any of their sizes or places may
    // move it in its panes, or change what the panes show. And the panes' bars: a scroll by
    // anything else ends the hold.
    void watch()
    {
        pressWatchUp(this, watched_, {item()});
        for (const QMetaObject::Connection &connection : std::as_const(bars_))
            disconnect(connection);
        bars_.clear();
        for (QScrollArea *area : pressAreasAbove(item())) {
            QScrollBar *bar = area->verticalScrollBar();
            // A range that shrank below the value moves the bar too: that is the layout's. A
            // range that changed may also be the first to hold the place asked for (the page
            // grew after a resize or another text size, once its scroll was set): asked again.
            bars_.append(connect(bar, &QAbstractSlider::rangeChanged, this, [this] {
                ranging_ = true;
                QMetaObject::invokeMethod(
                    this, [this] { ranging_ = false; }, Qt::QueuedConnection);
                again();
            }));
            bars_.append(connect(bar, &QAbstractSlider::valueChanged, this, [this] {
                if (ranging_)
                    ranging_ = false;
                else if (!scrolling_)
                    end();
            }));
        }
    }

    QList<QPointer<QWidget>> watched_;
    QList<QMetaObject::Connection> bars_;
    Keys keys_ = Keys::shownWithIt;
    bool pending_ = false;
    bool scrolling_ = false;
    bool ranging_ = false;
};

} // namespace

void pressDetail::releaseViewHolds()
{
    ViewHold::release();
}

void bringIntoView(QWidget *item, Keys keys)
{
    if (!item)
        return;
    // The layouts pending now may still move it, and panes laid out later (a banner, the
    // composer) may make its pane shorter: it is kept in view until the person acts.
    ViewHold *hold = ViewHold::hold(item, keys);
    hold->scroll();
    hold->again();
}

} // namespace tolvane::TLKeyboard
