#pragma once

// The first arrangement that fits: candidates are added widest first, and the container shows
// the first whose ideal width (its size hint, never below its minimum width) fits its own width,
// or the last when none does. The choice is a function of the width alone, so a new choice that
// changes the height relayouts at the same width and settles at once. Focus on a control of the
// arrangement that goes moves to the control of the same object name in the one that comes.

#include <QtWidgets/QWidget>

class QLayout;

namespace tolvane {

class TLFit : public QWidget {
    Q_OBJECT
public:
    explicit TLFit(QWidget *parent = nullptr);

    // Takes ownership. A layout is placed in a plain widget of its own.
    void addCandidate(QWidget *candidate);
    void addCandidate(QLayout *candidate);

    int count() const { return static_cast<int>(candidates_.size()); }
    QWidget *candidate(int index) const { return candidates_.value(index); }
    // The candidate shown, -1 before the first layout.
    int currentIndex() const { return current_; }
    // The candidate `width` shows.
    int indexForWidth(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    static int idealWidth(const QWidget *candidate);
    static int heightAt(const QWidget *candidate, int width);
    void place();

    QList<QWidget *> candidates_;
    int current_ = -1;
};

} // namespace tolvane
