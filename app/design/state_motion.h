#pragma once

// A look that follows a two-valued state (selected, hovered, chosen): its `value()` eases from one
// end to the other (0 off, 1 on) with a motion token, and its widget is repainted on each step.
// The look is drawn from the value, so a change reverses smoothly from wherever it stands. Under
// reduced motion, and while the widget is not shown, the value is at its end at once; nothing runs
// at rest.

#include <QtCore/QObject>
#include <QtGui/QColor>

class QVariantAnimation;
class QWidget;

namespace tolvane {

struct TLAnimation;

class TLStateMotion : public QObject {
    Q_OBJECT
public:
    // `widget` is repainted on each step and decides, by being shown, whether a change animates.
    TLStateMotion(QWidget *widget, const TLAnimation &motion, bool on = false);

    // Eases to the state's end; `animate` false puts it there at once.
    void setOn(bool on, bool animate = true);
    bool isOn() const { return on_; }
    // 0 (off) to 1 (on); a spring may pass 1 on its way.
    qreal value() const { return value_; }
    // The value held to 0..1: for opacities and blends.
    qreal amount() const;
    bool isRunning() const;

    // `off` and `on` mixed by the amount.
    QColor blend(const QColor &off, const QColor &on) const;

signals:
    // Each step of a change, after the widget was asked to repaint.
    void stepped();

private:
    QWidget *widget_;
    QVariantAnimation *animation_;
    bool on_;
    qreal value_;
};

} // namespace tolvane
