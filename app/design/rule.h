#pragma once

// The design's plain marks: `TLRule`, the one-pixel hairline between a sheet's header, body and
// footer, beside a list's sections or between two columns; `TLFill`, a band or block painted in
// one token (a sheet's footer, a pane's background behind a spinner). Both resolve their colour
// when painting, so they follow a scheme change without a rebuild, and take no focus.

#include "app/design/color.h"

#include <QtWidgets/QWidget>

namespace tolvane {

class TLRule : public QWidget {
    Q_OBJECT
public:
    // A line across its parent's width (horizontal) or down its height (vertical), one pixel
    // thick, in `color`.
    explicit TLRule(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr,
        const TLColor &color = TL::hairline);

    Qt::Orientation orientation() const { return orientation_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation orientation_;
    TLColor color_;
};

class TLFill : public QWidget {
    Q_OBJECT
public:
    explicit TLFill(const TLColor &fill, QWidget *parent = nullptr);

    void setFill(const TLColor &fill);
    const TLColor &fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TLColor fill_;
};

} // namespace tolvane
