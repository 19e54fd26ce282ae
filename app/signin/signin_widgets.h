#pragma once

// The sign-in screen's own controls: its primary and text buttons (until the design system has
// a button style), the small progress indicator, the error row, the e-mail field, the card and
// the mark block. All are drawn from the tokens and resolved for the always-dark screen.

#include "app/design/color.h"
#include "app/design/intro_motion.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

class QLineEdit;
class QPainter;

namespace tolvane {

class AnimatedMark;
class TLLabel;

// A small spinning arc.
class SignInSpinner : public QWidget {
    Q_OBJECT
public:
    explicit SignInSpinner(const TLColor &color, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TLColor color_;
    IntroTicker *ticker_;
};

class SignInButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind {
        primary, // filled with the accent, full width, 46 points high
        text,    // a plain text button
    };

    SignInButton(Kind kind, const QString &title, const TLColor &color = TL::accentText,
        QWidget *parent = nullptr);

    // A running request: the title gives way to a progress indicator.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Kind kind_;
    TLColor color_;
    bool busy_ = false;
    SignInSpinner *spinner_ = nullptr;
};

// A failure in place: a symbol and the text, wrapping as it needs; the text is plain.
class SignInErrorRow : public QWidget {
    Q_OBJECT
public:
    explicit SignInErrorRow(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;

private:
    TLLabel *label_;
};

// The e-mail address field: a well with a border that turns to the accent with focus. Its focus
// ring lies outside it and is drawn by the card behind it.
class SignInEmailField : public QWidget {
    Q_OBJECT
public:
    explicit SignInEmailField(QWidget *parent = nullptr);
    QLineEdit *edit() const { return edit_; }
    // Whether the field has keyboard focus, and so the design's focus ring.
    bool hasFocusRing() const;
    // The ring around `field` (in its parent's coordinates), just outside its edge.
    static void paintFocusRing(QPainter &painter, const QRectF &field, const QWidget *widget);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void focusChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *edit_;
};

// The sign-in card's face: a translucent dark panel with a gradient edge. Its shadow is drawn by
// the screen, which has room for it.
class SignInCard : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal radius = 22;
    explicit SignInCard(QWidget *parent = nullptr);
    // The field whose focus ring the card draws.
    void setRingField(SignInEmailField *field);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void paintFace(QPainter &painter) const;

    SignInEmailField *ringField_ = nullptr;
    // The face does not move; only the focus ring comes and goes over it.
    IntroPicture face_;
};

// The brand mark's place, large (150 points high, a mark of 84) or small (96, a mark of 56). Its
// glow and shadow reach beyond the block and are drawn by the screen behind it.
class SignInMarkBlock : public QWidget {
    Q_OBJECT
public:
    explicit SignInMarkBlock(bool large, QWidget *parent = nullptr);
    bool isLarge() const { return large_; }
    AnimatedMark *mark() const { return mark_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The glow's diameter and the radius at which it has faded out.
    qreal glowDiameter() const { return large_ ? 190 : 120; }
    qreal glowRadius() const { return large_ ? 90 : 56; }
    // The glow, a square of its diameter, and the mark's soft shadow with the given blur on
    // every side; both drawn once.
    const QPixmap &glow(qreal devicePixelRatio);
    const QPixmap &shadow(qreal blur, qreal devicePixelRatio);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool large_;
    AnimatedMark *mark_;
    IntroPicture glow_;
    QPixmap shadow_;
};

} // namespace tolvane
