#pragma once

// A headline of one or more lines whose characters rise into place one after another, all painted
// with one gradient that stays where it is while the characters move through it. Its size never
// depends on the animation: it takes the size of all its characters in place and never wraps.

#include <QtCore/QStringList>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace tolvane {

class IntroTicker;

class BottomUpHeadline : public QWidget {
    Q_OBJECT
public:
    // `size` is the characters' point size, used as given (the text size does not scale it).
    BottomUpHeadline(
        QStringList lines, qreal size, bool play, bool still, QWidget *parent = nullptr);

    // Where character `k` (counted over all lines, line breaks not counted) stands `t` seconds
    // after `play` turned on: its opacity and how far below its place it is, in points.
    struct Placement {
        qreal opacity = 0;
        qreal drop = 0;
    };
    static Placement placement(int k, qreal t, qreal size);
    // When character `k` starts to move, in seconds after `play` turned on.
    static qreal startDelay(int k) { return 0.35 + 0.025 * k; }

    void setSize(qreal size);
    void setPlay(bool play);
    void setStill(bool still);
    qreal characterSize() const { return size_; }
    bool play() const { return play_; }
    bool still() const { return still_; }

    // The width of the widest line at `size`.
    qreal naturalWidth(qreal size) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont characterFont() const { return characterFont(size_); }
    static QFont characterFont(qreal size);
    void syncMotion();
    bool settled() const;

    void paintCharacters(QPainter &painter, qreal t) const;

    QStringList lines_;
    qreal size_;
    // The headline at rest, drawn once: its gradient text is costly to draw on every frame.
    QPixmap resting_;
    bool play_;
    bool still_;
    qreal playedAt_ = 0;
    IntroTicker *ticker_;
};

} // namespace tolvane
