#pragma once

// The bounty and vault screens' own small controls: the choice chip (a preset amount, a network,
// a card amount: a rounded box with one or two centred lines, whose look says whether it is
// chosen and whether it can be chosen), the link button, the bullet line of the explanations, and
// the small building blocks of the vault's cards (in `vault::`).

#include "app/design/color.h"
#include "app/design/font.h"
#include "app/design/symbol.h"

#include <QtCore/QMargins>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <optional>

class QVBoxLayout;

namespace tolvane {

class TLLabel;
class TLStateMotion;
struct TLAnimation;

class ChoiceChip : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        TLColor fill = TL::well;
        qreal fillOpacity = 1;
        std::optional<TLColor> border = TL::hairline;
        TLColor text = TL::textPrimary;
    };
    struct Line {
        QString text;
        TLType type;
    };

    // `height` fixed; `width` fixed when given, else at least the lines' width and padding.
    ChoiceChip(QList<Line> lines, qreal radius, int height, std::optional<int> width = {},
        QWidget *parent = nullptr);

    void setLines(QList<Line> lines);
    const QList<Line> &lines() const { return lines_; }
    // Chosen is told to screen readers as selected; the look is the caller's.
    void setChosen(bool chosen);
    bool isChosen() const { return chosen_; }
    // With `motion`, the look passes from the old one to the new with it.
    void setLook(const Look &look, const TLAnimation *motion = nullptr);
    // The look's change in progress, while `setLook` was given a motion.
    const TLStateMotion *lookChange() const { return change_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Line> lines_;
    qreal radius_;
    int height_;
    std::optional<int> width_;
    bool chosen_ = false;
    Look look_;
    Look from_;                       // the look a change passes from
    TLStateMotion *change_ = nullptr; // made with the first change that moves
};

// A borderless button that reads as a link: an optional symbol and the title in the accent's
// text colour.
class LinkButton : public QAbstractButton {
    Q_OBJECT
public:
    LinkButton(const QString &title, const TLType &type, std::optional<TLSymbol> symbol = {},
        QWidget *parent = nullptr);

    const QString &title() const { return title_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString title_;
    TLType type_;
    std::optional<TLSymbol> symbol_;
};

// Gives an adaptive grid of chips columns wide enough for its widest chip, and at least `least`.
void fitChipColumns(class TLFlowLayout *grid, const QList<ChoiceChip *> &chips, int least);

// "•" and a sentence that wraps to as many lines as it needs.
class BulletLine : public QWidget {
    Q_OBJECT
public:
    BulletLine(const QString &text, const TLType &type, int gap, QWidget *parent = nullptr);
    TLLabel *textLabel() const { return text_; }

private:
    TLLabel *text_;
};

namespace vault {

// The vault screens' building blocks: a wrapped label of a type and colour, a column without
// margins of its own, a symbol beside a wrapping text (said to screen readers as an alert), a
// deposit step's numbered header, and a link-styled button.
TLLabel *label(const QString &text, const TLType &type, const TLColor &color, QWidget *parent);
QVBoxLayout *column(QWidget *owner, int spacing, const QMargins &margins = {});
QWidget *symbolLine(const TLSymbol &symbol, const QString &text, const TLType &type,
    const TLColor &color, const QString &name);
QWidget *stepHeader(int number, const QString &title);
LinkButton *linkButton(const QString &title, const QString &name, const TLType &type,
    std::optional<TLSymbol> symbol = std::nullopt);

// A box with an optional tinted fill and border drawn inside its edge.
class Box : public QWidget {
public:
    Box(const TLColor &fill, qreal fillOpacity, std::optional<TLColor> border, qreal borderOpacity,
        qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    TLColor fill_;
    qreal fillOpacity_;
    std::optional<TLColor> border_;
    qreal borderOpacity_;
    qreal radius_;
};

} // namespace vault

} // namespace tolvane
