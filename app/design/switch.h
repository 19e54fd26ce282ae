#pragma once

// The design's on/off switch: a pill-shaped track, accent-filled when on, with a round knob at
// the end that is on. The whole control is the hit area; it reads as a check box to assistive
// tools and shows the focus ring when focus came from the keyboard.

#include <QtWidgets/QAbstractButton>

namespace tolvane {

class TLSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit TLSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;
};

} // namespace tolvane
