#pragma once

// Small pieces the approval screens share: a one-line text that is cut rather than wrapped, the
// queue's failure banner, the stage's position strip and heading, and the customer's message
// bubble.

#include "app/design/color.h"
#include "app/design/font.h"
#include "app/design/label.h"

#include <QtWidgets/QWidget>

#include <functional>

class QAbstractButton;

namespace tolvane {

// One line of plain text, cut with "…" (at the end or in the middle) when it does not fit.
class ElidedText : public QWidget {
    Q_OBJECT
public:
    ElidedText(const QString &text, const TLScaledFont &font, const TLColor &color,
        Qt::TextElideMode mode = Qt::ElideRight, QWidget *parent = nullptr);

    const QString &text() const { return text_; }
    // What fits the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    // The text on one line within the kit's bound: what is measured and cut.
    QString line_;
    TLColor color_;
    Qt::TextElideMode mode_;
    // What fits, kept with the width and font it was cut for: a list's rows are drawn again each
    // time the list moves under them.
    mutable QString shown_;
    mutable int shownWidth_ = -1;
    mutable QFont shownFont_;
};

// A failure in place: the warning symbol, the text as given and a small bordered button.
class QueueErrorBanner : public QWidget {
    Q_OBJECT
public:
    QueueErrorBanner(
        const QString &actionTitle, std::function<void()> action, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    QAbstractButton *actionButton() const { return button_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TLLabel *text_;
    QAbstractButton *button_;
};

// One capsule per draft sharing the width; the current one in the accent colour.
class ProgressStrip : public QWidget {
    Q_OBJECT
public:
    ProgressStrip(int count, int current, QWidget *parent = nullptr);

    int count() const { return count_; }
    // Counted from 0; -1 for none.
    int current() const { return current_; }
    void setPlace(int count, int current);
    QRectF capsuleRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int count_;
    int current_;
};

// The stage's title: where the keys go when a decision brings the next draft on stage, read by a
// screen reader as that draft (`spoken`: its title, who drafted it and the reply; a screen reader
// reads a focused label's name, not its description), never as a button that decides.
class StageHeading : public TLLabel {
    Q_OBJECT
public:
    StageHeading(const QString &title, const QString &spoken, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    quint64 lastPress_ = 0; // the timestamp of the last press answered
};

// The customer's message that a draft answers.
class StageBubble : public QWidget {
    Q_OBJECT
public:
    StageBubble(
        const QString &author, const QString &time, const QString &text, QWidget *parent = nullptr);

    QString author() const;
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TLLabel *author_;
    TLLabel *text_;
};

} // namespace tolvane
