#pragma once

// The card look and rounded shapes. `tlCard` paints inside any widget's paintEvent; `TLCard` is
// a plain container that paints the look behind whatever layout it is given.

#include "app/design/color.h"
#include "app/design/metrics.h"

#include <QtWidgets/QWidget>

class QPainter;
class QPainterPath;

namespace tolvane {

// `rect` with rounded corners of `radius`, at most half its shorter side.
QPainterPath tlRoundedRect(const QRectF &rect, qreal radius);

// `fill` in the rounded rectangle, then a 1-point TL::hairline stroked inside its edge (never
// outside: the card keeps its size). Both resolved for `widget`.
void tlCard(QPainter &painter, const QRectF &rect, const TLColor &fill, qreal radius,
    const QWidget *widget);

class TLCard : public QWidget {
    Q_OBJECT
public:
    explicit TLCard(
        const TLColor &fill = TL::surface, qreal radius = TLRadius::r14, QWidget *parent = nullptr);

    void setFill(const TLColor &fill);
    void setRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TLColor fill_;
    qreal radius_;
};

} // namespace tolvane
