/*
 * Paints a line and a block by filling the widget's whole rectangle, so a rule's thickness comes
 * from its fixed size and not from the painting.
 */
#include "app/design/rule.h"

#include <QtGui/QPainter>

namespace tolvane {

namespace {

// A hairline is one device-independent pixel at every text size.
constexpr int ruleThickness = 1;

} // namespace

TLRule::TLRule(Qt::Orientation orientation, QWidget *parent, const TLColor &color)
    : QWidget(parent), orientation_(orientation), color_(color)
{
    setFocusPolicy(Qt::NoFocus);
    // Only the thin side is fixed; the length is left free.
    if (orientation == Qt::Horizontal)
        setFixedHeight(ruleThickness);
    else
        setFixedWidth(ruleThickness);
}

void TLRule::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), color_.resolve(this));
}

TLFill::TLFill(const TLColor &fill, QWidget *parent) : QWidget(parent), fill_(fill)
{
    setFocusPolicy(Qt::NoFocus);
}

void TLFill::setFill(const TLColor &fill)
{
    fill_ = fill;
    // Queues the repaint, so of several calls in a row only the last fill shows.
    update();
}

void TLFill::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), fill_.resolve(this));
}

} // namespace tolvane
