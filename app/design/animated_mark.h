#pragma once

// The brand mark: a gradient tile with ">_T" in white monospaced glyphs. It grows and fades in
// when it comes on screen; then the "_" pulses like a cursor and the tile breathes, unless Reduce
// Motion is on, when it rests with a steady "_".

#include "app/design/intro_motion.h"

#include <QtWidgets/QWidget>

namespace tolvane {

class AnimatedMark : public QWidget {
    Q_OBJECT
public:
    // The picture at `t` seconds after the mark came on screen.
    struct Frame {
        qreal scale = 0.9;
        qreal opacity = 0;
        qreal caretOpacity = 1; // of the "_"
    };

    // `size` is the tile's side in points.
    explicit AnimatedMark(qreal size, QWidget *parent = nullptr);

    qreal tileSize() const { return size_; }
    qreal cornerRadius() const { return size_ * 0.26; }
    // The glyphs' base size, before the text size scales it.
    qreal glyphBaseSize() const { return size_ * 0.38; }
    // How much closer ">" sits to "_".
    qreal tightening() const { return size_ * 0.04; }

    static Frame frame(qreal t, bool reduceMotion);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void syncMotion();
    qreal elapsed() const;
    // The tile at its own size, centred in a square of its side rounded up: the tile and its
    // ">" and "T", or only the "_".
    void paintTile(QPainter &painter, bool caretOnly) const;

    qreal size_;
    qreal shownAt_ = 0;
    IntroTicker *ticker_;
    IntroPicture tile_;
    IntroPicture caret_;
};

} // namespace tolvane
