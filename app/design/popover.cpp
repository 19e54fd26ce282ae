#include "app/design/popover.h"

#include "app/design/card.h"
#include "app/design/keyboard.h"
#include "app/design/metrics.h"
#include "app/design/text_size_root.h"

#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

namespace {

// The room between the anchor's bottom edge and the card.
constexpr int popoverGap = 4;

} // namespace

TLPopover::TLPopover(QWidget *content, QWidget *anchor)
    : QFrame(anchor, Qt::Popup | Qt::FramelessWindowHint), anchor_(anchor), content_(content)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Drawn in the anchor's scheme, the help window's pinned dark one included.
    setAttribute(Qt::WA_WindowPropagation);
    // The click that closes the popover is not replayed: a click on the anchor only closes it.
    setAttribute(Qt::WA_NoMouseReplay);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // At a new text size it takes its content's new size, still centred under its anchor, once
    // everything has taken the new size: the window around the anchor may have grown or shrunk
    // and moved the anchor with it.
    connect(&TLTextSizeRoot::instance(), &TLTextSizeRoot::settled, this, [this] {
        if (isVisible())
            popUp();
    });
}

void TLPopover::popUp()
{
    // As tall as its content is at its width, up to the screen's height (not the share of it
    // Qt's own fitting keeps a window to): a content that wraps more at a larger text size is
    // shown whole wherever the screen has the room.
    QSize size = sizeHint();
    if (layout() && layout()->hasHeightForWidth())
        size.setHeight(layout()->totalHeightForWidth(size.width()));
    if (const QScreen *screen = anchor_ ? anchor_->screen() : this->screen())
        size.setHeight(std::min(size.height(), screen->availableGeometry().height()));
    resize(size.expandedTo(minimumSizeHint()).boundedTo(maximumSize()));
    if (anchor_) {
        const QPoint bottom = anchor_->mapToGlobal(QPoint(anchor_->width() / 2, anchor_->height()));
        QPoint origin(bottom.x() - width() / 2, bottom.y() + popoverGap);
        if (const QScreen *screen = anchor_->screen()) {
            const QRect room = screen->availableGeometry();
            origin.setX(qBound(room.left(), origin.x(), qMax(room.left(), room.right() - width())));
            origin.setY(qMin(origin.y(), qMax(room.top(), room.bottom() - height())));
        }
        move(origin);
    }
    show();
}

void TLPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    tlCard(painter, QRectF(rect()), TL::cardRaised, TLRadius::r10, this);
}

bool TLPopover::focusNextPrevChild(bool next)
{
    // Qt would go round within the popover: Tab on its one control would move nothing and say
    // nothing, and with none it would leave the keys nowhere a reader hears.
    const QList<QWidget *> stops = TLKeyboard::tabStops(this);
    const qsizetype at = stops.indexOf(focusWidget());
    const qsizetype to = at < 0 ? (next ? 0 : stops.size() - 1) : at + (next ? 1 : -1);
    if (to < 0 || to >= stops.size()) {
        close();
        return true;
    }
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TLPopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    emit closed();
}

} // namespace tolvane
