#pragma once

// Fades a block in and lifts it 14 points into place, a given delay after the screen says so.
// Under Reduce Motion (`still`) the block is simply shown, without moving. The block takes the
// step's whole rectangle and keeps its size throughout; only where it is drawn changes.

#include <QtWidgets/QWidget>

class QGraphicsOpacityEffect;

namespace tolvane {

class IntroTicker;

class EntranceStep : public QWidget {
    Q_OBJECT
public:
    struct Frame {
        qreal opacity = 0;
        qreal offset = 0; // points below its place
        bool operator==(const Frame &) const = default;
    };

    static constexpr qreal rise = 14;

    // Takes `block`.
    EntranceStep(QWidget *block, qreal delay, QWidget *parent = nullptr);

    // The picture `t` seconds after `shown` turned on (any `t` while it is off).
    static Frame frame(bool shown, qreal t, qreal delay, bool still);

    void setShown(bool shown);
    void setStill(bool still);
    bool isShown() const { return shown_; }
    QWidget *block() const { return block_; }
    Frame currentFrame() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    // The block moved or faded.
    void frameChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void apply();

    QWidget *block_;
    qreal delay_;
    bool shown_ = false;
    bool still_ = false;
    qreal shownAt_ = 0;
    QGraphicsOpacityEffect *fade_;
    IntroTicker *ticker_;
};

} // namespace tolvane
