#include "app/design/scroll.h"

#include <QtCore/QEvent>
#include <QtCore/QMargins>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

TLScrollArea::TLScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // The page shows through: the column behind paints the background.
    viewport()->setAutoFillBackground(false);
}

void TLScrollArea::setFitsContent(bool fits)
{
    fitsContent_ = fits;
    // Never taller than its content; shorter where the room is short.
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(fits ? QSizePolicy::Maximum : QSizePolicy::Expanding);
    setSizePolicy(policy);
    updateGeometry();
}

QSize TLScrollArea::sizeHint() const
{
    QSize hint = QScrollArea::sizeHint();
    const QWidget *content = widget();
    if (!fitsContent_ || !content)
        return hint;
    // Measured at the width it is given: never more than its own greatest (a content of a fixed
    // width in a wider view wraps for its own width, not the view's).
    const int width = std::min(
        isVisible() ? viewport()->width() : content->sizeHint().width(), content->maximumWidth());
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width)
                                                    : content->sizeHint().height();
    hint.setHeight(height + 2 * frameWidth());
    return hint;
}

void TLScrollArea::resizeEvent(QResizeEvent *event)
{
    followContentWidth();
    QScrollArea::resizeEvent(event);
    // The height it asks for follows its width.
    if (fitsContent_)
        updateGeometry();
}

QSize TLScrollArea::minimumSizeHint() const
{
    QSize hint = QScrollArea::minimumSizeHint();
    const QWidget *content = widget();
    if (!content)
        return hint;
    // The bar's room is kept even while it is hidden: showing it must not cut the content.
    const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
        ? 0
        : verticalScrollBar()->sizeHint().width();
    const QMargins margins = viewportMargins();
    const int needs = std::max(content->minimumSizeHint().width(), content->minimumWidth());
    hint.setWidth(
        std::max(hint.width(), needs + bar + 2 * frameWidth() + margins.left() + margins.right()));
    return hint;
}

bool TLScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The content's layout changed what it needs: so did this area.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        followContentWidth();
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

void TLScrollArea::followContentWidth()
{
    // Qt gives the content at least its least height, and a layout's least height is its height
    // at its narrowest: each wrapped text a few characters wide, many times taller than at the
    // view's width (a reply of 25 paragraphs ran on past its end by more than a view of blank
    // space). Where the height follows the width, the content's height at the view's width is
    // what Qt gives it otherwise: a least height of its own set here (one point, what Qt counts as
    // set) keeps the narrowest out of it. A least height the content set itself stands.
    QWidget *content = widget();
    if (!content || !widgetResizable() || content->minimumHeight() > 1)
        return;
    const bool follows = content->layout() ? content->layout()->hasHeightForWidth()
                                           : content->sizePolicy().hasHeightForWidth();
    const int least = follows ? 1 : 0;
    if (content->minimumHeight() != least)
        content->setMinimumHeight(least);
}

void TLScrollArea::setRoomBelowView(QWidget *holder, int height)
{
    if (!holder || holder->parentWidget() != this)
        return;
    if (height <= 0) {
        if (roomBelow_ != holder)
            return;
        roomBelow_ = nullptr;
        setViewportMargins(QMargins());
        return;
    }
    roomBelow_ = holder;
    if (viewportMargins() != QMargins(0, 0, 0, height))
        setViewportMargins(0, 0, 0, height);
}

bool TLScrollArea::event(QEvent *event)
{
    // The room below the view is the view's still: a wheel there (through the note that stands in
    // it, which takes none) scrolls the view, where a scroll area passes it on to what holds it.
    if (event->type() == QEvent::Wheel && roomBelowView() > 0) {
        wheelEvent(static_cast<QWheelEvent *>(event));
        return event->isAccepted();
    }
    return QScrollArea::event(event);
}

void TLScrollArea::childEvent(QChildEvent *event)
{
    // Its holder went (gone by now, or leaving): the view takes its room back.
    if (event->type() == QEvent::ChildRemoved
        && (roomBelow_.isNull() || event->child() == roomBelow_.data())) {
        roomBelow_ = nullptr;
        if (viewportMargins() != QMargins())
            setViewportMargins(QMargins());
    }
    QScrollArea::childEvent(event);
}

TLScroll::TLScroll(QWidget *content, QWidget *parent) : TLScrollArea(parent), content_(content)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The content keeps its own height at the top; the holder takes the rest of the view.
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content);
    column->addStretch(1);
    setWidget(holder);
    // After setWidget, which turns filling on for the widget it is given: the column's colour
    // shows through the holder and the content alike.
    holder->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

} // namespace tolvane
