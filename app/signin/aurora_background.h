#pragma once

// The sign-in window's dark, slowly drifting background: three soft blobs of colour over a near
// black fill, a faint grid of dots and a vignette. Its picture is a function of the time and its
// size; under Reduce Motion it stands still where time 0 puts it.

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <optional>

namespace tolvane {

class IntroTicker;

// A grid of dots 22 points apart, from (11, 11), fading from half strength at the top to nothing
// at the bottom.
class DotGrid : public QWidget {
    Q_OBJECT
public:
    explicit DotGrid(QWidget *parent = nullptr);

    // The centres of the dots in a `size` frame, row by row.
    static QList<QPointF> centres(const QSizeF &size);
    static void paint(QPainter &painter, const QSizeF &size);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class AuroraBackground : public QWidget {
    Q_OBJECT
public:
    explicit AuroraBackground(QWidget *parent = nullptr);

    // Seconds since 1 January 2001, 00:00 UTC: the clock the blobs drift by.
    static qreal referenceTime();
    // The centre of blob 0, 1 or 2 at time `t` in a `size` frame.
    static QPointF blobCentre(int blob, const QSizeF &size, qreal t);

    // Draws the frame of time `t`.
    static void paint(QPainter &painter, const QSizeF &size, qreal t);

    // A fixed time for every frame, for screenshots; nothing to follow the clock again.
    void setFrozenTime(std::optional<qreal> t);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void syncMotion();

    // The whole picture of one moment, redrawn when the time moves on; repaints that other
    // pieces cause in between copy from it.
    const QPixmap &frame(qreal t);

    IntroTicker *ticker_;
    std::optional<qreal> frozen_;
    QPixmap overlay_;
    QPixmap frame_;
    qreal frameTime_ = -1;
};

} // namespace tolvane
