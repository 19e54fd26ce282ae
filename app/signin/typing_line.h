#pragma once

// A terminal-style pill that types a short message, holds it, erases it and goes on to the next
// one, for ever, with a blinking block cursor. It reserves the width of its longest message from
// the start, so typing never moves anything around it. Under Reduce Motion it shows the first
// message in full with a steady cursor.

#include "app/design/intro_motion.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

namespace tolvane {

class TypingLine : public QWidget {
    Q_OBJECT
public:
    // Where the typing stands `t` seconds after the pill came on screen.
    struct Frame {
        int index = 0; // messages completed; the current one is at index mod the count
        int count = 0; // characters of it shown
        bool caret = true;
        bool operator==(const Frame &) const = default;
    };

    static constexpr qreal typeStep = 0.038;
    static constexpr qreal hold = 2.2;
    static constexpr qreal eraseStep = 0.014;
    static constexpr qreal blink = 0.53;

    explicit TypingLine(QStringList lines, QWidget *parent = nullptr);

    static Frame frame(const QStringList &lines, qreal t, bool reduceMotion);
    // Seconds from `t` until the frame (with motion) is next different: the pill wakes then
    // rather than on every frame, so while a message is held only the cursor's blinks cost.
    static qreal untilChange(const QStringList &lines, qreal t);
    // The first message of the greatest character count; empty without messages.
    static QString longest(const QStringList &lines);

    // The message being typed now, and what of it shows.
    QString currentMessage() const;
    QString visibleText() const;
    Frame currentFrame() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void syncMotion();
    void advance();
    QFont pillFont() const;
    qreal naturalTextWidth() const;
    QRectF pillRect() const;

    QStringList lines_;
    qreal startedAt_ = 0;
    IntroTicker *ticker_;
    Frame shown_;
    IntroPicture capsule_;
};

} // namespace tolvane
