#pragma once

// The sign-in window's dark, slowly drifting background: three soft blobs of colour over a near
// black fill, a faint grid of dots and a vignette. Its picture is a function of the time and its
// size; under Reduce Motion it stands still where time 0 puts it.
//
// It is the whole window's backdrop, so each of its frames repaints everything in front of it:
// it moves on four times a second (the blobs drift a few points a second and are far too soft
// for a step to show), and a repaint that something in front asks for reuses the current frame.

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtGui/QImage>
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
    // The time the picture shows now.
    qreal frameTime() const { return frameTime_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void syncMotion();
    qreal clockTime() const;
    // Moves the picture on to the clock's time.
    void advance();
    // The blobs and the vignette of time `t`, at a quarter of the resolution: both are soft
    // enough to be scaled up unseen. Painting scales them up within what needs repainting.
    void makeBlobs(qreal t);
    // The dots within `part`, dimmed where the vignette darkens.
    void paintDots(QPainter &painter, const QRect &part);

    IntroTicker *ticker_;
    std::optional<qreal> frozen_;
    QImage blobs_;
    QSize blobsSize_;
    qreal frameTime_ = 0;
    bool stale_ = true;
    QImage dot_; // one dot, at the screen's pixel ratio
};

} // namespace tolvane
