#pragma once

// The one progress spinner: an arc that turns, centred in all the space it is offered, or
// standing still for users who asked for less motion. Loaders and the window root show it.

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

namespace tolvane {

class TLSpinner : public QWidget {
    Q_OBJECT

public:
    explicit TLSpinner(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // The circle's diameter, 20 unless set; the line keeps its proportion.
    void setSide(int side);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer timer_;
    int angle_ = 0;
    int side_;
};

} // namespace tolvane
